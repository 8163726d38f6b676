// Item contents through the members, the real browser and a saved page: HTML pictures, image
// items and the background print where the script put them; bad contents end in one clear
// warning each while the other items still print; the data extent follows the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <unistd.h>

#include "control/DisplayUnit.h"
#include "common/BaseProcUnit.h"
#include "common/RenderTreeRecords.h"
#include "common/Messages.h"
#include "html/WebFormUnit.h"
#include "platform/browser/BrowserProcess.h"
#include "support/PictureData.h"
#include "support/LocalServer.h"
#include "support/PrinterTestEnv.h"
#include "support/TestSupport.h"
#include "task/PSetupFormUnit.h"
#include "codes/ChartUnit.h"

using zvo::com::Variant;
using namespace zvox;

namespace {

using zvo::test::pngDataAddress;
using zvo::test::solidImage;

// An HTML fragment of one coloured block at the top left of its item.
QString block(int w, int h, const char* colour) {
  return QStringLiteral("<body style='margin:0'><div style='width:%1px;height:%2px;background:%3'></div></body>")
      .arg(w)
      .arg(h)
      .arg(QLatin1String(colour));
}

// Ends the renderers of the process's browser as a renderer fault would, all but the newest:
// the browser keeps one spare renderer, started last, for its next page, and a spare ended
// here, before the browser has seen it go, would fail the next page as well.
void killRenderers() {
  const pid_t browser = zvo::browser::BrowserProcess::instance().pid();
  std::vector<std::pair<qulonglong, pid_t>> renderers;  // start time, pid
  QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString dir = it.next();
    bool ok = false;
    const pid_t pid = QFileInfo(dir).fileName().toInt(&ok);
    if (!ok || getpgid(pid) != browser || pid == browser) continue;
    QFile cmd(dir + QStringLiteral("/cmdline"));
    if (!cmd.open(QIODevice::ReadOnly) || !cmd.readAll().contains("--type=renderer")) continue;
    QFile stat(dir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing bracket; the start time is field 22 of the line.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 19) renderers.push_back({fields[19].toULongLong(), pid});
  }
  std::sort(renderers.begin(), renderers.end());
  if (renderers.size() > 1) renderers.pop_back();
  for (const auto& r : renderers) ::kill(r.second, SIGKILL);
}

class ItemContentTest : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    saved_ = contentLimits();
    ContentLimits l = saved_;
    l.requestMs = 3000;
    l.browser.answerMs = 1500;
    setContentLimits(l);
    previousLanguage = intLanguage;
    intLanguage = 1;
    control = std::make_unique<TZelvoX>();
    control->ZvoRecX->iPixelsPerInch = 96;
    control->ZvoRecX->URLfromNPPlugin = QUrl::fromLocalFile(dir.filePath(QStringLiteral("page.html"))).toString();
    call("PRINT_INIT", {Variant("content")});
    call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
  }
  void TearDown() override {
    control.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    intLanguage = previousLanguage;
    setContentLimits(saved_);
    PrinterEnvTest::TearDown();
  }
  Variant call(const char* name, std::vector<Variant> args = {}) {
    return control->invoke(QString::fromLatin1(name), zvo::com::InvokeKind::Method, std::move(args));
  }
  void add(const char* member, int top, int left, int width, int height, const QString& content) {
    call(member, {Variant(top), Variant(left), Variant(width), Variant(height), Variant(content)});
  }
  TPSetupForm& holder() { return *static_cast<TPSetupForm*>(control->FPSetpForm); }
  // Saves the task's first page and reads it back.
  QImage savedPage() {
    call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
    messages->consents = {{true, false}};
    EXPECT_EQ(call("SAVE_TO_FILE", {Variant("page.png")}), Variant(true)) << warnings().join('\n').toStdString();
    return QImage(dir.filePath(QStringLiteral("page.png")));
  }
  static QRgb at(const QImage& page, int x, int y) { return page.isNull() ? 1 : page.pixel(x, y) & 0xFFFFFF; }
  QString file(const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }

  QTemporaryDir dir;
  std::unique_ptr<TZelvoX> control;
  int previousLanguage = 0;
  ContentLimits saved_;
};

TEST_F(ItemContentTest, PicturesOfEveryKindAndTheBackgroundPrintWhereTheScriptPutThem) {
  call("SET_SHOW_MODE", {Variant("BKIMG_PRINT"), Variant(true)});
  call("ADD_PRINT_SETUP_BKIMG", {Variant(file(QStringLiteral("ground.png"), solidImage(500, 400, qRgb(255, 255, 0))))});
  add("ADD_PRINT_HTML", 20, 30, 200, 100, block(60, 40, "#0000ff"));
  add("ADD_PRINT_IMAGE", 20, 300, 50, 50, file(QStringLiteral("green.png"), solidImage(30, 20, qRgb(0, 255, 0))));
  add("ADD_PRINT_IMAGE", 150, 30, 50, 50, pngDataAddress(solidImage(25, 15, qRgb(255, 0, 0))));
  add("ADD_PRINT_IMAGE", 150, 300, 100, 80,
      QStringLiteral("<img src='") + pngDataAddress(solidImage(40, 30, qRgb(255, 0, 255))) + QStringLiteral("'>"));
  const QImage page = savedPage();
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
  const struct {
    int x, y;
    QRgb colour;
  } rows[] = {
      {30 + 30, 20 + 20, 0x0000FF},        // 1 the HTML picture's block
      {30 + 65, 20 + 20, 0xFFFFFF},        // 2 beside it, the HTML page's white over the background
      {300 + 15, 20 + 10, 0x00FF00},       // 3 the picture from a file
      {30 + 12, 150 + 7, 0xFF0000},        // 4 from base64 data
      {300 + 2 + 20, 150 + 2 + 15, 0xFF00FF},  // 5 an img element's data address, 2 pixels of body margin
      {480, 380, 0xFFFF00},                // 6 the background where no item is
      {600, 500, 0xFFFFFF},                // 7 outside the background
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(at(page, rows[i].x, rows[i].y), rows[i].colour) << "row " << i + 1;
}

TEST_F(ItemContentTest, TheDataExtentFollowsThePicturesNotTheBoxes) {
  add("ADD_PRINT_IMAGE", 10, 20, 30, 30, pngDataAddress(solidImage(200, 300, qRgb(255, 0, 0))));
  add("ADD_PRINT_RECT", 50, 60, 40, 40, QString());
  holder().SetPrintItems(false, cdsNone);
  const TprnSetup& d = control->ZvoRecX->SData;
  EXPECT_EQ(d.iDataMaxBottom, 10 + 300);
  EXPECT_EQ(d.iDataMaxRight, 20 + 200);
  EXPECT_EQ(d.iDataMinLeft, 20);
  EXPECT_EQ(d.iDataMinTop, 10);
  EXPECT_EQ(d.intDataMaxBottomMM10, RoundInt(310 / 96.0 * 254));

  // A table reaches as far as its tree, its head and its foot.
  call("PRINT_INIT", {Variant("content")});
  add("ADD_PRINT_TABLE", 40, 20, 100, 20,
      QStringLiteral("<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>1</td></tr><tr><td>2</td></tr>"
                     "<tr><td>3</td></tr></tbody><tfoot><tr><td>f</td></tr></tfoot></table>"));
  holder().SetPrintItems(false, cdsNone);
  const TWEBFormData& t = holder().Item(0)->WEBFormData;
  ASSERT_TRUE(t.MainTrode && t.HeadTrode && t.FootTrode);
  EXPECT_EQ(d.iDataMaxBottom,
            40 + t.MainTrode->intTrodeMaxBottom + t.HeadTrode->intTrodeMaxBottom + t.FootTrode->intTrodeMaxBottom);
  EXPECT_GT(d.iDataMaxBottom, 40 + 20);
  EXPECT_EQ(d.iDataMaxRight, 20 + t.MainTrode->intTrodeMaxRight);
}

// Each row: one bad item, then a good HTML item that needs the browser, saved to a page.
TEST_F(ItemContentTest, BadContentsEndInOneClearWarningWhileTheOtherItemsStillPrint) {
  zvo::test::LocalServer stalling(zvo::test::httpResponse("200 OK", {}, "<html><body>late</body></html>"), 60000);
  const QString outside = QDir(zvo::test::fixturePath(QStringLiteral("html"))).canonicalPath() + QStringLiteral("/outside.png");
  QFile junk(dir.filePath(QStringLiteral("junk.png")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("no picture at all");
  junk.close();
  QString hugeTable = QStringLiteral("<table>");
  for (int i = 0; i < 200; ++i) hugeTable += QStringLiteral("<tr><td>row %1</td><td>cell</td></tr>").arg(i);
  hugeTable += QStringLiteral("</table>");

  const struct Row {
    const char* member;
    QString content;
    const char* cause;  // in the one warning; null: no warning
    std::function<void()> during;  // runs while the bad item's address loads
    qint64 snapshotLimit = 0;
  } rows[] = {
      {"ADD_PRINT_HTML", QStringLiteral("<table><tr><td>a<td>b</table"), nullptr, {}},
      {"ADD_PRINT_HTML", QString(), nullptr, {}},
      // Pictures of addresses and HTML pictures: kinds the pages draw today.
      {"ADD_PRINT_IMAGE", QStringLiteral("url:") + stalling.url(), "did not finish loading within 3 s", {}},
      {"ADD_PRINT_HTML", QStringLiteral("<p>x</p><script>for (;;) {}</script>"), "did not end and was stopped", {}},
      {"ADD_PRINT_IMAGE", QStringLiteral("url:") + stalling.url(), "crashed or stopped answering",
       [] { killRenderers(); }},
      {"ADD_PRINT_IMAGE", QStringLiteral("url:") + stalling.url(), "the browser ended while loading",
       [] { ::kill(zvo::browser::BrowserProcess::instance().pid(), SIGKILL); }},
      {"ADD_PRINT_HTML", QStringLiteral("<img src='") + QUrl::fromLocalFile(outside).toString() + QStringLiteral("'>"),
       "were refused", {}},
      {"ADD_PRINT_IMAGE", dir.filePath(QStringLiteral("junk.png")), "Read image file(", {}},
      {"ADD_PRINT_IMAGE", QStringLiteral("data:image/png;base64,QUJDREVGR0hJSktMTU5PUFFSU1RVVldY"),
       "Image base64 code invalid!(", {}},
      {"ADD_PRINT_TABLE", hugeTable, "too large to be read", {}, 2000},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const Row& r = rows[i];
    messages->calls.clear();
    call("PRINT_INIT", {Variant("content")});
    ContentLimits l = contentLimits();
    l.browser.maxSnapshotBytes = r.snapshotLimit > 0 ? r.snapshotLimit : saved_.browser.maxSnapshotBytes;
    setContentLimits(l);
    add(r.member, 10, 10, 200, 100, r.content);
    add("ADD_PRINT_HTML", 200, 10, 100, 50, block(40, 30, "#ff0000"));
    // The action runs once the stalling server has the bad item's request: its load is under way.
    QTimer watch;
    const size_t asked = stalling.paths().size();
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (stalling.paths().size() > asked) {
        watch.stop();
        QTimer::singleShot(200, r.during);
      }
    });
    if (r.during) watch.start(20);
    const QImage page = savedPage();
    watch.stop();
    const QStringList w = warnings();
    if (r.cause) {
      ASSERT_EQ(w.size(), 1) << w.join('\n').toStdString();
      EXPECT_TRUE(w[0].startsWith(QLatin1String("Item 1"))) << w[0].toStdString();
      EXPECT_TRUE(w[0].contains(QLatin1String(r.cause))) << w[0].toStdString();
    } else {
      EXPECT_TRUE(w.isEmpty()) << w.join('\n').toStdString();
    }
    EXPECT_EQ(at(page, 10 + 20, 200 + 15), 0xFF0000u) << "the good item";
  }
  // The malformed table is repaired by the browser; empty content is not loaded at all.
  call("PRINT_INIT", {Variant("content")});
  add("ADD_PRINT_HTML", 10, 10, 200, 100, QStringLiteral("<table><tr><td>a<td>b</table"));
  add("ADD_PRINT_HTML", 10, 10, 200, 100, QString());
  holder().SetPrintItems(false, cdsNone);
  EXPECT_TRUE(holder().Item(0)->WEBFormData.strDocumentHTML.contains(QLatin1String("<tbody><tr><td>a</td><td>b</td></tr></tbody>")))
      << holder().Item(0)->WEBFormData.strDocumentHTML.toStdString();
  EXPECT_TRUE(holder().Item(1)->WEBFormData.strDocumentHTML.isEmpty());
  EXPECT_TRUE(holder().Item(1)->ImageControl()->Picture.isNull());
}

// A chart item's table is loaded through the browser and its cells become the series: one per
// row after the head, the head's cells the categories. Without a table of two rows and two
// columns the chart is the demo, titled with the program name or a blank.
TEST_F(ItemContentTest, AChartTakesItsFiguresFromItsLoadedTable) {
  struct Series {
    const char* title;
    std::vector<double> values;
  };
  const struct {
    const char* content;
    const char* varName;  // PROGRAM_VARNAME, nullptr for none (a blank in the demo's title)
    const char* dataTitle;  // nullptr: the demo chart
    std::vector<const char*> labels;
    std::vector<Series> series;
  } rows[] = {
      /*1*/ {"<table><tr><td>Sales</td><td>Q1</td><td>Q2</td></tr><tr><td>North</td><td>3</td><td>4.5</td></tr>"
             "<tr><td>South</td><td>-2</td><td>7</td></tr></table>",
             nullptr, "Sales", {"Q1", "Q2"}, {{"North", {3, 4.5}}, {"South", {-2, 7}}}},
      // 2 cells that do not read as numbers stand at 0
      /*2*/ {"<table><tr><td>T</td><td>a</td><td>b</td><td>c</td></tr><tr><td>R</td><td>n/a</td><td></td><td>1,5</td></tr></table>",
             nullptr, "T", {"a", "b", "c"}, {{"R", {0, 0, 0}}}},
      // 3 a table among other content; head cells in th
      /*3*/ {"<p>Figures</p><table><thead><tr><th>Y</th><th>2025</th></tr></thead><tbody><tr><td>A</td><td>12</td></tr>"
             "</tbody></table>",
             nullptr, "Y", {"2025"}, {{"A", {12}}}},
      /*4*/ {"<table></table>", nullptr, nullptr, {}, {}},
      /*5*/ {"<table><tr><td>Only</td><td>1</td><td>2</td></tr></table>", nullptr, nullptr, {}, {}},
      /*6*/ {"<p>no table at all</p>", "Acme", nullptr, {}, {}},
      /*7*/ {"<table><tr><td>H</td></tr><tr><td>1</td></tr></table>", nullptr, nullptr, {}, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const auto& r = rows[i];
    call("PRINT_INIT", {Variant("content")});
    // The program name is the control's, kept across tasks: every row sets its own.
    call("SET_PRINT_MODE", {Variant("PROGRAM_VARNAME"), Variant(r.varName ? r.varName : "")});
    call("ADD_PRINT_CHART", {Variant(10), Variant(20), Variant(300), Variant(200), Variant("1"),
                             Variant(QString::fromUtf8(r.content))});
    holder().SetPrintItems(false, cdsNone);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
    const TZvoChart* chart = holder().Item(0)->ChartControl();
    ASSERT_TRUE(chart);
    const zvo::chart::Chart& c = chart->chart();
    if (!r.dataTitle) {
      EXPECT_EQ(chart->ChartStyle.strDataTitle,
                QString::fromUtf8(r.varName ? r.varName : " ") + QStringLiteral(" Demo Chart"));
      ASSERT_EQ(c.seriesCount(), 1);
      EXPECT_EQ(c.series(0).count(), 20) << "the demo's sample values";
      continue;
    }
    EXPECT_EQ(chart->ChartStyle.strDataTitle, QString::fromUtf8(r.dataTitle));
    ASSERT_EQ(c.seriesCount(), int(r.series.size()));
    for (size_t s = 0; s < r.series.size(); ++s) {
      const zvo::chart::Series& got = c.series(int(s));
      EXPECT_EQ(got.title, QString::fromUtf8(r.series[s].title)) << "series " << s;
      ASSERT_EQ(got.count(), int(r.series[s].values.size())) << "series " << s;
      for (size_t j = 0; j < r.series[s].values.size(); ++j) {
        EXPECT_DOUBLE_EQ(got.points()[j].y, r.series[s].values[j]) << "series " << s << " point " << j;
        EXPECT_EQ(got.points()[j].label, QString::fromUtf8(r.labels[j])) << "series " << s << " point " << j;
      }
    }
  }
}

TEST_F(ItemContentTest, AChartTakesItsSeriesFromItsLoadedTable) {
  call("ADD_PRINT_CHART", {Variant(10), Variant(10), Variant(300), Variant(200), Variant("1"),
                           Variant("<table><tr><td>Sales</td><td>Q1</td><td>Q2</td></tr>"
                                   "<tr><td>North</td><td>3</td><td>7</td></tr></table>")});
  holder().SetPrintItems(false, cdsNone);
  TModiControl* chart = holder().Item(0);
  ASSERT_NE(chart->WEBFormData.MainTrode, nullptr);
  const zvo::chart::Chart& c = chart->ChartControl()->chart();
  ASSERT_EQ(c.seriesCount(), 1);
  EXPECT_EQ(c.series(0).title, QStringLiteral("North"));
  EXPECT_EQ(c.series(0).count(), 2);
}

}  // namespace

namespace {

// An item half as wide as the paper is laid out at half the printable width of the task's
// printer and paper: a picture as wide as its page reaches that far.
class ItemLayoutWidthTest : public ItemContentTest {};

TEST_F(ItemLayoutWidthTest, APercentWidthFollowsTheTasksPrinterAndPaper) {
  const struct {
    int row;
    int orient, widthMM10, heightMM10;  // SET_PRINT_PAGESIZE; orient 0 leaves the paper alone
    int right;                          // the laid-out picture's right edge
  } rows[] = {
      {1, 0, 0, 0, 397},         // the printer's A4: 794 / 2
      {2, 1, 1000, 1500, 189},   // the task's 100 mm: 378 / 2
      {3, 2, 0, 0, 562},         // A4 turned: 1123 / 2, a half to the even neighbour
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    call("PRINT_INIT", {Variant("layout")});
    if (r.orient)
      call("SET_PRINT_PAGESIZE", {Variant(int32_t(r.orient)), Variant(int32_t(r.widthMM10)),
                                  Variant(int32_t(r.heightMM10)), Variant("")});
    const QString page = QStringLiteral("<body style='margin:0'><img style='display:block;width:100%;height:10px' src='") +
                         pngDataAddress(solidImage(10, 10, qRgb(0, 0, 255))) + QStringLiteral("'></body>");
    call("ADD_PRINT_HTM", {Variant(int32_t{0}), Variant(int32_t{0}), Variant("50%"), Variant(int32_t{40}), Variant(page)});
    holder().SetPrintItems(false, cdsNone);
    const TWEBFormData& data = holder().Item(0)->WEBFormData;
    ASSERT_TRUE(data.MainTrode);
    EXPECT_EQ(data.MainTrode->intTrodeMaxRight, r.right);
  }
}

}  // namespace
