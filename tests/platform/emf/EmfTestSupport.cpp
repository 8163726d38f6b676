/*
 * Draws one fixed scene on any Canvas and turns drawings into images that tests can compare. A
 * drawing function goes either straight onto an image through drawDirect, or through record into a
 * Metafile and from there through replay onto an image of a chosen size. The two results are then
 * compared by their share of matching pixels or by the box around one colour. Tests also read
 * single pixels at fixed places of the scene, so moving or recolouring a shape means changing
 * those tests too.
 */
#include "EmfTestSupport.h"

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/emf/RecordingCanvas.h"
#include "support/InkProbes.h"
#include "support/LogFonts.h"

namespace zvo::emf::test {

using namespace gdi;

namespace {

// Goes through the separate channels, so nothing depends on how QRgb and ColorRef order their
// bytes.
ColorRef ref(QRgb c) { return rgb(qRed(c), qGreen(c), qBlue(c)); }

// As in GDI, a negative height asks for character height without internal leading, and escapement
// is in tenths of a degree.
LogFont face(const char* name, int height, int escapement = 0) {
  return zvo::test::logFont(QString::fromUtf8(name), height, escapement);
}

// The halves differ in colour so that a mirrored or turned copy shows. The right-hand colour is
// also the key that transparentBlt leaves out below.
QImage picture() {
  QImage image(16, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, x < 8 ? qRgb(250, 200, 0) : qRgb(0, 200, 250));
  return image;
}

}  // namespace

// Paints its own white ground first and works under whatever world transform and clip the caller
// has set, which lets a test draw it scaled. Its saveDC calls are balanced, but pen, brush, font
// and text settings stay changed afterwards.
void drawScene(Canvas& cv) {
  cv.fillRect({0, 0, kSceneWidth, kSceneHeight}, Brush{BS_SOLID, rgb(255, 255, 255), 0});
  // Shapes.
  cv.setPen({PS_SOLID, 1, rgb(0, 0, 0)});
  cv.setBrush({BS_SOLID, ref(kRectColour), 0});
  cv.rectangle({20, 20, 140, 100});
  cv.setBrush({BS_SOLID, ref(kEllipseColour), 0});
  cv.setPen({PS_SOLID, 3, rgb(0, 0, 0)});
  cv.ellipse({160, 20, 300, 100});
  // Without an outline the pie consists of its own colour alone.
  cv.setPen({PS_NULL, 0, 0});
  cv.setBrush({BS_SOLID, ref(kPieColour), 0});
  // The centre is (370, 70). The arc runs counter-clockwise from the right-hand point to the top
  // one, so only the upper-right quarter is filled.
  cv.pie({320, 20, 420, 120}, {420, 70}, {370, 20});
  cv.setPen({PS_DASH, 1, ref(kLineColour)});
  // Leaves the gaps of the dashed pen unpainted; in opaque mode they would be filled with the
  // background colour.
  cv.setBkMode(TRANSPARENT);
  cv.setBrush({BS_NULL, 0, 0});
  cv.roundRect({440, 20, 620, 100}, 20, 20);
  cv.chord({440, 110, 620, 200}, {620, 155}, {440, 155});
  cv.arc({20, 110, 140, 200}, {140, 155}, {20, 155});
  cv.setPen({PS_SOLID, 2, ref(kLineColour)});
  const QPoint star[] = {{200, 110}, {230, 190}, {160, 140}, {240, 140}, {170, 190}};
  // The star's outline crosses itself and goes round the centre twice. Winding mode fills that
  // centre, where alternate mode would leave a hole.
  cv.setPolyFillMode(WINDING);
  cv.setBrush({BS_SOLID, rgb(255, 220, 0), 0});
  cv.polygon(star);
  const QPoint zigzag[] = {{260, 120}, {280, 190}, {300, 120}, {320, 190}, {340, 120}};
  cv.polyline(zigzag);
  cv.setPen({PS_DOT, 0, rgb(0, 0, 0)});
  cv.moveTo(350, 120);
  cv.lineTo(430, 190);
  // A hatched brush follows the background mode as well: opaque fills the space between its lines,
  // here with white.
  cv.setBkMode(OPAQUE);
  cv.setBkColor(rgb(255, 255, 255));
  cv.fillRect({20, 210, 140, 260}, Brush{BS_HATCHED, ref(kHatchColour), HS_DIAGCROSS});

  // Texts: every alignment around one point, rotations, spacing, decoration, Han characters.
  cv.setBkMode(TRANSPARENT);
  cv.setTextColor(ref(kTextColour));
  cv.setFont(face("Arial", -14));
  const int aligns[] = {TA_TOP | TA_LEFT,        TA_TOP | TA_CENTER,    TA_TOP | TA_RIGHT,
                        TA_BASELINE | TA_LEFT,   TA_BASELINE | TA_CENTER, TA_BASELINE | TA_RIGHT,
                        TA_BOTTOM | TA_LEFT,     TA_BOTTOM | TA_CENTER, TA_BOTTOM | TA_RIGHT};
  for (int i = 0; i < 9; ++i) {
    cv.setTextAlign(aligns[i]);
    // Column and row come from i: 5 gives (370, 260), the right end of the baseline row, labelled
    // "Ag5".
    cv.textOut(230 + (i % 3) * 70, 230 + (i / 3) * 30, QStringLiteral("Ag%1").arg(i));
  }
  // Alignment and letter spacing persist on the canvas, so each is reset before it could shift the
  // texts that follow.
  cv.setTextAlign(TA_TOP | TA_LEFT);
  cv.setTextCharacterExtra(6);
  cv.textOut(20, 280, QStringLiteral("Spaced out"));
  cv.setTextCharacterExtra(0);
  LogFont decorated = face("Times New Roman", -18);
  decorated.underline = true;
  decorated.weight = FW_BOLD;
  cv.setFont(decorated);
  cv.textOut(20, 310, QStringLiteral("Bold underlined"));
  cv.setFont(face("宋体", -20));
  cv.setBkMode(OPAQUE);
  cv.setBkColor(rgb(220, 255, 220));
  cv.textOut(20, 340, QStringLiteral("中文打印 mixed"));
  cv.setBkMode(TRANSPARENT);
  cv.setTextColor(ref(kRotatedColour));
  for (int esc : {900, 450, 2700}) {
    cv.setFont(face("Tahoma", -16, esc));
    // The anchors move with the angle so the texts start apart: 900 gives x 560, 450 gives 550 and
    // 2700 gives 600.
    cv.textOut(540 + esc / 45, 300, QStringLiteral("Turned"));
  }
  cv.setTextColor(ref(kTextColour));
  cv.setFont(face("Arial", -12));
  Rect box{20, 380, 200, 470};
  cv.drawText(QStringLiteral("Word wrapped text in a box, centred, clipped to the box."), box,
              DT_WORDBREAK | DT_CENTER);

  // Bitmaps, clipping and transforms.
  cv.stretchBlt({230, 330, 330, 380}, picture(), {0, 0, 16, 8});
  // The key colour is the picture's right half, so only x 340 to 390 gets painted.
  cv.transparentBlt({340, 330, 440, 380}, picture(), {0, 0, 16, 8}, rgb(0, 200, 250));
  // The points are the images of the top-left, top-right and bottom-left corners. The top edge
  // runs 80 down and the left edge 40 to the left, which turns the picture a quarter clockwise.
  const QPoint turned[3] = {{500, 380}, {500, 460}, {460, 380}};
  cv.plgBlt(turned, picture(), {0, 0, 16, 8});
  cv.saveDC();
  // The fill below is larger than this box on every side, so a lost clip would show. Intersecting
  // can only shrink a clip, hence the save and restore around it.
  cv.intersectClipRect({230, 400, 300, 440});
  cv.fillRect({220, 390, 320, 470}, Brush{BS_SOLID, ref(kRectColour), 0});
  cv.restoreDC(-1);
  cv.saveDC();
  cv.setWorldTransform(QTransform::fromTranslate(560, 420));
  // Left multiplication applies the rotation before the translation, so the rectangle turns about
  // its own centre, placed at (560, 420). The other order would swing it around the page origin.
  cv.modifyWorldTransform(QTransform().rotate(30), MWT_LEFTMULTIPLY);
  cv.setBrush({BS_SOLID, ref(kEllipseColour), 0});
  cv.setPen({PS_SOLID, 1, 0});
  cv.rectangle({-20, -10, 20, 10});
  cv.restoreDC(-1);
}

QImage whiteImage(int w, int h) { return zvo::test::whiteImage(w, h); }

QImage drawDirect(int w, int h, const std::function<void(Canvas&)>& draw) { return zvo::test::drawn(w, h, draw); }

// Size is in pixels of the reference device, and dpi gives those pixels a physical size. The
// drawing function runs once, before finish closes the recording.
Metafile record(int w, int h, int dpi, const std::function<void(Canvas&)>& draw) {
  RecordingCanvas canvas(QSize(w, h), DeviceInfo::screen(QSize(w, h), dpi));
  draw(canvas);
  return canvas.finish();
}

// The whole metafile is stretched to w by h, whatever size it was recorded at.
QImage replay(const Metafile& metafile, int w, int h) {
  QImage image = whiteImage(w, h);
  PainterCanvas canvas(image);
  playMetafile(metafile, canvas, {0, 0, w, h});
  return image;
}

double agreement(const QImage& a, const QImage& b, int tolerance) {
  // Images of different size count as no agreement, which also keeps the loop from reading outside
  // b.
  if (a.size() != b.size()) return 0;
  qint64 same = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // Each comparison adds 0 or 1. All three colour channels must be within tolerance; alpha is
      // not looked at.
      same += std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
              std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    }
  return double(same) / (qint64(a.width()) * a.height());
}

QRect colourBounds(const QImage& image, QRgb colour, int tolerance) {
  return zvo::test::colourBounds(image, colour, tolerance);
}

}  // namespace zvo::emf::test
