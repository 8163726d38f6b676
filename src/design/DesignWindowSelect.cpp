// Selection, the rubber band, dragging the group, drag copies, the keys that
// delete, nudge and resize, select all and the wheel.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "common/Messages.h"
#include "common/ScaleBarUnit.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"

namespace zvox::design {

namespace {

// Turns mouse presses, moves, releases and keys into selecting, moving, resizing, copying and
// deleting design items. A press prepares what the move and release then read: the press point,
// the group flag blMulSelected and the outline ShapeSelect, whose visibility tells a rubber band
// or drag copy from an ordinary drag. Selected items are kept in holder->lstSelects, which
// OnSelect fills. Stored geometry is in tenths of a pixel, while mouse distances and Left() or
// Top() are in whole pixels.
bool hasShift(Qt::KeyboardModifiers s) { return s.testFlag(Qt::ShiftModifier); }
bool hasCtrl(Qt::KeyboardModifiers s) { return s.testFlag(Qt::ControlModifier); }

}  // namespace

void DesignWindow::conMouseDown(TModiControl* item) {
  MainScrollFocus = false;
  TModiControl* paper = holder->PaperControl.get();
  const Qt::KeyboardModifiers shift = lastMouse.shift;
  if (item == paper) {
    MainScrollFocus = true;
    holder->intJustX = lastMouse.pos.x();
    holder->intJustY = lastMouse.pos.y();
    ClearSelects();
    if (input->ctrlDown()) {
      ShapeSelect->place(lastMouse.pos.x(), lastMouse.pos.y(), 0, 0);
      ShapeSelect->show();
      ShapeSelect->raise();
      // With Ctrl the press only starts a band of no size. Returning here keeps the paper
      // unselected and leaves the shown values alone.
      return;
    }
    ShapeSelect->hide();
    if (!paper->Selected()) paper->SetSelected(true);
    paper->SetPermitDrag(!MoveToolsEnabled() || LockButton->isChecked());
  } else {
    ptMouseDownPoint = input->cursorPos();
    if (paper->Selected()) ClearSelects();
    if (input->ctrlDown() && Designing()) {
      if (ItemView* v = viewOf(item)) v->setCursor(Qt::CrossCursor);
      // Ctrl on an item starts a drag copy: the outline begins exactly over the item and
      // conMouseMove carries it along.
      ShapeSelect->place(item->Left(), item->Top(), item->Width(), item->Height());
      ShapeSelect->show();
      ShapeSelect->raise();
    }
    const bool group = hasShift(shift) || hasCtrl(shift);
    // With no group yet, Shift or Ctrl starts one and keeps what is already selected. Inside a
    // group, a plain click on an item outside it ends the group, and the ClearSelects below then
    // drops the former members.
    if (!holder->blMulSelected) {
      holder->blMulSelected = group;
    } else if (!group) {
      if (item->Selected()) return;  // a plain click on a member keeps the group
      holder->blMulSelected = false;
    }
    if (!holder->blMulSelected) ClearSelects();
    // Shift and Ctrl together take a selected item out of the group again. The other combinations
    // only ever add.
    if (hasShift(shift) && hasCtrl(shift) && item->Selected())
      holder->deleteConInLstSelects(item);
    else if (!item->Selected())
      item->SetSelected(true);
    item->SetPermitDrag(!MoveToolsEnabled());
  }
  dispControlPos(item);
  EnableLnkButton(item);
  reIndexList(item);
}

void DesignWindow::conMouseMove(TModiControl* item) {
  if (item == holder->PaperControl.get()) {
    if (!ShapeSelect->isHidden())
      ShapeSelect->place(ShapeSelect->bandLeft, ShapeSelect->bandTop, lastMouse.pos.x() - ShapeSelect->bandLeft,
                         lastMouse.pos.y() - ShapeSelect->bandTop);
    BTRightMouseMove(PaperScrollBox);
  } else if (!ShapeSelect->isHidden()) {
    ItemView* v = viewOf(item);
    // The outline follows the pointer only while Ctrl is held. Letting go hides it for the rest of
    // the drag, and conMouseUp then sees an ordinary release and makes no copies.
    if (input->ctrlDown() && item->Selected()) {
      const QPoint d = input->cursorPos() - ptMouseDownPoint;
      ShapeSelect->place(item->Left() + d.x(), item->Top() + d.y(), item->Width(), item->Height());
      if (v) v->setCursor(Qt::CrossCursor);
    } else {
      if (v) v->unsetCursor();
      ShapeSelect->hide();
    }
  }
  if (holder->topScaleBar && holder->leftScaleBar) {
    holder->topScaleBar->refreshCurPos();
    holder->leftScaleBar->refreshCurPos();
  }
  SyncRulerZero();
}

void DesignWindow::conMouseUp(TModiControl* item) {
  TModiControl* paper = holder->PaperControl.get();
  // Read before anything below hides the outline, because its visibility decides which kind of
  // release this is.
  const bool band = !ShapeSelect->isHidden();
  if (item == paper && band && ShapeSelect->bandWidth * ShapeSelect->bandHeight != 0) {
    ClearSelects();
    try {
      int l = ShapeSelect->bandLeft, t = ShapeSelect->bandTop;
      int r = l + ShapeSelect->bandWidth, b = t + ShapeSelect->bandHeight;
      // A band drawn leftwards or upwards has a negative size. Pressed at x 200 and released at
      // 150, it has left 200 and width -50, so l is 200 and r is 150 until the swap gives 150 to
      // 200.
      if (l > r) std::swap(l, r);
      if (t > b) std::swap(t, b);
      for (auto& owned : holder->ItemControls) {
        TModiControl* m = owned.get();
        if (!m->Visible()) continue;
        const int il = m->Left(), it = m->Top(), ir = il + m->Width(), ib = it + m->Height();
        // An item is hit when its top-left corner lies in the band, or its left or top edge
        // crosses the band's border. With a band from 100 to 200 both ways, an item at left 120,
        // top 50 and height 80 is hit by leftEdge, as 50 <= 100 <= 130. An item that surrounds the
        // whole band is not hit.
        const bool corner = il >= l && il < r && it >= t && it < b;
        const bool leftEdge = l <= il && il <= r && it <= t && t <= ib;
        const bool topEdge = il <= l && l <= ir && t <= it && it <= b;
        if (!corner && !leftEdge && !topEdge) continue;
        if (!m->Selected()) m->SetSelected(true);
        m->SetPermitDrag(!MoveToolsEnabled());
        dispControlPos(m);
        EnableLnkButton(m);
      }
    } catch (...) {
      zvo::trace::dropped(designTrace(), "DesignWindow::conMouseUp");
    }
    ShapeSelect->hide();
    return;
  }
  if (item == paper || !band) {
    // A Ctrl click on the paper that did not move leaves a band of no area: it goes.
    if (item == paper && band) ShapeSelect->hide();
    if (item != paper && paper->Selected()) paper->PaintPoints();
    for (TModiControl* m : holder->lstSelects)
      if (m != item) m->PaintPoints();
    return;
  }
  // The drag-copy outline.
  if (ItemView* v = viewOf(item)) v->unsetCursor();
  ShapeSelect->hide();
  const QPoint d = input->cursorPos() - ptMouseDownPoint;
  // Up to 4 pixels on both axes counts as a click and copies nothing: a move of (3, 4) is ignored,
  // one of (5, 0) copies.
  if (std::abs(d.x()) <= 4 && std::abs(d.y()) <= 4) return;
  // The sources are fixed before pasting starts, so a change to the selection during pasting
  // cannot disturb the loop.
  const std::vector<TModiControl*> sources = holder->lstSelects;
  std::vector<TModiControl*> copies;
  for (TModiControl* m : sources) {
    TModiControl* copy = holder->PasteOneMcontrol(m, d.x(), d.y());
    if (!copy) continue;
    if (copy->Selected()) copy->SetSelected(false);
    copies.push_back(copy);
  }
  // The originals leave the selection before the copies enter it, so the resulting group is the
  // copies alone.
  ClearSelects();
  SyncViews();
  for (TModiControl* c : copies) {
    c->SetSelected(true);
    c->SetPermitDrag(!MoveToolsEnabled());
  }
  if (!copies.empty()) {
    dispControlPos(copies.back());
    EnableLnkButton(copies.back());
  }
}

// Passes a move or resize of one item on to the rest of the selection. The deltas are whole
// pixels, so dl = 3 adds 30 to i10Left. The item itself is left out, and the paper is handled
// once, outside the loop.
void DesignWindow::onModied(TModiControl* item, int dl, int dt, int dw, int dh) {
  TModiControl* paper = holder->PaperControl.get();
  auto shift = [&](TModiControl* m) {
    if (dl) m->Seti10Left(m->i10Left() + dl * 10);
    if (dt) m->Seti10Top(m->i10Top() + dt * 10);
    if (dw) m->Seti10Width(m->i10Width() + dw * 10);
    if (dh) m->Seti10Height(m->i10Height() + dh * 10);
  };
  if (item != paper && paper->Selected()) shift(paper);
  for (TModiControl* m : std::vector<TModiControl*>(holder->lstSelects))
    if (m != item && m != paper) shift(m);
}

void DesignWindow::onBounds(TModiControl* item) {
  ButtonEnable(true);
  dispControlPos(item);
  if (item == holder->PaperControl.get()) {
    // The pin stays in the visible corner of the paper area.
    QPoint pin = PanelLock->pos();
    // With the paper scrolled to Top -40 and the pin at y 10, the pin would show at -30. Setting y
    // to 40 puts it at 0, the visible edge.
    if (item->Top() + pin.y() < 0) pin.setY(-item->Top());
    if (item->Left() + pin.x() < 0) pin.setX(-item->Left());
    PanelLock->move(pin);
  }
}

void DesignWindow::OnSelect(TModiControl* item, bool selected) {
  // Deselecting is not handled here: RefreshSelection, for one, erases the item from the list
  // itself before calling SetSelected(false).
  if (!selected) return;
  auto& list = holder->lstSelects;
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  if (item->TextControl()) {
    if (ItemView* v = viewOf(item)) v->raise();
  } else if (!PanelToolTop->isHidden()) {
    EditFocus->setFocus();
  }
}

void DesignWindow::ClearSelects() { holder->ClearSelects(); }

void DesignWindow::RefreshSelection() {
  auto& list = holder->lstSelects;
  TModiControl* last = nullptr;
  // Erasing makes the iterator invalid, so the scan starts again after each removal and ends with
  // a pass that removes nothing. For A, hidden B and C, the first pass drops B and the second
  // leaves last at C.
  for (bool removed = true; removed;) {
    removed = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (!(*it)->Visible()) {
        TModiControl* m = *it;
        list.erase(it);
        m->SetSelected(false);
        removed = true;
        break;
      }
      (*it)->PaintPoints();
      last = *it;
    }
  }
  if (last) {
    dispControlPos(last);
    EnableLnkButton(last);
  }
  SyncViews();
}

void DesignWindow::NCtrlDelClick() {
  // EditFocusKeyDown calls this directly, so the disabled menu entry has to be tested here to stop
  // the key as well.
  if (!MenuEntry(QStringLiteral("NCtrlDel"))->isEnabled()) return;
  TModiControl* paper = holder->PaperControl.get();
  for (TModiControl* m : std::vector<TModiControl*>(holder->lstSelects)) {
    if (m == paper) continue;
    // Deleting works by hiding. The rubber band and select all skip items that are not visible.
    m->SetVisible(false);
    m->blChanged = true;
    holder->ItemListAddRemove(false, m);
    ButtonEnable(true);
  }
  ClearSelects();
  SyncViews();
}

void DesignWindow::NSelAllClick() {
  try {
    ClearSelects();
    TModiControl* last = nullptr;
    for (auto& owned : holder->ItemControls) {
      TModiControl* m = owned.get();
      if (!m->Visible()) continue;
      m->SetSelected(true);
      m->SetPermitDrag(!MoveToolsEnabled());
      last = m;
    }
    // The values shown are the last visible item's (a hidden last item shows nothing).
    if (!holder->ItemControls.empty()) {
      if (last) {
        dispControlPos(last);
        EnableLnkButton(last);
      }
      // Marks the result as a group, so that a plain press on one of its items in conMouseDown
      // keeps them all selected.
      holder->blMulSelected = true;
    }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::NSelAllClick");
  }
  SyncViews();
}

void DesignWindow::EditFocusKeyDown(int key, Qt::KeyboardModifiers shift) {
  const bool ctrl = shift.testFlag(Qt::ControlModifier), alt = shift.testFlag(Qt::AltModifier);
  if (!ctrl && !alt) return;
  // Deleting is tested before MoveToolsEnabled, so it does not depend on the move tools as the
  // arrow keys do.
  if (ctrl && key == Qt::Key_Delete) {
    NCtrlDelClick();
    return;
  }
  if (!MoveToolsEnabled()) return;
  int dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return;
  }
  for (TModiControl* m : std::vector<TModiControl*>(holder->lstSelects)) {
    if (ctrl) {
      // Ctrl moves by 1 pixel and Ctrl with Alt by 10. Alt alone goes to the other branch and
      // resizes by 5 pixels.
      const int step = alt ? 100 : 10;
      if (dx) m->Seti10Left(m->i10Left() + dx * step);
      if (dy) m->Seti10Top(m->i10Top() + dy * step);
    } else {
      if (dx) m->Seti10Width(m->i10Width() + dx * 50);
      if (dy) m->Seti10Height(m->i10Height() + dy * 50);
    }
    m->PaintPoints();
  }
  SyncViews();
}

}  // namespace zvox::design
