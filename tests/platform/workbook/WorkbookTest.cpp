/*
 * Builds workbooks in memory, saves them as .xlsx and reads the file back as JSON, so what is
 * checked is mostly the written file and not the writer's own state. The fixture supplies a
 * temporary folder and saveAndRead, which joins the two halves; tests stop on a null result before
 * they index into it. Rows, columns and sheets count from 1 in the workbook, while the JSON's
 * sheet list and picture anchors count from 0. Sizes and refusals are also checked directly on the
 * sheet, without a save.
 */
#include "platform/workbook/Workbook.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "support/WorkbookReader.h"

namespace zvo::workbook {
namespace {

using nlohmann::json;

// The framework makes a new fixture object for each test, so each gets an empty folder that is
// removed with the object.
class WorkbookTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // The file name is fixed, so a second call in the same test would write to the same path.
  json saveAndRead(const Workbook& book) {
    const QString file = path("book.xlsx");
    book.save(file);
    return zvo::test::readWorkbook(file);
  }
};

// Encodes a plain red picture without touching the disk. The buffer writes into bytes, which is
// declared first and so outlives it, and must be open before the image is saved.
QByteArray png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(WorkbookTest, ValuesFollowTheirNumberFormat) {
  struct Case {
    int row;
    const char* value;
    const char* format;
    json expected;
    const char* type;
    const char* readFormat;
  };
  // The "@" format keeps digits as text, so 007 keeps its zeros. Under other formats a text that
  // reads as a number becomes one, blanks around it ignored, as in row 4. Row 5 stays text because
  // a comma is not taken as the decimal point, yet its format is kept. An empty value in row 7
  // still writes a formatted cell, and a missing format reads back as General.
  const Case cases[] = {
      /*1*/ {1, "12.5", "0.00", 12.5, "n", "0.00"},
      /*2*/ {2, "007", "@", "007", "s", "@"},
      /*3*/ {3, "abc", "", "abc", "s", "General"},
      /*4*/ {4, " 42 ", "", 42, "n", "General"},
      /*5*/ {5, "1,5", "0.00", "1,5", "s", "0.00"},
      /*6*/ {6, "12", "@", "12", "s", "@"},
      /*7*/ {7, "", "0.00", nullptr, "n", "0.00"},
      /*8*/ {8, "中文", "@", "中文", "s", "@"},
  };
  Workbook book;
  for (const Case& c : cases) {
    book.sheet(1).style(c.row, 1).numberFormat = QString::fromLatin1(c.format);
    book.sheet(1).setValue(c.row, 1, QString::fromUtf8(c.value));
  }
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const json& cell = read["sheets"][0]["cells"]["A" + std::to_string(c.row)];
    EXPECT_EQ(cell["value"], c.expected);
    EXPECT_EQ(cell["type"], c.type);
    EXPECT_EQ(cell["format"], c.readFormat);
  }
}

TEST_F(WorkbookTest, FontsFillsAlignmentAndWrap) {
  Workbook book;
  Sheet& s = book.sheet(1);
  s.setValue(1, 1, QStringLiteral("a"));
  CellStyle& a = s.style(1, 1);
  a.font = CellFont{QStringLiteral("Arial"), 14, 0xFF0000, true, true, true, true};
  a.fill = 0x00FF00;
  a.hAlign = HAlign::Right;
  a.vAlign = VAlign::Center;
  a.wrap = true;
  s.setValue(1, 2, QStringLiteral("b"));
  s.style(1, 2).hAlign = HAlign::Center;
  s.style(1, 2).vAlign = VAlign::Top;
  // Column 3 gets a style but no value, so this also shows that a style alone is enough for the
  // cell to be written.
  s.style(1, 3).fill = 0x000000;  // black is a fill too
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  const json& cells = read["sheets"][0]["cells"];
  EXPECT_EQ(cells["A1"]["font"], (json{{"name", "Arial"}, {"size", 14.0}, {"bold", true}, {"italic", true},
                                       {"underline", "single"}, {"strike", true}, {"color", "FF0000"}}));
  EXPECT_EQ(cells["A1"]["fill"], "00FF00");
  EXPECT_EQ(cells["A1"]["horizontal"], "right");
  EXPECT_EQ(cells["A1"]["vertical"], "center");
  EXPECT_TRUE(cells["A1"]["wrap"]);
  // This cell was given alignment only, so its font and fill must not pick up anything from its
  // neighbour.
  EXPECT_EQ(cells["B1"]["font"]["bold"], false);
  EXPECT_TRUE(cells["B1"]["fill"].is_null());
  EXPECT_EQ(cells["B1"]["horizontal"], "center");
  EXPECT_EQ(cells["B1"]["vertical"], "top");
  EXPECT_FALSE(cells["B1"]["wrap"]);
  EXPECT_EQ(cells["C1"]["fill"], "000001");  // the nearest colour the writer keeps apart from none
}

TEST_F(WorkbookTest, MergesAndBorderWeights) {
  Workbook book;
  Sheet& s = book.sheet(1);
  s.setValue(5, 2, QStringLiteral("span"));
  s.merge(5, 2, 7, 3);
  // Weights and sides are paired by position, left hairline to bottom thick. All four differ, so a
  // mixed-up side shows in the result.
  const BorderWeight weights[] = {BorderWeight::Hairline, BorderWeight::Thin, BorderWeight::Medium, BorderWeight::Thick};
  const BorderSide sides[] = {BorderSide::Left, BorderSide::Right, BorderSide::Top, BorderSide::Bottom};
  for (int i = 0; i < 4; ++i) s.setBorders(5, 2, 7, 3, sides[i], weights[i]);
  // A range of a single cell is allowed for borders, and the sides not named stay without one.
  s.setBorders(1, 1, 1, 1, BorderSide::Bottom, BorderWeight::Thin);
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  const json& sheet = read["sheets"][0];
  // Arguments go row before column: rows 5 to 7 and columns 2 to 3 are B5:C7.
  EXPECT_EQ(sheet["merges"], json::array({"B5:C7"}));
  EXPECT_EQ(sheet["cells"]["B5"]["value"], "span");
  EXPECT_EQ(sheet["cells"]["B5"]["border"], (json{{"left", "hair"}, {"right", "thin"}, {"top", "medium"}, {"bottom", "thick"}}));
  // A merged range shows its outline: the far corner keeps its right and bottom edges.
  EXPECT_EQ(sheet["cells"]["C7"]["border"]["right"], "thin");
  EXPECT_EQ(sheet["cells"]["C7"]["border"]["bottom"], "thick");
  EXPECT_EQ(sheet["cells"]["A1"]["border"]["bottom"], "thin");
  EXPECT_TRUE(sheet["cells"]["A1"]["border"]["top"].is_null());

  // Excel keeps merged ranges apart, and a range is two cells or more.
  EXPECT_THROW(s.merge(6, 3, 8, 4), WorkbookError);
  EXPECT_THROW(s.merge(9, 1, 9, 1), WorkbookError);
  // This range starts just below B5:C7. It also shares row 8 with the range refused above, so its
  // success shows that the refusal left nothing behind.
  EXPECT_NO_THROW(s.merge(8, 3, 8, 4));
}

TEST_F(WorkbookTest, SizesAndCellGeometry) {
  Workbook book;
  Sheet& s = book.sheet(1);
  // Unset: 64 pixels (48 points) and 15 points.
  EXPECT_DOUBLE_EQ(s.columnWidthPoints(1), 48);
  EXPECT_DOUBLE_EQ(s.rowHeightPoints(1), 15);
  s.setColumnWidth(2, 20);
  s.setRowHeight(3, 30);
  // A width is in characters of 7 pixels plus 5 pixels of padding, at 0.75 points a pixel: 20
  // gives 145 pixels, or 108.75 points.
  EXPECT_DOUBLE_EQ(s.columnWidthPoints(2), (20 * 7 + 5) * 0.75);
  EXPECT_DOUBLE_EQ(s.cellLeft(3), 48 + (20 * 7 + 5) * 0.75);
  // The top of a row is the sum of the rows above it, so the height of 30 given to row 3 does not
  // count here, but does for row 5.
  EXPECT_DOUBLE_EQ(s.cellTop(3), 30);
  EXPECT_DOUBLE_EQ(s.cellTop(5), 15 + 15 + 30 + 15);
  s.setValue(1, 1, QStringLiteral("x"));
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  // The tolerance leaves room for the padding being counted in the stored width: 5 / 7 is about
  // 0.71 of a character.
  EXPECT_NEAR(read["sheets"][0]["columns"]["B"].get<double>(), 20, 0.72);
  EXPECT_EQ(read["sheets"][0]["rows"]["3"], 30.0);
  // Just past Excel's limits of 409 points for a row and 255 characters for a column.
  EXPECT_THROW(s.setRowHeight(1, 410), WorkbookError);
  EXPECT_THROW(s.setColumnWidth(1, 256), WorkbookError);
}

TEST_F(WorkbookTest, AutofitTakesTheWidestTextInItsFont) {
  Workbook book;
  Sheet& s = book.sheet(1);
  s.setValue(1, 1, QStringLiteral("short"));
  s.setValue(2, 1, QStringLiteral("a considerably longer text in this column"));
  s.setValue(1, 2, QStringLiteral("a considerably longer text in this column"));
  // The same text as in column 1 at a larger size, so the font alone makes the difference.
  s.style(1, 2).font.size = 22;
  s.setValue(1, 3, QStringLiteral("iii"));
  // A width set by hand on a column without text, to show that autofit discards it.
  s.setColumnWidth(4, 30);
  for (int c = 1; c <= 5; ++c) s.autofitColumn(c);
  const double a = s.columnWidthPoints(1), b = s.columnWidthPoints(2), c = s.columnWidthPoints(3);
  EXPECT_GT(a, 120);  // forty characters are wider than the default column
  EXPECT_GT(b, a * 1.6);  // twice the size, nearly twice the width
  // Autofit also narrows a column below the default width.
  EXPECT_LT(c, 48);
  EXPECT_DOUBLE_EQ(s.columnWidthPoints(4), 48);  // no text: back to the default
  EXPECT_DOUBLE_EQ(s.columnWidthPoints(5), 48);
}

TEST_F(WorkbookTest, PageSetupTexts) {
  // An ampersand starts a code in Excel's header text, so those in the caller's text are doubled:
  // "&P" prints as it stands and does not become a page number. The three section marks are
  // written even around an empty part.
  EXPECT_EQ(Workbook::headerFooterText(QStringLiteral("A&B"), QStringLiteral(""), QStringLiteral("&P")),
            QStringLiteral("&LA&&B&C&R&&P"));
  Workbook book;
  Sheet& s = book.sheet(1);
  s.setValue(1, 1, QStringLiteral("x"));
  PageSetup& p = s.pageSetup();
  p.leftHeader = QStringLiteral("left");
  p.centerHeader = QStringLiteral("Sales & Costs");
  p.rightFooter = QStringLiteral("right");
  p.orientation = 2;
  p.paperSize = 9;
  p.zoom = 75;
  p.centerHorizontally = true;
  book.setTitle(QStringLiteral("Quarter report"));
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  const json& sheet = read["sheets"][0];
  EXPECT_EQ(read["title"], "Quarter report");
  EXPECT_EQ(sheet["rawHeader"], "&Lleft&CSales && Costs&R");
  EXPECT_EQ(sheet["rawFooter"], "&L&C&Rright");
  EXPECT_EQ(sheet["header"], "left");
  EXPECT_EQ(sheet["footerRight"], "right");
  EXPECT_EQ(sheet["orientation"], "landscape");
  EXPECT_EQ(sheet["paper"], 9);
  EXPECT_EQ(sheet["scale"], 75);
  EXPECT_TRUE(sheet["centerHorizontally"]);
  EXPECT_FALSE(sheet["centerVertically"]);

  // Values Excel refuses fail the save, and the file is not written.
  for (auto bad : {std::function<void(PageSetup&)>([](PageSetup& q) { q.zoom = 5; }),
                   std::function<void(PageSetup&)>([](PageSetup& q) { q.orientation = 3; })}) {
    // A new workbook for each value, so a failure can be due to that value alone.
    Workbook other;
    bad(other.sheet(1).pageSetup());
    // The page setup takes the bad value without complaint when it is assigned; the refusal comes
    // with the save.
    EXPECT_THROW(other.save(path("bad.xlsx")), WorkbookError);
  }
}

TEST_F(WorkbookTest, PageBreaksStandAboveTheirRowAndStopAtExcelsLimit) {
  Workbook book;
  Sheet& s = book.sheet(1);
  s.setValue(1, 1, QStringLiteral("x"));
  s.addPageBreak(5);
  // Added out of order and with a repeat, yet the file lists the breaks sorted and once each.
  s.addPageBreak(3);
  s.addPageBreak(5);  // once
  s.addPageBreak(1);  // nothing above
  Sheet& many = book.addSheet();
  // Rows 2 to 1100 ask for 1099 breaks. The first 1023 are kept, so the last one stands above row
  // 1024, and the surplus is dropped without an error.
  for (int r = 2; r <= 1100; ++r) many.addPageBreak(r);
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  // A break above row 5 follows row 4.
  EXPECT_EQ(read["sheets"][0]["breaks"], json::array({2, 4}));
  const json& breaks = read["sheets"][1]["breaks"];
  ASSERT_EQ(breaks.size(), 1023u);
  EXPECT_EQ(breaks.back(), 1023);
}

TEST_F(WorkbookTest, PicturesGoInFromMemoryAtTheirPlace) {
  Workbook book;
  Sheet& s = book.sheet(1);
  s.setValue(1, 1, QStringLiteral("x"));
  // 6 points (8 pixels) into column C, 3 points (4 pixels) into row 4; 30 by 15 points.
  s.insertPicture(png(20, 10), s.cellLeft(3) + 6, s.cellTop(4) + 3, 30, 15);
  // Neither unreadable data nor a zero width may leave a picture behind, which the count of one
  // below confirms.
  EXPECT_THROW(s.insertPicture(QByteArray("not a picture"), 0, 0, 10, 10), WorkbookError);
  EXPECT_THROW(s.insertPicture(png(2, 2), 0, 0, 0, 10), WorkbookError);
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  const json& pics = read["sheets"][0]["pictures"];
  ASSERT_EQ(pics.size(), 1u);
  // Anchors count from zero, so column C is 2 and row 4 is 3.
  EXPECT_EQ(pics[0]["column"], 2);
  EXPECT_EQ(pics[0]["row"], 3);
  // Offsets are stored at 9525 units a pixel: 8 pixels are 76200 units.
  EXPECT_EQ(pics[0]["columnOffset"], 8 * 9525);
  EXPECT_EQ(pics[0]["rowOffset"], 4 * 9525);
  // 40 pixels wide from 8 pixels into a 64-pixel column ends in the same column; 20 pixels
  // high from 4 into a 20-pixel row ends in the next.
  EXPECT_EQ(pics[0]["toColumn"], 2);
  EXPECT_EQ(pics[0]["toRow"], 4);
}

TEST_F(WorkbookTest, SheetsAndFailures) {
  Workbook book;
  EXPECT_EQ(book.sheetCount(), 1);
  book.addSheet().setValue(1, 1, QStringLiteral("second"));
  EXPECT_EQ(book.sheetCount(), 2);
  // Asking for a sheet past the last one throws and does not add it.
  EXPECT_THROW(book.sheet(3), WorkbookError);
  EXPECT_THROW(book.sheet(1).setValue(0, 1, QStringLiteral("x")), WorkbookError);
  // kMaxColumns is itself the last valid column, so the first refused is one above it.
  EXPECT_THROW(book.sheet(1).setValue(1, kMaxColumns + 1, QStringLiteral("x")), WorkbookError);
  EXPECT_THROW(book.save(path("missing/folder/book.xlsx")), WorkbookError);
  // The same book is saved after the failed save and the refused calls, so those must leave it
  // usable.
  const json read = saveAndRead(book);
  ASSERT_FALSE(read.is_null());
  ASSERT_EQ(read["sheets"].size(), 2u);
  EXPECT_EQ(read["sheets"][1]["cells"]["A1"]["value"], "second");
}

}  // namespace
}  // namespace zvo::workbook
