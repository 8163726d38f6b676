// The hidden browser form against the real browser: requests and their waits, the page it
// normalises and measures, the folder it may read, its document HTML and its picture; and the
// readers of character sets, document modes and browser versions.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "common/WaitMessageUnit.h"
#include "common/ZvoMetafile.h"
#include "html/WebFormUnit.h"
#include "platform/browser/BrowserProcess.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/MessageService.h"
#include "support/LocalServer.h"
#include "support/TestSupport.h"

using namespace zvox;
using zvo::test::LocalServer;
using zvo::test::httpResponse;

namespace {

// The limits the tests wait by: short, so a stall shows in seconds.
class WebFormTest : public ::testing::Test {
 protected:
  // The limits are shared by the whole process, so they are saved here and put back in TearDown;
  // otherwise tests that run later would inherit the short waits.
  void SetUp() override {
    saved_ = contentLimits();
    ContentLimits l = saved_;
    // This is the 4 s named in the stall message, and the ceiling that the timing checks below are
    // measured against.
    l.requestMs = 4000;
    l.browser.callMs = 15000;
    l.browser.answerMs = 2000;
    setContentLimits(l);
    // The form writes what it learns about the browser into this record, so it is attached before
    // a test makes a request.
    form.ZvoWeb = &rec;
  }
  void TearDown() override { setContentLimits(saved_); }

  // The colour at a page point of the form's page picture.
  QRgb pixelAt(int x, int y) {
    // The picture is asked for at the page's own size, so a picture pixel is a page pixel and x
    // and y need no scaling. Masking drops the alpha byte. A null picture gives 0, black, which
    // matches neither the red nor the white that the tests expect.
    const QImage page = form.getPageBitmap(QSize(form.pBodyMetaFileWidth, form.pBodyMetaFileHeight));
    EXPECT_FALSE(page.isNull());
    return page.isNull() ? 0 : page.pixel(x, y) & 0xFFFFFF;
  }

  zvo::ui::ScopedRecordingMessages messages;
  // Members are destroyed in reverse order, so the form, which points at this record, goes before
  // it does.
  TZvoRec rec{nullptr};
  TzvoWebForm form;
  ContentLimits saved_;
};

// The red box covers x 30 to 79 and y 40 to 59. Being absolutely positioned, it adds nothing to
// the page's flow; the second div gives the page its 600 by 300. Of the points tested, (55, 50)
// lies in the box and (20, 50) to its left.
const char* const redBox =
    "<!DOCTYPE html><html><body style='margin:0'><div style='position:absolute;left:30px;top:40px;"
    "width:50px;height:20px;background:#ff0000'></div><div style='width:600px;height:300px'></div></body></html>";

// Several names may share a number, as GB2312, GBK and gb18030 do with 134. The two Unicode names
// differ: UTF-8 gives 1, but unicodeFFFE gives 0 like windows-1252.
TEST(WebFormReaders, CharsetNamesGiveFontCharsets) {
  const struct {
    const char* name;
    int charset;
  } rows[] = {
      {"UTF-8", 1},          {"unicodeFFFE", 0},  {"windows-1252", 0}, {"Shift_JIS", 128}, {"ks_c_5601-1987", 129},
      {"EUC-KR", 129},       {"GB2312", 134},     {"GBK", 134},        {"gb18030", 134},   {"Big5", 136},
      {"windows-1253", 161}, {"windows-1254", 162}, {"windows-1255", 177}, {"windows-1256", 178},
      {"windows-1257", 186}, {"windows-1251", 204}, {"windows-874", 222}, {"windows-1250", 238},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(TzvoWebForm::CharsetToFontCharset(QString::fromLatin1(rows[i].name)), rows[i].charset) << "row " << i + 1;
}

// An empty mode counts as not standard, so a page that reports none is treated as quirks.
TEST(WebFormReaders, DocumentModesAndBrowserVersions) {
  EXPECT_TRUE(TzvoWebForm::IsStandardsMode(QStringLiteral("CSS1Compat")));
  EXPECT_FALSE(TzvoWebForm::IsStandardsMode(QStringLiteral("BackCompat")));
  EXPECT_FALSE(TzvoWebForm::IsStandardsMode(QStringLiteral("backcompat")));
  EXPECT_FALSE(TzvoWebForm::IsStandardsMode(QString()));  // no mode offered
  const struct {
    const char* agent;
    double version;
  } rows[] = {
      {"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1)", 8},
      {"Mozilla/5.0 (Windows NT 10.0; Trident/7.0; rv:11.0) like Gecko", 11},
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36", 11},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A new record and form for each row keep a version found in one row from passing as the
    // result of the next.
    TZvoRec r(nullptr);
    TzvoWebForm f;
    f.ZvoWeb = &r;
    // Despite its name the call stores: the agent text goes unchanged into the record, together
    // with the version read from it. "MSIE 8.0" gives 8 and "rv:11.0" gives 11; an agent with
    // neither mark counts as 11.
    f.getIEuserAgent(QString::fromLatin1(rows[i].agent));
    EXPECT_EQ(r.IEBrowserVersion, QString::fromLatin1(rows[i].agent)) << "row " << i + 1;
    EXPECT_DOUBLE_EQ(r.rIEBrowserVersion, rows[i].version) << "row " << i + 1;
  }
}

TEST_F(WebFormTest, TheFormTakesThePagesSizeAndItsPictureShowsThePage) {
  // Smaller than the page both ways, so the form has to grow in width and height to reach 600 by
  // 300.
  form.Width = 200;
  form.Height = 100;
  ASSERT_TRUE(form.RequestHtml(QString::fromLatin1(redBox), QString(), cdtHtml, 0));
  // Widened to the page, and as high as the page when it was lower.
  EXPECT_EQ(form.Width, 600);
  EXPECT_EQ(form.Height, 300);
  EXPECT_EQ(form.pBodyMetaFileWidth, 600);
  EXPECT_EQ(form.pBodyMetaFileHeight, 300);
  EXPECT_TRUE(form.blDocType);
  EXPECT_EQ(form.ftWebCharset, 1);  // written text is UTF-8
  EXPECT_EQ(rec.iHTMLScreenLogicalYDPI, 96);
  EXPECT_DOUBLE_EQ(rec.rIEBrowserVersion, 11);
  EXPECT_EQ(rec.BrowserFontZoom, cbfMiddle);
  EXPECT_EQ(rec.BrowserOpticalZoom, 100);
  // The picture and, further down, the metafile are probed at the same two points, which shows
  // that both put the box in the same place.
  EXPECT_EQ(pixelAt(55, 50), 0xFF0000u);
  EXPECT_EQ(pixelAt(20, 50), 0xFFFFFFu);

  // The metafile holds the same page: played back, the box is where the page has it.
  const QByteArray bytes = form.getBrowserMetafile();
  ASSERT_FALSE(bytes.isEmpty());
  const TZvoMetafile metafile = TZvoMetafile::FromBytes(bytes);
  EXPECT_EQ(metafile.Width(), 600);
  EXPECT_EQ(metafile.Height(), 300);
  QImage played(600, 300, QImage::Format_RGB32);
  // The image starts black so that white at (20, 50) can only come from the metafile painting the
  // page's background itself.
  played.fill(Qt::black);
  {
    zvo::gdi::PainterCanvas canvas(played);
    DrawMetafileNatural(&metafile, canvas, 0, 0);
  }
  EXPECT_EQ(played.pixel(55, 50) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(played.pixel(20, 50) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(WebFormTest, AFormMuchHigherThanThePageShrinksToItWithTwentyPixelsToSpare) {
  form.Width = 700;
  // Far above the page's 300, so the height falls to 300 + 20 = 320, while the width of 700 stays
  // although the page needs 600.
  form.Height = 1000;
  ASSERT_TRUE(form.RequestHtml(QString::fromLatin1(redBox), QString(), cdtHtml, 0));
  EXPECT_EQ(form.Width, 700);  // never narrowed
  EXPECT_EQ(form.Height, 320);
}

TEST_F(WebFormTest, TheBodyGetsTwoPixelsOfMarginOnlyWithoutInlineMargins) {
  const struct {
    const char* body;
    // Either one value for the sides or four in CSS order: top, right, bottom, left.
    const char* margin;
  } rows[] = {
      {"<body>", "2px"},
      {"<body style='margin:0'>", "0px"},
      {"<body style='margin-left:5px'>", "8px 8px 8px 5px"},  // the other sides keep the browser's
      {"<style>body{margin:9px}</style><body>", "2px"},  // a style sheet's margin does not count
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(form.RequestHtml(QString::fromLatin1(rows[i].body) + QStringLiteral("text"), QString(), cdtHtmText, 0));
    ASSERT_NE(form.getSnapshot(), nullptr);
    const nlohmann::json* html = form.getHTML_Element();
    ASSERT_NE(html, nullptr);
    const nlohmann::json* body = nullptr;
    // The root's children are under "c" and an element's name is under "n". The search goes by
    // name because the body need not be the first child: a head may come before it.
    for (const auto& c : html->at("c"))
      if (c.value("n", std::string()) == "body") body = &c;
    ASSERT_NE(body, nullptr);
    // An element carries no style of its own: its "s" is an index into the document's shared list
    // of styles.
    const auto& style = form.getSnapshot()->doc["styles"].at(body->at("s").get<size_t>());
    const QString expected = QString::fromLatin1(rows[i].margin);
    const QStringList sides = expected.split(QLatin1Char(' '));
    EXPECT_EQ(QString::fromStdString(style.value("margin-top", std::string())), sides.value(0)) << "row " << i + 1;
    // With four values the left one is at index 3, so "8px 8px 8px 5px" expects 8px at the top and
    // 5px at the left. A single value serves for both.
    EXPECT_EQ(QString::fromStdString(style.value("margin-left", std::string())), sides.value(sides.size() == 4 ? 3 : 0))
        << "row " << i + 1;
    // Empties the form so that the next row does not start from this row's page.
    form.WriteEmpty();
  }
}

TEST_F(WebFormTest, UrlInFrontIsDroppedInAnyCaseAndAloneLeavesAnEmptyText) {
  LocalServer server(httpResponse("200 OK", {}, "<html><body>served</body></html>"), 0);
  // The capitals here and the small letters in the second request cover both spellings of the
  // prefix.
  ASSERT_TRUE(form.RequestHtml(QString(), QStringLiteral("URL:") + server.url(), cdtUrl, 0));
  EXPECT_TRUE(form.blFromURL);
  EXPECT_TRUE(form.getDocumentHTML().contains(QLatin1String("served")));
  form.WriteEmpty();
  // Once the prefix is dropped no address is left. That counts as nothing to load: the request
  // returns false, the form no longer counts as filled from an address, and no problem is
  // recorded.
  EXPECT_FALSE(form.RequestHtml(QString(), QStringLiteral("url:"), cdtUrl, 0));
  EXPECT_FALSE(form.blFromURL);
  EXPECT_TRUE(form.Problems().isEmpty());
}

TEST_F(WebFormTest, TheExtraWaitHoldsACompletePageButNeverPassesTheLimit) {
  QElapsedTimer t;
  t.start();
  // The last argument is the extra wait in milliseconds. The page is ready long before, so the
  // elapsed time shows that the wait is really kept.
  ASSERT_TRUE(form.RequestHtml(QStringLiteral("<p>quick</p>"), QString(), cdtHtmText, 1500));
  EXPECT_GE(t.elapsed(), 1500);
  form.WriteEmpty();
  // An extra wait beyond the limit ends at the limit, with what had loaded.
  t.restart();
  EXPECT_TRUE(form.RequestHtml(QStringLiteral("<p>quick</p>"), QString(), cdtHtmText, 60000));
  // The 60 s asked for are cut to the request limit of 4 s. The bound is generous to allow for a
  // slow machine, yet far enough below 60 s to tell the two apart.
  EXPECT_LT(t.elapsed(), 20000);
}

TEST_F(WebFormTest, AStallingAddressEndsAtTheLimitWithWhatLoadedAndSaysSo) {
  // The server holds its answer for 60 s, far beyond the 4 s limit, so the request must end by the
  // limit and not by the answer.
  LocalServer server(httpResponse("200 OK", {}, "<html><body>late</body></html>"), 60000);
  QElapsedTimer t;
  t.start();
  // Running into the limit still returns true: callers learn of the stall from Problems, not from
  // the result.
  EXPECT_TRUE(form.RequestHtml(QString(), server.url(), cdtUrl, 0));
  EXPECT_LT(t.elapsed(), 15000);
  ASSERT_FALSE(form.Problems().isEmpty());
  EXPECT_TRUE(form.Problems().join(QLatin1Char('\n')).contains(QLatin1String("did not finish loading within 4 s")))
      << form.Problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WebFormTest, ClosingTheWaitWindowEndsAnAddressWaitButAnOldCaptionDoesNot) {
  TWaitMessageForm wait(nullptr);
  rec.WtMessage = &wait;
  LocalServer server(httpResponse("200 OK", {}, "<html><body>late</body></html>"), 60000);
  zvo::browser::BrowserProcess::instance().ensureStarted();  // the time is the wait's alone
  wait.ShowByID(QStringLiteral("loading"), 30, 1, 0, 1);
  // The timer can fire only if RequestHtml runs the event loop while it waits, so this test also
  // depends on the request handling events.
  QTimer::singleShot(500, [&] { wait.CloseByUser(); });
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(form.RequestHtml(QString(), server.url(), cdtUrl, 0));
  EXPECT_LT(t.elapsed(), 3500);  // well before the 4-s limit
  // A wait ended by the user is not a failure: the request returned true and leaves no problem
  // behind, unlike one that runs into the limit.
  EXPECT_TRUE(form.Problems().isEmpty());
  form.WriteEmpty();

  // Shown again, the window's flag is cleared: the next wait runs to its end.
  wait.ShowByID(QStringLiteral("loading"), 30, 1, 0, 2);
  wait.SetCaptionText(QStringLiteral("still here"));
  // The delay of 300 ms makes the form really wait, so a close flag left over from the first
  // showing would end the request before "quick" arrives.
  LocalServer quick(httpResponse("200 OK", {}, "<html><body>quick</body></html>"), 300);
  EXPECT_TRUE(form.RequestHtml(QString(), quick.url(), cdtUrl, 0));
  EXPECT_TRUE(form.getDocumentHTML().contains(QLatin1String("quick")));
  form.WriteEmpty();
  // A window closed in the normal way with its caption cleared does not end a wait either.
  wait.NormalClose();
  EXPECT_FALSE(wait.ClosedByUser());
  // The wait window is a local that goes when the test ends, before the fixture's record and form,
  // so the record must not keep pointing at it.
  rec.WtMessage = nullptr;
}

TEST_F(WebFormTest, HtmlTextReadsFilesOnlyInItsBaseFolder) {
  // Canonical paths have their symbolic links resolved, so the folder and the file can be compared
  // as text with what the form reports.
  const QString folder = QDir(zvo::test::fixturePath(QStringLiteral("html/files"))).canonicalPath();
  const QString outside = QDir(zvo::test::fixturePath(QStringLiteral("html"))).canonicalPath() + QStringLiteral("/outside.png");
  // The folder comes from the base address inside the text. The slash at its end matters: without
  // it the last part of the path would count as a file name, and inside.png would be looked for
  // one folder higher.
  const QString html = QStringLiteral("<base href=\"") + QUrl::fromLocalFile(folder + QLatin1Char('/')).toString() +
                       QStringLiteral("\"/><img id=in src='inside.png'><img id=out src='") +
                       QUrl::fromLocalFile(outside).toString() + QStringLiteral("'>");
  ASSERT_TRUE(form.RequestHtml(html, QString(), cdtHtmText, 0));
  EXPECT_EQ(form.AllowedFolder(), folder);
  const QString problems = form.Problems().join(QLatin1Char('\n'));
  // The picture outside the folder is refused and named by its path, while the request as a whole
  // still succeeds.
  EXPECT_TRUE(problems.contains(outside)) << problems.toStdString();
  EXPECT_FALSE(problems.contains(QLatin1String("inside.png"))) << problems.toStdString();
}

TEST_F(WebFormTest, TheDocumentHtmlHoldsTheTypeAndCommentsAheadOfTheRootAndWriteEmptyEmptiesIt) {
  // The cells are left unclosed and the table has no tbody, so the HTML read back shows the
  // browser's parsed tree and not the text that was sent.
  ASSERT_TRUE(form.RequestHtml(QStringLiteral("<!DOCTYPE html><!-- note --><html><body><table><tr><td>a<td>b</table>"),
                               QString(), cdtTable, 0));
  const QString html = form.getDocumentHTML();
  EXPECT_TRUE(html.startsWith(QLatin1String("<!DOCTYPE html><!-- note --><html"))) << html.toStdString();
  // The browser's repair of the table.
  EXPECT_TRUE(html.contains(QLatin1String("<tbody><tr><td>a</td><td>b</td></tr></tbody>"))) << html.toStdString();
  form.WriteEmpty();
  EXPECT_TRUE(form.getDocumentHTML().isEmpty());
}

TEST_F(WebFormTest, ALargeDocumentWithoutPicturesLetsItsPageGoBeforeItsSnapshotIsParsed) {
  const char* const table = "<table><tr><td>a</td><td>b</td></tr></table>";
  const struct {
    const char* html;
    bool letPageGo;
    // The size from which a page is worth letting go: 0 makes even these tiny tables large enough,
    // while 1 << 20 bytes, one mebibyte, rules them out.
    qint64 releaseBytes;
    bool pageKept;
  } rows[] = {
      {table, true, 0, false},                                    // 1
      {table, true, qint64(1) << 20, true},                       // 2: too small to be worth a new page
      {table, false, 0, true},                                    // 3: the caller still needs the page
      {"<table><tr><td><img src='x.png'></td></tr></table>", true, 0, true},  // 4: a picture element
      {"<table><tr><td><select><option>o</select></td></tr></table>", true, 0, true},  // 5: a list box
      {"<table><tr><td style='background-image:linear-gradient(red,blue)'>a</td></tr></table>", true, 0, true},  // 6
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The limit changes from row to row on top of the fixture's short waits; TearDown puts back
    // the values from before the test.
    ContentLimits l = contentLimits();
    l.releaseSnapshotBytes = rows[i].releaseBytes;
    setContentLimits(l);
    ASSERT_TRUE(form.RequestHtml(QString::fromLatin1(rows[i].html), QString(), cdtTable, 0)) << "row " << i + 1;
    QString html;
    // The snapshot comes back by value, so it can still be read when the page behind it has gone.
    // The second argument receives the page's HTML, which could not be fetched later.
    const std::optional<zvo::browser::Snapshot> snapshot = form.TakeSnapshot(rows[i].letPageGo, &html);
    ASSERT_TRUE(snapshot.has_value()) << "row " << i + 1;
    EXPECT_EQ(snapshot->doc["root"].value("n", std::string()), "html") << "row " << i + 1;
    EXPECT_EQ(form.LoadedPage() != nullptr, rows[i].pageKept) << "row " << i + 1;
    // A page let go had its HTML read first; a kept one is read as before, by the caller.
    EXPECT_EQ(html.contains(QLatin1String("<td>a</td>")), !rows[i].pageKept) << "row " << i + 1;
    if (rows[i].pageKept) {
      // A kept page must still answer after its snapshot was taken, since the caller gets the HTML
      // from it.
      EXPECT_TRUE(form.getDocumentHTML().contains(QLatin1String("<table>"))) << "row " << i + 1;
    }
    EXPECT_TRUE(form.Problems().isEmpty()) << "row " << i + 1 << ": " << form.Problems().join('\n').toStdString();
    form.WriteEmpty();
  }
  // The next request gets a page of its own again.
  ASSERT_TRUE(form.RequestHtml(QStringLiteral("<p id='n'>next</p>"), QString(), cdtHtmText, 0));
  EXPECT_TRUE(form.getDocumentHTML().contains(QLatin1String("<p id=\"n\">next</p>")));
}

TEST_F(WebFormTest, AnEmptyTextLoadsNothing) {
  // Spaces and line breaks alone count as empty: the request returns false without recording a
  // problem.
  EXPECT_FALSE(form.RequestHtml(QStringLiteral("  \n "), QString(), cdtHtmText, 0));
  EXPECT_TRUE(form.Problems().isEmpty());
}

}  // namespace
