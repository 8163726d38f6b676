#pragma once
// The data control of shape items: a line, rectangle or ellipse with its own
// pen and brush, and the rotation bounds the page drawers place it by.
#include "common/TypesUnit.h"

namespace zvo::gdi { class Canvas; }

namespace zvox {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum ShapeBrushStyle { bsSolid, bsClear };

struct ShapePen {
  TColor Color = 0;
  int Width = 1;
  TPenStyle Style = psSolid;
};

struct ShapeBrush {
  TColor Color = 0x00FFFFFF;
  ShapeBrushStyle Style = bsSolid;
};

class TPRNShape {
 public:
  TPRNShape() = default;

  TPRNShapeType ShapeType() const { return FstShapeType; }
  void SetShapeType(TPRNShapeType v);
  // The pen's style as scripts know it: dash, dot, dash-dot and dash-dot-dot, else solid.
  int GetPenStyle() const;
  void SetPenStyle(int v);
  const TRotateBound& ShpRotateBound() const { return FShpRotateBound; }
  void SetShpRotateBound(const TRotateBound& r);

  // Draws the shape in a box of width x height at the canvas origin.
  void Paint(zvo::gdi::Canvas& canvas, int width, int height, bool visible = true) const;

  ShapePen Pen;
  ShapeBrush Brush;
  int RepaintCount = 0;  // every repaint the shape asked for

 private:
  TPRNShapeType FstShapeType = cstUpLine;
  TRotateBound FShpRotateBound;
};

}  // namespace zvox
