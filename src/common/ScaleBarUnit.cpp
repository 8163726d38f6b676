/*
 * Draws a millimetre ruler over its parent widget and moves a one-pixel dotted line along it with
 * the mouse. The ruler watches its parent's resize events to keep covering it, and setters store a
 * value and request a repaint. Painting picks a tick spacing from the pixels per millimetre, draws
 * ticks outward from the zero position, and finally sizes the cursor line across the ruler. Mouse
 * moves change only the line's coordinate along the ruler, so painting and tracking share the
 * line's geometry between them.
 */
#include "common/ScaleBarUnit.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace zvox {

namespace {

// TColor keeps red in the lowest byte, then green, then blue: 0x0000FF is pure red. Bits above the
// third byte are dropped here.
QColor toQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor toTColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Text on an opaque cell in the background colour, its cell's top-left at (x, y).
void textOut(QPainter& canvas, int x, int y, const QString& text, const QColor& back) {
  const QFontMetrics fm(canvas.font());
  canvas.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), back);
  canvas.drawText(QPoint(x, y + fm.ascent()), text);
}

}  // namespace

TCurLine::TCurLine(QWidget* AOwner)
    : TPDTransBaseControl(AOwner),
      clLineColor(toTColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight))) {}

void TCurLine::Paint(QPainter& Canvas) {
  TPDTransBaseControl::Paint(Canvas);
  const QColor dot = toQColor(clLineColor);
  // The direction comes from the size the ruler gave the line: 1 by H under a horizontal ruler
  // draws a column, W by 1 under a vertical one a row.
  if (height() == 1) {
    for (int x = 0; x <= width(); x += 2) Canvas.fillRect(QRect(x, 0, 1, 1), dot);
  } else {
    for (int y = 0; y <= height(); y += 2) Canvas.fillRect(QRect(0, y, 1, 1), dot);
  }
}

TScaleBar::TScaleBar(QWidget* AOwner) : QWidget(AOwner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The cursor line follows every move, pressed button or not.
  setMouseTracking(true);
  // Dots per inch divided by 25.4 millimetres per inch: 96 dpi gives about 3.78 pixels per
  // millimetre.
  iPixelsPerMM = logicalDpiY() / 25.4;
  CurLine = new TCurLine(this);
  CurLine->hide();
  // Must follow the creation of CurLine, because SetFrontColor passes the halved colour on only
  // when the line exists.
  SetFrontColor(8421504);
  FillParent();
}

void TScaleBar::FillParent() {
  // The old parent is released first; otherwise its resizes would still reach this filter after a
  // move to another parent.
  if (filledParent) filledParent->removeEventFilter(this);
  filledParent = parentWidget();
  if (!filledParent) return;
  filledParent->installEventFilter(this);
  setGeometry(filledParent->rect());
}

bool TScaleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filledParent && event->type() == QEvent::Resize) setGeometry(filledParent->rect());
  return QWidget::eventFilter(watched, event);
}

void TScaleBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange) FillParent();
  QWidget::changeEvent(event);
}

void TScaleBar::SetZeroPos(int value) {
  if (value == iZeroPos) return;
  iZeroPos = value;
  update();
}

void TScaleBar::SetPixelsPerMM(double value) {
  // Paint divides by a step derived from this value, so the floor of 1 keeps zero and negative
  // scales out of its tick loop.
  iPixelsPerMM = value < 1 ? 1 : value;
  update();
}

void TScaleBar::SetIsHorizonBar(bool value) {
  blIsHorizonBar = value;
  update();
}

void TScaleBar::SetBackColor(TColor value) {
  clBackColor = value;
  update();
}

void TScaleBar::SetFrontColor(TColor value) {
  clFrontColor = value;
  if (CurLine) {
    // Each channel is halved on its own so that no bit slips into its neighbour: 0x808080 becomes
    // 0x404040.
    const int r = (value & 0xFF) / 2, g = ((value >> 8) & 0xFF) / 2, b = ((value >> 16) & 0xFF) / 2;
    CurLine->clLineColor = r | (g << 8) | (b << 16);
    CurLine->update();
  }
  update();
}

void TScaleBar::refreshCurPos() {
  if (!CurLine) return;
  // The ruler fills its parent, so the parent's client coordinates are the ruler's;
  // a parentless ruler uses its own.
  const QWidget* client = parentWidget() ? parentWidget() : this;
  const QPoint pt = client->mapFromGlobal(QCursor::pos());
  CurLine->show();
  if (blIsHorizonBar)
    CurLine->SetBounds(pt.x(), CurLine->y(), CurLine->width(), CurLine->height());
  else
    CurLine->SetBounds(CurLine->x(), pt.y(), CurLine->width(), CurLine->height());
}

void TScaleBar::mouseMoveEvent(QMouseEvent* event) {
  refreshCurPos();
  QWidget::mouseMoveEvent(event);
}

void TScaleBar::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  Paint(canvas);
}

void TScaleBar::Paint(QPainter& Canvas) {
  if (QWidget* parent = parentWidget()) clBackColor = toTColor(parent->palette().color(parent->backgroundRole()));
  const QColor back = toQColor(clBackColor), front = toQColor(clFrontColor);
  const int W = width(), H = height();
  Canvas.fillRect(rect(), back);
  Canvas.setPen(front);
  QFont font = this->font();
  font.setPointSize(7);
  Canvas.setFont(font);
  const QFontMetrics fm(font);

  // The tick unit in millimetres: ticks between 3 and 20 pixels apart where possible.
  double u = 1;
  // At 40 pixels per millimetre u drops to 0.1, giving 4 pixels; at 1 it climbs to 3, giving 3
  // pixels. At 25 a tenth would leave only 2 whole pixels, so the loop stops with ticks 25 apart.
  // The two inner breaks keep it from swinging between too wide and too narrow.
  for (;;) {
    const double p = iPixelsPerMM * u;
    if (p > 20) {
      if (std::trunc(iPixelsPerMM * u / 10) < 3) break;
      u /= 10;
    } else if (p < 3) {
      if (iPixelsPerMM * std::trunc(u + 1) > 20) break;
      u += 1;
    } else {
      break;
    }
  }
  const double s = iPixelsPerMM * u;
  const int length = blIsHorizonBar ? W : H;
  // Each position is computed from k afresh, so truncation does not add up: a step of 3.78 gives
  // 3, 7, 11 from the zero position.
  auto at = [&](long long k) { return static_cast<long long>(std::trunc(k * s)) + iZeroPos; };
  auto number = [&](long long k) { return QString::number(static_cast<long long>(std::trunc(k * u))); };

  bool numbered = false;
  int textX = 0, textY = 0;
  // Starts near the ruler's beginning, not at zero: with zero at 100 and a step of 3.78, k starts
  // at -26 and lands on pixel 2. The break at the far end is the only way out.
  for (long long k = -static_cast<long long>(std::trunc(iZeroPos / s));; ++k) {
    const long long t64 = at(k);
    if (t64 >= length) break;
    const int t = static_cast<int>(t64);
    const bool tens = k % 10 == 0, fives = k % 5 == 0;
    if (blIsHorizonBar) {
      // Tens span the full height, fives two thirds and the others one third, all ending at the
      // bottom: for H = 18 they start at 0, 6 and 12.
      const int from = tens ? 0 : fives ? H / 3 : H / 3 * 2;
      Canvas.fillRect(QRect(t, from, 1, H - from), front);
      if (tens) {
        const QString text = number(k);
        textX = t - fm.horizontalAdvance(text) - 1;
        textY = -1;
        textOut(Canvas, textX, textY, text, back);
        numbered = true;
      }
    } else {
      const int from = tens ? 0 : fives ? W / 3 + 1 : W / 3 * 2;
      Canvas.fillRect(QRect(from, t, W - from, 1), front);
      if (tens) {
        const QString text = number(k);
        QFont upright = font;
        upright.setWeight(QFont::Normal);
        // Saved per label, so the shift and rotation do not carry over to the next tick.
        Canvas.save();
        Canvas.setFont(upright);
        // Turned a quarter counter-clockwise: it reads upward from just below the tick.
        Canvas.translate(-1, t + QFontMetrics(upright).horizontalAdvance(text) + 1);
        Canvas.rotate(-90);
        textOut(Canvas, 0, 0, text, back);
        Canvas.restore();
      }
    }
  }

  if (blIsHorizonBar) {
    const QString unit = QStringLiteral("mm");
    // The unit is written over the last number drawn, one pixel further left, and pulled back if
    // it would pass the right edge.
    int x = numbered ? textX - 1 : -1;
    const int y = numbered ? textY : 0;
    const int w = fm.horizontalAdvance(unit);
    if (x + w > W) x = W - w;
    textOut(Canvas, x, y, unit, back);
    Canvas.fillRect(QRect(0, H - 1, W, 1), front);
  } else {
    Canvas.fillRect(QRect(W - 1, 0, 1, H), front);
  }

  // Keeps the coordinate set by the mouse and renews the line's extent across the ruler, which
  // also covers a change of size or orientation.
  if (CurLine) {
    if (blIsHorizonBar)
      CurLine->SetBounds(CurLine->x(), 0, 1, H);
    else
      CurLine->SetBounds(0, CurLine->y(), W, 1);
  }
}

}  // namespace zvox
