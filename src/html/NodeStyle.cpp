/*
 * Translates the style snapshots of a node, held as JSON, into the typed fields of its render
 * record. ReadNodeBorders fills padding, border styles, widths and shaded colours; ReadNodeStyle
 * fills fonts, margins, layers, page breaks, alignment and table attributes. Both take values that
 * depend on the style alone from a StyleCache::Entry, parsed once per style and setting, and
 * combine them with the node's tag, inline style, attributes and parent. A parent must be read
 * before its children, and a table's borders before those of its cells, because results are handed
 * down through the records. Layer lists and page break counters are shared through the root node.
 */
#include "html/NodeStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <nlohmann/json.hpp>

#include "common/Color.h"
#include "html/CssValue.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

using nlohmann::json;
using zvo::com::Variant;

namespace {

// Red sits in the low byte and blue in the third: rgb(226, 227, 234) is 0xEAE3E2.
constexpr TColor rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr TColor kBlack = 0;
constexpr int32_t kMaxColspan = 1000, kMaxRowspan = 65534;  // the browser's own limits

bool isObject(const json* j) { return j && j->is_object(); }

// A boolean, null, array or object gives an empty text, so callers treat it like a property that
// is not there.
QString jsonText(const json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<int64_t>());
  if (v.is_number()) return zvo::com::formatNumber(v.get<double>());
  return QString();
}

// The member of an object under a key; null without one. Looked up by a view of the key: the
// object's keys compare without measuring it each time.
const json* member(const json* obj, std::string_view key) {
  if (!isObject(obj)) return nullptr;
  // The pointer handed out refers into the object itself, so it is good only while the JSON stays
  // alive and unchanged.
  const auto& o = obj->get_ref<const json::object_t&>();
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &it->second;
}

// An integer member of an object as json's value(key, 0) reads it.
int intMember(const json& obj, std::string_view key) {
  // Only a missing member reads as 0. One that holds a text or null makes get throw json's
  // type_error.
  const json* v = member(&obj, key);
  return v ? v->get<int>() : 0;
}

// A property of a style object as text; empty when the style does not hold it.
QString prop(const json* style, const char* name) {
  const json* v = member(style, name);
  return v ? jsonText(*v) : QString();
}

// Asks the inline style alone, so it tells what the page set on this very element from what the
// browser computed. A blank value counts as not set.
bool inlineSets(const TPRNTrode& node, const char* name) { return !prop(node.ndNodeStyle, name).trimmed().isEmpty(); }

// The node's attributes; null without any.
const json* attributesOf(const TPRNTrode& node) {
  const json* attrs = member(node.ndNode, "a");
  return attrs && attrs->is_object() ? attrs : nullptr;
}

// An attribute of attrs (attributesOf) counts when present as a text or a number.
bool attribute(const json* attrs, const char* name, QString* text) {
  // The text is written only when the result is true. A caller that reuses one variable for
  // several attributes must therefore test the result, or it reads the previous attribute's text.
  const json* v = member(attrs, name);
  if (!v || !(v->is_string() || v->is_number())) return false;
  *text = jsonText(*v);
  return true;
}

bool attribute(const TPRNTrode& node, const char* name, QString* text) {
  return attribute(attributesOf(node), name, text);
}

// The snapshot's "t" decides whenever there is a snapshot, even if ndNodeType says otherwise; 1 is
// the DOM's element type. A snapshot without "t" is no element.
bool isElement(const TPRNTrode& node) {
  if (isObject(node.ndNode)) return intMember(*node.ndNode, "t") == 1;
  return node.ndNodeType == 1;
}

// Two densities are in play: the canvas density serves padding, borders and margins, while
// browserPpi serves font size and line height. Mixing them up would scale one against the other
// wherever they differ.
int32_t canvasPpi(const TPRNTrode& node) { return node.pDrawCanvas ? node.pDrawCanvas->device().dpiY : 96; }
int32_t browserPpi(const TPRNTrode& node) { return node.ZvoTrode ? node.ZvoTrode->iHTMLScreenLogicalYDPI : 96; }

// A node without a root acts as its own root, so the page break counters and layer lists then land
// on the node itself.
TPRNTrode& rootOf(TPRNTrode& node) { return node.rootTrode ? *node.rootTrode : node; }

bool oneOf(const QString& s, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return s == QLatin1String(n); });
}

TColor colorOf(const QString& text, TColor fallback) { return ValueToColor(Variant(text), fallback, 1.0); }

// ---- borders

struct SideNames {
  const char *style, *width, *color;
};
// This order indexes kSides, the side arrays of the cache entry and the local colour tables, and
// the loops run from kLeft to kBottom. The entry's padding array has its own order: top, right,
// bottom, left.
enum SideIndex { kLeft, kTop, kRight, kBottom };
const SideNames kSides[] = {
    {"border-left-style", "border-left-width", "border-left-color"},
    {"border-top-style", "border-top-width", "border-top-color"},
    {"border-right-style", "border-right-width", "border-right-color"},
    {"border-bottom-style", "border-bottom-width", "border-bottom-color"},
};

// The record's fields of one side.
struct SideRef {
  // These are references, so writing to a SideRef changes the border record directly; it must not
  // outlive that record.
  TBordStyle& style;
  int32_t& width;
  TColor& outer;
  TColor& inner;
};
SideRef sideOf(TDPBound& b, int side) {
  switch (side) {
    case kLeft: return {b.tyLeft, b.wLeft, b.cLeft, b.cLeftIn};
    case kTop: return {b.tyTop, b.wTop, b.cTop, b.cTopIn};
    case kRight: return {b.tyRight, b.wRight, b.cRight, b.cRightIn};
    default: return {b.tyBottom, b.wBottom, b.cBottom, b.cBottomIn};
  }
}

// The computed border-width as one text: the common width, or the four in CSS order.
QString borderWidthShorthand(const json* style) {
  // Sides that differ always give four values: "1px 2px 1px 2px" is not shortened to two. A
  // comparison with "2px" therefore holds only when all four sides read "2px".
  const QString t = prop(style, kSides[kTop].width), r = prop(style, kSides[kRight].width),
                b = prop(style, kSides[kBottom].width), l = prop(style, kSides[kLeft].width);
  if (t == r && t == b && t == l) return t;
  return t + u' ' + r + u' ' + b + u' ' + l;
}

// One colour of a side: c times f, or the table's light or dark colour when it has one.
struct Pick {
  char who;  // 'c' the side's colour, 'L' light, 'D' dark
  double f;
};
struct ShadeRow {
  // Left and top share one pair of colours. Right and bottom have their own, because the quirks
  // outset row shades them differently.
  Pick ltOuter, ltInner, rOuter, rInner, bOuter, bInner;
};

// A table colour is used as it stands; the factor applies only to the side's own colour. With
// {'L', .75} and a light colour set the result is that light colour, and without one it is the
// side's colour at three quarters.
TColor pickColor(const Pick& p, TColor c, TColor light, TColor dark) {
  if (p.who == 'L' && light != clDefault) return light;
  if (p.who == 'D' && dark != clDefault) return dark;
  return ScaleColor(c, p.f);
}

// Only outset, inset and hidden look at the table's light and dark colours in standards mode.
// Groove and ridge are shaded from the side's own colour, and the other styles keep it at full
// strength.
const ShadeRow& standardsShades(TBordStyle s) {
  static const ShadeRow groove{{'c', .25}, {'c', 1}, {'c', 1}, {'c', .25}, {'c', 1}, {'c', .25}};
  static const ShadeRow ridge{{'c', 1}, {'c', .25}, {'c', .25}, {'c', 1}, {'c', .25}, {'c', 1}};
  static const ShadeRow outset{{'L', .75}, {'L', .75}, {'D', .5}, {'D', .5}, {'D', .5}, {'D', .5}};
  static const ShadeRow inset{{'D', .5}, {'D', .5}, {'L', .75}, {'L', .75}, {'L', .75}, {'L', .75}};
  static const ShadeRow plain{{'c', 1}, {'c', 1}, {'c', 1}, {'c', 1}, {'c', 1}, {'c', 1}};
  switch (s) {
    case sbsGroove: return groove;
    case sbsRidge: return ridge;
    case sbsOutset: return outset;
    case sbsInset:
    case sbsHidden: return inset;
    default: return plain;
  }
}

// Here groove and ridge take the table's light and dark colours too. Solid, dotted and dashed
// never do, so a page's plain border keeps its colour inside a table that has bordercolor.
const ShadeRow& quirksShades(TBordStyle s) {
  static const ShadeRow groove{{'D', .25}, {'L', 1}, {'L', 1}, {'D', .25}, {'L', 1}, {'D', .25}};
  static const ShadeRow ridge{{'L', .75}, {'D', .5}, {'D', .5}, {'L', .75}, {'D', .5}, {'L', .75}};
  static const ShadeRow outset{{'D', .75}, {'L', 1}, {'D', .5}, {'L', .25}, {'L', .5}, {'D', .25}};
  static const ShadeRow inset{{'D', .25}, {'L', .5}, {'L', 1}, {'D', .75}, {'L', 1}, {'D', .75}};
  static const ShadeRow plain{{'c', 1}, {'c', 1}, {'c', 1}, {'c', 1}, {'c', 1}, {'c', 1}};
  static const ShadeRow lightOrPlain{{'L', 1}, {'L', 1}, {'L', 1}, {'L', 1}, {'L', 1}, {'L', 1}};
  switch (s) {
    case sbsGroove: return groove;
    case sbsRidge: return ridge;
    case sbsOutset: return outset;
    case sbsInset:
    case sbsHidden: return inset;
    case sbsSolid:
    case sbsDotted:
    case sbsDashed: return plain;
    default: return lightOrPlain;  // none, double
  }
}

void setPadding(TDPBound& b, int32_t p) { b.PaddingDB.wTop = b.PaddingDB.wRight = b.PaddingDB.wBottom = b.PaddingDB.wLeft = p; }

// ---- style

const struct {
  const char* keyword;
  TSumData kind;
} kSumKeywords[] = {
    {"pageno", cttPageNO},
    {"pagecount", cttPageCount},
    {"subcount", cttSubCount},
    {"subsum", cttSubSum},
    {"subaverage", cttSubAverage},
    {"submax", cttSubMax},
    {"submin", cttSubMin},
    {"subdistinctcount", cttSubDistinctCount},
    {"count", cttCount},
    {"sum", cttSum},
    {"average", cttAverage},
    {"max", cttMax},
    {"min", cttMin},
    {"distinctcount", cttDistinctCount},
    {"allcount", cttAllCount},
    {"allsum", cttAllSum},
    {"allaverage", cttAllAverage},
    {"allmax", cttAllMax},
    {"allmin", cttAllMin},
    {"alldistinctcount", cttAllDistinctCount},
};

// A point is 1/72 inch, so 16 pixels at 96 ppi are 12 points. A density of 0 or less is read as
// 96, which keeps the division defined.
int32_t pointsOf(int32_t height, int32_t ppi) {
  return int32_t(zvo::com::roundHalfEven(double(height) / (ppi > 0 ? ppi : 96) * 72));
}

// A product of a page's lengths, held in 32 bits.
int32_t saturated(double v) {
  // Converting a double outside the range of int32_t is undefined in C++, so the limits are tested
  // before the cast. A huge font height times a large zoom ends at the limit.
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

void addOnce(std::vector<int32_t>& list, int32_t v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

bool hasText(const TPRNTrode& node) {
  // The node's own text settles it first. After that an element counts as having text unless its
  // "e" is 1; a missing "e" reads as 0 and so counts as text.
  if (!node.ndNodeOvText.isEmpty()) return true;
  // The snapshot marks an element whose inner text is empty.
  return isObject(node.ndNode) && intMember(*node.ndNode, "t") == 1 && intMember(*node.ndNode, "e") != 1;
}

QString inputType(const TPRNTrode& node) {
  QString t;
  if (isObject(node.ndNode)) {
    // The type stored directly on the snapshot goes before the one among the attributes, which is
    // asked only when the first is missing or empty.
    const auto it = node.ndNode->find("type");
    if (it != node.ndNode->end()) t = jsonText(*it);
  }
  if (t.isEmpty()) attribute(node, "type", &t);
  return t.trimmed().toLower();
}

// The whole of one side's width when no table attribute governs it and the node is no select.
int32_t plainBorderWidth(const QString& text, TBordStyle style, bool standards, int32_t ppi) {
  // With no inline style, no tag and no table state, the width depends only on the style, the mode
  // and the density. That is what allows it to be kept in the cache entry.
  return CssBorderWidthToPx(text, style, QString(), QString(), standards, ppi, TableBorderState());
}

}  // namespace

// Integers that are no code of their converter: "the node's own default".
constexpr int32_t kNoCode = std::numeric_limits<int32_t>::min();

// The parsed form of one computed style, shared by the nodes that report the same one. Nothing
// specific to a node may be stored here, except the font height, which is kept together with the
// heights it was read against. The first, second and third styles use the same type, and fill
// reads every field for each of them.
struct StyleCache::Entry {
  // Borders.
  int32_t padding[4] = {};  // top, right, bottom, left
  QString widths;           // the border-width shorthand
  TBordStyle sideStyle[4] = {};
  QString sideWidthText[4];
  int32_t sideWidth[4] = {};  // see plainBorderWidth
  bool allMedium = false;
  bool sideBlack[4] = {}, sideWhite[4] = {};  // the computed colour text is #000000, #ffffff
  TColor sideColor[4] = {};

  // Font.
  QString family;
  bool familyInherits = false;  // "null" or "inherit"
  QString fontName;             // the name without a parent's to inherit
  QString fontSize;
  bool fontSizeRelative = false, fontSizeEm = false;
  int32_t heightRoot = 0, heightParent = 0, height = 0;  // the last font height and what it was read against
  // Needed beside the two heights: their initial 0 could equal a node's real values before any
  // height has been worked out.
  bool heightKnown = false;
  QString spacing;
  bool spacingNormal = false;
  QString lineHeight;
  bool lineHeightNormal = false;
  QString listType, listPosition, listImage, transform;
  TColor color = 0;
  TFontStyles fontStyle = 0;
  bool overline = false;
  bool overflowAuto = false, overflowHidden = false, overflowScroll = false, absolute = false;
  QString marginText[4];  // left, right, top, bottom
  bool marginAuto[4] = {};
  int32_t margin[4] = {};
  bool layoutFixed = false;
  QString zIndex;
  bool breakAfter = false, breakBefore = false;
  QString visibility;
  bool displayNone = false;
  int32_t weight = 400;
  // kNoCode is passed to the converters as their default and comes back for a text they do not
  // know. Zero could not serve, since it is the code for left and for top.
  int32_t align = kNoCode, vAlign = kNoCode;
  bool justify = false;
  bool collapse = false;

  // The fields read from the second and third styles.
  QString writeMode, filter;
  bool underlineAbove = false;
  // Stays empty for a missing, "normal" or unreadable zoom, and the node then keeps the zoom it
  // already has.
  std::optional<int32_t> zoom100;
  bool ellipsis = false;

  void fill(const json* cs, int32_t ppi, bool standards, const QStringList& installed);
};

// The result may depend only on these arguments. Anything more that is read here must also become
// part of StyleCache::Key, or nodes with different settings would share wrong values. A style
// without a property gives an empty text, which each converter turns into its default.
void StyleCache::Entry::fill(const json* cs, int32_t ppi, bool standards, const QStringList& installed) {
  const auto lower = [&](const char* name) { return prop(cs, name).trimmed().toLower(); };
  padding[0] = CssLengthToPx(prop(cs, "padding-top"), 0, ppi);
  padding[1] = CssLengthToPx(prop(cs, "padding-right"), 0, ppi);
  padding[2] = CssLengthToPx(prop(cs, "padding-bottom"), 0, ppi);
  padding[3] = CssLengthToPx(prop(cs, "padding-left"), 0, ppi);
  widths = borderWidthShorthand(cs);
  allMedium = true;
  for (int side = kLeft; side <= kBottom; ++side) {
    sideStyle[side] = CssBorderStyle(prop(cs, kSides[side].style));
    sideWidthText[side] = prop(cs, kSides[side].width);
    sideWidth[side] = plainBorderWidth(sideWidthText[side], sideStyle[side], standards, ppi);
    // One side with another width clears the flag for good. ReadNodeBorders uses it to see that
    // the style gives no width of its own, so that the table's border attribute may govern.
    allMedium = allMedium && sideWidthText[side].trimmed().toLower() == QLatin1String("medium");
    const QString colour = prop(cs, kSides[side].color);
    const QString computed = colour.trimmed().toLower();
    // The text is compared, not the colour, so black written in another form does not set the
    // flag.
    sideBlack[side] = computed == QLatin1String("#000000");
    sideWhite[side] = computed == QLatin1String("#ffffff");
    sideColor[side] = colorOf(colour, kBlack);
  }

  family = prop(cs, "font-family");
  const QString f = family.trimmed().toLower();
  familyInherits = f == QLatin1String("null") || f == QLatin1String("inherit");
  // Resolved with an empty parent name, so it holds for every node with this style. A family that
  // inherits is resolved again in ReadNodeStyle when the parent has a name.
  fontName = FontNameForFamily(family, QString(), installed);
  fontSize = prop(cs, "font-size");
  // The search for "em" finds "rem" as well, so both flags are also set for sizes measured against
  // the root.
  fontSizeRelative = fontSize.contains(QLatin1String("em")) || fontSize.contains(QLatin1String("larger")) ||
                     fontSize.contains(QLatin1String("smaller")) || fontSize.contains(QLatin1Char('%'));
  fontSizeEm = fontSize.contains(QLatin1String("em"));
  spacing = prop(cs, "letter-spacing");
  const QString sp = spacing.trimmed().toLower();
  spacingNormal = sp == QLatin1String("normal") || sp == QLatin1String("inherit");
  lineHeight = prop(cs, "line-height");
  const QString lh = lineHeight.trimmed().toLower();
  lineHeightNormal = lh == QLatin1String("normal") || lh == QLatin1String("inherit");
  listType = lower("list-style-type");
  listPosition = lower("list-style-position");
  listImage = lower("list-style-image");
  transform = lower("text-transform");
  color = colorOf(prop(cs, "color"), kBlack);
  const QString decoration = prop(cs, "text-decoration");
  // The inner call starts from no flags and adds those of font-style; the outer one adds those of
  // the decoration. "italic" with "underline" therefore ends with both flags.
  fontStyle = CssFontStyleFlags(decoration, CssFontStyleFlags(prop(cs, "font-style"), 0));
  overline = decoration.toLower().contains(QLatin1String("overline"));
  const QString overflow = lower("overflow");
  // Searched, not compared, because the value can hold one word per axis: "hidden auto" sets both
  // the hidden and the auto flag.
  overflowAuto = overflow.contains(QLatin1String("auto"));
  overflowHidden = overflow.contains(QLatin1String("hidden"));
  overflowScroll = overflow.contains(QLatin1String("scroll"));
  absolute = lower("position").contains(QLatin1String("absolute"));
  // The order left, right, top, bottom must match the table of margin fields in ReadNodeStyle,
  // which is walked with the same index.
  const char* margins[] = {"margin-left", "margin-right", "margin-top", "margin-bottom"};
  for (int i = 0; i < 4; ++i) {
    marginText[i] = prop(cs, margins[i]);
    marginAuto[i] = marginText[i].trimmed().toLower() == QLatin1String("auto");
    margin[i] = marginAuto[i] ? 0 : CssLengthToPx(marginText[i], 0, ppi);
  }
  layoutFixed = lower("table-layout") == QLatin1String("fixed");
  zIndex = lower("z-index");
  breakAfter = lower("page-break-after") == QLatin1String("always");
  breakBefore = lower("page-break-before") == QLatin1String("always");
  visibility = lower("visibility");
  displayNone = lower("display") == QLatin1String("none");
  weight = CssFontWeight(prop(cs, "font-weight"));
  const QString a = prop(cs, "text-align");
  align = CssTextAlign(a, kNoCode);
  justify = a.trimmed().toLower() == QLatin1String("justify");
  vAlign = CssVerticalAlign(prop(cs, "vertical-align"), kNoCode);
  collapse = CssCollapseFlag(prop(cs, "border-collapse"), 0) != 0;

  writeMode = lower("writing-mode");
  underlineAbove = lower("text-underline-position") == QLatin1String("above");
  filter = prop(cs, "filter");
  const QString zoom = lower("zoom");
  // A percentage is taken as it is and a plain number times 100, so "150%" and "1.5" both give
  // 150. The bounds keep the cast in range: 2e7 times 100 is 2e9, just below the 32 bit limit.
  if (!zoom.isEmpty() && zoom != QLatin1String("normal")) {
    double v = 0;
    if (zoom.contains(QLatin1Char('%'))) {
      if (zvo::com::parseNumber(QString(zoom).remove(QLatin1Char('%')), &v) && std::fabs(v) < 2e9)
        zoom100 = int32_t(std::trunc(v));
    } else if (zvo::com::parseNumber(zoom, &v) && std::fabs(v) < 2e7) {
      zoom100 = int32_t(std::trunc(v * 100));
    }
  }
  ellipsis = lower("text-overflow") == QLatin1String("ellipsis");
}

// Defined here, where Entry is a complete type, because destroying the map's unique_ptrs needs its
// destructor.
StyleCache::StyleCache() = default;
StyleCache::~StyleCache() = default;

size_t StyleCache::KeyHash::operator()(const Key& k) const {
  // The style and the font list count by address, not by content: two equal styles at different
  // addresses get an entry each.
  size_t h = std::hash<const void*>()(k.style);
  h = h * 31 + std::hash<const void*>()(k.installed);
  return h * 31 + size_t(k.ppi) * 7 + size_t(k.browserPpi) * 3 + size_t(k.standards);
}

// Since the key holds the style's address, the cache must be dropped before a style is changed or
// freed. A new style at the same address would otherwise be given the old values.
StyleCache::Entry& StyleCache::entry(const Key& key) {
  // Entries live behind unique_ptr, so a reference to one stays good while later lookups add to
  // the map. ReadNodeStyle relies on this: it holds the first entry while it asks for those of the
  // other styles and the parent.
  std::unique_ptr<Entry>& e = entries_[key];
  if (!e) {
    e = std::make_unique<Entry>();
    static const QStringList kNone;
    e->fill(static_cast<const json*>(key.style), key.ppi, key.standards, key.installed ? *key.installed : kNone);
  }
  return *e;
}

namespace {

const QStringList* installedOf(const TPRNTrode& node) { return node.ZvoTrode ? &node.ZvoTrode->ScreenFontNamesArray : nullptr; }

// The style's entry: the cache's, or one made for this read alone in spare.
StyleCache::Entry& entryOf(const json* style, const TPRNTrode& node, StyleCache* cache,
                           std::unique_ptr<StyleCache::Entry>& spare) {
  // The browser density is part of the key although fill does not use it: the font height kept in
  // the entry is read at that density, and its check compares only the root and parent heights.
  const StyleCache::Key key{style, canvasPpi(node), browserPpi(node), node.blDocType, installedOf(node)};
  if (cache) return cache->entry(key);
  // The caller's spare owns this entry, and a second call with the same spare would destroy the
  // first one. That is why each style read side by side has a spare of its own.
  spare = std::make_unique<StyleCache::Entry>();
  static const QStringList kNone;
  spare->fill(style, key.ppi, key.standards, key.installed ? *key.installed : kNone);
  return *spare;
}

}  // namespace

// Each channel is truncated after scaling: 105 at .5 gives 52. The mask wraps instead of limiting,
// so the factor must not exceed 1: 200 at 1.5 would give 300 and end as 44. Bits above the three
// channels are dropped.
TColor ScaleColor(TColor color, double factor) {
  const auto part = [&](int shift) { return int(std::trunc(((color >> shift) & 0xFF) * factor)) & 0xFF; };
  return rgb(part(0), part(8), part(16));
}

// Works in stages that build on each other: padding, the table's border attributes, the native
// look of form controls, then styles, widths, base colours and finally shading. It gives false
// only for an element without a computed style, and the record is then untouched. A node that is
// no element gets just the table's attributes.
bool ReadNodeBorders(TDPBound& b, TPRNTrode& node, StyleCache* cache) {
  const bool element = isElement(node);
  const json* cs = node.ndNodeCurStyle;
  if (element && !isObject(cs)) return false;
  const int32_t ppi = canvasPpi(node);
  const QString& tag = node.ndNodeName;
  const bool standards = node.blDocType;

  std::unique_ptr<StyleCache::Entry> spare;
  StyleCache::Entry* e = element ? &entryOf(cs, node, cache, spare) : nullptr;
  if (element) {
    b.PaddingDB.wTop = e->padding[0];
    b.PaddingDB.wRight = e->padding[1];
    b.PaddingDB.wBottom = e->padding[2];
    b.PaddingDB.wLeft = e->padding[3];
  }

  // The border attributes of the table: its own on a table, the enclosing table's elsewhere.
  TColor light = clDefault, dark = clDefault;
  TableBorderState table;
  if (tag != QLatin1String("table")) {
    if (node.tableTrode) {
      // The attribute texts are copied down from the table's record, so the table must have been
      // read before the nodes inside it.
      const TDPBound& t = node.tableTrode->ndStyleBorderBD;
      b.strTableBorder = t.strTableBorder;
      b.strTableBorderColor = t.strTableBorderColor;
      b.strTableBorderLight = t.strTableBorderLight;
      b.strTableBorderDark = t.strTableBorderDark;
    }
    const bool cell = tag == QLatin1String("th") || tag == QLatin1String("td");
    // Cells get a 1 pixel border however thick the table's is: border="5" means 5 on the table and
    // 1 on each th and td. With "0" or no attribute the width is 0.
    if (cell && !b.strTableBorder.isEmpty() && b.strTableBorder != QLatin1String("0"))
      table.width = 1;
    else
      table.width = CssLengthToPx(b.strTableBorder, 0, ppi);
    // Other tags keep clDefault for both colours, so pickColor shades their own side colour.
    if (cell) {
      light = colorOf(b.strTableBorderLight, clDefault);
      dark = colorOf(b.strTableBorderDark, clDefault);
    }
  } else {
    QString text;
    // The border and bordercolor texts are cleared when the attribute is missing, while the light
    // and dark texts are replaced only when theirs is present.
    b.strTableBorder = attribute(node, "border", &text) ? text : QString();
    b.strTableBorderColor = attribute(node, "bordercolor", &text) ? text : QString();
    if (attribute(node, "bordercolorlight", &text)) b.strTableBorderLight = text;
    if (attribute(node, "bordercolordark", &text)) b.strTableBorderDark = text;
    // A table with bordercolor alone uses that colour for both the light and the dark parts, so
    // its outset border shows no relief.
    if (b.strTableBorderLight.isEmpty()) b.strTableBorderLight = b.strTableBorderColor;
    if (b.strTableBorderDark.isEmpty()) b.strTableBorderDark = b.strTableBorderColor;
    table.width = CssLengthToPx(b.strTableBorder, 0, ppi);
    light = colorOf(b.strTableBorderLight, clDefault);
    dark = colorOf(b.strTableBorderDark, clDefault);
  }
  b.cLight = light;
  b.cDark = dark;
  // From here on the cache entry is used, and e is null for a node that is no element.
  if (!element) return true;

  // Form controls in their native look, unless the page styles their box.
  bool inlineBox = inlineSets(node, "background-color");
  for (const SideNames& s : kSides)
    inlineBox = inlineBox || inlineSets(node, s.width) || inlineSets(node, s.style) || inlineSets(node, s.color);
  const QString& widths = e->widths;
  // A control counts as native when its four widths still read as the expected text: "2px", or
  // "1px" for textarea and select in standards mode. A single side of another width is enough to
  // leave this branch.
  const bool native =
      !inlineBox && ((tag == QLatin1String("input") && widths == QLatin1String("2px")) ||
                     ((tag == QLatin1String("textarea") || tag == QLatin1String("select")) &&
                      widths == QLatin1String(standards ? "1px" : "2px")) ||
                     (tag == QLatin1String("fieldset") && widths == QLatin1String("2px")));
  if (native) {
    // Listed in the order of SideIndex: left, top, right, bottom. The function returns after this
    // branch, so these colours are stored without any shading.
    const TColor colours[] = {rgb(226, 227, 234), rgb(171, 173, 179), rgb(219, 223, 230), rgb(227, 233, 239)};
    for (int side = kLeft; side <= kBottom; ++side) {
      SideRef s = sideOf(b, side);
      s.style = sbsSolid;
      s.width = 1;
      s.outer = s.inner = colours[side];
    }
    if (tag == QLatin1String("select") && !standards) setPadding(b, 2);
    return true;
  }

  // The styles go in first because the width step below takes each side's style as input and may
  // then replace it.
  for (int side = kLeft; side <= kBottom; ++side) sideOf(b, side).style = e->sideStyle[side];

  bool inlineWidth = false;
  for (const SideNames& s : kSides) inlineWidth = inlineWidth || inlineSets(node, s.width);
  // The border attribute governs only on table, th and td, and only while no width is set: every
  // computed side reads "medium" and the inline style names no width.
  table.governs = oneOf(tag, {"table", "th", "td"}) && e->allMedium && !b.strTableBorder.isEmpty() && !inlineWidth;

  // The cached widths were read without tag, inline style or table state. A select or a governed
  // node needs those, so its widths are worked out anew.
  const bool plain = !table.governs && tag != QLatin1String("select");
  for (int side = kLeft; side <= kBottom; ++side) {
    SideRef s = sideOf(b, side);
    s.width = plain ? e->sideWidth[side]
                    : CssBorderWidthToPx(e->sideWidthText[side], s.style, prop(node.ndNodeStyle, kSides[side].style),
                                         tag, standards, ppi, table);
  }
  // A computed style of none would hide the border that the attribute asks for, so a side with a
  // width gets outset on the table and inset on its cells. This must follow the width step, whose
  // result it tests.
  if (table.governs)
    for (int side = kLeft; side <= kBottom; ++side) {
      SideRef s = sideOf(b, side);
      if (s.width > 0 && s.style == sbsNone) s.style = tag == QLatin1String("table") ? sbsOutset : sbsInset;
    }

  // Side colours, with the look browsers give form controls left uncoloured.
  TColor c[4];
  for (int side = kLeft; side <= kBottom; ++side) {
    const bool inlineColour = inlineSets(node, kSides[side].color);
    // These replacements apply only when the computed colour is still the plain black or white and
    // the inline style names none. A black border written inline on an input stays black.
    if (tag == QLatin1String("input") && !inlineColour && e->sideBlack[side])
      c[side] = rgb(255, 255, 255);
    else if ((tag == QLatin1String("select") || tag == QLatin1String("textarea")) && !inlineColour &&
             e->sideWhite[side])
      c[side] = side == kLeft || side == kTop ? rgb(105, 105, 105) : rgb(240, 240, 240);
    else
      c[side] = e->sideColor[side];
  }

  // A select that did not pass as native gets a fixed 1 pixel inset box in quirks mode, over any
  // style and width read so far. This must come after the colour loop, whose values it replaces,
  // and before the shading, which reads the new style.
  if (!standards && tag == QLatin1String("select")) {
    for (int side = kLeft; side <= kBottom; ++side) {
      SideRef s = sideOf(b, side);
      s.style = sbsInset;
      s.width = 1;
      c[side] = side == kLeft || side == kTop ? rgb(105, 105, 105) : rgb(240, 240, 240);
    }
    setPadding(b, 1);
  }
  // Shading comes last because the row depends on the final style. In standards mode an outset
  // side of 200 per channel, without table colours, becomes 150 on the left and top and 100 on the
  // right and bottom.
  for (int side = kLeft; side <= kBottom; ++side) {
    SideRef s = sideOf(b, side);
    const ShadeRow& row = standards ? standardsShades(s.style) : quirksShades(s.style);
    const Pick* outer = side == kRight ? &row.rOuter : side == kBottom ? &row.bOuter : &row.ltOuter;
    const Pick* inner = side == kRight ? &row.rInner : side == kBottom ? &row.bInner : &row.ltInner;
    s.outer = pickColor(*outer, c[side], light, dark);
    s.inner = pickColor(*inner, c[side], light, dark);
  }
  return true;
}

// The steps are numbered because later ones read what earlier ones stored, such as the font
// height, the overflow flag and the visibility. Several flags, like ndOverline and ndPosAbsolute,
// are only ever raised here, so a node read again keeps them. Without a snapshot or a computed
// style the result is false and the node is unchanged.
bool ReadNodeStyle(TPRNTrode& node, const TPRNTrode* parent, StyleCache* cache) {
  const json* cs = node.ndNodeCurStyle;
  if (!isObject(node.ndNode) || !isObject(cs)) return false;
  // A missing second or third style falls back to the first, and the same entry then serves for
  // both.
  const json* cs2 = isObject(node.ndNodeCurStyle2) ? node.ndNodeCurStyle2 : cs;
  const json* cs3 = isObject(node.ndNodeCurStyle3) ? node.ndNodeCurStyle3 : cs;
  const QString& tag = node.ndNodeName;
  const int32_t ppi = canvasPpi(node);
  const int32_t bppi = browserPpi(node);
  TPRNTrode& root = rootOf(node);
  std::unique_ptr<StyleCache::Entry> spare, spare2, spare3;
  StyleCache::Entry& e = entryOf(cs, node, cache, spare);
  const StyleCache::Entry& e2 = cs2 == cs ? e : entryOf(cs2, node, cache, spare2);
  const StyleCache::Entry& e3 = cs3 == cs ? e : entryOf(cs3, node, cache, spare3);

  // 1. Font name.
  const QString parentName = parent ? parent->ftFontName : QString();
  if (e.familyInherits && !parentName.isEmpty()) {
    static const QStringList kNoFonts;
    node.ftFontName = FontNameForFamily(e.family, parentName, node.ZvoTrode ? node.ZvoTrode->ScreenFontNamesArray : kNoFonts);
  } else {
    node.ftFontName = e.fontName;
  }

  // 2. Font height; a relative size the browser repeats from the parent is not applied twice.
  const int32_t parentHeight = parent ? parent->ftFontHeight : node.pRootFontHeight;
  // Example: the parent has "1.5em" and came to 24 pixels from 16. If the node reports the same
  // "1.5em" and sets no size inline, it takes 24; reading the text again would give 36.
  const QString& fontSize = e.fontSize;
  bool repeated = false;
  if (parent && isObject(parent->ndNodeCurStyle)) {
    std::unique_ptr<StyleCache::Entry> parentSpare;
    const StyleCache::Entry& p = entryOf(parent->ndNodeCurStyle, node, cache, parentSpare);
    repeated = p.fontSizeRelative && fontSize == p.fontSize;
  }
  if (repeated && !inlineSets(node, "font-size")) {
    node.ftFontHeight = parentHeight;
  } else {
    // The height is worked out again only when the root or parent height differs from the last
    // node's, so siblings of one style share the result.
    if (!e.heightKnown || e.heightRoot != node.pRootFontHeight || e.heightParent != parentHeight) {
      e.height = CssFontSizeToPx(fontSize, bppi, node.pRootFontHeight, parentHeight);
      e.heightRoot = node.pRootFontHeight;
      e.heightParent = parentHeight;
      e.heightKnown = true;
    }
    node.ftFontHeight = e.height;
  }
  // This must come before the point size, which is derived from the final height.
  if (node.ftFontHeight < 1) node.ftFontHeight = node.pBootHTMLFontHeight;
  node.ftFontSize = pointsOf(node.ftFontHeight, bppi);

  // 3. Letter spacing.
  node.ftFontLetterSpacing =
      e.spacingNormal ? 0 : CssFontSizeToPx(e.spacing, ppi, node.pRootFontHeight, parentHeight);

  // 4. Line height.
  const int32_t lineHeight = saturated(std::abs(std::trunc(double(node.ftFontHeight) * 1.2)));
  // The normal line height is 1.2 times the font height, truncated: 16 pixels give 19.
  node.ftLineHeightPX = lineHeight;
  // The normal line height is passed as both root and parent height, so relative units are
  // measured against it and not against the font height.
  if (!e.lineHeightNormal) node.ftLineHeightPX = CssFontSizeToPx(e.lineHeight, bppi, lineHeight, lineHeight);

  // 5. Lists and text transform.
  node.ndListStyleType = e.listType;
  node.ndListStylePosition = e.listPosition;
  node.ndListStyleImage = e.listImage;
  node.ndtext_transform = e.transform;

  // 6. The indent of list blocks.
  if ((tag == QLatin1String("ul") || tag == QLatin1String("ol")) && !e.marginAuto[0])
    node.intUl_OLleftMargin = CssLengthToPx(e.marginText[0], node.intUl_OLleftMargin, ppi);

  // 7. Colour and font style.
  node.ftFontColor = e.color;
  // This assigns the flags and so drops whatever was there. The strike-out and bold steps further
  // down add theirs and must stay after it.
  node.ftFontStyle = e.fontStyle;
  if (e.overline) node.ndOverline = true;

  // 8. Position and overflow.
  if (!node.ndPosAbsolute && e.absolute) node.ndPosAbsolute = true;
  if (e.overflowAuto) node.blOverflowAuto = true;
  // A textarea clips only on "hidden" and the body never does. On other tags scroll and auto clip
  // as well, and step 10 uses the flag to find the clipping box.
  if (tag == QLatin1String("textarea"))
    node.blOverflowHidden = e.overflowHidden;
  else if (tag == QLatin1String("body"))
    node.blOverflowHidden = false;
  else
    node.blOverflowHidden = e.overflowHidden || e.overflowScroll || e.overflowAuto;

  // 9. Margins.
  int32_t* margins[] = {&node.ndMargin_left, &node.ndMargin_Right, &node.ndMargin_Top, &node.ndMargin_Bottom};
  // An "auto" margin leaves the value the node already has; the 0 stored in the entry for it is
  // not used.
  for (int i = 0; i < 4; ++i)
    if (!e.marginAuto[i]) *margins[i] = e.margin[i];

  // 10. Fixed table layout and the box that clips its descendants.
  if (e.layoutFixed) node.blTableLayoutFixed = true;
  if (node.blTableLayoutFixed && (tag == QLatin1String("td") || tag == QLatin1String("th")))
    node.nearOverHiddenTrode = &node;
  // The dashes around each name make this a search for whole names, so "-p-" is not found inside
  // "-pre-".
  static const QString kClipTags =
      QStringLiteral("-td-th-div-p-ul-ol-dl-dt-dd-center-blockquote-address-xmp-pre-h1-h2-h3-h4-h5-h6-");
  // A clipping box set earlier is kept, unlike the fixed layout case above, where the cell always
  // becomes its own box.
  if (node.blOverflowHidden && !node.nearOverHiddenTrode && !tag.isEmpty() &&
      kClipTags.contains(u'-' + tag + u'-'))
    node.nearOverHiddenTrode = &node;

  // 11. Layer.
  if (node.ndNodeZ_Index == 0) {
    // A node of the legend family is read as layer 1 whatever its style says. The whole step is
    // skipped once the node has a layer other than 0.
    const QString z = node.blLegendFamily ? QStringLiteral("1") : e.zIndex;
    if (!z.isEmpty() && z != QLatin1String("auto") && z != QLatin1String("inherit")) {
      bool ok = true;
      int32_t value = 1;  // a picture with a transparent colour lies above the content
      if (!node.blImgTransColor) {
        // Reading with two defaults tells a real 0 from an unreadable text: "0" gives 0 both times
        // and is accepted, while "abc" gives 0 and then 1 and is refused. Layer 0 goes into
        // neither of the root's lists.
        value = AttrToInt(z, 0);
        ok = value != 0 || AttrToInt(z, 1) == 0;
      }
      if (ok) {
        node.ndNodeZ_Index = value;
        if (value < 0) addOnce(root.rootZIndexList_1, value);
        if (value > 0) addOnce(root.rootZIndexList1, value);
      }
    }
  }

  // 12. Page breaks, once per bottom, only where something is printed.
  node.blPageBreakAfter = node.blPageBreakBefore = false;
  const bool breakAfter = e.breakAfter;
  const bool breakBefore = e.breakBefore;
  // Only a bottom below the last break counts. If a block ending at 500 has caused a break, a
  // child of it that also ends at 500 causes no second one.
  if ((breakAfter || breakBefore) && node.ndNodeRect.bottom > root.iBreakBottom &&
      (hasText(node) || tag == QLatin1String("hr") || tag == QLatin1String("br"))) {
    ++root.ndBreakPages;
    root.iBreakBottom = node.ndNodeRect.bottom;
    node.ndBreakPages = root.ndBreakPages;
    // When both breaks are asked for, only the one after is recorded.
    if (breakAfter)
      node.blPageBreakAfter = true;
    else
      node.blPageBreakBefore = true;
  }

  // 13. Struck text.
  if (node.ndStrike) node.ftFontStyle |= fsStrikeOut;

  // 14. Visibility.
  QString visibility = e.visibility;
  // Takes the parent's resolved value, so the parent's own style must have been read already.
  if (visibility == QLatin1String("inherit")) visibility = parent ? parent->NDStyleVisibility : QStringLiteral("visible");
  // Outside table, tr, th and td a collapsed node is hidden. On those four the word is kept, and
  // the next step still counts them as shown.
  if (visibility == QLatin1String("collapse") && !oneOf(tag, {"table", "tr", "th", "td"}))
    visibility = QStringLiteral("hidden");
  node.NDStyleVisibility = visibility;

  // 15. Shown at all.
  node.ndVisible = !e.displayNone && visibility != QLatin1String("hidden") &&
                   !oneOf(tag, {"noscript", "style", "meta", "script"});
  if (node.ndVisible && tag == QLatin1String("input") && inputType(node) == QLatin1String("hidden"))
    node.ndVisible = false;

  // 16. Weight.
  node.ftFontOffWeight = e.weight - 400;
  // Any weight above 400 prints bold: 500 leaves an offset of 100 and sets the flag, while
  // "lighter" gives -200 and does not.
  if (node.ftFontOffWeight > 0) node.ftFontStyle |= fsBold;

  // 17. Alignment.
  if (e.align != kNoCode) node.ndNodeAlign = e.align;
  // CssTextAlign does not know "justify" and returns kNoCode, so ndNodeAlign keeps its value and
  // only this flag records it.
  if (e.justify) node.blTextAlignJusty = true;

  // 18. Spans and vertical alignment; the computed value wins over the attribute.
  QString text;
  const json* attrs = attributesOf(node);
  // Spans in the range the browser lays out: below 1 a cell would leave the cell grid, and a
  // huge one would fill it with millions of placeholders.
  if (attribute(attrs, "colspan", &text)) node.ndNodeColspan = std::clamp(AttrToInt(text, 1), 1, kMaxColspan);
  if (attribute(attrs, "rowspan", &text)) node.ndNodeRowspan = std::clamp(AttrToInt(text, 1), 1, kMaxRowspan);
  if (attribute(attrs, "valign", &text)) node.ndNodeVAlign = CssVerticalAlign(text, node.ndNodeVAlign);
  if (e.vAlign != kNoCode) node.ndNodeVAlign = e.vAlign;

  // 19. Cell spacing and padding of a shown table.
  if (node.ndVisible && tag == QLatin1String("table")) {
    // Without the attributes the spacing is 0 but the padding is 1. The step needs ndVisible from
    // step 15.
    node.ndNodeCellspacing = CssLengthToPx(attribute(attrs, "cellspacing", &text) ? text : QString(), 0, ppi);
    node.noNodeCellpadding = CssLengthToPx(attribute(attrs, "cellpadding", &text) ? text : QString(), 1, ppi);
  }

  // 20. Collapsed borders.
  node.ndBorderCollapse = e.collapse;

  // 21. The system's own table attributes.
  if (attribute(attrs, "tdata", &text) && !text.trimmed().isEmpty()) {
    // The previous kind is passed in as the fallback, and the raw text is kept beside it with its
    // case, unlike the attributes below, which are lowered.
    node.ndSumData = TDataToSumData(text, node.ndSumData);
    node.strNDSumData = text;
  }
  if (attribute(attrs, "format", &text)) node.NDformat = text.toLower();
  if (attribute(attrs, "tclass", &text)) node.NDTClass = text.toLower();
  if (attribute(attrs, "tindex", &text)) node.NDTIndex = text.toLower();
  if (attribute(attrs, "borderthin", &text) && !text.trimmed().isEmpty()) node.blBorderThin = true;
  if (attribute(attrs, "xformat", &text)) node.xFormat = text.toLower();
  if (attribute(attrs, "pagerows", &text)) node.NDPageRows = text.toLower();

  // 22. Writing mode, underline position, filter and zoom.
  node.ndWriteMode = e2.writeMode;
  if (e2.underlineAbove) node.blTextUnderlineAbove = true;
  node.ndFilter = e2.filter;
  if (e2.zoom100) node.intZoom100 = *e2.zoom100;
  // A size in em or rem is left unscaled. Otherwise both sizes are redone: 16 pixels at 150 become
  // 24, which is 18 points at 96 ppi.
  if (node.intZoom100 != 100 && !e.fontSizeEm) {
    node.ftFontHeight = saturated(std::trunc(double(node.ftFontHeight) * node.intZoom100 / 100));
    node.ftFontSize = pointsOf(node.ftFontHeight, bppi);
  }

  // 23. Ellipsis.
  if (e3.ellipsis) node.blTextOverflowEllips = true;
  return true;
}

TSumData TDataToSumData(const QString& text, TSumData current) {
  const QString t = text.toLower();
  // Whole texts are compared, so "count" does not catch "subcount" and the order of the table does
  // not matter. The text is not trimmed: " sum " matches no keyword and becomes cttFormula.
  for (const auto& k : kSumKeywords)
    if (t == QLatin1String(k.keyword)) return k.kind;
  if (!text.trimmed().isEmpty()) return cttFormula;
  return current;
}

namespace {

// The family list's names, trimmed and without one enclosing quote each side.
QStringList familyNames(const QString& family) {
  // Empty names stay in the list, and an empty family gives one empty name, so the users of this
  // list skip them.
  QStringList names;
  for (QString name : family.split(QLatin1Char(','))) {
    name = name.trimmed();
    if (name.startsWith(u'"') || name.startsWith(u'\'')) name.remove(0, 1);
    if (name.endsWith(u'"') || name.endsWith(u'\'')) name.chop(1);
    names << name;
  }
  return names;
}

QString firstName(const QStringList& names) {
  for (const QString& n : names)
    if (!n.isEmpty()) return n;
  return QString();
}

QString unquoted(QString s) {
  // The length test keeps a lone quote from being taken as both the opening and the closing one.
  if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"')) return s.mid(1, s.size() - 2);
  return s;
}

}  // namespace

QString PickFontFamily(const QString& family, const QStringList& installed) {
  const QStringList names = familyNames(family);
  // The page's order decides: the first name that is installed wins, and it is returned in the
  // spelling of the installed list, without quotes.
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    // The installed list keeps a name holding a blank inside double quotes.
    const QString key = name.contains(u' ') ? u'"' + name + u'"' : name;
    for (const QString& entry : installed)
      if (entry.compare(key, Qt::CaseInsensitive) == 0) return unquoted(entry);
  }
  // Generic names are tried only after every name has failed, wherever they stand in the list.
  // Other generics, such as monospace, give an empty result and leave the choice to the caller.
  for (const QString& name : names) {
    if (name.compare(QLatin1String("sans-serif"), Qt::CaseInsensitive) == 0) return QStringLiteral("Tahoma");
    if (name.compare(QLatin1String("serif"), Qt::CaseInsensitive) == 0) return QStringLiteral("Times New Roman");
  }
  return QString();
}

QString FontNameForFamily(const QString& family, const QString& parentName, const QStringList& installed) {
  const QString f = family.trimmed().toLower();
  QString result;
  if ((f == QLatin1String("null") || f == QLatin1String("inherit")) && !parentName.isEmpty())
    result = parentName;
  else
    result = PickFontFamily(family, installed);
  // When nothing is installed the first name the page wrote is kept, so "Foo, Bar" gives "Foo".
  if (result.isEmpty()) result = firstName(familyNames(family));
  const QString r = result.trimmed().toLower();
  // Tested on the final result, so an empty family, or an inherit with no parent name to take,
  // still ends in a real font name. The result is never empty.
  if (r.isEmpty() || r == QLatin1String("null") || r == QLatin1String("inherit")) return QStringLiteral("Times New Roman");
  return result;
}

}  // namespace zvox
