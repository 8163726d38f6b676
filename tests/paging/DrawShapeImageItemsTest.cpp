// The picture and HTML-picture drawers on real bitmaps, and the frames of the
// drawers whose content comes from the HTML, chart and barcode engines.
#include <gtest/gtest.h>

#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/BuilderTestTask.h"
#include "common/NotAvailable.h"
#include "paging/DrawPrintCanvasUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"
#include "support/PrinterTestEnv.h"

using namespace zvox;
using zvo::gdi::PainterCanvas;

namespace {

QImage WhitePage(int w = 200, int h = 200) { return zvo::test::whiteImage(w, h); }

void Place(TModiControl& item, int left, int top, int width, int height) {
  item.intPrnLeft = left, item.intPrnTop = top, item.intPrnWidth = width, item.intPrnHeight = height;
}

QImage Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Rows in bands of 10 with a grey level of 20 * band.
QImage Bands(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(20 * (y / 10), 20 * (y / 10), 20 * (y / 10)));
  return img;
}

QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// Everything that is not white, or a null rectangle.
QRect InkBounds(const QImage& image) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace

struct CropCase {
  bool contentHeight;
  QRect rect;
  QPoint red, white;
};

TEST(ImageDrawerTest, CropCutsToTheBoxUnlessContentHeight) {
  const CropCase cases[] = {{false, Ltrb(10, 10, 41, 41), {39, 39}, {45, 45}},
                            {true, Ltrb(10, 10, 61, 61), {55, 55}, {65, 65}}};
  for (const CropCase& c : cases) {
    TModiControl item;
    item.SetObjectType(cdtImage);
    item.ImageControl()->Picture = Solid(50, 50, Qt::red);
    Place(item, 10, 110, 30, 30);
    QImage img = WhitePage();
    PainterCanvas canvas(img);
    EXPECT_TRUE(DrawTransparentImageItem(canvas, item, 2, 100, 200, true, c.contentHeight));
    EXPECT_EQ(item.rtPrintedRectBypage, c.rect);
    EXPECT_EQ(img.pixel(c.red), qRgb(255, 0, 0)) << c.contentHeight;
    EXPECT_EQ(img.pixel(c.white), qRgb(255, 255, 255)) << c.contentHeight;
    EXPECT_EQ(item.intPrintedEndNO, 2);
  }
}

TEST(ImageDrawerTest, StretchAndProportionalTargets) {
  struct Case {
    TPRNImgMode mode;
    bool transparent;
    QRect rect;
  } cases[] = {{cstStretch, false, Ltrb(0, 0, 80, 40)},
               {cstProport, false, Ltrb(0, 0, 80, 40)},
               {cstProport, true, Ltrb(0, 0, 40, 40)}};  // fitted in the corner: 40 / 20 < 80 / 20
  for (const Case& c : cases) {
    TModiControl item;
    item.SetObjectType(cdtImage);
    item.ImageControl()->Picture = Solid(20, 20, Qt::blue);
    item.SethnImgMode(c.mode);
    if (c.transparent) item.SetclTransColor(0x0000FF00);
    Place(item, 0, 0, 80, 40);
    QImage img = WhitePage();
    PainterCanvas canvas(img);
    EXPECT_TRUE(DrawTransparentImageItem(canvas, item, 1, 100, 200, true, false));
    EXPECT_EQ(item.rtPrintedRectBypage, c.rect) << c.mode;
    EXPECT_EQ(img.pixel(c.rect.right() - 1, c.rect.bottom() - 1), qRgb(0, 0, 255)) << c.mode;
    EXPECT_EQ(img.pixel(c.rect.right() + 2, 5), qRgb(255, 255, 255)) << c.mode;
  }
}

TEST(ImageDrawerTest, TransparentColourLeftOut) {
  TModiControl item;
  item.SetObjectType(cdtImage);
  QImage pic = Solid(20, 20, Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) pic.setPixel(x, y, qRgb(0, 255, 0));
  item.ImageControl()->Picture = pic;
  item.SetclTransColor(0x0000FF00);  // green
  ASSERT_TRUE(item.blTransColorImg());
  Place(item, 0, 0, 40, 40);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawTransparentImageItem(canvas, item, 1, 100, 200, true, false));
  EXPECT_EQ(img.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(15, 15), qRgb(255, 0, 0));
}

TEST(ImageDrawerTest, LaterPageAndMeasuring) {
  TModiControl item;
  item.SetObjectType(cdtImage);
  item.ImageControl()->Picture = Solid(20, 20, Qt::red);
  Place(item, 0, 150, 20, 20);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_FALSE(DrawTransparentImageItem(canvas, item, 1, 100, 200, true, false));
  EXPECT_TRUE(DrawTransparentImageItem(canvas, item, 2, 100, 200, false, false));
  EXPECT_EQ(item.rtPrintedRectBypage, Ltrb(0, 50, 21, 71));
  EXPECT_EQ(img.pixel(5, 55), qRgb(255, 255, 255));
  EXPECT_EQ(item.intPrintedStartNO, 0);
}

TEST(HtmlPictureDrawerTest, SlicesOverPages) {
  TModiControl item;
  item.SetObjectType(cdtHtml);
  item.ImageControl()->Picture = Bands(20, 100);
  Place(item, 5, 20, 20, 40);
  item.pSecondOffUnit2.iTopOffValue = 10;
  // Page 1: rows 0..39; page 2: 30 rows from top 30 (second offset); page 3: the last 30 rows.
  struct Step {
    int page, bottom;
    bool finished;
    QRect rect;
    QPoint probe;
    int grey;
  } steps[] = {{1, 40, false, Ltrb(5, 20, 26, 61), {10, 20}, 0},
               {2, 70, false, Ltrb(5, 30, 26, 61), {10, 30}, 80},
               {3, 70, true, Ltrb(5, 30, 26, 61), {10, 30}, 140}};
  for (const Step& s : steps) {
    QImage img = WhitePage(100, 100);
    PainterCanvas canvas(img);
    EXPECT_EQ(DrawHtmlPictureItem(canvas, item, s.page, 100, 100, true, false), s.finished) << s.page;
    EXPECT_EQ(item.intPrintedBottom, s.bottom) << s.page;
    EXPECT_EQ(item.rtPrintedRectBypage, s.rect) << s.page;
    EXPECT_EQ(qGray(img.pixel(s.probe)), s.grey) << s.page;
  }
}

TEST(HtmlPictureDrawerTest, WholeOnOnePageUsesTheBrowserMetafile) {
  TModiControl item;
  item.SetObjectType(cdtHtml);
  item.ImageControl()->Picture = Solid(20, 20, Qt::red);
  Place(item, 0, 0, 20, 40);
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  EXPECT_TRUE(DrawHtmlPictureItem(canvas, item, 1, 100, 100, true, false));
  EXPECT_EQ(item.rtPrintedRectBypage, Ltrb(0, 0, 21, 21));
  EXPECT_EQ(img.pixel(5, 5), qRgb(255, 255, 255));  // no metafile: nothing drawn
  item.intPrnHeight = 0;
  EXPECT_TRUE(DrawHtmlPictureItem(canvas, item, 1, 100, 100, true, false));
  EXPECT_TRUE(item.rtPrintedRectBypage.isNull());
}

// ---- frames of the engine-backed drawers ----

TEST(EngineDrawerFrameTest, KindChecksLaterPagesAndMissingContent) {
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  const TRate rate = MakeRate(1, 1);
  struct Case {
    TPRNClassType kind;
    int height;
    int top;
    bool expected;
  } cases[] = {{cdtHtmText, 0, 150, true}, {cdtHtmText, 50, 150, false}, {cdtHtmText, 50, 10, true},
               {cdtTable, 0, 150, true},   {cdtTable, 50, 150, false},   {cdtTable, 50, 10, true},
               {cdtChart, 0, 150, true},   {cdtChart, 50, 150, false},   {cdtChart, 50, 10, true},
               {cdtText, 50, 150, true},   {cdtBarCode, 50, 150, false}, {cdtBarCode, 50, 10, true}};
  for (const Case& c : cases) {
    TModiControl item;
    item.SetObjectType(c.kind);
    Place(item, 5, c.top, 30, c.height);
    bool r = false;
    switch (c.kind) {
      case cdtHtmText: r = DrawHtmlItem(canvas, item, 1, 0, 100, true, false); break;
      case cdtTable: r = DrawHtmlTableItem(canvas, item, 1, 100, true); break;
      case cdtChart: r = DrawChartItem(canvas, item, 1, 100, 100, true); break;
      case cdtText: r = DrawBarcodeItem(canvas, item, 1, 100, 100, true, rate); break;
      default: r = DrawBarcodeItem(canvas, item, 1, 100, 100, true, rate); break;
    }
    EXPECT_EQ(r, c.expected) << c.kind << " " << c.height << " " << c.top;
  }
}

TEST(EngineDrawerFrameTest, ChartAndBarcodeNeedTheirEnginesOnlyToDraw) {
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  TModiControl chart, code;
  chart.SetObjectType(cdtChart);
  code.SetObjectType(cdtBarCode);
  Place(chart, 5, 110, 30, 40);
  Place(code, 5, 110, 30, 40);
  EXPECT_TRUE(DrawChartItem(canvas, chart, 2, 100, 100, true));  // no content: nothing to draw
  EXPECT_EQ(chart.rtPrintedRectBypage, Ltrb(5, 10, 35, 50));
  EXPECT_EQ(chart.intPrintedStartNO, 2);
  chart.SetstrContent(QStringLiteral("1,2,3"));
  code.SetstrContent(QStringLiteral("12345"));
  EXPECT_TRUE(DrawChartItem(canvas, chart, 2, 100, 100, false));
  EXPECT_TRUE(DrawBarcodeItem(canvas, code, 2, 100, 100, false, MakeRate(1, 1)));
  EXPECT_EQ(code.rtPrintedRectBypage, Ltrb(5, 10, 35, 50));
  // Drawing: the (demo) chart inside its rectangle and nowhere else.
  chart.ChartControl()->CreateChartSeries(nullptr, QStringLiteral(" "));
  QImage page = WhitePage();
  PainterCanvas pageCanvas(page);
  EXPECT_TRUE(DrawChartItem(pageCanvas, chart, 2, 100, 100, true));
  const QRect ink = InkBounds(page);
  EXPECT_FALSE(ink.isNull());
  EXPECT_TRUE(Ltrb(5, 10, 35, 50).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
}

// The barcode control draws at the item's page place times the rate; repeated items tile by
// twice their size while a copy still starts inside the box.
TEST(EngineDrawerFrameTest, BarcodesDrawThroughTheirControlAndTile) {
  const struct {
    bool repeat;
    int copies;
  } cases[] = {/*1*/ {false, 1}, /*2*/ {true, 8}};  // box 200 x 150, item 30 x 40 at (5, 10): 4 across, 2 down
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repeat);
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    PainterCanvas canvas(img);
    TModiControl code;
    code.SetObjectType(cdtBarCode);
    Place(code, 5, 10, 30, 40);
    code.blRepeat = c.repeat;
    code.BarCodeControl()->SetCodeType(QStringLiteral("QRCode"));
    code.BarCodeControl()->SetValue(QStringLiteral("tile"));
    ASSERT_TRUE(DrawBarcodeItem(canvas, code, 1, 150, 200, true, MakeRate(2, 2)));
    // Each copy's finder corner at twice the item's place, stepping 2 x (60, 80) pixels.
    int found = 0;
    for (int dy = 0; dy < 300; dy += 160)
      for (int dx = 0; dx < 400; dx += 120) {
        const int x = 2 * 5 + dx, y = 2 * 10 + dy;
        if (x + 8 < img.width() && y + 8 < img.height() && qGray(img.pixel(x + 8, y + 8)) < 128) ++found;
      }
    EXPECT_EQ(found, c.copies);
  }
}

// A repeated chart tiles by twice its size while a copy still starts inside the box.
TEST(EngineDrawerFrameTest, ChartsTileByTwiceTheirSize) {
  const struct {
    bool repeat;
    int copies;
  } cases[] = {/*1*/ {false, 1}, /*2*/ {true, 8}};  // box 200 x 150, item 30 x 40 at (5, 10): 4 across, 2 down
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repeat);
    QImage img = WhitePage(200, 150);
    PainterCanvas canvas(img);
    TModiControl chart;
    chart.SetObjectType(cdtChart);
    Place(chart, 5, 10, 30, 40);
    chart.blRepeat = c.repeat;
    chart.ChartControl()->CreateChartSeries(nullptr, QStringLiteral(" "));
    ASSERT_TRUE(DrawChartItem(canvas, chart, 1, 150, 200, true));
    int found = 0;
    for (int dy = 0; dy < 150; dy += 80)
      for (int dx = 0; dx < 200; dx += 60) {
        const QRect cell = Ltrb(5 + dx, 10 + dy, 35 + dx, 50 + dy).intersected(img.rect());
        const QRect ink = InkBounds(img.copy(cell));
        if (!ink.isNull()) ++found;
        // Nothing between the copies.
        const QRect gap = Ltrb(35 + dx, 10 + dy, 65 + dx, 50 + dy).intersected(img.rect());
        if (!gap.isEmpty()) EXPECT_TRUE(InkBounds(img.copy(gap)).isNull()) << dx << "," << dy;
      }
    EXPECT_EQ(found, c.copies);
  }
}

TEST(EngineDrawerFrameTest, TableFrameStartsItsRectangle) {
  QImage img = WhitePage();
  PainterCanvas canvas(img);
  TModiControl item;
  item.SetObjectType(cdtTable);
  Place(item, 5, 120, 30, 40);
  item.intPrintedBottom = 7;
  item.pSecondOffUnit2.iTopOffValue = 15;
  item.pSecondOffUnit2.iLeftOffValue = 4;
  EXPECT_TRUE(DrawHtmlTableItem(canvas, item, 2, 100, true));
  EXPECT_EQ(item.rtPrintedRectBypage, Ltrb(9, 35, 9, 35));
  EXPECT_TRUE(item.blOverflowOnePage);
}

namespace {

// The lengths of the ink and gap runs along row y from x0 to x1, starting at the first ink.
struct Runs {
  std::vector<int> ink, gap;
};

Runs RunsAlong(const QImage& img, int y, int x0, int x1) {
  Runs r;
  int x = x0;
  while (x < x1 && qGray(img.pixel(x, y)) >= 128) ++x;
  while (x < x1) {
    const bool ink = qGray(img.pixel(x, y)) < 128;
    int n = 0;
    while (x < x1 && (qGray(img.pixel(x, y)) < 128) == ink) ++x, ++n;
    if (x < x1) (ink ? r.ink : r.gap).push_back(n);  // the run cut at x1 is not whole
  }
  return r;
}

// The row near y with the most ink between x0 and x1.
int InkRow(const QImage& img, int y, int x0, int x1) {
  int best = y, most = -1;
  for (int row = std::max(0, y - 3); row <= std::min(img.height() - 1, y + 3); ++row) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += qGray(img.pixel(x, row)) < 128;
    if (n > most) most = n, best = row;
  }
  return best;
}

// The mean length of one whole pattern of patternRuns runs.
double Period(const Runs& r, int patternRuns) {
  int sum = 0, runs = 0;
  for (size_t i = 0; i < r.ink.size() && i < r.gap.size(); ++i) sum += r.ink[i] + r.gap[i], runs += 2;
  return runs ? double(sum) / runs * patternRuns : 0;
}

class DashedShapeTest : public PrinterEnvTest {};

// Broken lines of one display pixel (and of width 0) drawn for a 600-dpi printer look as on
// the screen: in the saved page and in the printed PDF, both read at the screen's 96 dpi,
// the dashes repeat at GDI's screen pattern (dash 18 6, dot 3 3, dash-dot 9 6 3 6,
// dash-dot-dot 9 3 3 3 3 3 pixels).
TEST_F(DashedShapeTest, BrokenLinesKeepTheirPatternOnThePrinterAndInSavedPages) {
  struct Case {
    TPenStyle style;
    int width;
    double period;    // display pixels
    int patternRuns;  // dashes and gaps in one period
  } cases[] = {
      {psDash, 1, 24, 2}, {psDot, 1, 6, 2}, {psDashDot, 1, 24, 4}, {psDashDotDot, 1, 24, 6},
      {psDash, 0, 24, 2}, {psDot, 0, 6, 2}, {psDashDot, 0, 24, 4}, {psDashDotDot, 0, 24, 6},
  };
  const int x0 = 100, length = 400;
  test::BuilderTask t;
  for (size_t i = 0; i < std::size(cases); ++i) {
    TModiControl* m = t.Add(cdtShape, x0, 100 + 60 * int(i), length, 0, cptPageData);
    TPRNShape& shape = m->ShapeControl()->Shape;
    shape.SetShapeType(cstDownLine);
    shape.Pen.Color = 0;
    shape.Pen.Width = cases[i].width;
    shape.Pen.Style = cases[i].style;
  }
  ASSERT_TRUE(t.form.BuildPages(true));
  TZVPrinter* p = t.form.ZVPrinter();
  ASSERT_EQ(p->iDevDPI_X, 600);
  ASSERT_EQ(TZVPrinter::ScreenPixelsPerInch(), 96);
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("page.png"));
  ASSERT_TRUE(p->SaveToMetaFile(png));
  // The job, queued or already printed (the spooler may be quicker than a look at its queue).
  const qsizetype before = spooledJobs().size();
  ASSERT_TRUE(p->PrintPagesPass(0));
  const QList<int> made = spooledJobs().mid(before);
  ASSERT_EQ(made.size(), 1);
  const int job = made[0];
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), spooler().jobDataFile(job),
                                             dir.filePath(QStringLiteral("printed"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  const struct {
    const char* name;
    QImage img;
  } pictures[] = {{"saved page", QImage(png)}, {"printed page", QImage(dir.filePath(QStringLiteral("printed.png")))}};
  for (const auto& picture : pictures) {
    ASSERT_FALSE(picture.img.isNull()) << picture.name;
    ASSERT_NEAR(picture.img.width(), 794, 1) << picture.name;
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(testing::Message() << picture.name << ", row " << i + 1 << ": style " << c.style << " width "
                                      << c.width);
      const int a = x0 + 4, b = x0 + length - 4;
      const int y = InkRow(picture.img, 100 + 60 * int(i), a, b);
      const Runs r = RunsAlong(picture.img, y, a, b);
      // Broken, not solid: a gap after every dash all along.
      EXPECT_GE(int(r.gap.size()), int((b - a) / c.period * c.patternRuns / 2) - 2);
      EXPECT_NEAR(Period(r, c.patternRuns), c.period, 2.0);
    }
  }
}

}  // namespace
