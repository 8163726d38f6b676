/*
 * Checks how a node's borders, padding, colours, font, layer, page breaks and table attributes are
 * read from the browser's computed style, its inline style and its HTML attributes. Most tests
 * build nodes by hand over JSON values, run ReadNodeBorders or ReadNodeStyle and compare the
 * fields filled in. A table's borders must be read before those of its cells, because a cell takes
 * texts and colours from its table's record. The root node gathers layers and page breaks across
 * calls, so some tables of cases depend on their order. The last tests read a live page and
 * recorded snapshots, and compare cached with uncached reading.
 */
#include "html/NodeStyle.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "platform/browser/BrowserPage.h"
#include "support/RecordedSnapshots.h"

namespace zvox {
namespace {

using nlohmann::json;

// Red is in the lowest byte, the reverse of the CSS notation: #c86428 is rgb(200, 100, 40), stored
// as 0x2864C8.
constexpr TColor rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// A computed style as the browser's snapshot reports it for an unstyled element.
json plainStyle() {
  // Tests copy this object and change the few entries they are about, so an expected value that a
  // case does not explain comes from here: the 16px font gives 16 pixels and 12 points, for
  // instance.
  json s = {{"background-color", "transparent"}, {"border-collapse", "separate"}, {"color", "#000000"},
            {"display", "block"}, {"filter", "none"}, {"font-family", "\"Times New Roman\""},
            {"font-size", "16px"}, {"font-style", "normal"}, {"font-weight", "400"}, {"letter-spacing", "normal"},
            {"line-height", "normal"}, {"list-style-image", "none"}, {"list-style-position", "outside"},
            {"list-style-type", "disc"}, {"overflow", "visible"}, {"page-break-after", "auto"},
            {"page-break-before", "auto"}, {"position", "static"}, {"table-layout", "auto"},
            {"text-align", "left"}, {"text-decoration", "none"}, {"text-overflow", "clip"},
            {"text-transform", "none"}, {"text-underline-position", "auto"}, {"vertical-align", "baseline"},
            {"visibility", "visible"}, {"writing-mode", "lr-tb"}, {"z-index", "auto"}, {"zoom", "1"}};
  for (const char* side : {"top", "right", "bottom", "left"}) {
    s[std::string("border-") + side + "-style"] = "none";
    s[std::string("border-") + side + "-width"] = "0px";
    s[std::string("border-") + side + "-color"] = "#000000";
    s[std::string("padding-") + side] = "0px";
    s[std::string("margin-") + side] = "0px";
  }
  return s;
}

// The width is passed as text because its wording matters: "medium" leaves room for the table's
// border attribute, while a width in pixels counts as the page's own and shuts the attribute out.
void setBorders(json& style, const char* styleName, const char* width, const char* colour) {
  for (const char* side : {"top", "right", "bottom", "left"}) {
    style[std::string("border-") + side + "-style"] = styleName;
    style[std::string("border-") + side + "-width"] = width;
    style[std::string("border-") + side + "-color"] = colour;
  }
}

// Nodes over snapshot values the test owns; each node points into them as the builder's do.
class Doc {
 public:
  explicit Doc(bool standards = true) : standards_(standards) {
    // The record has to exist before the first make(), which stores its address in the node. The
    // body is made while root_ is still null and so becomes its own root; later nodes point to it.
    rec_ = std::make_unique<TZvoRec>(nullptr);
    root_ = make("body", plainStyle());
  }

  TPRNTrode* root() { return root_; }
  TZvoRec& rec() { return *rec_; }

  // Builds a node with its snapshot element and styles, but reads nothing: the test calls the
  // readers itself, after setting the fields that a parent or the builder would have filled. A
  // null inlineStyle leaves ndNodeStyle unset, which differs from an empty object. The entries of
  // extra go beside the tag in the element, not among its attributes.
  TPRNTrode* make(const char* tag, json computed, json attrs = json::object(), json inlineStyle = nullptr,
                  TPRNTrode* table = nullptr, json extra = json::object()) {
    json element = {{"t", 1}, {"n", tag}, {"a", std::move(attrs)}};
    for (auto& [k, v] : extra.items()) element[k] = v;
    elements_.push_back(std::move(element));
    styles_.push_back(std::move(computed));
    auto node = std::make_unique<TPRNTrode>();
    node->ZvoTrode = rec_.get();
    node->ndNode = &elements_.back();
    node->ndNodeCurStyle = &styles_.back();
    // This second push_back leaves the pointer to the computed style valid, since a deque does not
    // move its elements when it grows at the end. A vector would break both this and the nodes
    // made earlier.
    if (!inlineStyle.is_null()) {
      styles_.push_back(std::move(inlineStyle));
      node->ndNodeStyle = &styles_.back();
    }
    node->ndNodeType = 1;
    node->ndNodeName = QString::fromLatin1(tag);
    // True stands for standards mode, false for quirks mode; shades, medium widths and form
    // controls all differ between the two.
    node->blDocType = standards_;
    node->rootTrode = root_ ? root_ : node.get();
    node->tableTrode = table;
    // The base heights that a font falls back to when its own size is below one pixel.
    node->pRootFontHeight = 16;
    node->pBootHTMLFontHeight = 16;
    node->ndNodeRect = {0, 0, 100, 20};
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
  }

  // A table node whose border record has been read, as the builder leaves it for its cells.
  TPRNTrode* table(json attrs, json computed = plainStyle()) {
    TPRNTrode* t = make("table", std::move(computed), std::move(attrs));
    // EXPECT is used because ASSERT needs a function that returns nothing. The record is filled
    // here, before any cell is made, since reading a cell looks it up through tableTrode.
    EXPECT_TRUE(ReadNodeBorders(t->ndStyleBorderBD, *t));
    return t;
  }

 private:
  bool standards_;
  std::unique_ptr<TZvoRec> rec_;
  // Nodes hold plain pointers into these values and to the record. They are declared last, so they
  // are destroyed first.
  std::deque<json> elements_, styles_;
  std::deque<std::unique_ptr<TPRNTrode>> nodes_;
  TPRNTrode* root_ = nullptr;
};

// The order is left, top, right, bottom, unlike the CSS shorthand, which starts at the top.
// Expected values in the tests below have to be read that way.
struct Sides {
  int32_t l, t, r, b;
};
Sides widths(const TDPBound& d) { return {d.wLeft, d.wTop, d.wRight, d.wBottom}; }
bool operator==(const Sides& a, const Sides& b) { return a.l == b.l && a.t == b.t && a.r == b.r && a.b == b.b; }
// Lets the test library print the four widths when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Sides& s) { return o << s.l << "," << s.t << "," << s.r << "," << s.b; }

// ---- borders from the table's border attribute

TEST(NodeStyleTest, TableBorderAttributeGovernsUnsetWidths) {
  // Style none with width medium stands for borders that the page did not set, the state in which
  // the attribute decides. The table itself takes the number as its width, so border 3 gives 3,
  // while its cells get 1. Tables come out as outset and cells as inset; a div inside the table
  // gets nothing.
  json medium = plainStyle();
  setBorders(medium, "none", "medium", "#000000");
  struct Case {
    int row;
    const char* border;
    const char* tag;  // "table" is the table itself
    Sides expected;
    TBordStyle style;
  } cases[] = {
      {1, "1", "td", {1, 1, 1, 1}, sbsInset},
      {2, "1", "table", {1, 1, 1, 1}, sbsOutset},
      {3, "0", "td", {0, 0, 0, 0}, sbsNone},
      {4, "0", "table", {0, 0, 0, 0}, sbsNone},
      {5, "3", "td", {1, 1, 1, 1}, sbsInset},     // a cell's width is 1 whatever the table's is
      {6, "3", "table", {3, 3, 3, 3}, sbsOutset},
      {7, "3", "th", {1, 1, 1, 1}, sbsInset},
      {8, "3", "div", {0, 0, 0, 0}, sbsNone},     // only tables and cells
  };
  for (const Case& c : cases) {
    Doc doc;
    TDPBound b;
    TPRNTrode* t = doc.table({{"border", c.border}}, medium);
    // For the table's own rows doc.table() has already read the borders, so the record in the node
    // is checked and b stays unused. The tag is compared as a std::string because comparing two
    // char pointers would compare addresses.
    TPRNTrode* n = c.tag == std::string("table") ? t : doc.make(c.tag, medium, json::object(), nullptr, t);
    if (n != t) {
      ASSERT_TRUE(ReadNodeBorders(b, *n));
    }
    const TDPBound& got = n == t ? t->ndStyleBorderBD : b;
    EXPECT_EQ(widths(got), c.expected) << "row " << c.row;
    EXPECT_EQ(got.tyLeft, c.style) << "row " << c.row;
    EXPECT_EQ(got.tyBottom, c.style) << "row " << c.row;
  }
}

TEST(NodeStyleTest, InlineBorderWidthOrPixelWidthsKeepTheCssBorders) {
  // The table has border 4 in each row, yet no 4 and no cell width of 1 turns up. In row 1 a
  // single inline width, on the top side, is enough to take the attribute away from all four
  // sides.
  json medium = plainStyle();
  setBorders(medium, "none", "medium", "#000000");
  json px = plainStyle();
  setBorders(px, "solid", "2px", "#000000");
  struct Case {
    int row;
    json computed;
    json inlineStyle;
    const char* tag;
    Sides expected;
  } cases[] = {
      // An inline width takes the table's attribute out of play: unset sides stay none, 0 wide.
      {1, medium, {{"border-top-width", "5px"}}, "td", {0, 0, 0, 0}},
      // Widths the browser computed in pixels are the page's own.
      {2, px, nullptr, "td", {2, 2, 2, 2}},
      {3, px, nullptr, "table", {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    Doc doc;
    TDPBound b;
    // When a cell is tested, its table has a plain style, so that only the border attribute could
    // reach the cell from it.
    TPRNTrode* t = doc.table({{"border", "4"}}, c.tag == std::string("table") ? c.computed : plainStyle());
    if (c.tag == std::string("table")) {
      EXPECT_EQ(widths(t->ndStyleBorderBD), c.expected) << "row " << c.row;
      continue;
    }
    TPRNTrode* n = doc.make(c.tag, c.computed, json::object(), c.inlineStyle, t);
    ASSERT_TRUE(ReadNodeBorders(b, *n));
    EXPECT_EQ(widths(b), c.expected) << "row " << c.row;
  }
}

// The attribute gives way when it and the inline style disagree on whether there is a border. With
// border 0 and style solid the medium width counts, 4 pixels; double takes 3 in standards mode and
// 4 in quirks mode. With border 2 and style none the width is 0. When both show a border, as in
// row 6, the attribute's 2 stays.
TEST(NodeStyleTest, InlineStyleOnTheTableAgainstItsBorderAttribute) {
  json medium = plainStyle();
  struct Case {
    int row;
    const char* border;
    const char* style;  // computed and inline
    bool standards;
    int32_t expected;
  } cases[] = {
      {1, "0", "solid", true, 4},   // the style shows a border the attribute does not: "medium"
      {2, "0", "double", true, 3},
      {3, "0", "double", false, 4},
      {4, "2", "none", true, 0},    // the style hides the attribute's border
      {5, "2", "hidden", true, 0},
      {6, "2", "solid", true, 2},
      {7, "0", "none", true, 0},
  };
  for (const Case& c : cases) {
    Doc doc(c.standards);
    json computed = plainStyle();
    setBorders(computed, c.style, "medium", "#000000");
    json inl = json::object();
    // Only styles go into the inline object. An inline width would take the attribute out of play,
    // as the test above shows, and row 6 could no longer give 2.
    for (const char* side : {"top", "right", "bottom", "left"}) inl[std::string("border-") + side + "-style"] = c.style;
    TPRNTrode* t = doc.make("table", computed, {{"border", c.border}}, inl);
    TDPBound b;
    ASSERT_TRUE(ReadNodeBorders(b, *t));
    EXPECT_EQ(widths(b), (Sides{c.expected, c.expected, c.expected, c.expected})) << "row " << c.row;
  }
}

// Follows the colours from the table's attributes into its own record and from there into a cell.
// bordercolor alone fills both the light and the dark text, so the shading of outset and inset
// disappears and all eight colours are the same red.
TEST(NodeStyleTest, BorderColourAttributeGivesLightAndDark) {
  json medium = plainStyle();
  setBorders(medium, "none", "medium", "#000000");
  Doc doc;
  TPRNTrode* t = doc.table({{"border", "1"}, {"bordercolor", "red"}}, medium);
  const TColor red = rgb(255, 0, 0);
  const TDPBound& tb = t->ndStyleBorderBD;
  EXPECT_EQ(tb.strTableBorderLight, "red");
  EXPECT_EQ(tb.strTableBorderDark, "red");
  // Outset table and inset cell: every outer and inner colour is the attribute's.
  TDPBound cell;
  ASSERT_TRUE(ReadNodeBorders(cell, *doc.make("td", medium, json::object(), nullptr, t)));
  // The cast gives both list entries the same pointer type, without which the loop over the braces
  // does not compile.
  for (const TDPBound* b : {&tb, static_cast<const TDPBound*>(&cell)}) {
    for (TColor c : {b->cLeft, b->cTop, b->cRight, b->cBottom, b->cLeftIn, b->cTopIn, b->cRightIn, b->cBottomIn})
      EXPECT_EQ(c, red);
  }
  EXPECT_EQ(cell.strTableBorder, "1");  // a cell carries its table's texts

  // With its own light and dark colours, light lights the outset's top, dark its bottom.
  Doc doc2;
  // The separate light and dark attributes take the place of bordercolor, so red is no longer
  // expected on the sides checked here.
  TPRNTrode* t2 = doc2.table({{"border", "1"}, {"bordercolor", "red"}, {"bordercolorlight", "#00ff00"},
                              {"bordercolordark", "#0000ff"}},
                             medium);
  EXPECT_EQ(t2->ndStyleBorderBD.cTop, rgb(0, 255, 0));
  EXPECT_EQ(t2->ndStyleBorderBD.cBottom, rgb(0, 0, 255));
  TDPBound cell2;
  ASSERT_TRUE(ReadNodeBorders(cell2, *doc2.make("td", medium, json::object(), nullptr, t2)));
  EXPECT_EQ(cell2.cTop, rgb(0, 0, 255));  // inset: dark above
  EXPECT_EQ(cell2.cBottom, rgb(0, 255, 0));
}

// ---- side colours by style

TEST(NodeStyleTest, SideColoursInStandardsMode) {
  // Groove and ridge use a quarter of the colour for one half of a side and the full colour for
  // the other, and swap the halves between left/top and right/bottom. Outset and inset have the
  // same shade in both halves: outset takes 0.75 at the left and top and 0.5 at the right and
  // bottom, and inset the reverse. Hidden is coloured like inset, while solid, double and dotted
  // are not shaded.
  const TColor c = rgb(200, 100, 40);
  const TColor q = rgb(50, 25, 10), h = rgb(100, 50, 20), t = rgb(150, 75, 30);  // c x 0.25, 0.5, 0.75
  struct Case {
    int row;
    const char* style;
    // Left and top share their expected colours, as do right and bottom; Out is the outer half of
    // the line and In the inner half.
    TColor ltOut, ltIn, rbOut, rbIn;
  } cases[] = {
      {1, "groove", q, c, c, q}, {2, "ridge", c, q, q, c}, {3, "outset", t, t, h, h},
      {4, "inset", h, h, t, t},  {5, "hidden", h, h, t, t}, {6, "solid", c, c, c, c},
      {7, "double", c, c, c, c}, {8, "dotted", c, c, c, c},
  };
  for (const Case& k : cases) {
    Doc doc(true);
    json s = plainStyle();
    setBorders(s, k.style, "3px", "#c86428");
    TDPBound b;
    ASSERT_TRUE(ReadNodeBorders(b, *doc.make("div", s)));
    EXPECT_EQ(b.cLeft, k.ltOut) << "row " << k.row;
    EXPECT_EQ(b.cTop, k.ltOut) << "row " << k.row;
    EXPECT_EQ(b.cLeftIn, k.ltIn) << "row " << k.row;
    EXPECT_EQ(b.cTopIn, k.ltIn) << "row " << k.row;
    EXPECT_EQ(b.cRight, k.rbOut) << "row " << k.row;
    EXPECT_EQ(b.cBottom, k.rbOut) << "row " << k.row;
    EXPECT_EQ(b.cRightIn, k.rbIn) << "row " << k.row;
    EXPECT_EQ(b.cBottomIn, k.rbIn) << "row " << k.row;
  }
}

TEST(NodeStyleTest, SideColoursInQuirksModeWithAndWithoutTheTablesColours) {
  // Quirks mode shades differently from standards mode: an outset left side is 0.75 outside and
  // the full colour inside, where standards mode has 0.75 in both halves. Right and bottom have
  // columns of their own because of row 9: outset with the table's colours puts dark outside on
  // the right but light outside at the bottom.
  const TColor c = rgb(200, 100, 40);
  const TColor q = rgb(50, 25, 10), h = rgb(100, 50, 20), t = rgb(150, 75, 30);
  // These are the table's light and dark colours, #010203 and #040506. They are unlike any shade
  // of c, so a mismatch shows at once which source a side took its colour from.
  const TColor L = rgb(1, 2, 3), D = rgb(4, 5, 6);
  struct Case {
    int row;
    const char* style;
    bool tableColours;
    TColor ltOut, ltIn, rOut, rIn, bOut, bIn;
  } cases[] = {
      {1, "groove", false, q, c, c, q, c, q},
      {2, "ridge", false, t, h, h, t, h, t},
      {3, "outset", false, t, c, h, q, h, q},  // right and bottom differ only in outset
      {4, "inset", false, q, h, c, t, c, t},
      {5, "solid", false, c, c, c, c, c, c},
      {6, "double", false, c, c, c, c, c, c},
      {7, "groove", true, D, L, L, D, L, D},
      {8, "ridge", true, L, D, D, L, D, L},
      {9, "outset", true, D, L, D, L, L, D},
      {10, "inset", true, D, L, L, D, L, D},
      {11, "dashed", true, c, c, c, c, c, c},  // the table's colours do not reach these
      {12, "double", true, L, L, L, L, L, L},
      {13, "none", true, L, L, L, L, L, L},
  };
  for (const Case& k : cases) {
    Doc doc(false);
    json s = plainStyle();
    setBorders(s, k.style, "3px", "#c86428");
    TPRNTrode* table = nullptr;
    // The table has colours but no border attribute, so widths and styles still come from the
    // cell's CSS. In rows 7 to 10 light and dark replace the shades; double and none take the
    // light colour throughout, and dashed keeps its own.
    if (k.tableColours)
      table = doc.table({{"bordercolorlight", "#010203"}, {"bordercolordark", "#040506"}});
    TDPBound b;
    ASSERT_TRUE(ReadNodeBorders(b, *doc.make("td", s, json::object(), nullptr, table)));
    EXPECT_EQ(b.cLeft, k.ltOut) << "row " << k.row;
    EXPECT_EQ(b.cTop, k.ltOut) << "row " << k.row;
    EXPECT_EQ(b.cLeftIn, k.ltIn) << "row " << k.row;
    EXPECT_EQ(b.cRight, k.rOut) << "row " << k.row;
    EXPECT_EQ(b.cRightIn, k.rIn) << "row " << k.row;
    EXPECT_EQ(b.cBottom, k.bOut) << "row " << k.row;
    EXPECT_EQ(b.cBottomIn, k.bIn) << "row " << k.row;
  }
}

TEST(NodeStyleTest, ThinAndUnreadableWidthsAndStyles) {
  // Each side tries another rule. Thin gives 2 pixels and thick 6; style none makes the width 0
  // although 7px is given; an unknown style keeps its 1px and is drawn as inset. The padding of
  // 1em becomes 16, the font size and the base height both being 16 here.
  Doc doc;
  json s = plainStyle();
  s["border-left-style"] = "solid";
  s["border-left-width"] = "thin";
  s["border-top-style"] = "wavy";  // unknown: inset
  s["border-top-width"] = "1px";
  s["border-right-style"] = "none";
  s["border-right-width"] = "7px";
  s["border-bottom-style"] = "dashed";
  s["border-bottom-width"] = "thick";
  s["padding-top"] = "3px";
  s["padding-left"] = "1em";
  TDPBound b;
  ASSERT_TRUE(ReadNodeBorders(b, *doc.make("div", s)));
  EXPECT_EQ(widths(b), (Sides{2, 1, 0, 6}));
  EXPECT_EQ(b.tyTop, sbsInset);
  EXPECT_EQ(b.PaddingDB.wTop, 3);
  EXPECT_EQ(b.PaddingDB.wLeft, 16);
}

// ---- form controls

TEST(NodeStyleTest, FormControlsInTheirNativeLook) {
  // The four fixed colours of the native look, for left, top, right and bottom. They replace the
  // computed #767676, so finding nl on the left tells that the native look was chosen.
  const TColor nl = rgb(226, 227, 234), nt = rgb(171, 173, 179), nr = rgb(219, 223, 230), nb = rgb(227, 233, 239);
  // The choice depends on tag, mode, width and inline style together. In quirks mode an input or
  // textarea with 2px is native and one with 1px is not, while in standards mode a 1px textarea or
  // select is native too. An inline border colour or background prevents it, and a div does not
  // get it.
  struct Case {
    int row;
    const char* tag;
    bool standards;
    const char* width;
    json inlineStyle;
    bool native;
    int32_t padding;
  } cases[] = {
      {1, "input", false, "2px", nullptr, true, 5},
      {2, "input", true, "2px", nullptr, true, 5},
      {3, "input", false, "2px", {{"border-left-color", "red"}}, false, 5},
      {4, "input", false, "2px", {{"background-color", "yellow"}}, false, 5},
      {5, "input", false, "1px", nullptr, false, 5},
      {6, "textarea", true, "1px", nullptr, true, 5},
      {7, "textarea", false, "1px", nullptr, false, 5},
      {8, "textarea", false, "2px", nullptr, true, 5},
      {9, "select", false, "2px", nullptr, true, 2},  // padding 2 in quirks mode
      {10, "select", true, "1px", nullptr, true, 5},
      {11, "fieldset", true, "2px", nullptr, true, 5},
      {12, "div", true, "2px", nullptr, false, 5},
      {13, "input", true, "2px", {{"border-top-style", ""}}, true, 5},  // an empty inline value sets nothing
  };
  for (const Case& c : cases) {
    Doc doc(c.standards);
    json s = plainStyle();
    setBorders(s, "inset", c.width, "#767676");
    // Padding 5 differs from the 2 that a native select gets in quirks mode, so row 9 shows that
    // the padding was replaced and the other rows show that it was kept.
    for (const char* side : {"top", "right", "bottom", "left"}) s[std::string("padding-") + side] = "5px";
    TDPBound b;
    ASSERT_TRUE(ReadNodeBorders(b, *doc.make(c.tag, s, json::object(), c.inlineStyle)));
    if (c.native) {
      // The computed 2px inset is replaced by a solid line of one pixel on each side, whatever
      // width led to the native look.
      EXPECT_EQ(widths(b), (Sides{1, 1, 1, 1})) << "row " << c.row;
      EXPECT_EQ(b.tyLeft, sbsSolid) << "row " << c.row;
      EXPECT_EQ(b.tyBottom, sbsSolid) << "row " << c.row;
      EXPECT_EQ(b.cLeft, nl) << "row " << c.row;
      EXPECT_EQ(b.cLeftIn, nl) << "row " << c.row;
      EXPECT_EQ(b.cTop, nt) << "row " << c.row;
      EXPECT_EQ(b.cRight, nr) << "row " << c.row;
      EXPECT_EQ(b.cBottomIn, nb) << "row " << c.row;
    } else {
      EXPECT_NE(b.cLeft, nl) << "row " << c.row;
      if (c.tag != std::string("select")) {
        EXPECT_EQ(b.tyLeft, sbsInset) << "row " << c.row;
      }
    }
    EXPECT_EQ(b.PaddingDB.wLeft, c.padding) << "row " << c.row;
    EXPECT_EQ(b.PaddingDB.wBottom, c.padding) << "row " << c.row;
  }
}

TEST(NodeStyleTest, UncolouredControlBordersTakeTheControlsColours) {
  // Replacement goes side by side: in row 2 the left border has an inline colour and stays black,
  // while the right one turns white. An input is replaced when its computed colour is black, a
  // textarea or select when it is white; those two get grey at the left and light grey at the
  // right.
  struct Case {
    int row;
    const char* tag;
    const char* computed;
    json inlineStyle;
    TColor left, right;
  } cases[] = {
      // A background in the inline style keeps them from the native look.
      {1, "input", "#000000", {{"background-color", "#eeeeee"}}, rgb(255, 255, 255), rgb(255, 255, 255)},
      {2, "input", "#000000", {{"background-color", "#eeeeee"}, {"border-left-color", "#000000"}}, 0,
       rgb(255, 255, 255)},
      {3, "textarea", "#ffffff", {{"background-color", "#eeeeee"}}, rgb(105, 105, 105), rgb(240, 240, 240)},
      {4, "select", "#ffffff", {{"background-color", "#eeeeee"}}, rgb(105, 105, 105), rgb(240, 240, 240)},
      {5, "div", "#000000", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    Doc doc(true);
    json s = plainStyle();
    // Solid is used because standards mode does not shade it, so the colours reach the record
    // unchanged.
    setBorders(s, "solid", "3px", c.computed);
    TDPBound b;
    ASSERT_TRUE(ReadNodeBorders(b, *doc.make(c.tag, s, json::object(), c.inlineStyle)));
    EXPECT_EQ(b.cLeft, c.left) << "row " << c.row;
    EXPECT_EQ(b.cRight, c.right) << "row " << c.row;
  }
}

TEST(NodeStyleTest, QuirksSelectWithoutNativeLookIsInsetGrey) {
  // The inline border colour keeps the select from the native look. What it gets instead ignores
  // the page's solid red 3px as well: style, width, padding and colours are all set anew.
  Doc doc(false);
  json s = plainStyle();
  setBorders(s, "solid", "3px", "#ff0000");
  TDPBound b;
  ASSERT_TRUE(ReadNodeBorders(b, *doc.make("select", s, json::object(), json{{"border-left-color", "red"}})));
  EXPECT_EQ(widths(b), (Sides{1, 1, 1, 1}));
  EXPECT_EQ(b.tyLeft, sbsInset);
  EXPECT_EQ(b.tyRight, sbsInset);
  EXPECT_EQ(b.PaddingDB.wTop, 1);
  EXPECT_EQ(b.PaddingDB.wRight, 1);
  // Grey left and top, light grey right and bottom, shaded as quirks-mode inset.
  EXPECT_EQ(b.cLeft, ScaleColor(rgb(105, 105, 105), 0.25));
  // Quirks-mode inset takes 0.25 outside and 0.5 inside at the left and top, so 105 becomes 26 and
  // 52 after cutting. On the right and bottom it takes the full colour outside and 0.75 inside,
  // 240 and 180.
  EXPECT_EQ(b.cTopIn, ScaleColor(rgb(105, 105, 105), 0.5));
  EXPECT_EQ(b.cRight, rgb(240, 240, 240));
  EXPECT_EQ(b.cBottomIn, ScaleColor(rgb(240, 240, 240), 0.75));
}

TEST(NodeStyleTest, BordersOfNodesWithoutStyle) {
  Doc doc;
  // A node without a computed style ends in one of two ways. For a text node the reading succeeds
  // and leaves the widths at 0; for an element it fails, so a caller has to check the result.
  TPRNTrode* t = doc.table({{"border", "2"}, {"bordercolor", "blue"}});
  // A text node takes its table's texts and ends there.
  TPRNTrode* text = doc.make("#text", plainStyle(), json::object(), nullptr, t);
  // make() builds elements only, so the pointers and the type are changed by hand to what a text
  // node has.
  text->ndNode = nullptr;
  text->ndNodeCurStyle = nullptr;
  text->ndNodeType = 3;
  TDPBound b;
  EXPECT_TRUE(ReadNodeBorders(b, *text));
  EXPECT_EQ(b.strTableBorder, "2");
  EXPECT_EQ(b.strTableBorderLight, "blue");
  EXPECT_EQ(widths(b), (Sides{0, 0, 0, 0}));
  // An element whose computed style is missing cannot be read.
  TPRNTrode* broken = doc.make("div", plainStyle());
  broken->ndNodeCurStyle = nullptr;
  TDPBound b2;
  EXPECT_FALSE(ReadNodeBorders(b2, *broken));
}

TEST(NodeStyleTest, ScaleColorCutsEachChannel) {
  // Channels are cut, not rounded: 255 x 0.5 is 127.5 and gives 127, and 3 x 0.25 is 0.75 and
  // gives 0. The expected shades in the border tests rest on this.
  EXPECT_EQ(ScaleColor(rgb(255, 255, 255), 0.5), rgb(127, 127, 127));
  EXPECT_EQ(ScaleColor(rgb(3, 7, 250), 0.25), rgb(0, 1, 62));
  EXPECT_EQ(ScaleColor(clDefault, 1), 0);  // only the colour bytes survive
  EXPECT_EQ(ScaleColor(rgb(10, 20, 30), 1), rgb(10, 20, 30));
}

// ---- computed-cell kinds

TEST(NodeStyleTest, TDataKeywords) {
  // Keywords are matched without regard to case but as a whole. Any other text that is not blank
  // counts as a formula, even one close to a keyword, such as pagenumber or sum with a space
  // before it.
  const struct {
    int row;
    const char* text;
    // The kind held before the call. Row 23 shows that an empty text hands it back unchanged.
    TSumData current, expected;
  } cases[] = {
      {1, "pageno", cttNone, cttPageNO},
      {2, "PageCount", cttNone, cttPageCount},
      {3, "subcount", cttNone, cttSubCount},
      {4, "SubSum", cttNone, cttSubSum},
      {5, "subaverage", cttNone, cttSubAverage},
      {6, "submax", cttNone, cttSubMax},
      {7, "submin", cttNone, cttSubMin},
      {8, "subdistinctcount", cttNone, cttSubDistinctCount},
      {9, "count", cttNone, cttCount},
      {10, "sum", cttNone, cttSum},
      {11, "average", cttNone, cttAverage},
      {12, "max", cttNone, cttMax},
      {13, "min", cttNone, cttMin},
      {14, "distinctcount", cttNone, cttDistinctCount},
      {15, "allcount", cttNone, cttAllCount},
      {16, "ALLSUM", cttNone, cttAllSum},
      {17, "allaverage", cttNone, cttAllAverage},
      {18, "allmax", cttNone, cttAllMax},
      {19, "allmin", cttNone, cttAllMin},
      {20, "alldistinctcount", cttNone, cttAllDistinctCount},
      {21, "sum(3)*2", cttNone, cttFormula},
      {22, " sum", cttNone, cttFormula},  // the text is compared whole
      {23, "", cttSum, cttSum},
      {24, "   ", cttNone, cttNone},
      {25, "pagenumber", cttNone, cttFormula},
  };
  for (const auto& c : cases) EXPECT_EQ(TDataToSumData(c.text, c.current), c.expected) << "row " << c.row;
}

// ---- font names

TEST(NodeStyleTest, FontNameForFamilyLists) {
  // Installed names that contain spaces are listed in quotes, while the results come without them.
  // Matching ignores case and gives the installed spelling, so dejavu sans becomes DejaVu Sans.
  const QStringList installed = {"Arial", "\"DejaVu Sans\"", "SimSun", "\"Noto Serif CJK SC\""};
  const struct {
    int row;
    const char* family;
    const char* parent;
    const char* expected;
  } cases[] = {
      {1, "Foo, sans-serif", "", "Tahoma"},
      {2, "Foo Bar", "", "Foo Bar"},
      {3, "", "", "Times New Roman"},
      {4, "inherit", "Arial", "Arial"},
      {5, "inherit", "", "Times New Roman"},
      {6, "'DejaVu Sans', serif", "", "DejaVu Sans"},
      {7, "dejavu sans", "", "DejaVu Sans"},
      {8, "Foo, serif", "", "Times New Roman"},
      {9, "Foo, arial", "", "Arial"},
      {10, "serif, Arial", "", "Arial"},  // an installed name before any generic face
      {11, "NULL", "SimSun", "SimSun"},
      {12, " , Foo", "", "Foo"},
      {13, "\"Foo\"", "", "Foo"},
      {14, "null", "", "Times New Roman"},
      {15, "\"Noto Serif CJK SC\", SimSun", "", "Noto Serif CJK SC"},
      {16, "SANS-SERIF", "", "Tahoma"},
      {17, "Arial", "SimSun", "Arial"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FontNameForFamily(c.family, c.parent, installed), QString(c.expected)) << "row " << c.row;
  // PickFontFamily reports a missing font with an empty name, where FontNameForFamily falls back
  // to the name as written, as in row 2.
  EXPECT_EQ(PickFontFamily("Foo Bar", installed), QString());
}

// ---- the node's style

TEST(NodeStyleTest, FontHeightsSizesAndLineHeights) {
  // Points are pixels x 72 / 96, rounded: 13 gives 9.75 and so 10. A normal line height is 1.2
  // times the height, cut: 13 gives 15.6 and so 15. A relative size equal to the parent's text and
  // not set inline counts as inherited, so row 3 stays at 32; set inline in row 4, the same 2em
  // doubles the 32 to 64. In row 13 the text differs from the parent's, and 150% of 32 gives 48.
  struct Case {
    int row;
    const char* parentSize;  // the parent's computed text; it is 32 pixels high
    const char* size;
    json inlineStyle;
    const char* lineHeight;
    int32_t height, points, line;
  } cases[] = {
      {1, "16px", "16px", nullptr, "normal", 16, 12, 19},
      {2, "16px", "13px", nullptr, "normal", 13, 10, 15},
      {3, "2em", "2em", nullptr, "normal", 32, 24, 38},  // a relative size is not applied twice
      {4, "2em", "2em", {{"font-size", "2em"}}, "normal", 64, 48, 76},
      {5, "2em", "24px", nullptr, "normal", 24, 18, 28},
      {6, "smaller", "smaller", nullptr, "normal", 32, 24, 38},
      {7, "16px", "0px", nullptr, "normal", 16, 12, 19},  // below 1: the document's base height
      {8, "16px", "16px", nullptr, "20px", 16, 12, 20},
      {9, "16px", "16px", nullptr, "1.5", 16, 12, 16},  // a bare number goes by the font size rules
      {10, "16px", "16px", nullptr, "3", 16, 12, 16},
      {11, "16px", "16px", nullptr, "10", 16, 12, 48},
      {12, "16px", "16px", nullptr, "inherit", 16, 12, 19},
      {13, "16px", "150%", nullptr, "normal", 48, 36, 57},
  };
  for (const Case& c : cases) {
    Doc doc;
    json ps = plainStyle();
    ps["font-size"] = c.parentSize;
    TPRNTrode* parent = doc.make("div", ps);
    // The parent is not read by ReadNodeStyle, so the height that relative sizes build on is set
    // by hand. It is 32 even where the parent's text says 16px, which shows that relative sizes
    // use this field.
    parent->ftFontHeight = 32;
    parent->ftFontName = "Arial";
    json s = plainStyle();
    s["font-size"] = c.size;
    s["line-height"] = c.lineHeight;
    TPRNTrode* n = doc.make("span", s, json::object(), c.inlineStyle);
    ASSERT_TRUE(ReadNodeStyle(*n, parent));
    EXPECT_EQ(n->ftFontHeight, c.height) << "row " << c.row;
    EXPECT_EQ(n->ftFontSize, c.points) << "row " << c.row;
    EXPECT_EQ(n->ftLineHeightPX, c.line) << "row " << c.row;
  }
}

TEST(NodeStyleTest, LetterSpacingColourDecorationAndWeight) {
  // The weight is stored as its distance from 400: 700 gives 300 and 300 gives -100. The word bold
  // gives 200, not the 300 of a numeric 700. The bold flag is set from 401 upwards. Overline has a
  // field of its own and does not appear in the font style, as row 3 shows; inherit without a
  // parent gives a spacing of 0.
  struct Case {
    int row;
    const char* spacing;
    const char* color;
    const char* fontStyle;
    const char* decoration;
    const char* weight;
    bool strike;
    int32_t spacingPx;
    TColor colour;
    TFontStyles styles;
    int32_t offWeight;
    bool overline;
  } cases[] = {
      {1, "normal", "#000000", "normal", "none", "400", false, 0, 0, 0, 0, false},
      {2, "2px", "#ff0000", "italic", "underline", "700", false, 2, rgb(255, 0, 0), fsItalic | fsUnderline | fsBold, 300,
       false},
      {3, "inherit", "transparent", "oblique", "line-through overline", "300", false, 0, 0, fsItalic | fsStrikeOut, -100,
       true},
      {4, "0px", "#0000ff", "normal", "none", "400", true, 0, rgb(0, 0, 255), fsStrikeOut, 0, false},
      {5, "normal", "#000000", "normal", "none", "401", false, 0, 0, fsBold, 1, false},
      {6, "normal", "#000000", "normal", "none", "bold", false, 0, 0, fsBold, 200, false},
  };
  for (const Case& c : cases) {
    Doc doc;
    json s = plainStyle();
    s["letter-spacing"] = c.spacing;
    s["color"] = c.color;
    s["font-style"] = c.fontStyle;
    s["text-decoration"] = c.decoration;
    s["font-weight"] = c.weight;
    TPRNTrode* n = doc.make("span", s);
    // A strike that the node already carries is added to the style even when the decoration is
    // none, which is what row 4 checks.
    n->ndStrike = c.strike;
    n->ftFontStyle = fsUnderline;  // replaced, not added to
    ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
    EXPECT_EQ(n->ftFontLetterSpacing, c.spacingPx) << "row " << c.row;
    EXPECT_EQ(n->ftFontColor, c.colour) << "row " << c.row;
    EXPECT_EQ(n->ftFontStyle, c.styles) << "row " << c.row;
    EXPECT_EQ(n->ftFontOffWeight, c.offWeight) << "row " << c.row;
    EXPECT_EQ(n->ndOverline, c.overline) << "row " << c.row;
  }
}

TEST(NodeStyleTest, LayersAreListedOncePerValue) {
  // All rows share one root, whose two lists grow as the rows are read, so the check at the end
  // depends on their order. Layer 0 is not listed, and neither is the layer 2 that row 8 had from
  // before.
  Doc doc;
  TPRNTrode* root = doc.root();
  const struct {
    int row;
    const char* z;
    bool legend, transColour;
    int32_t before, expected;
  } cases[] = {
      {1, "-1", false, false, 0, -1},
      {2, "-1", false, false, 0, -1},
      {3, "auto", false, false, 0, 0},
      {4, "3", false, false, 0, 3},
      {5, "5", false, true, 0, 1},    // a picture with a transparent colour lies above
      {6, "auto", true, false, 0, 1}, // legends always above
      {7, "abc", false, false, 0, 0},
      {8, "7", false, false, 2, 2},   // an inherited layer stays
      {9, "-4", false, false, 0, -4},
      {10, "0", false, false, 0, 0},
      {11, "inherit", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    json s = plainStyle();
    s["z-index"] = c.z;
    TPRNTrode* n = doc.make("div", s);
    n->blLegendFamily = c.legend;
    n->blImgTransColor = c.transColour;
    // Stands for a layer passed down from an enclosing node. When it is not 0, the node's own
    // z-index is ignored, so 7 gives way to 2.
    n->ndNodeZ_Index = c.before;
    ASSERT_TRUE(ReadNodeStyle(*n, root));
    EXPECT_EQ(n->ndNodeZ_Index, c.expected) << "row " << c.row;
  }
  // Values are kept in the order they were first met, not sorted. -1 comes from rows 1 and 2 but
  // is listed once; 1 comes from the transparent picture of row 5 and again from the legend of row
  // 6.
  EXPECT_EQ(root->rootZIndexList_1, (std::vector<int32_t>{-1, -4}));
  EXPECT_EQ(root->rootZIndexList1, (std::vector<int32_t>{3, 1}));
}

TEST(NodeStyleTest, PageBreaksOnlyWhereSomethingPrints) {
  // The root counts the breaks and remembers how far down the last one was, so the rows have to
  // run in this order. Row 2 breaks at 50; row 3 also ends at 50, which is not below it, and gets
  // none; row 4 ends at 80 and gets number 2. An empty div does not break, but an empty br or hr
  // does. If both sides ask, as in row 5, the break after wins.
  Doc doc;
  TPRNTrode* root = doc.root();
  // Starts the remembered position at the top, so that the first break, at 50, lies below it.
  root->iBreakBottom = 0;
  const struct {
    int row;
    const char* tag;
    const char* after;
    const char* before;
    bool empty;  // the snapshot's inner text is empty
    int32_t bottom;
    int32_t breakNumber;  // 0: no break
    bool isAfter;
  } cases[] = {
      {1, "div", "always", "auto", true, 50, 0, false},
      {2, "br", "always", "auto", true, 50, 1, true},
      {3, "div", "auto", "always", false, 50, 0, false},  // not below the last break
      {4, "div", "auto", "always", false, 80, 2, false},
      {5, "hr", "always", "always", true, 120, 3, true},
      {6, "p", "auto", "auto", false, 200, 0, false},
      {7, "p", "ALWAYS", "auto", false, 210, 4, true},
  };
  for (const auto& c : cases) {
    json s = plainStyle();
    s["page-break-after"] = c.after;
    s["page-break-before"] = c.before;
    // The entry e marks an element whose inner text is empty; without it the element counts as
    // having something to print.
    TPRNTrode* n = doc.make(c.tag, s, json::object(), nullptr, nullptr, c.empty ? json{{"e", 1}} : json::object());
    n->ndNodeRect = {0, c.bottom - 10, 100, c.bottom};
    n->blPageBreakBefore = n->blPageBreakAfter = true;  // cleared first
    ASSERT_TRUE(ReadNodeStyle(*n, root));
    EXPECT_EQ(n->ndBreakPages, c.breakNumber) << "row " << c.row;
    EXPECT_EQ(n->blPageBreakAfter, c.breakNumber > 0 && c.isAfter) << "row " << c.row;
    EXPECT_EQ(n->blPageBreakBefore, c.breakNumber > 0 && !c.isAfter) << "row " << c.row;
  }
  // The root's count equals the number of the last break, and its position is the bottom of the
  // node in row 7.
  EXPECT_EQ(root->ndBreakPages, 4);
  EXPECT_EQ(root->iBreakBottom, 210);
}

TEST(NodeStyleTest, VisibilityAndDisplay) {
  // Two results are checked because they can differ: display none leaves the visibility text at
  // visible and only clears ndVisible. Collapse stays for table rows and cells, which still count
  // as visible, and turns into hidden on a div. The tags script, style, meta and noscript are not
  // visible whatever their style says, and neither is an input of type hidden.
  const struct {
    int row;
    const char* tag;
    const char* display;
    const char* visibility;
    const char* parentVisibility;  // nullptr: no parent
    const char* type;
    const char* expectedVisibility;
    bool visible;
  } cases[] = {
      {1, "div", "block", "visible", "visible", "", "visible", true},
      {2, "div", "block", "collapse", "visible", "", "hidden", false},
      {3, "tr", "table-row", "collapse", "visible", "", "collapse", true},
      {4, "td", "table-cell", "Collapse", "visible", "", "collapse", true},
      {5, "div", "none", "visible", "visible", "", "visible", false},
      {6, "div", "block", "inherit", "hidden", "", "hidden", false},
      {7, "div", "block", "inherit", nullptr, "", "visible", true},
      {8, "script", "block", "visible", "visible", "", "visible", false},
      {9, "style", "block", "visible", "visible", "", "visible", false},
      {10, "input", "inline-block", "visible", "visible", "hidden", "visible", false},
      {11, "input", "inline-block", "visible", "visible", "text", "visible", true},
      {12, "meta", "block", "visible", "visible", "", "visible", false},
      {13, "noscript", "block", "visible", "visible", "", "visible", false},
  };
  for (const auto& c : cases) {
    Doc doc;
    json s = plainStyle();
    s["display"] = c.display;
    s["visibility"] = c.visibility;
    TPRNTrode* parent = nullptr;
    if (c.parentVisibility) {
      parent = doc.make("div", plainStyle());
      parent->NDStyleVisibility = c.parentVisibility;
    }
    json extra = json::object();
    // The input's type is read from the element itself, beside its tag, so it goes into extra and
    // not into the attributes.
    if (*c.type) extra["type"] = c.type;
    TPRNTrode* n = doc.make(c.tag, s, json::object(), nullptr, nullptr, extra);
    ASSERT_TRUE(ReadNodeStyle(*n, parent));
    EXPECT_EQ(n->NDStyleVisibility, QString(c.expectedVisibility)) << "row " << c.row;
    EXPECT_EQ(n->ndVisible, c.visible) << "row " << c.row;
  }
}

TEST(NodeStyleTest, AlignmentSpansAndTableSpacing) {
  // The alignments are numbers: 1 for centre, and vertically 0 for top and 4 for middle. The cell
  // starts with values of its own to show which of them survive: the horizontal 2 is kept under
  // justify, while the vertical 4 is replaced by the valign attribute. An unreadable rowspan
  // counts as 1.
  Doc doc;
  json s = plainStyle();
  s["text-align"] = "justify";
  s["vertical-align"] = "baseline";
  TPRNTrode* td = doc.make("td", s, {{"colspan", "2"}, {"rowspan", "x"}, {"valign", "top"}});
  td->ndNodeAlign = 2;
  td->ndNodeVAlign = 4;
  ASSERT_TRUE(ReadNodeStyle(*td, nullptr));
  EXPECT_EQ(td->ndNodeAlign, 2);  // justify keeps the alignment it had
  EXPECT_TRUE(td->blTextAlignJusty);
  EXPECT_EQ(td->ndNodeColspan, 2);
  EXPECT_EQ(td->ndNodeRowspan, 1);
  EXPECT_EQ(td->ndNodeVAlign, 0);  // the attribute, since the computed baseline says nothing

  s["vertical-align"] = "middle";
  s["text-align"] = "center";
  TPRNTrode* td2 = doc.make("td", s, {{"valign", "top"}, {"colspan", 3}});
  ASSERT_TRUE(ReadNodeStyle(*td2, nullptr));
  EXPECT_EQ(td2->ndNodeVAlign, 4);  // the computed value wins
  EXPECT_EQ(td2->ndNodeAlign, 1);
  EXPECT_EQ(td2->ndNodeColspan, 3);  // a number counts as well as a text

  const struct {
    int row;
    json attrs;
    const char* display;
    int32_t spacing, padding;
  } tables[] = {
      {1, {{"cellspacing", "3"}, {"cellpadding", "4"}}, "table", 3, 4},
      {2, json::object(), "table", 0, 1},
      {3, {{"cellspacing", "3"}}, "none", -7, -7},  // a hidden table keeps what it had
      {4, {{"cellspacing", "abc"}, {"cellpadding", "0"}}, "table", 0, 0},
  };
  for (const auto& t : tables) {
    json ts = plainStyle();
    ts["display"] = t.display;
    TPRNTrode* table = doc.make("table", ts, t.attrs);
    // The value -7 is one that no attribute here gives, so it tells a field left alone from one
    // set to its default. A shown table without attributes gets spacing 0 and padding 1; the
    // hidden one of row 3 keeps -7 even though it has a cellspacing.
    table->ndNodeCellspacing = table->noNodeCellpadding = -7;
    ASSERT_TRUE(ReadNodeStyle(*table, nullptr));
    EXPECT_EQ(table->ndNodeCellspacing, t.spacing) << "table row " << t.row;
    EXPECT_EQ(table->noNodeCellpadding, t.padding) << "table row " << t.row;
  }
}

TEST(NodeStyleTest, SpansStayInTheRangeTheBrowserLaysOut) {
  // Columns are held between 1 and 1000, rows between 1 and 65534: 2000000000 becomes 1000 and
  // 99999 becomes 65534. Row 5 sits exactly on the upper limits, and blank texts give 1.
  const struct {
    int row;
    json colspan, rowspan;
    int32_t cols, rows;
  } cases[] = {
      {1, "2", "3", 2, 3},
      {2, "0", "0", 1, 1},  // laid out as one column and one row
      {3, "-2", "-1", 1, 1},
      {4, "2000000000", "99999", 1000, 65534},
      {5, "1000", "65534", 1000, 65534},
      {6, "", " ", 1, 1},
  };
  for (const auto& c : cases) {
    Doc doc;
    TPRNTrode* n = doc.make("td", plainStyle(), {{"colspan", c.colspan}, {"rowspan", c.rowspan}});
    ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
    EXPECT_EQ(n->ndNodeColspan, c.cols) << "row " << c.row;
    EXPECT_EQ(n->ndNodeRowspan, c.rows) << "row " << c.row;
  }
}

TEST(NodeStyleTest, OwnTableAttributes) {
  // The tdata text is kept as written, while its kind is worked out apart from it: SubSum stays in
  // mixed case beside cttSubSum. A blank text or an array counts as no attribute. A format is put
  // in lower case, which leaves number patterns as they are.
  const struct {
    int row;
    json attrs;
    TSumData kind;
    const char* sumText;
    const char* format;
    bool thin;
  } cases[] = {
      {1, {{"tdata", "SubSum"}, {"format", "#,##0.00"}}, cttSubSum, "SubSum", "#,##0.00", false},
      {2, {{"tdata", "[1]+[2]"}}, cttFormula, "[1]+[2]", "inherited", false},
      {3, {{"tdata", "  "}}, cttNone, "", "inherited", false},
      {4, {{"format", "UpperCase"}, {"borderthin", "1"}}, cttNone, "", "uppercase", true},
      {5, {{"borderthin", " "}}, cttNone, "", "inherited", false},
      {6, {{"tdata", json::array()}}, cttNone, "", "inherited", false},  // neither a text nor a number
  };
  for (const auto& c : cases) {
    Doc doc;
    TPRNTrode* n = doc.make("td", plainStyle(), c.attrs);
    // Stands for a format passed down from an enclosing node; it must survive unless the cell has
    // a format attribute of its own.
    n->NDformat = "inherited";
    ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
    EXPECT_EQ(n->ndSumData, c.kind) << "row " << c.row;
    EXPECT_EQ(n->strNDSumData, QString(c.sumText)) << "row " << c.row;
    EXPECT_EQ(n->NDformat, QString(c.format)) << "row " << c.row;
    EXPECT_EQ(n->blBorderThin, c.thin) << "row " << c.row;
  }
  Doc doc;
  // Class, index and page rows are expected in lower case, so later comparisons with them must use
  // lower case too.
  TPRNTrode* n = doc.make("td", plainStyle(),
                          {{"tclass", "A1"}, {"tindex", "Price"}, {"xformat", "0.0%"}, {"pagerows", "ABC"}});
  ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
  EXPECT_EQ(n->NDTClass, "a1");
  EXPECT_EQ(n->NDTIndex, "price");
  EXPECT_EQ(n->xFormat, "0.0%");
  EXPECT_EQ(n->NDPageRows, "abc");
}

TEST(NodeStyleTest, OverflowClippingAndFixedLayout) {
  // Hiding and clipping are separate results: a span with hidden overflow has the flag but does
  // not become the clip. Scroll counts as hidden, and auto sets both flags on a heading but only
  // the auto flag on a textarea. The body ignores its overflow here.
  const struct {
    int row;
    const char* tag;
    const char* overflow;
    const char* tableLayout;
    bool inheritedFixed;
    bool hidden, autoFlag, clipsItself;
  } cases[] = {
      {1, "div", "hidden", "auto", false, true, false, true},
      {2, "span", "hidden", "auto", false, true, false, false},  // not a block that clips
      {3, "body", "hidden", "auto", false, false, false, false},
      {4, "textarea", "auto", "auto", false, false, true, false},
      {5, "textarea", "hidden", "auto", false, true, false, false},
      {6, "pre", "scroll", "auto", false, true, false, true},
      {7, "td", "visible", "auto", true, false, false, true},  // a cell of a fixed-layout table
      {8, "table", "visible", "fixed", false, false, false, false},
      {9, "h3", "auto", "auto", false, true, true, true},
      {10, "td", "visible", "auto", false, false, false, false},
  };
  for (const auto& c : cases) {
    Doc doc;
    json s = plainStyle();
    s["overflow"] = c.overflow;
    s["table-layout"] = c.tableLayout;
    TPRNTrode* n = doc.make(c.tag, s);
    // Set beforehand, as a cell would have it from its table. In row 7 it alone makes the cell
    // clip itself, although its overflow is visible.
    n->blTableLayoutFixed = c.inheritedFixed;
    ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
    EXPECT_EQ(n->blOverflowHidden, c.hidden) << "row " << c.row;
    EXPECT_EQ(n->blOverflowAuto, c.autoFlag) << "row " << c.row;
    // The clip is a pointer to a node, so a node that clips itself points to itself.
    EXPECT_EQ(n->nearOverHiddenTrode == n, c.clipsItself) << "row " << c.row;
    if (c.tableLayout == std::string("fixed")) {
      EXPECT_TRUE(n->blTableLayoutFixed) << "row " << c.row;
    }
  }
  // An enclosing clip stays the clip.
  Doc doc;
  // The inner div would clip itself if it stood alone, like the div of row 1. The pointer set
  // beforehand stops that, so the outermost clip is kept.
  json s = plainStyle();
  s["overflow"] = "hidden";
  TPRNTrode* outer = doc.make("div", s);
  TPRNTrode* inner = doc.make("div", s);
  inner->nearOverHiddenTrode = outer;
  ASSERT_TRUE(ReadNodeStyle(*inner, nullptr));
  EXPECT_EQ(inner->nearOverHiddenTrode, outer);
}

TEST(NodeStyleTest, MarginsListsPositionAndZoom) {
  // Keywords are trimmed and put in lower case before they are stored. The left margin of a list
  // is stored twice, as its margin and as the list's indent. The zoom of 2 doubles the font from
  // 16 to 32 pixels but leaves the margins alone: 40px stays 40 and 1em is 16.
  Doc doc;
  json s = plainStyle();
  s["margin-left"] = "40px";
  s["margin-top"] = "auto";
  s["margin-bottom"] = "1em";
  s["list-style-type"] = " Upper-Roman ";
  s["list-style-position"] = "INSIDE";
  s["text-transform"] = "uppercase";
  s["position"] = "absolute";
  s["writing-mode"] = "TB-RL";
  s["zoom"] = "2";
  TPRNTrode* ul = doc.make("ul", s);
  ul->ndMargin_Top = 9;
  ASSERT_TRUE(ReadNodeStyle(*ul, nullptr));
  EXPECT_EQ(ul->intUl_OLleftMargin, 40);
  EXPECT_EQ(ul->ndMargin_left, 40);
  EXPECT_EQ(ul->ndMargin_Top, 9);  // auto keeps it
  EXPECT_EQ(ul->ndMargin_Bottom, 16);
  EXPECT_EQ(ul->ndListStyleType, "upper-roman");
  EXPECT_EQ(ul->ndListStylePosition, "inside");
  EXPECT_EQ(ul->ndtext_transform, "uppercase");
  EXPECT_TRUE(ul->ndPosAbsolute);
  EXPECT_EQ(ul->ndWriteMode, "tb-rl");
  EXPECT_EQ(ul->intZoom100, 200);
  EXPECT_EQ(ul->ftFontHeight, 32);
  EXPECT_EQ(ul->ftFontSize, 24);

  // Zoom is kept in percent, so 0.5 becomes 50 and halves 16 to 8; text that cannot be read counts
  // as 100. In row 5 the size is relative, and the zoom of 2 is not applied to it: 1em stays 16.
  const struct {
    int row;
    const char* zoom;
    const char* size;
    int32_t zoom100, height;
  } zooms[] = {
      {1, "150%", "16px", 150, 24}, {2, "normal", "16px", 100, 16}, {3, "1", "16px", 100, 16},
      {4, "0.5", "16px", 50, 8},    {5, "2", "1em", 200, 16},      {6, "abc", "16px", 100, 16},
  };
  for (const auto& z : zooms) {
    json zs = plainStyle();
    zs["zoom"] = z.zoom;
    zs["font-size"] = z.size;
    TPRNTrode* n = doc.make("div", zs);
    ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
    EXPECT_EQ(n->intZoom100, z.zoom100) << "zoom row " << z.row;
    EXPECT_EQ(n->ftFontHeight, z.height) << "zoom row " << z.row;
  }

  json os = plainStyle();
  os["margin-left"] = "auto";
  TPRNTrode* ol = doc.make("ol", os);
  // An automatic margin must leave the indent as it was, so a value is put there first.
  ol->intUl_OLleftMargin = 25;
  ASSERT_TRUE(ReadNodeStyle(*ol, nullptr));
  EXPECT_EQ(ol->intUl_OLleftMargin, 25);
}

TEST(NodeStyleTest, HugeSizesStayWithin32Bits) {
  // Zoomed to three times, the size would be 6000000000, beyond the 2147483647 that 32 bits hold,
  // so it stops at that limit. The normal line height is larger than the font and has to be held
  // separately. The size in points must not turn negative on the way from pixels.
  Doc doc;
  json s = plainStyle();
  s["font-size"] = "2000000000px";
  s["zoom"] = "300%";
  TPRNTrode* n = doc.make("div", s);
  ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
  EXPECT_EQ(n->ftFontHeight, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(n->ftLineHeightPX, std::numeric_limits<int32_t>::max());
  EXPECT_GT(n->ftFontSize, 0);
}

TEST(NodeStyleTest, CollapseEllipsisUnderlineAndFailure) {
  Doc doc;
  json s = plainStyle();
  s["border-collapse"] = "collapse";
  s["text-overflow"] = "ellipsis";
  s["text-underline-position"] = "above";
  TPRNTrode* n = doc.make("table", s);
  ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
  EXPECT_TRUE(n->ndBorderCollapse);
  EXPECT_TRUE(n->blTextOverflowEllips);
  EXPECT_TRUE(n->blTextUnderlineAbove);

  TPRNTrode* separate = doc.make("table", plainStyle());
  separate->ndBorderCollapse = true;  // the computed value decides
  ASSERT_TRUE(ReadNodeStyle(*separate, nullptr));
  EXPECT_FALSE(separate->ndBorderCollapse);

  TPRNTrode* broken = doc.make("div", plainStyle());
  broken->ndNodeCurStyle = nullptr;
  // Both an element without its computed style and a node without its element make the reading
  // fail, so callers must keep either pointer from being null for a node they want read.
  EXPECT_FALSE(ReadNodeStyle(*broken, nullptr));
  TPRNTrode* noElement = doc.make("div", plainStyle());
  noElement->ndNode = nullptr;
  EXPECT_FALSE(ReadNodeStyle(*noElement, nullptr));
}

TEST(NodeStyleTest, FontNameFromTheInstalledFonts) {
  // Here the list of fonts comes from the record the node points to, instead of being passed in as
  // in the test of family lists. The quoted entry matches the quoted name in the style, and the
  // result has no quotes.
  Doc doc;
  doc.rec().ScreenFontNamesArray = {"\"Liberation Sans\"", "SimSun"};
  json s = plainStyle();
  s["font-family"] = "\"Liberation Sans\", Arial";
  TPRNTrode* n = doc.make("div", s);
  ASSERT_TRUE(ReadNodeStyle(*n, nullptr));
  EXPECT_EQ(n->ftFontName, "Liberation Sans");

  // The family text names no font now, so the name can only come from the parent passed to
  // ReadNodeStyle, which has to be read before its child.
  s["font-family"] = "inherit";
  TPRNTrode* child = doc.make("span", s);
  ASSERT_TRUE(ReadNodeStyle(*child, n));
  EXPECT_EQ(child->ftFontName, "Liberation Sans");
}

// ---- against the browser's own computed styles

const json* elementById(const json& node, const std::string& id) {
  // Searches depth first and gives the first element in document order with this id. The result
  // points into the tree passed in, so it holds only as long as that tree is unchanged.
  if (node.value("t", 0) == 1 && node.contains("a") && node["a"].value("id", std::string()) == id) return &node;
  if (node.contains("c"))
    for (const json& child : node["c"])
      if (const json* hit = elementById(child, id)) return hit;
  return nullptr;
}

// Nodes over one snapshot of the browser, set up as the builder sets them up.
class SnapshotDoc {
 public:
  // The snapshot is moved in and kept for the life of the object, because nodes point into it.
  explicit SnapshotDoc(json doc) : snap_(std::move(doc)) { rec_ = std::make_unique<TZvoRec>(nullptr); }
  // The snapshot of the HTML loaded in the page; null when it did not load.
  static json load(zvo::browser::BrowserPage& page, const QString& html) {
    zvo::browser::LoadRequest r;
    r.html = html;
    r.limitMs = 30000;
    // A page that did not load completely gives a null value; loaded() is then false and the test
    // stops before it makes any node.
    if (!page.load(r).complete()) return nullptr;
    return page.snapshot().doc;
  }
  bool loaded() const { return snap_.is_object() && snap_.contains("root"); }
  // CSS1Compat is what the DOM reports as compatMode in standards mode.
  bool standards() const { return snap_["doc"].value("compatMode", std::string()) == "CSS1Compat"; }
  TZvoRec& rec() { return *rec_; }

  // The element's node with its borders read; its style too when asked.
  TPRNTrode* node(const std::string& id, TPRNTrode* table = nullptr, const TPRNTrode* parent = nullptr,
                  bool style = false) {
    // An id that is not found fails the test but returns null instead of going on. The tests
    // assert their nodes together before they use them.
    const json* e = elementById(snap_["root"], id);
    EXPECT_NE(e, nullptr) << id;
    if (!e) return nullptr;
    auto n = std::make_unique<TPRNTrode>();
    n->ZvoTrode = rec_.get();
    n->ndNode = e;
    n->ndNodeType = 1;
    n->ndNodeName = QString::fromStdString(e->value("n", std::string()));
    // Elements do not hold their styles but an index into one shared array: s for the computed
    // style and i for the inline one, which is there only if the element has it.
    n->ndNodeCurStyle = &snap_["styles"].at(e->at("s").get<size_t>());
    if (e->contains("i")) n->ndNodeStyle = &snap_["styles"].at(e->at("i").get<size_t>());
    n->blDocType = standards();
    n->tableTrode = table;
    // Each node is its own root here, so page breaks and layers are not gathered across nodes as
    // they are in Doc.
    n->rootTrode = n.get();
    n->pRootFontHeight = n->pBootHTMLFontHeight = 16;
    // Borders are read at once, so a test has to ask for a table before its cells and pass it in.
    EXPECT_TRUE(ReadNodeBorders(n->ndStyleBorderBD, *n)) << id;
    if (style) {
      EXPECT_TRUE(ReadNodeStyle(*n, parent)) << id;
    }
    nodes_.push_back(std::move(n));
    return nodes_.back().get();
  }

 private:
  json snap_;
  std::unique_ptr<TZvoRec> rec_;
  std::deque<std::unique_ptr<TPRNTrode>> nodes_;
};

// The doctype puts the page in standards mode. The cells have no style of their own, so their
// borders can come only from the attributes of their tables.
const char kTables[] =
    "<!DOCTYPE html><html><body>"
    "<table id=t1 border=1><tr><td id=c1>a</td></tr></table>"
    "<table id=t0 border=0><tr><td id=c0>a</td></tr></table>"
    "<table id=tr border=1 bordercolor=red><tr><td id=cr>a</td></tr></table>"
    "<div id=g style='border:4px groove #c86428'>g</div>"
    "</body></html>";

// Without a doctype the browser loads this in quirks mode, which the test asserts, since other
// rules for form controls apply there.
const char kQuirks[] =
    "<html><body>"
    "<input id=i1 value=x>"
    "<input id=i2 value=x style='border-color:#0000ff'>"
    "<select id=s1><option>one</option></select>"
    "</body></html>";

TEST(NodeStyleTest, BordersFromTheBrowsersComputedStyles) {
  // The rules are those of the hand-made cases, but the styles come from a page loaded in the
  // browser, so the test also fails if the browser words its computed values differently from
  // plainStyle().
  auto page = zvo::browser::openPage();
  SnapshotDoc doc(SnapshotDoc::load(*page, QString::fromLatin1(kTables)));
  ASSERT_TRUE(doc.loaded());
  ASSERT_TRUE(doc.standards());
  const TColor red = rgb(255, 0, 0);
  TPRNTrode* t1 = doc.node("t1");
  TPRNTrode* c1 = doc.node("c1", t1);
  TPRNTrode* t0 = doc.node("t0");
  TPRNTrode* c0 = doc.node("c0", t0);
  TPRNTrode* tr = doc.node("tr");
  TPRNTrode* cr = doc.node("cr", tr);
  TPRNTrode* g = doc.node("g");
  ASSERT_TRUE(t1 && c1 && t0 && c0 && tr && cr && g);
  // A bordered table: 1-pixel outset frame, 1-pixel inset cells.
  EXPECT_EQ(widths(t1->ndStyleBorderBD), (Sides{1, 1, 1, 1}));
  EXPECT_EQ(t1->ndStyleBorderBD.tyTop, sbsOutset);
  EXPECT_EQ(widths(c1->ndStyleBorderBD), (Sides{1, 1, 1, 1}));
  EXPECT_EQ(c1->ndStyleBorderBD.tyLeft, sbsInset);
  EXPECT_EQ(c1->ndStyleBorderBD.tyBottom, sbsInset);
  // border=0: no borders at all.
  EXPECT_EQ(widths(t0->ndStyleBorderBD), (Sides{0, 0, 0, 0}));
  EXPECT_EQ(widths(c0->ndStyleBorderBD), (Sides{0, 0, 0, 0}));
  // bordercolor red: light and dark are red, so the outset and inset sides show red.
  for (const TDPBound* b : {&tr->ndStyleBorderBD, &cr->ndStyleBorderBD})
    for (TColor c : {b->cLeft, b->cTop, b->cRight, b->cBottom, b->cLeftIn, b->cTopIn, b->cRightIn, b->cBottomIn})
      EXPECT_EQ(c, red);
  // A CSS groove in standards mode: dark outside on the left and top, inside on the right and bottom.
  const TDPBound& gb = g->ndStyleBorderBD;
  EXPECT_EQ(widths(gb), (Sides{4, 4, 4, 4}));
  EXPECT_EQ(gb.tyLeft, sbsGroove);
  EXPECT_EQ(gb.cLeft, rgb(50, 25, 10));
  EXPECT_EQ(gb.cLeftIn, rgb(200, 100, 40));
  EXPECT_EQ(gb.cRight, rgb(200, 100, 40));
  EXPECT_EQ(gb.cRightIn, rgb(50, 25, 10));
}

TEST(NodeStyleTest, FormControlBordersFromTheBrowserInQuirksMode) {
  // The two inputs differ only in the inline border colour, so the comparison shows that this
  // alone decides between the native look and the CSS borders.
  auto page = zvo::browser::openPage();
  SnapshotDoc doc(SnapshotDoc::load(*page, QString::fromLatin1(kQuirks)));
  ASSERT_TRUE(doc.loaded());
  ASSERT_FALSE(doc.standards());
  TPRNTrode* i1 = doc.node("i1");
  TPRNTrode* i2 = doc.node("i2");
  TPRNTrode* s1 = doc.node("s1");
  ASSERT_TRUE(i1 && i2 && s1);
  // The default input: the native look.
  const TDPBound& a = i1->ndStyleBorderBD;
  EXPECT_EQ(widths(a), (Sides{1, 1, 1, 1}));
  EXPECT_EQ(a.tyLeft, sbsSolid);
  EXPECT_EQ(a.cLeft, rgb(226, 227, 234));
  EXPECT_EQ(a.cTop, rgb(171, 173, 179));
  EXPECT_EQ(a.cRight, rgb(219, 223, 230));
  EXPECT_EQ(a.cBottom, rgb(227, 233, 239));
  // An inline border colour keeps the CSS borders.
  const TDPBound& b = i2->ndStyleBorderBD;
  EXPECT_EQ(widths(b), (Sides{2, 2, 2, 2}));
  EXPECT_NE(b.cLeft, rgb(226, 227, 234));
  // A select the page did not restyle: inset, 1 pixel, padding 1, grey and light grey.
  const TDPBound& s = s1->ndStyleBorderBD;
  EXPECT_EQ(widths(s), (Sides{1, 1, 1, 1}));
  EXPECT_EQ(s.tyTop, sbsInset);
  EXPECT_EQ(s.PaddingDB.wLeft, 1);
  EXPECT_EQ(s.cRight, rgb(240, 240, 240));
  EXPECT_EQ(s.cLeft, ScaleColor(rgb(105, 105, 105), 0.25));
}

// The recorded borders fixture: every CSS border style, padding, colours and a bordered table.
TEST(NodeStyleTest, StylesOfTheRecordedBordersFixture) {
  // Works on a stored snapshot, so no browser is needed. The fonts are set before any style is
  // read, because a font name is chosen from that list. The order of the nodes matters as well:
  // pad is the parent of the span, and the table has to be read before its cell.
  SnapshotDoc doc(zvo::test::storedSnapshot(QStringLiteral("borders")));
  ASSERT_TRUE(doc.loaded());
  doc.rec().ScreenFontNamesArray = {"Arial", "\"DejaVu Sans\""};
  TPRNTrode* mixed = doc.node("mixed");
  TPRNTrode* hidden = doc.node("hidden");
  TPRNTrode* dotted = doc.node("dotted");
  TPRNTrode* pad = doc.node("pad", nullptr, nullptr, true);
  TPRNTrode* span = doc.node("sp", nullptr, pad, true);
  TPRNTrode* table = doc.node("tb", nullptr, nullptr, true);
  TPRNTrode* cell = doc.node("c1", table, table, true);
  ASSERT_TRUE(mixed && hidden && dotted && pad && span && table && cell);

  // inset top, outset right, groove bottom, ridge left, each in its own colour.
  const TDPBound& m = mixed->ndStyleBorderBD;
  // In the order left, top, right, bottom: the ridge is 8 wide, the inset 2, the outset 4 and the
  // groove 6.
  EXPECT_EQ(widths(m), (Sides{8, 2, 4, 6}));
  EXPECT_EQ(m.tyTop, sbsInset);
  EXPECT_EQ(m.tyRight, sbsOutset);
  EXPECT_EQ(m.tyBottom, sbsGroove);
  EXPECT_EQ(m.tyLeft, sbsRidge);
  // Standards-mode shades apply to each side by its own style. The inset top and the outset right
  // show half the colour, 85. The groove at the bottom and the ridge at the left have the full 170
  // outside and a quarter inside, 42.5 cut to 42.
  EXPECT_EQ(m.cTop, rgb(85, 0, 0));
  EXPECT_EQ(m.cTopIn, rgb(85, 0, 0));
  EXPECT_EQ(m.cRight, rgb(0, 85, 0));
  EXPECT_EQ(m.cBottom, rgb(0, 0, 170));
  EXPECT_EQ(m.cBottomIn, rgb(0, 0, 42));
  EXPECT_EQ(m.cLeft, rgb(170, 170, 0));
  EXPECT_EQ(m.cLeftIn, rgb(42, 42, 0));

  EXPECT_EQ(widths(hidden->ndStyleBorderBD), (Sides{0, 0, 0, 0}));
  EXPECT_EQ(hidden->ndStyleBorderBD.tyTop, sbsHidden);
  const TDPBound& d = dotted->ndStyleBorderBD;
  EXPECT_EQ(widths(d), (Sides{0, 4, 0, 1}));
  EXPECT_EQ(d.tyTop, sbsDotted);
  EXPECT_EQ(d.tyBottom, sbsDouble);
  EXPECT_EQ(d.cBottom, rgb(0x65, 0x43, 0x21));

  const TDPBound& p = pad->ndStyleBorderBD;
  EXPECT_EQ(p.PaddingDB.wTop, 5);
  EXPECT_EQ(p.PaddingDB.wRight, 7);
  EXPECT_EQ(p.PaddingDB.wBottom, 9);
  EXPECT_EQ(p.PaddingDB.wLeft, 11);
  EXPECT_EQ(widths(p), (Sides{1, 1, 1, 1}));
  EXPECT_EQ(pad->ftFontName, "DejaVu Sans");
  EXPECT_EQ(pad->ftFontHeight, 13);
  // 13 pixels are 9.75 points, rounded to 10.
  EXPECT_EQ(pad->ftFontSize, 10);
  EXPECT_EQ(pad->ftFontColor, rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(span->ftFontColor, rgb(0xcc, 0x00, 0xcc));
  EXPECT_EQ(span->ftFontName, "DejaVu Sans");

  // The table's own attributes, and its cell's border from the bordered table.
  EXPECT_EQ(table->ndStyleBorderBD.strTableBorder, "2");
  EXPECT_EQ(table->ndStyleBorderBD.strTableBorderLight, "#008000");
  EXPECT_EQ(table->ndNodeCellspacing, 3);
  EXPECT_EQ(table->noNodeCellpadding, 4);
  EXPECT_EQ(widths(table->ndStyleBorderBD), (Sides{2, 2, 2, 2}));
  EXPECT_EQ(table->ndStyleBorderBD.cTop, rgb(0, 0x80, 0));
  EXPECT_EQ(cell->ndStyleBorderBD.strTableBorderColor, "#008000");
  // The cell is one pixel wide although its table has border 2, the rule for cells in bordered
  // tables.
  EXPECT_EQ(widths(cell->ndStyleBorderBD), (Sides{1, 1, 1, 1}));
  EXPECT_EQ(cell->ndStyleBorderBD.PaddingDB.wLeft, 4);
  EXPECT_EQ(cell->ndStyleBorderBD.cBottom, rgb(0, 0x80, 0));
  EXPECT_TRUE(cell->ndVisible);
}

// Everything the two readers fill, as one text a field a line.
std::string readFields(const TPRNTrode& n) {
  // The text makes two nodes comparable with one check and shows by name which field differs. A
  // field that is not listed here is not compared by the cache test, so a new field of the readers
  // has to be added.
  const TDPBound& b = n.ndStyleBorderBD;
  QStringList f;
  const auto add = [&](const char* name, const auto& v) {
    // Texts are taken as they are; numbers, flags and enum values are all written as whole
    // numbers.
    if constexpr (std::is_convertible_v<decltype(v), QString>)
      f << QString::fromLatin1(name) + u'=' + v;
    else
      f << QString::fromLatin1(name) + u'=' + QString::number(qlonglong(v));
  };
  add("padding", b.PaddingDB.wTop), add("padding", b.PaddingDB.wRight), add("padding", b.PaddingDB.wBottom),
      add("padding", b.PaddingDB.wLeft);
  add("widths", b.wLeft), add("widths", b.wTop), add("widths", b.wRight), add("widths", b.wBottom);
  add("styles", b.tyLeft), add("styles", b.tyTop), add("styles", b.tyRight), add("styles", b.tyBottom);
  add("colours", b.cLeft), add("colours", b.cTop), add("colours", b.cRight), add("colours", b.cBottom);
  add("inner", b.cLeftIn), add("inner", b.cTopIn), add("inner", b.cRightIn), add("inner", b.cBottomIn);
  add("light", b.cLight), add("dark", b.cDark), add("border", b.strTableBorder), add("bordercolor", b.strTableBorderColor);
  add("font", n.ftFontName), add("height", n.ftFontHeight), add("size", n.ftFontSize);
  add("spacing", n.ftFontLetterSpacing), add("line", n.ftLineHeightPX), add("list", n.ndListStyleType);
  add("position", n.ndListStylePosition), add("image", n.ndListStyleImage), add("transform", n.ndtext_transform);
  add("indent", n.intUl_OLleftMargin), add("colour", n.ftFontColor), add("fontstyle", n.ftFontStyle);
  add("overline", n.ndOverline), add("absolute", n.ndPosAbsolute), add("auto", n.blOverflowAuto);
  add("hidden", n.blOverflowHidden), add("margin", n.ndMargin_left), add("margin", n.ndMargin_Right);
  add("margin", n.ndMargin_Top), add("margin", n.ndMargin_Bottom), add("fixed", n.blTableLayoutFixed);
  // The clip is written as whether the node clips itself, because the two runs compared have
  // different nodes and so different addresses.
  add("clips", n.nearOverHiddenTrode == &n), add("z", n.ndNodeZ_Index), add("after", n.blPageBreakAfter);
  add("before", n.blPageBreakBefore), add("breaks", n.ndBreakPages), add("visibility", n.NDStyleVisibility);
  add("visible", n.ndVisible), add("weight", n.ftFontOffWeight), add("align", n.ndNodeAlign);
  add("justify", n.blTextAlignJusty), add("colspan", n.ndNodeColspan), add("rowspan", n.ndNodeRowspan);
  add("valign", n.ndNodeVAlign), add("cellspacing", n.ndNodeCellspacing), add("cellpadding", n.noNodeCellpadding);
  add("collapse", n.ndBorderCollapse), add("sum", n.ndSumData), add("tdata", n.strNDSumData);
  add("format", n.NDformat), add("tclass", n.NDTClass), add("tindex", n.NDTIndex), add("thin", n.blBorderThin);
  add("xformat", n.xFormat), add("pagerows", n.NDPageRows), add("writing", n.ndWriteMode);
  add("above", n.blTextUnderlineAbove), add("filter", n.ndFilter), add("zoom", n.intZoom100);
  add("ellipsis", n.blTextOverflowEllips);
  return f.join(u'\n').toStdString();
}

// Reads every element of the snapshot below parent, a node each, with the cache or without.
void readAll(const json& doc, const json& element, TPRNTrode* parent, TPRNTrode* table, TZvoRec* rec,
             StyleCache* cache, std::deque<std::unique_ptr<TPRNTrode>>& out) {
  // Walks the tree recursively and adds a parent before its children, so the same index means the
  // same element in each run over one document. The element passed in is not read itself, only
  // what lies below it.
  const auto c = element.find("c");
  if (c == element.end()) return;
  for (const json& e : *c) {
    // Text nodes and elements without a computed style are passed over, together with whatever is
    // below them.
    if (e.value("t", 0) != 1 || !e.contains("s")) continue;
    auto n = std::make_unique<TPRNTrode>();
    n->ZvoTrode = rec;
    n->ndNode = &e;
    n->ndNodeType = 1;
    n->ndNodeName = QString::fromStdString(e.value("n", std::string())).toLower();
    n->ndNodeCurStyle = n->ndNodeCurStyle2 = n->ndNodeCurStyle3 = &doc["styles"].at(e.at("s").get<size_t>());
    if (e.contains("i")) n->ndNodeStyle = &doc["styles"].at(e.at("i").get<size_t>());
    n->blDocType = doc["doc"].value("compatMode", std::string()) == "CSS1Compat";
    n->tableTrode = table;
    // A node without a parent becomes the root; those below take it over, so layers and page
    // breaks gather there in document order.
    n->rootTrode = parent ? parent->rootTrode : n.get();
    n->pRootFontHeight = n->pBootHTMLFontHeight = 16;
    // Borders come before the children are visited, so that a cell finds its table's record
    // filled.
    EXPECT_TRUE(ReadNodeBorders(n->ndStyleBorderBD, *n, cache));
    EXPECT_TRUE(ReadNodeStyle(*n, parent, cache));
    // Taken before the move, which leaves n empty; the node itself stays where it is in memory.
    TPRNTrode* self = n.get();
    out.push_back(std::move(n));
    // A table becomes the table of everything below it, until a nested table takes its place.
    readAll(doc, e, self, self->ndNodeName == QLatin1String("table") ? self : table, rec, cache, out);
  }
}

// The build's cache of style values gives each node what reading afresh gives it, over every
// recorded fixture: shared style objects under parents of other heights, tables and cells.
// Relative sizes a page writes itself, each style shared by children of parents of other heights.
json relativeSizesDoc() {
  json styles = json::array();
  // Positions in this list are the style numbers used below: 1 and 2 are the parents' 10px and
  // 30px, 3 to 6 the relative sizes.
  for (const char* size : {"16px", "10px", "30px", "smaller", "2em", "150%", "larger"}) {
    json st = plainStyle();
    st["font-size"] = size;
    styles.push_back(st);
  }
  json children = json::array();
  // The same four span styles are used under parents of 10, 30 and again 10 pixels. 150% has to
  // give 15, then 45, then 15; a cache that went by the style alone would repeat the first answer.
  for (int parentStyle : {1, 2, 1})
    children.push_back({{"t", 1}, {"n", "div"}, {"s", parentStyle}, {"c", {{{"t", 1}, {"n", "span"}, {"s", 3}},
                                                                           {{"t", 1}, {"n", "span"}, {"s", 4}},
                                                                           {{"t", 1}, {"n", "span"}, {"s", 5}},
                                                                           {{"t", 1}, {"n", "span"}, {"s", 6}}}}});
  return {{"doc", {{"compatMode", "CSS1Compat"}}}, {"styles", styles},
          {"root", {{"t", 1}, {"n", "html"}, {"s", 0}, {"c", {{{"t", 1}, {"n", "body"}, {"s", 0}, {"c", children}}}}}}};
}

TEST(NodeStyleTest, TheStyleCacheReadsAsReadingAfresh) {
  // The list of recorded snapshots must not be empty, or the test would run on the made-up
  // document alone.
  QStringList names = zvo::test::recordedSnapshotNames();
  ASSERT_FALSE(names.isEmpty());
  names << QString();  // the relative sizes
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const json doc = name.isEmpty() ? relativeSizesDoc() : zvo::test::storedSnapshot(name);
    ASSERT_TRUE(doc.is_object() && doc.contains("root"));
    TZvoRec rec(nullptr);
    rec.ScreenFontNamesArray = {"Arial", "\"DejaVu Sans\"", "\"Times New Roman\""};
    std::deque<std::unique_ptr<TPRNTrode>> fresh, cached;
    // One cache serves all nodes of one document and is dropped with it, because the style objects
    // it is used with belong to that document.
    StyleCache cache;
    readAll(doc, doc["root"], nullptr, nullptr, &rec, nullptr, fresh);
    readAll(doc, doc["root"], nullptr, nullptr, &rec, &cache, cached);
    // The sizes are compared first because the loop below uses one index for both lists. The lower
    // limit keeps a document with hardly any elements from passing unnoticed; the made-up one has
    // 16, a body, 3 divs and 12 spans.
    ASSERT_EQ(fresh.size(), cached.size());
    ASSERT_GT(fresh.size(), 3u);
    for (size_t i = 0; i < fresh.size(); ++i)
      EXPECT_EQ(readFields(*cached[i]), readFields(*fresh[i])) << fresh[i]->ndNodeName.toStdString() << " #" << i;
  }
}

}  // namespace
}  // namespace zvox
