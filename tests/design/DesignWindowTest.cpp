// The window as a whole: tools by options, captions by language, the item list
// and text-border settings in CustmSetup.ini, the rulers and the counters.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>

#include "common/ScaleBarUnit.h"
#include "support/DesignFixture.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;

namespace {

// Each call opens the file afresh, so it reads what the window stored, not a value kept in memory.
// A missing file and a missing key both give an empty string, and the tests below use that to show
// that a key was not written.
QString iniValue(const QString& file, const char* key) {
  QSettings ini(file, QSettings::IniFormat);
  return ini.value(QStringLiteral("SetupInterface/") + QString::fromLatin1(key)).toString();
}

}  // namespace

// The same window is shown once per row. PRINT_INIT starts a new task and so drops the modes of
// the row before: row 5 expects the delete entry visible again after row 4 hid it.
TEST_F(DesignTest, OptionSetsShowAndEnableTheirTools) {
  struct Case {
    int row;
    const char* key;  // a show-mode key set to "1", or SETUP_ENABLESS "0" when null
    TPRNDesignSetupMode mode;
    bool moveEnabled, pinVisible, deleteEnabled, deleteVisible, applyVisible, toolTop;
  };
  // Row 1 has an empty key, sets no option and is the baseline. Rows 2 and 3 set the same option
  // and differ in mode: "0" switches off moving and hides the pin in cdsSetup but changes nothing
  // in cdsDesign. Deleting is disabled in each cdsSetup row, so there a visible entry does not
  // mean a usable one.
  const Case cases[] = {
      {1, "", cdsSetup, true, true, false, true, true, true},
      {2, nullptr, cdsSetup, false, false, false, true, true, true},
      {3, nullptr, cdsDesign, true, true, true, true, true, true},
      {4, "HIDE_DISBUTTIN_SETUP", cdsSetup, true, true, false, false, true, true},
      {5, "HIDE_ABUTTIN_SETUP", cdsSetup, true, true, false, true, false, true},
      {6, "HIDE_TOOLS_DESIGN", cdsDesign, true, true, true, true, true, false},
      {7, "HIDE_GROUND_LOCK", cdsSetup, true, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    // The null test must come first, because the next branch reads the first character of the key.
    if (!c.key)
      call("SET_SHOW_MODE", {Variant("SETUP_ENABLESS"), Variant("0")});
    else if (*c.key)
      call("SET_SHOW_MODE", {Variant(c.key), Variant("1")});
    open(c.mode);
    EXPECT_EQ(window->ToolBarMove->isEnabled(), c.moveEnabled);
    EXPECT_EQ(window->EditWidth->isEnabled(), c.moveEnabled);
    // isHidden() gives the widget's own state. isVisible() would also be false whenever a parent
    // is hidden.
    EXPECT_EQ(!window->PanelLock->isHidden(), c.pinVisible);
    EXPECT_EQ(window->MenuEntry("NCtrlDel")->isEnabled(), c.deleteEnabled);
    EXPECT_EQ(window->MenuEntry("NCtrlDel")->isVisible(), c.deleteVisible);
    EXPECT_EQ(window->MenuEntry("NPagePerty")->isEnabled(), c.deleteEnabled);
    EXPECT_EQ(!window->ButtonApply->isHidden(), c.applyVisible);
    EXPECT_EQ(!window->PanelToolTop->isHidden(), c.toolTop);
    EXPECT_FALSE(window->ButtonApply->isEnabled()) << "Apply starts disabled";
    EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{holder()->PaperControl.get()})
        << "the paper starts selected";
    // Row 2 passes a single character, yet the stored option still has 14 positions, so code may
    // read any of them by index.
    EXPECT_EQ(control->ZvoRecX->ShowModeOption.strSetupEnabless.size(), 14);
    window->Close();
    EXPECT_TRUE(holder()->lstSelects.empty()) << "closing empties the selection";
  }
}

TEST_F(DesignTest, CaptionsAndHintsInThreeLanguages) {
  struct Case {
    int row;
    int language;
    const char16_t* label8;
    const char16_t* rightHint;
    const char16_t* cancel;
    const char16_t* goRight;
    const char16_t* scalebar;
    const char16_t* apply;  // in the design window
  };
  // Rows 2 and 3 expect the same texts for languages 2 and 3. The blanks around some captions
  // belong to the expected text, so trimming a caption would fail the comparison.
  const Case cases[] = {
      {1, 1, u"Position", u"Rightward:CTRL+→ or CTRL+ALT+→", u"Cancel", u"Right Justify", u"Show Scalebar", u"Save"},
      {2, 2, u"位置移動", u"右移Ctrl+→或Ctrl+Alt+→", u"複原", u"向右靠齊 ", u"顯示尺規欄", u" 暫存 "},
      {3, 3, u"位置移動", u"右移Ctrl+→或Ctrl+Alt+→", u"複原", u"向右靠齊 ", u"顯示尺規欄", u" 暫存 "},
      {4, 0, u"位置移动", u"右移Ctrl+→或Ctrl+Alt+→", u"复原", u"向右靠齐 ", u"显示标尺", u" 暂存 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The language is set before the window shows. Rows follow one another with no restart, so
    // captions have to be right at each showing and not just at the first.
    intLanguage = c.language;
    open(cdsDesign);
    EXPECT_EQ(window->Label8->text(), QString::fromUtf16(c.label8));
    EXPECT_EQ(window->BTRight->toolTip(), QString::fromUtf16(c.rightHint));
    EXPECT_EQ(window->ButtonCancel->text(), QString::fromUtf16(c.cancel));
    EXPECT_EQ(window->MenuEntry("NGoRight")->text(), QString::fromUtf16(c.goRight));
    EXPECT_EQ(window->MenuEntry("ShowScalebar1")->text(), QString::fromUtf16(c.scalebar));
    EXPECT_EQ(window->ButtonApply->text(), QString::fromUtf16(c.apply));
    EXPECT_EQ(window->MenuEntry("TextShow3D")->text(), QStringLiteral("3D")) << "English in every language";
    window->Close();
  }
  // The same button and language give another word in the other mode: "Save" in cdsDesign, "Apply"
  // in cdsSetup.
  intLanguage = 1;
  open(cdsSetup);
  EXPECT_EQ(window->ButtonApply->text(), QStringLiteral("Apply"));
}

TEST_F(DesignTest, TheItemListStartsClosedForFewItemsUnlessAWidthIsStored) {
  struct Case {
    int row;
    int items;
    bool hideList;
    const char* storedWidth;
    const char* storedVisible;
    bool open;
  };
  // Nine items leave the list closed and ten open it, unless HIDE_ITEM_LIST is set (row 3). A
  // stored width brings in the stored visibility, which beats both the option (row 4) and the
  // count (row 5). In row 6 the width "x" is no number, so the stored "0" is ignored and twelve
  // items open the list.
  const Case cases[] = {
      {1, 9, false, nullptr, nullptr, false}, {2, 10, false, nullptr, nullptr, true},
      {3, 10, true, nullptr, nullptr, false}, {4, 3, true, "90", "1", true},
      {5, 12, false, "90", "0", false},       {6, 12, false, "x", "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    // The values stored for the row before would otherwise decide this one. The removal has to
    // come before the new values are written.
    QFile::remove(customSetupFile(QString()));
    for (int i = 0; i < c.items; ++i) addRect(10 * i, 10, 20, 5);
    if (c.hideList) call("SET_SHOW_MODE", {Variant("HIDE_ITEM_LIST"), Variant("1")});
    if (c.storedWidth) {
      CustmSetupValue(true, QString(), "SetupInterface", "SelectListWidth", c.storedWidth);
      CustmSetupValue(true, QString(), "SetupInterface", "SelectListVisible", c.storedVisible);
    }
    window->DataListOpenClick();  // a state before the showing that the showing must set
    open();
    // The panel and the button that reopens it are opposites: exactly one of them is shown.
    EXPECT_EQ(!window->DataListPanel->isHidden(), c.open);
    EXPECT_EQ(window->DataListOpen->isHidden(), c.open);
    // The list is filled even when it stays closed.
    EXPECT_EQ(window->LeftListBox->count(), c.items);
    window->Close();
  }
}

// The first check needs a start without a settings file, since one left behind would look as if
// the first close had written it.
TEST_F(DesignTest, TheFirstCloseWritesNothingLaterClosesWriteTheBorderKeys) {
  const QString file = customSetupFile(QString());
  open();
  window->Close();
  EXPECT_FALSE(QFile::exists(file)) << "untouched list and border entries on the first close";
  open();
  window->Close();
  // The three border keys describe one choice, and 3D is the look when neither script nor user has
  // picked another.
  EXPECT_EQ(iniValue(file, "TextShow3D"), QStringLiteral("1"));
  EXPECT_EQ(iniValue(file, "TextShowBorderSigle"), QStringLiteral("0"));
  EXPECT_EQ(iniValue(file, "TextShowBorderNone"), QStringLiteral("0"));
}

TEST_F(DesignTest, BorderKeysLiveInTheDefaultFolderListKeysFollowTheRoot) {
  // The root folder is set before the window shows, because it decides which file the list keys go
  // to.
  control->ZvoRecX->strLogoRootDir = QStringLiteral("designroot");
  const QString rootFile = customSetupFile(QStringLiteral("designroot"));
  const QString defaultFile = customSetupFile(QString());
  QFile::remove(rootFile);
  // A stored look wins over the script's: TEXT_SHOW_BORDER 1 asks for a single line.
  call("SET_SHOW_MODE", {Variant("TEXT_SHOW_BORDER"), Variant("1")});
  CustmSetupValue(true, QString(), "SetupInterface", "TextShow3D", "1");
  CustmSetupValue(true, QString(), "SetupInterface", "TextShowBorderSigle", "0");
  CustmSetupValue(true, QString(), "SetupInterface", "TextShowBorderNone", "0");
  TModiControl* text = addText(10, 10, 100, 20);
  // Clearing the flag here makes the later checks measure only what showing the window and
  // changing the look do to it.
  text->blChanged = false;
  open();
  EXPECT_EQ(text->TextControl()->BorderLook, 1) << "the stored 3D look";
  EXPECT_FALSE(text->blChanged) << "the look is a window option";
  // The close button of the list is passed as the sender. Closing the list this way is a user's
  // change, so the window's close below has list keys to write.
  window->CloseFormButtonClick(window->CloseDataList);  // the user closes the list
  // Clicking the checked entry again leaves none checked: no border.
  QAction* e3d = window->MenuEntry("TextShow3D");
  e3d->trigger();
  EXPECT_FALSE(e3d->isChecked());
  EXPECT_EQ(text->TextControl()->BorderLook, 3);
  EXPECT_FALSE(text->blChanged);
  window->Close();
  // The keys record which entry is checked, not the resulting look. With no entry checked all
  // three are 0, even the one for no border, although the look is 3.
  EXPECT_EQ(iniValue(defaultFile, "TextShow3D"), QStringLiteral("0"));
  EXPECT_EQ(iniValue(defaultFile, "TextShowBorderSigle"), QStringLiteral("0"));
  EXPECT_EQ(iniValue(defaultFile, "TextShowBorderNone"), QStringLiteral("0"));
  EXPECT_EQ(iniValue(rootFile, "SelectListVisible"), QStringLiteral("0"));
  EXPECT_FALSE(iniValue(rootFile, "SelectListWidth").isEmpty());
  EXPECT_TRUE(iniValue(defaultFile, "SelectListVisible").isEmpty()) << "list keys stay under the root";
  EXPECT_TRUE(iniValue(rootFile, "TextShow3D").isEmpty()) << "border keys stay in the default folder";
  QFile::remove(rootFile);
}

TEST_F(DesignTest, ShowingResetsThePrintCounterAndTheRulersFollowTheOption) {
  // Values other than the defaults, so that the reset on showing can be seen.
  holder()->iPrintedTimesInSetup = 3;
  holder()->strPrintedLastExJobID = "7";
  call("SET_SHOW_MODE", {Variant("SHOW_SCALEBAR"), Variant("1")});
  open();
  EXPECT_EQ(holder()->iPrintedTimesInSetup, 0);
  EXPECT_TRUE(holder()->strPrintedLastExJobID.isEmpty());
  EXPECT_FALSE(window->TopScalPanel->isHidden());
  EXPECT_FALSE(window->LeftScalPanel->isHidden());
  // The paper's far corner scrolled into view moves the rulers' zero.
  holder()->PaperControl->Seti10Width(30000);
  holder()->PaperControl->Seti10Height(30000);
  // The scroll bars get their range from the new paper size once the layout has run. Without these
  // two steps setValue() would be cut to the old range.
  window->SyncViews();
  QApplication::processEvents();
  window->MainScrollBox->horizontalScrollBar()->setValue(40);
  window->MainScrollBox->verticalScrollBar()->setValue(25);
  // The expected zero is computed from the bar's actual value, because setValue() limits 40 to the
  // range. If 40 is reached, the top ruler's zero is 20 - 40 = -20.
  EXPECT_EQ(holder()->topScaleBar->ZeroPos(), 20 - window->MainScrollBox->horizontalScrollBar()->value());
  EXPECT_EQ(holder()->leftScaleBar->ZeroPos(), -window->MainScrollBox->verticalScrollBar()->value());
  // With a bar still at 0 the check of the left ruler would pass without any scrolling.
  EXPECT_GT(window->MainScrollBox->verticalScrollBar()->value(), 0);
  QAction* scale = window->MenuEntry("ShowScalebar1");
  scale->trigger();
  EXPECT_TRUE(window->TopScalPanel->isHidden());
}

TEST_F(DesignTest, TheEmbeddedCloseButtonFollowsPosition14) {
  call("SET_SHOW_MODE", {Variant("DESIGN_IN_BROWSE"), Variant("1")});
  open();
  EXPECT_FALSE(window->CloseFormButton->isHidden());
  EXPECT_EQ(window->CloseFormButton->property("Tag").toInt(), 1);
  window->CloseFormButton->click();
  EXPECT_FALSE(window->IsOpen()) << "its click closes the window";
  // Thirteen ones and a final 0 switch off just position 14. No new task starts in between, so
  // DESIGN_IN_BROWSE is still set and the position wins over it.
  call("SET_SHOW_MODE", {Variant("SETUP_ENABLESS"), Variant("11111111111110")});
  open();
  EXPECT_TRUE(window->CloseFormButton->isHidden());
}

TEST_F(DesignTest, TheWholeWindowShowsItsToolsListAndPaper) {
  for (int i = 0; i < 10; ++i) addRect(20 + 30 * i, 40, 120, 20);
  addText(340, 40, 200, 24, "Zelvo");
  open();
  // A fixed size, followed by the pending layout events, keeps the points measured below in the
  // same place on each run.
  holder()->form()->resize(937, 634);
  QApplication::processEvents();
  const QImage shot = holder()->form()->grab().toImage();
  shot.save(outputFolder() + QStringLiteral("/design-window.png"));
  EXPECT_EQ(window->PanelToolTop->height(), 56);
  EXPECT_FALSE(window->DataListPanel->isHidden()) << "ten items: the list starts open";
  EXPECT_GT(window->DataListPanel->width(), 0);
  // The paper is white where no item lies.
  const QPoint paperPoint = window->PaperScrollBox->mapTo(holder()->form(), QPoint(600, 100));
  // The widest item ends 240 pixels from the paper's left edge, so x = 600 lies well to the right
  // of them all.
  EXPECT_EQ(shot.pixel(paperPoint), qRgb(255, 255, 255));
}
