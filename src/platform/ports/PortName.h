#pragma once
#include <QString>
#include <optional>

namespace zvo::ports {

enum class PortKind { Serial, Parallel };

struct PortName {
  PortKind kind = PortKind::Serial;
  QString text;    // upper case: "COM1", "LPT12"
  QString number;  // the digits as written: "1", "12", "007"
};

// "COM" or "LPT" (any letter case) and one or more ASCII digits, nothing else (no blanks, no
// colon). Anything else has no value.
std::optional<PortName> parsePortName(const QString& name);

}  // namespace zvo::ports
