/*
 * Turns a barcode record into something a test can read or compare: a module count, a bit string
 * or an image. The count sets the image's size, and the same module string drives both the count
 * and the bits. A separate helper records any drawing into a metafile and plays it back, so that
 * tests can cover that route too.
 */
#include "support/CodeRender.h"

#include <QPainter>
#include <algorithm>

#include "codes/LinearDrawing.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/emf/RecordingCanvas.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvo::codes::test {

int symbolModules(const TBarCode& code) {
  // Works on a copy with Modul at 1, so that the widths add up in narrow modules and the caller's
  // record stays as it was.
  TBarCode r = code;
  r.Modul = 1;
  const QString modules = GetBarCodeModules(r);
  int n = 0;
  for (QChar m : modules) n += ModuleWidthOf(r, m).width;
  return n;
}

QImage renderLinear(TBarCode code, int px, int barModules) {
  // At least one module is assumed, so a record that cannot be encoded still gives an image of
  // valid size.
  const int length = std::max(1, symbolModules(code)) * px;
  const int height = barModules * px + (code.blShowText ? std::abs(code.FontHeight) : 0);
  const int margin = 10 * px;
  // The turned symbol's box, from its four corners.
  const QPoint corners[4] = {RotatePoint(QPointF(0, 0), code.Angle), RotatePoint(QPointF(length, 0), code.Angle),
                             RotatePoint(QPointF(0, height), code.Angle),
                             RotatePoint(QPointF(length, height), code.Angle)};
  int l = 0, t = 0, r = 0, b = 0;
  for (const QPoint& c : corners) {
    l = std::min(l, c.x()), t = std::min(t, c.y()), r = std::max(r, c.x()), b = std::max(b, c.y());
  }
  QImage image(r - l + 2 * margin, b - t + 2 * margin, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Moves the origin so that the turned box starts at the margin. With l = -80, r = 0 and a margin
  // of 20 the image is 120 wide and Left is 100, which puts the leftmost edge at 20.
  code.Left = margin - l;
  code.Top = margin - t;
  code.Width = length;
  code.BarsWidth = length;
  code.Height = height;
  code.clColor = 0;
  {
    zvo::gdi::PainterCanvas canvas(image);
    DrawBarCode(canvas, code);
  }
  return image;
}

QString moduleBits(const TBarCode& code) {
  TBarCode r = code;
  r.Modul = 1;
  const QString modules = GetBarCodeModules(r);
  QString bits;
  for (QChar m : modules) {
    const ModuleWidth w = ModuleWidthOf(r, m);
    // Repeats the digit once per module: a bar of width 3 adds 111, a space of width 2 adds 00.
    bits += QString(w.width, w.kind == ModuleKind::Space ? u'0' : u'1');
  }
  while (bits.endsWith(u'0')) bits.chop(1);
  return bits;
}

QImage throughMetafile(QSize size, const std::function<void(zvo::gdi::Canvas&)>& draw) {
  const auto device = zvo::gdi::DeviceInfo::printer(size, 600, 600, size, QPoint());
  zvo::emf::RecordingCanvas recorder(size, device);
  draw(recorder);
  const zvo::emf::Metafile picture = recorder.finish();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    zvo::gdi::PainterCanvas canvas(image);
    zvo::emf::playMetafile(picture, canvas, zvo::gdi::Rect{0, 0, size.width(), size.height()});
  }
  return image;
}

}  // namespace zvo::codes::test
