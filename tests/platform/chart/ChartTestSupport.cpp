/*
 * Draws charts into images and examines the resulting pixels for the chart tests. Rendering and
 * most colour searches pass straight on to the shared ink probes, while pixel counting and text
 * search are done here. The text search draws the wanted text alone, splits its pixels into dark
 * and light ones, and slides that pattern over the image until both fit.
 */
#include "ChartTestSupport.h"

#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

namespace zvo::chart::test {

QImage render(const Chart& chart, int w, int h) {
  return zvo::test::drawn(w, h, [&](gdi::Canvas& canvas) { chart.drawToMetaCanvas(canvas, {0, 0, w, h}); });
}

// A ColorRef keeps red in its lowest byte, so 0x1E1EC8 becomes 0xC81E1E. The mask drops the alpha
// that qRgb sets, which lets the result equal a plain 0xRRGGBB literal.
QRgb toRgb(gdi::ColorRef c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)) & 0xFFFFFF; }

bool near(QRgb a, QRgb b, int t) { return zvo::test::nearColour(a, b, t); }

QRect colourBounds(const QImage& image, QRgb colour, int tolerance) {
  return zvo::test::colourBounds(image, colour, tolerance);
}

int colourCount(const QImage& image, QRgb colour, int tolerance) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += near(image.pixel(x, y), colour, tolerance);
  return n;
}

QRect inkBounds(const QImage& image) { return zvo::test::inkBounds(image); }

namespace {
// The weights add up to 100, so the result stays within 0 to 255. Dark blue 0x000080 gives 128 *
// 11 / 100 = 14 and counts as dark.
int luminance(QRgb p) { return (qRed(p) * 30 + qGreen(p) * 59 + qBlue(p) * 11) / 100; }
}  // namespace

std::optional<QPoint> findText(const QImage& image, const QString& text, const gdi::LogFont& font) {
  QImage alone(400, 100, QImage::Format_RGB32);
  alone.fill(Qt::white);
  {
    gdi::PainterCanvas canvas(alone);
    canvas.setFont(font);
    canvas.setBkMode(gdi::TRANSPARENT);
    canvas.setTextColor(gdi::rgb(0, 0, 0));
    canvas.textOut(10, 10, text);
  }
  // The text's dark pixels must be dark there and its clear pixels light, so that a dark
  // area (a bar) does not pass for the text.
  std::vector<QPoint> dark, light;
  QRect box;
  for (int y = 0; y < alone.height(); ++y)
    for (int x = 0; x < alone.width(); ++x)
      if (luminance(alone.pixel(x, y)) < 100) {
        dark.emplace_back(x, y);
        box |= QRect(x, y, 1, 1);
      }
  // Text that leaves no dark pixels, such as an empty string, would match anywhere, so it is
  // reported as not found.
  if (dark.empty()) return std::nullopt;
  // Light pixels are collected only inside the text's box. Those with luminance 100 to 240, mostly
  // smoothed edges, join neither list and are not compared.
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (luminance(alone.pixel(x, y)) > 240) light.emplace_back(x, y);
  // The offsets keep the whole box inside the image, so each pixel read below exists. A box larger
  // than the image gives no rounds at all.
  for (int oy = -box.top(); oy + box.bottom() < image.height(); ++oy)
    for (int ox = -box.left(); ox + box.right() < image.width(); ++ox) {
      // The limits here, below 150 for dark and above 180 for light, are looser than those used to
      // sort the pixels, so text on a tinted background can still match.
      bool all = true;
      for (const QPoint& p : dark)
        if (luminance(image.pixel(p.x() + ox, p.y() + oy)) >= 150) {
          all = false;
          break;
        }
      if (!all) continue;
      for (const QPoint& p : light)
        if (luminance(image.pixel(p.x() + ox, p.y() + oy)) <= 180) {
          all = false;
          break;
        }
      // Adding 10 turns the offset into the point that textOut would have been given, not the
      // corner of the inked box. The topmost match wins, then the leftmost.
      if (all) return QPoint(ox + 10, oy + 10);
    }
  return std::nullopt;
}

void strip(Chart& chart) {
  chart.legend.visible = false;
  chart.title.visible = chart.foot.visible = false;
  chart.axisVisible = false;
  chart.view3D = false;
  chart.view3DWalls = false;
}

}  // namespace zvo::chart::test
