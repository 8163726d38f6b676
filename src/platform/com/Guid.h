#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace zvo::com {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0, data3 = 0;
  std::array<uint8_t, 8> data4{};

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", braces optional; throws std::invalid_argument.
  static Guid parse(const QString& text);
  QString toString() const;  // upper case, with braces
  friend bool operator==(const Guid&, const Guid&) = default;
};

// The class-factory interface identifier every COM server answers for.
inline constexpr Guid kIID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace zvo::com
