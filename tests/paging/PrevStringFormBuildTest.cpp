// The page builder: item rectangles, page scale and which items land on which page.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/BuilderTestTask.h"
#include "paging/PrevStringFormUnit.h"

namespace zvox {
namespace {

// Replay and DarkAt must both use this divisor. If one of them changed alone, the probes would
// look at the wrong place in the replayed image.
constexpr int kShrink = 8;  // pages are replayed at an eighth of the device size

using Task = test::BuilderTask;

QImage Replay(TZVPrinter& p, int page) { return test::ReplayPage(p, page, kShrink); }

// Dark at the display-pixel point (x, y) of the page box?
bool DarkAt(const QImage& img, const TZVPrinter& p, int x, int y) {
  // A display pixel becomes a device pixel through the printer's rate for that axis, then shrinks
  // like the replayed image. With a rate of 6.25, x = 60 gives 375 / 8 = 46.875, so column 46. The
  // two axes have separate rates.
  const int ix = int(x * double(p.rFactScreenRateX) / kShrink), iy = int(y * double(p.rFactScreentRateY) / kShrink);
  // A probe outside the image counts as not dark, so an expected false also passes when the point
  // misses the page. Pair such a probe with a page where it is expected to be true.
  if (ix < 0 || iy < 0 || ix >= img.width() || iy >= img.height()) return false;
  // The limit is on the 0 to 255 grey scale. The probes lie inside their shapes, such as (60, 60)
  // for a shape that starts at (50, 50), so a rounded coordinate does not fall on a blurred edge.
  return qGray(img.pixel(ix, iy)) < 100;
}

// ---- item rectangles

TEST(CalcItemPageRect, LocksAndPercentagesFollowThePageBox) {
  // Each case places the same item, 50 x 40 at (100, 200), on a page box of bw x bh. The wanted
  // numbers follow from a paper of 700 x 1000, which leaves a right margin of 700 - 100 - 50 = 550
  // and a bottom margin of 1000 - 200 - 40 = 760. Centre gives (1400 - 50) / 2 = 675, and client
  // gives a width of 1400 - 100 - 550 = 750.
  struct Case {
    const char* name;
    TPRNHorzOrient h;
    TPRNVertOrient v;
    bool percentLeft, percentWidth;
    int bw, bh;
    int wantLeft, wantTop, wantWidth, wantHeight;
  } cases[] = {
      {"plain", chnLeft, cvnTop, false, false, 1400, 2000, 100, 200, 50, 40},
      {"right keeps the right margin", chnRight, cvnTop, false, false, 1400, 2000, 1400 - 50 - 550, 200, 50, 40},
      {"centre", chnCenter, cvnCenter, false, false, 1400, 2000, 675, 980, 50, 40},
      {"client keeps both margins", chnClient, cvnClient, false, false, 1400, 2000, 100, 200, 750, 1040},
      {"bottom", chnLeft, cvnBottom, false, false, 1400, 2000, 100, 2000 - 40 - 760, 50, 40},
      {"percent left and width", chnLeft, cvnTop, true, true, 1400, 2000, 200, 200, 100, 40},
  };
  for (const Case& c : cases) {
    Task t;
    TModiControl* m = t.Shape(100, 200, 50, 40);
    m->SethnHorzOrnt(c.h);
    m->SethnVertOrnt(c.v);
    // Unit 5 turns the value into a share of the paper's width. Left 100 of 700 becomes 200 of
    // 1400 and width 50 becomes 100, while top and height keep their plain values.
    if (c.percentLeft) m->p4BoundUnit4.iLeftUnit = 5;
    if (c.percentWidth) m->p4BoundUnit4.iWidthUnit = 5;
    // The last two arguments are the printer's top and left offsets, in that order. They are zero
    // here so that the table shows alignment and percentages alone.
    t.form.CalcItemPageRect(m, c.bw, c.bh, 0, 0);
    EXPECT_EQ(m->intPrnLeft, c.wantLeft) << c.name;
    EXPECT_EQ(m->intPrnTop, c.wantTop) << c.name;
    EXPECT_EQ(m->intPrnWidth, c.wantWidth) << c.name;
    EXPECT_EQ(m->intPrnHeight, c.wantHeight) << c.name;
    // The intPrn10 fields hold the same rectangle in tenths of a unit and must stay in step with
    // the whole-number fields.
    EXPECT_EQ(m->intPrn10Left, c.wantLeft * 10) << c.name;
    EXPECT_EQ(m->intPrn10Width, c.wantWidth * 10) << c.name;
  }
}

TEST(CalcItemPageRect, PaperPositionStartPageAndSecondOffsets) {
  Task t;
  // The paper's own position is added to the item's: 30 + 100 = 130 for left and 20 + 200 = 220
  // for top.
  t.paper.SetBounds(30, 20, 700, 1000);
  TModiControl* m = t.Shape(100, 200, 50, 40);
  // Each start page moves the item down by one full box height, so 2 adds 2 * 1000 to the top.
  m->intBeginPage = 2;
  m->pSecondOffUnit2.iTopOffUnit = 5;
  // With unit 5 the offset is in hundredths of a percent of the box height, so 2500 gives 1000 *
  // 0.25 = 250. The left offset below has no unit set and passes through as 7.
  m->pSecondOffUnit2.iTopOffC = 2500;  // 25 %
  m->pSecondOffUnit2.iLeftOffC = 7;
  t.form.CalcItemPageRect(m, 700, 1000, 5, 9);
  EXPECT_EQ(m->intPrnLeft, 130);
  EXPECT_EQ(m->intPrnTop, 220 + 2000);
  EXPECT_EQ(m->pSecondOffUnit2.iTopOffValue, 250);
  EXPECT_EQ(m->pSecondOffUnit2.iLeftOffValue, 7);
  // Listed pages place the item themselves: no start-page move.
  m->strPageIndex = QStringLiteral("3");
  // The call computes the rectangle afresh from the item's bounds. The 2000 of the first call is
  // gone and does not add up over repeated calls.
  t.form.CalcItemPageRect(m, 700, 1000, 5, 9);
  EXPECT_EQ(m->intPrnTop, 220);
  // Positions counted from the paper's edge lose the printer's offsets.
  t.rec->SData.blPositionBaseOnPaper = true;
  // The page list is still set, so the start page plays no part. The results are 220 - 5 = 215 for
  // top and 130 - 9 = 121 for left.
  t.form.CalcItemPageRect(m, 700, 1000, 5, 9);
  EXPECT_EQ(m->intPrnTop, 215);
  EXPECT_EQ(m->intPrnLeft, 121);
}

TEST(CalcPageScale, PercentModes) {
  // rX and rY are divisors: data size over page size, or one over the wanted percentage. So 80 %
  // gives 1 / 0.8 = 1.25, and data 500 wide on a page of 1000 gives 0.5. The auto modes use the
  // ratio of one axis for both. With the two flags set, an axis that overflows is shrunk and one
  // that fits stays at 1, as 300 on 1200 does.
  struct Case {
    const char* name;
    TZMPercentage pc;
    int dataW, dataH;
    double rX, rY;
    int type;
  } cases[] = {
      {"80 %", {0, 0.8, 0.8, false, false}, 100, 100, 1.25, 1.25, 0},
      {"full width", {1, 0, 0, false, false}, 500, 300, 0.5, 1, 1},
      {"full height", {2, 0, 0, false, false}, 500, 300, 1, 0.25, 2},
      {"full page", {3, 0, 0, false, false}, 500, 300, 0.5, 0.25, 3},
      {"auto width", {4, 0, 0, false, false}, 500, 300, 0.5, 0.5, 4},
      {"auto height", {5, 0, 0, false, false}, 500, 300, 0.25, 0.25, 5},
      {"too wide", {0, 0, 0, true, true}, 2000, 300, 2, 1, 1},
      {"too wide and tall", {0, 0, 0, true, true}, 2000, 2400, 2, 2, 3},
  };
  for (const Case& c : cases) {
    // Every case uses a page of 1000 x 1200, so "full height" is 300 / 1200 = 0.25. The reported
    // type can differ from the mode passed in: mode 0 with both axes too large comes back as 3.
    const PageScale s = CalcPageScale(c.pc, c.dataW, c.dataH, 1000, 1200);
    EXPECT_DOUBLE_EQ(s.rX, c.rX) << c.name;
    EXPECT_DOUBLE_EQ(s.rY, c.rY) << c.name;
    EXPECT_EQ(s.iPercentType, c.type) << c.name;
  }
}

// ---- builds

// Which of the shapes (by top-left probe) are dark on each page.
std::vector<std::vector<bool>> Drawn(TZVPrinter& p, const std::vector<QPoint>& probes) {
  // The outer index is the page and the inner one the probe. Comparing the whole result therefore
  // checks the page count too, since an extra page adds a row.
  std::vector<std::vector<bool>> out;
  for (int n = 1; n <= p.PageCount(); ++n) {
    const QImage img = Replay(p, n);
    std::vector<bool> row;
    for (QPoint q : probes) row.push_back(DarkAt(img, p, q.x(), q.y()));
    out.push_back(row);
  }
  return out;
}

TEST(BuildPages, StripsGroupsEveryPageItemsAndPageLists) {
  struct Case {
    const char* name;
    std::function<void(Task&)> setup;
    std::vector<QPoint> probes;
    std::vector<std::vector<bool>> want;
  };
  // The setups share one rule: intBeginPage counts the page breaks before an item, so a data item
  // lands on page intBeginPage + 1. Data items determine how many pages there are, and cptHeadFoot
  // items repeat on those pages unless a list or a start page limits them.
  const Case cases[] = {
      {"a data shape on page 1 only; a header on every page",
       [](Task& t) {
         t.Shape(50, 50, 40, 40);
         t.Shape(50, 300, 40, 40)->intBeginPage = 2;  // NewPage twice: page 3
         t.Shape(200, 10, 40, 20, cptHeadFoot);
       },
       {{60, 60}, {60, 310}, {210, 15}},
       {{true, false, true}, {false, false, true}, {false, true, true}}},
      {"a second NewPageA group starts after the first ends",
       [](Task& t) {
         // The first group ends on page 2, and the second group's count begins behind it, which
         // puts its item on page 3. Page 1 stays empty for both probes.
         t.Shape(50, 50, 40, 40)->intBeginPage = 1;  // group 0, drawn on page 2
         t.Shape(150, 50, 40, 40)->intBeginPageA = 1;  // group 1: page 3
       },
       {{60, 60}, {160, 60}},
       {{false, false}, {true, false}, {false, true}}},
      {"page lists choose pages; a finished item is drawn again where listed",
       [](Task& t) {
         // The item sits on page 4, which fixes the total that "last-1" needs: 4 - 1 = 3. The item
         // listed as "2-5" is expected on none of the four pages, and the one with
         // intNumberStartPage 4 appears on page 4 alone.
         t.Shape(50, 50, 40, 40)->intBeginPage = 3;  // four pages
         t.Shape(150, 50, 40, 40, cptHeadFoot)->strPageIndex = QStringLiteral("odd");
         t.Shape(250, 50, 40, 40, cptHeadFoot)->strPageIndex = QStringLiteral("last-1");
         t.Shape(350, 50, 40, 40)->strPageIndex = QStringLiteral("1,3");
         t.Shape(450, 50, 40, 40, cptHeadFoot)->strPageIndex = QStringLiteral("2-5");
         t.Shape(550, 50, 40, 40, cptHeadFoot)->intNumberStartPage = 4;
       },
       {{60, 60}, {160, 60}, {260, 60}, {360, 60}, {460, 60}, {560, 60}},
       {{false, true, false, true, false, false},
        {false, false, false, false, false, false},
        {false, true, true, true, false, false},
        {true, false, false, false, false, true}}},
      {"preview-only items are left out of print builds",
       [](Task& t) {
         t.Shape(50, 50, 40, 40)->blPreviewOnly = true;
         t.Shape(150, 50, 40, 40);
       },
       {{60, 60}, {160, 60}},
       {{false, true}}},
      {"hidden data items count as finished",
       [](Task& t) {
         // If it were visible, this item would need five pages. Hidden, it must not hold the build
         // open, so the header is left with a single page.
         auto* m = t.Shape(50, 50, 40, 40);
         m->intBeginPage = 4;
         m->SetVisible(false);
         t.Shape(150, 50, 40, 40, cptHeadFoot);
       },
       {{60, 60}, {160, 60}},
       {{false, true}}},
  };
  for (const Case& c : cases) {
    Task t;
    c.setup(t);
    // A failed build leaves no printer to replay, so the assertion ends the whole test and the
    // later cases do not run.
    ASSERT_TRUE(t.form.BuildPages(true)) << c.name;
    TZVPrinter* p = t.form.ZVPrinter();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Drawn(*p, c.probes), c.want) << c.name;
    // The flag marks a running build and has to be down again once BuildPages returns, because
    // other actions of the form wait for it.
    EXPECT_FALSE(t.form.blPrinting);
  }
}

TEST(BuildPages, DryRunCountsPagesOnlyWhenNeeded) {
  Task t;
  t.Shape(50, 50, 40, 40)->intBeginPage = 2;
  ASSERT_TRUE(t.form.BuildPages(true));
  // Nothing on the form asks for the total yet, so the counting pass is skipped and its result
  // stays 0, although the build itself makes three pages.
  EXPECT_EQ(t.form.PageCountOfDryRun(), 0);
  EXPECT_EQ(t.form.ZVPrinter()->PageCount(), 3);
  // Placing an item on "last" requires the total before the first page is drawn. That forces the
  // counting pass, which finds the three pages of the shape above.
  t.Shape(150, 50, 40, 40, cptHeadFoot)->strPageIndex = QStringLiteral("last");
  ASSERT_TRUE(t.form.BuildPages(false));
  EXPECT_EQ(t.form.PageCountOfDryRun(), 3);
  EXPECT_EQ(Drawn(*t.form.ZVPrinter(), {{160, 60}}), (std::vector<std::vector<bool>>{{false}, {false}, {true}}));
}

TEST(BuildPages, OnlyEveryPageItemsGiveOnePage) {
  Task t;
  t.Shape(50, 50, 40, 40, cptHeadFoot);
  t.Shape(150, 50, 40, 40, cptPageNo);
  ASSERT_TRUE(t.form.BuildPages(true));
  // Neither item carries data that could end the build or lengthen it. The result must be one page
  // and not zero.
  EXPECT_EQ(t.form.ZVPrinter()->PageCount(), 1);
  EXPECT_EQ(t.form.PageCountOfDryRun(), 0);
}

TEST(BuildPages, TheViewGetsTheNewPrinterBeforeTheOldIsFreed) {
  std::vector<TZVPrinter*> given, heldAtHandOver;
  Task t;
  t.Shape(50, 50, 40, 40);
  // The callback records both the printer it receives and the one the form still owns at that
  // moment. A view that draws from the old printer can let go of it while it still exists.
  t.form.SetViewPrinter = [&](TZVPrinter* p) {
    given.push_back(p);
    heldAtHandOver.push_back(t.form.ZVPrinter());  // the old printer is still owned, not yet freed
  };
  ASSERT_TRUE(t.form.BuildPages(true));
  // This pointer outlives its printer, which the second build replaces. Below it is compared as an
  // address and must not be dereferenced.
  TZVPrinter* first = t.form.ZVPrinter();
  ASSERT_TRUE(t.form.BuildPages(true));
  ASSERT_EQ(given.size(), 2u);
  EXPECT_EQ(given[0], first);
  EXPECT_EQ(given[1], t.form.ZVPrinter());
  EXPECT_EQ(heldAtHandOver[0], nullptr);
  EXPECT_EQ(heldAtHandOver[1], first);
  // The lambda refers to the local task and vectors, so it is detached before the form is
  // destroyed.
  t.form.SetViewPrinter = nullptr;
}

TEST(BuildPages, ATurnedItemTurnsItsPageBeforeAnythingIsDrawn) {
  Task t;
  t.Shape(50, 50, 40, 40);  // drawn first, must survive the turn
  auto* turned = t.Shape(150, 50, 40, 40);
  // The angle belongs to the item but applies to its whole page. The build has to know it before
  // the first shape is drawn, or that shape would be lost or end up in the wrong place.
  turned->intAngleOfPageInside = 90;
  ASSERT_TRUE(t.form.BuildPages(true));
  TZVPrinter* p = t.form.ZVPrinter();
  ASSERT_EQ(p->PageCount(), 1);
  EXPECT_EQ(p->getPageAngleByNumber(1), 90);
  const QImage img = Replay(*p, 1);
  // The probes use the same coordinates as on an unturned page, since items keep their positions
  // within the turned page box.
  EXPECT_TRUE(DarkAt(img, *p, 60, 60));
  EXPECT_TRUE(DarkAt(img, *p, 160, 60));
}

}  // namespace
}  // namespace zvox
