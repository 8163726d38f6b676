#include "html/WorkbookExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "support/WorkbookReader.h"
#include "platform/workbook/Workbook.h"

namespace zvox {
namespace {

using nlohmann::json;

int modeOf(const QString& name) {
  struct stat st {};
  return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
int umaskNow() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return int(m);
}

// A table tree as loading leaves it: cell nodes below the root and the grid over them. Rows are
// 20 pixels high; a cell spans its columns and rows, its placeholders point at it.
struct Tree {
  std::unique_ptr<TPRNTrode> root = std::make_unique<TPRNTrode>();
  Tree() {
    root->ndNodeName = QStringLiteral("table");
    root->rootTrode = root->tableTrode = root.get();
  }
  // One grid row of cells given by their texts; "" leaves a placeholder of a span from above.
  TtableCell& cell(int g, int k) { return root->TBCells[g][k]; }
  void row(std::initializer_list<const char*> values) {
    const int g = static_cast<int>(root->TBCells.size());
    root->TBCells.emplace_back();
    int k = 0;
    for (const char* v : values) {
      TtableCell e;
      if (v == nullptr) {
        e.blIsEmptyCell = true;
      } else {
        auto node = std::make_unique<TPRNTrode>();
        node->ndNodeName = QStringLiteral("td");
        node->rootTrode = node->tableTrode = root.get();
        node->ndNodeRect = {50 * k, 20 * g, 50 * k + 50, 20 * g + 20};
        e.prnTrode = node.get();
        e.strTBCellValue = QString::fromUtf8(v);
        e.ftFontName = QStringLiteral("Arial");
        e.iFontSize = 10;
        e.ndStyleBorderBD.wLeft = e.ndStyleBorderBD.wRight = e.ndStyleBorderBD.wTop = e.ndStyleBorderBD.wBottom = 1;
        root->Childs.push_back(std::move(node));
      }
      e.iCellBottom = 20 * g + 20;
      root->TBCells.back().push_back(e);
      ++k;
    }
  }
  void rows(int n, const char* prefix) {
    for (int i = 1; i <= n; ++i) {
      const std::string a = std::string(prefix) + std::to_string(i);
      const std::string b = a + "b";
      row({a.c_str(), b.c_str()});
    }
  }
};

class WorkbookExportTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TprnSetup setup;
  QString file() const { return dir.filePath(QStringLiteral("t.xls")); }
  json write(Tree* head, Tree& main, Tree* foot, int mode = 0, int itemHeight = 0) {
    EXPECT_EQ(ExportTableToExcel(file(), head ? head->root.get() : nullptr, main.root.get(),
                                 foot ? foot->root.get() : nullptr, mode, itemHeight, setup, 96),
              WorkbookExportResult::Written);
    return zvo::test::readWorkbook(file());
  }
};

TEST_F(WorkbookExportTest, ValuesFormatsFontsFillsAndAlignment) {
  Tree t;
  t.row({"007", "12.5", "abc", "3"});
  t.root->Childs[0]->xFormat = QStringLiteral("@");
  t.root->Childs[1]->xFormat = QStringLiteral("0.00");
  // Column 4 has no format: text, as Excel shows typed digits with "@".
  TtableCell& b = t.cell(0, 1);
  b.ftFontName = QStringLiteral("Courier New");
  b.iFontSize = 14;
  b.clFontColor = 0x0000FF;  // red as 0x00BBGGRR
  b.ftFontStyle = fsBold | fsItalic | fsUnderline | fsStrikeOut;
  b.clBKColor = 0xFF0000;  // blue
  b.alAlign = 2;
  b.valAlign = 4;
  TtableCell& c = t.cell(0, 2);
  c.clBKColor = clWhite;  // white and clDefault leave the cell unfilled
  c.alAlign = 1;
  c.valAlign = 8;
  t.cell(0, 3).valAlign = 0;
  const json read = write(nullptr, t, nullptr);
  ASSERT_FALSE(read.is_null());
  const json& cells = read["sheets"][0]["cells"];
  struct Row {
    int n;
    const char* at;
    json value;
    const char* format;
    const char* horizontal;
    const char* vertical;
  } rows[] = {
      /*1*/ {1, "A1", "007", "@", "left", "top"},
      /*2*/ {2, "B1", 12.5, "0.00", "right", "center"},
      /*3*/ {3, "C1", "abc", "@", "center", nullptr},  // bottom is Excel's default
      /*4*/ {4, "D1", "3", "@", "left", "top"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(cells[r.at]["value"], r.value);
    EXPECT_EQ(cells[r.at]["format"], r.format);
    EXPECT_EQ(cells[r.at]["horizontal"], r.horizontal);
    EXPECT_EQ(cells[r.at]["vertical"], r.vertical ? json(r.vertical) : json());
    EXPECT_TRUE(cells[r.at]["wrap"]);
  }
  EXPECT_EQ(cells["B1"]["font"], (json{{"name", "Courier New"}, {"size", 14.0}, {"bold", true}, {"italic", true},
                                       {"underline", "single"}, {"strike", true}, {"color", "FF0000"}}));
  EXPECT_EQ(cells["B1"]["fill"], "0000FF");
  EXPECT_EQ(cells["A1"]["font"]["name"], "Arial");
  EXPECT_EQ(cells["A1"]["font"]["bold"], false);
  EXPECT_TRUE(cells["A1"]["fill"].is_null());
  EXPECT_TRUE(cells["C1"]["fill"].is_null());
}

TEST_F(WorkbookExportTest, SpansMergeAndBordersTakeTheirWeights) {
  Tree t;
  for (int g = 0; g < 4; ++g) t.row({"a", "b", "c"});
  t.row({"x", "span", nullptr});
  t.row({"y", nullptr, nullptr});
  t.row({"z", nullptr, nullptr});
  TtableCell& span = t.cell(4, 1);
  span.iColspan = 2;
  span.iRowspan = 3;
  span.ndStyleBorderBD.wLeft = 0;
  span.ndStyleBorderBD.wRight = 1;
  span.ndStyleBorderBD.wTop = 2;
  span.ndStyleBorderBD.wBottom = 3;
  t.cell(0, 0).iColspan = 1;
  t.cell(5, 0).iRowspan = 2;  // a row span alone merges down
  t.cell(5, 0).ndStyleBorderBD.wLeft = 7;
  t.row({"w", "last", nullptr});
  t.cell(7, 1).iColspan = 2;  // a column span alone merges across
  t.cell(6, 0).blIsEmptyCell = true;
  const json read = write(nullptr, t, nullptr);
  ASSERT_FALSE(read.is_null());
  const json& sheet = read["sheets"][0];
  EXPECT_EQ(sheet["merges"], json::array({"A6:A7", "B5:C7", "B8:C8"}));
  EXPECT_EQ(sheet["cells"]["B5"]["border"], (json{{"left", "hair"}, {"right", "thin"}, {"top", "medium"}, {"bottom", "thick"}}));
  // The range's outline: the far corner keeps its right and bottom edges.
  EXPECT_EQ(sheet["cells"]["C7"]["border"]["right"], "thin");
  EXPECT_EQ(sheet["cells"]["C7"]["border"]["bottom"], "thick");
  EXPECT_EQ(sheet["cells"]["A1"]["border"], (json{{"left", "thin"}, {"right", "thin"}, {"top", "thin"}, {"bottom", "thin"}}));
  EXPECT_EQ(sheet["cells"]["A6"]["border"]["left"], "thick");

  // Without borders asked, none is drawn.
  setup.blExcelBorder = false;
  const json bare = write(nullptr, t, nullptr);
  ASSERT_FALSE(bare.is_null());
  EXPECT_TRUE(bare["sheets"][0]["cells"]["A1"]["border"]["left"].is_null());
  EXPECT_EQ(bare["sheets"][0]["merges"].size(), 3u);
}

TEST_F(WorkbookExportTest, RowHeightsAndColumnWidthsComeFromTheMainGrid) {
  Tree head, t;
  head.row({"H1", "H2", "H3"});
  head.cell(0, 0).iColWidth = 800;  // the head's widths are not used
  head.cell(0, 0).iCellHeight = 64;
  t.row({"a", "a much longer text than the others", "c"});
  t.cell(0, 0).iColWidth = 160;  // 20 characters
  t.cell(0, 0).iCellHeight = 40;  // 30 points
  t.cell(0, 1).iColWidth = 0;    // autofit
  t.cell(0, 2).iColWidth = 12;   // Round(1.5) = 2, halves to even
  t.row({"b", "x", "y"});
  t.cell(1, 0).iColWidth = 400;  // the first row decided
  t.cell(1, 0).iCellHeight = 0;  // no height: the default stays
  const json read = write(&head, t, nullptr);
  ASSERT_FALSE(read.is_null());
  const json& sheet = read["sheets"][0];
  EXPECT_NEAR(sheet["columns"]["A"].get<double>(), 20, 0.72);
  EXPECT_GT(sheet["columns"]["B"].get<double>(), 20);
  EXPECT_NEAR(sheet["columns"]["C"].get<double>(), 2, 0.72);
  EXPECT_EQ(sheet["rows"]["1"], 48.0);  // the head's own height
  EXPECT_EQ(sheet["rows"]["2"], 30.0);
  EXPECT_FALSE(sheet["rows"].contains("3"));
}

TEST_F(WorkbookExportTest, PageSetupCaptionAndBadSettings) {
  Tree t;
  t.row({"a"});
  setup.strExcelCaption = QStringLiteral("Orders");
  setup.strExcelLeftHeader = QStringLiteral("L&H");
  setup.strExcelCenterHeader = QStringLiteral("C");
  setup.strExcelRightFooter = QStringLiteral("RF");
  setup.strExcelOrientation = QStringLiteral("2");
  setup.strExcelPaperSize = QStringLiteral("9");
  setup.strExcelZoom = QStringLiteral("80");
  setup.strExcelCenterHorizontally = QStringLiteral("TRUE");
  setup.strExcelCenterVertically = QStringLiteral("yes");  // only "true" means yes
  const json read = write(nullptr, t, nullptr);
  ASSERT_FALSE(read.is_null());
  const json& sheet = read["sheets"][0];
  EXPECT_EQ(read["title"], "Orders");
  EXPECT_EQ(sheet["rawHeader"], "&LL&&H&CC&R");
  EXPECT_EQ(sheet["rawFooter"], "&L&C&RRF");
  EXPECT_EQ(sheet["orientation"], "landscape");
  EXPECT_EQ(sheet["paper"], 9);
  EXPECT_EQ(sheet["scale"], 80);
  EXPECT_TRUE(sheet["centerHorizontally"]);
  EXPECT_FALSE(sheet["centerVertically"]);

  // A setting that is no integer, or one Excel refuses, fails the export.
  for (const char* zoom : {"big", "1000"}) {
    setup.strExcelZoom = QString::fromLatin1(zoom);
    EXPECT_ANY_THROW(ExportTableToExcel(dir.filePath(QStringLiteral("bad.xls")), nullptr, t.root.get(), nullptr, 0,
                                        0, setup, 96))
        << zoom;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bad.xls"))));
  }
}

TEST(WorkbookExportPagingTest, RowsPerPageAndPageCount) {
  struct Case {
    int n;
    int rows, bottom, itemHeight;
    int perPage, pages;
  } cases[] = {
      /*1*/ {1, 10, 200, 0, 1, 10},     // no item height
      /*2*/ {2, 10, 200, 67, 3, 4},     // 3 pages of the item: 10 / 3 rows
      /*3*/ {3, 10, 200, 1000, 10, 1},  // fits one page
      /*4*/ {4, 10, 200, 50, 2, 5},     // 10 / 4 = 2.5 goes to even
      /*5*/ {5, 6, 120, 30, 2, 3},      // 6 / 4 = 1.5 goes to even
      /*6*/ {6, 10, 0, 50, 10, 1},      // no height: one page
      /*7*/ {7, 3, 600, 10, 1, 3},      // more pages than rows: at least 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    TPRNTrode main;
    for (int g = 0; g < c.rows; ++g) {
      main.TBCells.emplace_back(1);
      main.TBCells.back()[0].iCellBottom = c.bottom;
    }
    EXPECT_EQ(ExcelRowsPerPage(&main, c.itemHeight), c.perPage);
    EXPECT_EQ(ExcelPageCount(&main, c.perPage), c.pages);
  }
  TPRNTrode empty;
  EXPECT_EQ(ExcelPageCount(&empty, 3), 0);
}

// A 2-row head, 10 body rows 20 pixels high and one foot row; an item 67 pixels high cuts the
// 200 pixels into 3 pages, so 3 rows go on each of 4 pages.
struct PagedTable {
  Tree head, main, foot;
  PagedTable() {
    head.rows(2, "h");
    main.rows(10, "r");
    foot.rows(1, "f");
  }
};

TEST_F(WorkbookExportTest, ModeOneBreaksAfterEveryPageFoot) {
  PagedTable t;
  const json read = write(&t.head, t.main, &t.foot, 1, 67);
  ASSERT_FALSE(read.is_null());
  ASSERT_EQ(read["sheets"].size(), 1u);
  const json& sheet = read["sheets"][0];
  EXPECT_EQ(sheet["breaks"], json::array({6, 12, 18}));
  std::vector<std::string> columnA;
  for (int r = 1; sheet["cells"].contains("A" + std::to_string(r)); ++r)
    columnA.push_back(sheet["cells"]["A" + std::to_string(r)]["value"]);
  EXPECT_EQ(columnA, (std::vector<std::string>{"h1", "h2", "r1", "r2", "r3", "f1", "h1", "h2", "r4", "r5", "r6", "f1",
                                               "h1", "h2", "r7", "r8", "r9", "f1", "h1", "h2", "r10"}));
}

TEST_F(WorkbookExportTest, ModeTwoPutsEveryPageOnItsSheetWithTheHead) {
  PagedTable t;
  setup.strExcelCenterHeader = QStringLiteral("report");
  const json read = write(&t.head, t.main, &t.foot, 2, 67);
  ASSERT_FALSE(read.is_null());
  ASSERT_EQ(read["sheets"].size(), 4u);
  const std::vector<std::vector<std::string>> expected = {
      {"h1", "h2", "r1", "r2", "r3", "f1"},
      {"h1", "h2", "r4", "r5", "r6", "f1"},
      {"h1", "h2", "r7", "r8", "r9", "f1"},
      {"h1", "h2", "r10"},  // the last page ends with the table's own rows
  };
  for (size_t n = 0; n < expected.size(); ++n) {
    SCOPED_TRACE(n + 1);
    const json& sheet = read["sheets"][n];
    std::vector<std::string> columnA;
    for (int r = 1; sheet["cells"].contains("A" + std::to_string(r)); ++r)
      columnA.push_back(sheet["cells"]["A" + std::to_string(r)]["value"]);
    EXPECT_EQ(columnA, expected[n]);
    EXPECT_TRUE(sheet["breaks"].empty());
    EXPECT_EQ(sheet["rawHeader"], "&L&Creport&R");
  }
  // Without an item height the paged modes write one block.
  const json block = write(&t.head, t.main, &t.foot, 2, 0);
  ASSERT_FALSE(block.is_null());
  ASSERT_EQ(block["sheets"].size(), 1u);
  EXPECT_TRUE(block["sheets"][0]["cells"].contains("A12"));
  EXPECT_FALSE(block["sheets"][0]["cells"].contains("A13"));  // the foot tree is not written
}

TEST_F(WorkbookExportTest, PicturesStandInTheirCells) {
  Tree t;
  t.row({"a", "b"});
  t.row({"c", "pic"});
  TtableCell& e = t.cell(1, 1);
  t.cell(0, 0).iColWidth = 80;   // 10 characters: 75 pixels, 56.25 points
  t.cell(0, 1).iColWidth = 200;  // the column's first row: 25 characters, 180 pixels, 135 points
  t.cell(1, 0).iCellHeight = 40;  // the row's first entry: 30 points
  TPRNTrode* cell = e.prnTrode;
  cell->ndNodeRect = {50, 20, 250, 60};  // 200 x 40 pixels: 0.675 and 0.75 points a pixel
  cell->blHaveBitMapSon = true;
  t.root->blHaveBitMapSon = true;
  auto picture = [&](const char* name, TRect r) {
    auto img = std::make_unique<TPRNTrode>();
    img->ndNodeName = QString::fromLatin1(name);
    img->ndNodeRect = r;
    img->ndBitMapWidth = r.width();
    img->ndBitMapHeight = r.height();
    img->ndTrodeBitMap = std::make_unique<QImage>(r.width(), r.height(), QImage::Format_RGB32);
    img->ndTrodeBitMap->fill(Qt::blue);
    cell->Childs.push_back(std::move(img));
  };
  picture("img", {90, 28, 130, 48});    // 40 x 20 pixels, 40 and 8 pixels into the cell
  picture("input", {60, 22, 80, 32});  // form inputs are not pictures
  const json read = write(nullptr, t, nullptr);
  ASSERT_FALSE(read.is_null());
  const json& pics = read["sheets"][0]["pictures"];
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]["column"], 1);
  EXPECT_EQ(pics[0]["row"], 1);
  // Left: Round(56.25 + 40 pixels at 0.675 points) = 83 points, 110.67 pixels, 36 into column B.
  // Top: 15 + 8 pixels at 0.75 points = 21 points, 6 points (8 pixels) into row 2.
  EXPECT_EQ(pics[0]["columnOffset"], 36 * 9525);
  EXPECT_EQ(pics[0]["rowOffset"], 8 * 9525);
}

TEST_F(WorkbookExportTest, QuickModeWritesValuesAndSpansOnly) {
  Tree t;
  t.row({"a fairly long value in the first column", "s", nullptr});
  t.cell(0, 1).iColspan = 2;
  t.cell(0, 0).ftFontStyle = fsBold;
  t.cell(0, 0).clBKColor = 0x00FF00;
  t.cell(0, 0).alAlign = 2;
  t.cell(0, 0).iCellHeight = 80;
  t.cell(0, 0).iColWidth = 16;
  t.root->Childs[1]->xFormat = QStringLiteral("0.00");
  setup.blQuickExcel = true;
  const json read = write(nullptr, t, nullptr);
  ASSERT_FALSE(read.is_null());
  const json& sheet = read["sheets"][0];
  const json& a = sheet["cells"]["A1"];
  EXPECT_EQ(a["value"], "a fairly long value in the first column");
  EXPECT_EQ(a["font"]["bold"], false);
  EXPECT_TRUE(a["fill"].is_null());
  EXPECT_TRUE(a["horizontal"].is_null());
  EXPECT_FALSE(a["wrap"]);
  EXPECT_TRUE(a["border"]["left"].is_null());
  EXPECT_EQ(sheet["cells"]["B1"]["format"], "0.00");
  EXPECT_EQ(sheet["merges"], json::array({"B1:C1"}));
  EXPECT_TRUE(sheet["rows"].empty());
  EXPECT_GT(sheet["columns"]["A"].get<double>(), 20);  // autofitted to the long text
}

TEST_F(WorkbookExportTest, NothingToExportWritesNothing) {
  Tree empty;
  EXPECT_EQ(ExportTableToExcel(file(), nullptr, nullptr, nullptr, 0, 0, setup, 96), WorkbookExportResult::NoTable);
  EXPECT_EQ(ExportTableToExcel(file(), nullptr, empty.root.get(), nullptr, 0, 0, setup, 96),
            WorkbookExportResult::NoRows);
  EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(WorkbookExportTest, AFailedExportLeavesTheOldFile) {
  struct Case {
    int n;
    std::function<void(Tree&, TprnSetup&)> spoil;
  } cases[] = {
      /*1*/ {1, [](Tree& t, TprnSetup&) { t.cell(0, 0).iRowspan = 2, t.cell(1, 0).iRowspan = 2; }},  // overlapping spans
      /*2*/ {2, [](Tree&, TprnSetup& s) { s.strExcelZoom = QStringLiteral("1000"); }},  // refused when saved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Tree t;
    t.row({"a"});
    t.row({"b"});
    TprnSetup s;
    c.spoil(t, s);
    QFile old(file());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_ANY_THROW(ExportTableToExcel(file(), nullptr, t.root.get(), nullptr, 0, 0, s, 96));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    old.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
  }
}

TEST_F(WorkbookExportTest, TheWorkbookReplacesTheOldFileAndKeepsItsPermissions) {
  Tree t;
  t.row({"new"});
  QFile old(file());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0640), 0);
  ASSERT_EQ(ExportTableToExcel(file(), nullptr, t.root.get(), nullptr, 0, 0, setup, 96), WorkbookExportResult::Written);
  EXPECT_EQ(modeOf(file()), 0640);
  const json read = zvo::test::readWorkbook(file());
  ASSERT_FALSE(read.is_null());
  EXPECT_EQ(read["sheets"][0]["cells"]["A1"]["value"], "new");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // A new file is readable by others, as files the user makes are, not private like a temporary.
  const QString fresh = dir.filePath(QStringLiteral("fresh.xls"));
  ASSERT_EQ(ExportTableToExcel(fresh, nullptr, t.root.get(), nullptr, 0, 0, setup, 96), WorkbookExportResult::Written);
  EXPECT_EQ(modeOf(fresh), 0666 & ~umaskNow());
}


// The progress as the export reports it: when it began and ended, the work announced, the
// steps taken, and whether a step came outside begin and end.
class RecordedProgress : public WorkbookProgress {
 public:
  int begun = 0, ended = 0, steps = 0;
  int64_t maximum = 0;
  bool outOfOrder = false;

 protected:
  void doBegin() override {
    if (begun || ended) outOfOrder = true;
    ++begun;
  }
  void doGrow(int64_t n) override {
    if (!begun || ended) outOfOrder = true;
    maximum += n;
  }
  void doStep() override {
    if (!begun || ended) outOfOrder = true;
    ++steps;
  }
  void doEnd() override {
    if (!begun || ended) outOfOrder = true;
    ++ended;
  }
};

TEST_F(WorkbookExportTest, ProgressCountsTheEntriesOfEveryTreeWritten) {
  // PagedTable: head 2 x 2, body 10 x 2, foot 1 x 2; at 67 pixels, 4 pages of 3 rows.
  struct Case {
    int n;
    int mode, itemHeight;
    int64_t maximum;
    int steps;
  } cases[] = {
      /*1*/ {1, 0, 0, 4 + 20, 24},                 // one block: head and body
      /*2*/ {2, 1, 67, 4 * 4 + 20 + 4 * 2, 42},    // a head every page, a foot on all but the last
      /*3*/ {3, 2, 67, 4 * 4 + 20 + 4 * 2, 42},
      /*4*/ {4, 2, 0, 4 + 20, 24},                 // no item height: one block
      /*5*/ {5, 1, 1000, 1 * 4 + 20 + 1 * 2, 24},  // one page: no foot written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    PagedTable t;
    RecordedProgress p;
    ASSERT_EQ(ExportTableToExcel(file(), t.head.root.get(), t.main.root.get(), t.foot.root.get(), c.mode,
                                 c.itemHeight, setup, 96, &p),
              WorkbookExportResult::Written);
    EXPECT_EQ(p.maximum, c.maximum);
    EXPECT_EQ(p.steps, c.steps);
    EXPECT_EQ(p.begun, 1);
    EXPECT_EQ(p.ended, 1);
    EXPECT_FALSE(p.outOfOrder);
  }
}

TEST_F(WorkbookExportTest, ProgressTakesTheFirstFilledRowsWidthAndStepsPlaceholders) {
  Tree t;
  t.row({"a", "b", "c"});
  t.row({"d", nullptr});  // a placeholder of a span steps too
  t.cell(0, 1).iRowspan = 2;
  RecordedProgress p;
  ASSERT_EQ(ExportTableToExcel(file(), nullptr, t.root.get(), nullptr, 0, 0, setup, 96, &p),
            WorkbookExportResult::Written);
  EXPECT_EQ(p.maximum, 2 * 3);
  EXPECT_EQ(p.steps, 5);
  EXPECT_EQ(p.ended, 1);
}

TEST_F(WorkbookExportTest, ProgressEndsAlsoWhenTheExportFails) {
  Tree t;
  t.row({"a"});
  setup.strExcelZoom = QStringLiteral("big");
  RecordedProgress p;
  EXPECT_ANY_THROW(ExportTableToExcel(file(), nullptr, t.root.get(), nullptr, 0, 0, setup, 96, &p));
  EXPECT_EQ(p.begun, 1);
  EXPECT_EQ(p.ended, 1);
  EXPECT_FALSE(p.outOfOrder);
  // Nothing to export shows nothing.
  Tree empty;
  RecordedProgress none;
  EXPECT_EQ(ExportTableToExcel(file(), nullptr, empty.root.get(), nullptr, 0, 0, setup, 96, &none),
            WorkbookExportResult::NoRows);
  EXPECT_EQ(ExportTableToExcel(file(), nullptr, nullptr, nullptr, 0, 0, setup, 96, &none),
            WorkbookExportResult::NoTable);
  EXPECT_EQ(none.begun + none.ended, 0);
}

}  // namespace
}  // namespace zvox
