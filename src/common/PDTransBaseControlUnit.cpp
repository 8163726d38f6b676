#include "common/PDTransBaseControlUnit.h"

#include <QPainter>

namespace zvox {

// A Qt child widget without a filled background already shows its parent through
// every pixel it leaves unpainted, and Qt repaints the parent beneath it whenever it
// changes (focus changes included); the Transparent flag only decides whether a
// background is filled.
TPDTransBaseControl::TPDTransBaseControl(QWidget* AOwner) : QWidget(AOwner) {
  setAutoFillBackground(false);
}

void TPDTransBaseControl::SetTransparent(bool value) {
  FTransparent = value;
  setAutoFillBackground(!value);
  update();
}

void TPDTransBaseControl::Invalidate() {
  if (FTransparent)
    RedrawWithFrame();
  else
    update();
}

void TPDTransBaseControl::RedrawWithFrame() {
  // A parentless control is a window of its own: there is nothing beneath to show.
  if (parentWidget() && FTransparent) update(rect());
}

void TPDTransBaseControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool placed = parentWidget() != nullptr;
  if (placed) Invalidate();
  setGeometry(ALeft, ATop, AWidth, AHeight);
  if (placed) Invalidate();
}

void TPDTransBaseControl::Paint(QPainter&) {}

void TPDTransBaseControl::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  Paint(canvas);
}

}  // namespace zvox
