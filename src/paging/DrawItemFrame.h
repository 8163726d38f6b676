#pragma once
// Internal to the page drawers: the steps every drawer shares.
#include "platform/gdi/Canvas.h"
#include "task/ModiControls.h"

namespace zvox::drawframe {

// Where an item's share of this page starts, and the height it may fill.
struct PagePlace {
  int left = 0, top = 0, height = 0;
};

// rtPrintedRectBypage holds (left, top, right, bottom): x() + width() is right.
void SetPrintedRect(TModiControl& item, int left, int top, int right, int bottom);

// True when the item's strip puts it on a later page than this one.
bool LiesOnLaterPage(const TModiControl& item, int page, int boxHeight, int top);

// The top reduced into this page.
int TopOnPage(int top, int boxHeight);

// Left, top and available height on this page. Continuing kinds move by the
// second offsets on the pages after their first.
PagePlace PlaceOnPage(TModiControl& item, int boxHeight, bool continuing, bool continuation);

// Output bookkeeping: first and last page the item was output on.
void NoteOutput(TModiControl& item, int page);

// Calls copy(dx, dy) once, or for every tiled copy of the item (blRepeat):
// rows of copies each one step further, while a copy still starts inside the box.
template <class F>
void ForEachCopy(const TModiControl& item, int left, int top, int boxWidth, int boxHeight, int stepX, int stepY,
                 F&& copy) {
  if (!item.blRepeat) {
    copy(0, 0);
    return;
  }
  if (stepX <= 0 || stepY <= 0) return;
  for (long long dy = 0; dy < (long long)boxHeight - top; dy += stepY)
    for (long long dx = 0; dx < (long long)boxWidth - left; dx += stepX) copy(int(dx), int(dy));
}

}  // namespace zvox::drawframe
