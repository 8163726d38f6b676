// Charts on the recording canvas: replayed they match the direct drawing, another reader
// draws them, and a print resolution drawing is the screen drawing at a finer grain.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "ChartTestSupport.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/emf/RecordingCanvas.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/Tools.h"

using namespace zvo::chart;
using namespace zvo::chart::test;
using namespace zvo;
using gdi::rgb;

namespace {

// Records charts into a metafile, plays them back into an image and compares that with the same
// chart drawn directly by render(). recordChart() and replay() make the round trip; agreement()
// compares whole images and colourBounds() the place of single colours. One test hands the saved
// metafile to another reader instead, and one records at 600 dpi and scales the result down to the
// screen's size.
constexpr int W = 463, H = 240;  // the control's surface
constexpr ColorRef kBars[] = {rgb(200, 30, 30), rgb(30, 150, 30), rgb(30, 30, 200)};

// Everything at once: 3D bars with marks, legend, titles, axis titles, solid walls, gradient.
void fullChart(Chart& chart) {
  chart.title.visible = true;
  chart.title.text = {QStringLiteral("Turnover")};
  chart.foot.visible = true;
  chart.foot.text = {QStringLiteral("in thousands")};
  chart.leftAxis().title = QStringLiteral("Amount");
  chart.bottomAxis().title = QStringLiteral("Month");
  chart.gradient.visible = true;
  chart.gradient.startColor = rgb(255, 255, 255);
  chart.gradient.endColor = rgb(200, 200, 255);
  chart.backWall = {rgb(240, 240, 200), true, false, 0};
  chart.setLeftWallSize(6);
  for (int i = 0; i < 3; ++i) {
    Series& s = chart.addSeries(SeriesKind::Bar);
    s.title = QStringLiteral("Series %1").arg(i + 1);
    s.color = kBars[i];
    // Spreads the values without repeating one within a series: the first gets 10, 24, 38, 17 and
    // the second 17, 31, 10, 24.
    for (int j = 0; j < 4; ++j) s.add(10 + 7 * ((i + 2 * j) % 5), QStringLiteral("M%1").arg(j + 1));
  }
}

emf::Metafile recordChart(const Chart& chart, QSize size, int dpi) {
  // The size and the dpi of the device go in together, so a print recording needs both scaled by
  // the same factor.
  emf::RecordingCanvas canvas(size, gdi::DeviceInfo::screen(size, dpi));
  chart.drawToMetaCanvas(canvas, {0, 0, size.width(), size.height()});
  return canvas.finish();
}

QImage replay(const emf::Metafile& m, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The canvas lives in a block of its own so that it is finished with the image before the
    // image is returned.
    gdi::PainterCanvas canvas(image);
    emf::playMetafile(m, canvas, {0, 0, w, h});
  }
  return image;
}

double agreement(const QImage& a, const QImage& b, int tolerance) {
  // Images of different sizes score 0, which fails the thresholds below instead of reading pixels
  // outside the smaller one.
  if (a.size() != b.size()) return 0;
  qint64 same = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) same += near(a.pixel(x, y), b.pixel(x, y), tolerance);
  return double(same) / (qint64(a.width()) * a.height());
}

TEST(ChartMetafile, ReplayMatchesTheDirectDrawing) {
  Chart chart;
  fullChart(chart);
  const QImage direct = render(chart, W, H);
  const QImage back = replay(recordChart(chart, QSize(W, H), 96), W, H);
  // Of the 111120 pixels, 0.5 % or 555 may differ by more than 8; the bars' bounds below must
  // still match exactly.
  EXPECT_GE(agreement(direct, back, 8), 0.995);
  for (ColorRef c : kBars) EXPECT_EQ(colourBounds(direct, toRgb(c)), colourBounds(back, toRgb(c)));
}

TEST(ChartMetafile, SmallSamplesRecordToo) {
  // 111 x 81: one series, no legend or axes.
  for (int kind = 0; kind < kSeriesKindCount; ++kind) {
    Chart chart;
    chart.legend.visible = false;
    chart.axisVisible = false;
    Series& s = chart.addSeries(SeriesKind(kind));
    s.marks.visible = false;
    s.fillSampleValues(10);
    const QImage direct = render(chart, 111, 81);
    EXPECT_GT(agreement(direct, replay(recordChart(chart, QSize(111, 81), 96), 111, 81), 8), 0.99) << kind;
    // Something of the series is on it.
    int coloured = 0;
    for (int y = 0; y < 81; ++y)
      for (int x = 0; x < 111; ++x) {
        const QRgb p = direct.pixel(x, y);
        // Counts a pixel whose largest and smallest channels lie more than 60 apart. White, black
        // and greys have a spread near 0, so background and frames do not pass for the series.
        coloured += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60;
      }
    EXPECT_GT(coloured, 20) << kind;
  }
}

TEST(ChartMetafile, AnotherReaderDrawsTheBars) {
  Chart chart;
  fullChart(chart);
  const QImage direct = render(chart, W, H);
  QTemporaryDir dir;
  const QString emf = dir.filePath(QStringLiteral("chart.emf"));
  recordChart(chart, QSize(W, H), 96).save(emf);
  const QImage other = zvo::test::emfThroughSvg(emf);
  ASSERT_FALSE(other.isNull());
  for (ColorRef c : kBars) {
    // The other reader's colours may be slightly off, hence the tolerance of 12 for its image
    // alone.
    const QRect mine = colourBounds(direct, toRgb(c)), theirs = colourBounds(other, toRgb(c), 12);
    ASSERT_FALSE(theirs.isNull()) << std::hex << c;
    EXPECT_NEAR(theirs.left(), mine.left(), 2);
    EXPECT_NEAR(theirs.right(), mine.right(), 2);
    EXPECT_NEAR(theirs.top(), mine.top(), 2);
    EXPECT_NEAR(theirs.bottom(), mine.bottom(), 2);
  }
}

TEST(ChartMetafile, PrintResolutionAgreesWithTheScreenScaledDown) {
  Chart chart;
  fullChart(chart);
  chart.screenSize = QSize(W, H);
  const QImage screen = render(chart, W, H);
  // The same chart on a 600 ppi page: 6.25 device pixels to a screen pixel.
  const int pw = W * 600 / 96, ph = H * 600 / 96;
  // pw is 2893 and ph 1500. The multiplication comes first in both: 600 / 96 by itself would be
  // cut to 6 in integers and give 2778 by 1440.
  const QImage print = replay(recordChart(chart, QSize(pw, ph), 600), pw, ph);
  const QImage down = print.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (ColorRef c : kBars) {
    // Smooth scaling blends a bar's edge pixels with their neighbours, so the scaled image is
    // searched with a wider tolerance than the screen's.
    const QRect a = colourBounds(screen, toRgb(c)), b = colourBounds(down, toRgb(c), 24);
    ASSERT_FALSE(b.isNull()) << std::hex << c;
    EXPECT_NEAR(b.left(), a.left(), 2) << std::hex << c;
    EXPECT_NEAR(b.right(), a.right(), 2) << std::hex << c;
    EXPECT_NEAR(b.top(), a.top(), 2) << std::hex << c;
    EXPECT_NEAR(b.bottom(), a.bottom(), 2) << std::hex << c;
  }
  // Texts keep their places: the title's ink spans the same columns.
  auto titleInk = [](const QImage& image) {
    // Looks at the top eighth alone, 30 of the 240 rows, so that dark blue ink farther down cannot
    // widen the span.
    return colourBounds(image.copy(0, 0, image.width(), image.height() / 8), toRgb(rgb(0, 0, 128)), 60);
  };
  const QRect t1 = titleInk(screen), t2 = titleInk(down);
  ASSERT_FALSE(t1.isNull());
  ASSERT_FALSE(t2.isNull());
  EXPECT_NEAR(t2.left(), t1.left(), 2);
  EXPECT_NEAR(t2.right(), t1.right(), 2);
  // Lines scale with the print: the bar frames are about 6 device pixels wide.
  EXPECT_GT(agreement(screen, down, 40), 0.9);
}

}  // namespace
