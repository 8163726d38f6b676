/*
 * Paints node backgrounds, borders and form-control buttons onto a GDI canvas from the widths,
 * styles and colours already stored in the node. A node takes two calls: DrawTrodeBackground fills
 * it and answers a border code, and DrawElementFrame, given that code once the children are
 * painted, frames the whole box or each client rectangle. Either way DrawTrodeBorders decides
 * which sides a collapsed cell draws, and DrawBoxBorders splits each of these into bands or a
 * dashed strip. The pen and brush stay set on the canvas afterwards, so every drawing step selects
 * its own first.
 */
#include "html/TrodeBorders.h"

#include <algorithm>
#include <cstdlib>

#include "common/BaseProcUnit.h"
#include "common/TextDraw.h"

namespace zvox {

using namespace zvo::gdi;

namespace {

// The match is case-sensitive, so node names must arrive in lower case. Names not listed, such as
// table, td and span, are handled as inline and painted from their Rects.
bool isBlockName(const QString& name) {
  static const QStringList blocks = {"div", "p",  "li", "address", "blockquote", "center", "dd", "dir",
                                     "dl",  "dt", "h1", "h2",      "h3",         "h4",     "h5", "h6",
                                     "menu", "ol", "pre", "ul",    "xmp",        "input"};
  return blocks.contains(name);
}

bool isTransparent(const TPRNTrode* node) {
  return node->ndStrBackGroundColor.toLower() == QStringLiteral("transparent");
}

TRect moved(const TRect& r, int dx, int dy) { return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Keeps the low 24 bits, so whatever a TColor carries above them does not reach the pen or brush.
ColorRef ref(TColor c) { return ColorRef(c) & 0xFFFFFF; }

void setSolid(Canvas& canvas, TColor penColor, TColor brushColor) {
  canvas.setPen(Pen{PS_SOLID, 1, ref(penColor)});
  canvas.setBrush(Brush{BS_SOLID, ref(brushColor)});
}

// The select and textarea button of a form control.
void drawControlButton(TPRNTrode* node, const TRect& R) {
  Canvas* canvas = node->pDrawCanvas;
  if (!canvas) return;
  const bool isSelect = node->ndNodeName == QStringLiteral("select");
  bool button = false;
  if (isSelect) {
    button = node->iSelectNodeSize > 0;
  } else if (node->ndNodeName == QStringLiteral("textarea")) {
    // With overflow auto, fewer lines than rows hide the bar: 3 lines in 5 rows draw none, 5 lines
    // in 5 rows draw one.
    button = !(node->blOverflowHidden ||
               (node->blOverflowAuto && int64_t(node->Texts.size()) < int64_t(node->iTextAreaRows)));
  }
  if (!button) return;
  const TDPBound& bd = node->ndStyleBorderBD;
  TRect B = R;
  // B shrinks to a 16-pixel strip at the right, inside the border and, for a select, inside the
  // padding too. The bottom padding is taken off only when the font height still fits in what
  // remains, so a low control keeps a taller button.
  B.top += bd.wTop + (isSelect ? bd.PaddingDB.wTop : 0);
  B.bottom -= bd.wBottom;
  if (isSelect && std::abs(node->ftFontHeight) <= B.height() - bd.PaddingDB.wBottom) B.bottom -= bd.PaddingDB.wBottom;
  B.right -= bd.wRight + (isSelect ? bd.PaddingDB.wRight : 0);
  B.left = B.right - 16;
  // Centres the 6-pixel-wide arrows: in the 16-pixel strip they start 5 pixels from its left.
  const int x = B.left + (B.width() - 6) / 2;
  // A single-choice select of size 1 gets one drop-down arrow; any other control that reaches this
  // point gets the bar with two arrows further down.
  if (isSelect && node->iSelectNodeSize == 1 && !node->blSelectNodeMul) {
    const int mid = B.bottom - B.height() / 2;
    if (node->blDocType) {
      setSolid(*canvas, 0xF1F1F1, 0xF1F1F1);
      canvas->rectangle(Rect{B.left + 2, B.top + 2, B.right - 2, mid - 1});
      setSolid(*canvas, 0xD1D1D1, 0xD1D1D1);
      canvas->rectangle(Rect{B.left + 2, mid - 1, B.right - 2, B.bottom - 2});
      canvas->setPen(Pen{PS_SOLID, 1, ref(0x707070)});
      // The null brush keeps the two-tone face visible inside the frame.
      canvas->setBrush(Brush{BS_NULL, ref(0x707070)});
      canvas->rectangle(B);
    }
    setSolid(*canvas, node->ftFontColor, node->ftFontColor);
    const int y = mid - 2;
    const QPoint arrow[] = {{x, y}, {x + 6, y}, {x + 3, y + 3}};
    canvas->polygon(arrow);
    return;
  }
  setSolid(*canvas, 0xEFEFEF, 0xEFEFEF);
  canvas->rectangle(B);
  setSolid(*canvas, 0x2D2D2D, 0x2D2D2D);
  // The arrows move away from the ends as the bar grows, up to 8 pixels: height 20 gives 12 / 3 =
  // 4, height 50 gives 14 and is held at 8.
  const int a = std::min(8, RoundInt((B.height() - 8) / 3.0));
  const QPoint up[] = {{x + 3, B.top + a}, {x + 6, B.top + a + 3}, {x, B.top + a + 3}};
  canvas->polygon(up);
  const QPoint down[] = {{x, B.bottom - a - 3}, {x + 6, B.bottom - a - 3}, {x + 3, B.bottom - a}};
  canvas->polygon(down);
}

// The cell of the head table's last link row in the node's column.
bool headLastRowBottomOpen(const TPRNTrode* node, const TPRNTrode* headTree) {
  // A missing head, table or last row counts as closed.
  if (!headTree || !headTree->tableTrode) return false;
  const TarrayLinkCells& grid = headTree->tableTrode->fullTdCells;
  if (grid.empty() || grid.back().empty()) return false;
  const auto& row = grid.back();
  // A column number outside the row falls back to the row's last cell: column 5 in a row of 4
  // cells reads cell 3.
  const TlinkCell& cell =
      node->pColID >= 0 && size_t(node->pColID) < row.size() ? row[size_t(node->pColID)] : row.back();
  return cell.CellTrode && cell.CellTrode->ndStyleBorderBD.wBottom == 0;
}

}  // namespace

// The code depends on the node name alone, so a transparent node still gets its borders. A null
// node answers 2 as well.
int32_t DrawTrodeBackground(TPRNTrode* node, const TRect& R) {
  if (!node) return 2;
  const bool transparent = isTransparent(node);
  if (isBlockName(node->ndNodeName)) {
    if (!transparent) FillRectByPolygon(node->pDrawCanvas, node->ndNodeBkColor, R);
    return 1;
  }
  if (!transparent) {
    // Rects share the coordinates of ndNodeRect, so the shift that brought the node to R fits each
    // of them: a node at left 100 drawn at left 130 moves them all by 30.
    const int dx = R.left - node->ndNodeRect.left, dy = R.top - node->ndNodeRect.top;
    for (const TRect& r : node->Rects) FillRectByPolygon(node->pDrawCanvas, node->ndNodeBkColor, moved(r, dx, dy));
  }
  return 2;
}

// Codes other than 1 and 2 draw no border, but the control button is tried with any code. The
// block path passes no head tree, so DrawTrodeBorders takes the head as closed there.
void DrawElementFrame(TPRNTrode* node, TPRNTrode* borderNode, TPRNTrode* headTree, const TRect& R,
                      TBorderDrawOptions options, int32_t borderCode, bool first, bool last) {
  if (!node) return;
  if (borderCode == 1) {
    DrawTrodeBorders(node->pDrawCanvas, R, node, borderNode, nullptr, options, first, last);
  } else if (borderCode == 2) {
    const int dx = R.left - node->ndNodeRect.left, dy = R.top - node->ndNodeRect.top;
    const size_t n = node->Rects.size();
    // The first and last flags go only to the outermost rectangles: an element broken over three
    // lines passes them with rectangles 0 and 2.
    for (size_t k = 0; k < n; ++k)
      DrawTrodeBorders(node->pDrawCanvas, moved(node->Rects[k], dx, dy), node, borderNode, headTree, options,
                       first && k == 0, last && k + 1 == n);
  }
  drawControlButton(node, R);
}

// R is a copy, so widening it for shared lines leaves the caller's rectangle alone. Outside the
// collapsed branch drawn keeps its defaults, and sides of zero width drop out in DrawBoxBorders.
void DrawTrodeBorders(Canvas* canvas, TRect R, TPRNTrode* node, TPRNTrode* borderNode, TPRNTrode* headTree,
                      TBorderDrawOptions options, bool first, bool last) {
  if (!canvas || !node) return;
  const TDPBound& bd = node->ndStyleBorderBD;
  BorderSideFlags drawn;
  TableEdgeFlags edge;
  // Collapsed borders outside any table have no table extents: they are drawn as a plain box.
  if (node->ndBorderCollapse && !options.blIsTable && node->tableTrode) {
    const TPRNTrode* table = node->tableTrode;
    int minLeft, minTop, maxRight, maxBottom;
    // Head and foot cells are measured against the extents of their own group, so the head's last
    // row has a bottom edge even with body rows below it.
    if (node->ndIsHeadFamily) {
      minLeft = table->iHeadFamilyMinLeft, minTop = table->iHeadFamilyMinTop;
      maxRight = table->iHeadFamilyMaxRight, maxBottom = table->iHeadFamilyMaxBottom;
    } else if (node->ndIsFootFamily) {
      minLeft = table->iFootFamilyMinLeft, minTop = table->iFootFamilyMinTop;
      maxRight = table->iFootFamilyMaxRight, maxBottom = table->iFootFamilyMaxBottom;
    } else {
      minLeft = table->iTDMinLeft, minTop = table->iTDMinTop;
      maxRight = table->iTDMaxRight, maxBottom = table->iTDMaxBottom;
    }
    const TRect& own = node->ndNodeRect;
    edge.left = own.left <= minLeft;
    edge.top = own.top <= minTop;
    edge.right = own.right >= maxRight;
    edge.bottom = own.bottom >= maxBottom;

    const TPRNTrode* widthsOf = (borderNode ? borderNode : node)->tableTrode;
    TDPBound tw;
    if (widthsOf) tw = widthsOf->ndStyleBorderBD;
    const int kind = options.iPartKind;

    // An inner vertical line belongs to the cell on its left, which draws it as its right side;
    // this cell adds its left side only where that neighbour has no right border. At the table's
    // edge the line is drawn only if the table has no border width there.
    drawn.left = (tw.wLeft == 0 && edge.left) ||
                 (!edge.left && node->leftTrode && node->leftTrode->ndStyleBorderBD.wRight < 1);
    // Under a closed head, a kind 0 cell leaves the line at its top edge to the head's last row.
    const bool topByPart = kind == 1 || kind == 3 || (kind == 0 && !options.blHasHead) ||
                           (kind == 0 && options.blHasHead && headLastRowBottomOpen(node, headTree));
    // Inside the grid a missing upper neighbour also draws the line, whereas a missing left
    // neighbour does not.
    drawn.top = (tw.wTop == 0 && (edge.top || first) && topByPart) ||
                (!edge.top && (!node->topTrode || node->topTrode->ndStyleBorderBD.wBottom < 1));
    drawn.right = !edge.right || tw.wRight == 0;
    drawn.bottom = (!edge.bottom && !last) || kind == 1 || (kind == 0 && options.blHasFoot) || tw.wBottom < 1;

    // A shared line wider than a pixel is centred on the grid line: both cells draw it.
    if (!edge.left && bd.wLeft > 1) {
      R.left -= bd.wLeft / 2;
      drawn.left = true;
    }
    // The body's first row meets a closed head on such a line too: the head's lower half
    // lies in this cell's box.
    const bool belowHead = kind == 0 && options.blHasHead && edge.top && !headLastRowBottomOpen(node, headTree);
    if ((!edge.top || belowHead) && bd.wTop > 1) {
      R.top -= bd.wTop / 2;
      drawn.top = true;
    }
    if (!edge.right && bd.wRight > 1) {
      R.right += bd.wRight / 2;
      drawn.right = true;
    }
    // Head cells grow downwards even at their group's bottom edge; this is the counterpart of
    // belowHead, where the body's first row grows upwards.
    if ((!edge.bottom || node->ndIsHeadFamily) && bd.wBottom > 1) {
      R.bottom += bd.wBottom / 2;
      drawn.bottom = true;
    }
  }
  DrawBoxBorders(*canvas, R, bd, drawn, node->blBorderThin, edge);
}

// Each point list runs clockwise from the top left corner, in both bands and for every side.
// DrawBorderBand picks its line ends by index, so this order must be kept.
void DrawBoxBorders(Canvas& canvas, const TRect& R, const TDPBound& bd, BorderSideFlags drawn, bool thin,
                    TableEdgeFlags edges) {
  const int L = R.left, T = R.top, Rt = R.right, Bm = R.bottom;
  const int wL = bd.wLeft, wT = bd.wTop, wR = bd.wRight, wB = bd.wBottom;
  auto dashed = [](TBordStyle s) { return s == sbsDotted || s == sbsDashed; };

  auto side = [&](BorderSide which, bool isDrawn, int w, TBordStyle style, TColor outer, TColor inner) {
    if (!isDrawn || w <= 0) return;
    if (dashed(style)) {
      TRect strip;
      switch (which) {
        case bsLeft: strip = TRect{L, T, L + wL, Bm}; break;
        case bsTop: strip = TRect{L, T, Rt, T + wT}; break;
        case bsRight: strip = TRect{Rt - wR, T, Rt, Bm}; break;
        case bsBottom: strip = TRect{L, Bm - wB, Rt, Bm}; break;
      }
      DrawDashedBorderSide(canvas, strip, outer, style == sbsDotted, which == bsLeft || which == bsTop);
      return;
    }
    // The width is cut into 3 parts for a double line and 2 otherwise, and the outer part takes
    // what the division drops when there is no gap. Double 6 gives a = 2: outer band 0 to 2, gap 2
    // to 4, inner band 4 to 6. Solid 5 gives outer 0 to 3 and inner 3 to 5.
    const int k = style == sbsDouble ? 3 : 2;
    const int m = style == sbsDouble ? 2 : 1;
    const int a = w / k;
    // The meeting sides are split by the same divisor, so outer joins outer and inner joins inner
    // along the mitre. Where a meeting side is not drawn, the band runs square to the box edge,
    // which avoids a notch.
    const int aL = wL / k, aT = wT / k, aR = wR / k, aB = wB / k;
    std::array<QPoint, 4> o, in;
    switch (which) {
      case bsLeft:
        o = {QPoint(L, T), QPoint(L + wL - m * a, drawn.top ? T + wT - m * aT : T),
             QPoint(L + wL - m * a, drawn.bottom ? Bm - wB + m * aB : Bm), QPoint(L, Bm)};
        in = {QPoint(L + wL - a, drawn.top ? T + wT - aT : T), QPoint(L + wL, drawn.top ? T + wT : T),
              QPoint(L + wL, drawn.bottom ? Bm - wB : Bm), QPoint(L + wL - a, drawn.bottom ? Bm - wB + aB : Bm)};
        break;
      case bsTop:
        o = {QPoint(L, T), QPoint(Rt, T), QPoint(drawn.right ? Rt - wR + m * aR : Rt, T + wT - m * a),
             QPoint(drawn.left ? L + wL - m * aL : L, T + wT - m * a)};
        in = {QPoint(drawn.left ? L + wL - aL : L, T + wT - a), QPoint(drawn.right ? Rt - wR + aR : Rt, T + wT - a),
              QPoint(drawn.right ? Rt - wR : Rt, T + wT), QPoint(drawn.left ? L + wL : L, T + wT)};
        break;
      case bsRight:
        o = {QPoint(Rt - wR + m * a, drawn.top ? T + wT - m * aT : T), QPoint(Rt, T), QPoint(Rt, Bm),
             QPoint(Rt - wR + m * a, drawn.bottom ? Bm - wB + m * aB : Bm)};
        in = {QPoint(Rt - wR, drawn.top ? T + wT : T), QPoint(Rt - wR + a, drawn.top ? T + wT - aT : T),
              QPoint(Rt - wR + a, drawn.bottom ? Bm - wB + aB : Bm), QPoint(Rt - wR, drawn.bottom ? Bm - wB : Bm)};
        break;
      case bsBottom:
        o = {QPoint(drawn.left ? L + wL - m * aL : L, Bm - wB + m * a),
             QPoint(drawn.right ? Rt - wR + m * aR : Rt, Bm - wB + m * a), QPoint(Rt, Bm), QPoint(L, Bm)};
        in = {QPoint(drawn.left ? L + wL : L, Bm - wB), QPoint(drawn.right ? Rt - wR : Rt, Bm - wB),
              QPoint(drawn.right ? Rt - wR + aR : Rt, Bm - wB + a), QPoint(drawn.left ? L + wL - aL : L, Bm - wB + a)};
        break;
    }
    DrawBorderBand(canvas, outer, style, which, o, thin, edges);
    // A side too thin to split has a = 0, and its outer band already covers the full width, as
    // with 1 pixel or a double line of 2.
    if (a > 0) DrawBorderBand(canvas, inner, style, which, in, thin, edges);
  };
  side(bsLeft, drawn.left, wL, bd.tyLeft, bd.cLeft, bd.cLeftIn);
  side(bsTop, drawn.top, wT, bd.tyTop, bd.cTop, bd.cTopIn);
  side(bsRight, drawn.right, wR, bd.tyRight, bd.cRight, bd.cRightIn);
  side(bsBottom, drawn.bottom, wB, bd.tyBottom, bd.cBottom, bd.cBottomIn);
}

void DrawBorderBand(Canvas& canvas, TColor color, TBordStyle style, BorderSide side, const std::array<QPoint, 4>& p,
                    bool thin, TableEdgeFlags edges) {
  const int penStyle = style == sbsNone ? PS_NULL : PS_SOLID;
  canvas.setPen(Pen{penStyle, 1, ref(color)});
  canvas.setBrush(Brush{BS_SOLID, ref(color)});
  auto line = [&](QPoint a, QPoint b) {
    canvas.setBrush(Brush{BS_NULL, ref(color)});
    canvas.moveTo(a.x(), a.y());
    canvas.lineTo(b.x(), b.y());
  };
  // Only bands exactly one pixel thick become lines; thicker ones of a thin node fall through to
  // the polygon.
  if (thin) {
    const bool vertical = std::abs(p[2].x() - p[0].x()) == 1 && p[2].y() != p[0].y();
    const bool horizontal = std::abs(p[2].y() - p[0].y()) == 1 && p[2].x() != p[0].x();
    if (vertical) {
      if (side == bsRight) {
        QPoint end = p[2];
        // lineTo leaves out its end point, so the lowest inner vertical line needs one more pixel
        // to fill the corner with the bottom line, which runs on row p[2].y.
        if (!edges.right && edges.bottom) end.ry() += 1;
        line(p[1], end);
      } else {
        line(p[0], p[3]);
      }
      return;
    }
    if (horizontal && (side == bsTop || side == bsBottom)) {
      QPoint a = side == bsBottom ? p[3] : p[0], b = side == bsBottom ? p[2] : p[1];
      const bool atOwnEdge = side == bsBottom ? edges.bottom : edges.top;
      // An inner line of a cell at the table's left or right edge is lengthened to meet the
      // table's border: a cell from 100 to 150 at the left edge starts its line at 99.
      if (!atOwnEdge && edges.left) a.rx() -= 1;
      if (!atOwnEdge && edges.right) b.rx() += 1;
      line(a, b);
      return;
    }
  }
  // Without a pen the polygon is only filled, so no outline pixel spills over the neighbouring
  // band.
  canvas.setPen(Pen{PS_NULL, 1, ref(color)});
  canvas.polygon(p);
}

void DrawDashedBorderSide(Canvas& canvas, const TRect& S, TColor color, bool dotted, bool nearSide) {
  if (S.width() <= 0 || S.height() <= 0) return;
  canvas.setPen(Pen{PS_SOLID, 1, ref(color)});
  canvas.setBrush(Brush{BS_SOLID, ref(color)});
  // The direction comes from the strip's shape, not from the side it belongs to; a square strip
  // counts as horizontal.
  const bool vertical = S.width() < S.height();
  const int t = std::min(S.width(), S.height());
  const int n = std::max(S.width(), S.height());
  // One pixel is too thin for shapes, so dotted and dashed sides both become a line with a dotted
  // pen.
  if (t < 2) {
    canvas.setBrush(Brush{BS_NULL, ref(color)});
    canvas.setPen(Pen{PS_DOT, 1, ref(color)});
    // The far side's line runs along the strip's own last pixel row or column.
    if (vertical) {
      const int x = nearSide ? S.left : S.right - 1;
      canvas.moveTo(x, S.top);
      canvas.lineTo(x, S.top + S.height());
    } else {
      const int y = nearSide ? S.top : S.bottom - 1;
      canvas.moveTo(S.left, y);
      canvas.lineTo(S.left + S.width(), y);
    }
    return;
  }
  const int start = vertical ? S.top : S.left;
  const int end = start + n;
  auto across = [&](int from, int to) {
    return vertical ? Rect{S.left, from, S.right, to} : Rect{from, S.top, to, S.bottom};
  };
  if (!dotted) {
    // Dashes are 2t long, with c gaps between c + 1 of them: n = 100 and t = 5 give c = 5 and g =
    // (100 - 60) / 5 = 8, so dashes start at 0, 18 and so on up to 90, and the last ends at 100. A
    // side shorter than 4t has no gaps and comes out solid. The min keeps a dash from running past
    // the end.
    const int c = n / (4 * t);
    const int g = c > 0 ? (n - (c + 1) * 2 * t) / c : 0;
    for (int p = start; p < end; p += 2 * t + g) canvas.rectangle(across(p, std::min(p + 2 * t, end)));
    return;
  }
  const int c = n / (2 * t);
  // A side shorter than two dots draws nothing; going on would divide by zero.
  if (c == 0) return;
  int g = (n - (c + 1) * t) / c;
  int r = n - (c + 1) * t - c * g;
  int p = start;
  for (int i = 0; i <= 2 * c; ++i) {
    if (i % 2 == 0) {
      if (i == 2 * c) p = end - t;  // the last dot ends flush with the side
      canvas.ellipse(across(p, p + t));
      p += t;
    } else {
      p += g;
    }
    // Spreads the remainder by widening the later gaps by one pixel, once, as r is then cleared.
    // For n = 100 and t = 6, c = 8, g = 5 and r = 6: the gaps after i = 5 become 6 wide, and the
    // last dot, set to end - t, takes up the one pixel still left.
    if (r != 0 && 2 * c - i < 2 * r) {
      ++g;
      r = 0;
    }
  }
}

}  // namespace zvox
