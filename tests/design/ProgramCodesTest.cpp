// The layout code a script receives rebuilds the same task: a task built by a
// script is written as code, the code runs through the zelvo host again, and
// the replayed task gives the same items (read through GET_VALUE) and the same
// code again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Prints the generated code, then every visible item through GET_VALUE.
const char* const kTail = R"JS(
console.log("CODE " + JSON.stringify(ZELVO.GET_VALUE("programcodes")));
var keys = ["itemclassname", "itemname", "itemcontent", "itemtop", "itemleft", "itemwidth", "itemheight",
  "itempagetype", "itemhorient", "itemvorient", "itemangle", "itemstretch", "itemfontname", "itemfontsize",
  "itemfontcolor", "itembold", "itemitalic", "itemunderline", "itemalignment", "itempenstyle", "itempenwidth",
  "itemcolor", "itemreadonly", "itempreviewonly", "itemrepeat", "itemtextneatrow", "itempageindex",
  "itempageunindex", "itemlinkeditem", "itemlinknewpage", "itemletterspacing", "itemlinespacing",
  "itemstartnumbervalue", "itemnumberstartpage", "itemshowbartext", "itembarchecksum",
  "itemnotonlyhighprecision", "itemqrcodeversion", "itemgroundcolor", "itemtextframe", "itemspacepatch",
  "itemalignjustify", "itemtranscolor", "itemtop2offset", "itemleft2offset", "itemtableheightscope",
  "itemhtmwaitmilsecs", "itemangleofpageinside", "itemtablerowthickness"];
for (var i = 1; ZELVO.GET_VALUE("itemexist", i); ++i) {
  var item = {};
  for (var k = 0; k < keys.length; ++k) item[keys[k]] = ZELVO.GET_VALUE(keys[k], i);
  console.log("ITEM " + JSON.stringify(item));
}
console.log("END");
)JS";

// What one run of the host left behind. A run counts as good only if the script reached its last
// line, which prints END, and the process then exited with 0. The flag starts false, so a script
// file that cannot be written, a timeout or a script error halfway is a failure without further
// handling.
struct HostRun {
  QString code;
  // Each entry is the raw JSON text of one item. The tail fills the properties in a fixed order,
  // so equal items give equal text and no parsing is needed to compare them.
  QStringList items;
  QString output;
  bool ok = false;
};

// Each script runs in a host process of its own, so the replay cannot lean on anything the first
// run kept in memory: the generated code, and what a row defines ahead of it, must carry the whole
// task. Both runs get the same environment and page address, which leaves the script as the
// intended difference between them.
class ProgramCodesRoundTrip : public ::testing::Test {
 protected:
  HostRun run(const QString& script) {
    HostRun r;
    // Counting up gives each run its own file, s1.js for the first task and s2.js for its replay,
    // so a replay never overwrites the script that produced it.
    const QString path = dir.filePath(QStringLiteral("s%1.js").arg(++count));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return r;
    f.write(script.toUtf8());
    // Closing flushes the script to disk before another process reads it.
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform of Qt lets the host run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // This folder and the temporary one lie in the test's own directory, so what the host puts
    // there goes away with it.
    env.insert(QStringLiteral("ZELVO_PROGRAM_FILES"), dir.filePath(QStringLiteral("pf")));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    p.setProcessEnvironment(env);
    // Started after the environment is set, since QProcess takes it over at start.
    p.start(QStringLiteral(ZELVO_HOST_BIN),
            {QStringLiteral("run"), path, QStringLiteral("--headless"), QStringLiteral("--page"),
             QStringLiteral("http://example.test/app/page.html")});
    // The limit is one minute. A false result also covers a host that could not be started. After
    // kill() the second wait lets the process end before its output is read. END is then normally
    // absent, and the run stays marked as failed.
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
    }
    // Standard error is appended after the whole of standard output, so messages cannot land
    // between the ITEM lines, and a failed assertion can show both.
    r.output = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    // Lines are told apart by their prefix, and other output of the host is passed over. JSON
    // escapes line feeds, so even code of many lines arrives as one line. The split is on line
    // feeds alone, so a raw U+2028 inside a text does not break its line.
    for (const QString& line : r.output.split(QLatin1Char('\n'))) {
      // The payload is a bare JSON string, while a JSON document in Qt is read here as an array.
      // The brackets make it one: "a\nb" becomes ["a\nb"], and element 0 is the code with its
      // escapes resolved.
      if (line.startsWith(QLatin1String("CODE ")))
        r.code = QJsonDocument::fromJson("[" + line.mid(5).toUtf8() + "]").array().at(0).toString();
      else if (line.startsWith(QLatin1String("ITEM ")))
        r.items << line.mid(5);
      else if (line == QLatin1String("END"))
        r.ok = p.exitCode() == 0;
    }
    return r;
  }

  // Removes itself and its contents when the fixture is destroyed, after both runs of each row are
  // done.
  QTemporaryDir dir;
  int count = 0;
};

// The builder is run with the tail behind it. The replay runs the prelude, then the code from the
// first run, then the same tail.
struct Case {
  const char* name;
  // In these scripts a style call with item 0 applies to the item added last, so the order of the
  // calls matters: a new ADD call in the middle would take over the styles after it. Links can
  // also name other items, by number as in row 8 with 1, or by name as with "Two".
  const char* builder;  // builds a task
  // Empty except in row 10. There the generated code uses LP and data1 by name without defining
  // them, so both must exist before it runs.
  const char* prelude;  // what the generated code needs defined before it runs
};

// Each row groups features that the code generator has to write out. Row 1 mixes units, where 1in,
// 72pt and 2.54cm are the same length. Row 9 holds what could break a script literal: quotes,
// backslashes, line breaks, closing script tags and U+2028. Its big text repeats 14 characters
// plus the digits of i for i from 0 to 5999, so 84000 + 22890 = 106890 characters, used in a table
// and in a text. In row 10 "a-b" is no valid variable name, so that item must keep its text.
const Case kCases[] = {
    // 1
    {"texts and their styles", R"JS(
ZELVO.PRINT_INIT("round trip texts");
ZELVO.ADD_PRINT_TEXT(10, 20, 300, 40, "plain");
ZELVO.ADD_PRINT_TEXTA("Title", "10mm", "1in", "72pt", "2.54cm", "Named");
ZELVO.SET_PRINT_STYLEA(0, "FontName", "Arial");
ZELVO.SET_PRINT_STYLEA(0, "FontSize", 10.5);
ZELVO.SET_PRINT_STYLEA(0, "Bold", 1);
ZELVO.SET_PRINT_STYLEA(0, "Italic", 1);
ZELVO.SET_PRINT_STYLEA(0, "Underline", 1);
ZELVO.SET_PRINT_STYLEA(0, "FontColor", "#FF0000");
ZELVO.SET_PRINT_STYLEA(0, "Alignment", 2);
ZELVO.SET_PRINT_STYLEA(0, "Angle", 30);
ZELVO.SET_PRINT_STYLEA(0, "ReadOnly", 0);
ZELVO.SET_PRINT_STYLEA(0, "PreviewOnly", 1);
ZELVO.SET_PRINT_STYLEA(0, "LineSpacing", 3);
ZELVO.SET_PRINT_STYLEA(0, "LetterSpacing", 2);
ZELVO.SET_PRINT_STYLEA(0, "TextFrame", 2);
ZELVO.SET_PRINT_STYLEA(0, "SpacePatch", 1);
ZELVO.SET_PRINT_STYLEA(0, "AlignJustify", 1);
ZELVO.SET_PRINT_STYLEA(0, "TextNeatRow", 1);
ZELVO.SET_PRINT_STYLEA(0, "Repeat", 1);
ZELVO.SET_PRINT_STYLEA(0, "PageIndex", "first");
ZELVO.SET_PRINT_STYLEA(0, "PageUnIndex", "2,3");
ZELVO.SET_PRINT_STYLEA(0, "Offset2Top", 20);
ZELVO.SET_PRINT_STYLEA(0, "Offset2Left", "5mm");
ZELVO.SET_PRINT_STYLEA(0, "LinkNewpage", true);
ZELVO.ADD_PRINT_TEXT("1cm", "2cm", "RightMargin:1cm", 30, "page #");
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 2);
ZELVO.SET_PRINT_STYLEA(0, "NumberStartPage", 2);
ZELVO.SET_PRINT_STYLEA(0, "StartNumberValue", 5);
ZELVO.SET_PRINT_STYLEA(0, "Vorient", 1);
ZELVO.ADD_PRINT_TEXT(50, 60, 70, "BottomMargin:80", "anchored");
ZELVO.SET_PRINT_STYLEA(0, "Horient", 2);
ZELVO.SET_PRINT_STYLEA(0, "Vorient", 0);
)JS", ""},
    // 2
    {"defaults for later items", R"JS(
ZELVO.PRINT_INIT("round trip defaults");
ZELVO.SET_PRINT_STYLE("FontName", "Arial");
ZELVO.SET_PRINT_STYLE("FontSize", 12);
ZELVO.SET_PRINT_STYLE("FontColor", "#0000FF");
ZELVO.SET_PRINT_STYLE("Bold", 1);
ZELVO.SET_PRINT_STYLE("Alignment", 3);
ZELVO.SET_PRINT_STYLE("Horient", 1);
ZELVO.SET_PRINT_STYLE("PenWidth", 2);
ZELVO.SET_PRINT_STYLE("PenStyle", 1);
ZELVO.SET_PRINT_STYLE("ReadOnly", 0);
ZELVO.SET_PRINT_STYLE("PreviewOnly", 1);
ZELVO.SET_PRINT_STYLE("Stretch", 2);
ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, "default styled");
ZELVO.ADD_PRINT_TEXT(40, 10, 100, 20, "back to plain");
ZELVO.SET_PRINT_STYLEA(0, "FontName", "tahoma");
ZELVO.SET_PRINT_STYLEA(0, "FontSize", 9);
ZELVO.SET_PRINT_STYLEA(0, "FontColor", "#000000");
ZELVO.SET_PRINT_STYLEA(0, "Bold", 0);
ZELVO.SET_PRINT_STYLEA(0, "Alignment", 1);
ZELVO.SET_PRINT_STYLEA(0, "Horient", 0);
ZELVO.ADD_PRINT_BARCODE(70, 10, 200, 60, "128A", "IN DEFAULT COLOUR");
ZELVO.ADD_PRINT_BARCODE(140, 10, 200, 60, "128B", "black");
ZELVO.SET_PRINT_STYLEA(0, "Color", "#000000");
ZELVO.ADD_PRINT_RECT(220, 10, 50, 50, 0, 1);
ZELVO.ADD_PRINT_IMAGE(300, 10, 50, 50, "<img src='logo.png'>");
ZELVO.SET_PRINT_STYLEA(0, "Stretch", 0);
)JS", ""},
    // 3
    {"HTML-type items as they stand", R"JS(
ZELVO.PRINT_INIT("round trip html");
ZELVO.ADD_PRINT_HTM("10%", "12.5%", "50%", "25%", "<b>x</b>");
ZELVO.SET_PRINT_STYLEA(0, "ItemName", "htm");
ZELVO.SET_PRINT_STYLEA(0, "TableRowThickNess", 30);
ZELVO.SET_PRINT_STYLEA(0, "HtmWaitMilSecs", 500);
ZELVO.ADD_PRINT_HTML(0, "10mm", "RightMargin:20mm", "BottomMargin:1in", "<p>y</p>");
ZELVO.ADD_PRINT_HTMLA("h", 5, 6, 7, 8, "<i>z</i>");
ZELVO.ADD_PRINT_TABLE(0, 0, 100, "BottomMargin:0", "<table><tr><td>1</td></tr></table>");
ZELVO.ADD_PRINT_TABLE(0, 0, 100, "BottomMargin:0", "<table><tr><td>2</td></tr></table>");
ZELVO.SET_PRINT_STYLEA(0, "TableHeightScope", 0);
ZELVO.ADD_PRINT_TABLE(0, 0, 100, 50, "<table><tr><td>3</td></tr></table>");
ZELVO.SET_PRINT_STYLEA(0, "TableHeightScope", 2);
ZELVO.ADD_PRINT_URL(1, 2, 3, 4, "page.html");
ZELVO.SET_PRINT_STYLEA(0, "TableRowThickNess", 0);
ZELVO.ADD_PRINT_URL(1, 2, 3, 4, "");
ZELVO.ADD_PRINT_TBURL(1, 2, 3, 4, "table.html");
ZELVO.ADD_PRINT_IMAGE(1, 2, 3, 4, "<img src='logo.png'>");
ZELVO.SET_PRINT_STYLEA(0, "TransColor", "#FFFFFF");
ZELVO.ADD_PRINT_IMAGE(1, 2, 3, 4, "data:image/png;base64,iVBORw0KGgo=");
)JS", ""},
    // 4
    {"shapes and lines", R"JS(
ZELVO.PRINT_INIT("round trip shapes");
ZELVO.ADD_PRINT_RECT(10, 10, 50, 50, 0, 1);
ZELVO.ADD_PRINT_ELLIPSE("1cm", "1cm", "2cm", "1cm", 1, 1);
ZELVO.ADD_PRINT_RECTA(1, 2, 3, 4, 0, 1, 255);
ZELVO.ADD_PRINT_ELLIPSEA(1, 2, 3, 4, 2, 1, 65280);
ZELVO.ADD_PRINT_UPLINE(10, 20, 30, 40, 0, 3);
ZELVO.ADD_PRINT_DNLINE(10, 20, 30, 40, 3, 1);
ZELVO.ADD_PRINT_UPLINEA(1, 2, 3, 4, 0, 1, 255);
ZELVO.ADD_PRINT_DNLINEA(1, 2, 3, 4, 0, 1, 5649426);
ZELVO.ADD_PRINT_SHAPE(4, 0, 0, 10, 10, 0, 1, "#00ff00");
ZELVO.ADD_PRINT_SHAPE(5, 20, 20, 10, 10, 0, 1, "#000000");
ZELVO.ADD_PRINT_LINE(10, 10, 100, 200, 0, 1);
ZELVO.ADD_PRINT_LINE(100, 10, 10, 200, 4, 1);
ZELVO.ADD_PRINT_LINE("10mm", "10mm", "BottomMargin:10mm", "RightMargin:5mm", 0, 2);
ZELVO.SET_PRINT_STYLEA(0, "ItemName", "rule");
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);
)JS", ""},
    // 5
    {"barcodes", R"JS(
ZELVO.PRINT_INIT("round trip codes");
ZELVO.ADD_PRINT_BARCODEA("ean", 10, 10, 200, 80, "EAN13", "690123456789");
ZELVO.SET_PRINT_STYLEA(0, "ShowBarText", 0);
ZELVO.SET_PRINT_STYLEA(0, "Color", "#FF0000");
ZELVO.SET_PRINT_STYLEA(0, "FontSize", 12);
ZELVO.SET_PRINT_STYLEA(0, "AlignJustify", 2);
ZELVO.ADD_PRINT_BARCODE(100, 10, 200, 80, "Code39", "CODE39");
ZELVO.SET_PRINT_STYLEA(0, "BarCheckSum", 1);
ZELVO.SET_PRINT_STYLEA(0, "NotOnlyHighPrecision", true);
ZELVO.SET_PRINT_STYLEA(0, "GroundColor", "#FFFF00");
ZELVO.SET_PRINT_STYLEA(0, "Angle", 90);
ZELVO.ADD_PRINT_BARCODE(200, 10, 120, 120, "QRCode", "https://example.test/?a=1&b=\"2\"");
ZELVO.SET_PRINT_STYLEA(0, "QRCodeVersion", 4);
ZELVO.SET_PRINT_STYLEA(0, "QRCodeErrorLevel", "H");
ZELVO.SET_PRINT_STYLEA(0, "DataCharset", "UTF-8");
ZELVO.ADD_PRINT_BARCODE(350, 10, 120, 120, "QRCode", "v7");
ZELVO.SET_PRINT_STYLEA(0, "QRCodeVersion", 7);
ZELVO.SET_PRINT_STYLEA(0, "QRCodeEncodeMode", "A");
ZELVO.ADD_PRINT_BARCODE(500, 10, 300, 100, "PDF417", "pdf 417\ntwo lines");
ZELVO.SET_PRINT_STYLEA(0, "PDF417ErrorLevel", 0);
ZELVO.SET_PRINT_STYLEA(0, "PDF417Columns", 3);
ZELVO.SET_PRINT_STYLEA(0, "PDF417H_W", 2);
ZELVO.SET_PRINT_STYLEA(0, "PDF417Short", 1);
ZELVO.SET_PRINT_STYLEA(0, "PDF417EncodeMode", 1);
)JS", ""},
    // 6
    {"a chart", R"JS(
ZELVO.PRINT_INIT("round trip chart");
ZELVO.ADD_PRINT_CHART(10, 10, 400, 300, "1-0-2", "<table><tr><td>t</td><td>a</td></tr><tr><td>x</td><td>3</td></tr></table>");
ZELVO.SET_PRINT_STYLEA(0, "ItemName", "sales");
ZELVO.SET_PRINT_STYLEA(0, "ChartStyle", "1-2-----30");
ZELVO.SET_PRINT_STYLEA(0, "ChartTitle", "Sales \"2026\"\nby month");
ZELVO.SET_PRINT_STYLEA(0, "ChartLeftTitle", "left</script>");
ZELVO.SET_PRINT_STYLEA(0, "ChartBottomTitle", "bottom");
ZELVO.SET_PRINT_STYLEA(0, "ChartFoot", "foot");
ZELVO.SET_PRINT_STYLEA(0, "ChartBKStartColor", "#FF0000");
ZELVO.SET_PRINT_STYLEA(0, "BackWallColor", "#00FF00");
ZELVO.ADD_PRINT_CHART(320, 10, 400, 300, "", "");
)JS", ""},
    // 7
    {"paper, options, background, pages and deletions", R"JS(
ZELVO.PRINT_INITA(5, 10, "210mm", "297mm", "round trip paper");
ZELVO.SET_PRINT_PAGESIZE(1, 2100, 2970, "A4");
ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
ZELVO.SET_PRINT_MODE("AUTO_CLOSE_PREWINDOW", true);
ZELVO.SET_PRINT_MODE("POS_BASEON_PAPER", true);
ZELVO.SET_PRINT_MODE("RESELECT_COPIES", true);
ZELVO.SET_SAVE_MODE("SAVEAS_IMGFILE_EXENAME", ".png");
ZELVO.ADD_PRINT_SETUP_BKIMG("<img src='bg.png'>");
ZELVO.SET_SHOW_MODE("BKIMG_LEFT", 20);
ZELVO.SET_SHOW_MODE("BKIMG_TOP", 30);
ZELVO.SET_SHOW_MODE("BKIMG_WIDTH", 400);
ZELVO.SET_SHOW_MODE("BKIMG_IN_PREVIEW", true);
ZELVO.SET_SHOW_MODE("BKIMG_PRINT_FIRSTPAGE", true);
ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, "page one");
ZELVO.ADD_PRINT_TEXT(40, 10, 100, 20, "deleted");
ZELVO.NewPage();
ZELVO.SET_PRINT_STYLEA(0, "Deleted", true);
ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, "page two");
ZELVO.NewPageA();
ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, "page two A");
)JS", ""},
    // 8
    {"links both ways, roles and locks", R"JS(
ZELVO.PRINT_INIT("round trip links");
ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, "one");
ZELVO.ADD_PRINT_TEXTA("Two", 40, 10, 100, 20, "two");
ZELVO.ADD_PRINT_TEXT(70, 10, 100, 20, "three");
ZELVO.SET_PRINT_STYLEA(0, "LinkedItem", 1);
ZELVO.ADD_PRINT_TEXT(100, 10, 100, 20, "four");
ZELVO.SET_PRINT_STYLEA(0, "LinkedItem", "Two");
ZELVO.ADD_PRINT_TEXT(130, 10, 100, 20, "five");
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 4);
ZELVO.SET_PRINT_STYLEA(0, "Horient", 3);
ZELVO.SET_PRINT_STYLEA(0, "Vorient", 2);
ZELVO.SET_PRINT_STYLEA(1, "LinkedItem", 5);
ZELVO.SET_PRINT_STYLEA("Two", "LinkedItem", 5);
)JS", ""},
    // 9
    {"nasty texts", R"JS(
ZELVO.PRINT_INIT("task </script> \"quoted\" \\ name");
ZELVO.ADD_PRINT_TEXT(10, 10, 300, 40, "quote \" backslash \\ LF\nlone CR\rtab\tend");
ZELVO.ADD_PRINT_TEXT(60, 10, 300, 40, "</script><script>alert(1)</script>");
ZELVO.ADD_PRINT_TEXT(110, 10, 300, 40, "line\u2028separator\u2029paragraph \\u2028 literal");
ZELVO.SET_PRINT_STYLEA(0, "FontName", "Odd \"Font\" </x>");
ZELVO.SET_PRINT_STYLEA(0, "PageIndex", "1,\"2\"\n3");
ZELVO.SET_PRINT_STYLEA(0, "Offset2Top", "a \"b\"");
ZELVO.ADD_PRINT_TEXTA("n</script>", 160, 10, 300, 40, "named </script>");
var big = "";
for (var i = 0; i < 6000; ++i) big += "cell \"" + i + "\"\n</td>\\";
ZELVO.ADD_PRINT_TABLE(200, 10, 300, 40, "<table><tr><td>" + big + "</td></tr></table>");
ZELVO.ADD_PRINT_TEXT(250, 10, 300, 40, big);
ZELVO.ADD_PRINT_BARCODE(300, 10, 100, 100, "QRCode", "qr \"</script>\"\u2028");
)JS", ""},
    // 10
    {"contents by variable and the program's own variable", R"JS(
ZELVO.SET_PRINT_MODE("PROGRAM_VARNAME", "LP");
var LP = ZELVO;
ZELVO.PRINT_INIT("round trip variables");
ZELVO.SET_PRINT_MODE("PROGRAM_CONTENT_BYVAR", true);
var data1 = "from a variable";
ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, data1);
ZELVO.SET_PRINT_STYLEA(0, "ContentVName", "data1");
ZELVO.ADD_PRINT_TEXT(40, 10, 100, 20, "kept as text");
ZELVO.SET_PRINT_STYLEA(0, "ContentVName", "a-b");
ZELVO.ADD_PRINT_BARCODE(70, 10, 200, 60, "128A", data1);
ZELVO.SET_PRINT_STYLEA(0, "ContentVName", "data1");
)JS", "var LP = ZELVO; ZELVO.SET_PRINT_MODE(\"PROGRAM_VARNAME\", \"LP\"); var data1 = \"from a variable\";\n"},
};

// Two comparisons complement each other. The items show that a property read by the tail survived
// the replay. The code also covers settings the tail does not read, such as chart titles, PDF417
// options and the paper size. Equal code further means that generating is stable: replaying the
// output does not add or reorder calls.
TEST_F(ProgramCodesRoundTrip, ReplayedCodeGivesTheSameTask) {
  // Without a valid directory the scripts would have no place of their own, so nothing is run.
  ASSERT_TRUE(dir.isValid());
  for (size_t row = 0; row < std::size(kCases); ++row) {
    const Case& c = kCases[row];
    // The row number starts at 1 to match the numbers written beside the cases. The trace names
    // the row in any failure inside the loop.
    SCOPED_TRACE(QStringLiteral("row %1: %2").arg(row + 1).arg(QLatin1String(c.name)).toStdString());
    const HostRun first = run(QString::fromUtf8(c.builder) + QString::fromUtf8(kTail));
    // A failure prints at most 4000 characters, because the output of row 9 runs to hundreds of
    // thousands. It stops the table, since there is no code to replay.
    ASSERT_TRUE(first.ok) << first.output.left(4000).toStdString();
    // Two empty results would compare as equal, so the first run must have produced both code and
    // items before anything is compared.
    ASSERT_FALSE(first.code.isEmpty());
    ASSERT_FALSE(first.items.isEmpty());
    // The prelude comes first, because the generated code may use its variables from the first
    // line on. The tail comes last, so it reads the finished task.
    const HostRun second = run(QString::fromUtf8(c.prelude) + first.code + QString::fromUtf8(kTail));
    // The generated code is printed along with the output, since here it is the script that failed
    // and it exists nowhere else in readable form.
    ASSERT_TRUE(second.ok) << first.code.left(4000).toStdString() << "\n---\n" << second.output.left(4000).toStdString();
    // Compared as std::string so that a mismatch is printed as text.
    EXPECT_EQ(second.code.toStdString(), first.code.toStdString());
    // Equal counts are required before the loop, which uses one index for both lists and would run
    // past the end of a shorter second one.
    ASSERT_EQ(second.items.size(), first.items.size());
    // Items are compared by position, so a replay that creates the same items in another order
    // fails as well. The message adds 1 because GET_VALUE numbers items from 1.
    for (int i = 0; i < first.items.size(); ++i)
      EXPECT_EQ(second.items[i].toStdString(), first.items[i].toStdString()) << "item " << i + 1;
  }
}

}  // namespace
