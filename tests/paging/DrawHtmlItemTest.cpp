// The HTML drawer over body trees: the cut moved to row and line boundaries, the content's
// page numbers, forced breaks counted once over the layers, and content that is neither lost
// nor printed on endless pages.
#include <gtest/gtest.h>

#include <QImage>
#include <nlohmann/json.hpp>

#include "html/RenderTreeBuilder.h"
#include "paging/DrawPrintCanvasUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/BuilderTestTask.h"
#include "support/PageTrace.h"
#include "support/RecordedSnapshots.h"

using namespace zvox;

namespace {

QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// An HTML text item whose body tree is built from a recorded snapshot.
struct HtmlItem {
  nlohmann::json doc;
  TZvoRec rec{nullptr};
  QImage image{800, 600, QImage::Format_ARGB32};
  zvo::gdi::PainterCanvas canvas{image};
  TModiControl item;

  explicit HtmlItem(const QString& fixture, int top = 0, int height = 300) : doc(zvo::test::storedSnapshot(fixture)) {
    rec.rIEBrowserVersion = 11;
    rec.ScreenFontNamesArray = screenFontNames();
    TreeSource source;
    source.ZvoWeb = &rec;
    source.snapshot = &doc;
    source.blDocType = true;
    item.SetObjectType(cdtHtmText);
    item.intPrnLeft = 10, item.intPrnTop = top, item.intPrnWidth = 700, item.intPrnHeight = height;
    item.WEBFormData.MainTrode =
        CreateRootTrode(&canvas, source, QStringLiteral("body"), QStringLiteral("body"), {}, nullptr);
    item.WEBFormData.blExistData = item.WEBFormData.MainTrode != nullptr;
  }
  TPRNTrode* tree() { return item.WEBFormData.MainTrode.get(); }
};

// A tree of one tall box: each page's part is exactly the page's (adjusted) height.
std::unique_ptr<TPRNTrode> TallBox(int height) {
  auto root = std::make_unique<TPRNTrode>();
  root->ndNodeName = root->pMatherTag = QStringLiteral("body");
  root->rootTrode = root.get();
  root->ndVisible = true;
  root->ndNodeType = 1;
  root->ndNodeRect = {0, 0, 500, height};
  root->ndStrBackGroundColor = QStringLiteral("transparent");
  auto box = std::make_unique<TPRNTrode>();
  box->ndNodeName = QStringLiteral("div");
  box->pMatherTag = QStringLiteral("body");
  box->rootTrode = root.get();
  box->ndVisible = true;
  box->ndNodeType = 1;
  box->ndNodeRect = {0, 0, 500, height};
  box->ndStrBackGroundColor = QStringLiteral("transparent");
  root->Childs.push_back(std::move(box));
  root->intTrodeMaxBottom = height;
  return root;
}

// The pages of the item as the builder asks for them, until it is finished (at most limit).
int DrawAll(zvo::gdi::Canvas& canvas, TModiControl& item, int boxHeight, int limit = 500, bool draw = true) {
  for (int page = 1; page <= limit; ++page)
    if (DrawHtmlItem(canvas, item, page, 0, boxHeight, draw, false)) return page;
  return limit + 1;
}

}  // namespace

TEST(DrawHtmlItemTest, ACutInsideATableRowMovesToTheNearerBoundary) {
  // The page's part is 300 high from 0 (T = 20): where the cut ends up.
  struct Case {
    int row;
    std::vector<int32_t> rows, lines;
    int boxHeight;
    int cut;
  } cases[] = {
      {1, {290, 310}, {}, 1000, 290},        // both thin, the lower one not nearer: up to the row's top
      {2, {285, 305}, {}, 1000, 305},        // both thin, the row's bottom nearer and room for it
      {3, {285, 305}, {}, 305, 285},         // no room below on the page: up
      {4, {250, 310}, {}, 1000, 310},        // only the bottom is near
      {5, {295, 400}, {}, 1000, 295},        // only the top is near
      {6, {200, 400}, {310}, 1000, 310},     // a thick row: the next text line boundary
      {7, {200, 400}, {390, 420}, 1000, 390},
      {8, {200, 400}, {}, 1000, 300},        // a thick row and no line: the cut stays
      {9, {200, 300, 400}, {}, 1000, 300},   // on a boundary
      {10, {}, {}, 1000, 300},
      {11, {200, 400}, {300}, 1000, 300},    // on a text line boundary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TModiControl item;
    item.SetObjectType(cdtHtmText);
    item.intPrnLeft = 0, item.intPrnTop = 0, item.intPrnWidth = 500, item.intPrnHeight = 300;
    item.WEBFormData.MainTrode = TallBox(2000);
    item.WEBFormData.MainTrode->rootTDlines = c.rows;
    item.WEBFormData.MainTrode->rootTextLines = c.lines;
    QImage page(600, 1100, QImage::Format_RGB32);
    zvo::gdi::PainterCanvas canvas(page);
    EXPECT_FALSE(DrawHtmlItem(canvas, item, 1, 0, c.boxHeight, true, false));
    EXPECT_EQ(item.intPrintedBottom, c.cut);
    EXPECT_EQ(item.rtPrintedRectBypage, Ltrb(0, 0, 500, c.cut));
  }
}

TEST(DrawHtmlItemTest, TheContentsPageNumbersFollowTheStartPageAndValue) {
  struct Case {
    int row;
    int startPage, startValue, page, pageCount;
    QString shown;
  } cases[] = {
      {1, 1, 1, 3, 10, "Page 3 of #"},
      {2, 2, 1, 3, 10, "Page 2 of #"},
      {3, 1, 5, 1, 10, "Page 5 of #"},
      {4, 4, 1, 3, 10, "Page ## of #"},  // before the start page no numbers are filled in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    HtmlItem h(QStringLiteral("page-content"), 0, 2000);
    h.item.intNumberStartPage = c.startPage;
    h.item.intStartNumberValue = c.startValue;
    // The item starts on the page asked for: its strip begins there.
    h.item.intBeginPageA_PageNO = c.page - 1;
    test::TraceCanvas canvas(zvo::gdi::DeviceInfo::screen(QSize(800, 3000)));
    DrawHtmlItem(canvas, h.item, c.page, c.pageCount, 3000, true, false);
    EXPECT_TRUE(canvas.lines.join('\n').contains("\"" + c.shown + "\"")) << canvas.lines.join('\n').toStdString();
  }
}

TEST(DrawHtmlItemTest, ForcedBreaksAreCountedOnceOverTheLayers) {
  // A layer above or below the content makes every page two calls; each cuts the band at the
  // page's first break, so nothing after a break after is drawn before its page.
  for (bool below : {false, true}) {
    SCOPED_TRACE(below);
    HtmlItem h(QStringLiteral("page-breaks"), 0, 1000);
    (below ? h.tree()->rootZIndexList_1 : h.tree()->rootZIndexList1) = {below ? -5 : 5};
    std::vector<QStringList> pages;
    for (int page = 1; page <= 10; ++page) {
      test::TraceCanvas canvas(zvo::gdi::DeviceInfo::screen(QSize(800, 1100)));
      const bool done = DrawHtmlItem(canvas, h.item, page, 0, 1100, true, false);
      QStringList texts;
      for (const QString& line : canvas.lines)
        if (line.startsWith("text ")) texts << line.section('"', 1, 1);
      pages.push_back(texts);
      if (done) break;
    }
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0], QStringList({"first", "second"}));
    EXPECT_EQ(pages[1], QStringList({"breaks before", "third", "breaks after"}));
    EXPECT_EQ(pages[2], QStringList({"fourth"}));
    EXPECT_EQ(pages[3], QStringList({"breaks before again", "fifth"}));
    EXPECT_EQ(h.item.intPassedBreakPages, 3);
    EXPECT_EQ(h.item.intPrintedStartNO, 1);
    EXPECT_EQ(h.item.intPrintedEndNO, 4);
  }
}

TEST(DrawHtmlItemTest, ContentTallerThanThePageIsNeitherLostNorEndless) {
  // Rows: the body's 200-pixel lines, the mixed fixture, each on short pages.
  struct Case {
    int row;
    const char* fixture;
    int height;
  } cases[] = {{1, "page-tall", 90}, {2, "page-tall", 30}, {3, "page-content", 60}, {4, "page-content", 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    HtmlItem h(QString::fromLatin1(c.fixture), 0, c.height);
    QImage page(800, 400, QImage::Format_RGB32);
    zvo::gdi::PainterCanvas canvas(page);
    const int bottom = h.tree()->intTrodeMaxBottom;
    const int pages = DrawAll(canvas, h.item, c.height + 20);
    EXPECT_LE(pages, bottom / c.height + 8);
    EXPECT_GE(h.item.intPrintedBottom, bottom);
    // Every line box went out in this output.
    std::function<void(TPRNTrode*)> walk = [&](TPRNTrode* n) {
      if (!n) return;
      if (n->ndVisible)
        for (const TLineText& l : n->Texts) EXPECT_EQ(l.intOutTimes, 3) << l.ovLineText.toStdString();
      for (auto& ch : n->Childs) walk(ch.get());
    };
    walk(h.tree());
  }
}

TEST(DrawHtmlItemTest, MeasuringAdvancesTheItemAsDrawingDoes) {
  HtmlItem drawn(QStringLiteral("page-content"), 0, 130), measured(QStringLiteral("page-content"), 0, 130);
  QImage a(800, 400, QImage::Format_RGB32), b(800, 400, QImage::Format_RGB32);
  a.fill(Qt::white);
  b.fill(Qt::white);
  zvo::gdi::PainterCanvas ca(a), cb(b);
  for (int page = 1; page <= 20; ++page) {
    SCOPED_TRACE(page);
    b.fill(Qt::white);
    const bool x = DrawHtmlItem(ca, drawn.item, page, 0, 150, true, false);
    const bool y = DrawHtmlItem(cb, measured.item, page, 0, 150, false, false);
    EXPECT_EQ(x, y);
    EXPECT_EQ(drawn.item.intPrintedBottom, measured.item.intPrintedBottom);
    EXPECT_EQ(drawn.item.rtPrintedRectBypage, measured.item.rtPrintedRectBypage);
    for (int yy = 0; yy < b.height(); yy += 3)
      for (int xx = 0; xx < b.width(); xx += 3) ASSERT_EQ(b.pixel(xx, yy) & 0xFFFFFF, 0xFFFFFFu);
    if (x) break;
  }
  EXPECT_EQ(measured.item.intPrintedStartNO, 0);  // no output noted while measuring
}

TEST(DrawHtmlItemTest, TheContentHeightFlagPutsEverythingOnOnePage) {
  HtmlItem h(QStringLiteral("page-content"), 0, 100);
  QImage page(800, 1000, QImage::Format_RGB32);
  zvo::gdi::PainterCanvas canvas(page);
  EXPECT_TRUE(DrawHtmlItem(canvas, h.item, 1, 0, 120, true, true));
  EXPECT_EQ(h.item.intPrintedBottom, h.tree()->intTrodeMaxBottom);
}

namespace {

// A 700 x 1000 paper with one HTML item whose tree comes from a recorded snapshot.
struct HtmlTask : test::BuilderTask {
  nlohmann::json doc;
  QImage image{800, 600, QImage::Format_ARGB32};
  zvo::gdi::PainterCanvas canvas{image};
  TModiControl* item = nullptr;

  HtmlTask(const QString& fixture, TPRNClassType kind, int height) : doc(zvo::test::storedSnapshot(fixture)) {
    rec->rIEBrowserVersion = 11;
    rec->ScreenFontNamesArray = screenFontNames();
    TreeSource source;
    source.ZvoWeb = rec.get();
    source.snapshot = &doc;
    source.blDocType = true;
    item = Add(kind, 20, 30, 650, height, cptPageData);
    item->WEBFormData.MainTrode =
        CreateRootTrode(&canvas, source, QStringLiteral("body"), QStringLiteral("body"), {}, nullptr);
    item->WEBFormData.blExistData = true;
  }
  TPRNTrode* tree() { return item->WEBFormData.MainTrode.get(); }
  // Every page's drawing calls.
  std::vector<QStringList> Pages() {
    std::vector<QStringList> out;
    for (int page = 1; page <= form.ZVPrinter()->PageCount(); ++page) out.push_back(test::TracePage(*form.ZVPrinter(), page));
    return out;
  }
};

TPRNTrode* NodeById(TPRNTrode* n, const QString& id) {
  if (!n) return nullptr;
  if (n->ndNodeType == 1 && n->ndNodeId == id) return n;
  for (auto& c : n->Childs)
    if (TPRNTrode* hit = NodeById(c.get(), id)) return hit;
  return nullptr;
}

bool Shows(const std::vector<QStringList>& pages, const QString& text) {
  for (const QStringList& p : pages)
    if (p.join('\n').contains("\"" + text + "\"")) return true;
  return false;
}

}  // namespace

TEST(DrawHtmlItemTest, APreviewThenAPrintOfTheSameTaskGiveTheSamePages) {
  // Short pages cut boxes, the picture and the tall line; each output raises the pass by 3.
  for (int height : {130, 400}) {
    SCOPED_TRACE(height);
    HtmlTask t(QStringLiteral("page-content"), cdtHtmText, height);
    ASSERT_TRUE(t.form.BuildPages(false));
    const std::vector<QStringList> preview = t.Pages();
    ASSERT_GT(preview.size(), 1u);
    EXPECT_TRUE(Shows(preview, "line five"));
    ASSERT_TRUE(t.form.BuildPages(true));
    const std::vector<QStringList> print = t.Pages();
    ASSERT_EQ(print.size(), preview.size());
    for (size_t i = 0; i < print.size(); ++i) EXPECT_EQ(print[i], preview[i]) << "page " << i + 1;
    ASSERT_TRUE(t.form.BuildPages(true));
    EXPECT_EQ(t.Pages(), print);
  }
}

TEST(DrawHtmlItemTest, PageCountElementsGetTheCountedPages) {
  // Text and address items alike: a page-count element shows the task's page count.
  for (TPRNClassType kind : {cdtHtmText, cdtUrl}) {
    SCOPED_TRACE(kind);
    HtmlTask t(QStringLiteral("page-content"), kind, 300);
    TPRNTrode* pn = NodeById(t.tree(), QStringLiteral("pn"));
    ASSERT_TRUE(pn);
    std::function<void(TPRNTrode*)> count = [&](TPRNTrode* n) {
      n->ndSumData = cttPageCount;
      n->strNDSumData = QStringLiteral("pagecount");
      for (auto& c : n->Childs) count(c.get());
    };
    count(pn);
    t.tree()->blExistTBPageCount = true;
    ASSERT_TRUE(t.form.BuildPages(false));
    const int pages = t.form.ZVPrinter()->PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_TRUE(Shows(t.Pages(), QStringLiteral("Page %1 of #").arg(pages))) << pages;
  }
}
