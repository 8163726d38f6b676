/*
 * Checks the script text that LayoutCode writes back from a task in memory. The tests build the
 * task through the control's members with call(), ask for the lines with script() or panel(), and
 * compare them with the expected text. In Script mode the task line comes first, then the task's
 * options and defaults, then the items, each followed by its own style lines; Panel mode puts an
 * empty line before this and shortens contents. A new LayoutCode is made for each request, so the
 * lines show the holder as it is at that moment.
 */
#include "design/LayoutCode.h"

#include <QTemporaryDir>
#include <QFile>

#include "support/ControlFixture.h"

// Failures show the text.
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

using zvo::com::Variant;
using zvox::LayoutCode;

namespace {

class LayoutCodeTest : public TaskTest {
 protected:
  // The unit selects how bounds are written: 0 as plain pixel numbers, 1 in points, 2 in
  // millimetres.
  QStringList script(int unit = 0) { return LayoutCode(*holder(), LayoutCode::Mode::Script, unit).lines(); }
  QStringList panel(int unit = 0) { return LayoutCode(*holder(), LayoutCode::Mode::Panel, unit).lines(); }
  // The first argument is the item's number counted from 1, or 0 for the item added last. A call
  // with 0 therefore has to follow its item directly.
  void style(std::vector<Variant> args) { call("SET_PRINT_STYLEA", std::move(args)); }
  static Variant v(const char* s) { return Variant(QString::fromUtf8(s)); }
  static Variant v(int n) { return Variant(int32_t{n}); }
};

TEST_F(LayoutCodeTest, TaskLineFollowsThePaper) {
  EXPECT_EQ(script().value(0), QStringLiteral("ZELVO.PRINT_INIT(\"task\");"));
  // Moved by one pixel: the four bounds.
  holder()->PaperControl->Seti10Left(10);
  // The short form has no place for bounds, so a moved paper needs PRINT_INITA with top, left,
  // width and height.
  EXPECT_EQ(script().value(0), QStringLiteral("ZELVO.PRINT_INITA(0,1,800,600,\"task\");"));
  call("PRINT_INITA", {v(0), v(0), v("210mm"), v("297mm"), v("NoPrintTaskName")});
  // Bounds are held in tenths of a pixel: 297 mm is 1122.52 px, kept as 1122.5, and that is 296.99
  // mm again. 210 mm comes back unchanged at two decimals. The name NoPrintTaskName is written as
  // an empty one.
  EXPECT_EQ(script().value(0), QStringLiteral("ZELVO.PRINT_INITA(0,0,\"210mm\",\"296.99mm\",\"\");"));
  call("PRINT_INIT", {v("a </script> \"b\"")});
  // A closing script tag inside a string would end the script block of an HTML page, so its slash
  // gets a backslash.
  EXPECT_EQ(script().value(0), QStringLiteral("ZELVO.PRINT_INIT(\"a <\\/script> \\\"b\\\"\");"));
}

TEST_F(LayoutCodeTest, PanelModeStartsWithAnEmptyLineAndCutsTexts) {
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), Variant(QString(29, u'a'))});
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), Variant(QString(30, u'b'))});
  // 28 letters and a quote escape to 30 characters; 29 letters and a quote to 31, and
  // the cut never leaves half an escape.
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), Variant(QString(28, u'c') + QStringLiteral("\"tail"))});
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), Variant(QString(29, u'd') + QStringLiteral("\"tail"))});
  const QStringList p = panel();
  ASSERT_EQ(p.size(), 6);
  EXPECT_EQ(p[0], QString());
  EXPECT_EQ(p[2], QStringLiteral("ZELVO.ADD_PRINT_TEXT(1,2,3,4,\"") + QString(29, u'a') + QStringLiteral("\");"));
  // The mark already appears at 30 characters, even though all 30 letters are shown. The 29
  // letters above stay without it.
  EXPECT_EQ(p[3], QStringLiteral("ZELVO.ADD_PRINT_TEXT(1,2,3,4,\"") + QString(30, u'b') + QStringLiteral("...(omitted)\");"));
  EXPECT_EQ(p[4], QStringLiteral("ZELVO.ADD_PRINT_TEXT(1,2,3,4,\"") + QString(28, u'c') + QStringLiteral("\\\"...(omitted)\");"));
  // The escaped quote would take places 30 and 31. Cutting between them would leave a lone
  // backslash that escapes the closing quote, so the text ends after 29 letters.
  EXPECT_EQ(p[5], QStringLiteral("ZELVO.ADD_PRINT_TEXT(1,2,3,4,\"") + QString(29, u'd') + QStringLiteral("...(omitted)\");"));
  const QStringList s = script();
  EXPECT_EQ(s[0], QStringLiteral("ZELVO.PRINT_INIT(\"task\");"));
  // Script mode is meant to be run again, so it writes the content in full.
  EXPECT_EQ(s[2], QStringLiteral("ZELVO.ADD_PRINT_TEXT(1,2,3,4,\"") + QString(30, u'b') + QStringLiteral("\");"));
}

TEST_F(LayoutCodeTest, LongContentsAreEscapedToo) {
  // The tail holds what must not stand raw in a quoted string: a quote, a line break and a closing
  // tag. It sits behind a long run of letters to show that length does not switch the escaping
  // off.
  const QString big = QString(50001, u'x') + QStringLiteral("\"\r\n</td>");
  call("ADD_PRINT_TABLE", {v(0), v(0), v(100), v(100), Variant(big)});
  call("ADD_PRINT_CHART", {v(0), v(0), v(100), v(100), v("1-0-2"), Variant(big)});
  const QStringList s = script();
  ASSERT_EQ(s.size(), 3);
  for (int i = 1; i <= 2; ++i) {
    // Carriage return and line feed together become one \n escape, so each item stays on a single
    // line.
    EXPECT_TRUE(s[i].endsWith(QStringLiteral("x\\\"\\n<\\/td>\");"))) << i;
    EXPECT_FALSE(s[i].contains(u'\n'));
  }
  EXPECT_TRUE(s[2].startsWith(QStringLiteral("ZELVO.ADD_PRINT_CHART(0,0,100,100,\"1-0-2\",\"")));
}

TEST_F(LayoutCodeTest, PlaceholdersInThePanel) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("logo.png"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  call("ADD_PRINT_URL", {v(1), v(2), v(3), v(4), v("")});
  call("ADD_PRINT_URL", {v(1), v(2), v(3), v(4), v("http://example.test/a.html")});
  call("ADD_PRINT_IMAGE", {v(1), v(2), v(3), v(4), Variant(file)});
  call("ADD_PRINT_IMAGE", {v(1), v(2), v(3), v(4), v("data:image/png;base64,iVBORw0KGgo=")});
  call("ADD_PRINT_HTM", {v(1), v(2), v(3), v(4), v("<b>x</b>")});
  const QStringList p = panel();
  // The number in a placeholder is the item's place in the task, so the image below gets 4 and the
  // HTML text 5. An address that was given is shown itself, and an empty one gets the placeholder.
  EXPECT_EQ(p[2], QStringLiteral("ZELVO.ADD_PRINT_URL(1,2,3,4,\"(here you put its(NO.1)URLcodes)\");"));
  EXPECT_EQ(p[3], QStringLiteral("ZELVO.ADD_PRINT_URL(1,2,3,4,\"http://example.test/a.html\");"));
  // An image named by a file path is short enough to show. Inline image data is replaced by a
  // placeholder.
  EXPECT_EQ(p[4], QStringLiteral("ZELVO.ADD_PRINT_IMAGE(1,2,3,4,\"") + file + QStringLiteral("\");"));
  EXPECT_EQ(p[5], QStringLiteral("ZELVO.ADD_PRINT_IMAGE(1,2,3,4,\"(here you put image(NO.4)HTMLcodes)\");"));
  EXPECT_EQ(p[6], QStringLiteral("ZELVO.ADD_PRINT_HTM(1,2,3,4,\"(here you put its(NO.5)HTML Codes)\");"));
  // Placeholders belong to the panel. The script keeps the empty address, because a placeholder
  // would be run as content.
  EXPECT_EQ(script()[1], QStringLiteral("ZELVO.ADD_PRINT_URL(1,2,3,4,\"\");"));
  zvox::intLanguage = 0;
  EXPECT_EQ(panel().last(), QStringLiteral("ZELVO.ADD_PRINT_HTM(1,2,3,4,\"(超文本5的HTML代码内容)\");"));
  EXPECT_EQ(LayoutCode::panelTitle(), QStringLiteral("当前布局风格的控制代码(可复制到页面程序中做为缺省)"));
  zvox::intLanguage = 2;
  EXPECT_TRUE(panel().contains(QStringLiteral("ZELVO.ADD_PRINT_URL(1,2,3,4,\"頁面URL地址1\");")));
}

TEST_F(LayoutCodeTest, UnitsOfTheBounds) {
  call("ADD_PRINT_TEXT", {v(10), v(20), v(100), v(50), v("px")});
  call("ADD_PRINT_TEXT", {v("1cm"), v(20), v("RightMargin:2cm"), v(50), v("cm")});
  const QStringList mm = script(2);
  // At 96 pixels per inch 10 px is 10 * 25.4 / 96 = 2.65 mm, and 100 px is 26.46 mm.
  EXPECT_EQ(mm[1], QStringLiteral("ZELVO.ADD_PRINT_TEXT(\"2.65mm\",\"5.29mm\",\"26.46mm\",\"13.23mm\",\"px\");"));
  // A bound that the script gave as text, such as 1cm or RightMargin:2cm, is written as it was
  // given. The plain numbers beside it are converted.
  EXPECT_EQ(mm[2], QStringLiteral("ZELVO.ADD_PRINT_TEXT(\"1cm\",\"5.29mm\",\"RightMargin:2cm\",\"13.23mm\",\"cm\");"));
}

TEST_F(LayoutCodeTest, DeletedItemsKeepTheirPageBreaks) {
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), v("one")});
  call("NewPage");
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), v("gone")});
  // The 0 marks the text just added as deleted. Both page breaks around it stay, and without them
  // the last text would move to an earlier page.
  style({v(0), v("Deleted"), Variant(true)});
  call("NewPageA");
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), v("two")});
  EXPECT_EQ(script(), (QStringList{"ZELVO.PRINT_INIT(\"task\");", "ZELVO.ADD_PRINT_TEXT(1,2,3,4,\"one\");",
                                   "ZELVO.NewPage();", "ZELVO.NewPageA();", "ZELVO.ADD_PRINT_TEXT(1,2,3,4,\"two\");"}));
}

TEST_F(LayoutCodeTest, ShapesByColour) {
  struct Row {
    std::vector<Variant> args;
    const char* member;
    const char* line;
  };
  // A line is written by its two ends, each as top and left. In row 1 top 10 plus height 90 gives
  // 100, and left 10 plus width 100 gives 110, so it runs from 100,10 up to 10,110. A coloured
  // shape needs ADD_PRINT_SHAPE, whose first argument is its kind. Red is the low byte of a colour
  // number: 255 becomes #FF0000, and 65280 becomes #00FF00.
  const Row rows[] = {
      /* 1 */ {{v(10), v(10), v(100), v(90), v(0), v(1)}, "ADD_PRINT_UPLINE", "ZELVO.ADD_PRINT_LINE(100,10,10,110,0,1);"},
      /* 2 */ {{v(10), v(10), v(100), v(90), v(0), v(1), v(255)}, "ADD_PRINT_UPLINEA",
               "ZELVO.ADD_PRINT_SHAPE(0,10,10,100,90,0,1,\"#FF0000\");"},
      /* 3 */ {{v(10), v(10), v(100), v(90), v(2), v(1)}, "ADD_PRINT_DNLINE", "ZELVO.ADD_PRINT_LINE(10,10,100,110,2,1);"},
      /* 4 */ {{v(10), v(10), v(100), v(90), v(0), v(3)}, "ADD_PRINT_RECT", "ZELVO.ADD_PRINT_RECT(10,10,100,90,0,3);"},
      /* 5 */ {{v(10), v(10), v(100), v(90), v(0), v(1)}, "ADD_PRINT_ELLIPSE", "ZELVO.ADD_PRINT_ELLIPSE(10,10,100,90,0,1);"},
      /* 6 */ {{v(4), v(10), v(10), v(100), v(90), v(0), v(1), v("#000000")}, "ADD_PRINT_SHAPE",
               "ZELVO.ADD_PRINT_SHAPE(4,10,10,100,90,0,1,\"#000000\");"},
      /* 7 */ {{v(10), v(10), v(100), v(90), v(0), v(1), v(65280)}, "ADD_PRINT_ELLIPSEA",
               "ZELVO.ADD_PRINT_SHAPE(3,10,10,100,90,0,1,\"#00FF00\");"},
  };
  int n = 0;
  for (const Row& r : rows) {
    call("PRINT_INIT", {v("task")});
    call(r.member, r.args);
    EXPECT_EQ(script().value(1), QString::fromUtf8(r.line)) << "row " << ++n;
  }
}

TEST_F(LayoutCodeTest, BackgroundInTaskPixelsAndItsChoicesAsTheyStand) {
  control->ZvoRecX->iPixelsPerInch = 120;
  call("PRINT_INIT", {v("task")});
  call("ADD_PRINT_SETUP_BKIMG", {v("<img src='bg.png'>")});
  call("SET_SHOW_MODE", {v("BKIMG_LEFT"), v(20)});
  call("SET_SHOW_MODE", {v("DEF_BKIMG_IN_PREVIEW"), Variant(true)});
  call("SET_SHOW_MODE", {v("BKIMG_IN_PREVIEW"), Variant(false)});
  call("SET_SHOW_MODE", {v("BKIMG_PRINT_FIRSTPAGE"), Variant(true)});
  // The script's 20 counts at 96 pixels per inch, and 20 * 120 / 96 = 25 at this screen's 120. The
  // written line goes back to 20, otherwise each round trip would shift the picture.
  EXPECT_EQ(holder()->iBackImgLeft, 25);
  const QStringList s = script();
  // A choice set to false is written too, since it was made and may differ from the default.
  EXPECT_EQ(s.mid(1), (QStringList{"ZELVO.ADD_PRINT_SETUP_BKIMG(\"<img src='bg.png'>\");",
                                   "ZELVO.SET_SHOW_MODE(\"BKIMG_LEFT\",20);",
                                   "ZELVO.SET_SHOW_MODE(\"DEF_BKIMG_IN_PREVIEW\",true);",
                                   "ZELVO.SET_SHOW_MODE(\"BKIMG_IN_PREVIEW\",false);",
                                   "ZELVO.SET_SHOW_MODE(\"BKIMG_PRINT_FIRSTPAGE\",true);"}));
  control->ZvoRecX->defShowModeOption.intBkImageInPrew = 0;
}

TEST_F(LayoutCodeTest, OptionsAndDefaults) {
  call("SET_PRINT_PAGESIZE", {v(2), v(1000), v(800), v("label \"x\"")});
  call("SET_PRINT_MODE", {v("TEXT_ONLY_MODE"), Variant(true)});
  call("SET_PRINT_MODE", {v("FULL_HEIGHT_FOR_OVERFLOW"), Variant(true)});
  call("SET_SAVE_MODE", {v("SAVEAS_IMGFILE_EXENAME"), v(".jpg")});
  call("SET_PRINT_STYLE", {v("FontSize"), v(12)});
  call("SET_PRINT_STYLE", {v("FontName"), v("Arial")});
  call("SET_PRINT_STYLE", {v("ReadOnly"), v(0)});
  const QStringList s = script();
  EXPECT_TRUE(s.contains("ZELVO.SET_PRINT_PAGESIZE(2,1000,800,\"label \\\"x\\\"\");"));
  EXPECT_TRUE(s.contains("ZELVO.SET_PRINT_MODE(\"TEXT_ONLY_MODE\",true);"));
  EXPECT_TRUE(s.contains("ZELVO.SET_PRINT_MODE(\"FULL_HEIGHT_FOR_OVERFLOW\",true);"));
  EXPECT_TRUE(s.contains("ZELVO.SET_SAVE_MODE(\"SAVEAS_IMGFILE_EXENAME\",\".jpg\");"));
  // The defaults come in a fixed order and not in the order of the calls: FontSize was set first
  // here. A value of 0 is written as well.
  EXPECT_EQ(s.mid(s.size() - 3), (QStringList{"ZELVO.SET_PRINT_STYLE(\"FontName\",\"Arial\");",
                                              "ZELVO.SET_PRINT_STYLE(\"FontSize\",12);",
                                              "ZELVO.SET_PRINT_STYLE(\"ReadOnly\",0);"}));
}

TEST_F(LayoutCodeTest, ContentsByVariableOnlyForPlainNames) {
  call("SET_PRINT_MODE", {v("PROGRAM_CONTENT_BYVAR"), Variant(true)});
  call("SET_PRINT_MODE", {v("PROGRAM_VARNAME"), v("LP")});
  struct Row {
    const char* name;
    const char* line;
  };
  // The name is put into the script without quotes, so it has to be a plain, possibly dotted,
  // name. A minus would make it an expression, new is a reserved word and a semicolon would start
  // another statement. In those rows the quoted content stands instead.
  const Row rows[] = {
      /* 1 */ {"data.rows", "LP.ADD_PRINT_TEXT(1,2,3,4,data.rows);"},
      /* 2 */ {"a-b", "LP.ADD_PRINT_TEXT(1,2,3,4,\"content\");"},
      /* 3 */ {"new", "LP.ADD_PRINT_TEXT(1,2,3,4,\"content\");"},
      /* 4 */ {"x;y", "LP.ADD_PRINT_TEXT(1,2,3,4,\"content\");"},
  };
  for (const Row& r : rows) {
    call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), v("content")});
    style({v(0), v("ContentVName"), v(r.name)});
  }
  const QStringList s = script();
  int n = 0;
  for (const Row& r : rows) EXPECT_TRUE(s.contains(QString::fromUtf8(r.line))) << "row " << ++n;
  // The refused name is still kept in the item's style line, where it is a quoted text.
  EXPECT_TRUE(s.contains("LP.SET_PRINT_STYLEA(0,\"ContentVName\",\"x;y\");"));
  // The name belongs to the control's record and not to the task, so it is cleared by hand.
  control->ZvoRecX->strLogoProgramVarName.clear();
}

TEST_F(LayoutCodeTest, APreparedTaskIsWrittenAsTheWindowShowsIt) {
  call("SET_PRINT_STYLE", {v("FontColor"), v("#0000FF")});
  call("ADD_PRINT_TEXT", {v(10), v(20), v(100), v(50), v("text")});
  call("ADD_PRINT_RECT", {v(10), v(20), v(100), v(50), v(0), v(1)});
  call("ADD_PRINT_TEXT", {v(10), v(20), v(100), v(50), v("deleted by the user")});
  // Before any output the items show their script state.
  EXPECT_EQ(script().mid(2), (QStringList{"ZELVO.ADD_PRINT_TEXT(10,20,100,50,\"text\");",
                                          "ZELVO.ADD_PRINT_RECT(10,20,100,50,0,1);",
                                          "ZELVO.ADD_PRINT_TEXT(10,20,100,50,\"deleted by the user\");"}));
  // From here on the lines follow the prepared items, which the user can change, and no longer the
  // values the script gave.
  holder()->SetPrintItems(false, zvox::cdsDesign);
  zvox::TModiControl* text = item(1);
  text->Seti10Left(300);
  text->TextControl()->FontColor = 0x00FF00;
  text->TextControl()->FontStyle = zvox::fsItalic;
  item(2)->ShapeControl()->Shape.Pen.Color = 255;
  item(2)->ShapeControl()->Shape.Pen.Width = 4;
  // Hiding an item is how the window deletes it, so it leaves no line at all.
  item(3)->SetVisible(false);
  // The left bound of 300 tenths is written as 30. The font colour differs from the default blue
  // and gets a style line, while the red pen turns the rectangle's call into ADD_PRINT_SHAPE with
  // kind 2.
  EXPECT_EQ(script().mid(2), (QStringList{"ZELVO.ADD_PRINT_TEXT(10,30,100,50,\"text\");",
                                          "ZELVO.SET_PRINT_STYLEA(0,\"FontColor\",\"#00FF00\");",
                                          "ZELVO.SET_PRINT_STYLEA(0,\"Italic\",1);",
                                          "ZELVO.ADD_PRINT_SHAPE(2,10,20,100,50,0,4,\"#FF0000\");"}));
}

// The style lines of one item after its call line.
class ItemStyleLinesTest : public LayoutCodeTest {
 protected:
  // Counts the calls that were written, so an item that is deleted and has no call line takes no
  // number. Lines before the first call are skipped, as the count is still 0 there.
  QStringList linesOf(int oneBased, int unit = 0) {
    const QStringList s = script(unit);
    // Item lines start at the first ADD_PRINT_ line; the n-th call and what follows it.
    int seen = 0;
    QStringList out;
    for (const QString& l : s) {
      if (l.contains(QLatin1String(".ADD_PRINT_"))) ++seen;
      else if (seen == oneBased) out << l;
    }
    return out;
  }
};

TEST_F(ItemStyleLinesTest, EdgeCases) {
  call("ADD_PRINT_HTM", {v(1), v(2), v(3), v(4), v("<b>x</b>")});  // 1
  style({v(0), v("ItemName"), v("named")});
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), v("t")});  // 2
  style({v(0), v("FontSize"), Variant(10.5)});
  // The two QR codes differ just in the version. The first leaves it unset and gets no line, the
  // second shows that a set version is written.
  call("ADD_PRINT_BARCODE", {v(1), v(2), v(3), v(4), v("QRCode"), v("q")});  // 3
  call("ADD_PRINT_BARCODE", {v(1), v(2), v(3), v(4), v("QRCode"), v("q")});  // 4
  style({v(0), v("QRCodeVersion"), v(4)});
  call("ADD_PRINT_BARCODE", {v(1), v(2), v(3), v(4), v("PDF417"), v("p")});  // 5
  style({v(0), v("DataCharset"), v("ANSI")});
  call("ADD_PRINT_BARCODE", {v(1), v(2), v(3), v(4), v("PDF417"), v("p")});  // 6
  // An error level of 0 is a value of its own and not the unset state, so it is written.
  style({v(0), v("PDF417ErrorLevel"), v(0)});
  style({v(0), v("DataCharset"), v("utf-8")});
  // The right margin is part of the call's bounds and brings no style line. Horient is written for
  // the next item because it was set there.
  call("ADD_PRINT_TEXT", {v(1), v(2), v("RightMargin:10"), v(4), v("r")});  // 7
  call("ADD_PRINT_TEXT", {v(1), v(2), v(10), v(4), v("l")});  // 8
  style({v(0), v("Horient"), v(3)});
  call("ADD_PRINT_TABLE", {v(1), v(2), v(3), v("BottomMargin:0"), v("<table></table>")});  // 9
  call("ADD_PRINT_TABLE", {v(1), v(2), v(3), v("BottomMargin:0"), v("<table></table>")});  // 10
  style({v(0), v("TableHeightScope"), v(2)});
  call("ADD_PRINT_HTML", {v(1), v(2), v(3), v(4), v("<p>")});  // 11
  // The same setting follows the kind of item: it gives no line for this HTML item, but one for
  // the URL item after it.
  style({v(0), v("TableRowThickNess"), v(30)});
  call("ADD_PRINT_URL", {v(1), v(2), v(3), v(4), v("a.html")});  // 12
  style({v(0), v("TableRowThickNess"), v(30)});
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), v("s")});  // 13
  // Read twice below: 12 px is written as 12 in pixels, and as 12 * 72 / 96 = 9pt in points.
  style({v(0), v("LineSpacing"), v(12)});
  call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), v("o")});  // 14
  style({v(0), v("Offset2Top"), v(12)});
  // Given as text, so it comes back as the same quoted text and not as the number 10.
  style({v(0), v("Offset2Left"), v("1e1")});
  const QString z = QStringLiteral("ZELVO.SET_PRINT_STYLEA(0,");
  struct Row {
    int item;
    QStringList lines;
    int unit;
  };
  const Row rows[] = {
      /* 1 */ {1, {z + "\"ItemName\",\"named\");"}, 0},
      /* 2 */ {2, {z + "\"FontSize\",10.5);"}, 0},
      /* 3 */ {3, {}, 0},
      /* 4 */ {4, {z + "\"QRCodeVersion\",4);"}, 0},
      /* 5 */ {5, {}, 0},
      /* 6 */ {6, {z + "\"PDF417ErrorLevel\",0);", z + "\"DataCharset\",\"utf-8\");"}, 0},
      /* 7 */ {7, {}, 0},
      /* 8 */ {8, {z + "\"Horient\",3);"}, 0},
      /* 9 */ {9, {}, 0},
      /* 10 */ {10, {z + "\"TableHeightScope\",2);"}, 0},
      /* 11 */ {11, {}, 0},
      /* 12 */ {12, {z + "\"TableRowThickNess\",30);"}, 0},
      /* 13 */ {13, {z + "\"LineSpacing\",\"9pt\");"}, 1},
      /* 14 */ {13, {z + "\"LineSpacing\",12);"}, 0},
      /* 15 */ {14, {z + "\"Offset2Top\",12);", z + "\"Offset2Left\",\"1e1\");"}, 0},
  };
  int n = 0;
  for (const Row& r : rows) EXPECT_EQ(linesOf(r.item, r.unit), r.lines) << "row " << ++n;
}

TEST_F(ItemStyleLinesTest, LinksWaitForTheirTarget) {
  for (int i = 1; i <= 5; ++i) call("ADD_PRINT_TEXT", {v(1), v(2), v(3), v(4), Variant(QString::number(i))});
  // Item 5 has no call line yet when item 2 is written, so the link has to wait. It follows the
  // call of item 5 and names item 2 by its number, because 0 would now mean item 5.
  style({v(2), v("LinkedItem"), v(5)});
  style({v(3), v("ItemName"), v("three")});
  // The target stands earlier in the script, so this link can be written at once with 0, and it
  // keeps the name it was given.
  style({v(4), v("LinkedItem"), v("three")});
  EXPECT_TRUE(linesOf(2).isEmpty());
  EXPECT_EQ(linesOf(4), QStringList{"ZELVO.SET_PRINT_STYLEA(0,\"LinkedItem\",\"three\");"});
  EXPECT_EQ(linesOf(5), QStringList{"ZELVO.SET_PRINT_STYLEA(2,\"LinkedItem\",5);"});
  // Writing leaves neither mark set, so asking for the lines again starts from the same state.
  for (auto& item : holder()->ItemControls) EXPECT_FALSE(item->blLinkOtherForProgram || item->blSomeLinksForProgram);
  // The other way round: item 5 linked to item 2 gets its own line.
  style({v(2), v("LinkedItem"), v("")});
  style({v(5), v("LinkedItem"), v(2)});
  EXPECT_EQ(linesOf(5), QStringList{"ZELVO.SET_PRINT_STYLEA(0,\"LinkedItem\",2);"});
  // A link to a deleted item is never written.
  style({v(2), v("Deleted"), Variant(true)});
  // Item 2 no longer has a call line, so the fourth call is now that of item 5, whose link pointed
  // to it.
  EXPECT_TRUE(linesOf(4).isEmpty());
}

TEST_F(ItemStyleLinesTest, BarCodeColourAgainstTheDefaultColour) {
  call("SET_PRINT_STYLE", {v("FontColor"), v("#FF0000")});
  call("ADD_PRINT_BARCODE", {v(1), v(2), v(3), v(4), v("128A"), v("RED")});
  call("ADD_PRINT_BARCODE", {v(1), v(2), v(3), v(4), v("128A"), v("BLACK")});
  style({v(0), v("Color"), v("#000000")});
  // This code takes the default red and needs no line. The next one is black, and it gets a line
  // because it is compared with the task's default colour and not with plain black.
  EXPECT_TRUE(linesOf(1).isEmpty());
  EXPECT_EQ(linesOf(2), QStringList{"ZELVO.SET_PRINT_STYLEA(0,\"Color\",\"#000000\");"});
}

}  // namespace
