/*
 * Builds small tables node by node and checks how their cells enter a grid held by the table root.
 * The fixture opens a grid row and then links cells into it, so a row must be opened before its
 * first cell. Spanning cells leave placeholders, and later tests read grid entries by row and
 * column to check neighbours, text and page rows. The last tests pass list attributes and a JSON
 * node tree to functions that need no table.
 */
#include "html/RenderTreeCells.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "html/RenderTree.h"

namespace zvox {
namespace {

// A table root whose rows are entered as the builder enters them: a row opens a grid row,
// each cell (left, colspan, rowspan) joins the link grid at level 1.
struct Table {
  std::unique_ptr<TPRNTrode> root = std::make_unique<TPRNTrode>();
  // Nodes are held by pointer, so the addresses kept in the grid and in the tests survive when
  // this vector grows.
  std::vector<std::unique_ptr<TPRNTrode>> cells;
  Table() {
    root->rootTrode = root.get();
    root->tableTrode = root.get();
    root->ndNodeName = QStringLiteral("table");
  }
  void row() {
    root->TBCells.emplace_back();
    root->iTmpRowID += 1;
  }
  TPRNTrode* cell(int left, int colspan = 1, int rowspan = 1) {
    auto c = std::make_unique<TPRNTrode>();
    c->rootTrode = root.get();
    c->tableTrode = root.get();
    c->pTDLevel = 1;
    // Rows are 20 px high and columns 50 px wide: left 50 with rowspan 2 in the second row gives
    // the rectangle 50, 20, 100, 60.
    const int top = 20 * int(root->TBCells.size() - 1);
    c->ndNodeRect = {left, top, left + 50 * colspan, top + 20 * rowspan};
    c->ndNodeColspan = colspan;
    c->ndNodeRowspan = rowspan;
    AddToLinkGrid(c.get());
    cells.push_back(std::move(c));
    return cells.back().get();
  }
  // Per row: "C" a real cell, "p" a placeholder, each followed by the index of its node.
  std::vector<std::string> grid() const {
    std::vector<std::string> out;
    for (const auto& r : root->TBCells) {
      std::string s;
      for (const TtableCell& c : r) {
        int k = -1;
        for (size_t i = 0; i < cells.size(); ++i)
          if (cells[i].get() == c.prnTrode) k = int(i);
        s += (c.blIsEmptyCell ? "p" : "C") + std::to_string(k) + " ";
      }
      out.push_back(s);
    }
    return out;
  }
};

TEST(RenderTreeCellsTest, SpanningCellsLeavePlaceholdersThatPointAtThem) {
  struct Case {
    int row;
    std::vector<std::vector<std::array<int, 3>>> rows;  // left, colspan, rowspan per cell
    std::vector<std::string> grid;
  } cases[] = {
      {1, {{{0, 3, 1}}}, {"C0 p0 p0 "}},
      {2, {{{0, 1, 2}, {50, 1, 1}}, {{50, 1, 1}}}, {"C0 C1 ", "p0 C2 "}},
      // Two columns and two rows in row 1: two placeholders ahead of row 2's own cells.
      {3, {{{0, 2, 2}, {100, 1, 1}}, {{100, 1, 1}}, {{0, 1, 1}, {50, 1, 1}, {100, 1, 1}}},
       {"C0 p0 C1 ", "p0 p0 C2 ", "C3 C4 C5 "}},
      // A cell spanning three rows in the middle column.
      {4, {{{0, 1, 1}, {50, 1, 3}, {100, 1, 1}}, {{0, 1, 1}, {100, 1, 1}}, {{0, 1, 1}, {100, 1, 1}}},
       {"C0 C1 C2 ", "C3 p1 C4 ", "C5 p1 C6 "}},
  };
  // In case 4 the second row enters just two cells, yet the one at left 100 must land behind the
  // middle cell's placeholder, giving C3 p1 C4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Table t;
    for (const auto& r : c.rows) {
      t.row();
      for (const auto& cell : r) t.cell(cell[0], cell[1], cell[2]);
    }
    EXPECT_EQ(t.grid(), c.grid);
  }
}

TEST(RenderTreeCellsTest, CellsKnowTheirGridPositionAndNeighbours) {
  Table t;
  t.row();
  TPRNTrode* a = t.cell(0, 1, 2);
  TPRNTrode* b = t.cell(50);
  t.row();
  TPRNTrode* c = t.cell(50);
  EXPECT_EQ(a->pRowID, 0);
  EXPECT_EQ(b->pColID, 1);
  EXPECT_EQ(c->pRowID, 1);
  EXPECT_EQ(c->pColID, 1);
  EXPECT_EQ(b->leftTrode, a);
  EXPECT_EQ(c->leftTrode, a);  // the cell spanning down beside it
  EXPECT_EQ(c->topTrode, b);
  EXPECT_EQ(b->bottomTrode, c);
  ASSERT_EQ(t.root->fullTdCells.size(), 2u);
  // A rowspan of 2 leaves one row to cover after the first row and none after the second.
  EXPECT_EQ(t.root->fullTdCells[0][0].iLeavedRows, 1);
  EXPECT_EQ(t.root->fullTdCells[1][0].iLeavedRows, 0);
  const TtableCell& real = t.root->TBCells[0][0];
  EXPECT_EQ(real.iRowspan, 2);
  EXPECT_EQ(real.iCellBottom, 40);
  EXPECT_EQ(real.iCellHeight, 40);
  EXPECT_EQ(t.root->TBCells[1][0].iRowspan, 1);  // a placeholder's spans are 1
}

TEST(RenderTreeCellsTest, TheFirstNonBlankTextGivesTheCellItsLook) {
  Table t;
  t.row();
  TPRNTrode* cell = t.cell(0);
  TPRNTrode text;
  text.rootTrode = t.root.get();
  // The text node has no parent link here; the row and column copied from the cell tie it to the
  // grid entry.
  text.pRowID = cell->pRowID;
  text.pColID = cell->pColID;
  text.ftFontName = QStringLiteral("first");
  text.ftFontSize = 14;
  text.ndNodeBkColor = 0x112233;
  AppendCellText(&text, QString(QChar(0x00A0)) + QStringLiteral("\r\n"));  // blank: no look yet
  text.ftFontName = QStringLiteral("second");
  AppendCellText(&text, QStringLiteral("12"));
  text.ftFontName = QStringLiteral("third");
  AppendCellText(&text, QStringLiteral("34"));
  const TtableCell& c = t.root->TBCells[0][0];
  // The grid entry collects all three pieces, the blank one included, while the cell node holds
  // just the last.
  EXPECT_EQ(c.strTBCellValue, QString(QChar(0x00A0)) + QStringLiteral("\r\n1234"));
  EXPECT_EQ(c.ftFontName, QStringLiteral("second"));
  EXPECT_EQ(c.iFontSize, 14);
  EXPECT_EQ(c.clBKColor, 0x112233);
  EXPECT_EQ(cell->strTDataCellValue, QStringLiteral("34"));
  // Outside any cell nothing happens.
  TPRNTrode loose;
  loose.rootTrode = t.root.get();
  loose.pRowID = 5;
  loose.pColID = 0;
  AppendCellText(&loose, QStringLiteral("x"));
  EXPECT_TRUE(loose.strTDataCellValue.isEmpty());
}

TEST(RenderTreeCellsTest, PageRowsAlsoMarkTheFirstRow) {
  Table t;
  t.row();
  t.cell(0);
  t.cell(50);
  t.row();
  TPRNTrode* probe = t.cell(0);
  (void)probe;
  // The second row has one cell so far, so this one becomes column 1, and its page rows are
  // expected in column 1 of the first row but not in column 0.
  auto extra = std::make_unique<TPRNTrode>();
  extra->rootTrode = t.root.get();
  extra->NDPageRows = QStringLiteral("20");
  AddTableCell(extra.get(), nullptr);
  EXPECT_EQ(t.root->TBCells[0][1].strNDPageRows, QStringLiteral("20"));
  EXPECT_TRUE(t.root->TBCells[0][0].strNDPageRows.isEmpty());
}

// A positive whole number is used as it stands, surrounding spaces ignored, and a negative one
// gives 1. Zero, an empty value or a word continues the count: value 0 after counter 3 gives 4.
TEST(RenderTreeCellsTest, ListItemNumbers) {
  struct Case {
    int row;
    const char* value;
    int counter, number;
  } cases[] = {{1, "5", 0, 5}, {2, "-2", 5, 1}, {3, "x", 6, 7}, {4, "0", 3, 4}, {5, "", 2, 3}, {6, " 7 ", 0, 7},
               {7, "2.5", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(ListItemNumber(QString::fromUtf8(c.value), c.counter), c.number);
  }
}

// Case matters for the single letters, where A and a differ, but not for the words. Other text
// such as ii falls back to decimal, and a blank gives no type.
TEST(RenderTreeCellsTest, ListTypesFromAttributes) {
  struct Case {
    int row;
    const char* attribute;
    const char* type;
  } cases[] = {{1, "A", "upper-alpha"}, {2, "a", "lower-alpha"}, {3, "I", "upper-roman"}, {4, "i", "lower-roman"},
               {5, "Square", "square"}, {6, "DISC", "disc"}, {7, "circle", "circle"}, {8, "1", "decimal"},
               {9, "ii", "decimal"}, {10, " ", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(ListTypeOfAttribute(QString::fromUtf8(c.attribute)), QString::fromUtf8(c.type));
  }
}

TEST(RenderTreeCellsTest, TheShallowestElementOfATagWinsAndTheFirstOnATie) {
  const nlohmann::json body = nlohmann::json::parse(R"({"t":1,"n":"body","c":[
    {"t":1,"n":"div","c":[{"t":1,"n":"table","a":{"id":"deep"}}]},
    {"t":3,"v":"x"},
    {"t":1,"n":"table","a":{"id":"first"}},
    {"t":1,"n":"table","a":{"id":"second"}}]})");
  // A plain depth-first walk would meet the table inside the div first, so this result shows that
  // depth decides before document order.
  const nlohmann::json* hit = FindShallowestByTag(body, QStringLiteral("TABLE"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->at("a").at("id"), "first");
  EXPECT_EQ(FindShallowestByTag(body, QStringLiteral("thead")), nullptr);
  EXPECT_EQ(FindShallowestByTag(body, QStringLiteral("body")), nullptr);  // descendants only
}

}  // namespace
}  // namespace zvox
