/*
 * Paints one page-high band of a laid-out node tree, one z-layer per call, and answers how far
 * down the tree it got. PaintTrodePage sees to the root's background and the band height, then
 * paintChildren walks the tree, cutting boxes and pictures at the band's edges and holding lines
 * back whole. What is out is remembered in intOutTimes on nodes and lines, measured against pass,
 * so the pages of one run must come in order with the same pass; the marks move even when draw is
 * false. PaintPendingTrodePage handles a band that brought nothing new and forces the topmost
 * waiting item out.
 */
#include "html/TrodePagePainter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/TextDraw.h"
#include "common/ZvoMetafile.h"
#include "html/HtmlTrace.h"
#include "html/ListMarkers.h"
#include "html/PageNoText.h"
#include "html/TrodeBorders.h"
#include "html/TrodeSnapshots.h"
#include "html/TrodeText.h"

namespace zvox {

using zvo::gdi::Canvas;

namespace {

constexpr int kNoClip = 256;         // DrawText's no-clip bit
constexpr int kEndEllipsis = 0x8000;  // DrawText's end-ellipsis bit
constexpr int32_t kLowestLayer = -1000000;

TRect moved(const TRect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool transparentBackground(const TPRNTrode* n) {
  return n->ndStrBackGroundColor.toLower() == QLatin1String("transparent");
}

// Element nodes that are boxes of their own (not rows, row groups, columns or emphasis).
bool paintsOwnBox(const TPRNTrode* n) {
  // Skipped names get no background or border here, but paintChildren still walks their children.
  if (n->ndNodeType != 1) return false;
  static const char* const skipped[] = {"tr", "tbody", "thead", "tfoot", "em", "col", "colgroup"};
  for (const char* name : skipped)
    if (n->ndNodeName == QLatin1String(name)) return false;
  return true;
}

bool isFirstChild(const TPRNTrode* P, const TPRNTrode* S) { return !P->Childs.empty() && P->Childs.front().get() == S; }

// These controls go out whole even where they cross the band's bottom, and their text goes with
// them.
bool neverCut(const TPRNTrode* S) {
  return S->ndNodeName == QLatin1String("input") || S->iSelectNodeSize == 1 || S->iTextAreaRows == 1;
}

// The middle of a line box: its top plus half its height, halves to the even neighbour.
int middleOf(const TRect& box) { return box.top + RoundInt(box.height() / 2.0); }

// Draws line box j of S into the box (canvas coordinates), with page numbers filled in.
void drawLineBox(TPRNTrode* P, TPRNTrode* S, size_t j, const TRect& box, int align, const TPaintPageInfo& info) {
  TLineText& L = S->Texts[j];
  QString text;
  // Only a copy is filled in; the stored line keeps its # so that the next page can show its own
  // number. Runs shrink to one first: Page ### becomes Page #, then that # gives way to the
  // formatted number.
  if ((S->ndSumData == cttPageNO || S->ndSumData == cttPageCount || S->ndSumData == cttFormula) && info.blPageNoOn &&
      L.ovLineText.contains(QLatin1Char('#'))) {
    text = L.ovLineText;
    while (text.contains(QLatin1String("##"))) text.replace(QLatin1String("##"), QLatin1String("#"));
    const int at = text.indexOf(QLatin1Char('#'));
    text.replace(at, 1, FormatPageNoText(S->strNDSumData, S->NDformat.toLower(), info.iPageNo, info.iPageCount));
  }
  // An input uses its plain alignment, without the no-clip bit the caller may have added.
  DrawTrodeText(S, box, L, text, S->ndNodeName == QLatin1String("input") ? S->ndNodeAlign : align);
  if (P->intListValue > 0 && isFirstChild(P, S) && j == 0) DrawListMarker(P, S, box);
}

// A line box cut at the band: drawn with everything outside [top, bottom) of the canvas left
// out.
void drawLineBoxInBand(Canvas* canvas, TPRNTrode* P, TPRNTrode* S, size_t j, const TRect& box, int align,
                       const TPaintPageInfo& info, int bandTop, int bandBottom) {
  if (!canvas) return;
  const int level = canvas->saveDC();
  try {
    // The clip is far wider than the box, so it cuts only at the band's top and bottom. It must be
    // undone on a throw as well, or it would stay on for whatever is drawn next.
    canvas->intersectClipRect({box.left - box.width() - 1000, bandTop, box.right + box.width() + 1000, bandBottom});
    drawLineBox(P, S, j, box, align, info);
  } catch (...) {
    canvas->restoreDC(level);
    throw;
  }
  canvas->restoreDC(level);
}

// The parts of a node as the band meets it.
enum class Part { None, Whole, First, Middle, Last };

// D is pass minus intOutTimes: 3 means nothing is out yet, 2 that a first part is, 0 that the node
// is done. With a band of 0 to 1000, a box at 900 to 1200 is First when D is 3; on the next page
// it stands at -100 to 200 and is Last. A box that crosses the bottom with a D that does not fit
// answers None and is not painted in this band.
Part partOf(const TRect& R, int OY, int bandBottom, int D) {
  if (R.top >= OY && R.bottom <= bandBottom) return Part::Whole;
  if (R.top >= OY && R.bottom > bandBottom) return D == 3 ? Part::First : Part::None;
  if (R.top < OY && R.bottom > bandBottom) return D == 2 ? Part::Middle : Part::None;
  return Part::Last;  // R.top < OY, R.bottom <= bandBottom
}

// State of one call, handed by reference through the recursion. brk and count refer to the
// caller's variables, so a break taken deep in the tree is seen by each level on the way up and by
// the caller.
struct Walk {
  Canvas* canvas;
  QPoint off;
  int32_t BH, pageTop, pass, layer;
  bool& brk;
  int32_t& count;
  bool draw;
  TPaintPageInfo info;
};

// Starts from pageTop and returns the lowest tree coordinate reached, or the place of a forced
// break. Each child goes in a fixed order of box, children, border and own lines, so borders lie
// over the children and the node's text lies on top.
int32_t paintChildren(TPRNTrode* P, Walk& w) {
  int32_t result = w.pageTop;
  const int OX = w.off.x(), OY = w.off.y();
  const int bandBottom = OY + w.BH;
  try {
    for (auto& owned : P->Childs) {
      TPRNTrode* S = owned.get();
      if (!S) continue;
      S->pDrawCanvas = w.canvas;
      // Tree to canvas: the tree's pageTop lands on the offset's y.
      TRect R = moved(S->ndNodeRect, OX, OY - w.pageTop);
      if (!S->ndVisible) continue;
      const int D = w.pass - S->intOutTimes;
      const bool inLayer = S->ndNodeZ_Index == w.layer;

      // Raising count is what lets the node out later: with ndBreakPages 1 and count 0 the break
      // is taken and count becomes 1; called again with that count, 1 > 1 fails and the node is
      // painted. Returning the node's top makes the next page start there.
      if (S->blPageBreakBefore && S->ndBreakPages > w.count && R.top <= bandBottom && D > 0 && inLayer) {
        ++w.count;
        w.brk = true;
        return S->ndNodeRect.top;
      }

      int borderCode = 0;
      bool finished = false;
      bool controlOut = false;  // a control that is never cut went out whole just now
      if (S->ndBitMapWidth > 0) {
        if (R.top < bandBottom && D > 0 && inLayer) {
          const int W = S->ndBitMapWidth, H = S->ndBitMapHeight;
          auto picture = [&](const TRect& source) {
            if (w.draw && w.canvas) DrawTrodePicture(*w.canvas, S, source, R);
          };
          switch (partOf(R, OY, bandBottom, D)) {
            case Part::Whole:
              picture({0, 0, W, H});
              if (w.draw && P->intListValue > 0 && isFirstChild(P, S)) DrawListMarker(P, S, R);
              result = std::max(result, S->ndNodeRect.bottom);
              S->intOutTimes = w.pass;
              finished = true;
              break;
            case Part::First: {
              // Bitmap rows are taken one to one with canvas pixels. A 300-pixel picture at 900 to
              // 1200 in a band ending at 1000 has cut = 200 and shows rows 0 to 100; on the next
              // page above is 100 and rows 100 to 300 follow.
              const int cut = R.bottom - bandBottom;
              R.bottom -= cut;
              picture({0, 0, W, H - cut});
              result = std::max(result, w.pageTop + w.BH);
              S->intOutTimes += 1;
              break;
            }
            // intOutTimes stays as it is, so D remains 2 and a node taller than several bands can
            // be Middle on each of them.
            case Part::Middle: {
              const int cut = R.bottom - bandBottom, above = OY - R.top;
              R.top = OY;
              R.bottom = bandBottom;
              picture({0, above, W, H - cut});
              result = std::max(result, w.pageTop + w.BH);
              break;
            }
            case Part::Last: {
              const int above = OY - R.top;
              R.top = OY;
              // A picture lying wholly above the band has no rows left to show, yet it is still
              // marked as done below.
              if (above < H && W > 0) picture({0, above, W, H});
              result = std::max(result, S->ndNodeRect.bottom);
              S->intOutTimes = w.pass;
              finished = true;
              break;
            }
            case Part::None: break;
          }
        }
      } else if (paintsOwnBox(S)) {
        if (R.top < bandBottom && D > 0 && inLayer) {
          const bool table = S->ndNodeName == QLatin1String("table");
          auto fill = [&] {
            if (w.draw && !transparentBackground(S)) FillRectByPolygon(w.canvas, S->ndNodeBkColor, R);
          };
          const Part part = neverCut(S) ? Part::Whole : partOf(R, OY, bandBottom, D);
          switch (part) {
            case Part::Whole:
              controlOut = neverCut(S);
              // Only the drawing depends on draw; marks and result move either way, so a run
              // without drawing takes the same steps down the tree.
              if (w.draw) {
                borderCode = DrawTrodeBackground(S, R);
                if (P->intListValue > 0 && isFirstChild(P, S)) DrawListMarker(P, S, R);
              }
              S->intOutTimes = w.pass;
              result = std::max(result, S->ndNodeRect.bottom);
              finished = true;
              break;
            case Part::First:
              R.bottom = bandBottom;
              fill();
              // Codes 3 to 5 stand for a cut box. R now holds just the part in this band, and the
              // border is later drawn around that part.
              if (w.draw) borderCode = 3;
              S->intOutTimes += 1;
              result = std::max(result, w.pageTop + w.BH);
              break;
            case Part::Middle:
              R.top = OY;
              R.bottom = bandBottom;
              // Moving the top up by the border width also puts that much of the fill above the
              // band.
              if (table) R.top -= S->ndStyleBorderBD.wTop;  // its top border stays off the page
              fill();
              if (w.draw) borderCode = 4;
              result = std::max(result, w.pageTop + w.BH);
              break;
            case Part::Last:
              R.top = OY;
              if (table) {
                R.top -= S->ndStyleBorderBD.wTop;
                if (S->ndBorderCollapse) R.bottom -= S->ndStyleBorderBD.wBottom;
              }
              fill();
              if (w.draw) borderCode = 5;
              S->intOutTimes = w.pass;
              result = std::max(result, S->ndNodeRect.bottom);
              finished = true;
              break;
            case Part::None: break;
          }
        }
      }

      // Children are walked even if this node is outside the layer or the band, since each child
      // is tested on its own position and z-index.
      if (S->ndNodeType == 1) {
        const int32_t r = paintChildren(S, w);
        // A break found below may lower the result: a parent cut at the band's bottom may already
        // stand at 1000, but a break at 600 has to win, or the content between would be skipped.
        if (r > result || (w.brk && r > w.pageTop)) result = r;
      }

      if (w.draw) {
        const TBorderDrawOptions options =
            MakeBorderDrawOptions(false, false, 3, S->ndNodeName == QLatin1String("table") ? 1 : 0);
        if (borderCode == 1 || borderCode == 2)
          DrawElementFrame(S, nullptr, nullptr, R, options, borderCode, false, false);
        else if (borderCode >= 3 && borderCode <= 5)
          DrawTrodeBorders(S->pDrawCanvas, R, S, nullptr, nullptr, options, false, false);
      }

      // This node's lines and its later siblings wait for the next page.
      if (w.brk) break;

      int align = S->ndNodeAlign + kNoClip;
      bool ellipsisLatch = false;
      std::vector<TLineText>& T = S->Texts;
      for (size_t j = 0; j < T.size(); ++j) {
        TLineText& L = T[j];
        // From the first such line on, align holds just the no-clip bit, for the following lines
        // too, unless an overflow-hidden ancestor sets it again.
        if (L.blOneCharByText) align = kNoClip;
        if (L.intOutTimes >= w.pass) continue;
        TRect box = L.lineTxtRect;
        // Box and clip are compared in tree coordinates, so this must come before the box is moved
        // to the canvas.
        if (const TPRNTrode* C = S->nearOverHiddenTrode) {
          const TRect& clip = C->ndNodeRect;
          align = S->ndNodeAlign;
          if (S->blTextOverflowEllips) {
            align = S->ndNodeAlign + kEndEllipsis;
            const QString ellipsis = QStringLiteral("…");
            // The ellipsis is written into the tree's own line text, so it stays for later pages
            // and passes. ellipsisLatch keeps the box right after it out of this branch.
            if (box.left == box.right && L.ovLineText.size() == 1 && !ellipsisLatch) {
              L.ovLineText = ellipsis;
              box.right = box.left + (w.canvas ? w.canvas->textExtent(ellipsis).width() : 0);
              align = S->ndNodeAlign;
              ellipsisLatch = true;
            } else {
              ellipsisLatch = false;
              // A one-character box ending within 10 pixels of the clip's right edge becomes the
              // ellipsis: with clip.right at 200, one ending at 190 qualifies and is stretched to
              // 200.
              if (L.ovLineText.size() == 1 && box.right + 10 >= clip.right) {
                align = S->ndNodeAlign;
                L.ovLineText = ellipsis;
                box.right = clip.right;
                // Nothing of the visual line follows the ellipsis (the next box alone would
                // leave a further one-character box to become a second ellipsis past the edge).
                for (size_t k = j + 1; k < T.size() && T[k].lineTxtRect.top <= box.bottom; ++k)
                  T[k].ovLineText.clear();
              }
            }
          }
          // A line whose middle is below the clip ends the node's text. The result still moves to
          // the last line's bottom, so the page position passes the hidden text, although these
          // lines are not marked as out.
          if (box.top + box.height() / 2 > clip.bottom) {
            result = std::max(result, T.back().lineTxtRect.bottom);
            break;
          }
          if (box.left > clip.right) break;
          box.right = std::min(box.right, clip.right);
        }
        box = moved(box, OX, OY - w.pageTop);
        if (!inLayer) break;
        // PaintPendingTrodePage leaves the mark pass - 1 on a line it had to cut. The mark stays
        // while the line runs past the band: of a 2500-pixel line on 1000-pixel bands, the first
        // part is drawn there, the next 1000 pixels here, and the last 500 on a further page,
        // which marks it done.
        if (L.intOutTimes == w.pass - 1) {
          // The rest of a line cut at an earlier page's band.
          if (w.draw) drawLineBoxInBand(w.canvas, P, S, j, box, align, w.info, OY, bandBottom);
          if (box.bottom > bandBottom) {
            result = std::max(result, w.pageTop + w.BH);
            break;
          }
        } else {
          // Lines are never cut: one whose middle is past the band waits, but a control's own
          // lines go out with it.
          if (!controlOut && middleOf(box) >= bandBottom) break;
          if (w.draw) drawLineBox(P, S, j, box, align, w.info);
        }
        L.intOutTimes = w.pass;
        result = std::max(result, L.lineTxtRect.bottom);
        if (j + 1 == T.size()) finished = true;
      }

      // The break waits until the node's last part or last line is out.
      if (finished && S->blPageBreakAfter && S->ndBreakPages > w.count) {
        ++w.count;
        w.brk = true;
      }
    }
  } catch (...) {
    // Each level catches its own failure, so the parent carries on with its next step and the
    // result reached so far is still returned.
    zvo::trace::dropped(htmlTrace(), "PaintTrodePage");
  }
  return result;
}

// ---- what is still to be printed, for a page that reached nothing new

struct Pending {
  TPRNTrode* parent = nullptr;
  TPRNTrode* node = nullptr;
  int line = -1;  // a line box of node, or -1 for the node's own box
  int top = INT_MAX;
};

// Tells whether some layer pass will reach this z-index. It has to agree with sortedLayers: a node
// in a layer that is not painted would otherwise stay pending on every page.
bool paintedLayer(const TPRNTrode* root, int32_t z) {
  if (z == 0) return true;
  if (z <= kLowestLayer) return false;
  const auto& list = z < 0 ? root->rootZIndexList_1 : root->rootZIndexList1;
  return std::find(list.begin(), list.end(), z) != list.end();
}

// A line box an overflow-hidden ancestor hides is never drawn, so it is not pending.
bool hiddenByOverflow(const TPRNTrode* S, const TLineText& L) {
  // The same two tests as in paintChildren, which stops at such lines without marking them. If the
  // two differed, a hidden line could be taken for pending and forced out.
  const TPRNTrode* C = S->nearOverHiddenTrode;
  if (!C) return false;
  const TRect& b = L.lineTxtRect;
  return b.top + b.height() / 2 > C->ndNodeRect.bottom || b.left > C->ndNodeRect.right;
}

// Finds the topmost item not yet out; on equal tops the first in tree order wins. A node in an
// unpainted layer is passed over, but its children are still searched.
void findPending(TPRNTrode* root, TPRNTrode* P, int32_t pass, Pending& best) {
  for (auto& owned : P->Childs) {
    TPRNTrode* S = owned.get();
    if (!S || !S->ndVisible) continue;
    if (paintedLayer(root, S->ndNodeZ_Index)) {
      const bool ownBox = S->ndBitMapWidth > 0 || paintsOwnBox(S);
      if (ownBox && pass - S->intOutTimes > 0 && S->ndNodeRect.top < best.top) best = {P, S, -1, S->ndNodeRect.top};
      for (size_t j = 0; j < S->Texts.size(); ++j) {
        const TLineText& L = S->Texts[j];
        if (L.intOutTimes >= pass || hiddenByOverflow(S, L)) continue;
        if (L.lineTxtRect.top < best.top) best = {P, S, int(j), L.lineTxtRect.top};
        break;  // the lines of a node go out in order
      }
    }
    if (S->ndNodeType == 1) findPending(root, S, pass, best);
  }
}

// Lists the layers from back to front, so higher ones paint over lower ones: -1 and -5 below with
// 3 and 1 above give -5, -1, 0, 1, 3.
void sortedLayers(const TPRNTrode* root, std::vector<int32_t>& layers) {
  std::vector<int32_t> below = root->rootZIndexList_1, above = root->rootZIndexList1;
  std::sort(below.begin(), below.end());
  std::sort(above.begin(), above.end());
  for (int32_t z : below)
    if (z > kLowestLayer && z < 0) layers.push_back(z);
  layers.push_back(0);
  for (int32_t z : above)
    if (z > 0) layers.push_back(z);
}

}  // namespace

// Shortens the band to end at a forced break: for pageTop 1000, height 800 and a break at 1500
// below a 2-pixel border with no cell spacing, it answers 502. The first match in BreakChilds
// wins, not the nearest, so the answer depends on the order of that list.
int32_t GetPageBreakHeight(TPRNTrode* root, int32_t pageHeight, int32_t pageTop) {
  if (!root) return pageHeight;
  for (const TPRNTrode* n : root->BreakChilds) {
    if (!n) continue;
    int y;
    if (n->blPageBreakAfter) y = n->ndNodeRect.bottom;
    else if (n->blPageBreakBefore) y = n->ndNodeRect.top;
    else continue;
    // A break exactly at pageTop is passed over, as its distance would be zero and the band could
    // not move on.
    if (pageTop < y && y < pageTop + pageHeight)
      return (y - pageTop) + n->ndStyleBorderBD.wBottom + n->ndNodeCellspacing;
  }
  return pageHeight;
}

void DrawRootBackground(TPRNTrode* root, QPoint offset, int32_t pageHeight, int32_t pageTop) {
  if (!root) return;
  TRect r = moved(root->ndNodeRect, offset.x(), offset.y());
  const TDPBound& bd = root->ndStyleBorderBD;
  if (pageHeight < r.height()) r.bottom = r.top + pageHeight + bd.wBottom;
  const int remaining = root->intTrodeMaxBottom - pageTop;
  // On the last page this replaces the page height set above: a tree ending at 2500 with pageTop
  // 2000 leaves 500, plus the bottom border. Both heights count from the top before it is raised
  // by the border width.
  if (remaining <= r.height()) r.bottom = r.top + remaining + bd.wBottom;
  r.top -= bd.wTop;
  if (!transparentBackground(root)) FillRectByPolygon(root->pDrawCanvas, root->ndNodeBkColor, r);
  DrawTrodeBorders(root->pDrawCanvas, r, root, nullptr, nullptr, MakeBorderDrawOptions(false, false, 3, 0), false,
                   false);
}

int32_t PaintTrodePage(Canvas* canvas, TPRNTrode* P, QPoint offset, int32_t pageHeight, int32_t pageTop, int32_t pass,
                       int32_t layer, bool& breakFlag, int32_t& breakCount, bool draw, TPaintPageInfo info) {
  if (!P) return pageTop;
  int32_t BH = pageHeight;
  // Runs only for the root and only while the flag is clear. The flag is set before any drawing,
  // so further layers painted over the same page do not cover earlier ones with the background
  // again. They also take pageHeight as given, without shortening it to a forced break.
  if (P->ndNodeName == P->pMatherTag && P->rootTrode && !P->rootTrode->blTmpClearBodyBGColor) {
    P->rootTrode->blTmpClearBodyBGColor = true;
    BH = GetPageBreakHeight(P, pageHeight, pageTop);
    P->pDrawCanvas = canvas;
    P->intOutTimes = pass;
    if (draw) {
      try {
        DrawRootBackground(P, offset, BH, pageTop);
      } catch (...) {
        zvo::trace::dropped(htmlTrace(), "DrawRootBackground");
      }
    }
  }
  Walk w{canvas, offset, BH, pageTop, pass, layer, breakFlag, breakCount, draw, info};
  return paintChildren(P, w);
}

// For a non-null root the answer equals pageTop only when nothing is left to print. Every other
// way out ends below it, which is why BH is kept at 1 or more.
int32_t PaintPendingTrodePage(Canvas* canvas, TPRNTrode* root, QPoint offset, int32_t pageHeight, int32_t pageTop,
                              int32_t pass, int32_t& breakCount, bool draw, TPaintPageInfo info) {
  if (!root) return pageTop;
  const int32_t BH = std::max(1, GetPageBreakHeight(root, pageHeight, pageTop));
  std::vector<int32_t> layers;
  sortedLayers(root, layers);
  // The flag is put back at the end, so the caller's own background state is unchanged by this
  // call.
  const bool latch = root->rootTrode ? root->rootTrode->blTmpClearBodyBGColor : true;
  if (root->rootTrode) root->rootTrode->blTmpClearBodyBGColor = true;  // no second root background
  auto paintLayers = [&](const std::vector<int32_t>& which) {
    int32_t b = pageTop;
    // Every layer starts from the same count and the highest one is kept, so a break in several
    // layers counts once: from 2, three layers that each reach 3 leave 3, not 5.
    const int32_t base = breakCount;
    int32_t counted = base;
    for (int32_t z : which) {
      bool brk = false;
      int32_t count = base;
      b = std::max(b, PaintTrodePage(canvas, root, offset, BH, pageTop, pass, z, brk, count, draw, info));
      counted = std::max(counted, count);
    }
    breakCount = counted;
    return b;
  };

  int32_t b = pageTop;
  try {
    // A forced break just taken at the band's top lets its node out now.
    b = paintLayers(layers);
    if (b <= pageTop) {
      Pending p;
      findPending(root, root, pass, p);
      if (!p.node) {
        b = pageTop;  // all of it is out
      } else if (p.top >= pageTop + BH) {
        b = pageTop + BH;  // only blank space in this band
      } else if (p.line >= 0) {
        // A line taller than the band: its first part, cut at the band's bottom.
        TPRNTrode* S = p.node;
        TLineText& L = S->Texts[size_t(p.line)];
        const int OY = offset.y();
        const TRect box = moved(L.lineTxtRect, offset.x(), OY - pageTop);
        S->pDrawCanvas = canvas;
        // Repeats how paintChildren arrives at align, including the no-clip bit carried over from
        // an earlier line of the node.
        int align = S->ndNodeAlign + kNoClip;
        for (int j = 0; j <= p.line; ++j)
          if (S->Texts[size_t(j)].blOneCharByText) align = kNoClip;
        if (draw) drawLineBoxInBand(canvas, p.parent, S, size_t(p.line), box, align, info, OY, OY + BH);
        if (box.bottom > OY + BH) {
          // This mark makes paintChildren draw the rest of the line, clipped to the band, on the
          // next page.
          L.intOutTimes = pass - 1;
          b = pageTop + BH;
        } else {
          L.intOutTimes = pass;
          b = L.lineTxtRect.bottom;
        }
      } else {
        // A node the band passed before its first part was out: it goes on as cut.
        TPRNTrode* S = p.node;
        // Sets the mark that partOf needs for the node's position: with pageTop 1500 and a
        // 1000-pixel band, a node at 1600 to 2700 gets D = 3 and goes out as First, one at 1200 to
        // 2700 gets D = 2 and goes out as Middle.
        S->intOutTimes = S->ndNodeRect.top >= pageTop ? pass - 3 : pass - 2;
        b = paintLayers({S->ndNodeZ_Index});
      }
      // Never hold the item on one page: what stays pending is below this band.
      if (p.node && b <= pageTop) b = pageTop + BH;
    }
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "PaintPendingTrodePage");
    b = pageTop + BH;
  }
  if (root->rootTrode) root->rootTrode->blTmpClearBodyBGColor = latch;
  return b;
}

}  // namespace zvox
