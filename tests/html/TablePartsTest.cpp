// The table part drawers on trees built from recorded browser snapshots (no browser): which
// body rows each page takes, the head and foot with their computed cells, and bad tables.
#include "html/TableParts.h"

#include <QImage>
#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <vector>

#include "platform/gdi/PainterCanvas.h"
#include "support/RecordedTables.h"

namespace zvox {
namespace {

using zvo::test::findTrodeById;
using zvo::test::RecordedTable;
using Rows = std::vector<int>;

void forEachNode(TPRNTrode* node, const std::function<void(TPRNTrode*)>& f) {
  if (!node) return;
  f(node);
  for (auto& c : node->Childs) forEachNode(c.get(), f);
}

// A spoiled tree has lost nodes that others still point at: the links and grid entries
// to nodes no longer in the tree are dropped, as a tree built without them would have none.
void dropLinksToRemovedNodes(TPRNTrode* main) {
  std::set<const TPRNTrode*> live;
  forEachNode(main, [&](TPRNTrode* n) { live.insert(n); });
  auto keep = [&](TPRNTrode*& p) {
    if (p && !live.count(p)) p = nullptr;
  };
  forEachNode(main, [&](TPRNTrode* n) {
    keep(n->leftTrode);
    keep(n->topTrode);
    keep(n->bottomTrode);
    keep(n->firstTDtrode);
    keep(n->nearOverHiddenTrode);
    for (auto& row : n->TBCells)
      for (TtableCell& cell : row) keep(cell.prnTrode);
  });
}

// The grid rows of the cells marked drawn.
std::vector<bool> drawnRows(TPRNTrode* main) {
  std::vector<bool> rows(main->TBCells.size(), false);
  forEachNode(main, [&](TPRNTrode* n) {
    if ((n->ndNodeName == "td" || n->ndNodeName == "th") && n->blPrinted && n->pRowID >= 0 &&
        size_t(n->pRowID) < rows.size())
      rows[size_t(n->pRowID)] = true;
  });
  return rows;
}

struct Walk {
  std::vector<Rows> pages;  // the rows each page took
  std::vector<TTablePartState> states;
  bool ended = false;
};

// The body over pages of the given height, as the table page loop walks it.
Walk walkBody(TPRNTrode* main, const TWEBFormData& web, int height, bool draw, bool linked,
              zvo::gdi::Canvas* canvas = nullptr, int maxPages = 60, bool walkFromFirstChild = false) {
  Walk w;
  int32_t top = 0, lastRow = -1;
  bool nothing = false;
  std::vector<bool> before = drawnRows(main);
  for (int page = 1; page <= maxPages; ++page) {
    // Every child looked at again, as if the walk kept no start of its own.
    if (walkFromFirstChild) forEachNode(main, [](TPRNTrode* n) { n->firstUndrawnChild = 0; });
    TTablePartState s;
    s.iPageTop = top;
    s.iPageLimit = top + height;
    s.iMaxRowID = lastRow;
    s.blDraw = draw;
    s.blLinked = linked;
    s.blPrevPageNothing = nothing;
    TTablePageInfo info;
    info.iTablePageNO = page;
    info.iFromTrID = lastRow + 1;
    const TTablePartState r = DrawTableBodyRows(canvas, main, s, clWhite, 0, 0, false, false, false, false, true,
                                                false, false, info, &web, nullptr);
    const std::vector<bool> now = drawnRows(main);
    Rows taken;
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] && !before[i]) taken.push_back(int(i));
    before = now;
    w.pages.push_back(taken);
    w.states.push_back(r);
    top = r.iPageTop;
    lastRow = r.iMaxRowID;
    nothing = r.blPrevPageNothing;
    if (r.blComplete) {
      w.ended = true;
      break;
    }
  }
  return w;
}

Rows range(int from, int to) {
  Rows r;
  for (int i = from; i <= to; ++i) r.push_back(i);
  return r;
}

bool anyInk(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

// ---- body rows over pages

TEST(TableBodyRowsTest, EachRowOnceInOrderOnTheFirstPageWhereItFits) {
  // Twelve rows of 20 px from tree y 0.
  struct Case {
    int row;
    int height;
    std::vector<Rows> pages;
  } cases[] = {
      {1, 100, {range(0, 4), range(5, 9), range(10, 11)}},
      {2, 240, {range(0, 11)}},
      {3, 239, {range(0, 10), {11}}},
      {4, 60, {range(0, 2), range(3, 5), range(6, 8), range(9, 11)}},
      {5, 30, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}}},
      // Less than a row: each row is drawn alone, overrunning the page.
      {6, 5, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    RecordedTable t(QStringLiteral("table-pages"));
    ASSERT_TRUE(t.main());
    const Walk w = walkBody(t.main(), t.web, c.height, true, false);
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(w.pages, c.pages);
    // The last row drawn and the bottom reached are reported per page.
    for (size_t p = 0; p < w.pages.size(); ++p) {
      EXPECT_EQ(w.states[p].iMaxRowID, w.pages[p].back());
      EXPECT_EQ(w.states[p].iPageTop, 20 * (w.pages[p].back() + 1));
    }
  }
}

TEST(TableBodyRowsTest, StartingAtTheFirstUndrawnChildChangesNothing) {
  struct Case {
    int row;
    const char* fixture;
    int height;
  } cases[] = {{1, "table-pages", 100}, {2, "table-pages", 5}, {3, "table-odd", 50}, {4, "table-odd", 10},
               {5, "table-odd", 30}, {6, "table-norows", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    RecordedTable a(QString::fromLatin1(c.fixture)), b(QString::fromLatin1(c.fixture));
    const Walk quick = walkBody(a.main(), a.web, c.height, true, false);
    const Walk whole = walkBody(b.main(), b.web, c.height, true, false, nullptr, 60, true);
    EXPECT_EQ(quick.pages, whole.pages);
    ASSERT_EQ(quick.states.size(), whole.states.size());
    for (size_t i = 0; i < quick.states.size(); ++i) {
      EXPECT_EQ(quick.states[i].iPageTop, whole.states[i].iPageTop);
      EXPECT_EQ(quick.states[i].iMaxRowID, whole.states[i].iMaxRowID);
      EXPECT_EQ(quick.states[i].iMinRowBottom, whole.states[i].iMinRowBottom);
      EXPECT_EQ(quick.states[i].blComplete, whole.states[i].blComplete);
      EXPECT_EQ(quick.states[i].rcBounds, whole.states[i].rcBounds);
    }
  }
}

TEST(TableBodyRowsTest, MeasuringTakesTheSameRowsAndPaintsNoText) {
  QImage measured(300, 400, QImage::Format_RGB32), drawn(300, 400, QImage::Format_RGB32);
  measured.fill(Qt::white);
  drawn.fill(Qt::white);
  zvo::gdi::PainterCanvas mc(measured), dc(drawn);
  RecordedTable a(QStringLiteral("table-pages")), b(QStringLiteral("table-pages"));
  const Walk m = walkBody(a.main(), a.web, 100, false, false, &mc);
  const Walk d = walkBody(b.main(), b.web, 100, true, false, &dc);
  EXPECT_EQ(m.pages, d.pages);
  ASSERT_EQ(m.states.size(), d.states.size());
  for (size_t i = 0; i < m.states.size(); ++i) {
    EXPECT_EQ(m.states[i].iPageTop, d.states[i].iPageTop);
    EXPECT_EQ(m.states[i].iMaxRowID, d.states[i].iMaxRowID);
    EXPECT_EQ(m.states[i].blComplete, d.states[i].blComplete);
    EXPECT_EQ(m.states[i].rcBounds, d.states[i].rcBounds);
  }
  // The cells' background fill (white here) is all a measuring pass paints.
  EXPECT_FALSE(anyInk(measured));
  EXPECT_TRUE(anyInk(drawn));
}

TEST(TableBodyRowsTest, AFinishedPassDrawsNothingUntilItsMarksAreCleared) {
  RecordedTable t(QStringLiteral("table-pages"));
  const Walk first = walkBody(t.main(), t.web, 100, true, false);
  const Walk again = walkBody(t.main(), t.web, 100, true, false);
  ASSERT_EQ(again.pages.size(), 1u);
  EXPECT_TRUE(again.pages[0].empty());
  EXPECT_TRUE(again.ended);
  ResetHtmlPrintFlags(t.main());
  for (bool drawn : drawnRows(t.main())) EXPECT_FALSE(drawn);
  EXPECT_EQ(t.main()->firstUndrawnChild, 0);
  const Walk second = walkBody(t.main(), t.web, 100, true, false);
  EXPECT_EQ(second.pages, first.pages);
}

TEST(TableBodyRowsTest, OddRowsKeepTheirPlaceAndNothingIsLost) {
  // Rows: 0 (1..21), 1..3 under a rowspan of 3 (21..81), 4 tall (81..232), 5 thin (232..233),
  // 6 with a nested table (233..275), 7 (275..295).
  struct Case {
    int row;
    int height;
    std::vector<Rows> pages;
  } cases[] = {
      // The span's first row fits: its three rows stay on that page.
      {1, 50, {range(0, 3), {4}, {5, 6}, {7}}},
      {2, 30, {{0}, range(1, 3), {4}, {5}, {6}, {7}}},
      // Pages smaller than the tall row: it is drawn alone; the span still goes whole.
      {3, 100, {range(0, 3), {4}, range(5, 7)}},
      {4, 10, {{0}, range(1, 3), {4}, {5}, {6}, {7}}},
      {5, 400, {range(0, 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    RecordedTable t(QStringLiteral("table-odd"));
    const Walk w = walkBody(t.main(), t.web, c.height, true, false);
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(w.pages, c.pages);
    // The nested table's lines are drawn with its row.
    for (const char* id : {"i1", "i2"}) {
      TPRNTrode* cell = findTrodeById(t.main(), QString::fromLatin1(id));
      ASSERT_TRUE(cell);
      bool lines = false;
      forEachNode(cell, [&](TPRNTrode* n) {
        for (const TLineText& l : n->Texts) lines = lines || l.blPrinted;
      });
      EXPECT_TRUE(lines) << id;
    }
  }
}

TEST(TableBodyRowsTest, ALinkedTableWhoseFirstRowDoesNotFitWaitsOnePage) {
  RecordedTable t(QStringLiteral("table-pages"));
  const Walk w = walkBody(t.main(), t.web, 10, true, true);
  ASSERT_GE(w.pages.size(), 2u);
  EXPECT_TRUE(w.pages[0].empty());
  EXPECT_TRUE(w.states[0].blPrevPageNothing);
  EXPECT_FALSE(w.states[0].blComplete);
  EXPECT_EQ(w.pages[1], Rows{0});
  EXPECT_FALSE(w.states[1].blPrevPageNothing);
  EXPECT_TRUE(w.ended);
}

TEST(TableBodyRowsTest, BadTablesEndWithinBoundedPages) {
  struct Case {
    int row;
    const char* fixture;
    std::function<void(RecordedTable&)> spoil;
    size_t maxPages;
    size_t rows;
  } cases[] = {
      // Every row 0 px at the top.
      {1, "table-pages",
       [](RecordedTable& t) {
         forEachNode(t.main(), [](TPRNTrode* n) {
           n->ndNodeRect.top = n->ndNodeRect.bottom = 0;
           for (TLineText& l : n->Texts) l.lineTxtRect.top = l.lineTxtRect.bottom = 0;
         });
       },
       1, 12},
      // Rows upside down.
      {2, "table-pages",
       [](RecordedTable& t) {
         forEachNode(t.main(), [](TPRNTrode* n) { std::swap(n->ndNodeRect.top, n->ndNodeRect.bottom); });
       },
       13, 12},
      // Rows and cells without any children.
      {3, "table-pages",
       [](RecordedTable& t) {
         forEachNode(t.main(), [](TPRNTrode* n) {
           if (n->ndNodeName == "td") n->Childs.clear();
         });
       },
       13, 12},
      {4, "table-odd", [](RecordedTable&) {}, 9, 8},
      // The row taller than the page without its cells: the rows after it still come.
      {5, "table-odd",
       [](RecordedTable& t) {
         TPRNTrode* tall = findTrodeById(t.main(), QStringLiteral("tall"));
         ASSERT_TRUE(tall && tall->matherTrode);
         tall->matherTrode->Childs.clear();
       },
       9, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    RecordedTable t(QString::fromLatin1(c.fixture));
    c.spoil(t);
    dropLinksToRemovedNodes(t.main());
    const Walk w = walkBody(t.main(), t.web, 10, true, false);
    EXPECT_TRUE(w.ended);
    EXPECT_LE(w.pages.size(), c.maxPages);
    size_t rows = 0;
    for (const Rows& p : w.pages) rows += p.size();
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(TableBodyRowsTest, ATableWithoutRowsEndsOnItsFirstPageWithItsCaption) {
  RecordedTable t(QStringLiteral("table-norows"));
  ASSERT_TRUE(t.main());
  const Walk w = walkBody(t.main(), t.web, 10, true, false);
  ASSERT_EQ(w.pages.size(), 1u);
  EXPECT_TRUE(w.ended);
  TPRNTrode* caption = findTrodeById(t.main(), QStringLiteral("cap"));
  ASSERT_TRUE(caption);
  int lines = 0, drawn = 0;
  forEachNode(caption, [&](TPRNTrode* n) {
    for (const TLineText& l : n->Texts) ++lines, drawn += l.blPrinted;
  });
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(drawn, 3);
}

// ---- head and foot

TEST(TableHeadFootTest, ComputedCellsShowThePagesValues) {
  RecordedTable t(QStringLiteral("table-pages"));
  ASSERT_TRUE(t.head() && t.foot());
  QImage img(300, 400, QImage::Format_RGB32);
  img.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(img);
  TPRNTrode* sub = findTrodeById(t.foot(), QStringLiteral("fs"));
  TPRNTrode* all = findTrodeById(t.foot(), QStringLiteral("fa"));
  TPRNTrode* pageNo = findTrodeById(t.head(), QStringLiteral("hp"));
  ASSERT_TRUE(sub && all && pageNo);
  const auto lineOf = [](TPRNTrode* cell) { return cell->Childs.at(0)->Texts.at(0).ovLineText; };
  const auto valueOf = [](TPRNTrode* cell) { return cell->Childs.at(0)->strTDataCellValue; };
  struct Case {
    int row;
    int page, from, to;
    const char* subValue;
  } cases[] = {{1, 1, 0, 4, "15"}, {2, 2, 5, 9, "40"}, {3, 3, 10, 11, "23"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TTablePageInfo info;
    info.iTablePageNO = c.page;
    info.iTablePageCount = 3;
    info.iFromTrID = c.from;
    info.iToTrID = c.to;
    TTablePartState s;
    s.iOffsetX = 10;
    s.iOffsetY = 300;
    s.rcBounds = TRect{10, 300, 10, 300};
    t.foot()->blTmpClearBodyBGColor = false;
    DrawTableHeadFoot(&canvas, t.foot(), s, clWhite, 0, 0, MakeBorderDrawOptions(true, true, 2, 0), info, &t.web);
    EXPECT_EQ(valueOf(sub), QString::fromLatin1(c.subValue));
    // "##" collapses for good; the page kinds keep their "#".
    EXPECT_EQ(lineOf(sub), QStringLiteral("sub #"));
    // The all-rows value is frozen into the line at its first drawing.
    EXPECT_EQ(lineOf(all), QStringLiteral("all 78"));
    EXPECT_TRUE(s.blFirstCellSeen);
    EXPECT_EQ(s.rcBounds.top, 300);
    EXPECT_EQ(s.rcBounds.bottom, 300 + t.foot()->ndNodeRect.bottom);

    TTablePartState h;
    h.iOffsetX = 10;
    h.rcBounds = TRect{10, 0, 10, 0};
    TTablePageInfo headInfo = info;
    headInfo.iFromTrID = headInfo.iToTrID = -1;
    t.head()->blTmpClearBodyBGColor = false;
    DrawTableHeadFoot(&canvas, t.head(), h, clWhite, 0, 0, MakeBorderDrawOptions(true, true, 1, 0), headInfo, &t.web);
    EXPECT_EQ(valueOf(pageNo), QString::number(c.page));
    EXPECT_EQ(lineOf(pageNo), QStringLiteral("page #"));
  }
  EXPECT_TRUE(anyInk(img));
}

TEST(TableHeadFootTest, TheBackgroundIsFilledOncePerPart) {
  RecordedTable t(QStringLiteral("table-pages"));
  QImage img(300, 100, QImage::Format_RGB32);
  img.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(img);
  TTablePageInfo info;
  TTablePartState s;
  // Lines and borders go to layer 0: a layer with nothing of its own fills the background
  // alone, and only while the latch is clear and the table has a background.
  EXPECT_EQ(t.main()->ndStrBackGroundColor, QStringLiteral("transparent"));
  DrawTableHeadFoot(&canvas, t.foot(), s, 0x0000FF, 0, 7, MakeBorderDrawOptions(true, true, 2, 0), info, &t.web);
  EXPECT_FALSE(anyInk(img));
  t.main()->ndStrBackGroundColor = QStringLiteral("#0000ff");
  t.foot()->blTmpClearBodyBGColor = true;
  DrawTableHeadFoot(&canvas, t.foot(), s, 0x0000FF, 0, 7, MakeBorderDrawOptions(true, true, 2, 0), info, &t.web);
  EXPECT_FALSE(anyInk(img));
  t.foot()->blTmpClearBodyBGColor = false;
  DrawTableHeadFoot(&canvas, t.foot(), s, 0x0000FF, 0, 7, MakeBorderDrawOptions(true, true, 2, 0), info, &t.web);
  EXPECT_TRUE(t.foot()->blTmpClearBodyBGColor);
  EXPECT_EQ(img.pixel(20, 10) & 0xFFFFFF, 0xFF0000u);  // 0x0000FF is red in GDI order
}

// ---- helpers

TEST(TablePartHelpersTest, CollapseDoubleHash) {
  struct Case {
    int row;
    const char* in;
    const char* out;
  } cases[] = {{1, "", ""}, {2, "#", "#"}, {3, "##", "#"}, {4, "###", "#"}, {5, "a ## b #### c", "a # b # c"},
               {6, "no hash", "no hash"}, {7, "#####x#", "#x#"}};
  for (const Case& c : cases)
    EXPECT_EQ(CollapseDoubleHash(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.row;
}

TEST(TablePartHelpersTest, MergeRectKeepTop) {
  struct Case {
    int row;
    TRect a, b, out;
  } cases[] = {{1, {10, 10, 20, 20}, {0, 0, 30, 30}, {0, 10, 30, 30}},
               {2, {10, 10, 20, 20}, {12, 12, 18, 18}, {10, 10, 20, 20}},
               {3, {10, 10, 10, 10}, {15, 40, 25, 50}, {10, 10, 25, 50}},
               {4, {10, 10, 20, 20}, {5, 0, 8, 5}, {5, 10, 20, 20}}};
  for (const Case& c : cases) EXPECT_EQ(MergeRectKeepTop(c.a, c.b), c.out) << c.row;
}

}  // namespace
}  // namespace zvox
