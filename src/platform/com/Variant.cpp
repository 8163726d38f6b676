/*
 * Converts automation values between subtypes, and numbers and dates to and from text.
 * changeType() is the centre: it settles Empty, Null and text targets first, then as a rule brings
 * the source to one double, by parseNumber() for a text and numericValue() otherwise, and fits
 * that double to the target. type_ says how to read value_, since subtypes share storage: the
 * integers use int64_t, R4 and R8 use double. Conversions that fail throw ComError, while the text
 * parsers return false.
 */
#include "platform/com/Variant.h"

#include <QDateTime>
#include <QRegularExpression>
#include <optional>
#include <cmath>
#include <limits>

#include "platform/com/ComError.h"

namespace zvo::com {
namespace {

struct IntRange {
  VarType type;
  double lo, hi;
};

constexpr IntRange kIntRanges[] = {
    {VarType::I1, -128.0, 127.0},
    {VarType::UI1, 0.0, 255.0},
    {VarType::I2, -32768.0, 32767.0},
    {VarType::UI2, 0.0, 65535.0},
    {VarType::I4, -2147483648.0, 2147483647.0},
    {VarType::UI4, 0.0, 4294967295.0},
    {VarType::I8, -9223372036854775808.0, 9223372036854775807.0},
    {VarType::UI8, 0.0, 18446744073709551615.0},
};

// Null doubles as the answer that t is not an integer subtype. A new integer subtype needs a row
// above and a case in isInteger().
const IntRange* intRange(VarType t) {
  for (const auto& r : kIntRanges)
    if (r.type == t) return &r;
  return nullptr;
}

[[noreturn]] void mismatch(const Variant& from, VarType to) {
  throw ComError(Disp_E_TypeMismatch,
                 QStringLiteral("Type mismatch: cannot convert %1 to %2").arg(varTypeName(from.type()), varTypeName(to)));
}

[[noreturn]] void overflow() { throw ComError(Disp_E_Overflow, QStringLiteral("Overflow")); }

const QDateTime kDateEpoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);

QString dateText(OleDate d) {
  // Rounds to whole milliseconds, since a fraction such as 1/86400 is inexact and cutting it could
  // show the second before.
  const qint64 ms = std::llround(d.days * 86400000.0);
  const QDateTime t = kDateEpoch.addMSecs(ms);
  const bool hasTime = t.time() != QTime(0, 0);
  // A value within day 0 is taken as a bare time: 0.25 gives 06:00:00, while 2.25 gives 1900-01-01
  // 06:00:00 and 2 gives 1900-01-01. Plain 0 has no time part and gives 1899-12-30.
  if (std::trunc(d.days) == 0 && hasTime) return t.toString(QStringLiteral("HH:mm:ss"));
  return t.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

bool parseDate(const QString& text, OleDate* out) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return false;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Groups that did not take part are empty and convert to 0, so a date alone means midnight.
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // The pattern lets 2023-02-30 through; this refuses it.
  if (!date.isValid() || !time.isValid()) return false;
  out->days = kDateEpoch.msecsTo(QDateTime(date, time, Qt::UTC)) / 86400000.0;
  return true;
}

}  // namespace

QString varTypeName(VarType t) {
  switch (t) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::I1: return QStringLiteral("I1");
    case VarType::I2: return QStringLiteral("I2");
    case VarType::I4: return QStringLiteral("I4");
    case VarType::I8: return QStringLiteral("I8");
    case VarType::UI1: return QStringLiteral("UI1");
    case VarType::UI2: return QStringLiteral("UI2");
    case VarType::UI4: return QStringLiteral("UI4");
    case VarType::UI8: return QStringLiteral("UI8");
    case VarType::R4: return QStringLiteral("R4");
    case VarType::R8: return QStringLiteral("R8");
    case VarType::CY: return QStringLiteral("CY");
    case VarType::DATE: return QStringLiteral("DATE");
    case VarType::BOOL: return QStringLiteral("BOOL");
    case VarType::BSTR: return QStringLiteral("BSTR");
  }
  return QStringLiteral("unknown");
}

double roundHalfEven(double v) { return std::nearbyint(v); }  // default FE_TONEAREST rounds halves to even

namespace {

// Blanks around a number: the ASCII ones (space, tab, line feed, vertical tab, form feed, return).
bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Blanks, an optional sign, digits with an optional point (or a point and digits), an optional
// exponent, blanks: checked by hand, as a pattern would cost its match on every member call.
bool isNumberText(QStringView t) {
  qsizetype i = 0;
  const qsizetype n = t.size();
  auto digits = [&] {
    const qsizetype from = i;
    while (i < n && isDigit(t[i].unicode())) ++i;
    return i - from;
  };
  while (i < n && isBlank(t[i].unicode())) ++i;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  const qsizetype whole = digits();
  if (i < n && t[i] == u'.') {
    ++i;
    // "5." and ".5" pass, a lone "." does not.
    if (digits() == 0 && whole == 0) return false;
  } else if (whole == 0) {
    return false;
  }
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    if (digits() == 0) return false;
  }
  while (i < n && isBlank(t[i].unicode())) ++i;
  return i == n;
}

// A number text of at most 15 digits and a small power of ten is one exact integer times or
// divided by one exact power of ten: one rounding, the same the full conversion makes, at a
// fraction of its cost. Anything else is left to it.
std::optional<double> shortNumber(QStringView t) {
  // 10^22 is the largest power of ten a double holds exactly, so the table ends there.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Relies on isNumberText() having passed: an exponent is then the only thing that can stop the
  // loop early.
  t = t.trimmed();
  qsizetype i = 0;
  const qsizetype n = t.size();
  bool negative = false;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  uint64_t digits = 0;
  int count = 0, scale = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char16_t c = t[i].unicode();
    if (c == u'.') {
      point = true;
      continue;
    }
    if (c < u'0' || c > u'9') break;
    // For "0.05" both zeros are skipped, the second lowering scale to -1; the 5 makes digits 5 and
    // scale -2, and the result is 5 / 100.
    if (digits == 0 && c == u'0') {
      if (point) --scale;  // leading zeros count only as places
      continue;
    }
    // Fifteen digits stay below 2^53, so digits converts to double exactly.
    if (++count > 15) return std::nullopt;
    digits = digits * 10 + (c - u'0');
    if (point) --scale;
  }
  if (i < n) {  // an exponent: left to the full conversion
    return std::nullopt;
  }
  if (scale < -22) return std::nullopt;
  const double v = scale < 0 ? double(digits) / kPowers[-scale] : double(digits);
  return negative ? -v : v;
}

}  // namespace

bool parseNumber(const QString& text, double* out) { return parseNumber(QStringView(text), out); }

bool parseNumber(QStringView text, double* out) {
  // Must come first: shortNumber() does not check the form, and trimmed() would also drop blanks
  // beyond ASCII.
  if (!isNumberText(text)) return false;
  if (const std::optional<double> v = shortNumber(text)) {
    *out = *v;
    return true;
  }
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

QString formatNumber(double v) {
  // Also catches negative zero, which would otherwise print as "-0".
  if (v == 0) return QStringLiteral("0");
  // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
  QString s = QString::number(v, 'g', 15);
  const int e = s.indexOf(QLatin1Char('e'));
  if (e < 0) return s;
  // "1.5e+20" -> "1.5E20", "1e-05" -> "1E-5"
  QString mant = s.left(e);
  const QString exp = s.mid(e + 1);
  const bool neg = exp.startsWith(QLatin1Char('-'));
  const int digits = exp.mid(exp[0].isDigit() ? 0 : 1).toInt();
  return mant + QStringLiteral("E") + (neg ? QStringLiteral("-") : QString()) + QString::number(digits);
}

// Null and Empty hold the same empty storage; only type_ tells them apart.
Variant Variant::null() { return Variant(VarType::Null, std::monostate{}); }

Variant Variant::fromInteger(VarType t, int64_t v) {
  const IntRange* r = intRange(t);
  if (!r) throw ComError(Disp_E_TypeMismatch, QStringLiteral("Type mismatch: %1 is not an integer subtype").arg(varTypeName(t)));
  // UI8 is left out because a signed v cannot pass its upper bound; values from 2^63 up come from
  // changeType() instead.
  if (t != VarType::UI8 && (static_cast<double>(v) < r->lo || static_cast<double>(v) > r->hi)) overflow();
  if (t == VarType::UI8 && v < 0) overflow();
  return Variant(t, v);
}

Variant Variant::fromR4(float v) { return Variant(VarType::R4, static_cast<double>(v)); }

bool Variant::isInteger() const {
  // Asked of every argument of every member call: a switch, not a walk through the ranges.
  switch (type_) {
    case VarType::I1:
    case VarType::UI1:
    case VarType::I2:
    case VarType::UI2:
    case VarType::I4:
    case VarType::UI4:
    case VarType::I8:
    case VarType::UI8: return true;
    default: return false;
  }
}

bool Variant::isNumber() const {
  return isInteger() || isFloat() || type_ == VarType::BOOL || type_ == VarType::CY;
}

// Each accessor is a std::get, so a call on the wrong storage kind throws std::bad_variant_access,
// not ComError.
int64_t Variant::integerValue() const { return std::get<int64_t>(value_); }
double Variant::floatValue() const { return std::get<double>(value_); }
bool Variant::boolValue() const { return std::get<bool>(value_); }
const QString& Variant::textValue() const { return std::get<QString>(value_); }
Currency Variant::currencyValue() const { return std::get<Currency>(value_); }
OleDate Variant::dateValue() const { return std::get<OleDate>(value_); }

double Variant::numericValue() const {
  if (isInteger()) return static_cast<double>(integerValue());
  switch (type_) {
    case VarType::R4:
    case VarType::R8: return floatValue();
    // True is -1 in automation, so it converts to I4 as -1 and overflows UI1.
    case VarType::BOOL: return boolValue() ? -1.0 : 0.0;
    case VarType::CY: return currencyValue().toDouble();
    case VarType::DATE: return dateValue().days;
    default: return 0.0;
  }
}

QString Variant::toText() const {
  if (isInteger()) {
    // UI8 values from 2^63 up are stored as negative int64_t bits; without the cast
    // 9223372036854775808 would print with a minus sign.
    if (type_ == VarType::UI8) return QString::number(static_cast<quint64>(integerValue()));
    return QString::number(integerValue());
  }
  switch (type_) {
    case VarType::Empty:
    case VarType::Null: return QString();
    case VarType::BSTR: return textValue();
    case VarType::BOOL: return boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::R4:
    case VarType::R8: return formatNumber(floatValue());
    case VarType::CY: return formatNumber(currencyValue().toDouble());
    case VarType::DATE: return dateText(dateValue());
    default: return QString();
  }
}

Variant Variant::changeType(VarType target) const {
  if (target == type_) return *this;
  if (target == VarType::Empty) return Variant();
  // The order matters: Null to Null has already returned a copy and Null to Empty an Empty, while
  // every other conversion from or to Null ends here.
  if (target == VarType::Null || type_ == VarType::Null) mismatch(*this, target);

  if (target == VarType::BSTR) return Variant(toText());

  // The source as a double (texts parsed), for every numeric target.
  double v = 0;
  if (type_ == VarType::BSTR) {
    const QString& s = textValue();
    // The words are tried first; other texts must be numbers, so "0" is False, "2" is True and
    // "yes" is a mismatch.
    if (target == VarType::BOOL) {
      if (s.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Variant(true);
      if (s.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Variant(false);
    }
    // A text that is no date may still be a day count: "1.5" gives 1.5 days.
    if (target == VarType::DATE) {
      OleDate d;
      if (parseDate(s, &d)) return Variant(d);
    }
    if (!parseNumber(s, &v)) mismatch(*this, target);
  } else if (type_ != VarType::Empty) {
    // Empty leaves v at 0, so it becomes 0, False or day 0 depending on the target.
    v = numericValue();
  }

  if (const IntRange* r = intRange(target)) {
    // Rounding comes before the range test: 32767.4 fits I2 as 32767, while 32767.5 goes to the
    // even 32768 and overflows.
    const double rounded = roundHalfEven(v);
    if (rounded < r->lo || rounded > r->hi) overflow();
    // Beyond the range of int64_t a direct cast from double is undefined, so the value goes
    // through uint64_t and keeps its bits.
    if (target == VarType::UI8 && rounded >= 9223372036854775808.0)
      return Variant(target, static_cast<int64_t>(static_cast<uint64_t>(rounded)));
    return Variant(target, static_cast<int64_t>(rounded));
  }
  switch (target) {
    case VarType::R8: return Variant(v);
    case VarType::R4:
      if (std::fabs(v) > std::numeric_limits<float>::max()) overflow();
      return fromR4(static_cast<float>(v));
    case VarType::BOOL: return Variant(v != 0);
    case VarType::CY: {
      // 2.5 is stored as 25000; what lies past the fourth decimal is rounded, halves to even.
      const double scaled = roundHalfEven(v * 10000.0);
      // The limit is 2^63 once read as a double, so a value that passes fits int64_t.
      if (std::fabs(scaled) >= 9.2233720368547758e18) overflow();
      return Variant(Currency{static_cast<int64_t>(scaled)});
    }
    case VarType::DATE: return Variant(OleDate{v});
    default: mismatch(*this, target);
  }
}

}  // namespace zvo::com
