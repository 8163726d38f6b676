// Computed table cells on small hand-built tables: one grid column of 100 px per text, one row
// of 20 px per line of texts, and the computed cell in the foot, the head or the body.
#include "html/TableCellValues.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "html/NodeStyle.h"
#include "platform/com/Variant.h"
#include "support/RecordedTables.h"

namespace zvox {
namespace {

// A grid text: "text", "text|class", "C:text" (a computed cell), "F:text" (a tfoot row's cell).
using Rows = std::vector<std::vector<const char*>>;

struct Table {
  TWEBFormData web;
  TPRNTrode* main = nullptr;
  TPRNTrode* head = nullptr;
  TPRNTrode* foot = nullptr;

  explicit Table(const Rows& rows) {
    web.MainTrode = std::make_unique<TPRNTrode>();
    web.HeadTrode = std::make_unique<TPRNTrode>();
    web.FootTrode = std::make_unique<TPRNTrode>();
    main = web.MainTrode.get();
    head = web.HeadTrode.get();
    foot = web.FootTrode.get();
    for (TPRNTrode* root : {main, head, foot}) {
      root->rootTrode = root;
      root->ndStyleBorderBD.wLeft = 1;
    }
    head->ndIsHeadFamily = true;
    foot->ndIsFootFamily = foot->isTFootChilds = true;
    web.blExistData = true;
    for (size_t r = 0; r < rows.size(); ++r) {
      main->TBCells.emplace_back();
      for (size_t c = 0; c < rows[r].size(); ++c) {
        QString text = QString::fromUtf8(rows[r][c]);
        auto node = std::make_unique<TPRNTrode>();
        node->ndNodeType = 1;
        node->ndNodeName = QStringLiteral("td");
        node->rootTrode = node->tableTrode = main;
        node->pRowID = int32_t(r);
        node->pColID = int32_t(c);
        node->ndNodeRect = rectOf(int32_t(r), int32_t(c));
        node->ndNodeId = QStringLiteral("r%1c%2").arg(r).arg(c);
        if (text.startsWith(QLatin1String("C:"))) node->ndSumData = cttSum, text.remove(0, 2);
        if (text.startsWith(QLatin1String("F:"))) node->isTFootChilds = true, text.remove(0, 2);
        TtableCell cell;
        const int bar = text.indexOf(QLatin1Char('|'));
        if (bar >= 0) cell.strTClass = node->NDTClass = text.mid(bar + 1), text.truncate(bar);
        cell.strTBCellValue = node->strTDataCellValue = text;
        cell.TrodeRect = node->ndNodeRect;
        cell.prnTrode = node.get();
        main->TBCells.back().push_back(cell);
        main->Childs.push_back(std::move(node));
      }
    }
  }

  static TRect rectOf(int32_t row, int32_t col) { return {col * 100, row * 20, col * 100 + 100, row * 20 + 20}; }

  // A computed cell as the builder leaves it: its kind from the tdata text.
  static void makeComputed(TPRNTrode& n, const char* tdata, const char* format, const char* tclass, const char* tindex) {
    n.strNDSumData = QString::fromUtf8(tdata);
    n.ndSumData = TDataToSumData(n.strNDSumData, cttNone);
    n.NDformat = QString::fromUtf8(format);
    n.NDTClass = QString::fromUtf8(tclass);
    n.NDTIndex = QString::fromUtf8(tindex);
  }

  // A cell in the foot or head tree under grid column col.
  TPRNTrode* addCell(TPRNTrode* root, int32_t col) {
    auto node = std::make_unique<TPRNTrode>();
    node->ndNodeType = 1;
    node->rootTrode = node->tableTrode = root;
    node->ndIsHeadFamily = root->ndIsHeadFamily;
    node->ndIsFootFamily = node->isTFootChilds = root->ndIsFootFamily;
    node->pRowID = 0;
    node->pColID = col;
    node->ndNodeRect = {col * 100, 0, col * 100 + 100, 20};
    root->Childs.push_back(std::move(node));
    return root->Childs.back().get();
  }
};

struct Case {
  int n;
  Rows rows;
  const char* tdata;
  const char* want;
  const char* where = "foot";  // "foot", "head", or "body" (the grid cell at row last, column col)
  int col = 0;
  const char* format = "";
  const char* tclass = "";
  const char* tindex = "";
  int first = 0;
  int last = -1;  // -1: the grid's last row
  int page = 1;
  int pageCount = 1;
  std::vector<int32_t> recordedFrom = {}, recordedTo = {};
  const char* footId = "";     // a further foot cell with this id...
  const char* footValue = "";  // ...holding this value
};

QString valueOf(const Case& k) {
  Table t(k.rows);
  const int32_t last = k.last >= 0 ? k.last : int32_t(k.rows.size()) - 1;
  TPRNTrode* cell = nullptr;
  if (QLatin1String(k.where) == QLatin1String("body")) cell = t.main->Childs[size_t(last) * k.rows[0].size() + size_t(k.col)].get();
  else cell = t.addCell(QLatin1String(k.where) == QLatin1String("head") ? t.head : t.foot, k.col);
  Table::makeComputed(*cell, k.tdata, k.format, k.tclass, k.tindex);
  if (*k.footId) {
    TPRNTrode* other = t.addCell(t.foot, 5);
    other->ndNodeId = QString::fromUtf8(k.footId);
    other->strTDataCellValue = QString::fromUtf8(k.footValue);
  }
  t.main->iFromTrIDDarry = k.recordedFrom;
  t.main->iToTrIDarry = k.recordedTo;
  TTablePageInfo info;
  info.iFromTrID = k.first;
  info.iToTrID = last;
  info.iTablePageNO = k.page;
  info.iTablePageCount = k.pageCount;
  return FormatCellValue(cell, &t.web, last, info);
}

const Rows kTwelveOnes = {{"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}};
const Rows kOneTwoFourEight = {{"1"}, {"2"}, {"4"}, {"8"}};
const Rows kThreeColumns = {{"1", "10", "100"}, {"2", "20", "200"}};

TEST(TableCellValuesTest, ComputedCellsShowTheirValuesFormatted) {
  const Case cases[] = {
      // Texts as tables write numbers.
      {1, {{"1,234.50"}, {"1\u3000000"}, {"7"}}, "subsum", "2241.5"},
      {2, {{"\u30002\u00a0000\u3000"}, {" 1 "}}, "subsum", "2001"},
      {3, {{"10\n20"}, {"5"}}, "subsum", "35"},
      {4, {{"10\nx\n 2 "}, {"x"}}, "subsum", "12"},
      {5, {{"10\nx\n 2 "}, {"x"}}, "subcount", "2"},
      {6, {{"x\ny"}, {"4"}}, "subsum", "4"},
      // Average over every counted cell, text included; largest and smallest.
      {7, {{"3"}, {"x"}, {"5"}}, "subaverage", "2.666667"},
      {8, {{"3"}, {"x"}, {"5"}}, "submax", "5"},
      {9, {{"3"}, {"x"}, {"5"}}, "submin", "3"},
      {10, {{"-4"}, {"-1"}, {"-9"}}, "submax", "-1"},
      {11, {{"-4"}, {"-1"}, {"-9"}}, "submin", "-9"},
      {12, {{"300000000000"}, {"200000000000"}}, "submin", "200000000000"},
      {13, {{"x"}, {"y"}}, "submax", "0"},
      {14, {{"x"}, {"y"}}, "submin", "0"},
      {15, {{"x"}, {"y"}}, "subaverage", "0"},
      {16, {{"a"}, {"b"}, {"a"}, {"1,0"}, {"10"}}, "subdistinctcount", "3"},
      // Zero, fractions and masks.
      {17, {{""}, {" "}}, "subcount", "0"},
      {18, {{"0"}, {"0"}}, "subsum", "0"},
      {19, {{"1"}, {"1.5"}}, "subsum", "2.5"},
      {20, {{"1"}, {"1.5"}}, "subsum", "2.50", "foot", 0, "0.00"},
      {21, {{"1,234"}, {"0.5"}}, "subsum", "1,234.50", "foot", 0, "#,##0.00"},
      {22, {{"1"}, {"1.5"}}, "subcount", "002", "foot", 0, "000"},
      {23, {{"1"}, {"1.25"}}, "subaverage", "1.125"},
      // Chinese figures.
      {24, kTwelveOnes, "subcount", "拾贰元整", "foot", 0, "uppermoney"},
      {25, kTwelveOnes, "subcount", "十二元整", "foot", 0, "ChineseNum"},
      {26, {{"1"}, {"1.5"}}, "subsum", "贰元伍角整", "foot", 0, "UpperMoney"},
      {27, {{"1.254"}}, "subsum", "壹元贰角伍分", "foot", 0, "uppermoney"},
      {28, {}, "pageno", "3", "foot", 0, "", "", "", 0, 0, 3, 12},
      {29, {}, "pagecount", "拾贰", "foot", 0, "uppermoney", "", "", 0, 0, 3, 12},
      {30, {}, "pageno", "三", "foot", 0, "chinesenum", "", "", 0, 0, 3, 12},
      {31, {}, "pagecount", "12", "foot", 0, "0.00", "", "", 0, 0, 3, 12},
      // Which column: tindex, the column under the cell, tclass.
      {32, kThreeColumns, "subsum", "300", "foot", 0, "", "", "3"},
      {33, kThreeColumns, "subsum", "30", "foot", 1, "", "", "?"},
      {34, kThreeColumns, "subsum", "30", "foot", 0, "", "", " 2 "},
      {35, kThreeColumns, "subsum", " ", "foot", 0, "", "", "x"},
      {36, kThreeColumns, "subsum", "300", "foot", 2},
      {37, {{"1|a"}, {"2|b"}, {"4|a"}, {"8"}}, "subsum", "5", "foot", 0, "", "a"},
      {38, {{"1|a"}, {"2|b"}, {"4|a"}, {"8"}}, "subsum", "15"},
      // Computed cells and foot rows of the grid are no values.
      {39, {{"1"}, {"C:5"}, {"F:100"}, {"2"}}, "allsum", "3"},
      // Rows: page kinds from the page's first row, running kinds from row 0, all kinds all rows.
      {40, kOneTwoFourEight, "subsum", "12", "foot", 0, "", "", "", 2, 3},
      {41, kOneTwoFourEight, "sum", "15", "foot", 0, "", "", "", 2, 3},
      {42, kOneTwoFourEight, "allsum", "15", "foot", 0, "", "", "", 2, 2},
      {43, {{"1"}, {"2"}, {"4"}, {"C:0"}, {"8"}}, "sum", "7", "body", 0, "", "", "", 2, 3},
      {44, kOneTwoFourEight, "subsum", "0", "foot", 0, "", "", "", 0, 10},
      {45, kOneTwoFourEight, "subsum", "0", "foot", 0, "", "", "", -1, 3},
      // The head takes the measuring pass's record of the page.
      {46, kOneTwoFourEight, "subsum", "12", "head", 0, "", "", "", 0, 3, 2, 2, {0, 2}, {1, 3}},
      {47, kOneTwoFourEight, "sum", "3", "head", 0, "", "", "", 0, 3, 1, 2, {0, 2}, {1, 3}},
      {48, kOneTwoFourEight, "subsum", "0", "head", 0, "", "", "", -1, 3, 1, 2},
      {49, kOneTwoFourEight, "allsum", "7", "head", 0, "", "", "", 0, 3, 2, 2, {0, 2}, {1, 2}},
      // Formulas: aggregates inside take the page's record; other names are cells' ids.
      {50, kOneTwoFourEight, "subsum*2", "6", "foot", 0, "", "", "", 0, 3, 1, 2, {0, 2}, {1, 3}},
      {51, kOneTwoFourEight, "subsum*2", "30", "foot", 0, "", "", "", 0, 3, 1, 1},
      {52, {{"1,500"}, {"x"}}, "r0c0*2", "3000"},
      {53, {{"1,500"}, {"x"}}, "R0C0+1", "1501"},
      {54, {{"1,500"}, {"x"}}, "r1c0", "0"},
      {55, {{"1"}}, "tot/4", "10", "foot", 0, "", "", "", 0, -1, 1, 1, {}, {}, "tot", "40"},
      {56, {{"1"}}, "(allsum+tot)*2", "6", "foot", 0, "", "", "", 0, -1, 1, 1, {}, {}, "TOT", "2"},
      {57, {{"1"}}, "nosuchcell+1", "1"},  // an unknown name drops out of the sum
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    EXPECT_EQ(valueOf(k).toStdString(), k.want);
  }
}

TEST(TableCellValuesTest, AMissingCellOrTreeGivesABlank) {
  Table t({{"1"}});
  TPRNTrode* cell = t.addCell(t.foot, 0);
  Table::makeComputed(*cell, "subsum", "", "", "");
  TTablePageInfo info;
  info.iFromTrID = 0;
  EXPECT_EQ(FormatCellValue(nullptr, &t.web, 0, info), QStringLiteral(" "));
  EXPECT_EQ(FormatCellValue(cell, nullptr, 0, info), QStringLiteral(" "));
  TWEBFormData empty;
  EXPECT_EQ(FormatCellValue(cell, &empty, 0, info), QStringLiteral(" "));
  EXPECT_EQ(FormatCellValue(cell, &t.web, 0, info), QStringLiteral("1"));
}

TEST(TableCellValuesTest, TheCallbackAnswersNothingForWhatItCannotResolve) {
  TVarantArray seven(7, zvo::com::Variant(0));
  EXPECT_EQ(EvalTableAggregate(QStringLiteral("sum"), seven), QString());
  TVarantArray eight(8, zvo::com::Variant::null());
  EXPECT_EQ(EvalTableAggregate(QStringLiteral("  "), eight), QString());
  // No cell and no trees: an aggregate and an id both stay unresolved.
  EXPECT_EQ(EvalTableAggregate(QStringLiteral("allsum"), eight), QString());
  EXPECT_EQ(EvalTableAggregate(QStringLiteral("r0c0"), eight), QString());
}

TEST(TableCellValuesTest, AnAggregateOfNoKindOrOfNoRowsIsZero) {
  Table t(kOneTwoFourEight);
  TPRNTrode* cell = t.addCell(t.foot, 0);
  EXPECT_EQ(ComputeColumnAggregate(cell, t.main, 0, 3, -1, cttSubSum), 15);
  EXPECT_EQ(ComputeColumnAggregate(cell, t.main, 0, 3, -1, cttPageNO), 0);
  EXPECT_EQ(ComputeColumnAggregate(cell, t.main, 0, 3, -1, cttFormula), 0);
  EXPECT_EQ(ComputeColumnAggregate(cell, t.main, 3, 2, -1, cttSubCount), 0);
  EXPECT_EQ(ComputeColumnAggregate(cell, t.main, 0, 4, -1, cttSubCount), 0);
  EXPECT_EQ(ComputeColumnAggregate(nullptr, t.main, 0, 3, -1, cttSubCount), 0);
  // A column the rows lack falls back to the column under the cell.
  EXPECT_EQ(ComputeColumnAggregate(cell, t.main, 0, 3, 7, cttSubSum), 15);
}

TEST(TableCellValuesTest, AnIdIsFoundBelowFirstWithoutCaseAndOnlyANumberIsItsValue) {
  TPRNTrode root;
  auto outer = std::make_unique<TPRNTrode>();
  outer->ndNodeId = QStringLiteral("Total");
  outer->strTDataCellValue = QStringLiteral("5");
  auto inner = std::make_unique<TPRNTrode>();
  inner->ndNodeId = QStringLiteral("total");
  inner->strTDataCellValue = QStringLiteral(" 1,234.5 ");
  outer->Childs.push_back(std::move(inner));
  outer->Childs.push_back(nullptr);  // a child whose build failed
  auto text = std::make_unique<TPRNTrode>();
  text->ndNodeId = QStringLiteral("label");
  text->strTDataCellValue = QStringLiteral("Sum:");
  root.Childs.push_back(std::move(outer));
  root.Childs.push_back(std::move(text));
  EXPECT_EQ(FindCellValueByName(&root, QStringLiteral("TOTAL")), QStringLiteral("1234.5"));
  EXPECT_EQ(FindCellValueByName(&root, QStringLiteral("label")), QStringLiteral(" "));
  EXPECT_EQ(FindCellValueByName(&root, QStringLiteral("none")), QString());
  EXPECT_EQ(FindCellValueByName(nullptr, QStringLiteral("total")), QString());
  // The node itself is not among its children.
  EXPECT_EQ(FindCellValueByName(root.Childs[1].get(), QStringLiteral("label")), QString());
}

// The same rules on a table as the browser lays it out and the builder reads it: its texts
// with thousands commas, an ideographic space and two lines, its tdata, tclass, tindex and
// format attributes, and a cell found by its id.
TEST(TableCellValuesTest, ARecordedTablesFootCellsShowTheirValues) {
  zvo::test::RecordedTable t(QStringLiteral("table-values"));
  ASSERT_NE(t.main(), nullptr);
  ASSERT_NE(t.foot(), nullptr);
  ASSERT_EQ(t.main()->TBCells.size(), 6u);  // four body rows, then the two foot rows
  TTablePageInfo info;
  info.iFromTrID = 0;
  info.iToTrID = 3;
  const struct {
    int n;
    const char* id;
    const char* want;
  } cases[] = {
      {1, "s1", "2271.5"},    // 1,234.50 + 1 000 + 7 + (10 and 20)
      {2, "a2", "2.666667"},  // (3 + x + 5) / 3; the empty cell does not count
      {3, "m3", "-1"},        // the largest of -4, -1, -9
      {4, "ta", "1241.5"},    // the rows of tclass a
      {5, "ix", "2271.50"},   // the first column from the third, as 0.00
      {6, "f", "2460"},       // price * 2 + the smallest of its own column
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.n);
    const TPRNTrode* cell = zvo::test::findTrodeById(t.foot(), QString::fromUtf8(k.id));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(FormatCellValue(cell, &t.web, 3, info).toStdString(), k.want);
  }
}

}  // namespace
}  // namespace zvox
