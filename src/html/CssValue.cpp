/*
 * Turns CSS and HTML attribute values, given as variants or text, into pixel counts, weights,
 * style flags and alignment codes. The public functions share the small readers and tables at the
 * top: a text is usually trimmed and lowered, matched against keywords or units, then its number
 * is parsed, scaled and brought into 32 bits. A value that cannot be read raises no error but
 * falls back to the caller's default or a fixed one. The functions keep no state between calls, so
 * they can be called in any order; densities and parent sizes come in as arguments.
 */
#include "html/CssValue.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zvox {

using zvo::com::Variant;

namespace {

QString valueText(const Variant& value) { return value.toText(); }

// Text made only of spaces does not count as blank here; it goes on to the parsing of the caller.
bool isBlank(const Variant& value) { return value.isEmptyOrNull() || (value.isText() && value.textValue().isEmpty()); }

std::optional<double> readNumber(const QString& text) {
  double v = 0;
  if (!zvo::com::parseNumber(text, &v)) return std::nullopt;
  return v;
}

// Rounding or cutting to 32 bits; nothing when the result does not fit.
std::optional<int32_t> fit(double v) {
  // The test comes before the cast because converting NaN, an infinity or an out-of-range double
  // to an integer is undefined in C++.
  if (!std::isfinite(v) || v < double(std::numeric_limits<int32_t>::min()) ||
      v > double(std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return int32_t(v);
}
std::optional<int32_t> nearest(double v) { return fit(zvo::com::roundHalfEven(v)); }
std::optional<int32_t> cut(double v) { return fit(std::trunc(v)); }

// A whole number with an optional sign, blanks around it allowed.
std::optional<int32_t> readInteger(const QString& text) {
  // Signs and digits are checked by hand, so "12px", "1.5", "+-5" and a lone "-" all give nothing,
  // while " +12 " gives 12.
  const QString t = text.trimmed();
  int from = 0;
  if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) from = 1;
  if (from >= t.size()) return std::nullopt;
  for (int i = from; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
  bool ok = false;
  // Parsed in 64 bits so that a number just past the 32-bit range is seen and refused; one too
  // long even for 64 bits clears ok.
  const qlonglong v = t.toLongLong(&ok);
  if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return int32_t(v);
}

// One unit of length: the text that marks it, its conversion at a given density, and how the
// fraction is dropped. An em is a fixed 16 pixels here, since no font size reaches the conversion:
// 1.55em is 24.8 and is cut to 24, and 150% is 24.
struct LengthUnit {
  const char* text;
  double (*toPx)(double v, double ppi);
  bool cutToward0;  // Trunc instead of Nearest
};

// Searched in this order; the first one found anywhere in the text decides.
const LengthUnit kLengthUnits[] = {
    {"px", [](double v, double) { return v; }, false},
    {"in", [](double v, double ppi) { return v * ppi; }, false},
    {"cm", [](double v, double ppi) { return v / 2.54 * ppi; }, false},
    {"mm", [](double v, double ppi) { return v / 25.4 * ppi; }, false},
    {"pt", [](double v, double ppi) { return v / 72 * ppi; }, false},
    {"pc", [](double v, double ppi) { return v * 12 / 72 * ppi; }, false},
    {"em", [](double v, double) { return v * 16; }, true},
    {"%", [](double v, double) { return v * 16 / 100; }, true},
};

struct FontKeyword {
  const char* text;
  int32_t points;
};

// Compared with the whole text, so "1" to "7" are the HTML font sizes and not pixels. At 96 ppi
// "3" gives 96 * 12 / 72 = 16 pixels.
const FontKeyword kFontKeywords[] = {
    {"xx-small", 7}, {"1", 9}, {"x-small", 9}, {"2", 10}, {"small", 10}, {"3", 12}, {"medium", 12},
    {"4", 14},       {"large", 14}, {"5", 18}, {"x-large", 18}, {"6", 24}, {"xx-large", 24}, {"7", 36},
};

// Unlike the length units, these scale by real font heights: rem by the root's, em and % by the
// parent's, both passed in as absolute values.
struct FontUnit {
  const char* text;
  double (*toPx)(double v, double ppi, double root, double parent);
};

// "rem" before "em", so that rem is not read as em.
const FontUnit kFontUnits[] = {
    {"pt", [](double v, double ppi, double, double) { return v / 72 * ppi; }},
    {"in", [](double v, double ppi, double, double) { return v * ppi; }},
    {"cm", [](double v, double ppi, double, double) { return v / 2.54 * ppi; }},
    {"mm", [](double v, double ppi, double, double) { return v / 25.4 * ppi; }},
    {"pc", [](double v, double ppi, double, double) { return v / 6 * ppi; }},
    {"px", [](double v, double, double, double) { return v; }},
    {"rem", [](double v, double, double root, double) { return v * root; }},
    {"em", [](double v, double, double, double parent) { return v * parent; }},
    {"%", [](double v, double, double, double parent) { return parent * v / 100; }},
};

// The HTML size below the parent's: a step down the fixed ladder of sizes.
int32_t smallerOf(int32_t p) {
  // Three regions: two thirds for large sizes (90 gives 60), fixed steps in between (16 gives 13),
  // and a floor of 1, so the result never reaches zero.
  if (p >= 75) return 2 * p / 3;
  if (p >= 73) return 49;
  if (p >= 49) return 48;
  if (p >= 33) return 32;
  if (p >= 25) return 24;
  if (p >= 19) return 18;
  if (p >= 17) return 16;
  if (p >= 14) return 13;
  if (p >= 11) return 10;
  if (p == 10) return 7;
  if (p == 9) return 6;
  if (p >= 7) return 5;
  if (p == 6) return 4;
  if (p >= 4) return 3;
  if (p == 3) return 2;
  return 1;
}

// The step up from the parent's height: 16 gives 18, 24 gives 32 and 40 gives 64. Anything up to
// 10, zero included, becomes 10.
int32_t largerOf(int32_t p) {
  if (p <= 10) return 10;
  if (p == 11) return 12;
  if (p <= 13) return 13;
  if (p == 14) return 15;
  if (p == 15) return 16;
  if (p <= 18) return 18;
  if (p <= 23) return 23;
  if (p <= 31) return 32;
  if (p == 32) return 48;
  if (p <= 48) return p + 24;
  return p;
}

int32_t mediumBorder(TBordStyle style, bool standardsMode) { return style == sbsDouble && standardsMode ? 3 : 4; }

bool invisibleStyle(TBordStyle style) { return style == sbsNone || style == sbsHidden; }

}  // namespace

// The first unit found ends the search: if what remains after removing it is no number, the
// default is returned and no later unit is tried. At 96 ppi "10pt" is 13.33 and gives 13.
int32_t CssLengthToPx(const Variant& value, int32_t defaultValue, int32_t ppi) {
  if (isBlank(value)) return defaultValue;
  QString text = valueText(value).trimmed().toLower();
  for (const LengthUnit& unit : kLengthUnits) {
    const QString u = QLatin1String(unit.text);
    if (!text.contains(u)) continue;
    text.remove(u);
    const std::optional<double> v = readNumber(text);
    if (!v) return defaultValue;
    const double px = unit.toPx(*v, ppi);
    return (unit.cutToward0 ? cut(px) : nearest(px)).value_or(defaultValue);
  }
  // With no unit the number is taken as pixels, halves going to the even neighbour: 2.5 gives 2
  // and 3.5 gives 4.
  const std::optional<double> v = readNumber(text);
  if (!v) return defaultValue;
  return nearest(*v).value_or(defaultValue);
}

// Tries keywords, then relative steps, then units, then smaller and larger, and falls back to 16.
// The order matters: a bare "3" must meet the keyword table before it could be read as a plain
// number.
int32_t CssFontSizeToPx(const Variant& value, int32_t ppi, int32_t rootHeight, int32_t parentHeight) {
  constexpr int32_t kDefault = 16;
  if (isBlank(value)) return kDefault;
  // Heights may come in negative, so only their size counts. Widening first keeps the absolute
  // value of the lowest 32-bit integer from overflowing.
  const int64_t root = std::abs(int64_t(rootHeight)), parent = std::abs(int64_t(parentHeight));
  const QString text = valueText(value).trimmed().toLower();
  for (const FontKeyword& k : kFontKeywords)
    if (text == QLatin1String(k.text)) return int32_t(int64_t(ppi) * k.points / 72);

  // With a root of 16, "-1" gives 13 and "-2" to "-6" all give 11. The root limits keep the result
  // above zero; a smaller root falls through to the default.
  if (text == QLatin1String("-1") && root > 3) return int32_t(root - 3);
  const bool minus = text == QLatin1String("-1") || text == QLatin1String("-2") || text == QLatin1String("-3") ||
                     text == QLatin1String("-4") || text == QLatin1String("-5") || text == QLatin1String("-6");
  if (minus && root > 5) return int32_t(root - 5);

  for (const FontUnit& unit : kFontUnits) {
    const QString u = QLatin1String(unit.text);
    if (!text.contains(u)) continue;
    const std::optional<double> v = readNumber(QString(text).remove(u));
    if (!v) return kDefault;
    return nearest(unit.toPx(*v, ppi, double(root), double(parent))).value_or(kDefault);
  }
  // The one absolute value that does not fit 32 bits, 2147483648, is capped before narrowing.
  const int32_t p = int32_t(std::min<int64_t>(parent, std::numeric_limits<int32_t>::max()));
  if (text == QLatin1String("smaller")) return smallerOf(p);
  if (text == QLatin1String("larger")) return largerOf(p);
  // The largest HTML size, in fixed pixels whatever the density.
  const std::optional<double> v = readNumber(text);
  if (v && *v >= 8) return 48;
  return kDefault;
}

// Whole numbers pass through unchanged, whether they come as an integer, a float or text; a
// fraction such as 450.5 gives 400. Of the keywords, bold maps to 600 and lighter to 200.
int32_t CssFontWeight(const Variant& value) {
  if (value.isInteger()) {
    const int64_t v = value.integerValue();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) return int32_t(v);
    return 400;
  }
  if (value.isFloat()) {
    const double v = value.floatValue();
    if (std::trunc(v) == v) return fit(v).value_or(400);
    return 400;
  }
  const QString text = valueText(value);
  if (const std::optional<int32_t> v = readInteger(text)) return *v;
  if (text == QLatin1String("normal")) return 400;
  if (text == QLatin1String("bold")) return 600;
  if (text == QLatin1String("lighter")) return 200;
  return 400;
}

// Only adds bits to the flags passed in, so "normal" clears nothing. Searching inside the text
// lets one call pick up several, as in "underline line-through".
TFontStyles CssFontStyleFlags(const Variant& value, TFontStyles flags) {
  const QString text = valueText(value).toLower();
  if (text.contains(QLatin1String("italic")) || text.contains(QLatin1String("oblique"))) flags |= fsItalic;
  if (text.contains(QLatin1String("strike")) || text.contains(QLatin1String("line-through"))) flags |= fsStrikeOut;
  if (text.contains(QLatin1String("underline"))) flags |= fsUnderline;
  if (text.contains(QLatin1String("bold"))) flags |= fsBold;
  return flags;
}

int32_t CssTextAlign(const QString& text, int32_t defaultCode) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("left")) return kAlignLeft;
  if (t == QLatin1String("center")) return kAlignCenter;
  if (t == QLatin1String("right")) return kAlignRight;
  return defaultCode;
}

// Searches within the text rather than comparing it whole as the horizontal one does, so
// "text-top" counts as top.
int32_t CssVerticalAlign(const QString& text, int32_t defaultCode) {
  const QString t = text.toLower();
  if (t.contains(QLatin1String("top"))) return kVAlignTop;
  if (t.contains(QLatin1String("bottom"))) return kVAlignBottom;
  if (t.contains(QLatin1String("middle"))) return kVAlignCenter;
  return defaultCode;
}

// Takes whole numbers only: "50%" gives the default, not 50.
int32_t AttrToInt(const QString& text, int32_t defaultValue) {
  if (text.trimmed().isEmpty()) return defaultValue;
  return readInteger(text).value_or(defaultValue);
}

TBordStyle CssBorderStyle(const QString& text) {
  static const struct {
    const char* name;
    TBordStyle style;
  } kStyles[] = {{"none", sbsNone},     {"solid", sbsSolid},   {"inset", sbsInset}, {"outset", sbsOutset},
                 {"dotted", sbsDotted}, {"dashed", sbsDashed}, {"double", sbsDouble}, {"groove", sbsGroove},
                 {"ridge", sbsRidge},   {"hidden", sbsHidden}};
  const QString t = text.trimmed().toLower();
  for (const auto& s : kStyles)
    if (t == QLatin1String(s.name)) return s.style;
  // Empty or unknown names also end here, so a caller cannot tell them from a real "inset".
  return sbsInset;
}

// The table's border state, when it governs, settles the width before the element's own width text
// is looked at. Otherwise an invisible style gives 0 even with "5px", and only then are keywords
// and lengths read.
int32_t CssBorderWidthToPx(const QString& widthText, TBordStyle style, const QString& inlineStyle,
                           const QString& tagName, bool standardsMode, int32_t ppi, const TableBorderState& table) {
  const int32_t medium = mediumBorder(style, standardsMode);
  if (table.governs && tagName == QLatin1String("table") && !inlineStyle.trimmed().isEmpty()) {
    // The inline style contradicts the border attribute: the style wins.
    if (table.width == 0 && !invisibleStyle(style)) return medium;
    // A governing width of 1 with style none thus gives 0, while a width of 0 with style solid
    // gives the medium width, 4.
    if (table.width != 0 && invisibleStyle(style)) return 0;
    return table.width;
  }
  if (table.governs) return table.width;
  // A select is exempt, so its width text still counts when its style is none or hidden.
  if (invisibleStyle(style) && tagName != QLatin1String("select")) return 0;
  const QString t = widthText.trimmed().toLower();
  if (t == QLatin1String("thick")) return 6;
  if (t == QLatin1String("thin")) return 2;
  if (t == QLatin1String("medium")) return medium;
  // Blank or unreadable widths become 0, meaning no border.
  return CssLengthToPx(t, 0, ppi);
}

// Gives 1 only for collapse; "separate" yields the caller's default, not 0.
int32_t CssCollapseFlag(const Variant& value, int32_t defaultValue) {
  if (isBlank(value)) return defaultValue;
  if (valueText(value).toLower().contains(QLatin1String("collapse"))) return 1;
  return defaultValue;
}

}  // namespace zvox
