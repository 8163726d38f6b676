// Selection, dragging, drag copies, the rubber band, keys, select all and the
// wheel, driven by synthetic mouse and key events that carry their modifiers.
#include <QAction>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "support/DesignFixture.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;

namespace {

// Sends mouse, key and wheel events to an open design window and compares the resulting bounds,
// selection and pixels. Bounds are kept in tenths of a pixel while events move in whole pixels, so
// a 5 pixel step changes a bound by 50. Table tests call PRINT_INIT and open a new window for each
// row, so no item or selection carries over. Where Ctrl matters for a drag, the fixture's input
// state is raised together with the event's modifier and must be lowered again afterwards. A few
// tests also grab the paper to check what is really drawn.
struct Bounds {
  int l, t, w, h;
  bool operator==(const Bounds&) const = default;
};
Bounds boundsOf(TModiControl* m) { return {m->i10Left(), m->i10Top(), m->i10Width(), m->i10Height()}; }
// gtest prints a failed comparison through this operator. It has to stay in the namespace of
// Bounds to be found by argument lookup; otherwise the message would show raw bytes.
std::ostream& operator<<(std::ostream& o, const Bounds& b) {
  return o << b.l << "," << b.t << "," << b.w << "," << b.h;
}

// Sends the press alone, without a release, and returns after the widget has handled it.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods) {
  QKeyEvent e(QEvent::KeyPress, k, mods);
  QApplication::sendEvent(w, &e);
}

// True when all three channels are below 100. The navy of the handles, with blue at 128, does not
// count as dark.
bool dark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }

}  // namespace

TEST_F(DesignTest, MouseEditsGiveBoundsInTenths) {
  struct Case {
    int row;
    int handle;  // -1 the body
    QPoint step;
    Bounds expected;  // from 100,100,200,100 (tenths: 1000,1000,2000,1000)
  };
  // Handles 0 to 2 are top-left, left and bottom-left, 3 is top-right, 4 right, 5 bottom-right, 6
  // top and 7 bottom. A left or top handle moves that edge and keeps the opposite one: in row 4
  // the left goes from 1000 to 1050 and the width from 2000 to 1950. A side handle ignores the
  // other axis, so the 9 in row 5 has no effect.
  const Case cases[] = {
      {1, -1, {3, 3}, {1000, 1000, 2000, 1000}},  // 3 px is not a move
      {2, -1, {5, 0}, {1050, 1000, 2000, 1000}},
      {3, -1, {-6, 7}, {940, 1070, 2000, 1000}},
      {4, 0, {5, 5}, {1050, 1050, 1950, 950}},
      {5, 1, {-5, 9}, {950, 1000, 2050, 1000}},
      {6, 2, {5, 5}, {1050, 1000, 1950, 1050}},
      {7, 3, {5, 5}, {1000, 1050, 2050, 950}},
      {8, 4, {6, 0}, {1000, 1000, 2060, 1000}},
      {9, 5, {5, 6}, {1000, 1000, 2050, 1060}},
      {10, 6, {0, -5}, {1000, 950, 2000, 1050}},
      {11, 7, {0, 5}, {1000, 1000, 2000, 1050}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    TModiControl* m = addRect(100, 100, 200, 100);
    open();
    // The item is selected by a click first, and the assertion below makes sure of it before a
    // handle is dragged.
    click(m, {20, 20});
    ASSERT_TRUE(m->Selected());
    drag(m, c.handle < 0 ? QPoint(20, 20) : QPoint(3, 3), {c.step}, {}, c.handle);
    EXPECT_EQ(boundsOf(m), c.expected);
    window->Close();
  }
}

TEST_F(DesignTest, AGroupMovesTogetherAndAPlainClickKeepsIt) {
  TModiControl* a = addRect(110, 110, 50, 20);
  TModiControl* b = addRect(160, 110, 50, 20);
  TModiControl* c = addText(210, 110, 50, 20);
  open();
  click(a, {5, 5}, Qt::ShiftModifier);
  click(b, {5, 5}, Qt::ShiftModifier);
  click(c, {5, 5}, Qt::ShiftModifier);
  EXPECT_EQ(holder()->lstSelects, (std::vector<TModiControl*>{a, b, c})) << "in click order";
  click(b, {5, 5});
  EXPECT_EQ(holder()->lstSelects.size(), 3u) << "a plain click on a member keeps the group";
  // Dragging one member moves the whole group by the same step: each left goes from 110 to 115
  // pixels, and the tops keep their distances.
  drag(b, {5, 5}, {{5, 6}});
  for (TModiControl* m : {a, b, c}) EXPECT_EQ(m->i10Left(), 1150);
  EXPECT_EQ(a->i10Top(), 1160);
  EXPECT_EQ(c->i10Top(), 2160);
  // Shift+Ctrl removes a member; with one left the group flag goes.
  click(a, {5, 5}, Qt::ShiftModifier | Qt::ControlModifier);
  click(b, {5, 5}, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{c});
  EXPECT_FALSE(holder()->blMulSelected);
  click(a, {5, 5});
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{a}) << "a plain click replaces the selection";
  QImage shot = grabPaper(QStringLiteral("design-group-drag.png"));
  // The rectangle's frame at its new place (left 115, top 116), its handles beside it.
  EXPECT_TRUE(dark(shot.pixel(115, 126))) << "left edge of the moved rectangle";
  EXPECT_FALSE(dark(shot.pixel(110, 134))) << "nothing at the old place";
  // Handles sit outside the frame, so the sample is taken 4 pixels left of and above the corner.
  // The item has to be selected for it to be there.
  EXPECT_EQ(shot.pixel(115 - 4, 116 - 4), qRgb(0, 0, 128)) << "the top-left handle";
}

TEST_F(DesignTest, CtrlDragCopiesTheSelectionInTheDesignWindowOnly) {
  struct Case {
    int row;
    TPRNDesignSetupMode mode;
    int step;
    int copies;
  };
  // In the design window 3 pixels are still a click and 5 make one copy of each selected item. The
  // setup window makes none, whatever the distance.
  const Case cases[] = {{1, cdsDesign, 3, 0}, {2, cdsDesign, 5, 2}, {3, cdsSetup, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    TModiControl* a = addRect(10, 10, 50, 20);
    TModiControl* b = addRect(60, 10, 50, 20);
    open(c.mode);
    click(a, {5, 5}, Qt::ShiftModifier);
    click(b, {5, 5}, Qt::ShiftModifier);
    input->ctrl = true;
    drag(a, {5, 5}, {{c.step, c.step}}, Qt::ControlModifier);
    // Lowered before the checks so that the next row's clicks do not start with Ctrl held.
    input->ctrl = false;
    EXPECT_EQ(holder()->ItemCount(), 2 + c.copies);
    EXPECT_EQ(a->i10Left(), 100) << "the source stays";
    EXPECT_TRUE(window->ShapeSelect->isHidden());
    if (c.copies) {
      TModiControl* ca = holder()->Item(2);
      TModiControl* cb = holder()->Item(3);
      // A copy lies at its source's place plus the drag: with a step of 5 the first is at 100 + 50
      // = 150 on both axes, and the second has its top at 600 + 50 = 650.
      EXPECT_EQ(boundsOf(ca), (Bounds{100 + 10 * c.step, 100 + 10 * c.step, 500, 200}));
      EXPECT_EQ(boundsOf(cb), (Bounds{100 + 10 * c.step, 600 + 10 * c.step, 500, 200}));
      // The selection passes from the sources to the copies, in the same order.
      EXPECT_EQ(holder()->lstSelects, (std::vector<TModiControl*>{ca, cb}));
      EXPECT_EQ(window->LeftListBox->count(), 4);
    }
    window->Close();
  }
}

TEST_F(DesignTest, ThePinnedPaperStaysAndKeysStillMoveIt) {
  addRect(10, 10, 50, 20);
  open();
  TModiControl* paper = holder()->PaperControl.get();
  drag(paper, {300, 300}, {{6, 6}});
  EXPECT_EQ(paper->i10Left(), 0) << "the pin is down";
  // The refused drag still left the paper selected, so the key has it as its target. The pin stops
  // the mouse but not this nudge of one pixel, or 10 tenths.
  key(window->EditFocus, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(paper->i10Left(), 10);
  window->LockButton->setChecked(false);
  drag(paper, {300, 300}, {{6, 0}});
  // The 10 tenths from the key plus 60 from the drag.
  EXPECT_EQ(paper->i10Left(), 70);
}

TEST_F(DesignTest, KeysNudgeAndResizeTheSelection) {
  struct Case {
    int row;
    int key;
    Qt::KeyboardModifiers mods;
    const char* enabless;  // in the setup window
    Bounds expected;       // from 1000,1000,2000,1000
  };
  // Ctrl moves by 1 pixel, with or without Shift, and Ctrl+Alt by 10. Alt alone resizes by 5
  // pixels: right and down grow the item, left and up shrink it. An arrow key without Ctrl or Alt
  // does nothing. In the setup window the text "0" blocks both moving and resizing.
  const Case cases[] = {
      {1, Qt::Key_Right, Qt::ControlModifier, nullptr, {1010, 1000, 2000, 1000}},
      {2, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, nullptr, {1000, 900, 2000, 1000}},
      {3, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, nullptr, {990, 1000, 2000, 1000}},
      {4, Qt::Key_Right, Qt::AltModifier, nullptr, {1000, 1000, 2050, 1000}},
      {5, Qt::Key_Left, Qt::AltModifier, nullptr, {1000, 1000, 1950, 1000}},
      {6, Qt::Key_Down, Qt::AltModifier, nullptr, {1000, 1000, 2000, 1050}},
      {7, Qt::Key_Up, Qt::AltModifier, nullptr, {1000, 1000, 2000, 950}},
      {8, Qt::Key_Right, Qt::NoModifier, nullptr, {1000, 1000, 2000, 1000}},
      {9, Qt::Key_Right, Qt::ShiftModifier, nullptr, {1000, 1000, 2000, 1000}},
      {10, Qt::Key_Right, Qt::ControlModifier, "0", {1000, 1000, 2000, 1000}},
      {11, Qt::Key_Right, Qt::AltModifier, "0", {1000, 1000, 2000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    if (c.enabless) call("SET_SHOW_MODE", {Variant("SETUP_ENABLESS"), Variant(c.enabless)});
    TModiControl* m = addRect(100, 100, 200, 100);
    open(c.enabless ? cdsSetup : cdsDesign);
    click(m, {20, 20});
    // Cleared after the click so that the check below sees just the key's effect. A key that
    // changes no bound must not mark the item as changed.
    m->blChanged = false;
    key(window->EditFocus, c.key, c.mods);
    EXPECT_EQ(boundsOf(m), c.expected);
    EXPECT_EQ(m->blChanged, !(c.expected == (Bounds{1000, 1000, 2000, 1000})));
    window->Close();
  }
}

TEST_F(DesignTest, CtrlDeleteHidesTheSelectionButNeverThePaper) {
  TModiControl* a = addRect(10, 10, 50, 20);
  TModiControl* b = addRect(60, 10, 50, 20);
  open();
  key(window->EditFocus, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(holder()->PaperControl->Visible());
  EXPECT_TRUE(holder()->lstSelects.empty()) << "only the paper was selected: nothing deleted, selection cleared";
  EXPECT_EQ(window->LeftListBox->count(), 2);
  click(a, {5, 5});
  key(window->EditFocus, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(a->Visible());
  EXPECT_TRUE(a->blChanged);
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  EXPECT_EQ(window->LeftListBox->count(), 1);
  EXPECT_EQ(holder()->ItemCount(), 2) << "a deleted item stays, hidden";
  // Select all leaves hidden items out and shows the last visible item.
  window->NSelAllClick();
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{b});
  // The group flag is set even though a single item is left. This differs from taking members out
  // one by one, where the flag goes with the last but one.
  EXPECT_TRUE(holder()->blMulSelected);
  b->SetVisible(false);
  window->NSelAllClick();
  EXPECT_TRUE(holder()->lstSelects.empty());
}

// No SETUP_ENABLESS is given here, so the default enable text decides, and the key leaves the item
// visible.
TEST_F(DesignTest, TheSetupWindowDeletesOnlyWhenPosition9IsOn) {
  TModiControl* a = addRect(10, 10, 50, 20);
  open(cdsSetup);
  click(a, {5, 5});
  key(window->EditFocus, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(a->Visible());
}

TEST_F(DesignTest, TheRubberBandSelectsByCornerAndCrossingEdges) {
  // Items by their display rectangle; the band runs from (100, 100) to (200, 160).
  struct Case {
    int row;
    int top, left, width, height;
    bool hit;
  };
  // An item's left and top edges decide, not its right and bottom ones. In row 4 the item spans x
  // 60 to 120 and y 80 to 120, so it overlaps the band, but its left and top edges both lie
  // outside and it is not taken.
  const Case cases[] = {
      {1, 120, 150, 80, 20, true},   // top-left corner inside
      {2, 80, 150, 30, 100, true},   // its left edge crosses the band's top edge
      {3, 130, 60, 60, 20, true},    // the band's left edge crosses its top edge
      {4, 80, 60, 60, 40, false},    // covers the band's corner only from above left: no test holds
      {5, 120, 200, 40, 20, false},  // left edge on the band's right edge: corner test is right-exclusive
      {6, 165, 120, 40, 20, false},  // below the band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    TModiControl* m = addRect(c.top, c.left, c.width, c.height);
    open();
    input->ctrl = true;
    TModiControl* paper = holder()->PaperControl.get();
    // Two steps of 50, 30 from 100, 100 end at 200, 160, the far corner of the band.
    drag(paper, {100, 100}, {{50, 30}, {50, 30}}, Qt::ControlModifier);
    input->ctrl = false;
    EXPECT_EQ(m->Selected(), c.hit);
    EXPECT_TRUE(window->ShapeSelect->isHidden());
    // Selecting by band does not raise the group flag, unlike select all.
    EXPECT_FALSE(holder()->blMulSelected);
    window->Close();
  }
}

TEST_F(DesignTest, ABandShowsWhileDrawnAndAZeroBandIsHiddenAtMouseUp) {
  TModiControl* m = addRect(120, 150, 80, 20);
  open();
  TModiControl* paper = holder()->PaperControl.get();
  QWidget* w = window->viewOf(paper);
  input->ctrl = true;
  const QPoint start = w->mapToGlobal(QPoint(100, 100));
  send(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  // The band was begun by the press with Ctrl; the moves and the release carry no modifier in the
  // event itself.
  send(w, QEvent::MouseMove, start + QPoint(-40, -30), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(window->ShapeSelect->isHidden());
  // The band keeps its signed size, so drawing leftward gives -40, while its widget geometry is
  // turned round to begin at 60, 70.
  EXPECT_EQ(window->ShapeSelect->bandWidth, -40) << "drawn up and to the left";
  EXPECT_EQ(window->ShapeSelect->geometry().topLeft(), QPoint(60, 70));
  QImage shot = grabPaper(QStringLiteral("design-band.png"));
  int dots = 0;
  // Counts dark pixels among the 41 along the top edge. The bounds are loose because the exact dot
  // pattern does not matter, just that it is neither missing nor solid.
  for (int x = 60; x <= 100; ++x) dots += dark(shot.pixel(x, 70)) ? 1 : 0;
  EXPECT_GT(dots, 8) << "the band's dotted top edge";
  EXPECT_LT(dots, 40) << "dotted, not solid";
  // The pointer crosses the start point and ends at 160, 130, so the band now holds the item's
  // top-left corner at 150, 120.
  send(w, QEvent::MouseMove, start + QPoint(60, 30), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  send(w, QEvent::MouseButtonRelease, start + QPoint(60, 30), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_TRUE(m->Selected());
  // A Ctrl click that does not move leaves no band behind.
  send(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  send(w, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  input->ctrl = false;
  EXPECT_TRUE(window->ShapeSelect->isHidden());
  // The empty band also clears the selection made by the one before it.
  EXPECT_TRUE(holder()->lstSelects.empty());
}

TEST_F(DesignTest, TheWheelScrollsThePaperAreaOnlyAfterAClickOnThePaper) {
  TModiControl* m = addRect(10, 10, 50, 20);
  // 3000 pixels of paper height give the scroll bar a range. The assertion on more than 60 makes
  // sure that a step of 30 is not cut off at the end.
  holder()->PaperControl->Seti10Height(30000);
  open();
  QApplication::processEvents();
  QScrollBar* bar = window->MainScrollBox->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 60);
  click(m, {5, 5});
  // The last click was on an item, so the wheel must leave the paper area where it is.
  window->FormMouseWheel(true);
  EXPECT_EQ(bar->value(), 0);
  click(holder()->PaperControl.get(), {300, 300});
  // An angle of -120 is one notch of the wheel towards the user, which scrolls down by 30. The
  // left scale shifts its zero by the same amount so that it stays in line with the paper.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(window->MainScrollBox->viewport(), &wheel);
  EXPECT_EQ(bar->value(), 30);
  EXPECT_EQ(holder()->leftScaleBar->ZeroPos(), -30);
}

TEST_F(DesignTest, ThePinIsDraggedByItsFrameAndItsButtonTogglesTheLock) {
  open();
  QWidget* pin = window->PanelLock;
  // Taken once, in screen coordinates, before the first move. The pin travels with the pointer, so
  // a point mapped again later would already include the movement.
  const QPoint start = pin->mapToGlobal(QPoint(1, 1));
  send(pin, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, {});
  send(pin, QEvent::MouseMove, start + QPoint(40, 25), Qt::NoButton, Qt::LeftButton, {});
  send(pin, QEvent::MouseButtonRelease, start + QPoint(40, 25), Qt::LeftButton, Qt::NoButton, {});
  EXPECT_EQ(pin->pos(), QPoint(40, 25));
  EXPECT_TRUE(window->LockButton->isChecked()) << "moving the pin leaves it down";
  // The button inside the pin is what changes the lock; dragging the frame around it must not.
  window->LockButton->click();
  EXPECT_FALSE(window->LockButton->isChecked());
}
