#pragma once
// The page drawers: each puts one print item's share of one page onto a canvas
// and keeps the item's page state (intPrintedBottom, rtPrintedRectBypage,
// intPrintedStartNO/EndNO) up to date. Every drawer answers true when the item
// is finished, false when it continues on, or lies on, a later page. With draw
// false a drawer only measures: the state advances exactly as when drawing.
// Also the page-list test and the page-number text of page-number items.
#include <QString>

#include "platform/gdi/Canvas.h"
#include "common/FormulaFuncUnit.h"
#include "task/ModiControls.h"
#include "common/ZvoMetafile.h"

namespace zvox {

// Positions are display pixels of the page box, except shapes (tenths, drawn
// through the rate into device pixels).
bool DrawTextItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int pageCount, int boxHeight,
                  int boxWidth, bool draw);
bool DrawShapeItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth,
                   bool draw, TRate rate);
// contentHeight: the page is as tall as the content (orientation 3), nothing is cut.
bool DrawTransparentImageItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight,
                              int boxWidth, bool draw, bool contentHeight);
bool DrawHtmlPictureItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth,
                         bool draw, bool contentHeight);
bool DrawHtmlItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int pageCount, int boxHeight,
                  bool draw, bool contentHeight);
bool DrawHtmlTableItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, bool draw);
// The table's border bands in its background colour and its borders around its part on this
// page: rect runs from the tree's x 0 and the first cell's top to the inner right and the last
// cell's bottom on the page.
void DrawTableFrame(zvo::gdi::Canvas& canvas, TPRNTrode* table, const TRect& rect);
bool DrawChartItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth,
                   bool draw);
// Drawn on the page canvas itself, at the item's place times the rate.
bool DrawBarcodeItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth,
                     bool draw, TRate rate);

// What an item's drawer settles before it outputs anything, so the builder can
// pass an item over without a canvas: Draws (the drawer must run), Finished (it
// answers true having drawn nothing) or LaterPage (it answers false: the item's
// strip puts it on a later page). Either way but Draws it leaves
// rtPrintedRectBypage empty and nothing else changed.
enum class DrawerOutlook { Draws, Finished, LaterPage };
DrawerOutlook DrawerOutlookOf(const TModiControl& item, int page, int boxHeight);
// The top the drawer's strip test reads (shapes: their tenths, rounded).
int StripTopOf(const TModiControl& item);

// 0: blank list; 1: the page is listed; 2: it is not. Pieces split at "," and
// ";" are formulas over the names first and last, or hold "odd" / "even".
int IsPageInPageList(const QString& list, int pageCount, int page);
// The piece as a number text, with first and last known; empty on any failure.
QString PageListValue(const QString& piece, int first, int last);
// Name callback of the page-list formulas: values[0] for "first", values[1] for "last".
QString PageListNameValue(const QString& name, const TVarantArray& values);

// "#" becomes the page number, "&" the page count (see the .cpp for one alone
// or none), after the start page and start value are applied.
QString FormatPageNumberText(const QString& text, TPRNPageType pageType, int numberStartPage, int startNumberValue,
                             int page, int pageCount);

// Where a line of the alignment starts within the width: 0 left, (width - text
// width) / 2 centred, the whole rest right; never below 0; 0 without a canvas.
int TextAlignOffset(zvo::gdi::Canvas* canvas, const QString& text, TAlignment alignment, int width);

}  // namespace zvox
