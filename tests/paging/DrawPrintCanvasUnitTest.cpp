// The page drawers on real bitmaps, the page-list test and page-number texts.
#include <gtest/gtest.h>

#include <QImage>
#include <stdexcept>

#include "paging/DrawPrintCanvasUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

using namespace zvox;
using zvo::gdi::PainterCanvas;

namespace {

// Checks page-list and page-number rules against tables of inputs and expected answers, and runs
// the drawers on small white bitmaps whose pixels are read back. The helpers give an item its
// kind, text and place; a drawer then reports through its return value, the item's printed
// rectangle and page fields, and the ink. Tops run down a strip of page boxes, so 150 with boxes
// 100 high means 50 on the second page. The last test ties the forecast of DrawerOutlookOf to what
// the drawers then do with the same item.
QImage WhitePage(int w = 200, int h = 200) { return zvo::test::whiteImage(w, h); }
// The limit of 128 is mid grey, the same one the single-pixel checks use. Callers only compare the
// result with zero, so they do not depend on how many pixels a font or pen darkens.
int DarkIn(const QImage& img, QRect r) { return zvo::test::darkIn(img, r, 128); }

// Keeps the plain fields and their tenfold twins in step: a left of 10 also stores 100 in
// intPrn10Left. Setting one set without the other would leave the item with two different places.
void Place(TModiControl& item, int left, int top, int width, int height) {
  item.intPrnLeft = left, item.intPrnTop = top, item.intPrnWidth = width, item.intPrnHeight = height;
  item.intPrn10Left = left * 10, item.intPrn10Top = top * 10;
  item.intPrn10Width = width * 10, item.intPrn10Height = height * 10;
}

// The kind is set before the text control is filled. The type defaults to ordinary page data; a
// page-number type brings in the start-page rule that DrawerOutlookTest checks.
void MakeText(TModiControl& item, const QString& text, TPRNPageType type = cptPageData) {
  item.SetObjectType(cdtText);
  item.TextControl()->Text = text;
  item.TextControl()->FontName = QStringLiteral("Arial");
  item.TextControl()->FontHeight = -12;
  item.SetptPageType(type);
}

// Right and bottom are exclusive, unlike QRect::right() and bottom(): Ltrb(20, 30, 60, 60) is 40
// wide and 30 high, and its last column is 59. Equal left and right give a width of 0, as expected
// for a vertical line.
QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

}  // namespace

// ---- page lists ----

struct ListCase {
  const char* list;
  // The expected answer has three values: 0 for a blank list, 1 when the page is on the list, 2
  // when there is a list but the page is not on it.
  int count, page, expected;
};

class PageListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(PageListTest, Lists) {
  const ListCase& c = GetParam();
  EXPECT_EQ(IsPageInPageList(QString::fromUtf8(c.list), c.count, c.page), c.expected)
      << c.list << " page " << c.page << " of " << c.count;
}

// Entries are formulas parted by commas or semicolons, in either letter case. "2-5" is therefore a
// subtraction giving -3, not a range, and matches none of pages 2, 3 and 5. "5/2" gives 2.5 and
// matches page 2, and the empty entries in "first+1;;," are passed over.
INSTANTIATE_TEST_SUITE_P(Cases, PageListTest,
                         ::testing::Values(ListCase{"", 10, 1, 0}, ListCase{"   ", 10, 1, 0},
                                           ListCase{"1,3,last", 10, 1, 1}, ListCase{"1,3,last", 10, 3, 1},
                                           ListCase{"1,3,last", 10, 10, 1}, ListCase{"1,3,last", 10, 2, 2},
                                           ListCase{"last-1", 10, 9, 1}, ListCase{"last-1", 10, 10, 2},
                                           ListCase{"odd;4", 10, 1, 1}, ListCase{"odd;4", 10, 3, 1},
                                           ListCase{"odd;4", 10, 4, 1}, ListCase{"odd;4", 10, 5, 1},
                                           ListCase{"odd;4", 10, 6, 2}, ListCase{"EVEN", 10, 2, 1},
                                           ListCase{"even", 10, 3, 2}, ListCase{"0", 10, 1, 2},
                                           ListCase{"page", 10, 1, 2}, ListCase{"2-5", 10, 2, 2},
                                           ListCase{"2-5", 10, 3, 2}, ListCase{"2-5", 10, 5, 2},
                                           ListCase{"FIRST", 5, 1, 1}, ListCase{"Last", 5, 5, 1},
                                           ListCase{"first+1;;,", 5, 2, 1}, ListCase{"5/2", 5, 2, 1}));

struct NameCase {
  const char* name;
  int values;  // how many context values
  const char* expected;
};

class PageListNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PageListNameTest, Names) {
  const NameCase& c = GetParam();
  TVarantArray values;
  // The first value stands for the first page and the second for the last, so a count of 1 leaves
  // the last page unknown.
  if (c.values >= 1) values.emplace_back(int32_t(1));
  if (c.values >= 2) values.emplace_back(int32_t(9));
  EXPECT_EQ(PageListNameValue(QString::fromUtf8(c.name), values), QString::fromUtf8(c.expected)) << c.name;
}

// Both values must be present: with one value even "first" gives an empty text, although its own
// value is there. Unknown and blank names also give an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, PageListNameTest,
                         ::testing::Values(NameCase{"first", 2, "1"}, NameCase{"LAST", 2, "9"},
                                           NameCase{"other", 2, ""}, NameCase{"", 2, ""}, NameCase{"  ", 2, ""},
                                           NameCase{"first", 1, ""}, NameCase{"last", 0, ""}));

// The arguments after the formula are the first and last page, so "last-1" is 10 - 1 = 9. The
// result of "2-5" is -3, which explains why that list matches no page above. A name that cannot be
// resolved gives an empty text instead of an error.
TEST(PageListValueTest, Formulas) {
  EXPECT_EQ(PageListValue(QStringLiteral("last-1"), 1, 10), QStringLiteral("9"));
  EXPECT_EQ(PageListValue(QStringLiteral("2-5"), 1, 10), QStringLiteral("-3"));
  EXPECT_EQ(PageListValue(QStringLiteral("first"), 1, 10), QStringLiteral("1"));
  EXPECT_EQ(PageListValue(QStringLiteral("nothing"), 1, 10), QString());
}

// ---- page-number texts ----

struct NumberCase {
  const char* text;
  TPRNPageType type;
  // From the start page on, the number shown is page - startPage + startValue, and the total is
  // shifted alike. With start page 3, start value 2, page 4 of 10: 4 - 3 + 2 = 3 and 10 - 3 + 2 =
  // 9, hence "3/9".
  int startPage, startValue, page, count;
  const char* expected;
};

class PageNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PageNumberTest, Texts) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(FormatPageNumberText(QString::fromUtf8(c.text), c.type, c.startPage, c.startValue, c.page, c.count),
            QString::fromUtf8(c.expected));
}

// With both marks in the text, # is the page and & the total, whatever the type. With one kind of
// mark, the type decides the value, so "# #" as a page count reads "10 10"; with no mark the value
// is appended. Page 2 with start page 3 lies before the start and stays unshifted: "2/2", not
// "0/0".
INSTANTIATE_TEST_SUITE_P(
    Cases, PageNumberTest,
    ::testing::Values(NumberCase{"Page # of &", cptPageNo, 1, 1, 3, 10, "Page 3 of 10"},
                      NumberCase{"Page # of &", cptPageNo, 2, 1, 3, 10, "Page 2 of 9"},
                      NumberCase{"Page # of &", cptPageNo, 1, 5, 1, 10, "Page 5 of 14"},
                      NumberCase{"Page # of &", cptPageCount, 1, 1, 3, 10, "Page 3 of 10"},
                      NumberCase{"# #", cptPageCount, 1, 1, 3, 10, "10 10"},
                      NumberCase{"#", cptPageNo, 1, 1, 3, 10, "3"},
                      NumberCase{"&", cptPageNo, 1, 1, 3, 10, "3"},
                      NumberCase{"Page ", cptPageNo, 1, 1, 3, 10, "Page 3"},
                      NumberCase{"Pages ", cptPageCount, 1, 1, 3, 10, "Pages 10"},
                      NumberCase{"#/&", cptPageNo, 3, 1, 2, 2, "2/2"},
                      NumberCase{"#/&", cptPageNo, 3, 2, 4, 10, "3/9"}));

// ---- text alignment ----

TEST(TextAlignOffsetTest, Alignments) {
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  zvo::gdi::LogFont f;
  f.height = -12;
  f.faceName = QStringLiteral("Arial");
  canvas.setFont(f);
  const QString t = QStringLiteral("abc");
  // Measured with the font just selected, so the expected offsets follow the fonts installed on
  // the machine instead of fixed numbers.
  const int w = canvas.textExtent(t).width();
  // A width of 0 would turn the w - 5 cases into negative boxes, so the test stops here.
  ASSERT_GT(w, 0);
  struct Case {
    TAlignment a;
    // The offset does not go below 0: text 5 pixels wider than its box starts at the left edge,
    // centred or right-justified. Centring in w + 1 leaves one spare pixel, and 1 / 2 is 0 in
    // integers.
    int width, expected;
  } cases[] = {{taLeftJustify, 100, 0},      {taRightJustify, 100, 100 - w},
               {taCenter, 100, (100 - w) / 2}, {taCenter, w + 1, 0},
               {taRightJustify, w - 5, 0},   {taCenter, w - 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(TextAlignOffset(&canvas, t, c.a, c.width), c.expected) << c.a << " " << c.width;
  // Without a canvas nothing can be measured, and the answer must be 0 rather than a crash.
  EXPECT_EQ(TextAlignOffset(nullptr, t, taRightJustify, 100), 0);
}

// ---- frame and shapes ----

struct StripCase {
  // The box is 100 high. With base and beginA at 0, top 150 falls on page 2. A base of 2 counts
  // the strip from page 2, so top 150 falls on page 3; a beginA of 1 starts the strip after page
  // 1, so top 50 falls on page 2.
  int top, base, beginA, page;
  bool later;
};

class StripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTest, LaterPages) {
  const StripCase& c = GetParam();
  TModiControl item;
  item.SetObjectType(cdtShape);
  Place(item, 10, c.top, 20, 20);
  item.intBasePageNumberForTop = c.base;
  item.intBeginPageA_PageNO = c.beginA;
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  // The drawer answers false while the item still waits for a later page and true once it is
  // finished. The numbers after the page are the height and then the width of the page box.
  EXPECT_EQ(DrawShapeItem(canvas, item, c.page, 100, 200, true, MakeRate(1, 1)), !c.later);
  // The end page stays 0 while the item waits, and takes the page number when it is finished.
  EXPECT_EQ(item.intPrintedEndNO, c.later ? 0 : c.page);
}

INSTANTIATE_TEST_SUITE_P(Cases, StripTest,
                         ::testing::Values(StripCase{150, 0, 0, 1, true}, StripCase{150, 0, 0, 2, false},
                                           StripCase{50, 0, 1, 1, true}, StripCase{50, 0, 1, 2, false},
                                           StripCase{50, 2, 0, 2, false}, StripCase{150, 2, 0, 2, true},
                                           StripCase{150, 2, 0, 3, false}));

TEST(ShapeDrawerTest, RectangleOnItsPage) {
  TModiControl item;
  item.SetObjectType(cdtShape);
  item.ShapeControl()->Shape.SetShapeType(cstRect);
  item.ShapeControl()->Shape.Pen.Width = 1;
  Place(item, 20, 130, 40, 30);  // second page of a 100-pixel box
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawShapeItem(canvas, item, 2, 100, 200, true, MakeRate(1, 1)));
  // The printed rectangle is relative to the page: top 130 less one box of 100 gives 30, and the
  // height of 30 takes it to 60.
  EXPECT_EQ(item.rtPrintedRectBypage, Ltrb(20, 30, 60, 60));
  // One point on the left edge and one on the top edge must be dark, while the middle stays white:
  // the plain rectangle is an outline.
  EXPECT_LT(qGray(img.pixel(20, 45)), 128);
  EXPECT_LT(qGray(img.pixel(40, 30)), 128);
  EXPECT_EQ(qGray(img.pixel(40, 45)), 255);
  EXPECT_EQ(item.intPrintedStartNO, 2);
}

TEST(ShapeDrawerTest, SolidShapesAndRate) {
  TModiControl item;
  item.SetObjectType(cdtShape);
  item.ShapeControl()->Shape.SetShapeType(cstSolidRect);
  Place(item, 10, 10, 20, 20);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawShapeItem(canvas, item, 1, 300, 300, true, MakeRate(2, 3)));
  EXPECT_LT(qGray(img.pixel(40, 60)), 128);  // (20, 20) scaled by (2, 3)
  // The right edge is (10 + 20) * 2 = 60 after scaling, so x = 70 lies outside the shape.
  EXPECT_EQ(qGray(img.pixel(70, 40)), 255);
}

TEST(ShapeDrawerTest, LinesDirectionAndDegenerates) {
  struct Case {
    TPRNShapeType type;
    // A line no wider or no taller than its pen collapses to a vertical or horizontal one. Width 1
    // with pen 1 stays at x = 10 and its printed rectangle has no width; height 2 with pen 2 stays
    // at y = 10 and has no height.
    int w, h, pen;
    // The dark point lies on the expected diagonal and the light one on the opposite diagonal, so
    // swapping the two directions fails both checks. From (10, 50) up to (50, 10), x + y is 60,
    // which holds for (20, 40).
    QPoint dark, light;
    QRect rect;
  } cases[] = {
      {cstUpLine, 40, 40, 1, {20, 40}, {20, 20}, Ltrb(10, 10, 50, 50)},    // lower left to upper right
      {cstDownLine, 40, 40, 1, {20, 20}, {20, 40}, Ltrb(10, 10, 50, 50)},
      {cstUpLine, 1, 40, 1, {10, 30}, {30, 30}, Ltrb(10, 10, 10, 50)},     // no wider than the pen: vertical
      {cstDownLine, 40, 2, 2, {30, 10}, {30, 20}, Ltrb(10, 10, 50, 10)},   // no taller: horizontal
  };
  for (const Case& c : cases) {
    TModiControl item;
    item.SetObjectType(cdtShape);
    item.ShapeControl()->Shape.SetShapeType(c.type);
    item.ShapeControl()->Shape.Pen.Width = c.pen;
    Place(item, 10, 10, c.w, c.h);
    QImage img = WhitePage();
    PainterCanvas canvas(img);
    EXPECT_TRUE(DrawShapeItem(canvas, item, 1, 200, 200, true, MakeRate(1, 1)));
    EXPECT_EQ(item.rtPrintedRectBypage, c.rect) << c.type;
    EXPECT_LT(qGray(img.pixel(c.dark)), 128) << c.type << " " << c.w;
    EXPECT_EQ(qGray(img.pixel(c.light)), 255) << c.type << " " << c.w;
  }
}

TEST(ShapeDrawerTest, MeasuringDrawsNothing) {
  TModiControl item;
  item.SetObjectType(cdtShape);
  item.ShapeControl()->Shape.SetShapeType(cstSolidRect);
  Place(item, 10, 10, 20, 20);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  // With the draw flag false the drawer still works out the printed rectangle and reports the item
  // finished, but leaves the bitmap and the start page untouched.
  EXPECT_TRUE(DrawShapeItem(canvas, item, 1, 200, 200, false, MakeRate(1, 1)));
  EXPECT_EQ(item.rtPrintedRectBypage, Ltrb(10, 10, 30, 30));
  EXPECT_EQ(DarkIn(img, img.rect()), 0);
  EXPECT_EQ(item.intPrintedStartNO, 0);
}

TEST(ShapeDrawerTest, TiledAtTwiceItsSize) {
  TModiControl item;
  item.SetObjectType(cdtShape);
  item.ShapeControl()->Shape.SetShapeType(cstSolidRect);
  item.blRepeat = true;
  Place(item, 0, 0, 10, 10);
  // The bitmap is larger than the 50 x 50 page box, so a copy drawn past the box would show up.
  QImage img = WhitePage(100, 100);
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawShapeItem(canvas, item, 1, 50, 50, true, MakeRate(1, 1)));
  // Copies step by twice the size, 20 pixels, and so start at 0, 20 and 40. Thus (25, 25) is in
  // the second copy each way, (45, 5) in the third across and (15, 15) in a gap; the next would
  // start at 60.
  EXPECT_LT(qGray(img.pixel(25, 25)), 128);
  EXPECT_LT(qGray(img.pixel(45, 5)), 128);
  EXPECT_EQ(qGray(img.pixel(15, 15)), 255);
  EXPECT_EQ(qGray(img.pixel(65, 5)), 255);  // starts past the box: not drawn
}

TEST(ShapeDrawerTest, WrongKindIsFinished) {
  TModiControl item;
  item.SetObjectType(cdtText);
  // Top 500 would be page 6 of the strip, yet the answer for page 1 is true: the kind is checked
  // before the page, and the end page stays 0.
  Place(item, 0, 500, 10, 10);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawShapeItem(canvas, item, 1, 100, 100, true, MakeRate(1, 1)));
  EXPECT_EQ(item.intPrintedEndNO, 0);
}

// ---- what a drawer settles before it draws ----

// The outlook agrees with the drawer itself: Finished where the drawer answers
// true having drawn nothing, LaterPage where it answers false having drawn
// nothing, Draws where it draws (or must run to know).
TEST(DrawerOutlookTest, AgreesWithTheDrawers) {
  struct Case {
    const char* name;
    TPRNClassType kind;
    int top;          // intPrnTop in display pixels (the box is 100 high)
    int page, pageNO;  // the page drawn and intBeginPageA_PageNO
    TPRNPageType type;
    // Matters for the page-number rows: with a start of 2, page 1 is finished with nothing drawn
    // rather than put off to a later page.
    int numberStart;
    DrawerOutlook want;
  } cases[] = {
      /* 1 */ {"text on its page", cdtText, 20, 1, 0, cptPageData, 1, DrawerOutlook::Draws},
      /* 2 */ {"text two pages down its strip", cdtText, 220, 2, 0, cptPageData, 1, DrawerOutlook::LaterPage},
      /* 3 */ {"text on the third page of its strip", cdtText, 220, 3, 0, cptPageData, 1, DrawerOutlook::Draws},
      /* 4 */ {"a strip starting after page 2", cdtText, 20, 2, 2, cptPageData, 1, DrawerOutlook::LaterPage},
      /* 5 */ {"a strip starting after page 2, page 3", cdtText, 20, 3, 2, cptPageData, 1, DrawerOutlook::Draws},
      /* 6 */ {"a page number before its start page", cdtText, 20, 1, 0, cptPageNo, 2, DrawerOutlook::Finished},
      /* 7 */ {"a page number from its start page", cdtText, 20, 2, 0, cptPageNo, 2, DrawerOutlook::Draws},
      /* 8 */ {"shape on a later page", cdtShape, 150, 1, 0, cptPageData, 1, DrawerOutlook::LaterPage},
      /* 9 */ {"shape on its page", cdtShape, 150, 2, 0, cptPageData, 1, DrawerOutlook::Draws},
      /* 10 */ {"a chart on a later page", cdtChart, 150, 1, 0, cptPageData, 1, DrawerOutlook::LaterPage},
      /* 11 */ {"a table without height", cdtTable, 150, 1, 0, cptPageData, 1, DrawerOutlook::Finished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TModiControl item(nullptr);
    item.SetObjectType(c.kind);
    if (c.kind == cdtText) {
      MakeText(item, QStringLiteral("Amount 12.50"), c.type);
    } else if (c.kind == cdtShape) {
      item.ShapeControl()->Shape.SetShapeType(cstSolidRect);
    }
    // The table gets no height but a top of 150, which alone would mean a later page. Finished is
    // expected, so the missing height has to be settled before the page.
    Place(item, 10, c.top, 150, c.kind == cdtTable ? 0 : 30);
    item.intBeginPageA_PageNO = c.pageNO;
    item.intNumberStartPage = c.numberStart;
    // Asked before the drawer runs, because drawing changes the item's printed fields and the
    // forecast has to come from the untouched item.
    EXPECT_EQ(DrawerOutlookOf(item, c.page, 100), c.want);

    // A new bitmap of one page box for each case, so that ink found below comes from this drawer
    // alone.
    QImage img = WhitePage(200, 100);
    PainterCanvas canvas(img);
    // Starts as a rectangle that is not null, so the isNull checks below prove that the drawer
    // cleared it rather than left it alone.
    item.rtPrintedRectBypage = QRect(1, 1, 5, 5);
    bool done = false;
    switch (c.kind) {
      case cdtText: done = DrawTextItem(canvas, item, c.page, 3, 100, 200, true); break;
      case cdtShape: done = DrawShapeItem(canvas, item, c.page, 100, 200, true, MakeRate(1, 1)); break;
      case cdtChart: done = DrawChartItem(canvas, item, c.page, 100, 200, true); break;
      case cdtTable: done = DrawHtmlTableItem(canvas, item, c.page, 100, true); break;
      default: break;
    }
    const bool inked = DarkIn(img, img.rect()) > 0;
    switch (c.want) {
      case DrawerOutlook::Finished:
        EXPECT_TRUE(done);
        EXPECT_FALSE(inked);
        EXPECT_TRUE(item.rtPrintedRectBypage.isNull());
        break;
      case DrawerOutlook::LaterPage:
        EXPECT_FALSE(done);
        EXPECT_FALSE(inked);
        EXPECT_TRUE(item.rtPrintedRectBypage.isNull());
        break;
      // Ink is the sole requirement here; the drawer's answer is not compared.
      case DrawerOutlook::Draws: EXPECT_TRUE(inked); break;
    }
  }
}
