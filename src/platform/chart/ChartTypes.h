#pragma once
// The chart's value types: kinds, styles in their declared order, and the colour that means
// "not given". Colours are GDI colours (red in the low byte).
#include <QString>
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace zvo::chart {

using gdi::ColorRef;

// A colour not given: the series or palette colour is used instead.
constexpr ColorRef clDefault = 0x20000000;
constexpr ColorRef clNone = 0x1FFFFFFF;  // nothing painted (a shape without a colour)

// Chart values on a date-time axis are days since 1899-12-30 (the fraction is the time of day).

enum class SeriesKind { Line, Bar, HorizBar, Area, Point, Pie, FastLine, Gantt, Arrow, Bubble, Shape };
constexpr int kSeriesKindCount = 11;

enum class AxisLabelStyle { Auto, None, Value, Mark, Text };
enum class LegendTextStyle { Plain, LeftValue, RightValue, LeftPercent, RightPercent, XValue };
enum class LegendAlignment { Left, Right, Top, Bottom };
enum class MarksStyle {
  Value, Percent, Label, LabelPercent, LabelValue, Legend, PercentTotal, LabelPercentTotal, XValue
};
enum class GradientDirection { TopBottom, BottomTop, LeftRight, RightLeft, FromCenter, FromTopLeft, FromBottomLeft };
enum class ShapeStyle {
  Rectangle, Circle, VertLine, HorizLine, Triangle, InvertTriangle, Line, Diamond, Cube, Cross,
  DiagCross, Star, Pyramid, InvertPyramid
};
constexpr int kShapeStyleCount = 14;

enum class AxisSide { Left, Bottom, Top, Right };

// The face every chart text starts with: one sans face the font substitutes map everywhere,
// sized in screen pixels of the chart (negative: character height).
inline gdi::LogFont chartFont(int height, int weight = gdi::FW_NORMAL) {
  gdi::LogFont f;
  f.faceName = QStringLiteral("Arial");
  f.height = height;
  f.weight = weight;
  return f;
}

}  // namespace zvo::chart
