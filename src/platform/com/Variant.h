#pragma once
#include <QString>
#include <cstdint>
#include <variant>

namespace zvo::com {

// Automation value subtypes; the numbers are the VARTYPE codes.
enum class VarType : uint16_t {
  Empty = 0, Null = 1, I2 = 2, I4 = 3, R4 = 4, R8 = 5, CY = 6, DATE = 7, BSTR = 8,
  BOOL = 11, I1 = 16, UI1 = 17, UI2 = 18, UI4 = 19, I8 = 20, UI8 = 21,
};

QString varTypeName(VarType t);

// Currency: a 64-bit integer scaled by 10,000.
struct Currency {
  int64_t scaled = 0;
  double toDouble() const { return static_cast<double>(scaled) / 10000.0; }
  friend bool operator==(Currency, Currency) = default;
};

// Automation date: days since 1899-12-30, the fraction being the time of day.
struct OleDate {
  double days = 0;
  friend bool operator==(OleDate, OleDate) = default;
};

// An automation VARIANT. Every subtype is kept apart: members test subtypes
// (an integer subtype is not a double, Null is not Empty).
class Variant {
 public:
  Variant() = default;  // Empty
  Variant(int32_t v) : type_(VarType::I4), value_(int64_t{v}) {}
  Variant(double v) : type_(VarType::R8), value_(v) {}
  Variant(bool v) : type_(VarType::BOOL), value_(v) {}
  Variant(const QString& v) : type_(VarType::BSTR), value_(v) {}
  Variant(const char* v) : type_(VarType::BSTR), value_(QString::fromUtf8(v)) {}
  Variant(Currency v) : type_(VarType::CY), value_(v) {}
  Variant(OleDate v) : type_(VarType::DATE), value_(v) {}

  static Variant null();
  static Variant fromInteger(VarType t, int64_t v);  // I1..UI8; range-checked
  static Variant fromR4(float v);

  VarType type() const { return type_; }
  bool isEmpty() const { return type_ == VarType::Empty; }
  bool isNull() const { return type_ == VarType::Null; }
  bool isEmptyOrNull() const { return isEmpty() || isNull(); }
  bool isInteger() const;  // I1..UI8
  bool isFloat() const { return type_ == VarType::R4 || type_ == VarType::R8; }
  bool isNumber() const;   // integers, BOOL, R4, R8, CY
  bool isText() const { return type_ == VarType::BSTR; }

  // Raw access; valid only for the matching subtype family.
  int64_t integerValue() const;
  double floatValue() const;
  bool boolValue() const;
  const QString& textValue() const;
  Currency currencyValue() const;
  OleDate dateValue() const;

  // VarToStr: Empty and Null give an empty text; numbers use "." whatever the locale.
  QString toText() const;
  // VariantChangeType semantics; throws ComError (type mismatch, overflow).
  Variant changeType(VarType target) const;
  int32_t toInt32() const { return static_cast<int32_t>(changeType(VarType::I4).integerValue()); }
  double toDouble() const { return changeType(VarType::R8).floatValue(); }

  friend bool operator==(const Variant& a, const Variant& b) { return a.type_ == b.type_ && a.value_ == b.value_; }

 private:
  using Storage = std::variant<std::monostate, int64_t, double, bool, QString, Currency, OleDate>;
  Variant(VarType t, Storage s) : type_(t), value_(std::move(s)) {}
  double numericValue() const;  // any numeric subtype as a double

  VarType type_ = VarType::Empty;
  Storage value_;
};

// Reads a number the way scripts write it: "." decimal separator, blanks around
// allowed, optional sign and exponent. False when the text is not a number.
bool parseNumber(const QString& text, double* out);
bool parseNumber(QStringView text, double* out);
// Formats a double like the platform's FloatToStr: up to 15 significant digits, ".".
QString formatNumber(double v);
// Round to nearest, halves to even.
double roundHalfEven(double v);

}  // namespace zvo::com
