// Item rectangles on the page box and the page scale.
#include "paging/PrevStringFormUnit.h"

#include <cmath>

namespace zvox {

namespace {

// Unit code that marks a bound or an offset as a percentage.
constexpr int32_t kPercentUnit = 5;

// Rounds half to even, as the rest of the program's arithmetic does.
int32_t Rnd(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool CutAtPageBottom(TPRNClassType k) {
  switch (k) {
    case cdtHtml: case cdtHtmText: case cdtUrl: case cdtTable: case cdtTBUrl: case cdtImage: case cdtChart:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Data items flow once through the pages; all other page types are running items.
// ContinueLinkedItem places the two groups by different rules, so a new page type counts as
// running unless it is added here.
bool IsEveryPageItem(const TModiControl& item) {
  return item.ptPageType() != cptPageData && item.ptPageType() != cptMulPage;
}

// The factors say how much content goes into the area, so above 1 the page shrinks: data 1000 wide
// in an area of 800 gives 1.25, and a percent value of 0.5 gives 2. Zero percent values and empty
// areas are skipped, as they would divide by zero.
PageScale CalcPageScale(const TZMPercentage& percent, int32_t dataW, int32_t dataH, int32_t areaW, int32_t areaH) {
  PageScale s;
  int32_t t = percent.iPercentType;
  const bool wide = percent.blFullWidthForOverflow && dataW > areaW;
  const bool tall = percent.blFullHeightForOverflow && dataH > areaH;
  // Overflow overrides the type asked for: too wide gives 1, too tall 2, both 3.
  if (wide || tall) {
    t = wide && tall ? 3 : (wide ? 1 : 2);
    s.blTypeChanged = true;
  }
  s.iPercentType = t;
  const bool typed = t >= 1 && t <= 5;
  if (!typed && percent.WpercentValue != 0) {
    s.rX = 1 / percent.WpercentValue;
  } else if ((t == 1 || t == 3 || t == 4) && areaW > 0) {
    s.rX = double(dataW) / areaW;
    // Types 4 and 5 keep the proportions by using one side's ratio for both directions, 4 the
    // width's and 5 the height's.
    if (t == 4) s.rY = s.rX;
  }
  if (!typed && percent.HpercentValue != 0) {
    s.rY = 1 / percent.HpercentValue;
  } else if ((t == 2 || t == 3 || t == 5) && areaH > 0) {
    s.rY = double(dataH) / areaH;
    if (t == 5) s.rX = s.rY;
  }
  return s;
}

TPrevStringForm::TPrevStringForm(TZvoRec* rec, QWidget* owner) : QDialog(owner), ZvoPrev(rec) { FormCreate(); }

TPrevStringForm::~TPrevStringForm() {
  // The view must let go of the printer before it goes.
  if (FPrinter && SetViewPrinter) SetViewPrinter(nullptr);
}

void TPrevStringForm::CalcItemPageRect(TModiControl* item, int32_t bw, int32_t bh, int32_t topOff,
                                       int32_t leftOff) const {
  if (!item) return;
  TModiControl* paper = PrwPapercon;
  // Without a paper the sizes are 0, and percentage values then fall back to their design values.
  const int32_t pW = paper ? paper->Width() : 0, pH = paper ? paper->Height() : 0;
  const int32_t p10W = paper ? paper->i10Width() : 0, p10H = paper ? paper->i10Height() : 0;
  const TBDUnit4& u = item->p4BoundUnit4;
  TModiControl& m = *item;

  // Percentages follow the page box; everything else keeps its design value.
  auto scaled = [](bool percent, int32_t box, int32_t v, int32_t v10, int32_t paperV, int32_t paperV10,
                   int32_t& out, int32_t& out10) {
    // With a paper 800 wide and a box of 1000, a value of 200 becomes 250, and its 2000 tenths
    // become 2500.
    if (percent && paperV > 0 && box > 0) {
      out = Rnd(double(box) * v / paperV);
      out10 = paperV10 > 0 ? Rnd(10.0 * box * v10 / paperV10) : v10;
    } else {
      out = v;
      out10 = v10;
    }
  };
  scaled(u.iLeftUnit == kPercentUnit, bw, m.Left(), m.i10Left(), pW, p10W, m.intPrnLeft, m.intPrn10Left);
  scaled(u.iTopUnit == kPercentUnit, bh, m.Top(), m.i10Top(), pH, p10H, m.intPrnTop, m.intPrn10Top);
  scaled(u.iWidthUnit == kPercentUnit, bw, m.Width(), m.i10Width(), pW, p10W, m.intPrnWidth, m.intPrn10Width);
  scaled(u.iHeightUnit == kPercentUnit, bh, m.Height(), m.i10Height(), pH, p10H, m.intPrnHeight,
         m.intPrn10Height);

  // Alignment comes after the scaling because it uses the scaled width and height.
  switch (m.hnHorzOrnt()) {
    case chnRight:  // keeps the distance from the paper's right edge
      // Paper 800, item at 700 and 80 wide leaves 20 at the right, so in a box of 1000 the item
      // starts at 900.
      m.intPrnLeft = bw - m.intPrnWidth - (pW - m.Left() - m.Width());
      m.intPrn10Left = 10 * bw - m.intPrn10Width - (p10W - m.i10Left() - m.i10Width());
      break;
    case chnCenter:
      m.intPrnLeft = Rnd((bw - m.intPrnWidth) / 2.0);
      m.intPrn10Left = Rnd((10.0 * bw - m.intPrn10Width) / 2.0);
      break;
    case chnClient:  // keeps both margins
      // Paper 800 and width 700 leave 100 for the margins, so a box of 1000 gives 900. A box
      // smaller than the margins gives 0, not a negative width.
      m.intPrnWidth = std::max(0, bw + m.Width() - pW);
      m.intPrn10Width = 10 * bw + m.i10Width() - p10W;
      break;
    default:
      break;
  }
  switch (m.hnVertOrnt()) {
    case cvnBottom:
      m.intPrnTop = bh - m.intPrnHeight - (pH - m.Top() - m.Height());
      m.intPrn10Top = 10 * bh - m.intPrn10Height - (p10H - m.i10Top() - m.i10Height());
      break;
    case cvnCenter:
      m.intPrnTop = Rnd((bh - m.intPrnHeight) / 2.0);
      m.intPrn10Top = Rnd((10.0 * bh - m.intPrn10Height) / 2.0);
      break;
    case cvnClient:
      m.intPrnHeight = std::max(0, bh + m.Height() - pH);
      m.intPrn10Height = 10 * bh + m.i10Height() - p10H;
      break;
    default:
      break;
  }

  if (paper) {  // moving the paper in the setup window moves every item
    m.intPrnTop += paper->Top();
    m.intPrn10Top += paper->i10Top();
    m.intPrnLeft += paper->Left();
    m.intPrn10Left += paper->i10Left();
  }
  if (m.ZvoMCon && m.ZvoMCon->SData.blPositionBaseOnPaper) {
    m.intPrnTop -= topOff;
    m.intPrn10Top -= 10 * topOff;
    m.intPrnLeft -= leftOff;
    m.intPrn10Left -= 10 * leftOff;
  }
  // Such an item's box on its first page ends at the page bottom.
  if (CutAtPageBottom(m.ObjectType()) && m.intPrnTop < bh && bh < m.intPrnTop + m.intPrnHeight) {
    m.intPrnHeight = bh - m.intPrnTop;
    m.intPrn10Height = 10 * bh - m.intPrn10Top;
  }
  // Data items lie on one long strip of pages: a begin page of 2 with a box height of 1000 moves
  // the top down by 2000.
  if (!IsEveryPageItem(m) && m.strPageIndex.isEmpty()) {
    m.intPrnTop += bh * m.intBeginPage;
    m.intPrn10Top += 10 * bh * m.intBeginPage;
  }
  TOffUnit2& o = m.pSecondOffUnit2;
  // A percentage offset is held in ten-thousandths of the box: 2500 with a height of 1000 gives
  // 250. Linked items later replace the top offset in ContinueLinkedItem.
  o.iTopOffValue = o.iTopOffUnit == kPercentUnit ? Rnd(o.iTopOffC / 10000.0 * bh) : o.iTopOffC;
  o.iLeftOffValue = o.iLeftOffUnit == kPercentUnit ? Rnd(o.iLeftOffC / 10000.0 * bw) : o.iLeftOffC;
}

}  // namespace zvox
