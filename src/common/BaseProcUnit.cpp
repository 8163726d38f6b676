#include "common/BaseProcUnit.h"

#include "common/Messages.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace zvox {
namespace {

// Trim blanks and control characters at both ends.
QString trimControl(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && s[b].unicode() <= ' ') ++b;
  while (e > b && s[e - 1].unicode() <= ' ') --e;
  return s.mid(b, e - b);
}

QString cleanLength(const QString& text, bool trimAgain = true) {
  QString s = trimControl(text).toLower();
  s.remove(QStringLiteral("rightmargin:"));
  s.remove(QStringLiteral("bottommargin:"));
  return trimAgain ? trimControl(s) : s;
}

bool readNumber(const QString& s, double* out) { return zvo::com::parseNumber(s, out); }

// A short plain-ASCII length as scripts write them ("20mm", "5.5in", "50%"), cleaned as
// cleanLength() cleans it (trimmed, lower case; without a colon there is no margin prefix to
// drop) in a buffer of its own, so reading it makes no string.
class PlainLength {
 public:
  static std::optional<PlainLength> of(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= ' ') ++b;
    while (e > b && text[e - 1].unicode() <= ' ') --e;
    if (e - b > kCapacity) return std::nullopt;
    PlainLength p;
    for (qsizetype i = b; i < e; ++i) {
      char16_t c = text[i].unicode();
      if (c >= 128 || c == u':') return std::nullopt;
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
      p.chars_[p.size_++] = c;
    }
    return p;
  }
  QStringView view() const { return QStringView(chars_, size_); }
  bool contains(const char* unit) const { return find(unit, 0) >= 0; }
  // As QString::remove does: every occurrence, left to right, none overlapping.
  void removeAll(const char* unit) {
    const qsizetype length = qsizetype(std::strlen(unit));
    qsizetype from = 0, to = 0;
    for (qsizetype hit = find(unit, 0); hit >= 0; hit = find(unit, from)) {
      while (from < hit) chars_[to++] = chars_[from++];
      from = hit + length;
    }
    while (from < size_) chars_[to++] = chars_[from++];
    size_ = to;
  }

 private:
  static constexpr qsizetype kCapacity = 64;
  qsizetype find(const char* unit, qsizetype from) const {
    const qsizetype length = qsizetype(std::strlen(unit));
    for (qsizetype i = from; i + length <= size_; ++i) {
      qsizetype k = 0;
      while (k < length && chars_[i + k] == char16_t(unit[k])) ++k;
      if (k == length) return i;
    }
    return -1;
  }
  char16_t chars_[kCapacity];
  qsizetype size_ = 0;
};

struct UnitFactor {
  const char* text;
  double perInch;  // how many of the unit make one inch; 0 for percent
};

// The longest length a script can give, in inches (about 4.5 km): its tenths of a
// pixel at 1,200 pixels per inch still fit in 32 bits, so every reader, and the
// page printer's dots, hold it exactly. A longer one is unreadable.
constexpr double kMaxInches = 2147483647.0 / (10 * 1200);

bool fitsAsLength(double inches) { return std::isfinite(inches) && std::fabs(inches) <= kMaxInches; }

constexpr UnitFactor kLengthUnits[] = {{"%", 0}, {"in", 1}, {"cm", 2.54}, {"mm", 25.4}, {"pt", 72}};

QString withDecimals(double v, int decimals) {
  QString s = QString::number(v, 'f', decimals);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

}  // namespace

int32_t RoundInt(double v) {
  // A script can write any length; a result beyond 32 bits is held at the edge, never undefined.
  const double r = zvo::com::roundHalfEven(v);
  if (std::isnan(r)) return 0;
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

bool VarIsEmptyOrNull(const Variant& v) { return v.isEmptyOrNull(); }

QString VarText(const Variant& v) { return v.isEmptyOrNull() ? QString() : v.toText(); }

namespace {
// Whether ASCII text is optional white space, a sign, digits and white space, as the
// pattern below reads it (\\s and \\d are ASCII classes there); no answer for other text.
std::optional<bool> asciiIntegerShape(const QString& text) {
  const auto space = [](char16_t c) { return c == u' ' || (c >= 9 && c <= 13); };
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  qsizetype i = 0;
  const qsizetype n = text.size();
  for (qsizetype k = 0; k < n; ++k)
    if (text[k].unicode() >= 128) return std::nullopt;
  while (i < n && space(text[i].unicode())) ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  const qsizetype digits = i;
  while (i < n && digit(text[i].unicode())) ++i;
  if (i == digits) return false;
  while (i < n && space(text[i].unicode())) ++i;
  return i == n;
}
}  // namespace

bool ReadIntegerText(const QString& text, int32_t* out) {
  static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
  // The members read their style and width numbers this way on every call: most texts
  // are short and ASCII, and are told without the pattern.
  const std::optional<bool> shape = asciiIntegerShape(text);
  if (shape ? !*shape : !re.match(text).hasMatch()) return false;
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (ok) *out = n;
  return ok;
}

bool VarIsStrOrNumber(const Variant& v) { return v.isText() || v.isNumber(); }

TPoSize MakePoSize(int32_t top, int32_t left, int32_t width, int32_t height) { return {top, left, width, height}; }

TBDUnit4 MakeBDUnit4(int32_t topC, int32_t leftC, int32_t widthC, int32_t heightC) {
  TBDUnit4 b;
  b.iTopC = topC;
  b.iLeftC = leftC;
  b.iWidthC = widthC;
  b.iHeightC = heightC;
  return b;
}

namespace {
// A whole number is script pixels as its text would be read, without the text.
double integerAsDouble(const Variant& v) {
  return v.type() == zvo::com::VarType::UI8 ? static_cast<double>(static_cast<uint64_t>(v.integerValue()))
                                             : static_cast<double>(v.integerValue());
}

// The length as scripts mostly write it: blanks, a number of digits with at most a sign and a
// point, then at most one unit or "px", then blanks ("20mm", " 5.5IN", "50%"). Its number and
// unit are read in one pass over the text; for it, finding the first unit of the order and
// taking it out, as the general reading does, leaves the same number. Anything else: no answer.
struct SimpleLength {
  QStringView number;
  const UnitFactor* unit;  // null: none, or "px"
};

std::optional<SimpleLength> simpleLength(const QString& text) {
  const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
  qsizetype b = 0, e = text.size();
  while (b < e && d[b] <= u' ') ++b;
  while (e > b && d[e - 1] <= u' ') --e;
  qsizetype i = b;
  while (i < e && ((d[i] >= u'0' && d[i] <= u'9') || d[i] == u'.' || d[i] == u'+' || d[i] == u'-')) ++i;
  const QStringView number(d + b, i - b);
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  switch (e - i) {
    case 0: return SimpleLength{number, nullptr};
    case 1:  // "%", the one unit of one letter
      if (d[i] == char16_t(kLengthUnits[0].text[0])) return SimpleLength{number, &kLengthUnits[0]};
      return std::nullopt;
    case 2: {
      const char16_t c0 = lower(d[i]), c1 = lower(d[i + 1]);
      for (const auto& u : kLengthUnits)
        if (u.text[1] != 0 && c0 == char16_t(u.text[0]) && c1 == char16_t(u.text[1])) return SimpleLength{number, &u};
      if (c0 == u'p' && c1 == u'x') return SimpleLength{number, nullptr};
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// A value's text: a text value's own (no copy), else its conversion kept in holder.
const QString& textOf(const Variant& v, QString& holder) {
  if (v.isText()) return v.textValue();
  holder = v.toText();
  return holder;
}

}  // namespace

int32_t GetValueUnitType(const Variant& v) {
  if (v.isInteger()) return luPx;
  QString holder;
  const QString& text = textOf(v, holder);
  if (const std::optional<SimpleLength> simple = simpleLength(text)) {
    if (!simple->unit) return luPx;
    static constexpr int32_t kUnits[] = {luPercent, luIn, luCm, luMm, luPt};  // in the order of kLengthUnits
    return kUnits[simple->unit - kLengthUnits];
  }
  if (const std::optional<PlainLength> p = PlainLength::of(text)) {
    if (p->contains("%")) return luPercent;
    if (p->contains("in")) return luIn;
    if (p->contains("cm")) return luCm;
    if (p->contains("mm")) return luMm;
    if (p->contains("pt")) return luPt;
    return luPx;
  }
  const QString s = cleanLength(v.toText());
  if (s.contains(QLatin1Char('%'))) return luPercent;
  if (s.contains(QLatin1String("in"))) return luIn;
  if (s.contains(QLatin1String("cm"))) return luCm;
  if (s.contains(QLatin1String("mm"))) return luMm;
  if (s.contains(QLatin1String("pt"))) return luPt;
  return luPx;
}

double ValueToInches(const Variant& v) {
  constexpr double kScriptPixelsPerInch = 96;
  if (v.isInteger()) {
    const double inches = integerAsDouble(v) / kScriptPixelsPerInch;
    if (fitsAsLength(inches)) return inches;
    ShowWarning(QStringLiteral("Invalid Parameter(unit):") + v.toText());
    return 1.0;
  }
  QString holder;
  const QString& original = textOf(v, holder);
  double n = 0;
  bool read = false, found = false;
  double perInch = kScriptPixelsPerInch;  // no unit
  if (const std::optional<SimpleLength> simple = simpleLength(original)) {
    if (simple->unit) perInch = simple->unit->perInch;
    read = zvo::com::parseNumber(simple->number, &n);
  } else if (std::optional<PlainLength> p = PlainLength::of(original)) {
    for (const auto& u : kLengthUnits) {
      if (!p->contains(u.text)) continue;
      p->removeAll(u.text);
      perInch = u.perInch;
      found = true;
      break;
    }
    if (!found) p->removeAll("px");
    read = zvo::com::parseNumber(p->view(), &n);
  } else {
    QString s = cleanLength(original);
    for (const auto& u : kLengthUnits) {
      const QLatin1String unit(u.text);
      if (!s.contains(unit)) continue;
      s.remove(unit);
      perInch = u.perInch;
      found = true;
      break;
    }
    if (!found) s.remove(QStringLiteral("px"));
    read = readNumber(s, &n);
  }
  if (read && perInch == 0) return n;
  if (read && fitsAsLength(n / perInch)) return n / perInch;
  ShowWarning(QStringLiteral("Invalid Parameter(unit):") + original);
  return 1.0;
}

int32_t PercentValueOf(const Variant& v, int32_t factor) {
  const QString original = v.toText();
  QString s = cleanLength(original, false);
  s.remove(QLatin1Char('%'));
  double n = 0;
  if (!readNumber(s, &n)) {
    ShowWarning(QStringLiteral("Invalid Percent(unit):") + original);
    return 0;
  }
  return RoundInt(n * factor);
}

TBDUnit4 GetBDUnit4(const Variant& top, const Variant& left, const Variant& width, const Variant& height) {
  TBDUnit4 b = MakeBDUnit4(0, 0, 0, 0);
  const Variant* args[] = {&top, &left, &width, &height};
  int32_t* units[] = {&b.iTopUnit, &b.iLeftUnit, &b.iWidthUnit, &b.iHeightUnit};
  int32_t* percents[] = {&b.iTopC, &b.iLeftC, &b.iWidthC, &b.iHeightC};
  for (int i = 0; i < 4; ++i) {
    *units[i] = GetValueUnitType(*args[i]);
    if (*units[i] == luPercent) *percents[i] = RoundInt(ValueToInches(*args[i]) * 100);
  }
  // Both markers end in a colon: a text without one names no margin.
  auto marks = [](const Variant& v, QLatin1String marker) {
    if (v.isInteger()) return false;
    const QString text = v.toText();
    return text.contains(QLatin1Char(':')) && text.toLower().contains(marker);
  };
  b.blRightMargin = marks(width, QLatin1String("rightmargin:"));
  b.blBottomMargin = marks(height, QLatin1String("bottommargin:"));
  return b;
}

int32_t getDisp960PXs(const Variant& v, int32_t pixelsPerInch) {
  return RoundInt(ValueToInches(v) * pixelsPerInch * 10);
}

int32_t getDispPXs(const Variant& v, int32_t pixelsPerInch) { return RoundInt(ValueToInches(v) * pixelsPerInch); }

void SwapFarEdgeArgs(Variant& a, Variant& b) {
  static const QString kBottom = QStringLiteral("bottommargin:");
  static const QString kRight = QStringLiteral("rightmargin:");
  if (a.isEmptyOrNull()) a = Variant(QString());
  if (b.isEmptyOrNull()) b = Variant(QString());
  if (!a.isText() && !b.isText()) return;  // only a text names a margin
  // Both markers end in a colon: without one in either text nothing moves.
  if (!(a.isText() && a.textValue().contains(QLatin1Char(':'))) &&
      !(b.isText() && b.textValue().contains(QLatin1Char(':'))))
    return;
  if (a.toText().toLower().contains(kBottom) && b.toText().toLower().contains(kBottom))
    a = Variant(a.toText().toLower().remove(kBottom));
  if (a.toText().toLower().contains(kRight) && b.toText().toLower().contains(kRight))
    b = Variant(b.toText().toLower().remove(kRight));
  if (a.toText().toLower().contains(kBottom) || b.toText().toLower().contains(kRight)) std::swap(a, b);
}

QString FormatLengthWithUnit(int32_t value, int32_t unit, int32_t base, int32_t pixelsPerInch, bool withSuffix) {
  const double x = value / 10.0 / pixelsPerInch;
  QString text, suffix;
  switch (unit) {
    case luPercent:
      if (base != 0) {
        text = withDecimals(static_cast<double>(value) / base * 100, 3);
        suffix = QStringLiteral("%");
        break;
      }
      text = QString::number(RoundInt(x * 96));
      suffix = QStringLiteral("%");
      break;
    case luPt: text = withDecimals(x * 72, 2), suffix = QStringLiteral("pt"); break;
    case luMm: text = withDecimals(x * 25.4, 2), suffix = QStringLiteral("mm"); break;
    case luCm: text = withDecimals(x * 2.54, 3), suffix = QStringLiteral("cm"); break;
    case luIn: text = withDecimals(x, 4), suffix = QStringLiteral("in"); break;
    default: text = QString::number(RoundInt(x * 96)), suffix = QStringLiteral("px"); break;
  }
  return withSuffix ? text + suffix : text;
}

int32_t LengthToMM10(const Variant& v) {
  const QString original = v.toText();
  QString s = trimControl(original).toLower();
  struct PaperUnit {
    const char* text;
    double factor;
  };
  static constexpr PaperUnit kUnits[] = {{"in", 254}, {"cm", 100}, {"mm", 10}, {"pt", 254.0 / 72}, {"px", 254.0 / 96}};
  double factor = 1;
  for (const auto& u : kUnits) {
    const QString unit = QString::fromLatin1(u.text);
    if (s.contains(unit)) {
      s.remove(unit);
      factor = u.factor;
      break;
    }
  }
  double n = 0;
  if (!readNumber(s, &n) || !fitsAsLength(n * factor / 254)) {
    ShowWarning(QStringLiteral("Invalid Parameter(unit):") + original);
    return 0;
  }
  return RoundInt(n * factor);
}

}  // namespace zvox
