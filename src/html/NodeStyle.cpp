#include "html/NodeStyle.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "common/Color.h"
#include "html/CssValue.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

using nlohmann::json;
using zvo::com::Variant;

namespace {

constexpr TColor rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr TColor kBlack = 0;

bool isObject(const json* j) { return j && j->is_object(); }

QString jsonText(const json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<int64_t>());
  if (v.is_number()) return zvo::com::formatNumber(v.get<double>());
  return QString();
}

// A property of a style object as text; empty when the style does not hold it.
QString prop(const json* style, const char* name) {
  if (!isObject(style)) return QString();
  const auto it = style->find(name);
  return it == style->end() ? QString() : jsonText(*it);
}

bool inlineSets(const TPRNTrode& node, const char* name) { return !prop(node.ndNodeStyle, name).trimmed().isEmpty(); }

// An attribute counts when present as a text or a number.
bool attribute(const TPRNTrode& node, const char* name, QString* text) {
  if (!isObject(node.ndNode)) return false;
  const auto attrs = node.ndNode->find("a");
  if (attrs == node.ndNode->end() || !attrs->is_object()) return false;
  const auto it = attrs->find(name);
  if (it == attrs->end() || !(it->is_string() || it->is_number())) return false;
  *text = jsonText(*it);
  return true;
}

bool isElement(const TPRNTrode& node) {
  if (isObject(node.ndNode)) return node.ndNode->value("t", 0) == 1;
  return node.ndNodeType == 1;
}

int32_t canvasPpi(const TPRNTrode& node) { return node.pDrawCanvas ? node.pDrawCanvas->device().dpiY : 96; }
int32_t browserPpi(const TPRNTrode& node) { return node.ZvoTrode ? node.ZvoTrode->iHTMLScreenLogicalYDPI : 96; }

TPRNTrode& rootOf(TPRNTrode& node) { return node.rootTrode ? *node.rootTrode : node; }

bool oneOf(const QString& s, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return s == QLatin1String(n); });
}

TColor colorOf(const QString& text, TColor fallback) { return ValueToColor(Variant(text), fallback, 1.0); }

// ---- borders

struct SideNames {
  const char *style, *width, *color;
};
enum SideIndex { kLeft, kTop, kRight, kBottom };
const SideNames kSides[] = {
    {"border-left-style", "border-left-width", "border-left-color"},
    {"border-top-style", "border-top-width", "border-top-color"},
    {"border-right-style", "border-right-width", "border-right-color"},
    {"border-bottom-style", "border-bottom-width", "border-bottom-color"},
};

// The record's fields of one side.
struct SideRef {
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
  Pick ltOuter, ltInner, rOuter, rInner, bOuter, bInner;
};

TColor pickColor(const Pick& p, TColor c, TColor light, TColor dark) {
  if (p.who == 'L' && light != clDefault) return light;
  if (p.who == 'D' && dark != clDefault) return dark;
  return ScaleColor(c, p.f);
}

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

int32_t pointsOf(int32_t height, int32_t ppi) {
  return int32_t(zvo::com::roundHalfEven(double(height) / (ppi > 0 ? ppi : 96) * 72));
}

void addOnce(std::vector<int32_t>& list, int32_t v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

bool hasText(const TPRNTrode& node) {
  if (!node.ndNodeOvText.isEmpty()) return true;
  // The snapshot marks an element whose inner text is empty.
  return isObject(node.ndNode) && node.ndNode->value("t", 0) == 1 && node.ndNode->value("e", 0) != 1;
}

QString inputType(const TPRNTrode& node) {
  QString t;
  if (isObject(node.ndNode)) {
    const auto it = node.ndNode->find("type");
    if (it != node.ndNode->end()) t = jsonText(*it);
  }
  if (t.isEmpty()) attribute(node, "type", &t);
  return t.trimmed().toLower();
}

}  // namespace

TColor ScaleColor(TColor color, double factor) {
  const auto part = [&](int shift) { return int(std::trunc(((color >> shift) & 0xFF) * factor)) & 0xFF; };
  return rgb(part(0), part(8), part(16));
}

bool ReadNodeBorders(TDPBound& b, TPRNTrode& node) {
  const bool element = isElement(node);
  const json* cs = node.ndNodeCurStyle;
  if (element && !isObject(cs)) return false;
  const int32_t ppi = canvasPpi(node);
  const QString& tag = node.ndNodeName;
  const bool standards = node.blDocType;

  if (element) {
    b.PaddingDB.wTop = CssLengthToPx(prop(cs, "padding-top"), 0, ppi);
    b.PaddingDB.wRight = CssLengthToPx(prop(cs, "padding-right"), 0, ppi);
    b.PaddingDB.wBottom = CssLengthToPx(prop(cs, "padding-bottom"), 0, ppi);
    b.PaddingDB.wLeft = CssLengthToPx(prop(cs, "padding-left"), 0, ppi);
  }

  // The border attributes of the table: its own on a table, the enclosing table's elsewhere.
  TColor light = clDefault, dark = clDefault;
  TableBorderState table;
  if (tag != QLatin1String("table")) {
    if (node.tableTrode) {
      const TDPBound& t = node.tableTrode->ndStyleBorderBD;
      b.strTableBorder = t.strTableBorder;
      b.strTableBorderColor = t.strTableBorderColor;
      b.strTableBorderLight = t.strTableBorderLight;
      b.strTableBorderDark = t.strTableBorderDark;
    }
    const bool cell = tag == QLatin1String("th") || tag == QLatin1String("td");
    if (cell && !b.strTableBorder.isEmpty() && b.strTableBorder != QLatin1String("0"))
      table.width = 1;
    else
      table.width = CssLengthToPx(b.strTableBorder, 0, ppi);
    if (cell) {
      light = colorOf(b.strTableBorderLight, clDefault);
      dark = colorOf(b.strTableBorderDark, clDefault);
    }
  } else {
    QString text;
    b.strTableBorder = attribute(node, "border", &text) ? text : QString();
    b.strTableBorderColor = attribute(node, "bordercolor", &text) ? text : QString();
    if (attribute(node, "bordercolorlight", &text)) b.strTableBorderLight = text;
    if (attribute(node, "bordercolordark", &text)) b.strTableBorderDark = text;
    if (b.strTableBorderLight.isEmpty()) b.strTableBorderLight = b.strTableBorderColor;
    if (b.strTableBorderDark.isEmpty()) b.strTableBorderDark = b.strTableBorderColor;
    table.width = CssLengthToPx(b.strTableBorder, 0, ppi);
    light = colorOf(b.strTableBorderLight, clDefault);
    dark = colorOf(b.strTableBorderDark, clDefault);
  }
  b.cLight = light;
  b.cDark = dark;
  if (!element) return true;

  // Form controls in their native look, unless the page styles their box.
  bool inlineBox = inlineSets(node, "background-color");
  for (const SideNames& s : kSides)
    inlineBox = inlineBox || inlineSets(node, s.width) || inlineSets(node, s.style) || inlineSets(node, s.color);
  const QString widths = borderWidthShorthand(cs);
  const bool native =
      !inlineBox && ((tag == QLatin1String("input") && widths == QLatin1String("2px")) ||
                     ((tag == QLatin1String("textarea") || tag == QLatin1String("select")) &&
                      widths == QLatin1String(standards ? "1px" : "2px")) ||
                     (tag == QLatin1String("fieldset") && widths == QLatin1String("2px")));
  if (native) {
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

  for (int side = kLeft; side <= kBottom; ++side) sideOf(b, side).style = CssBorderStyle(prop(cs, kSides[side].style));

  bool inlineWidth = false;
  for (const SideNames& s : kSides) inlineWidth = inlineWidth || inlineSets(node, s.width);
  bool allMedium = true;
  for (const SideNames& s : kSides) allMedium = allMedium && prop(cs, s.width).trimmed().toLower() == QLatin1String("medium");
  table.governs = oneOf(tag, {"table", "th", "td"}) && allMedium && !b.strTableBorder.isEmpty() && !inlineWidth;

  for (int side = kLeft; side <= kBottom; ++side) {
    SideRef s = sideOf(b, side);
    s.width = CssBorderWidthToPx(prop(cs, kSides[side].width), s.style, prop(node.ndNodeStyle, kSides[side].style), tag,
                                 standards, ppi, table);
  }
  if (table.governs)
    for (int side = kLeft; side <= kBottom; ++side) {
      SideRef s = sideOf(b, side);
      if (s.width > 0 && s.style == sbsNone) s.style = tag == QLatin1String("table") ? sbsOutset : sbsInset;
    }

  // Side colours, with the look browsers give form controls left uncoloured.
  TColor c[4];
  for (int side = kLeft; side <= kBottom; ++side) {
    const QString computed = prop(cs, kSides[side].color).trimmed().toLower();
    const bool inlineColour = inlineSets(node, kSides[side].color);
    if (tag == QLatin1String("input") && !inlineColour && computed == QLatin1String("#000000"))
      c[side] = rgb(255, 255, 255);
    else if ((tag == QLatin1String("select") || tag == QLatin1String("textarea")) && !inlineColour &&
             computed == QLatin1String("#ffffff"))
      c[side] = side == kLeft || side == kTop ? rgb(105, 105, 105) : rgb(240, 240, 240);
    else
      c[side] = colorOf(prop(cs, kSides[side].color), kBlack);
  }

  if (!standards && tag == QLatin1String("select")) {
    for (int side = kLeft; side <= kBottom; ++side) {
      SideRef s = sideOf(b, side);
      s.style = sbsInset;
      s.width = 1;
      c[side] = side == kLeft || side == kTop ? rgb(105, 105, 105) : rgb(240, 240, 240);
    }
    setPadding(b, 1);
  }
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

bool ReadNodeStyle(TPRNTrode& node, const TPRNTrode* parent) {
  const json* cs = node.ndNodeCurStyle;
  if (!isObject(node.ndNode) || !isObject(cs)) return false;
  const json* cs2 = isObject(node.ndNodeCurStyle2) ? node.ndNodeCurStyle2 : cs;
  const json* cs3 = isObject(node.ndNodeCurStyle3) ? node.ndNodeCurStyle3 : cs;
  const QString& tag = node.ndNodeName;
  const int32_t ppi = canvasPpi(node);
  const int32_t bppi = browserPpi(node);
  TPRNTrode& root = rootOf(node);
  const auto lower = [&](const json* style, const char* name) { return prop(style, name).trimmed().toLower(); };

  // 1. Font name.
  static const QStringList kNoFonts;
  node.ftFontName = FontNameForFamily(prop(cs, "font-family"), parent ? parent->ftFontName : QString(),
                                      node.ZvoTrode ? node.ZvoTrode->ScreenFontNamesArray : kNoFonts);

  // 2. Font height; a relative size the browser repeats from the parent is not applied twice.
  const int32_t parentHeight = parent ? parent->ftFontHeight : node.pRootFontHeight;
  const QString fontSize = prop(cs, "font-size");
  const QString parentSize = parent ? prop(parent->ndNodeCurStyle, "font-size") : QString();
  const bool relativeParent = parentSize.contains(QLatin1String("em")) || parentSize.contains(QLatin1String("larger")) ||
                              parentSize.contains(QLatin1String("smaller")) || parentSize.contains(QLatin1Char('%'));
  if (parent && relativeParent && fontSize == parentSize && !inlineSets(node, "font-size"))
    node.ftFontHeight = parentHeight;
  else
    node.ftFontHeight = CssFontSizeToPx(fontSize, bppi, node.pRootFontHeight, parentHeight);
  if (node.ftFontHeight < 1) node.ftFontHeight = node.pBootHTMLFontHeight;
  node.ftFontSize = pointsOf(node.ftFontHeight, bppi);

  // 3. Letter spacing.
  const QString spacing = lower(cs, "letter-spacing");
  node.ftFontLetterSpacing = spacing == QLatin1String("normal") || spacing == QLatin1String("inherit")
                                 ? 0
                                 : CssFontSizeToPx(prop(cs, "letter-spacing"), ppi, node.pRootFontHeight, parentHeight);

  // 4. Line height.
  const int32_t lineHeight = int32_t(std::abs(std::trunc(double(node.ftFontHeight) * 1.2)));
  node.ftLineHeightPX = lineHeight;
  const QString lh = lower(cs, "line-height");
  if (lh != QLatin1String("normal") && lh != QLatin1String("inherit"))
    node.ftLineHeightPX = CssFontSizeToPx(prop(cs, "line-height"), bppi, lineHeight, lineHeight);

  // 5. Lists and text transform.
  node.ndListStyleType = lower(cs, "list-style-type");
  node.ndListStylePosition = lower(cs, "list-style-position");
  node.ndListStyleImage = lower(cs, "list-style-image");
  node.ndtext_transform = lower(cs, "text-transform");

  // 6. The indent of list blocks.
  if (tag == QLatin1String("ul") || tag == QLatin1String("ol")) {
    const QString margin = prop(cs, "margin-left");
    if (margin.trimmed().toLower() != QLatin1String("auto"))
      node.intUl_OLleftMargin = CssLengthToPx(margin, node.intUl_OLleftMargin, ppi);
  }

  // 7. Colour and font style.
  node.ftFontColor = colorOf(prop(cs, "color"), kBlack);
  const QString decoration = prop(cs, "text-decoration");
  node.ftFontStyle = CssFontStyleFlags(prop(cs, "font-style"), 0);
  node.ftFontStyle = CssFontStyleFlags(decoration, node.ftFontStyle);
  if (decoration.toLower().contains(QLatin1String("overline"))) node.ndOverline = true;

  // 8. Position and overflow.
  const QString overflow = lower(cs, "overflow");
  if (!node.ndPosAbsolute && lower(cs, "position").contains(QLatin1String("absolute"))) node.ndPosAbsolute = true;
  if (overflow.contains(QLatin1String("auto"))) node.blOverflowAuto = true;
  if (tag == QLatin1String("textarea"))
    node.blOverflowHidden = overflow.contains(QLatin1String("hidden"));
  else if (tag == QLatin1String("body"))
    node.blOverflowHidden = false;
  else
    node.blOverflowHidden = overflow.contains(QLatin1String("hidden")) || overflow.contains(QLatin1String("scroll")) ||
                            overflow.contains(QLatin1String("auto"));

  // 9. Margins.
  const auto margin = [&](const char* name, int32_t& field) {
    const QString m = prop(cs, name);
    if (m.trimmed().toLower() != QLatin1String("auto")) field = CssLengthToPx(m, 0, ppi);
  };
  margin("margin-left", node.ndMargin_left);
  margin("margin-right", node.ndMargin_Right);
  margin("margin-top", node.ndMargin_Top);
  margin("margin-bottom", node.ndMargin_Bottom);

  // 10. Fixed table layout and the box that clips its descendants.
  if (lower(cs, "table-layout") == QLatin1String("fixed")) node.blTableLayoutFixed = true;
  if (node.blTableLayoutFixed && (tag == QLatin1String("td") || tag == QLatin1String("th")))
    node.nearOverHiddenTrode = &node;
  static const QString kClipTags =
      QStringLiteral("-td-th-div-p-ul-ol-dl-dt-dd-center-blockquote-address-xmp-pre-h1-h2-h3-h4-h5-h6-");
  if (node.blOverflowHidden && !node.nearOverHiddenTrode && !tag.isEmpty() &&
      kClipTags.contains(u'-' + tag + u'-'))
    node.nearOverHiddenTrode = &node;

  // 11. Layer.
  if (node.ndNodeZ_Index == 0) {
    const QString z = node.blLegendFamily ? QStringLiteral("1") : lower(cs, "z-index");
    if (!z.isEmpty() && z != QLatin1String("auto") && z != QLatin1String("inherit")) {
      bool ok = true;
      int32_t value = 1;  // a picture with a transparent colour lies above the content
      if (!node.blImgTransColor) {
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
  const bool breakAfter = lower(cs, "page-break-after") == QLatin1String("always");
  const bool breakBefore = lower(cs, "page-break-before") == QLatin1String("always");
  if ((breakAfter || breakBefore) && node.ndNodeRect.bottom > root.iBreakBottom &&
      (hasText(node) || tag == QLatin1String("hr") || tag == QLatin1String("br"))) {
    ++root.ndBreakPages;
    root.iBreakBottom = node.ndNodeRect.bottom;
    node.ndBreakPages = root.ndBreakPages;
    if (breakAfter)
      node.blPageBreakAfter = true;
    else
      node.blPageBreakBefore = true;
  }

  // 13. Struck text.
  if (node.ndStrike) node.ftFontStyle |= fsStrikeOut;

  // 14. Visibility.
  QString visibility = lower(cs, "visibility");
  if (visibility == QLatin1String("inherit")) visibility = parent ? parent->NDStyleVisibility : QStringLiteral("visible");
  if (visibility == QLatin1String("collapse") && !oneOf(tag, {"table", "tr", "th", "td"}))
    visibility = QStringLiteral("hidden");
  node.NDStyleVisibility = visibility;

  // 15. Shown at all.
  node.ndVisible = lower(cs, "display") != QLatin1String("none") && visibility != QLatin1String("hidden") &&
                   !oneOf(tag, {"noscript", "style", "meta", "script"});
  if (node.ndVisible && tag == QLatin1String("input") && inputType(node) == QLatin1String("hidden"))
    node.ndVisible = false;

  // 16. Weight.
  node.ftFontOffWeight = CssFontWeight(prop(cs, "font-weight")) - 400;
  if (node.ftFontOffWeight > 0) node.ftFontStyle |= fsBold;

  // 17. Alignment.
  const QString align = prop(cs, "text-align");
  node.ndNodeAlign = CssTextAlign(align, node.ndNodeAlign);
  if (align.trimmed().toLower() == QLatin1String("justify")) node.blTextAlignJusty = true;

  // 18. Spans and vertical alignment; the computed value wins over the attribute.
  QString text;
  if (attribute(node, "colspan", &text)) node.ndNodeColspan = AttrToInt(text, 1);
  if (attribute(node, "rowspan", &text)) node.ndNodeRowspan = AttrToInt(text, 1);
  if (attribute(node, "valign", &text)) node.ndNodeVAlign = CssVerticalAlign(text, node.ndNodeVAlign);
  node.ndNodeVAlign = CssVerticalAlign(prop(cs, "vertical-align"), node.ndNodeVAlign);

  // 19. Cell spacing and padding of a shown table.
  if (node.ndVisible && tag == QLatin1String("table")) {
    node.ndNodeCellspacing = CssLengthToPx(attribute(node, "cellspacing", &text) ? text : QString(), 0, ppi);
    node.noNodeCellpadding = CssLengthToPx(attribute(node, "cellpadding", &text) ? text : QString(), 1, ppi);
  }

  // 20. Collapsed borders.
  node.ndBorderCollapse = CssCollapseFlag(prop(cs, "border-collapse"), 0) != 0;

  // 21. The system's own table attributes.
  if (attribute(node, "tdata", &text) && !text.trimmed().isEmpty()) {
    node.ndSumData = TDataToSumData(text, node.ndSumData);
    node.strNDSumData = text;
  }
  if (attribute(node, "format", &text)) node.NDformat = text.toLower();
  if (attribute(node, "tclass", &text)) node.NDTClass = text.toLower();
  if (attribute(node, "tindex", &text)) node.NDTIndex = text.toLower();
  if (attribute(node, "borderthin", &text) && !text.trimmed().isEmpty()) node.blBorderThin = true;
  if (attribute(node, "xformat", &text)) node.xFormat = text.toLower();
  if (attribute(node, "pagerows", &text)) node.NDPageRows = text.toLower();

  // 22. Writing mode, underline position, filter and zoom.
  node.ndWriteMode = lower(cs2, "writing-mode");
  if (lower(cs2, "text-underline-position") == QLatin1String("above")) node.blTextUnderlineAbove = true;
  node.ndFilter = prop(cs2, "filter");
  const QString zoom = lower(cs2, "zoom");
  if (!zoom.isEmpty() && zoom != QLatin1String("normal")) {
    double v = 0;
    if (zoom.contains(QLatin1Char('%'))) {
      if (zvo::com::parseNumber(QString(zoom).remove(QLatin1Char('%')), &v) && std::fabs(v) < 2e9)
        node.intZoom100 = int32_t(std::trunc(v));
    } else if (zvo::com::parseNumber(zoom, &v) && std::fabs(v) < 2e7) {
      node.intZoom100 = int32_t(std::trunc(v * 100));
    }
  }
  if (node.intZoom100 != 100 && !fontSize.contains(QLatin1String("em"))) {
    node.ftFontHeight = int32_t(std::trunc(double(node.ftFontHeight) * node.intZoom100 / 100));
    node.ftFontSize = pointsOf(node.ftFontHeight, bppi);
  }

  // 23. Ellipsis.
  if (lower(cs3, "text-overflow") == QLatin1String("ellipsis")) node.blTextOverflowEllips = true;
  return true;
}

TSumData TDataToSumData(const QString& text, TSumData current) {
  const QString t = text.toLower();
  for (const auto& k : kSumKeywords)
    if (t == QLatin1String(k.keyword)) return k.kind;
  if (!text.trimmed().isEmpty()) return cttFormula;
  return current;
}

namespace {

// The family list's names, trimmed and without one enclosing quote each side.
QStringList familyNames(const QString& family) {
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
  if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"')) return s.mid(1, s.size() - 2);
  return s;
}

}  // namespace

QString PickFontFamily(const QString& family, const QStringList& installed) {
  const QStringList names = familyNames(family);
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    // The installed list keeps a name holding a blank inside double quotes.
    const QString key = name.contains(u' ') ? u'"' + name + u'"' : name;
    for (const QString& entry : installed)
      if (entry.compare(key, Qt::CaseInsensitive) == 0) return unquoted(entry);
  }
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
  if (result.isEmpty()) result = firstName(familyNames(family));
  const QString r = result.trimmed().toLower();
  if (r.isEmpty() || r == QLatin1String("null") || r == QLatin1String("inherit")) return QStringLiteral("Times New Roman");
  return result;
}

}  // namespace zvox
