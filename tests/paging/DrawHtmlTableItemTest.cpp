// The table item's page drawer over pages, on trees built from recorded browser snapshots: a
// measuring pass and a drawing pass, the row record, linked and every-page tables, bad tables.
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

#include "paging/DrawPrintCanvasUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/RecordedTables.h"

namespace zvox {
namespace {

using zvo::test::findTrodeById;
using zvo::test::RecordedTable;

constexpr int kBox = 150;  // page box height

// A table item holding the fixture's trees.
struct TableItem {
  RecordedTable table;
  TModiControl item;
  explicit TableItem(const QString& fixture, int top = 10, int height = 1000) : table(fixture) {
    item.SetObjectType(cdtTable);
    item.intPrnLeft = 5, item.intPrnTop = top, item.intPrnWidth = 190, item.intPrnHeight = height;
    item.WEBFormData.MainTrode = std::move(table.web.MainTrode);
    item.WEBFormData.HeadTrode = std::move(table.web.HeadTrode);
    item.WEBFormData.FootTrode = std::move(table.web.FootTrode);
    item.WEBFormData.blExistData = true;
  }
  TPRNTrode* main() { return item.WEBFormData.MainTrode.get(); }
  QString value(TPRNTrode* tree, const char* id) {
    TPRNTrode* cell = findTrodeById(tree, QString::fromLatin1(id));
    return cell && !cell->Childs.empty() ? cell->Childs[0]->strTDataCellValue : QStringLiteral("?");
  }
  // The builder's start of a pass.
  void startPass() { item.intPrintedBottom = 0, item.blPrevPageNothing = false; }
};

bool anyInk(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

QImage whitePage() {
  QImage img(200, kBox, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

TEST(DrawHtmlTableItemTest, MeasuringAndDrawingPassesAgreePageByPage) {
  // The first cell 1 px below the top of 9, head and foot 20 px each: 100 px of body, five
  // rows a page.
  TableItem t(QStringLiteral("table-pages"), 9);
  struct Page {
    bool done;
    int32_t first, last;
    const char* sub;
  } expected[] = {{false, 0, 4, "15"}, {false, 5, 9, "40"}, {true, 10, 11, "23"}};
  for (bool draw : {false, true}) {
    SCOPED_TRACE(draw ? "drawing" : "measuring");
    t.startPass();
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      QImage img = whitePage();
      zvo::gdi::PainterCanvas canvas(img);
      const Page& e = expected[page - 1];
      EXPECT_EQ(DrawHtmlTableItem(canvas, t.item, page, kBox, draw), e.done);
      EXPECT_EQ(t.item.iPrintedTrID, e.last);
      ASSERT_GE(t.main()->iFromTrIDDarry.size(), size_t(page));
      EXPECT_EQ(t.main()->iFromTrIDDarry[size_t(page - 1)], e.first);
      EXPECT_EQ(t.main()->iToTrIDarry[size_t(page - 1)], e.last);
      EXPECT_EQ(t.value(t.item.WEBFormData.FootTrode.get(), "fs"), QString::fromLatin1(e.sub));
      EXPECT_EQ(t.value(t.item.WEBFormData.HeadTrode.get(), "hp"), QString::number(page));
      // The count is known once the measuring pass is through.
      EXPECT_EQ(t.value(t.item.WEBFormData.HeadTrode.get(), "hc"), QString::number(draw ? 3 : page));
      // What a linked item follows: down to the foot's bottom.
      const int rows = e.last - e.first + 1;
      EXPECT_EQ(t.item.rtPrintedRectBypage.top(), 9);
      EXPECT_EQ(t.item.rtPrintedRectBypage.bottom() + 1, 9 + 1 + 20 + 20 * rows + 20);
      // The head and foot draw on whatever canvas they get (the builder's throw-away one when
      // measuring); the body only when drawing.
      EXPECT_EQ(anyInk(img.copy(0, 9 + 1 + 20 + 1, 200, 20 * rows - 2)), draw);
    }
    EXPECT_EQ(t.item.iTablePageCount, 3);
    EXPECT_EQ(t.item.iTablePageNO, 0);
  }
}

TEST(DrawHtmlTableItemTest, ALinkedTableWithNoRoomShowsNothingOnThatPage) {
  struct Case {
    int row;
    bool linked;
    bool firstDone;
    bool inkOnFirst;
    int32_t lastOnFirst;
  } cases[] = {{1, true, false, false, -1}, {2, false, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TableItem t(QStringLiteral("table-pages"), 140);
    TModiControl before;
    if (c.linked) t.item.linkedCon = &before;
    QImage img = whitePage();
    zvo::gdi::PainterCanvas canvas(img);
    EXPECT_EQ(DrawHtmlTableItem(canvas, t.item, 1, kBox, true), c.firstDone);
    EXPECT_EQ(anyInk(img), c.inkOnFirst);
    EXPECT_EQ(t.item.iPrintedTrID, c.lastOnFirst);
    EXPECT_EQ(t.item.blPrevPageNothing, c.linked);
    if (!c.linked) continue;
    // On the next page (where the builder puts it) it starts as the table's page 1.
    t.item.intPrnTop = kBox + 9;
    QImage next = whitePage();
    zvo::gdi::PainterCanvas nextCanvas(next);
    EXPECT_FALSE(DrawHtmlTableItem(nextCanvas, t.item, 2, kBox, true));
    EXPECT_TRUE(anyInk(next));
    EXPECT_EQ(t.item.iPrintedTrID, 4);
    EXPECT_EQ(t.value(t.item.WEBFormData.HeadTrode.get(), "hp"), QStringLiteral("1"));
    EXPECT_EQ(t.main()->iFromTrIDDarry.at(0), 0);
  }
}

TEST(DrawHtmlTableItemTest, AnItemDrawnFromItsStartOnEveryPageShowsItsFirstRowsEachTime) {
  TableItem t(QStringLiteral("table-pages"), 9);
  for (int page = 1; page <= 3; ++page) {
    QImage img = whitePage();
    zvo::gdi::PainterCanvas canvas(img);
    t.item.intPrintedBottom = 0;  // every-page items and page-listed finished ones
    EXPECT_FALSE(DrawHtmlTableItem(canvas, t.item, page, kBox, true));
    EXPECT_EQ(t.item.iPrintedTrID, 4) << page;
    EXPECT_EQ(t.value(t.item.WEBFormData.FootTrode.get(), "fs"), QStringLiteral("15")) << page;
  }
}

// Dark runs along a pixel row: (first x, last x) each.
std::vector<std::pair<int, int>> darkRuns(const QImage& img, int y) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < img.width(); ++x) {
    if (qGray(img.pixel(x, y)) >= 128) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.push_back({x, x});
  }
  return runs;
}

TEST(DrawHtmlTableItemTest, ASpacedTablesFrameKeepsTheSpacingOnEverySide) {
  // 3-px table border, 4-px cell spacing, 1-px cell borders.
  TableItem t(QStringLiteral("table-spaced"));
  QImage img(200, kBox, QImage::Format_RGB32);
  img.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(img);
  EXPECT_TRUE(DrawHtmlTableItem(canvas, t.item, 1, kBox, true));
  TPRNTrode* cell = findTrodeById(t.main(), QStringLiteral("c1"));
  ASSERT_TRUE(cell);
  // Across the first body row: the frame, the two cells, the frame again.
  const std::vector<std::pair<int, int>> across = darkRuns(img, t.item.rtPrintedRectBypage.top() + 40);
  ASSERT_GE(across.size(), 4u);
  const auto& left = across.front();
  const auto& right = across.back();
  EXPECT_EQ(left.second - left.first + 1, 3);
  EXPECT_EQ(right.second - right.first + 1, 3);
  const int leftGap = across[1].first - left.second - 1, rightGap = right.first - across[across.size() - 2].second - 1;
  EXPECT_EQ(leftGap, 4);
  EXPECT_EQ(rightGap, 4);
  // Down the first cell's middle: the frame, the head cell 4 px below it, the body cells and
  // the foot's, 4 px apart, and the frame 4 px below the foot.
  const int x = across[1].first + 3;
  std::vector<std::pair<int, int>> down;
  for (int y = 0; y < img.height(); ++y) {
    if (qGray(img.pixel(x, y)) >= 128) continue;
    if (!down.empty() && down.back().second == y - 1) down.back().second = y;
    else down.push_back({y, y});
  }
  // Each box's top and bottom border: the frame's is one run of 3 px, each cell's two runs.
  ASSERT_EQ(down.size(), 10u);
  EXPECT_EQ(down[0].first, t.item.rtPrintedRectBypage.top());
  EXPECT_EQ(down[0].second - down[0].first + 1, 3);
  EXPECT_EQ(down[9].second - down[9].first + 1, 3);
  EXPECT_EQ(down[9].second, t.item.rtPrintedRectBypage.bottom());
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(down[2 * k + 1].first - down[2 * k].second - 1, 4) << k;
}

TEST(DrawHtmlTableItemTest, BadTablesEndWithinBoundedPages) {
  struct Case {
    int row;
    const char* fixture;
    int height;
    int maxPages;
    bool inkEveryPage;  // the thin row of table-odd shows nothing
  } cases[] = {{1, "table-norows", 1000, 1, true}, {2, "table-odd", 1000, 5, true}, {3, "table-odd", 5, 9, false},
               {4, "table-pages", 1, 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TableItem t(QString::fromLatin1(c.fixture), 10, c.height);
    int pages = 0;
    bool done = false;
    while (!done && pages < 50) {
      QImage img = whitePage();
      zvo::gdi::PainterCanvas canvas(img);
      done = DrawHtmlTableItem(canvas, t.item, ++pages, kBox, true);
      if (c.inkEveryPage) EXPECT_TRUE(anyInk(img)) << pages;
    }
    EXPECT_TRUE(done);
    EXPECT_LE(pages, c.maxPages);
  }
}

}  // namespace
}  // namespace zvox
