/*
 * Paints a small handle by filling one pixel for each letter of a fixed 7 by 7 map on top of what
 * the base control paints; the control starts hidden, at the map's size.
 */
#include "task/DragPoint.h"

#include <QColor>
#include <QPainter>

namespace zvox {

namespace {

// The bead, row by row; '.' is left unpainted.
constexpr const char* kBead[7] = {
    "..ABA..",
    ".CDCBB.",
    "ADDDBBA",
    "BCDCBBB",
    "ABBBBBA",
    ".BBBBB.",
    "..ABA..",
};

QColor beadColor(char c) {
  switch (c) {
    case 'A': return QColor(54, 180, 252);
    case 'B': return QColor(0, 163, 255);
    case 'C': return QColor(62, 186, 255);
    default: return QColor(142, 215, 255);  // 'D'
  }
}

}  // namespace

TDragPoint::TDragPoint(QWidget* AOwner) : TPDTransBaseControl(AOwner) {
  resize(7, 7);
  hide();
}

void TDragPoint::Paint(QPainter& Canvas) {
  TPDTransBaseControl::Paint(Canvas);
  // The map is indexed row first: y picks the string, x the character in it.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      if (kBead[y][x] != '.') Canvas.fillRect(QRect(x, y, 1, 1), beadColor(kBead[y][x]));
}

}  // namespace zvox
