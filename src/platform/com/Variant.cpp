#include "platform/com/Variant.h"

#include <QDateTime>
#include <QRegularExpression>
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
  const qint64 ms = std::llround(d.days * 86400000.0);
  const QDateTime t = kDateEpoch.addMSecs(ms);
  const bool hasTime = t.time() != QTime(0, 0);
  if (std::trunc(d.days) == 0 && hasTime) return t.toString(QStringLiteral("HH:mm:ss"));
  return t.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

bool parseDate(const QString& text, OleDate* out) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return false;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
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
bool asciiSpace(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || (u >= '\t' && u <= '\r');
}
bool asciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Blanks, a sign, digits with an optional point (or a point and digits), an optional exponent,
// blanks: scanned by hand, since style readers call this for every length of every element.
bool plainNumberText(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto digits = [&] {
    const qsizetype from = i;
    while (i < n && asciiDigit(text[i])) ++i;
    return i > from;
  };
  while (i < n && asciiSpace(text[i])) ++i;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  if (digits()) {
    if (i < n && text[i] == QLatin1Char('.')) {
      ++i;
      digits();
    }
  } else {
    if (i >= n || text[i] != QLatin1Char('.')) return false;
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    if (!digits()) return false;
  }
  while (i < n && asciiSpace(text[i])) ++i;
  return i == n;
}
}  // namespace

bool parseNumber(const QString& text, double* out) {
  if (!plainNumberText(text)) return false;
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

QString formatNumber(double v) {
  if (v == 0) return QStringLiteral("0");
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

Variant Variant::null() { return Variant(VarType::Null, std::monostate{}); }

Variant Variant::fromInteger(VarType t, int64_t v) {
  const IntRange* r = intRange(t);
  if (!r) throw ComError(Disp_E_TypeMismatch, QStringLiteral("Type mismatch: %1 is not an integer subtype").arg(varTypeName(t)));
  if (t != VarType::UI8 && (static_cast<double>(v) < r->lo || static_cast<double>(v) > r->hi)) overflow();
  if (t == VarType::UI8 && v < 0) overflow();
  return Variant(t, v);
}

Variant Variant::fromR4(float v) { return Variant(VarType::R4, static_cast<double>(v)); }

bool Variant::isInteger() const { return intRange(type_) != nullptr; }

bool Variant::isNumber() const {
  return isInteger() || isFloat() || type_ == VarType::BOOL || type_ == VarType::CY;
}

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
    case VarType::BOOL: return boolValue() ? -1.0 : 0.0;
    case VarType::CY: return currencyValue().toDouble();
    case VarType::DATE: return dateValue().days;
    default: return 0.0;
  }
}

QString Variant::toText() const {
  if (isInteger()) {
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
  if (target == VarType::Null || type_ == VarType::Null) mismatch(*this, target);

  if (target == VarType::BSTR) return Variant(toText());

  // The source as a double (texts parsed), for every numeric target.
  double v = 0;
  if (type_ == VarType::BSTR) {
    const QString& s = textValue();
    if (target == VarType::BOOL) {
      if (s.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Variant(true);
      if (s.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Variant(false);
    }
    if (target == VarType::DATE) {
      OleDate d;
      if (parseDate(s, &d)) return Variant(d);
    }
    if (!parseNumber(s, &v)) mismatch(*this, target);
  } else if (type_ != VarType::Empty) {
    v = numericValue();
  }

  if (const IntRange* r = intRange(target)) {
    const double rounded = roundHalfEven(v);
    if (rounded < r->lo || rounded > r->hi) overflow();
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
      const double scaled = roundHalfEven(v * 10000.0);
      if (std::fabs(scaled) >= 9.2233720368547758e18) overflow();
      return Variant(Currency{static_cast<int64_t>(scaled)});
    }
    case VarType::DATE: return Variant(OleDate{v});
    default: mismatch(*this, target);
  }
}

}  // namespace zvo::com
