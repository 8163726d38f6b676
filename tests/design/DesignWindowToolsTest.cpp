// The tools on the selection: moves, sizes, fonts, pens, colours, alignment,
// same sizes, roles, locks, held buttons and the background picture.
#include <QAction>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include "design/CodePanel.h"
#include "design/GroundSetupForm.h"
#include "design/LayoutAdjustments.h"
#include "design/SetChartStyleUnit.h"
#include "platform/emf/RecordingCanvas.h"
#include "platform/ini/IniFile.h"
#include "support/DesignFixture.h"
#include "support/HostReplay.h"
#include "support/KeyInput.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;

namespace {

// setText() alone does not report a finished entry, so the signal is emitted by hand. This skips
// the field's key handling; the replay test further down types real keys instead.
void enter(QLineEdit* e, const QString& text) {
  e->setText(text);
  emit e->returnPressed();
}

}  // namespace

// Places and sizes are kept in tenths of a pixel, so one click on a move button changes i10Left or
// i10Top by 10.
TEST_F(DesignTest, MoveButtonsAndTheWidthEdit) {
  TModiControl* m = addRect(10, 10, 50, 20);
  open();
  // The tools work on the selection, so the item has to be clicked before a button is pressed.
  click(m, {5, 5});
  window->BTRight->click();
  EXPECT_EQ(m->i10Left(), 110);
  // The move buttons take the Ctrl state from here, not from the click. It is cleared again at
  // once, or the next two moves would also go ten pixels instead of one.
  input->ctrl = true;
  window->BTDown->click();
  input->ctrl = false;
  EXPECT_EQ(m->i10Top(), 200) << "Ctrl moves by ten pixels";
  window->BTLeft->click();
  window->BTUp->click();
  EXPECT_EQ(m->i10Left(), 100);
  EXPECT_EQ(m->i10Top(), 190);
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  // The resolution changes after the moves, so it affects just the typed sizes: 96 * 120 / 96 =
  // 120 pixels, stored as 1200.
  control->ZvoRecX->iPixelsPerInch = 120;
  enter(window->EditWidth, "96");
  EXPECT_EQ(m->i10Width(), 1200) << "96 task pixels are 120 display pixels at 120 ppi";
  enter(window->EditHeight, "x");
  EXPECT_EQ(m->i10Height(), 200) << "a field that is no number is ignored";
  // The step button takes off one display pixel, from 200 to 190, with no scaling by the 120 ppi.
  window->DownHeightButton->click();
  EXPECT_EQ(m->i10Height(), 190);
}

TEST_F(DesignTest, AlignmentAndSameSizes) {
  struct Case {
    int row;
    const char* entry;
    std::vector<std::array<int, 2>> items;  // left, width
    std::vector<std::array<int, 2>> expected;
  };
  // Row 1 keeps the outer items and puts the third midway, (10 + 100) / 2 = 55, whatever the order
  // of adding. In row 2 both items at 10 stay and the next goes to 40, a third of the 90 between
  // the outer lefts. Row 3 centres on the span 10 to 81, that is 45.5: the first left is 35.5,
  // rounded to 36, the second 30. Row 5 lines up right edges at 81, so 81 - 20 = 61. Row 6
  // averages 0, 10 and 20. Row 7 gives 800, below both widths: the common minimum has that upper
  // limit.
  const std::vector<Case> cases = {
      {1, "NGoLREque", {{10, 20}, {100, 20}, {40, 20}}, {{10, 20}, {100, 20}, {55, 20}}},
      {2, "NGoLREque", {{10, 20}, {10, 20}, {30, 20}, {100, 20}}, {{10, 20}, {10, 20}, {40, 20}, {100, 20}}},
      {3, "NGoLRCenter", {{10, 20}, {50, 31}}, {{36, 20}, {30, 31}}},
      {4, "NGoLeft", {{10, 20}, {50, 31}}, {{10, 20}, {10, 31}}},
      {5, "NGoRight", {{10, 20}, {50, 31}}, {{61, 20}, {50, 31}}},
      {6, "NAvgWidth", {{10, 0}, {50, 10}, {90, 20}}, {{10, 10}, {50, 10}, {90, 10}}},
      {7, "NMinWidth", {{10, 900}, {50, 1000}}, {{10, 800}, {50, 800}}},
      {8, "NMaxWidth", {{10, 20}, {50, 31}}, {{10, 31}, {50, 31}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // A new task removes the items of the row before, so the pointers in made belong to this row
    // alone.
    call("PRINT_INIT", {Variant("task")});
    std::vector<TModiControl*> made;
    // Each item gets its own top, 30 pixels below the last, while left and width come from the
    // table.
    for (const auto& it : c.items) made.push_back(addRect(10 + 30 * int(made.size()), it[0], it[1], 10));
    open();
    // The paper is selected when the window shows, so the selection is emptied first. Selecting
    // the items directly keeps mouse and modifier handling out of this test.
    window->ClearSelects();
    for (TModiControl* m : made) m->SetSelected(true);
    window->MenuEntry(c.entry)->trigger();
    for (size_t i = 0; i < made.size(); ++i) {
      // Both values are checked in each row, so an alignment that changed a width or a size
      // command that moved an item would fail too.
      EXPECT_EQ(made[i]->i10Left(), c.expected[i][0] * 10) << i;
      EXPECT_EQ(made[i]->i10Width(), c.expected[i][1] * 10) << i;
    }
    window->Close();
  }
  // Vertically the same: tops and heights.
  call("PRINT_INIT", {Variant("task")});
  TModiControl* a = addRect(10, 10, 20, 20);
  TModiControl* b = addRect(50, 40, 20, 31);
  open();
  window->ClearSelects();
  a->SetSelected(true);
  b->SetSelected(true);
  // The same numbers as row 3, turned upright: the items span 10 to 81, the middle is 45.5, and
  // the tops become 36 and 30 pixels.
  window->MenuEntry("NGoUDCenter")->trigger();
  EXPECT_EQ(a->i10Top(), 360);
  EXPECT_EQ(b->i10Top(), 300);
}

TEST_F(DesignTest, LocksRolesAndTheirStatusText) {
  // A round paper width for the centring below: (7500 - 2000) / 2 = 2750 tenths.
  holder()->PaperControl->Seti10Width(7500);
  TModiControl* text = addText(10, 10, 200, 20, "head");
  TModiControl* shape = addRect(60, 20, 50, 20);
  open();
  click(text, {5, 5});
  window->MenuEntry("NPosHorCenter")->trigger();
  EXPECT_EQ(text->i10Left(), 2750) << "centred on a 750-pixel paper at once";
  window->MenuEntry("NPosRight")->trigger();
  EXPECT_EQ(text->i10Left(), 2750) << "the right lock does not move it";
  window->MenuEntry("NClientHead")->trigger();
  EXPECT_EQ(text->ptPageType(), cptHeadFoot);
  // The text joins the lock and the role. It names the right lock alone, so the later lock has
  // replaced the centring one.
  EXPECT_EQ(window->StatusPanels[0]->text(), QStringLiteral("Left-Top-Right fixed,Header"));
  EXPECT_EQ(text->TextControl()->BackColor, 0x00C0C0C0u);
  QImage shot = grabPaper(QStringLiteral("design-header.png"));
  // The point lies inside the 200 by 20 item but far right of the short word, so it shows the
  // background and not a letter.
  EXPECT_EQ(shot.pixel(text->Left() + 150, text->Top() + 15), qRgb(192, 192, 192)) << "a header shows silver";
  // Page numbers are for text items only: one warning for the shape, which keeps its role.
  click(shape, {5, 5}, Qt::ShiftModifier);
  click(text, {5, 5}, Qt::ShiftModifier);
  // Both items are selected here. The text was selected before its Shift click and still takes the
  // role, so Shift adds to the selection and does not toggle an item out of it.
  window->MenuEntry("NPageNumber")->trigger();
  EXPECT_EQ(text->ptPageType(), cptPageNo);
  // The refused item keeps the role it had, while the text item in the same selection is still
  // changed: one refusal does not stop the command.
  EXPECT_EQ(shape->ptPageType(), cptPageData);
  EXPECT_EQ(warnings(), QStringList{"\"PageNumber\" only in \"ADD_PRINT_TEXT\"!"});
}

TEST_F(DesignTest, FontsSizesAnglesPensAndColours) {
  TModiControl* bold = addText(10, 10, 100, 20, "bold");
  TModiControl* plain = addText(40, 10, 100, 20, "plain");
  TModiControl* rect = addRect(80, 10, 50, 20);
  call("ADD_PRINT_BARCODE", {Variant(int32_t{120}), Variant(int32_t{10}), Variant(int32_t{80}), Variant(int32_t{80}),
                             Variant("QRCode"), Variant("123")});
  // The barcode comes from a script call that returns no control. After SyncViews() it is found by
  // its index, 3, since items count from 0 in the order of adding.
  window->SyncViews();
  TModiControl* qr = holder()->Item(3);
  // The two texts need different fonts before the click. With equal ones, a tool that copied the
  // first item's state to all would pass as well.
  bold->TextControl()->FontStyle = fsBold;
  open();
  click(bold, {5, 5}, Qt::ShiftModifier);
  click(plain, {5, 5}, Qt::ShiftModifier);
  window->ToolBold->click();
  EXPECT_FALSE(bold->FontBold()) << "each item toggles from its own font";
  EXPECT_TRUE(plain->FontBold());
  window->TAligtCenter->click();
  EXPECT_EQ(bold->Alignment(), taCenter);
  enter(window->EditFontSize, "0.5");
  EXPECT_EQ(bold->GetTextFontSize(), 9) << "a size below 1 is ignored";
  // Starting from the smallest accepted size, the step down has nowhere to go and leaves 1.
  enter(window->EditFontSize, "1");
  window->DownFontSizeButton->click();
  EXPECT_EQ(plain->GetTextFontSize(), 1) << "the step never goes below 1";
  // The answer for the colour dialog is queued before the click that asks for it. With nothing
  // queued the tool would have no colour to apply.
  messages->colors.push_back(QColor(255, 0, 0));
  window->SpeedColor->click();
  EXPECT_EQ(plain->Color(), 0x0000FFu) << "red in the low byte";
  // The angle steps: 1 for text, 90 for a QR Code.
  click(plain, {5, 5});
  click(qr, {5, 5}, Qt::ShiftModifier);
  // One click turns both items, each by its own step, so the step is chosen per item and not once
  // for the selection.
  window->UpAngleButton->click();
  EXPECT_EQ(plain->GetintAngle(), 1);
  EXPECT_EQ(qr->GetintAngle(), 90);
  // A broken pen is one pixel wide; back to solid keeps that width.
  click(rect, {5, 5});
  // The size field serves two purposes: for a text it sets the font size, for a shape the pen
  // width, and the label changes to match.
  enter(window->EditFontSize, "3");
  EXPECT_EQ(rect->PenWidth(), 3);
  EXPECT_EQ(window->LabelSize->text(), QStringLiteral("Thick"));
  // Button 1 sets dashes and button 0 a solid line. The pen was 3 wide, and the change to dashes
  // overwrites that width, so going back to solid cannot bring it back.
  window->PenStyleButtons[1]->click();
  EXPECT_EQ(rect->PenStyle(), psDash);
  EXPECT_EQ(rect->PenWidth(), 1);
  window->PenStyleButtons[0]->click();
  EXPECT_EQ(rect->PenStyle(), psSolid);
  EXPECT_EQ(rect->PenWidth(), 1);
  window->DownFontSizeButton->click();
  EXPECT_EQ(rect->PenWidth(), 1) << "never below 1";
  window->MenuEntry("NDefaultPenstyle")->trigger();
  EXPECT_EQ(rect->PenWidth(), 1);
  // With a shape selected the line styles are usable and the font list is not: the enabled tools
  // follow the kind of item selected.
  EXPECT_TRUE(window->ToolBarDashDot->isEnabled());
  EXPECT_FALSE(window->ComboBoxFont->isEnabled()) << "no font for a shape";
}

TEST_F(DesignTest, AHeldMoveButtonRepeatsAfterTheFirstTick) {
  TModiControl* m = addRect(10, 10, 50, 20);
  open();
  click(m, {5, 5});
  QToolButton* b = window->BTRight;
  const QPoint at = b->mapToGlobal(QPoint(3, 3));
  // Press and release are sent as separate events, because click() would do both at once and leave
  // no time in which the button is held.
  send(b, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The timer is ticked by hand, so no real time passes. If the press had not started it, the
  // ticks below would prove nothing.
  ASSERT_TRUE(input->timer->on);
  input->timer->tick();  // 500 ms: only the rate changes
  EXPECT_EQ(input->timer->ms, 80);
  EXPECT_EQ(m->i10Left(), 100);
  // Each tick after the first moves the item one pixel: 100, then 110, then 120.
  input->timer->tick();
  input->timer->tick();
  EXPECT_EQ(m->i10Left(), 120);
  // The release stops the timer and puts the long first delay back for the next hold. It also
  // completes an ordinary click, which accounts for the last step from 120 to 130.
  send(b, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(input->timer->on);
  EXPECT_EQ(input->timer->ms, 500);
  EXPECT_EQ(m->i10Left(), 130) << "plus the click at release";
}

TEST_F(DesignTest, BackgroundPicturesAndTheRecentList) {
  open();
  QTemporaryDir dir;
  const QString good = dir.filePath("paper.png");
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(0, 200, 0));
  ASSERT_TRUE(picture.save(good));
  const QString bad = dir.filePath("broken.png");
  // The name promises a PNG but the content is plain text, so the loading has to fail on the
  // content and not on the extension. The file is closed before it is used so that the text is
  // really on disk.
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();

  // The answer of the file dialog is queued before the entry is triggered, here and at each later
  // load.
  messages->openNames.push_back(bad);
  window->MenuEntry("NLoadBK")->trigger();
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].contains(bad)) << "the warning names the file";
  EXPECT_TRUE(holder()->strBKImgRAWContent.isEmpty()) << "nothing else changes";
  // The submenu with recent pictures comes into being with the first picture that loads, so a
  // failed load leaves it null.
  EXPECT_EQ(window->NLoadBKMenu, nullptr);
  EXPECT_TRUE(messages->lastOpenRequest.filter.contains("*.emf"));
  EXPECT_TRUE(messages->lastOpenRequest.filter.contains("*.ico"));

  messages->openNames.push_back(good);
  window->MenuEntry("NLoadBK")->trigger();
  EXPECT_EQ(holder()->strBKImgRAWContent, good);
  // The picture now counts as the user's and not the script's.
  EXPECT_FALSE(holder()->blBackImgByJS);
  EXPECT_EQ(holder()->iBackImgDefWidth, 40);
  ASSERT_NE(window->NLoadBKMenu, nullptr);
  EXPECT_EQ(window->NLoadBKMenu->actions().size(), 3) << "the command, a separator, the picture";
  messages->openNames.push_back(good);
  // Once the submenu exists, the load command is its first action, so later loads go through it
  // instead of the plain entry.
  window->NLoadBKMenu->actions().at(0)->trigger();
  EXPECT_EQ(window->NLoadBKMenu->actions().size(), 3) << "the same path again adds no entry";
  QImage shot = grabPaper(QStringLiteral("design-background.png"));
  // The point is inside the 40 by 30 picture, and the task has no items that could cover it.
  EXPECT_EQ(shot.pixel(30, 20), qRgb(0, 200, 0)) << "the picture under the items";
  window->MenuEntry("NClearBK")->trigger();
  EXPECT_TRUE(holder()->strBKImgRAWContent.isEmpty());
  EXPECT_EQ(window->NLoadBKMenu->actions().size(), 3) << "the recent list stays";
  // A metafile is played by our own player.
  const QString emf = dir.filePath("paper.emf");
  // The metafile is recorded here, 50 by 40 and filled with blue, so the point at 30, 20 has a
  // known colour if the player draws it.
  zvo::emf::RecordingCanvas recorder(QSize(50, 40), zvo::gdi::DeviceInfo::screen(QSize(50, 40), 96));
  zvo::gdi::Brush blue;
  blue.color = zvo::gdi::rgb(0, 0, 255);
  recorder.fillRect({0, 0, 50, 40}, blue);
  recorder.finish().save(emf);
  messages->openNames.push_back(emf);
  window->NLoadBKMenu->actions().at(0)->trigger();
  EXPECT_EQ(holder()->strBKImgRAWContent, emf);
  // The command, the separator and two pictures: a new path adds an entry where the repeated one
  // did not.
  EXPECT_EQ(window->NLoadBKMenu->actions().size(), 4);
  EXPECT_EQ(grabPaper(QStringLiteral("design-background-emf.png")).pixel(30, 20), qRgb(0, 0, 255));
  EXPECT_EQ(warnings().size(), 1) << "only the broken file warned";
}

// The item's left runs through three states: 100 from the script, 110 once stored by Apply, 130 as
// a change not yet stored. Cancel returns to the stored state, restore-all to the script's.
TEST_F(DesignTest, ApplyCancelAndRestoreAllThroughTheWindowsButtons) {
  TModiControl* m = addRect(10, 10, 50, 20);
  holder()->SetPrintItems(false, cdsSetup);
  open(cdsSetup);
  EXPECT_FALSE(window->ButtonApply->isEnabled());
  click(m, {5, 5});
  window->BTRight->click();
  ASSERT_TRUE(window->ButtonApply->isEnabled());
  window->ButtonApply->click();
  EXPECT_FALSE(window->ButtonApply->isEnabled());
  // The name is read after Apply has run, and the test then checks that Apply really created the
  // file.
  const QString file = control->ZvoRecX->SData.strIniFileName;
  ASSERT_TRUE(QFile::exists(file));
  // Apply also clears the item's own change flag, so a later change can be told from a stored one.
  EXPECT_FALSE(m->blChanged);
  // A move after the Apply goes back to the stored place with Cancel.
  click(m, {5, 5});
  window->BTRight->click();
  window->BTRight->click();
  EXPECT_EQ(m->i10Left(), 130);
  window->ButtonCancel->click();
  EXPECT_EQ(m->i10Left(), 110);
  // Nothing is left to take back, so the button is disabled again.
  EXPECT_FALSE(window->ButtonCancel->isEnabled());
  // Restore all, then Apply: the stored layout goes.
  window->MenuEntry("NDefaultAll")->trigger();
  EXPECT_EQ(m->i10Left(), 100);
  EXPECT_FALSE(window->MenuEntry("NDefaultAll")->isEnabled()) << "a restore is pending";
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  // Restore-all by itself moves the items on screen and leaves the file alone. It is this Apply
  // that deletes the stored layout, after which the entry can be used again.
  window->ButtonApply->click();
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(window->MenuEntry("NDefaultAll")->isEnabled());
}

TEST_F(DesignTest, TheDesignMenuWritesTheCodeIntoThePanel) {
  addRect(10, 10, 50, 20);
  open(cdsDesign);
  ASSERT_NE(window->RichEditPanel, nullptr);
  EXPECT_TRUE(window->RichEditPanel->isHidden());
  window->MenuEntry("NCreateCode")->trigger();
  EXPECT_FALSE(window->RichEditPanel->isHidden());
  // Showing an item's values hides the panel again.
  window->dispControlPos(holder()->Item(0));
  EXPECT_TRUE(window->RichEditPanel->isHidden());
}

namespace {

// Apply, Cancel, restore-all and the code entry, as a user clicks them.

class DesignWindowCommandsTest : public DesignTest {
 protected:
  // A layout left on disk by an earlier run could move the item away from its scripted place, so
  // the file goes before the item is added. The window is already open when a test body starts.
  void SetUp() override {
    DesignTest::SetUp();
    QFile::remove(layoutFile());
    text = addText(10, 20, 100, 30, "hello");
    holder()->SetPrintItems(false, zvox::cdsDesign);
    open();
  }
  // The file is removed while the fixture is still set up, so that no stored layout reaches the
  // next test.
  void TearDown() override {
    QFile::remove(layoutFile());
    DesignTest::TearDown();
  }
  // The name is derived from the task name "task", the same one that the script code checked below
  // carries in PRINT_INIT.
  static QString layoutFile() { return zvox::GetPrintIniFileName(true, QString(), QStringLiteral("task")); }
  QAction* restoreAll() { return window->MenuEntry(QStringLiteral("NDefaultAll")); }
  zvox::TModiControl* text = nullptr;
};

TEST_F(DesignWindowCommandsTest, ApplyCancelAndRestoreAllFromTheButtons) {
  EXPECT_FALSE(window->ButtonApply->isEnabled());
  EXPECT_FALSE(window->ButtonCancel->isEnabled());
  EXPECT_TRUE(restoreAll()->isEnabled());
  // The item is moved by code and not by a tool. The Apply button still has to notice it.
  text->Seti10Left(500);  // the window follows every change of bounds
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  window->ButtonApply->click();
  EXPECT_FALSE(window->ButtonApply->isEnabled());
  // The file keeps whole pixels: 500 tenths are stored as 50, under the item's index counted from
  // 0.
  EXPECT_EQ(zvo::ini::IniFile(layoutFile()).readString(QStringLiteral("PRNLEFT"), QStringLiteral("ITEM0")),
            QStringLiteral("50"));
  // This change is never applied, so Cancel has to drop it and return to the 500 read back from
  // the layout.
  text->Seti10Left(900);
  window->ButtonCancel->click();
  EXPECT_EQ(text->i10Left(), 500) << "back to the stored place";
  restoreAll()->trigger();
  // The scripted left of 20 pixels, not the stored 50.
  EXPECT_EQ(text->i10Left(), 200);
  EXPECT_FALSE(restoreAll()->isEnabled());
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  window->ButtonApply->click();
  EXPECT_FALSE(QFileInfo::exists(layoutFile()));
  EXPECT_TRUE(restoreAll()->isEnabled());
}

TEST_F(DesignWindowCommandsTest, TheCodeEntryShowsThePanelOverThePaper) {
  ASSERT_NE(window->codePanel, nullptr);
  EXPECT_FALSE(window->codePanel->isVisible());
  // Set to true first, so that the change to false can be seen when the panel opens.
  window->MainScrollFocus = true;
  window->MenuEntry(QStringLiteral("NCreateCode"))->trigger();
  EXPECT_TRUE(window->codePanel->isVisible());
  EXPECT_FALSE(window->MainScrollFocus);
  // The order of the numbers is top, left, width, height, as in the call that made the item.
  EXPECT_TRUE(window->codePanel->code().contains(QStringLiteral("ZELVO.ADD_PRINT_TEXT(10,20,100,30,\"hello\");")));
  // The panel has just been shown, so pending events run first to lay it out before the picture is
  // taken.
  QApplication::processEvents();
  const QImage shot = holder()->form()->grab().toImage();
  shot.save(outputFolder() + QStringLiteral("/design_code_panel.png"));
  // The expected colour is read from the widget's palette, so a change of theme does not break the
  // check. Finding it in the picture of the whole form shows that the panel lies on top of the
  // paper.
  const QColor tip = window->codePanel->RichEditProChars->palette().color(QPalette::Base);
  const QPoint inside = window->codePanel->RichEditProChars->mapTo(holder()->form(), QPoint(520, 300));
  EXPECT_EQ(shot.pixelColor(inside).rgb(), tip.rgb());
  // Showing an item's place hides the panel again.
  window->dispControlPos(text);
  EXPECT_FALSE(window->codePanel->isVisible());
  // The script's code is the same text without the panel's first line.
  EXPECT_TRUE(call("GET_VALUE", {Variant("programcodes")}).toText().startsWith(QStringLiteral("ZELVO.PRINT_INIT(\"task\");")));
}

// The code of a task edited in the window, run by the zelvo host, gives the same code again.
TEST_F(DesignWindowCommandsTest, TheCodeOfAnEditedTaskReplaysThroughTheHost) {
  // The indexes follow the order of adding: the text from SetUp is 0, then the rectangle 1, the
  // header 2, the QR code 3, the text to delete 4 and the chart 5. Item(3) and Item(5) below
  // depend on it. The quotes and the closing tag in the header are there to test the escaping in
  // the generated code.
  zvox::TModiControl* rect = addRect(60, 20, 50, 40);
  zvox::TModiControl* head = addText(120, 20, 150, 20, "header \"quoted\" </script>");
  call("ADD_PRINT_BARCODE", {Variant(int32_t{160}), Variant(int32_t{20}), Variant(int32_t{80}), Variant(int32_t{80}),
                             Variant("QRCode"), Variant("qr")});
  zvox::TModiControl* gone = addText(260, 20, 100, 20, "to delete");
  call("ADD_PRINT_CHART", {Variant(int32_t{300}), Variant(int32_t{20}), Variant(int32_t{240}), Variant(int32_t{160}),
                           Variant("1-5"), Variant("")});
  // The barcode and the chart were added by script, so their controls are looked up after the
  // views have been brought up to date.
  window->SyncViews();
  zvox::TModiControl* qr = holder()->Item(3);
  zvox::TModiControl* chart = holder()->Item(5);
  holder()->SetPrintItems(false, zvox::cdsDesign);
  // SetUp opened the window before these items existed. Closing and showing it again starts the
  // editing with all six.
  window->Close();
  open();
  // A body drag, a handle resize, a nudge, tools, a role, a lock, an insert and a delete.
  drag(text, {5, 5}, {{6, 0}, {6, 0}, {0, 6}});
  click(rect, {5, 5});
  drag(rect, {2, 2}, {{5, 0}, {0, 5}}, {}, 5);
  // The key goes straight to the window's key handler, so the test does not depend on which widget
  // has the focus. It acts on the rectangle, which is still selected.
  window->EditFocusKeyDown(Qt::Key_Right, Qt::ControlModifier);
  click(head, {5, 5});
  window->ToolBold->click();
  messages->colors.push_back(QColor(255, 0, 0));
  window->SpeedColor->click();
  window->MenuEntry("NClientHead")->trigger();
  window->MenuEntry("NPosRight")->trigger();
  click(qr, {5, 5});
  window->UpAngleButton->click();
  window->NInsertTxtClick(zvox::design::InsertKind::Text);
  window->NInsertTxtClick(zvox::design::InsertKind::Ellipse);
  click(gone, {5, 5});
  // The deleted item stays as an object that is no longer visible. That is why its pointer can
  // still be asked after the close, and why the generated code must leave it out.
  window->NCtrlDelClick();
  // The background picture placed and sized in its dialog.
  QTemporaryDir pictures;
  const QString ground = pictures.filePath(QStringLiteral("ground.png"));
  QImage groundPicture(80, 40, QImage::Format_RGB32);
  groundPicture.fill(QColor(200, 200, 200));
  ASSERT_TRUE(groundPicture.save(ground));
  messages->openNames.push_back(ground);
  window->MenuEntry("NLoadBK")->trigger();
  window->MenuEntry("NSetupBK")->trigger();
  zvox::design::TGroundSetupForm* groundDialog = window->GroundSetupForm;
  ASSERT_NE(groundDialog, nullptr);
  const std::pair<QLineEdit*, const char*> groundEdits[] = {{groundDialog->LeftEdit, "30"},
                                                            {groundDialog->TopEdit, "45"}};
  // Real key input, ended by Return, runs the fields' own handling. The focus has to be moved into
  // each field before typing.
  for (const auto& [edit, value] : groundEdits) {
    zvo::test::focusInto(edit);
    zvo::test::typeText(edit, QString::fromLatin1(value));
    zvo::test::pressKey(edit, Qt::Key_Return);
  }
  // The custom size has to be chosen before the width is typed, because the width field is enabled
  // in that size mode alone.
  groundDialog->RadioItems[2]->click();
  zvo::test::focusInto(groundDialog->WidthEdit);
  zvo::test::typeText(groundDialog->WidthEdit, QStringLiteral("100"));
  zvo::test::pressKey(groundDialog->WidthEdit, Qt::Key_Return);
  groundDialog->ButtonOK->click();
  // The place is taken over as typed, 30 and 45. Just the width was entered, and the height
  // follows from the 80 by 40 picture: 378 wide gives 189 high, still two to one.
  ASSERT_EQ(window->BackImage->geometry(), QRect(30, 45, 378, 189));
  // The chart style dialog: marks, 3D, turn, legend, a title, a wall colour, then OK.
  QWidget* plot = chart->ChartControl()->MainChart;
  // A double click on the chart itself opens its style dialog, so the event goes to the plot
  // widget inside the item.
  send(plot, QEvent::MouseButtonDblClick, plot->mapToGlobal(QPoint(20, 20)), Qt::LeftButton, Qt::LeftButton, {});
  zvox::design::TSetChartStyleForm* style = window->SetChartStyleForm;
  ASSERT_NE(style, nullptr);
  style->RadioMarkStyle->button(3)->click();
  style->RadioLegPosition->button(2)->click();
  style->ScrollBar3D->setValue(40);
  style->ScrollBarR->setValue(300);
  style->EditTitle->setText(QStringLiteral("Sales \"Q1\" </script>"));
  style->EditBottomAx->setText(QStringLiteral("month"));
  // Queued for the colour request that the mouse press on the wall colour field causes below.
  messages->colors.push_back(QColor(0, 0, 255));
  // The field reacts to a mouse press and has no click() to call, so the event is built by hand
  // with a local and a global position.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), style->LeftWallColor->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(style->LeftWallColor, &press);
  style->ButtonOK->click();
  window->Close();
  // The checks on the items and on the code follow the window's close, so what was edited has to
  // outlast the window.
  EXPECT_FALSE(gone->Visible());
  EXPECT_EQ(text->i10Left(), 320);
  const QString code = call("GET_VALUE", {Variant("programcodes")}).toText();
  ASSERT_TRUE(code.contains(QStringLiteral("ADD_PRINT_ELLIPSE("))) << code.toStdString();
  ASSERT_FALSE(code.contains(QStringLiteral("to delete")));
  // The values set in the dialogs, as they appear in the code: 40 and 300 come from the two scroll
  // bars, and blue is written as #0000FF. Quotes get a backslash, and the closing tag is written
  // as <\/script> so that it cannot end a script block in a page.
  for (const char* line : {"\"BKIMG_LEFT\",30);", "\"BKIMG_TOP\",45);", "\"BKIMG_WIDTH\",378);",
                           "\"BKIMG_HEIGHT\",189);",
                           "\"ChartStyle\",\"-----23-40---300---\"", "\"ChartTitle\",\"Sales \\\"Q1\\\" <\\/script>\"",
                           "\"ChartBottomTitle\",\"month\"", "\"LeftWallColor\",\"#0000FF\""})
    EXPECT_TRUE(code.contains(QString::fromLatin1(line))) << line << "\n" << code.toStdString();

  // Running the code in the host and asking for the code again must give the same text, character
  // by character. An edit that is written but not read back, or read back differently, shows up
  // here even without a check of its own.
  const zvo::test::HostReplay replay = zvo::test::replayThroughHost(QStringLiteral(ZELVO_HOST_BIN), code);
  EXPECT_EQ(replay.code.toStdString(), code.toStdString()) << replay.errors.toStdString();
}

}  // namespace

// The window's picture is the task's: it prints from the output the window's buttons use, and a
// cleared one prints no more.
TEST_F(DesignTest, ThePictureTheWindowLoadsIsTheOneTheOutputPrints) {
  QTemporaryDir dir;
  const QString ground = dir.filePath(QStringLiteral("ground.png"));
  QImage picture(120, 90, QImage::Format_RGB32);
  picture.fill(QColor(255, 255, 0));
  ASSERT_TRUE(picture.save(ground));
  // Saves the task as a picture and reads it back. A page that was not written gives a null image,
  // which the caller checks before looking at its pixels. The file goes away with the temporary
  // folder.
  auto printed = [&](const char* name) {
    const QString page = dir.filePath(QString::fromLatin1(name));
    messages->consents = {{true, false}};  // the user lets the page be written, once
    const Variant saved = call("SAVE_TO_FILE", {Variant(page)});
    EXPECT_EQ(saved, Variant(true)) << saved.toText().toStdString() << warnings().join('\n').toStdString();
    return QImage(page);
  };
  const struct {
    int row;
    const char* name;
    bool clear;  // the background menu's clear entry after loading
    QRgb inside;
  } rows[] = {
      {1, "loaded.png", false, qRgb(255, 255, 0)},
      {2, "cleared.png", true, qRgb(255, 255, 255)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    // A save ends the task: each row sets its modes again in the next one.
    call("SET_SHOW_MODE", {Variant("BKIMG_PRINT"), Variant(true)});
    call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
    open();
    // The load command moves once a picture has been loaded: from row 2 on it is the first action
    // of the submenu, so the next line takes it from wherever it is now.
    messages->openNames.push_back(ground);
    (window->NLoadBKMenu ? window->NLoadBKMenu->actions().at(0) : window->MenuEntry("NLoadBK"))->trigger();
    ASSERT_EQ(holder()->strBKImgRAWContent, ground);
    // Clearing comes after a load that worked, so a white page in row 2 is the result of the clear
    // entry and not of a missing picture.
    if (r.clear) window->MenuEntry("NClearBK")->trigger();
    // The window is closed before the page is saved, so the picture has to belong to the task and
    // not to the open window.
    window->Close();
    const QImage page = printed(r.name);
    ASSERT_FALSE(page.isNull());
    // The middle of the 120 by 90 picture. The second point, at 200, 200, lies outside it and
    // stays white, so the picture is neither stretched nor repeated over the page.
    EXPECT_EQ(page.pixel(60, 45), r.inside) << "inside the picture";
    EXPECT_EQ(page.pixel(200, 200), qRgb(255, 255, 255)) << "beside it";
  }
}

// A script's picture shows in the window where the script put it, at the size it gave, and its
// dialog opens on the custom size that a scripted width or height means.
TEST_F(DesignTest, TheScriptsPictureShowsWhereTheScriptPutIt) {
  QTemporaryDir dir;
  // The picture has two colours side by side, so a part drawn at the wrong scale or cut off puts
  // the wrong colour at a measured point.
  auto save = [&](const char* name, int w, int h, QColor left, QColor right) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(left);
    for (int y = 0; y < h; ++y)
      for (int x = w / 2; x < w; ++x) picture.setPixel(x, y, right.rgb());
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(picture.save(path));
    return path;
  };
  const QString first = save("first.png", 80, 40, QColor(0, 160, 0), QColor(0, 0, 200));
  const QString second = save("second.png", 30, 60, QColor(200, 0, 0), QColor(200, 0, 0));
  // With one size given, the other follows the picture's shape: row 3 has 160 * 40 / 80 = 80 high,
  // row 4 has 60 * 80 / 40 = 120 wide. A scripted size gives tag 2, a scripted place alone leaves
  // it at 0.
  const struct {
    int row;
    std::vector<std::pair<const char*, Variant>> script;  // members after the picture, before the window shows
    QString picture;
    QRect shown;
    int tag;
  } rows[] = {
      {1, {}, first, QRect(1, 1, 80, 40), 0},
      {2, {{"BKIMG_LEFT", Variant(int32_t{20})}}, first, QRect(20, 1, 80, 40), 0},
      {3, {{"BKIMG_WIDTH", Variant(int32_t{160})}, {"BKIMG_TOP", Variant(int32_t{30})}}, first,
       QRect(1, 30, 160, 80), 2},
      {4, {{"BKIMG_HEIGHT", Variant(int32_t{60})}}, first, QRect(1, 1, 120, 60), 2},
      // A new picture sizes itself again.
      {5, {}, second, QRect(1, 1, 30, 60), 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    // The picture comes before its members, because a new picture resets place and size. Row 3 is
    // back at left 1 after row 2 had set 20, and row 5 has its natural size after row 4's height.
    call("ADD_PRINT_SETUP_BKIMG", {Variant(r.picture)});
    for (const auto& [mode, value] : r.script) call("SET_SHOW_MODE", {Variant(mode), value});
    open();
    EXPECT_FALSE(window->BackImage->isHidden());
    EXPECT_EQ(window->BackImage->geometry(), r.shown);
    EXPECT_EQ(holder()->BackImageTag, r.tag);
    const QImage shot = grabPaper(QStringLiteral("design-script-background-%1.png").arg(r.row));
    const QColor left = r.picture == first ? QColor(0, 160, 0) : QColor(200, 0, 0);
    // Both halves near the picture's bottom (the paper pin covers the top-left corner), in the
    // grabbed paper area's pixels.
    const int y = r.shown.height() - 3;
    // In row 4 the picture is 120 by 60, so the points are 30 and 117 across and 57 down: one in
    // each half, far from the border between the colours, where scaling could mix them.
    const QPoint leftHalf = window->BackImage->mapTo(window->PaperHost, QPoint(r.shown.width() / 4, y));
    const QPoint rightHalf = window->BackImage->mapTo(window->PaperHost, QPoint(r.shown.width() - 3, y));
    EXPECT_EQ(shot.pixelColor(leftHalf), left);
    EXPECT_EQ(shot.pixelColor(rightHalf), r.picture == first ? QColor(0, 0, 200) : left);
    // The dialog opens on the stored size mode; Cancel leaves the picture as the script put it.
    window->MenuEntry("NSetupBK")->trigger();
    // A QPointer turns null when the dialog is deleted, whereas a plain pointer would be left
    // dangling after Cancel.
    QPointer<TGroundSetupForm> d = window->GroundSetupForm;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->RadioGroup1Index(), r.tag);
    EXPECT_EQ(d->WidthEdit->isEnabled(), r.tag == 2);
    d->ButtonCancel->click();
    // Carries out deletions requested with deleteLater(), which would otherwise wait for an event
    // loop. A dialog due for deletion is thus gone before the next row opens its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->BackImage->geometry(), r.shown);
    window->Close();
  }
  // Cleared by a new task, the window shows none.
  call("PRINT_INIT", {Variant("next")});
  // Row 5 ended with a picture set, so a hidden picture here is the effect of the new task.
  open();
  EXPECT_TRUE(window->BackImage->isHidden());
}
