/*
 * Reads a colour from a name, a "#" text, an "rgb(" text or a number into one packed integer with
 * red in the low byte, green in the next and blue in the third, and writes colours back as text.
 * Names are first replaced by their "#" text, so they share the hex reader. The readers report bad
 * input by throwing, and ValueToColor turns that into the caller's fallback. One table serves both
 * directions between names and hex, and its row order decides which name a shared colour gets.
 */
#include "common/Color.h"

#include <QHash>
#include <cmath>
#include <cstdint>

#include "common/ZvoMetafile.h"
#include "common/CommonTrace.h"

namespace zvox {
namespace {

using zvo::com::Variant;

// Stands for an unreadable colour in FormatColorValue. It lies above the 24 bits that the three
// channels fill, so no "#" or "rgb(" text can produce it.
constexpr TColor kNoColor = 0x20000000;  // clDefault

// Names must be in lower case and hex texts in capitals with all six digits: the lookups change
// the case of their input to match and then compare exactly.
struct ColorName {
  const char* name;
  const char* hex;
};

// Searched from the top: where names share a colour the first one is given back.
constexpr ColorName kColorNames[] = {
    {"black", "#000000"},
    {"windowtext", "#000000"},
    {"windowframe", "#000000"},
    {"menutext", "#000000"},
    {"buttontext", "#000000"},
    {"infotext", "#000000"},
    {"threeddarkshadow", "#000000"},
    {"red", "#FF0000"},
    {"blue", "#0000FF"},
    {"green", "#008000"},
    {"gray", "#808080"},
    {"white", "#FFFFFF"},
    {"yellow", "#FFFF00"},
    {"aliceblue", "#F0F8FF"},
    {"antiquewhite", "#FAEBD7"},
    {"aqua", "#00FFFF"},
    {"aquamarine", "#7FFFD4"},
    {"azure", "#F0FFFF"},
    {"beige", "#F5F5DC"},
    {"bisque", "#FFE4C4"},
    {"blanchedalmond", "#FFEBCD"},
    {"blueviolet", "#8A2BE2"},
    {"brown", "#A52A2A"},
    {"burlywood", "#DEB887"},
    {"cadetblue", "#5F9EA0"},
    {"chartreuse", "#7FFF00"},
    {"chocolate", "#D2691E"},
    {"coral", "#FF7F50"},
    {"cornflowerblue", "#6495ED"},
    {"cornsilk", "#FFF8DC"},
    {"crimson", "#DC143C"},
    {"cyan", "#00FFFF"},
    {"darkblue", "#00008B"},
    {"highlight", "#00008B"},
    {"activecaption", "#00008B"},
    {"darkcyan", "#008B8B"},
    {"darkgoldenrod", "#B8860B"},
    {"darkgray", "#A9A9A9"},
    {"graytext", "#A9A9A9"},
    {"inactivecaption", "#A9A9A9"},
    {"appworkspace", "#A9A9A9"},
    {"buttonshadow", "#A9A9A9"},
    {"threedshadowthen", "#A9A9A9"},
    {"darkgreen", "#006400"},
    {"darkkhaki", "#BDB76B"},
    {"darkmagenta", "#8B008B"},
    {"darkolivegreen", "#556B2F"},
    {"darkorange", "#FF8C00"},
    {"darkorchid", "#9932CC"},
    {"darkred", "#8B0000"},
    {"darksalmon", "#E9967A"},
    {"darkseagreen", "#8FBC8B"},
    {"darkslateblue", "#483D8B"},
    {"darkslategray", "#2F4F4F"},
    {"darkturquoise", "#00CED1"},
    {"darkviolet", "#9400D3"},
    {"deeppink", "#FF1493"},
    {"deepskyblue", "#00BFFF"},
    {"dimgray", "#696969"},
    {"dodgerblue", "#1E90FF"},
    {"firebrick", "#B22222"},
    {"floralwhite", "#FFFAF0"},
    {"forestgreen", "#228B22"},
    {"fuchsia", "#FF00FF"},
    {"gainsboro", "#DCDCDC"},
    {"ghostwhite", "#F8F8FF"},
    {"gold", "#FFD700"},
    {"goldenrod", "#DAA520"},
    {"greenyellow", "#ADFF2F"},
    {"honeydew", "#F0FFF0"},
    {"hotpink", "#FF69B4"},
    {"indianred", "#CD5C5C"},
    {"indigo", "#4B0082"},
    {"ivory", "#FFFFF0"},
    {"khaki", "#F0E68C"},
    {"lavender", "#E6E6FA"},
    {"lavenderblush", "#FFF0F5"},
    {"lawngreen", "#7CFC00"},
    {"lemonchiffon", "#FFFACD"},
    {"lightblue", "#ADD8E6"},
    {"lightcoral", "#F08080"},
    {"lightcyan", "#E0FFFF"},
    {"lightgoldenrodyellow", "#FAFAD2"},
    {"lightgreen", "#90EE90"},
    {"lightgrey", "#D3D3D3"},
    {"scrollbar", "#D3D3D3"},
    {"menu", "#D3D3D3"},
    {"buttonface", "#D3D3D3"},
    {"inactivecaptiontext", "#D3D3D3"},
    {"threedlightshadowthen", "#D3D3D3"},
    {"inactiveborder", "#D3D3D3"},
    {"activeborder", "#D3D3D3"},
    {"lightpink", "#FFB6C1"},
    {"lightsalmon", "#FFA07A"},
    {"lightseagreen", "#20B2AA"},
    {"lightskyblue", "#87CEFA"},
    {"lightslategray", "#778899"},
    {"lightsteelblue", "#B0C4DE"},
    {"lightyellow", "#FFFFE0"},
    {"lime", "#00FF00"},
    {"limegreen", "#32CD32"},
    {"linen", "#FAF0E6"},
    {"magenta", "#FF00FF"},
    {"maroon", "#800000"},
    {"mediumaquamarine", "#66CDAA"},
    {"mediumblue", "#0000CD"},
    {"mediumorchid", "#BA55D3"},
    {"mediumpurple", "#9370DB"},
    {"mediumseagreen", "#3CB371"},
    {"mediumslateblue", "#7B68EE"},
    {"mediumspringgreen", "#00FA9A"},
    {"mediumturquoise", "#48D1CC"},
    {"mediumvioletred", "#C71585"},
    {"midnightblue", "#191970"},
    {"mintcream", "#F5FFFA"},
    {"mistyrose", "#FFE4E1"},
    {"moccasin", "#FFE4B5"},
    {"navajowhite", "#FFDEAD"},
    {"navy", "#000080"},
    {"oldlace", "#FDF5E6"},
    {"olive", "#808000"},
    {"olivedrab", "#6B8E23"},
    {"orange", "#FFA500"},
    {"orangered", "#FF4500"},
    {"orchid", "#DA70D6"},
    {"palegoldenrod", "#EEE8AA"},
    {"palegreen", "#98FB98"},
    {"paleturquoise", "#AFEEEE"},
    {"peru", "#CD853F"},
    {"pink", "#FFC0CB"},
    {"plum", "#DDA0DD"},
    {"powderblue", "#B0E0E6"},
    {"purple", "#800080"},
    {"rosybrown", "#BC8F8F"},
    {"royalblue", "#4169E1"},
    {"background", "#4169E1"},
    {"saddlebrown", "#8B4513"},
    {"salmon", "#FA8072"},
    {"sandybrown", "#F4A460"},
    {"seagreen", "#2E8B57"},
    {"seashell", "#FFF5EE"},
    {"sienna", "#A0522D"},
    {"silver", "#C0C0C0"},
    {"skyblue", "#87CEEB"},
    {"slateblue", "#6A5ACD"},
    {"slategray", "#708090"},
    {"snow", "#FFFAFA"},
    {"springgreen", "#00FF7F"},
    {"steelblue", "#4682B4"},
    {"tan", "#D2B48C"},
    {"teal", "#008080"},
    {"thistle", "#D8BFD8"},
    {"tomato", "#FF6347"},
    {"turquoise", "#40E0D0"},
    {"violet", "#EE82EE"},
    {"wheat", "#F5DEB3"},
    {"whitesmoke", "#F5F5F5"},
    {"window", "#F5F5F5"},
    {"captiontext", "#F5F5F5"},
    {"buttonhighlight", "#F5F5F5"},
    {"infobackground", "#F5F5F5"},
    {"highlighttext", "#F5F5F5"},
    {"threadhighlight", "#F5F5F5"},
    {"yellowgreen", "#9ACD32"},
};

// Thrown by the readers below for text they cannot read; it carries no detail, since ValueToColor
// only needs to know that reading failed.
struct ColorReadError {};

// Accepts capitals only, so the text must be upper-cased before it gets here, as ValueToColor
// does.
int hexDigit(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
  if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
  throw ColorReadError{};
}

int hexPair(QChar high, QChar low) { return hexDigit(high) * 16 + hexDigit(low); }

// A decimal integer in the colour's range; blanks before it are allowed.
int64_t decimalNumber(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  const QString t = text.mid(i);
  // A single sign may stand before the digits. If nothing follows it, or the text is empty, the
  // next test refuses it.
  const int first = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
  if (first == t.size()) throw ColorReadError{};
  // Checked by hand because toLongLong also accepts white space around the number. Here a blank
  // after the digits is an error, so "12 " is refused while " 12" is read.
  for (int k = first; k < t.size(); ++k)
    if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9')) throw ColorReadError{};
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  // Holding the value to 32 bits lets fromNumber narrow it without loss; ok is false for digits
  // beyond 64 bits.
  if (!ok || v < INT32_MIN || v > INT32_MAX) throw ColorReadError{};
  return v;
}

// Scales one channel, cuts the fraction toward zero and keeps the low eight bits, so results wrap
// rather than stop at 255: 128 at factor 0.5 gives 64, 300 at factor 1 gives 44, and -1 gives 255.
int channel(int64_t read, double factor) {
  const double v = std::trunc(static_cast<double>(read) * factor);
  // Converting a double that does not fit in 64 bits, or is not a number, is undefined in C++, so
  // such results are refused before the cast.
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) throw ColorReadError{};
  return static_cast<int>(static_cast<int64_t>(v) & 0xFF);
}

// Short forms double the single digits from the left: "#F80" reads as FF, 88, 00 and gives 255 +
// 136 * 256 = 35071 at factor 1. Each case reads all characters after the first, and "#" is no hex
// digit, so a text holding "#" is read only if it stands first.
TColor fromHexText(const QString& t, double factor) {
  int r = 0, g = 0, b = 0;
  switch (t.size()) {
    case 7: r = hexPair(t[1], t[2]); g = hexPair(t[3], t[4]); b = hexPair(t[5], t[6]); break;
    case 6: r = hexPair(t[1], t[1]); g = hexPair(t[2], t[3]); b = hexPair(t[4], t[5]); break;
    case 5: r = hexPair(t[1], t[1]); g = hexPair(t[2], t[2]); b = hexPair(t[3], t[4]); break;
    case 4: r = hexPair(t[1], t[1]); g = hexPair(t[2], t[2]); b = hexPair(t[3], t[3]); break;
    default: throw ColorReadError{};
  }
  return channel(r, factor) + channel(g, factor) * 256 + channel(b, factor) * 65536;
}

TColor fromRgbText(QString t, double factor) {
  // "argb(" has to go before "rgb(", which it contains; otherwise a stray "a" would be left in
  // front of the first number.
  for (const char* word : {"rgba(", "argb(", "rgb(", ")"}) t.remove(QLatin1String(word), Qt::CaseInsensitive);
  // Cuts the text up to the next comma off the front of t and reads it. Only the last number may
  // lack a comma after it; an earlier one without it means that channels are missing.
  auto takeNumber = [&t](bool last) {
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma < 0 && !last) throw ColorReadError{};
    const QString number = comma < 0 ? t : t.left(comma);
    t = comma < 0 ? QString() : t.mid(comma + 1);
    return decimalNumber(number);
  };
  // The three calls run from left to right, each shortening t for the next. Anything after a third
  // comma stays unread, so the 0.5 of "rgba(1,2,3,0.5)" has no effect. "rgb(255,128,0)" gives 255
  // + 128 * 256 = 33023 at factor 1.
  const int64_t r = takeNumber(false), g = takeNumber(false), b = takeNumber(true);
  return channel(r, factor) + channel(g, factor) * 256 + channel(b, factor) * 65536;
}

// The number is the packed colour itself, so 255 means pure red. An unknown colour name also ends
// up here as text and is refused by decimalNumber.
TColor fromNumber(const Variant& value, const QString& text) {
  if (value.isNumber()) return value.toInt32();
  return static_cast<TColor>(decimalNumber(text));
}

}  // namespace

QString ColorNameToHex(const QString& text) {
  const QString lower = text.toLower();
  // These forms cannot be names, so the table is not asked. "rgba(" does not contain "rgb(" and
  // goes on to the lookup, which finds nothing and returns it unchanged too.
  if (lower.contains(QLatin1Char('#')) || lower.contains(QLatin1String("rgb("))) return text;
  // The names' table as a hash, the first row of a name winning as in a search of the
  // table: every shape asks for its colour.
  static const QHash<QString, QString> byName = [] {
    QHash<QString, QString> out;
    // The test before inserting matters because QHash::insert replaces an existing value, which
    // would let the last row of a name win.
    for (const ColorName& row : kColorNames)
      if (!out.contains(QLatin1String(row.name))) out.insert(QLatin1String(row.name), QLatin1String(row.hex));
    return out;
  }();
  const auto it = byName.constFind(lower);
  return it == byName.cend() ? text : *it;
}

QString HexToColorName(const QString& text) {
  // Lower-case hex digits match as well. "#00ffff" gives aqua, not cyan, because aqua stands
  // higher in the table.
  const QString upper = text.toUpper();
  for (const ColorName& row : kColorNames)
    if (upper == QLatin1String(row.hex)) return QLatin1String(row.name);
  return text;
}

TColor ValueToColor(const Variant& value, TColor fallback, double factor) {
  const QString text = value.isEmptyOrNull() ? QString() : value.toText();
  // Handled before the readers so that these ordinary ways to say "no colour" leave no trace
  // entry. The word is matched in lower case only; other spellings reach the same fallback through
  // a failed read.
  if (text.isEmpty() || text == QLatin1String("transparent")) return fallback;
  try {
    const QString t = ColorNameToHex(text);
    // "#" is tested first because a known name has just become such a text.
    if (t.contains(QLatin1Char('#'))) return fromHexText(t.toUpper(), factor);
    // Tested without the bracket so that "rgba(" and "argb(" are caught along with "rgb(", in
    // either case.
    if (t.toLower().contains(QLatin1String("rgb"))) return fromRgbText(t, factor);
    // Reached only when no name matched, since every table row yields a "#" text; t and text are
    // therefore equal here.
    return fromNumber(value, text);
  } catch (...) {
    // A failed read is noted in the trace and does not reach the caller as an exception.
    zvo::trace::dropped(commonTrace(), "ValueToColor");
    return fallback;
  }
}

// The kinds are tried in the order hex, name, dec, so a kind holding two of the words follows the
// first test that matches, and the words must be in lower case. "red" with "dec" gives 255; an
// unreadable value with "dec" gives 536870912, the number of kNoColor.
Variant FormatColorValue(const QString& value, const QString& kind) {
  const TColor c = ValueToColor(Variant(value), kNoColor, 1);
  if (kind.contains(QLatin1String("hex"))) return Variant(ColorToHex(c));
  if (kind.contains(QLatin1String("name"))) return Variant(HexToColorName(ColorToHex(c)));
  if (kind.contains(QLatin1String("dec"))) return Variant(int32_t{c});
  return Variant(value);
}

}  // namespace zvox
