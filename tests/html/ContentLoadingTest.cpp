// Content loading against the real browser: what each kind of content leaves in the item's
// picture and data, the wait window, and the one warning of a content that fails.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "common/WaitMessageUnit.h"
#include "common/RenderTreeRecords.h"
#include "html/ContentLoading.h"
#include "html/WebFormUnit.h"
#include "support/PictureData.h"
#include "platform/ui/MessageService.h"

using namespace zvox;

namespace {

using zvo::test::pngDataAddress;
using zvo::test::solidImage;

// Runs GetWebFormData on short pages and generated images, then reads back what it left behind:
// the control's picture and hint, the returned data with its trees and metafile, and the recorded
// warnings. The content limits are shared state outside the fixture, so SetUp copies them before
// changing one and TearDown puts the copy back, which also undoes changes a test body makes. The
// form reaches its record through a raw pointer set in SetUp, and tests alter that record to steer
// a load. Results are checked straight after the call returns.
class ContentLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = contentLimits();
    ContentLimits l = saved_;
    l.requestMs = 5000;
    setContentLimits(l);
    form.ZvoWeb = &rec;
    control.Width = 300;
    control.Height = 200;
  }
  void TearDown() override { setContentLimits(saved_); }

  // Filters the recorded messages down to warnings and keeps their order, so a test can compare
  // the whole list and catch an extra warning as well as a missing one.
  QStringList warnings() const {
    QStringList w;
    for (const auto& c : messages->calls)
      if (c.kind == zvo::ui::MessageKind::Warning) w << c.text;
    return w;
  }

  zvo::ui::ScopedRecordingMessages messages;
  // Declared before form because form holds its address from SetUp on; members are destroyed in
  // reverse order, so the record outlives the form.
  TZvoRec rec{nullptr};
  TzvoWebForm form;
  PictureControl control;
  ContentLimits saved_;
};

TEST_F(ContentLoadingTest, AnHtmlItemGetsThePageAsPictureAndMetafile) {
  const TWEBFormData d = GetWebFormData(
      form, cdtHtml, control, 0, 0,
      QStringLiteral("<body style='margin:0'><div style='width:400px;height:250px;background:#0000ff'></div></body>"),
      false, false, false, 0, 1, 0);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
  ASSERT_FALSE(control.Picture.isNull());
  // The page's own size wins here: the control is 300 by 200, yet the picture is 400 by 250.
  EXPECT_EQ(control.Picture.size(), QSize(400, 250));
  // pixel() returns alpha in the top byte, so the mask leaves just the colour to compare.
  EXPECT_EQ(control.Picture.pixel(200, 120) & 0xFFFFFF, 0x0000FFu);
  EXPECT_FALSE(d.BrowserMetafile.isEmpty());
  EXPECT_TRUE(d.strDocumentHTML.contains(QLatin1String("#0000ff")));
  EXPECT_FALSE(d.blExistData);  // an HTML picture has no tree
}

TEST_F(ContentLoadingTest, ImagePicturesComeFromAFileBase64DataOrTheBrowsersPage) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("green.png"));
  ASSERT_TRUE(solidImage(12, 9, qRgb(0, 255, 0)).save(file));
  // The tenth argument tells how the text is to be read: 1 here for a file path, 2 below for
  // base64 data, and 0 for HTML text.
  GetWebFormData(form, cdtImage, control, 0, 0, file, false, false, false, 1, 1, 0);
  EXPECT_EQ(control.Picture.size(), QSize(12, 9));
  EXPECT_EQ(control.Picture.pixel(5, 5) & 0xFFFFFF, 0x00FF00u);

  GetWebFormData(form, cdtImage, control, 0, 0, pngDataAddress(solidImage(7, 5, qRgb(255, 0, 0))), false, false, false, 2, 2, 0);
  // The same control is loaded again, so 7 by 5 instead of 12 by 9 also proves that the earlier
  // picture was replaced.
  EXPECT_EQ(control.Picture.size(), QSize(7, 5));
  EXPECT_EQ(control.Picture.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);

  // An img element with a data address: the page the browser made of it, as wide as the control,
  // and its transparent colour in the hint.
  const QString html = QStringLiteral("<img transcolor='#FFFFFF' src='") + pngDataAddress(solidImage(40, 30, qRgb(255, 0, 255))) +
                       QStringLiteral("'>");
  GetWebFormData(form, cdtImage, control, 0, 0, html, false, false, false, 0, 3, 0);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
  ASSERT_FALSE(control.Picture.isNull());
  EXPECT_EQ(control.Picture.width(), 300);
  EXPECT_GE(control.Picture.height(), 30);
  // The body has 2 pixels of margin and no padding.
  EXPECT_EQ(control.Picture.pixel(2 + 20, 2 + 15) & 0xFFFFFF, 0xFF00FFu);
  // With the margin the image covers x from 2 to 41, so x = 47 lies to its right and must show the
  // white page, while x = 22 above lies inside it.
  EXPECT_EQ(control.Picture.pixel(2 + 45, 2 + 15) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(control.Hint, QStringLiteral("#FFFFFF"));
}

TEST_F(ContentLoadingTest, UnreadablePicturesAreReportedWithTheirTexts) {
  QTemporaryDir dir;
  const QString bad = dir.filePath(QStringLiteral("bad.png"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  // Closing flushes the text to disk, so the load that follows finds a file with content that is
  // no image.
  f.close();
  GetWebFormData(form, cdtImage, control, 0, 0, bad, false, false, false, 1, 4, 0);
  EXPECT_TRUE(control.Picture.isNull());
  const QString base64 = QStringLiteral("data:image/png;base64,QUJDREVGR0hJSktMTU5PUFFSU1RVVldY");
  GetWebFormData(form, cdtImage, control, 0, 0, base64, false, false, false, 2, 5, 0);
  EXPECT_TRUE(control.Picture.isNull());
  // Comparing complete lists demands exactly one warning per failed load, in load order. The item
  // number is the eleventh argument, 4 and then 5. The file warning quotes the full path, but the
  // base64 one is cut to 30 characters: the 22 of the address prefix and 8 of the data.
  EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Item 4: Read image file(") + bad + QStringLiteral(") error!."),
                                     QStringLiteral("Item 5: Image base64 code invalid!(") + base64.left(30) +
                                         QStringLiteral("...).")}));
}

TEST_F(ContentLoadingTest, TheWaitWindowShowsForContentsOverTheThresholdOnly) {
  TWaitMessageForm wait(nullptr);
  // The record now points at a local object that dies before the fixture does, so the pointer has
  // to be cleared at the end of the test.
  rec.WtMessage = &wait;
  rec.ShowModeOption.strWaitPrintMessage = QStringLiteral(" ");
  ContentLimits l = contentLimits();
  l.waitWindowBytes = 100;
  setContentLimits(l);
  QStringList shown;
  // Runs from a timer on this same thread, so it can fire only while GetWebFormData processes
  // events; a load that blocked the event loop would leave the list empty and fail the second row.
  const auto watch = [&] {
    // The wait window is looked at while the page loads.
    if (wait.Visible()) shown << wait.Caption();
  };
  // The two rows sit on either side of the limit of 100: a size equal to it shows nothing, one
  // byte more opens the window.
  struct Row {
    int bytes;
    bool shows;
  } rows[] = {{100, false}, {101, true}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    shown.clear();
    // The size that counts is this field of the record, not the length of the text passed below,
    // which is 8 characters in both rows.
    rec.SData.intDataByesCount = rows[i].bytes;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, watch);
    timer.start(5);
    GetWebFormData(form, cdtHtmText, control, 0, 0, QStringLiteral("<p>x</p>"), false, false, false, 0, 7, 300);
    timer.stop();
    EXPECT_EQ(!shown.isEmpty(), rows[i].shows) << "row " << i + 1;
    if (!shown.isEmpty()) EXPECT_TRUE(shown.front().endsWith(QLatin1String("(7)"))) << shown.front().toStdString();
    EXPECT_FALSE(wait.Visible()) << "row " << i + 1;
  }
  rec.WtMessage = nullptr;
}

TEST_F(ContentLoadingTest, TreeKindsGetTheirTreesAndATableItsHeadAndFoot) {
  const QString table = QStringLiteral(
      "<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>1</td></tr><tr><td>2</td></tr></tbody>"
      "<tfoot><tr><td>f</td></tr></tfoot></table>");
  const TWEBFormData t = GetWebFormData(form, cdtTable, control, 0, 0, table, false, false, false, 0, 1, 0);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
  ASSERT_TRUE(t.blExistData);
  // The pointers are asserted, not just expected, because the checks below dereference them and a
  // null would crash the run.
  ASSERT_NE(t.MainTrode, nullptr);
  ASSERT_NE(t.HeadTrode, nullptr);
  ASSERT_NE(t.FootTrode, nullptr);
  EXPECT_EQ(t.MainTrode->ndNodeName, QStringLiteral("table"));
  EXPECT_GT(t.MainTrode->intTrodeMaxBottom, 0);
  EXPECT_GT(t.HeadTrode->intTrodeMaxBottom, 0);
  EXPECT_TRUE(t.BrowserMetafile.isEmpty());  // nothing draws the page of a table
  // The control is new in each test, so a null picture means that this load drew nothing into it.
  EXPECT_TRUE(control.Picture.isNull());

  // In the setup window the page is drawn into the picture too.
  const TWEBFormData b =
      GetWebFormData(form, cdtHtmText, control, 0, 0, QStringLiteral("<p>text</p>"), true, false, false, 0, 2, 0);
  ASSERT_NE(b.MainTrode, nullptr);
  EXPECT_EQ(b.MainTrode->ndNodeName, QStringLiteral("body"));
  // A paragraph has no table head to repeat, so the head tree stays null while the main tree
  // starts at the body.
  EXPECT_EQ(b.HeadTrode, nullptr);
  EXPECT_FALSE(b.BrowserMetafile.isEmpty());
  EXPECT_FALSE(control.Picture.isNull());
}

TEST_F(ContentLoadingTest, AnImageWithItsBodyTreeIsCutToTheTree) {
  const QString html = QStringLiteral("<img src='") + pngDataAddress(solidImage(40, 30, qRgb(255, 0, 255))) + QStringLiteral("'>");
  PictureControl background;  // the background loader gives no size
  const TWEBFormData d = GetWebFormData(form, cdtImage, background, 0, 0, html, false, true, false, 0, 0, 0);
  ASSERT_NE(d.MainTrode, nullptr);
  ASSERT_FALSE(background.Picture.isNull());
  // The picture ends where the tree's content ends, unless the page size held by the form is
  // smaller; the lower of the two applies to the width here and to the height below.
  EXPECT_EQ(background.Picture.width(), std::min(d.MainTrode->intTrodeMaxRight, form.pBodyMetaFileWidth));
  EXPECT_EQ(background.Picture.height(), std::min(d.MainTrode->intTrodeMaxBottom, form.pBodyMetaFileHeight));
  // The image is 30 pixels high, so a bound of 60 leaves room for margins and line spacing yet
  // fails if the uncut page is kept.
  EXPECT_LT(background.Picture.height(), 60);
}

}  // namespace
