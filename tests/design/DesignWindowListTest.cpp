// The item list, insertion, double clicks, the position display and the
// background check entries.
#include <QAction>
#include <QLabel>
#include <QListWidget>

#include "support/DesignFixture.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;

// Works on the window's item list and on what the insert menu, double clicks and check entries do
// to the items. Most tests add items by script calls, open the window, trigger an entry or send an
// event, and then read the holder's items, the list box or the status panels. The holder keeps
// items by index, hidden ones included, while the list box has lines that can be removed and
// rebuilt separately. Selection is shared state: a click on the paper or in the list changes
// lstSelects, and the edit fields and the list follow it.
TEST_F(DesignTest, ListCaptionsByKind) {
  struct Case {
    int row;
    const char* name;  // ADD_PRINT_TEXTA's name, or null for an automatic one
    QString text;
    QString expected;  // after the number
  };
  // The two lengths sit on either side of the limit: 49 characters are shown whole, while 50 are
  // cut to the first 48 and three dots.
  const QString forty9(49, QLatin1Char('a'));
  const QString fifty(50, QLatin1Char('b'));
  // The last two rows have empty content. The name "title" then stands in for it, but "myitem"
  // leaves the caption blank after the kind.
  const std::vector<Case> cases = {
      {1, nullptr, forty9, "TEXT:" + forty9},
      {2, nullptr, fifty, "TEXT:" + fifty.left(48) + "..."},
      {3, "title", "", "TEXT:title"},
      {4, "myitem", "", "TEXT:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    if (c.name)
      call("ADD_PRINT_TEXTA", {Variant(c.name), Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{10}),
                               Variant(int32_t{10}), Variant(c.text)});
    else
      addText(0, 0, 10, 10, c.text.toUtf8().constData());
    // Items pile up over the rows because the task is not restarted, so the newest one is last and
    // row n gets number n.
    TModiControl* m = holder()->Item(holder()->ItemCount() - 1);
    EXPECT_EQ(DesignWindow::ItemListCaption(m), QString::number(m->iAllIndex + 1) + c.expected);
  }
  // Added without a name, this item shows its automatic one. It has index 4, so the caption counts
  // 5 while the name says ITEM4.
  TModiControl* auto_ = addText(0, 0, 10, 10, "");
  EXPECT_EQ(DesignWindow::ItemListCaption(auto_), QStringLiteral("5TEXT:ITEM4"));
  TModiControl* rect = addRect(10, 10, 100, 60);
  EXPECT_EQ(DesignWindow::ItemListCaption(rect), QStringLiteral("6RECT:10,10,100,60"));
  EXPECT_EQ(DesignWindow::ItemListCaption(holder()->PaperControl.get()), QStringLiteral("1PAPER:0,0,800,600"));
  open();
  EXPECT_EQ(window->LeftListBox->count(), 6);
  EXPECT_EQ(window->LeftListBox->item(5)->text(), QStringLiteral("6RECT:10,10,100,60"));
  // A removal of an item without a line changes nothing.
  holder()->ItemListAddRemove(false, rect);
  holder()->ItemListAddRemove(false, rect);
  window->SyncViews();
  EXPECT_EQ(window->LeftListBox->count(), 5);
  // The removal above took away the list line but left the rectangle visible in the holder, so the
  // rebuild brings its line back.
  window->ListTopPanelDblClick();
  EXPECT_EQ(window->LeftListBox->count(), 6) << "a rebuild lists every visible item";
}

TEST_F(DesignTest, InsertingPlacesNewItemsAtTheLastClickClampedToThePaper) {
  // A paper of 740 by 520 pixels, small enough that an item placed at the click below would reach
  // past its right and bottom edges.
  holder()->PaperControl->Seti10Width(7400);
  holder()->PaperControl->Seti10Height(5200);
  for (int i = 0; i < 4; ++i) addRect(10 * i, 10, 20, 5);
  holder()->Item(3)->SetVisible(false);
  open();
  click(holder()->PaperControl.get(), {700, 500});
  EXPECT_EQ(holder()->intJustX, 700);
  window->MenuEntry("NInsertTxt")->trigger();
  ASSERT_EQ(holder()->ItemCount(), 5);
  TModiControl* m = holder()->Item(4);
  // The item is pushed back until it fits: 740 - 100 = 640 pixels from the left. The top of 460
  // leaves 60 of the 520 pixels below it.
  EXPECT_EQ(m->i10Left(), 6400);
  EXPECT_EQ(m->i10Top(), 4600);
  EXPECT_EQ(m->i10Width(), 1000);
  EXPECT_EQ(m->strContent(), QStringLiteral("new text5")) << "hidden items count";
  // The insertion point moves to the clamped place as well, and does not stay at the clicked 700,
  // 500.
  EXPECT_EQ(holder()->intJustX, 640);
  EXPECT_EQ(holder()->intJustY, 460);
  EXPECT_TRUE(m->blChanged);
  EXPECT_TRUE(m->blDesignAdded);
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{m});
  EXPECT_EQ(window->LeftListBox->count(), 5);
  window->MenuEntry("NInsertSolidEllipse")->trigger();
  EXPECT_EQ(holder()->Item(5)->ShapeControl()->Shape.ShapeType(), cstSolidEllipse);
  window->MenuEntry("NInsertTable")->trigger();
  EXPECT_EQ(holder()->Item(6)->ObjectType(), cdtTable);
  EXPECT_TRUE(holder()->Item(6)->strContent().startsWith("<style>"));
  // No chart kind chosen (the picker closed): nothing is inserted.
  whenModal([](QWidget* picker) { picker->close(); });
  window->MenuEntry("NInsertChart")->trigger();
  EXPECT_EQ(holder()->ItemCount(), 7);
  // Replacing the picker with a function gives the chart kind without a dialog.
  window->chartTypePicker = [] { return QStringLiteral("1"); };
  window->MenuEntry("NInsertChart")->trigger();
  EXPECT_EQ(holder()->ItemCount(), 8);
  window->Close();
  open(cdsSetup);
  EXPECT_FALSE(window->MenuEntry("NInsertTxt")->isEnabled()) << "the setup window inserts nothing";
}

TEST_F(DesignTest, DoubleClicksInTheSetupWindowShowTheRefusalText) {
  struct Case {
    int row;
    const char* message;  // MESSAGE_NOSET_PROPERTY, or null to keep the default
    int warnings;
  };
  // A message of blanks silences the warning. Any other text is shown with its spaces kept, and
  // without a message the default text still gives one warning.
  const Case cases[] = {{1, "   ", 0}, {2, " no ", 1}, {3, nullptr, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Each row starts a new task, and the recorded messages are cleared so that the count covers
    // this row alone.
    call("PRINT_INIT", {Variant("task")});
    messages->calls.clear();
    if (c.message) call("SET_SHOW_MODE", {Variant("MESSAGE_NOSET_PROPERTY"), Variant(c.message)});
    TModiControl* m = addRect(10, 10, 50, 20);
    open(cdsSetup);
    QWidget* w = window->viewOf(m);
    send(w, QEvent::MouseButtonDblClick, w->mapToGlobal(QPoint(3, 3)), Qt::LeftButton, Qt::LeftButton, {});
    // Stops here on a wrong count, so the first warning is not read from an empty list.
    ASSERT_EQ(warnings().size(), c.warnings);
    if (c.message && c.warnings) EXPECT_EQ(warnings()[0], QString::fromLatin1(c.message)) << "untrimmed";
    window->Close();
  }
}

TEST_F(DesignTest, ThePositionDisplayWritesEachBoundInItsUnit) {
  // The arguments run top, left, width, height. A bare number counts as pixels, which is why the
  // status text adds px to the width, while the edit field shows the number alone.
  call("ADD_PRINT_TEXT", {Variant("10mm"), Variant("1in"), Variant(int32_t{96}), Variant("50%"), Variant("t")});
  window->SyncViews();
  TModiControl* m = holder()->Item(0);
  open();
  click(m, {3, 3});
  EXPECT_EQ(window->StatusPanels[1]->text(),
            QStringLiteral("Top:10mm   Left:1in   Width:96px   Height:50%"));
  EXPECT_EQ(window->EditWidth->text(), QStringLiteral("96"));
  EXPECT_EQ(window->StatusPanels[0]->text(), QStringLiteral("Left-Top fixed"));
}

TEST_F(DesignTest, ListClicksSelectAndTheBackgroundChecksKeepFirstPage) {
  TModiControl* a = addRect(10, 10, 50, 20);
  TModiControl* b = addRect(60, 10, 50, 20);
  call("SET_SHOW_MODE", {Variant("BKIMG_PRINT"), Variant(int32_t{2})});
  open();
  window->DataListOpenClick();
  window->LeftListBox->item(0)->setSelected(true);
  window->LeftListBox->item(1)->setSelected(true);
  // Selecting lines in code is not a user's click, so the handler is called directly to carry the
  // list's selection over to the holder.
  window->LeftListBoxClick();
  EXPECT_EQ(holder()->lstSelects, (std::vector<TModiControl*>{a, b}));
  EXPECT_TRUE(holder()->blMulSelected);
  QAction* print = window->MenuEntry("BKPrintCheckItem");
  if (print->isChecked()) print->trigger();
  EXPECT_EQ(control->ZvoRecX->ShowModeOption.intBkImagePrint, 0);
  // Value 2 means first page only. Switching the check on must keep it and not overwrite it with
  // the plain on value of 1.
  control->ZvoRecX->ShowModeOption.intBkImagePrint = 2;
  // setChecked emits no triggered signal. It prepares the off state, and the trigger that follows
  // flips the check to on.
  print->setChecked(false);
  print->trigger();
  EXPECT_EQ(control->ZvoRecX->ShowModeOption.intBkImagePrint, 2) << "first page only stays";
  QAction* preview = window->MenuEntry("BKCheckItem");
  preview->setChecked(false);
  preview->trigger();
  EXPECT_EQ(control->ZvoRecX->ShowModeOption.intBkImageInPrew, 1);
}

TEST_F(DesignTest, TheListFollowsTheClickedItemAndToolsShowTheirHint) {
  for (int i = 0; i < 10; ++i) addRect(10 + 30 * i, 10, 50, 20);
  TModiControl* third = holder()->Item(2);
  open();
  ASSERT_FALSE(window->DataListPanel->isHidden());
  third->Seti10Width(700);  // the caption is made anew when the list follows
  click(third, {5, 5});
  ASSERT_EQ(window->LeftListBox->selectedItems().size(), 1);
  // Captions list left, top, width, height, while addRect takes the top first. The third rectangle
  // has top 10 + 2 * 30 = 70 and left 10, and its new width is 700 tenths.
  EXPECT_EQ(window->LeftListBox->selectedItems()[0]->text(), QStringLiteral("3RECT:10,70,70,20"));
  QWidget* b = window->BTLeft;
  // A move without a pressed button, as in hovering, is enough to bring up the hint.
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(b->mapToGlobal(QPoint(2, 2))), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(b, &move);
  EXPECT_EQ(window->StatusPanels[2]->text(), QStringLiteral("Leftward:CTRL+←or CTRL+ALT+←"));
  // Hidden items leave the selection when it is refreshed; the last one left shows its values.
  holder()->Item(0)->SetSelected(true);
  // Hiding the item does not have to clean the selection by itself; the refresh is what must drop
  // it. The width shown afterwards is the first item's 50 and not the hidden one's 70.
  third->SetVisible(false);
  window->RefreshSelection();
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{holder()->Item(0)});
  EXPECT_EQ(window->EditWidth->text(), QStringLiteral("50"));
}

// What the insert menu puts on the paper shows the task's default style in its control and its
// rendered content at once, not only after the next output.
TEST_F(DesignTest, InsertedItemsShowTheirStyleAndRenderedContent) {
  call("SET_PRINT_STYLE", {Variant("FontName"), Variant("Arial")});
  call("SET_PRINT_STYLE", {Variant("FontSize"), Variant(14)});
  call("SET_PRINT_STYLE", {Variant("FontColor"), Variant("#0000FF")});
  call("SET_PRINT_STYLE", {Variant("PenWidth"), Variant(3)});
  call("SET_PRINT_STYLE", {Variant("ItemType"), Variant(1)});
  open();
  // TColor keeps blue in the high byte and red in the low one, so the script's #0000FF becomes
  // 0x00FF0000.
  const TColor blue = 0x00FF0000;
  window->MenuEntry("NInsertTxt")->trigger();
  window->MenuEntry("NInsertRect")->trigger();
  window->MenuEntry("NInsertTable")->trigger();
  window->chartTypePicker = [] { return QStringLiteral("1"); };
  window->MenuEntry("NInsertChart")->trigger();
  ASSERT_EQ(holder()->ItemCount(), 4);

  TModiControl* text = holder()->Item(0);
  ASSERT_NE(text->TextControl(), nullptr);
  EXPECT_EQ(text->TextControl()->Text, QStringLiteral("new text1"));
  EXPECT_EQ(text->TextControl()->FontName, QStringLiteral("Arial"));
  EXPECT_EQ(text->TextControl()->FontColor, blue);
  EXPECT_EQ(text->GetTextFontSize(), 14);
  EXPECT_EQ(text->TextControl()->BackColor, TColor{0x00C0C0C0}) << "a header item is silver";

  TModiControl* rect = holder()->Item(1);
  ASSERT_NE(rect->ShapeControl(), nullptr);
  // A rectangle has no font, yet its outline takes the FontColor style. The line width comes from
  // PenWidth.
  EXPECT_EQ(rect->ShapeControl()->Shape.Pen.Color, blue);
  EXPECT_EQ(rect->ShapeControl()->Shape.Pen.Width, 3);

  TModiControl* table = holder()->Item(2);
  // The cells are read through MainTrode, so both checks must stop the test before a missing table
  // is dereferenced.
  ASSERT_TRUE(table->WEBFormData.blExistData) << "loaded through the browser";
  ASSERT_NE(table->WEBFormData.MainTrode, nullptr);
  const TableCells& cells = table->WEBFormData.MainTrode->TBCells;
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0][0].strTBCellValue, QStringLiteral("Demo data1"));

  TModiControl* chart = holder()->Item(3);
  ASSERT_NE(chart->ChartControl(), nullptr);
  EXPECT_EQ(chart->ChartControl()->chart().seriesCount(), 1) << "the demo series of its kind";

  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TModiControl* m = holder()->Item(i);
    EXPECT_TRUE(m->Visible());
    EXPECT_TRUE(m->blChanged);
    // With ItemType set to 1 as a default style, an inserted item must hold the same page type as
    // its own default.
    EXPECT_EQ(m->ptPageType(), m->ptDefPageType());
  }
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{chart}) << "the last inserted is the one selection";
}
