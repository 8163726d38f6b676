// The frame shared by the page drawers, the page-list test, page-number texts,
// and the drawers whose content comes from the HTML, chart and barcode engines.
#include "paging/DrawPrintCanvasUnit.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "paging/DrawItemFrame.h"
#include "common/TextFont.h"

namespace zvox {

namespace drawframe {

void SetPrintedRect(TModiControl& item, int left, int top, int right, int bottom) {
  item.rtPrintedRectBypage = QRect(left, top, right - left, bottom - top);
}

// The strip is the pages stacked one below the other, each boxHeight high. With a base page of 3
// and a height of 1000, page 4 ends at 2000, so a top of 2000 or more waits. A base can only hold
// an item back, because the second test still applies when the first one fails. The long long
// products keep a high page number from overflowing.
bool LiesOnLaterPage(const TModiControl& item, int page, int boxHeight, int top) {
  const long long base = item.intBasePageNumberForTop;
  if (base >= 1 && page >= base && top >= (long long)boxHeight * (page - base + 1)) return true;
  return top >= (long long)boxHeight * (page - item.intBeginPageA_PageNO);
}

int TopOnPage(int top, int boxHeight) {
  // Integer division takes off the whole pages above: top 2300 at height 1000 becomes 300. A
  // negative top stays as it is, and the height test also prevents a division by zero.
  if (boxHeight > 0 && top >= boxHeight) top -= (top / boxHeight) * boxHeight;
  return top;
}

PagePlace PlaceOnPage(TModiControl& item, int boxHeight, bool continuing, bool continuation) {
  PagePlace p{item.intPrnLeft, item.intPrnTop, item.intPrnHeight};
  // A printed bottom above 0 means an earlier page already holds part of this item.
  if (continuing && item.intPrintedBottom > 0) item.blOverflowOnePage = true;
  if (continuing && continuation) {
    const int off = item.pSecondOffUnit2.iTopOffValue;
    p.top += off;
    p.left += item.pSecondOffUnit2.iLeftOffValue;
    // An offset as large as the height is not taken off, so the height stays positive: 100 less 30
    // gives 70, but an offset of 100 leaves 100.
    if (off < p.height) p.height -= off;
  }
  // Reduced only after the offset is added, since the offset may itself push the top past the
  // page's end.
  p.top = TopOnPage(p.top, boxHeight);
  return p;
}

void NoteOutput(TModiControl& item, int page) {
  // 0 stands for not output yet, so the first page is kept while the last one moves on with every
  // call.
  if (item.intPrintedStartNO == 0) item.intPrintedStartNO = page;
  item.intPrintedEndNO = page;
}

}  // namespace drawframe

using namespace drawframe;

// ---- page lists and page numbers ----

QString PageListNameValue(const QString& name, const TVarantArray& values) {
  if (values.size() < 2 || name.trimmed().isEmpty()) return {};
  const QString n = name.toLower();
  if (n == QLatin1String("first")) return values[0].toText();
  if (n == QLatin1String("last")) return values[1].toText();
  return {};
}

QString PageListValue(const QString& piece, int first, int last) {
  // A piece that is no formula must not stop the page run: what the evaluator throws becomes an
  // empty text, which IsPageInPageList skips.
  try {
    return CalcFormula(piece, PageListNameValue, TVarantArray{zvo::com::Variant(first), zvo::com::Variant(last)});
  } catch (const std::exception&) {
    return {};
  }
}

int IsPageInPageList(const QString& list, int pageCount, int page) {
  if (list.trimmed().isEmpty()) return 0;
  bool odd = false, even = false;
  const QString pageText = QString::number(page);
  for (const QString& piece : SplitTwoLevels(list, QStringLiteral(","), QStringLiteral(";"))) {
    const QString lower = piece.toLower();
    // The words are only noted here; the piece is still evaluated, and a later piece may still
    // name the page by number.
    if (lower.contains(QLatin1String("odd"))) odd = true;
    if (lower.contains(QLatin1String("even"))) even = true;
    const QString v = PageListValue(piece, 1, pageCount);
    if (v.isEmpty()) continue;
    if (v == pageText) return 1;
    bool ok = false;
    // Results that are not whole numbers count by their rounded value, so 2.33 lists page 2. Text
    // the default locale cannot read as a number matches nothing.
    const double d = QLocale().toDouble(v, &ok);
    if (ok && RoundInt(d) == page) return 1;
  }
  if ((odd && page % 2 != 0) || (even && page % 2 == 0)) return 1;
  return 2;
}

QString FormatPageNumberText(const QString& text, TPRNPageType pageType, int numberStartPage, int startNumberValue,
                             int page, int pageCount) {
  // With start page 3 and start value 10, page 5 of 8 first becomes 3 of 6, then 12 of 15. Pages
  // before the start page skip the first step and keep their own number.
  int n = page, c = pageCount;
  if (numberStartPage > 1) {
    if (page > numberStartPage - 1) n = page - (numberStartPage - 1);
    if (pageCount > numberStartPage - 1) c = pageCount - (numberStartPage - 1);
  }
  if (startNumberValue > 1) n += startNumberValue - 1, c += startNumberValue - 1;
  const QString ns = QString::number(n), cs = QString::number(c);
  // A placeholder standing alone takes the number of the item's type, whichever sign it is: "#" in
  // a page-count item shows the count.
  const QString own = pageType == cptPageNo ? ns : cs;
  const bool hasN = text.contains(QLatin1Char('#')), hasC = text.contains(QLatin1Char('&'));
  QString out = text;
  if (hasN && hasC) {
    out.replace(QLatin1Char('#'), ns);
    out.replace(QLatin1Char('&'), cs);
  } else if (hasN) {
    out.replace(QLatin1Char('#'), own);
  } else if (hasC) {
    out.replace(QLatin1Char('&'), own);
  } else {
    // Text without a placeholder gets the number appended.
    out += own;
  }
  return out;
}

int TextAlignOffset(zvo::gdi::Canvas* canvas, const QString& text, TAlignment alignment, int width) {
  if (!canvas) return 0;
  const int rest = width - canvas->textExtent(text).width();
  int off = 0;
  if (alignment == taCenter) off = rest / 2;
  else if (alignment == taRightJustify) off = rest;
  // Text wider than the width leaves a negative rest; it then starts at the left edge and runs
  // over on the right.
  return std::max(0, off);
}

// ---- what the builder reads of a drawer before it runs ----

int StripTopOf(const TModiControl& item) {
  return item.ObjectType() == cdtShape ? RoundInt(item.intPrn10Top / 10.0) : item.intPrnTop;
}

// Mirrors the first steps of each drawer: its kind check, then its strip test.
DrawerOutlook DrawerOutlookOf(const TModiControl& item, int page, int boxHeight) {
  // The kind check comes before the strip test, as in the drawers: an item without its control is
  // Finished even when its top lies on a later page. Change both places together, or the builder
  // passes over items their drawer would handle differently.
  bool sound;
  switch (item.ObjectType()) {
    case cdtText: {
      const TPRNPageType type = item.ptPageType();
      sound = item.TextControl() && !((type == cptPageNo || type == cptPageCount) && page < item.intNumberStartPage);
      break;
    }
    case cdtShape: sound = item.ShapeControl(); break;
    case cdtImage: sound = item.ImageControl(); break;
    case cdtHtml: sound = item.ImageControl() && item.intPrnHeight > 0; break;
    case cdtHtmText:
    case cdtUrl:
    case cdtTable:
    case cdtTBUrl: sound = item.intPrnHeight > 0; break;
    case cdtChart: sound = item.ChartControl() && item.intPrnHeight > 0; break;
    case cdtBarCode: sound = item.BarCodeControl(); break;
    // For other kinds nothing is settled in advance.
    default: return DrawerOutlook::Draws;
  }
  if (!sound) return DrawerOutlook::Finished;
  return LiesOnLaterPage(item, page, boxHeight, StripTopOf(item)) ? DrawerOutlook::LaterPage : DrawerOutlook::Draws;
}

// The chart draws itself into its rectangle; tiled copies step by twice its size.
bool DrawChartItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth, bool draw) {
  // Cleared first, so that every early return leaves no rectangle from a previous page.
  item.rtPrintedRectBypage = QRect();
  const TZvoChart* chart = item.ChartControl();
  if (!chart || item.intPrnHeight <= 0) return true;
  if (LiesOnLaterPage(item, page, boxHeight, item.intPrnTop)) return false;
  // A chart is never continued, so the second offsets and the overflow mark do not apply; only the
  // reduction into the page does.
  const PagePlace p = PlaceOnPage(item, boxHeight, false, false);
  SetPrintedRect(item, p.left, p.top, p.left + item.intPrnWidth, p.top + item.intPrnHeight);
  if (draw) {
    NoteOutput(item, page);
    // A 200 pixel wide chart at left 0 in a box of 1000 repeats at 0, 400 and 800, with a gap of
    // its own width between copies.
    ForEachCopy(item, p.left, p.top, boxWidth, boxHeight, 2 * item.intPrnWidth, 2 * item.intPrnHeight,
                [&](int dx, int dy) {
                  chart->chart().drawToMetaCanvas(canvas, {p.left + dx, p.top + dy, p.left + dx + item.intPrnWidth,
                                                           p.top + dy + item.intPrnHeight});
                });
  }
  return true;
}

bool DrawBarcodeItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth, bool draw,
                     TRate rate) {
  item.rtPrintedRectBypage = QRect();
  const TQBCode* code = item.BarCodeControl();
  if (!code) return true;
  if (LiesOnLaterPage(item, page, boxHeight, item.intPrnTop)) return false;
  const PagePlace p = PlaceOnPage(item, boxHeight, false, false);
  // The rectangle stays in display pixels; the rate applies only to the drawing position below.
  SetPrintedRect(item, p.left, p.top, p.left + item.intPrnWidth, p.top + item.intPrnHeight);
  if (draw) {
    NoteOutput(item, page);
    ForEachCopy(item, p.left, p.top, boxWidth, boxHeight, 2 * item.intPrnWidth, 2 * item.intPrnHeight,
                [&](int dx, int dy) {
                  // The copy's offset is added before scaling, so truncation does not build up
                  // from copy to copy: 101 at a rate of 1.5 gives 151.
                  code->drwCodeOnCanvas(canvas, static_cast<int>(std::trunc((p.left + dx) * rate.X)),
                                        static_cast<int>(std::trunc((p.top + dy) * rate.Y)), rate);
                });
  }
  return true;
}

}  // namespace zvox
