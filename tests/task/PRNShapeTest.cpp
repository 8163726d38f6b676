// Shapes drawn through the canvas: GDI edges, pens, and solid kinds filled with the pen colour.
#include <gtest/gtest.h>

#include <QImage>

#include "task/PRNShape.h"
#include "platform/gdi/PainterCanvas.h"

using namespace zvox;

namespace {
QImage paint(const TPRNShape& s, int w, int h) {
  QImage img(w + 4, h + 4, QImage::Format_RGB32);
  img.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(img);
  s.Paint(canvas, w, h);
  return img;
}
bool isColor(const QImage& img, int x, int y, QRgb c) { return (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF); }
}  // namespace

TEST(ShapePaint, RectangleEdgesByPenWidth) {
  TPRNShape s;
  s.SetShapeType(cstRect);
  s.Pen.Color = 0x0000FF;  // red (red in the low byte)
  s.Pen.Width = 1;
  QImage img = paint(s, 20, 10);
  EXPECT_TRUE(isColor(img, 0, 0, qRgb(255, 0, 0)));
  EXPECT_TRUE(isColor(img, 19, 9, qRgb(255, 0, 0)));
  EXPECT_TRUE(isColor(img, 20, 5, qRgb(255, 255, 255))) << "the right edge is outside, as in GDI";
  EXPECT_TRUE(isColor(img, 10, 5, qRgb(255, 255, 255))) << "a rectangle is not filled";
}

TEST(ShapePaint, SolidKindsFillWithThePenColour) {
  for (TPRNShapeType t : {cstSolidRect, cstSolidEllipse}) {
    TPRNShape s;
    s.SetShapeType(t);
    s.Pen.Color = 0x00FF00;
    s.Brush.Color = 0x0000FF;  // ignored: solid kinds take the pen's colour
    QImage img = paint(s, 30, 20);
    EXPECT_TRUE(isColor(img, 15, 10, qRgb(0, 255, 0))) << t;
  }
}

TEST(ShapePaint, LinesAndThickPens) {
  TPRNShape down;
  down.SetShapeType(cstDownLine);
  down.Pen.Width = 1;
  QImage img = paint(down, 10, 10);
  EXPECT_TRUE(isColor(img, 0, 0, qRgb(0, 0, 0)));
  EXPECT_TRUE(isColor(img, 5, 5, qRgb(0, 0, 0)));
  EXPECT_TRUE(isColor(img, 0, 9, qRgb(255, 255, 255)));

  TPRNShape up;
  up.SetShapeType(cstUpLine);
  up.Pen.Width = 1;
  img = paint(up, 10, 10);
  EXPECT_TRUE(isColor(img, 0, 10, qRgb(0, 0, 0)) || isColor(img, 1, 9, qRgb(0, 0, 0)));
  EXPECT_TRUE(isColor(img, 9, 0, qRgb(255, 255, 255)) || isColor(img, 9, 1, qRgb(0, 0, 0)));

  // A pen thicker than the box is high lays the line flat along the top.
  TPRNShape flat;
  flat.SetShapeType(cstDownLine);
  flat.Pen.Width = 5;
  img = paint(flat, 40, 3);
  EXPECT_TRUE(isColor(img, 20, 0, qRgb(0, 0, 0)));
  EXPECT_TRUE(isColor(img, 30, 1, qRgb(0, 0, 0)));
}

TEST(ShapePaint, PenStyles) {
  TPRNShape s;
  s.SetPenStyle(5);
  EXPECT_EQ(s.GetPenStyle(), psSolid) << "clear is taken as solid";
  s.Pen.Style = psClear;
  EXPECT_EQ(s.GetPenStyle(), psSolid);
  s.SetPenStyle(psDot);
  EXPECT_EQ(s.GetPenStyle(), psDot);
  s.SetShapeType(cstDownLine);
  const int before = s.RepaintCount;
  s.SetShapeType(cstDownLine);
  EXPECT_EQ(s.RepaintCount, before) << "the same type again does not repaint";

  // A dotted horizontal line leaves gaps; a solid one does not.
  TPRNShape dotted;
  dotted.SetShapeType(cstDownLine);
  dotted.SetPenStyle(psDot);
  QImage img = paint(dotted, 40, 0);
  int inked = 0;
  for (int x = 0; x < 40; ++x) inked += isColor(img, x, 0, qRgb(0, 0, 0));
  EXPECT_GT(inked, 5);
  EXPECT_LT(inked, 35);
}
