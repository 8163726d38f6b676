/*
 * Checks the functions that turn CSS and HTML attribute text into pixels, weights, flags and
 * codes. Each test is a table of inputs and expected results run through one loop, with the row
 * number printed on failure because all rows share the same assertion. The functions take
 * everything they need as arguments, so rows are independent of one another. Much of each table
 * covers text that cannot be read, which yields a default instead of an error.
 */
#include "html/CssValue.h"

#include <gtest/gtest.h>

namespace zvox {
namespace {

using zvo::com::Variant;

// Rows are filled by position, so a new field belongs at the end unless every row is changed with
// it.
struct LengthCase {
  int row;
  Variant value;
  // Pixels per inch scale the physical units: 1in is 96 pixels at 96 and 120 at 120.
  int32_t ppi;
  int32_t expected;  // with the default -1
};

TEST(CssValueTest, LengthsToPixels) {
  // The unit is taken out of the text and the rest must be a number. Physical units are rounded:
  // 10pt is 10 * 96 / 72 = 13.33, giving 13, and 1.5mm is 1.5 * 96 / 25.4 = 5.67, giving 6. In
  // contrast 0.97em is 15.52 and gives 15.
  const LengthCase cases[] = {
      {1, "12px", 96, 12},
      {2, "1in", 96, 96},
      {3, "2.54cm", 96, 96},
      {4, "25.4mm", 96, 96},
      {5, "72pt", 96, 96},
      {6, "6pc", 96, 96},
      {7, "1em", 96, 16},
      {8, "50%", 96, 8},
      {9, "7", 96, 7},
      {10, "", 96, -1},
      {11, "auto", 96, -1},
      {12, "inherit", 96, -1},  // holds "in"; "herit" is no number
      {13, " 12PX ", 96, 12},
      {14, "0.9em", 96, 14},    // em and % cut toward zero
      {15, "-0.9em", 96, -14},
      {16, "35%", 96, 5},
      {17, "2.5px", 96, 2},     // halves go to the even neighbour
      {18, "3.5px", 96, 4},
      {19, "10pt", 96, 13},
      {20, "1in", 120, 120},
      {21, "10rem", 96, -1},    // "em" found first; "10r" is no number
      {22, "1px 2px", 96, -1},  // every "px" removed: "1 2" is no number
      {23, "12px12px", 96, 1212},
      {24, Variant(12), 96, 12},
      {25, Variant(), 96, -1},
      {26, Variant::null(), 96, -1},
      {27, "1e20px", 96, -1},   // beyond 32 bits
      {28, "-3px", 96, -3},
      {29, "1.5mm", 96, 6},
      {30, "0.97em", 96, 15},
  };
  // The default of -1 is not a mark for every negative: "-3px" is a valid length and comes back as
  // -3.
  for (const LengthCase& c : cases)
    EXPECT_EQ(CssLengthToPx(c.value, -1, c.ppi), c.expected) << "row " << c.row;
}

struct FontSizeCase {
  int row;
  Variant value;
  // Root and parent are neighbours of the same type, so swapping them compiles. Row 9 tells them
  // apart: 2rem with root 16 and parent 20 must give 32, not 40.
  int32_t ppi, root, parent;
  int32_t expected;
};

TEST(CssValueTest, FontSizesToPixelHeights) {
  // Named sizes and the HTML sizes grow with the density, x-small from 12 to 15 and size 7 from 48
  // to 60 when it goes from 96 to 120. Percentages use the parent, so 120% of 15 is 18. Text that
  // cannot be read gives 16 in these rows, and so does a fraction below 8 such as 2.5 or 7.5.
  const FontSizeCase cases[] = {
      {1, "x-small", 96, 16, 16, 12},
      {2, "3", 96, 16, 16, 16},
      {3, "7", 96, 16, 16, 48},
      {4, "12", 96, 16, 16, 48},   // a bare number of 8 or more is the largest HTML size
      {5, "2.5", 96, 16, 16, 16},
      {6, "+1", 96, 16, 16, 16},
      {7, "1.5em", 96, 16, 16, 24},
      {8, "120%", 96, 16, 15, 18},
      {9, "2rem", 96, 16, 20, 32},  // rem is the root's, not the parent's
      {10, "xx-small", 96, 16, 16, 9},
      {11, "MEDIUM", 96, 16, 16, 16},
      {12, "xx-large", 96, 16, 16, 32},
      {13, "-1", 96, 16, 16, 13},
      {14, "-4", 96, 16, 16, 11},
      {15, "-1", 96, 3, 16, 16},
      {16, "-1", 96, 5, 16, 2},
      {17, "-2", 96, 5, 16, 16},
      {18, "-1", 96, -16, 16, 13},  // root taken as an absolute value
      {19, "50%", 96, 16, -20, 10}, // parent likewise
      {20, "12pt", 96, 16, 16, 16},
      {21, "0.5in", 96, 16, 16, 48},
      {22, "1pc", 96, 16, 16, 16},
      {23, "13.3333px", 96, 16, 16, 13},
      {24, "", 96, 16, 16, 16},
      {25, "inherit", 96, 16, 16, 16},
      {26, "8", 96, 16, 16, 48},
      {27, "7.5", 96, 16, 16, 16},
      {28, "x-small", 120, 16, 16, 15},
      {29, "7", 120, 16, 16, 60},
      {30, "12", 120, 16, 16, 48},  // fixed pixels whatever the density
      {31, "2.54cm", 96, 16, 16, 96},
      {32, "12.5px", 96, 16, 16, 12},
      {33, Variant(), 96, 16, 16, 16},
      {34, "0px", 96, 16, 16, 0},
      {35, "abc", 96, 16, 16, 16},
      {36, "1e12px", 96, 16, 16, 16},
  };
  for (const FontSizeCase& c : cases)
    EXPECT_EQ(CssFontSizeToPx(c.value, c.ppi, c.root, c.parent), c.expected) << "row " << c.row;
}

TEST(CssValueTest, SmallerAndLargerFollowTheLadderOfSizes) {
  struct Step {
    int row;
    int32_t parent, smaller, larger;
  };
  // A parent between two rungs moves to the nearest one on the wanted side: 12 goes down to 10 or
  // up to 13. Below the ladder, smaller takes about two thirds, so 9 gives 6, but 1 stays 1 and
  // never becomes 0. From 49 upward larger returns the parent unchanged, while smaller still
  // shrinks it, as 75 to 50.
  const Step steps[] = {
      {1, 1, 1, 10},   {2, 3, 2, 10},   {3, 4, 3, 10},   {4, 5, 3, 10},   {5, 6, 4, 10},
      {6, 7, 5, 10},   {7, 8, 5, 10},   {8, 9, 6, 10},   {9, 10, 7, 10},  {10, 11, 10, 12},
      {11, 12, 10, 13}, {12, 13, 10, 13}, {13, 14, 13, 15}, {14, 15, 13, 16}, {15, 16, 13, 18},
      {16, 17, 16, 18}, {17, 18, 16, 18}, {18, 19, 18, 23}, {19, 23, 18, 23}, {20, 24, 18, 32},
      {21, 25, 24, 32}, {22, 31, 24, 32}, {23, 32, 24, 48}, {24, 33, 32, 57}, {25, 48, 32, 72},
      {26, 49, 48, 49}, {27, 60, 48, 60}, {28, 72, 48, 72}, {29, 73, 49, 73}, {30, 74, 49, 74},
      {31, 75, 50, 75}, {32, 100, 66, 100}, {33, 2, 1, 10},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(CssFontSizeToPx("smaller", 96, 16, s.parent), s.smaller) << "row " << s.row;
    // The blanks and the capital letter check that the keyword is trimmed and compared without
    // regard to case.
    EXPECT_EQ(CssFontSizeToPx(" Larger ", 96, 16, s.parent), s.larger) << "row " << s.row;
  }
}

// Keywords must match exactly here, unlike in the size functions: "BOLD" and " bold" both fall to
// 400, while "bold" gives 600. A number has to be whole, so 550.0 is accepted and 550.5 falls back
// to 400.
TEST(CssValueTest, FontWeights) {
  const struct {
    int row;
    Variant value;
    int32_t expected;
  } cases[] = {
      {1, Variant(700), 700},  {2, "700", 700},         {3, "bold", 600},     {4, "BOLD", 400},
      {5, "normal", 400},      {6, "lighter", 200},     {7, " bold", 400},    {8, "bolder", 400},
      {9, "", 400},            {10, Variant(550.0), 550}, {11, Variant(550.5), 400}, {12, "100", 100},
      {13, Variant(), 400},    {14, "950", 950},
  };
  for (const auto& c : cases) EXPECT_EQ(CssFontWeight(c.value), c.expected) << "row " << c.row;
}

TEST(CssValueTest, FontStyleFlagsOnlyAdd) {
  const struct {
    int row;
    Variant value;
    // The flags passed in survive whatever the text says, even "none" or "normal", so results of
    // several properties can be gathered by feeding one call's result into the next.
    TFontStyles before, expected;
  } cases[] = {
      {1, "italic", 0, fsItalic},
      {2, "oblique", 0, fsItalic},
      {3, "underline line-through", 0, fsUnderline | fsStrikeOut},
      {4, "none", fsBold, fsBold},
      {5, "BOLD", 0, fsBold},
      {6, "strike", fsItalic, fsItalic | fsStrikeOut},
      {7, "normal", 0, 0},
      {8, Variant(), fsUnderline, fsUnderline},
      {9, "overline", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CssFontStyleFlags(c.value, c.before), c.expected) << "row " << c.row;
}

TEST(CssValueTest, AlignmentCodes) {
  const struct {
    int row;
    const char* text;
    // The defaults lie outside the codes that the keywords produce, 0 to 2 across and 0, 4 or 8
    // down, so a fallback cannot pass for a match. Each text goes through both functions, which
    // also proves that "left" means nothing vertically and "top" nothing horizontally.
    int32_t align, valign;  // defaults 7 and 9
  } cases[] = {
      {1, "left", 0, 9},        {2, "CENTER", 1, 9},       {3, "right", 2, 9},    {4, "justify", 7, 9},
      {5, "", 7, 9},            {6, "top", 7, 0},          {7, "text-top", 7, 0}, {8, "bottom", 7, 8},
      {9, "text-bottom", 7, 8}, {10, "Middle", 7, 4},      {11, "baseline", 7, 9}, {12, "-webkit-center", 7, 9},
      {13, " right ", 2, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CssTextAlign(c.text, 7), c.align) << "row " << c.row;
    EXPECT_EQ(CssVerticalAlign(c.text, 9), c.valign) << "row " << c.row;
  }
}

// Blanks around the number are allowed, but the rest must be an integer in full: "3px" and "2.5"
// give the default, where a length would accept both. A value too large for 32 bits gives the
// default too, not a wrapped number.
TEST(CssValueTest, IntegerAttributes) {
  const struct {
    int row;
    const char* text;
    int32_t expected;  // default 5
  } cases[] = {
      {1, "3", 3},  {2, " 3 ", 3}, {3, "", 5},  {4, "  ", 5}, {5, "2.5", 5},
      {6, "abc", 5}, {7, "-2", -2}, {8, "99999999999", 5}, {9, "+4", 4}, {10, "3px", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(AttrToInt(c.text, 5), c.expected) << "row " << c.row;
}

// Case is ignored, and an empty or unknown name becomes inset, not none.
TEST(CssValueTest, BorderStyleNames) {
  const struct {
    int row;
    const char* text;
    TBordStyle expected;
  } cases[] = {
      {1, "none", sbsNone},     {2, "solid", sbsSolid},   {3, "inset", sbsInset},   {4, "outset", sbsOutset},
      {5, "dotted", sbsDotted}, {6, "dashed", sbsDashed}, {7, "double", sbsDouble}, {8, "groove", sbsGroove},
      {9, "ridge", sbsRidge},   {10, "hidden", sbsHidden}, {11, "Dotted", sbsDotted}, {12, "", sbsInset},
      {13, "wavy", sbsInset},
  };
  for (const auto& c : cases) EXPECT_EQ(CssBorderStyle(c.text), c.expected) << "row " << c.row;
}

TEST(CssValueTest, BorderWidths) {
  // Stands for an element without a table border attribute, so the width text and the style decide
  // alone.
  const TableBorderState none;
  const struct {
    int row;
    const char* width;
    TBordStyle style;
    const char* inlineStyle;
    const char* tag;
    // Matters for a medium double border: 3 pixels when true, 4 when false.
    bool standards;
    // The flag says whether the number beside it applies: row 22 has {false, 2} and keeps its own
    // 5px. When it applies, a td takes the number even with style none, as row 12 shows. A table
    // with an inline style differs: "none" gives 0 despite a 2, and "solid" with 0 falls back to
    // the medium width of 4.
    TableBorderState table;
    int32_t expected;
  } cases[] = {
      {1, "thin", sbsSolid, "", "div", true, none, 2},
      {2, "thick", sbsSolid, "", "div", true, none, 6},
      {3, "medium", sbsDouble, "", "div", true, none, 3},
      {4, "medium", sbsDouble, "", "div", false, none, 4},
      {5, "medium", sbsSolid, "", "div", true, none, 4},
      {6, "1px", sbsNone, "", "div", true, none, 0},
      {7, "1px", sbsNone, "", "select", true, none, 1},
      {8, "1px", sbsHidden, "", "div", true, none, 0},
      {9, "3px", sbsSolid, "", "div", true, none, 3},
      {10, "0.5em", sbsSolid, "", "div", true, none, 8},
      {11, "MEDIUM", sbsDouble, "", "div", true, none, 3},
      // The table's border attribute governs.
      {12, "medium", sbsNone, "", "td", true, {true, 1}, 1},
      {13, "medium", sbsSolid, "", "td", true, {true, 0}, 0},
      {14, "medium", sbsSolid, "solid", "td", true, {true, 3}, 3},  // only a table weighs its inline style
      {15, "medium", sbsNone, "", "table", true, {true, 2}, 2},
      {16, "medium", sbsSolid, "solid", "table", true, {true, 0}, 4},
      {17, "medium", sbsDouble, "double", "table", true, {true, 0}, 3},
      {18, "medium", sbsNone, "none", "table", true, {true, 2}, 0},
      {19, "medium", sbsHidden, "hidden", "table", false, {true, 2}, 0},
      {20, "medium", sbsNone, "none", "table", true, {true, 0}, 0},
      {21, "medium", sbsSolid, "solid", "table", true, {true, 2}, 2},
      {22, "5px", sbsSolid, "", "table", true, {false, 2}, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CssBorderWidthToPx(c.width, c.style, c.inlineStyle, c.tag, c.standards, 96, c.table), c.expected)
        << "row " << c.row;
}

// The flag can be switched on but not off: "collapse" in any case gives 1, and other text returns
// the default, so "separate" with a default of 1 stays 1.
TEST(CssValueTest, CollapseFlag) {
  const struct {
    int row;
    Variant value;
    int32_t defaultValue, expected;
  } cases[] = {
      {1, "collapse", 0, 1}, {2, "separate", 0, 0}, {3, "", 1, 1},       {4, "COLLAPSE", 0, 1},
      {5, Variant(), 1, 1},  {6, "separate", 1, 1}, {7, Variant::null(), 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CssCollapseFlag(c.value, c.defaultValue), c.expected) << "row " << c.row;
}

}  // namespace
}  // namespace zvox
