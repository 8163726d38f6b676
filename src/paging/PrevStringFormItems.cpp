// Drawing one item onto the open page, and placing linked items.
#include <cmath>

#include "paging/DrawPrintCanvasUnit.h"
#include "paging/PrevStringFormBuild.h"

namespace zvox {

namespace {

bool Turned(int32_t angle) { return angle == 90 || angle == 270; }

bool IsThinLine(const TModiControl& m, int32_t size) {
  const ShapeData* s = m.ObjectType() == cdtShape ? m.ShapeControl() : nullptr;
  if (!s) return false;
  const TPRNShapeType t = s->Shape.ShapeType();
  return (t == cstUpLine || t == cstDownLine) && size <= s->Shape.Pen.Width;
}

// Shapes are drawn from the tenths: whatever the link moves (or stretches) in
// pixels moves the tenths alike, or a linked shape stays at its own place.
struct TenthsFollow {
  TModiControl& m;
  bool size;
  // These take their values when the object is created, so it has to stand before the first change
  // to the rectangle. They read m, which is why m is declared above them.
  int32_t left = m.intPrnLeft, top = m.intPrnTop, width = m.intPrnWidth, height = m.intPrnHeight;
  // Runs on whichever return ends the scope, so an early return keeps pixels and tenths in step
  // too. A left edge moved from 100 to 130 adds 300 to intPrn10Left.
  ~TenthsFollow() {
    m.intPrn10Left += 10 * (m.intPrnLeft - left);
    m.intPrn10Top += 10 * (m.intPrnTop - top);
    if (!size) return;
    m.intPrn10Width += 10 * (m.intPrnWidth - width);
    m.intPrn10Height += 10 * (m.intPrnHeight - height);
  }
};

}  // namespace

// Returns true when the item is finished and false when it goes on to a later page. With draw
// false, or in a dry run, nothing is put on the page and the call serves to measure.
bool TPrevStringForm::DrawItemToPage(PageBuild& b, TModiControl* item, bool draw) {
  TZVPrinter& P = *b.P;
  TModiControl& m = *item;
  const int32_t angle = m.intAngleOfPageInside;
  // The page's angle was chosen before anything was drawn on it; a turn now is
  // only safe while the page is still empty.
  if (draw && !b.dryRun && angle != 0 && angle != b.pageAngle && !b.drawnOnPage) {
    P.setPageAngle(angle);
    b.pageAngle = angle;
  }
  // The box is set from W and H rather than swapped in place, so a second item on a turned page
  // does not turn it back. With W 800 and H 1100 it is 1100 by 800 after both calls.
  if (Turned(b.pageAngle) || (Turned(angle) && (b.dryRun || !b.drawnOnPage || angle == b.pageAngle))) {
    b.boxW = b.H;
    b.boxH = b.W;
  }
  const double fx = double(P.rFactScreenRateX), fy = double(P.rFactScreentRateY);
  const bool contentHeight = ZvoPrev->SData.intCustmOrient == 3;
  const int32_t kind = m.ObjectType();
  if (kind == cdtPanel) return true;
  // An item that draws nothing here needs no canvas: most of a long task lies on later pages.
  if (const DrawerOutlook outlook = DrawerOutlookOf(m, b.page, b.boxH); outlook != DrawerOutlook::Draws) {
    // Emptied so that an item linked to this one does not read the rectangle of an earlier page in
    // ContinueLinkedItem.
    m.rtPrintedRectBypage = QRect();
    if (draw && !b.dryRun && P.Canvas()) b.drawnOnPage = true;  // as an output there would have
    return outlook == DrawerOutlook::Finished;
  }

  if (kind == cdtBarCode) {
    // A barcode goes straight onto the page canvas, without a picture that is stretched
    // afterwards, so the page scale has to be divided out here. A factor of 4 with rX 2 gives a
    // rate of 2.
    const TRate rate = MakeRate(fx / b.rX, fy / b.rY);
    if (P.Canvas() && !b.dryRun) {
      const bool done = DrawBarcodeItem(*P.Canvas(), m, b.page, b.boxH, b.boxW, draw, rate);
      if (draw) b.drawnOnPage = true;
      return done;
    }
    // Measuring without an open page: a scratch canvas of the page's size.
    TZvoMetafile scratch = TZvoMetafile::CreateByWidthHeight(std::max(1, int32_t(b.boxW * fx)),
                                                             std::max(1, int32_t(b.boxH * fy)), b.Hdc());
    return DrawBarcodeItem(*scratch.FMetaCanvas(), m, b.page, b.boxH, b.boxW, false, rate);
  }

  const bool shape = kind == cdtShape;
  // The picture is made larger by the page scale and later squeezed into the plain box, which is
  // how content shrinks. A box of 800 with rX 1.25 gives a picture 1000 wide, drawn back into 800.
  // Shapes also carry the printer's factor, as their drawer is given that rate.
  const int32_t mw = shape ? int32_t(fx * b.boxW * b.rX) : int32_t(b.boxW * b.rX);
  const int32_t mh = shape ? int32_t(fy * b.boxH * b.rY) : int32_t(b.boxH * b.rY);
  TZvoMetafile own;
  TZvoMetafile* metaOf = &own;
  if (b.dryRun) {
    const std::pair<int32_t, int32_t> size{std::max(1, mw), std::max(1, mh)};
    auto at = b.measures.find(size);
    if (at == b.measures.end())
      at = b.measures.emplace(size, TZvoMetafile::CreateByWidthHeight(size.first, size.second, b.Hdc())).first;
    else
      at->second.FMetaCanvas()->resetState();
    metaOf = &at->second;
  } else {
    own = TZvoMetafile::CreateByWidthHeight(std::max(1, mw), std::max(1, mh), b.Hdc());
  }
  TZvoMetafile& meta = *metaOf;
  zvo::gdi::Canvas& c = *meta.FMetaCanvas();
  // A kind without a case below draws nothing and is reported as finished.
  bool done = true;
  switch (kind) {
    case cdtText: done = DrawTextItem(c, m, b.page, b.pageCount, b.boxH, b.boxW, draw); break;
    case cdtShape: done = DrawShapeItem(c, m, b.page, b.boxH, b.boxW, draw, MakeRate(fx, fy)); break;
    case cdtImage: done = DrawTransparentImageItem(c, m, b.page, b.boxH, b.boxW, draw, contentHeight); break;
    case cdtHtmText:
    case cdtUrl: done = DrawHtmlItem(c, m, b.page, b.pageCount, b.boxH, draw, contentHeight); break;
    case cdtHtml: done = DrawHtmlPictureItem(c, m, b.page, b.boxH, b.boxW, draw, contentHeight); break;
    case cdtTable:
    case cdtTBUrl: done = DrawHtmlTableItem(c, m, b.page, b.boxH, draw, !draw && !b.dryRun); break;
    case cdtChart: done = DrawChartItem(c, m, b.page, b.boxH, b.boxW, draw); break;
    default: break;
  }
  if (draw && !b.dryRun && P.Canvas()) {
    // A picture without drawing would add only empty records to the page.
    if (meta.FMetaCanvas()->hasDrawing()) meta.StretchDrawTo(P.Canvas(), ScaleRect(zvo::gdi::Rect{0, 0, b.boxW, b.boxH}, fx, fy));
    // Set even when the picture held no drawing, so from here on the page's angle can no longer
    // change.
    b.drawnOnPage = true;
  }
  return done;
}

// Settles where a linked item goes on the open page. True means it may be drawn now, false that it
// is not due on this page. The link must have been handled first, since its printed rectangle and
// end page are read here.
bool TPrevStringForm::ContinueLinkedItem(PageBuild& b, TModiControl* item, bool& advance) {
  TModiControl& m = *item;
  TModiControl* L = m.linkedCon;
  if (!L || !L->Visible()) return true;
  TModiControl* R = L;
  // R becomes the root of the chain. The guard ends the walk if the links form a ring.
  for (int guard = 0; R->linkedCon && guard < 10000; ++guard) R = R->linkedCon;

  if (!IsEveryPageItem(m)) {
    if (!IsEveryPageItem(*L) && !L->blPrintedOK) return false;  // waits for its link
    // A data item is placed once. On later pages the link's rectangle is no longer the one it was
    // placed by, so working it out again would move it.
    if (m.blLinkSetOK) return true;
    const TenthsFollow follow{m, false};  // a shape keeps its own size here
    m.blLinkSetOK = true;
    m.blOverflowOnePage = L->blOverflowOnePage;
    // QRect's bottom is the last row inside, so one is added. A link printed from 100 with height
    // 50 has bottom 149, and an item with Top 10 starts at 160.
    m.intPrnTop = m.Top() + L->rtPrintedRectBypage.bottom() + 1;
    m.intPrnLeft = L->intPrnLeft + m.Left();
    m.intBasePageNumberForTop = L->intPrintedEndNO;
    const int32_t savedW = m.intPrnWidth, savedH = m.intPrnHeight;
    TOffUnit2& o = m.pSecondOffUnit2;
    const int32_t rOff = R->pSecondOffUnit2.iTopOffValue;
    // d is the height already used below the root's top. With the root at 100 and the link's
    // bottom at 299 it is 200, so a root height of 500 and a Top of 10 leave 290 when nothing
    // overflowed.
    const int32_t d = (L->rtPrintedRectBypage.bottom() + 1) - R->rtPrintedRectBypage.top();
    if (!m.blOverflowOnePage) {
      m.intPrnHeight = R->intPrnHeight - d - m.Top();
      o.iTopOffValue = rOff - d - m.Top();
    } else {
      m.intPrnHeight = R->intPrnHeight - rOff - d - m.Top();
      o.iTopOffValue = -m.Top() - d + (R->blOverflowOnePage ? 0 : rOff);
    }
    const int32_t least = 1;
    bool whole = false;
    if (m.ptPageType() == cptMulPage && m.intLinkNewpage > 0) whole = m.intPrnHeight < m.intMulTextMaxHeght;
    if (m.intPrnHeight < least || whole) {
      // Not enough room is left, so the item starts on the page after the link's end. A height
      // below 1 is the shortfall and moves the top down: -15 puts it 15 lower. The height must be
      // read here, before the next lines replace it.
      m.intPrnTop = R->rtPrintedRectBypage.top() + (R->blOverflowOnePage ? 0 : rOff) - (whole ? 0 : m.intPrnHeight);
      m.intBasePageNumberForTop = L->intPrintedEndNO + 1;
      m.intPrnHeight = R->intPrnHeight - rOff;
      o.iTopOffValue = 0;
      m.blOverflowOnePage = true;
      // blLinkSetOK is already set, so the next call accepts this placement as it stands.
      advance = false;
      return false;
    }
    if (m.ObjectType() == cdtShape) {  // only its position follows the link
      m.intPrnWidth = savedW;
      m.intPrnHeight = savedH;
    }
    return true;
  }

  // A running item appears just on the pages its link was printed on. Its left and top are worked
  // out afresh from design values, so repeated calls do not add up.
  if (b.page < L->intPrintedStartNO || b.page > L->intPrintedEndNO) return false;
  const TenthsFollow follow{m, true};
  m.intPrnLeft = L->intPrnLeft + m.Left() - L->Left();
  // An item designed above its link keeps its distance from the link's top. Otherwise the design
  // gap is kept below the printed bottom: link Top 100 and Height 50, item Top 160, gives a gap of
  // 10, so a printed bottom of 299 puts it at 310.
  if (m.Top() < L->Top())
    m.intPrnTop = L->intPrnTop - (L->Top() - m.Top());
  else
    m.intPrnTop = L->rtPrintedRectBypage.bottom() + 1 + (m.Top() - L->Top() - L->Height());
  switch (m.hnHorzOrnt()) {
    case chnRight: m.intPrnLeft += L->intPrnWidth - L->Width(); break;
    case chnCenter: m.intPrnLeft = L->intPrnLeft + int32_t(std::nearbyint((L->intPrnWidth - m.intPrnWidth) / 2.0)); break;
    default:
      if (!IsThinLine(m, m.Width())) m.intPrnWidth = std::max(0, m.Width() + L->intPrnWidth - L->Width());
      break;
  }
  if (m.hnVertOrnt() == cvnCenter)
    m.intPrnTop = L->intPrnTop + int32_t(std::nearbyint((L->intPrnHeight - m.intPrnHeight) / 2.0));
  else if (m.hnVertOrnt() == cvnClient && !IsThinLine(m, m.Height()))
    m.intPrnHeight = std::max(0, m.Height() + L->intPrnHeight - L->Height());
  return true;
}

}  // namespace zvox
