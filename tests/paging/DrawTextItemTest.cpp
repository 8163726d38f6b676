// The text drawer on real bitmaps: page types, multi-page texts, page numbers,
// letter spacing and rotation.
#include <gtest/gtest.h>

#include <QImage>

#include "paging/DrawPrintCanvasUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

using namespace zvox;
using zvo::gdi::PainterCanvas;

namespace {

// Anti-aliased text counts as ink below grey 160.
QImage WhitePage(int w = 300, int h = 200) { return zvo::test::whiteImage(w, h); }
int DarkIn(const QImage& img, QRect r) { return zvo::test::darkIn(img, r, 160); }
int RightmostDark(const QImage& img) { return zvo::test::rightmostDark(img, 160); }

void MakeText(TModiControl& item, const QString& text, TPRNPageType type, int left, int top, int width,
              int height) {
  item.SetObjectType(cdtText);
  item.TextControl()->Text = text;
  item.TextControl()->FontName = QStringLiteral("Arial");
  item.TextControl()->FontHeight = -12;  // line step Round(12 * 1.4) = 17
  item.SetptPageType(type);
  item.intPrnLeft = left, item.intPrnTop = top, item.intPrnWidth = width, item.intPrnHeight = height;
}

// No newline follows L10, so the text splits into ten lines, not eleven; the line counts expected
// below rest on that.
const QString TenLines = QStringLiteral("L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10");

}  // namespace

// A line is kept when its top lies inside the box, even if its foot does not: tops at 0, 17 and 34
// are below 40, so the third line is drawn down to 51. The result is still true, because a data
// text never carries its remaining lines to a later page.
TEST(TextDrawerTest, DataTextDropsWhatDoesNotFit) {
  TModiControl item;
  MakeText(item, TenLines, cptPageData, 10, 20, 200, 40);  // 40 / 17: lines 0..2 fit
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawTextItem(canvas, item, 1, 0, 200, 300, true));
  EXPECT_EQ(item.tmpTextAreass.size(), 10);
  // Despite its name this is a count of lines consumed so far, not a pixel position; a multi-page
  // text resumes from it.
  EXPECT_EQ(item.intPrintedBottom, 3);
  EXPECT_EQ(item.intTextLinesByPage, 3);
  EXPECT_EQ(item.rtPrintedRectBypage, QRect(10, 20, 200, 2 * 17 + 17));
  EXPECT_GT(DarkIn(img, QRect(10, 20, 60, 51)), 0);
  // The last line ends at 20 + 51 = 71, so row 72 onwards must be blank.
  EXPECT_EQ(DarkIn(img, QRect(0, 72, 300, 128)), 0);
  EXPECT_EQ(item.intPrintedStartNO, 1);
}

// One item serves all four calls, since its line count carries the progress from page to page; the
// pages must therefore be drawn in order. The lines per page are h / 17 + 1: 63 / 17 + 1 = 4, then
// 33 / 17 + 1 = 2.
TEST(TextDrawerTest, MultiPageTextContinuesWithSecondOffsets) {
  TModiControl item;
  MakeText(item, TenLines, cptMulPage, 10, 20, 200, 1000);
  item.pSecondOffUnit2.iTopOffValue = 30;
  item.pSecondOffUnit2.iLeftOffValue = 40;
  // Box 100 high: page 1 from top 20 has h = 100 - 20 - 17 = 63, four lines; later pages
  // start at 50 with h = 100 - 50 - 17 = 33, two lines each.
  struct Step {
    int page, bottom;
    bool finished;
    int top, left;
  } steps[] = {{1, 4, false, 20, 10}, {2, 6, false, 50, 50}, {3, 8, false, 50, 50}, {4, 10, true, 50, 50}};
  for (const Step& s : steps) {
    QImage img = WhitePage(300, 100);
    PainterCanvas canvas(img);
    EXPECT_EQ(DrawTextItem(canvas, item, s.page, 0, 100, 300, true), s.finished) << s.page;
    EXPECT_EQ(item.intPrintedBottom, s.bottom) << s.page;
    EXPECT_EQ(item.rtPrintedRectBypage.topLeft(), QPoint(s.left, s.top)) << s.page;
    EXPECT_EQ(DarkIn(img, QRect(0, 0, s.left, 100)), 0) << s.page;
    EXPECT_EQ(DarkIn(img, QRect(0, 0, 300, s.top)), 0) << s.page;
    EXPECT_GT(DarkIn(img, QRect(s.left, s.top, 40, 17)), 0) << s.page;
    EXPECT_TRUE(item.blOverflowOnePage == (s.page > 1));
  }
  EXPECT_EQ(item.intPrintedStartNO, 1);
  EXPECT_EQ(item.intPrintedEndNO, 4);
}

// With the last argument false the drawer moves through the lines and gives the same result, but
// leaves no ink and does not record a first printed page. A dry run can thus count pages with an
// item of its own.
TEST(TextDrawerTest, MeasuringAdvancesLikeDrawing) {
  TModiControl drawn, measured;
  MakeText(drawn, TenLines, cptMulPage, 0, 0, 200, 1000);
  MakeText(measured, TenLines, cptMulPage, 0, 0, 200, 1000);
  for (int page = 1; page <= 3; ++page) {
    QImage a = WhitePage(300, 60), b = WhitePage(300, 60);
    PainterCanvas ca(a), cb(b);
    const bool ra = DrawTextItem(ca, drawn, page, 0, 60, 300, true);
    const bool rb = DrawTextItem(cb, measured, page, 0, 60, 300, false);
    EXPECT_EQ(ra, rb) << page;
    EXPECT_EQ(drawn.intPrintedBottom, measured.intPrintedBottom) << page;
    EXPECT_EQ(DarkIn(b, b.rect()), 0);
  }
  EXPECT_EQ(measured.intPrintedStartNO, 0);
}

// Here h = 10 - 0 - 17 is negative, yet one line is consumed per page. Without that minimum the
// count would stay at 0 and a caller looping until true would never stop.
TEST(TextDrawerTest, LineTallerThanThePageStillAdvances) {
  TModiControl item;
  MakeText(item, TenLines, cptMulPage, 0, 0, 200, 1000);
  QImage img = WhitePage(300, 10);
  PainterCanvas canvas(img);
  for (int page = 1; page <= 9; ++page) EXPECT_FALSE(DrawTextItem(canvas, item, page, 0, 10, 300, false));
  EXPECT_TRUE(DrawTextItem(canvas, item, 10, 0, 10, 300, false));
  EXPECT_EQ(item.intPrintedBottom, 10);
}

// The number shown is page - startPage + startValue and the total is count - startPage +
// startValue. For {2, 1, 3, 10} that is 3 - 2 + 1 = 2 of 10 - 2 + 1 = 9. Pages before startPage
// show nothing.
struct NumberCase {
  int startPage, startValue, page, count;
  const char* expected;  // empty: nothing drawn
};

TEST(TextDrawerTest, PageNumberItems) {
  const NumberCase cases[] = {{1, 1, 3, 10, "Page 3 of 10"}, {2, 1, 1, 10, ""}, {2, 1, 3, 10, "Page 2 of 9"},
                              {1, 5, 1, 10, "Page 5 of 14"}};
  for (const NumberCase& c : cases) {
    TModiControl item;
    MakeText(item, QStringLiteral("Page # of &"), cptPageNo, 5, 5, 250, 30);
    item.intNumberStartPage = c.startPage, item.intStartNumberValue = c.startValue;
    QImage img = WhitePage(), want = WhitePage();
    PainterCanvas canvas(img);
    EXPECT_TRUE(DrawTextItem(canvas, item, c.page, c.count, 200, 300, true));
    // For an empty expectation `want` stays white, so the image comparison at the end also proves
    // that nothing was drawn.
    if (*c.expected) {
      // The same text drawn through a plain item of the expected text.
      TModiControl plain;
      MakeText(plain, QString::fromUtf8(c.expected), cptPageData, 5, 5, 250, 30);
      PainterCanvas wc(want);
      DrawTextItem(wc, plain, 1, 0, 200, 300, true);
      // Guards against two blank images passing as equal.
      EXPECT_GT(DarkIn(img, img.rect()), 0);
    } else {
      EXPECT_EQ(item.intPrintedEndNO, 0);
    }
    EXPECT_TRUE(img == want) << c.expected;
  }
}

TEST(TextDrawerTest, LetterSpacingWidensAndIsRestored) {
  int right[2];
  for (int spaced = 0; spaced < 2; ++spaced) {
    TModiControl item;
    MakeText(item, QStringLiteral("abcdefgh"), cptPageData, 0, 0, 280, 40);
    item.intLetterSpacing = spaced ? 6 : 0;
    QImage img = WhitePage();
    PainterCanvas canvas(img);
    EXPECT_TRUE(DrawTextItem(canvas, item, 1, 0, 200, 300, true));
    // The spacing is canvas state, so a value left behind would also widen whatever is drawn next
    // on the same canvas.
    EXPECT_EQ(canvas.textCharacterExtra(), 0);
    right[spaced] = RightmostDark(img);
  }
  EXPECT_GT(right[0], 0);
  // Eight letters have seven gaps, 42 pixels at 6 each; asking for six gaps leaves room for
  // anti-aliased edges.
  EXPECT_GE(right[1], right[0] + 6 * 6);
}

TEST(TextDrawerTest, RotatedLines) {
  TModiControl item;
  MakeText(item, QStringLiteral("Rot\nRot"), cptPageData, 100, 150, 120, 60);
  item.SetintAngle(90);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  // The printed rectangle checked next grows by the line step but is not turned with the text: it
  // starts at y = 150, while the ink lies above that.
  EXPECT_TRUE(DrawTextItem(canvas, item, 1, 0, 200, 300, true));
  // Line 1 steps Round(17 * sin 90) = 17 to the right, none down.
  EXPECT_EQ(item.rtPrintedRectBypage, QRect(100, 150, 17 + 120, 17));
  EXPECT_GT(DarkIn(img, QRect(100, 100, 40, 50)), 0);  // runs upwards from the point
  EXPECT_EQ(DarkIn(img, QRect(0, 152, 300, 48)), 0);
}

TEST(TextDrawerTest, TiledAtItsOwnSize) {
  TModiControl item;
  MakeText(item, QStringLiteral("X"), cptPageData, 0, 0, 50, 40);
  item.blRepeat = true;
  QImage img = WhitePage(300, 200);
  PainterCanvas canvas(img);
  // Copies step by the item's own 50 x 40 over an area 120 wide and 100 high. The copy at (100,
  // 80) starts inside it and is drawn; the next ones would start at x = 150 or y = 120, outside.
  EXPECT_TRUE(DrawTextItem(canvas, item, 1, 0, 100, 120, true));
  EXPECT_GT(DarkIn(img, QRect(100, 80, 15, 17)), 0);  // copy (2, 2)
  EXPECT_EQ(DarkIn(img, QRect(150, 0, 150, 200)), 0);  // past the box width
  EXPECT_EQ(DarkIn(img, QRect(0, 120, 300, 80)), 0);
}

TEST(TextDrawerTest, SpacePatchPadsTheBox) {
  TModiControl item;
  MakeText(item, QStringLiteral("ab"), cptPageData, 0, 0, 200, 68);
  item.intSpacePatch = 1;
  item.intTextFrame = 1;  // upper frame per character: pads become visible
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawTextItem(canvas, item, 1, 0, 200, 300, true));
  EXPECT_EQ(item.strDefEnCNSpace, QStringLiteral(" "));
  // Pad lines at 17, 34 and 51 (Round((68 - 17) / 17) = 3), nothing at 68.
  for (int k = 1; k <= 3; ++k) EXPECT_GT(DarkIn(img, QRect(100, 17 * k, 90, 17)), 0) << k;
  // One text line and three pads fill 4 * 17 = 68, exactly the box height.
  EXPECT_EQ(DarkIn(img, QRect(0, 68, 300, 130)), 0);
}

// True means nothing is left to print, which also holds for an item that is not a text. The
// multi-page text starts at 250, below the page height of 200, so it returns false with no line
// consumed and waits for a later page; the one-line minimum does not apply there.
TEST(TextDrawerTest, WrongKindAndLaterPage) {
  TModiControl shape;
  shape.SetObjectType(cdtShape);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawTextItem(canvas, shape, 1, 0, 200, 300, true));
  TModiControl item;
  MakeText(item, TenLines, cptMulPage, 0, 250, 200, 100);
  EXPECT_FALSE(DrawTextItem(canvas, item, 1, 0, 200, 300, true));
  EXPECT_EQ(item.intPrintedBottom, 0);
  EXPECT_EQ(DarkIn(img, img.rect()), 0);
}
