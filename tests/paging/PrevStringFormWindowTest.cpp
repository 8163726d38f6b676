// The preview window: captions, status bar, the showing rules, option items,
// page percentages, the preview actions, a modal run driven by timers and the
// window inside the control.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "support/BuilderTestTask.h"
#include "platform/ini/IniFile.h"
#include "common/Messages.h"
#include "paging/PrevStringFormUnit.h"
#include "support/PrinterTestEnv.h"
#include "common/SetupFolder.h"
#include "paging/zvoPreviewUnit.h"

namespace zvox {
namespace {

using zvo::com::Variant;

// Drives a preview window through its handlers, actions and timers and reads the result back from
// its widgets. A BuilderTask owns both the record and the window, and the accessors look both up
// anew, so what a test sets in the record is what its window reads. The usual order is to set
// options, build the pages with zvpreview, run the showing rules with ShowOnce, then look at the
// widgets. MakeTask throws away the task with its options, so options belong after it. Only
// iniName outlives a task, which lets stored choices reach the next one. The global intLanguage
// picks the texts and has to be set before the call that writes them.
class PreviewWindowTest : public PrinterEnvTest {
 protected:
  // The printer environment comes up before a task is built in it. Three pages are the fewest that
  // give a first, a middle and a last page, which the page button checks rely on.
  void SetUp() override {
    PrinterEnvTest::SetUp();
    MakeTask(3);
  }
  void TearDown() override {
    // The task goes while the printer environment still stands. No event loop runs between tests,
    // so objects given to deleteLater would linger; sending the DeferredDelete events by hand
    // destroys them here and not in a later test.
    task.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrinterEnvTest::TearDown();
  }

  // A new task (and window) of that many pages, each with its number written large.
  void MakeTask(int pages) {
    // Assigning alone would build the new task while the old one still lived. After this,
    // references taken earlier from data(), show() or form() dangle, so call the accessors again.
    task.reset();
    task = std::make_unique<test::BuilderTask>();
    // The fourth argument moves with the page, 200, 320 and 440 for pages 1 to 3, so two pages
    // differ in more than one digit when their pictures are compared.
    for (int page = 1; page <= pages; ++page)
      task->PageText(page, QStringLiteral("PAGE %1").arg(page), 80, 80 + 120 * page, 500, 120, 80);
    // iniName is empty until UseLayoutFile has run. From then on later tasks open the same file,
    // as a second preview of the same page would.
    if (!iniName.isEmpty()) task->OpenLayoutFile(iniName);
  }
  // Opens the file for the current task as well, so a test can call this without a new MakeTask.
  // The file lies in the temporary folder and goes with it.
  void UseLayoutFile() {
    iniName = dir.filePath(QStringLiteral("PrintSetups_task.ini"));
    task->OpenLayoutFile(iniName);
  }
  // Reads through an IniFile of its own, not through the task's, so the answer is what was stored
  // and not what the window remembers. "(none)" tells a key that was never written from one
  // holding "0".
  QString Stored(const char* key) {
    return zvo::ini::IniFile(iniName).readString(QStringLiteral("PRNSETUP"), QLatin1String(key), QStringLiteral("(none)"));
  }
  // Shows and hides the window once, so that its showing rules run.
  void ShowOnce() {
    // Qt delivers the show event inside show(), so the rules have run when this returns and no
    // event processing is needed. The window is hidden again afterwards, which decides how its
    // children can be checked.
    form().show();
    form().hide();
  }
  // Panel 0 carries the status and mouse hint texts, panel 1 the page number and paper size.
  QString Status(int panel) { return form().StatusPanels[panel]->text(); }

  TprnSetup& data() { return task->rec->SData; }
  TShowOption& show() { return task->rec->ShowModeOption; }
  TPrevStringForm& form() { return task->form; }

  // Owns the window too. TearDown empties it before the members below are destroyed, so the
  // temporary folder is removed with no task left.
  std::unique_ptr<test::BuilderTask> task;
  QTemporaryDir dir;
  QString iniName;
};

TEST_F(PreviewWindowTest, CaptionsInTheThreeLanguages) {
  struct Case {
    int language;
    const char *title, *zoomH, *zoomHHint, *normalHint, *first, *last, *setup, *setupHint, *print, *close;
    const char *printButton, *cancel, *thenClose, *popClose, *twoSided, *status, *toolbar, *scalebar, *saveAs,
        *textMode;
    const char* percents[6];
  } cases[] = {
      {0, "打印预览", "适高", "自适应高度", "正常100%显示", "首页", "尾页", "设置", "打印设置", "打印", "关闭",
       "打印(&P)", "关闭(&C)", "打印完毕关闭本窗口", "打印后关闭窗口", "人工双面打印", "状态提示：", "显示工具栏",
       "显示标尺", "另存为文件...", "纯文本行模式打印",
       {"按整宽", "按整高", "按整页", "整宽不变形", "整高不变形", "其它比例"}},
      {1, "Preview for Print", "ZoomH", "ZoomToHeight", "Normal Size", "First", "Last", "Setup", "Printer Setup",
       "Print", "Close", "Print(&P)", "Cancel(&C)", "Close Window After Print", "Close Window After Print",
       "Double-Sided Print", "Status:", "Show Toolbar", "Show Scalebar", "Save as ...", "Text Mode Only",
       {"Full-Width", "Full-Height", "Full-Page", "Auto-Width", "Auto-Height", "OtherPercent"}},
      {2, "預覽列印", "適高", "自適應高度", "正常100%顯示", "首頁", "尾頁", "設置", "列印設置", "列印", "關閉",
       "列印(&P)", "取消(&C)", "列印完畢關閉本窗口", "列印完畢關閉本窗口", "人工雙面列印", "狀態提示：", "顯示工具欄",
       "顯示尺規欄", "另存成文檔...", "純文本行模式列印",
       {"Full-Width", "Full-Height", "Full-Page", "Auto-Width", "Auto-Height", "OtherPercent"}},
  };
  const auto u = [](const char* s) { return QString::fromUtf8(s); };
  for (const Case& c : cases) {
    intLanguage = c.language;
    // A window of its own for each language: the fixture's window was built in SetUp, before
    // intLanguage was set here. It is neither shown nor given pages, so the checks below see what
    // construction alone sets up.
    TPrevStringForm f(task->rec.get());
    EXPECT_EQ(f.windowTitle(), u(c.title));
    EXPECT_EQ(f.bbZoomH->text(), u(c.zoomH));
    EXPECT_EQ(f.bbZoomH->toolTip(), u(c.zoomHHint));
    EXPECT_EQ(f.bbZoomNormal->toolTip(), u(c.normalHint));
    EXPECT_EQ(f.NFirst->text(), u(c.first));
    EXPECT_EQ(f.NLast->text(), u(c.last));
    EXPECT_EQ(f.ToolButtonSetup->text(), u(c.setup));
    EXPECT_EQ(f.ToolButtonSetup->toolTip(), u(c.setupHint));
    EXPECT_EQ(f.ToolButtonPrint->text(), u(c.print));
    EXPECT_EQ(f.ToolButtonClose->text(), u(c.close));
    EXPECT_EQ(f.PrintButton->text(), u(c.printButton));
    EXPECT_EQ(f.PrintCanelButton->text(), u(c.cancel));
    EXPECT_EQ(f.CheckThenClose->text(), u(c.thenClose));
    EXPECT_EQ(f.PopMenuCheck->text(), u(c.popClose));
    EXPECT_EQ(f.PopDoubleSideCheck->text(), u(c.twoSided));
    EXPECT_EQ(f.pop2DoubleSideCheck->text(), u(c.twoSided));
    EXPECT_EQ(f.StatusPanels[0]->text(), u(c.status));
    EXPECT_EQ(f.PopMenuDToolbar->text(), u(c.toolbar));
    EXPECT_EQ(f.NScalebar->text(), u(c.scalebar));
    EXPECT_EQ(f.NSaveAs->text(), u(c.saveAs));
    EXPECT_EQ(f.NtextMode->text(), u(c.textMode));
    EXPECT_EQ(f.ToolButtonRotate->toolTip(), QStringLiteral("Rotate"));
    // Twelve percentages, then six page-scaling choices; "100%" chosen.
    ASSERT_EQ(f.ComboBoxPerCent->count(), 18);
    const char* steps[] = {"30%", "50%", "60%", "70%", "80%", "85%", "90%", "95%", "100%", "125%", "150%", "200%"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(f.ComboBoxPerCent->itemText(i), u(steps[i]));
    // The scaling choices follow the twelve percentages, so i = 0 is item 12 and i = 5 is item 17,
    // the entry for a scale that is not in the list. Other tests use these indexes, so a new
    // percentage would shift them.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.ComboBoxPerCent->itemText(12 + i), u(c.percents[i])) << c.language;
    EXPECT_EQ(f.ComboBoxPerCent->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(f.ComboBoxPerCent->maxVisibleItems(), 16);
    EXPECT_TRUE(f.bbZoomH->isChecked());
    EXPECT_TRUE(f.PopMenuDToolbar->isChecked());
  }
}

TEST_F(PreviewWindowTest, StatusBarTextsAndPageButtons) {
  struct Case {
    int language;
    const char *panel0, *page1, *page3, *processing, *idle;
  } cases[] = {
      {1, "Status:", "1 of 3 pages,size:210.0mm×297.0mm", "3 of 3 pages,size:210.0mm×297.0mm",
       "status:processing data......", "status:"},
      {0, "状态提示：", "第1页/共3页  纸张:210.0mm×297.0mm", "第3页/共3页  纸张:210.0mm×297.0mm",
       "状态提示：正在处理数据......", "状态提示："},
      {2, "狀態提示：", "1 of 3 pages,size:210.0mm×297.0mm", "3 of 3 pages,size:210.0mm×297.0mm",
       "狀態提示：正在處理數據......", "狀態提示："},
  };
  // The page texts and buttons need built pages; the assertion stops the test here if the build
  // left no printer.
  form().zvpreview(false);
  ASSERT_NE(form().myPreview->ZVPrinter(), nullptr);
  for (const Case& c : cases) {
    intLanguage = c.language;
    // The same window serves all three languages: going to a page writes both panels again in the
    // language now set, so nothing has to be rebuilt.
    form().NFirstClick();
    EXPECT_EQ(Status(0), QString::fromUtf8(c.panel0));
    EXPECT_EQ(Status(1), QString::fromUtf8(c.page1));
    // A panel more than 5 pixels too narrow grows to the text and 5 pixels.
    EXPECT_GE(form().StatusPanels[1]->minimumWidth() + 5,
              form().StatusPanels[1]->fontMetrics().horizontalAdvance(Status(1)));
    // A lower bound that holds for the shorter texts too: whichever language comes first, the
    // panel keeps at least 210 pixels.
    EXPECT_GE(form().StatusPanels[1]->minimumWidth(), 210);
    form().NLastClick();
    EXPECT_EQ(Status(1), QString::fromUtf8(c.page3));
    // Switching on adds the processing text, switching off puts back the bare caption, again in
    // the current language.
    form().ShowProcessingStatusOn(true);
    EXPECT_EQ(Status(0), QString::fromUtf8(c.processing));
    form().ShowProcessingStatusOn(false);
    EXPECT_EQ(Status(0), QString::fromUtf8(c.idle));
  }
  // Which page buttons work on which page.
  struct Page {
    // The rows form one walk, each starting on the page the row before it left, so their order
    // matters. The handlers are called directly because click() does nothing on a disabled button,
    // and the step beyond page 3 has to reach the handler to show that it stays.
    std::function<void()> go;
    int page;
    bool first, prior, next, last;
  } pages[] = {
      {[&] { form().NFirstClick(); }, 1, false, false, true, true},
      {[&] { form().NNextClick(); }, 2, true, true, true, true},
      {[&] { form().NNextClick(); }, 3, true, true, false, false},
      {[&] { form().NNextClick(); }, 3, true, true, false, false},  // beyond the last: stays
      {[&] { form().NPRIORClick(); }, 2, true, true, true, true},
      {[&] { form().NLastClick(); }, 3, true, true, false, false},
  };
  for (const Page& p : pages) {
    p.go();
    EXPECT_EQ(form().ShownPageNumber(), p.page);
    EXPECT_EQ(form().NFirst->isEnabled(), p.first) << p.page;
    EXPECT_EQ(form().NPRIOR->isEnabled(), p.prior) << p.page;
    EXPECT_EQ(form().NNext->isEnabled(), p.next) << p.page;
    EXPECT_EQ(form().NLast->isEnabled(), p.last) << p.page;
  }
}

TEST_F(PreviewWindowTest, InsideThePageASinglePageShowsOnlyItsSize) {
  MakeTask(1);
  intLanguage = 1;
  data().plToolMode = ctlNoUpDown;
  // With one page shown in the browser, "1 of 1 pages" is left off and the size remains. The flag
  // has to be set before ShowOnce, since blSelfWEBShow is taken over while showing.
  show().blPreviewInBrowse = true;
  form().zvpreview(false);
  ShowOnce();
  EXPECT_TRUE(form().blSelfWEBShow);
  EXPECT_EQ(Status(1), QStringLiteral("size:210.0mm×297.0mm"));
  EXPECT_FALSE(form().NNext->isEnabled());
  show().blPreviewInBrowse = false;
  // Showing again is enough to bring the page count back; the pages are not rebuilt. plToolMode is
  // still ctlNoUpDown, so it is the browser flag that decides.
  ShowOnce();
  EXPECT_EQ(Status(1), QStringLiteral("1 of 1 pages,size:210.0mm×297.0mm"));
}

TEST_F(PreviewWindowTest, PrintButtonCaptionSplitsAtThePoint) {
  intLanguage = 1;
  struct Case {
    const char *caption, *title, *button;
  } cases[] = {
      {"Invoice.Print it", "Invoice", "Print it"},
      {".Only the button", "Preview for Print", "Only the button"},
      {"No point", "Preview for Print", "No point"},
      {"Title only.", "Title only", "Print(&P)"},
      {"", "Preview for Print", "Print(&P)"},
  };
  // Text before the point becomes the title, text after it the button; without a point the whole
  // caption goes to the button. An empty part leaves the default: "Title only." gives the title
  // "Title only" and keeps "Print(&P)".
  for (const Case& c : cases) {
    // A used window would keep the title of the case before: after "Invoice.Print it", the next
    // case expects "Preview for Print" again. The new window also takes its default captions in
    // the language set above.
    MakeTask(1);
    data().pstrPrePButtonCaption = QString::fromUtf8(c.caption);
    ShowOnce();
    EXPECT_EQ(form().windowTitle(), QString::fromUtf8(c.title)) << c.caption;
    EXPECT_EQ(form().PrintButton->text(), QString::fromUtf8(c.button)) << c.caption;
  }
}

TEST_F(PreviewWindowTest, ShowingRulesForButtonsPanelsAndPercentages) {
  struct Buttons {
    bool hideSetup, hidePrint, hideClose;
  } buttons[] = {{false, false, false}, {true, false, false}, {true, true, true}, {false, true, false}};
  for (const Buttons& b : buttons) {
    show().blHideSetupButtonInPreview = b.hideSetup;
    show().blHidePrintButtonInPreview = b.hidePrint;
    show().blHideCloseButtonInPreview = b.hideClose;
    ShowOnce();
    EXPECT_EQ(form().ToolButtonShown(form().ToolButtonSetup), !b.hideSetup);
    EXPECT_EQ(form().ToolButtonShown(form().ToolButtonPrint), !b.hidePrint);
    EXPECT_EQ(form().ToolButtonShown(form().ToolButtonClose), !b.hideClose);
    // This item stays while setup or print is shown, and the close button has no say. {false,
    // true, false} keeps it because setup is there; {true, true, true} removes it.
    EXPECT_EQ(form().ToolButton18->isVisible(), !b.hideSetup || !b.hidePrint);
  }
  struct Mode {
    TPRNToolMode mode;
    bool tools, bottom;
  } modes[] = {{ctlUp, true, false}, {ctlDown, false, true}, {ctlUpDown, true, true}, {ctlNoUpDown, false, false}};
  for (const Mode& m : modes) {
    data().plToolMode = m.mode;
    ShowOnce();
    // ShowOnce has hidden the window again, so isVisible() would be false for the panels in all
    // modes. isHidden() tells whether the panel itself was hidden, which is what the rule sets.
    EXPECT_EQ(!form().ToolPanel->isHidden(), m.tools) << m.mode;
    EXPECT_EQ(!form().BootPanel->isHidden(), m.bottom) << m.mode;
    EXPECT_EQ(form().PopMenuDToolbar->isVisible(), m.tools) << m.mode;
  }
  // Rulers, percentages and text mode.
  show().blShowScalebar = true;
  // Counted from 0, 90% is the seventh entry, hence index 6 below. Width and height carry the same
  // value, as they do for the listed percentages.
  data().rPageWpercentValue = data().rPageHpercentValue = 0.9;
  data().blTextModePrint = true;
  ShowOnce();
  EXPECT_TRUE(form().NScalebar->isChecked());
  EXPECT_FALSE(form().myPreview->TopScalPanel->isHidden());
  EXPECT_FALSE(form().myPreview->LeftScalPanel->isHidden());
  EXPECT_EQ(form().ComboBoxPerCent->currentIndex(), 6);
  EXPECT_TRUE(form().NtextMode->isChecked());
  // In text mode the percentage is still displayed but can no longer be chosen.
  EXPECT_FALSE(form().ComboBoxPerCent->isEnabled());
  show().blHidePagePercent = true;
  ShowOnce();
  EXPECT_TRUE(form().PanelPerCent->isHidden());
  EXPECT_FALSE(form().ToolButtonPerSep->isVisible());
  EXPECT_EQ(form().ComboBoxPerCent->width(), 0);
  // The task's window size restores the window.
  data().intPreviewWindowWidth = 640;
  data().intPreviewWindowHeight = 480;
  ShowOnce();
  // The size can only take effect once the maximized state is gone, so both are checked.
  EXPECT_FALSE(form().windowState() & Qt::WindowMaximized);
  EXPECT_EQ(form().size(), QSize(640, 480));
}

TEST_F(PreviewWindowTest, CloseAfterPrintChoicesAreKeptInTheLayoutFile) {
  UseLayoutFile();
  // A choice is written at once when it is made, not when the window closes: -1 for checked, 0 for
  // unchecked. The menu item and the check box each have a key of their own.
  form().PopMenuCheck->trigger();
  EXPECT_EQ(Stored("TPRINTOKCLOSE"), QStringLiteral("-1"));
  form().CheckThenClose->click();
  EXPECT_EQ(Stored("BPRINTOKCLOSE"), QStringLiteral("-1"));
  // The next preview of the same task starts with the choices checked.
  MakeTask(1);
  // Building the window does not read the stored choices; the showing rules do. That is why the
  // item is still unchecked here and checked after ShowOnce.
  EXPECT_FALSE(form().PopMenuCheck->isChecked());
  ShowOnce();
  EXPECT_TRUE(form().PopMenuCheck->isChecked());
  EXPECT_TRUE(form().CheckThenClose->isChecked());
  form().PopMenuCheck->trigger();
  EXPECT_EQ(Stored("TPRINTOKCLOSE"), QStringLiteral("0"));
  form().CheckThenClose->click();
  EXPECT_EQ(Stored("BPRINTOKCLOSE"), QStringLiteral("0"));
  MakeTask(1);
  ShowOnce();
  EXPECT_FALSE(form().PopMenuCheck->isChecked());
  EXPECT_FALSE(form().CheckThenClose->isChecked());
  // A task that fixes closing after print keeps the file as it is.
  data().blAutoClosePreWindow = true;
  // Both choices were unchecked, so these clicks check them and would store -1; the "0" still read
  // below shows that nothing was written. The window was not shown again, so the handlers look at
  // the flag when clicked.
  form().PopMenuCheck->trigger();
  form().CheckThenClose->click();
  EXPECT_EQ(Stored("TPRINTOKCLOSE"), QStringLiteral("0"));
  EXPECT_EQ(Stored("BPRINTOKCLOSE"), QStringLiteral("0"));
  // Without a layout file nothing is written anywhere.
  data().theINIFile.reset();
  data().blAutoClosePreWindow = false;
  form().PopMenuCheck->trigger();
  EXPECT_EQ(Stored("TPRINTOKCLOSE"), QStringLiteral("0"));
}

TEST_F(PreviewWindowTest, OtherOptionItems) {
  form().zvpreview(false);
  // The two double-sided items mirror each other, so the test changes one and looks at the other,
  // in both directions.
  form().PopDoubleSideCheck->trigger();
  EXPECT_TRUE(form().pop2DoubleSideCheck->isChecked());
  form().pop2DoubleSideCheck->trigger();
  EXPECT_FALSE(form().PopDoubleSideCheck->isChecked());
  form().PopMenuDToolbar->trigger();
  EXPECT_TRUE(form().ToolPanel->isHidden());
  form().PopMenuDToolbar->trigger();
  EXPECT_FALSE(form().ToolPanel->isHidden());
  form().NScalebar->trigger();
  EXPECT_TRUE(show().blShowScalebar);
  // The second flag records that the user switched the rulers on by hand, apart from whether they
  // are shown.
  EXPECT_TRUE(show().blShowScalebarByManual);
  EXPECT_FALSE(form().myPreview->TopScalPanel->isHidden());
  // Text mode builds the pages again as text pages.
  form().NNextClick();
  form().NtextMode->trigger();
  EXPECT_TRUE(data().blTextModePrint);
  EXPECT_FALSE(form().ComboBoxPerCent->isEnabled());
  ASSERT_NE(form().ZVPrinter(), nullptr);
  EXPECT_TRUE(form().ZVPrinter()->blPureTextMode);
  EXPECT_EQ(form().ShownPageNumber(), 1);
}

TEST_F(PreviewWindowTest, TextModeWaitsForTheRunningBuild) {
  form().zvpreview(false);
  // Kept only to compare the address: as long as the switch is held back, the window must go on
  // with this printer.
  TZVPrinter* first = form().ZVPrinter();
  form().blPrinting = true;  // as while a build ends and processes events
  form().NtextMode->trigger();
  // Gives a retry the chance to run while the build still counts as running; neither the flag nor
  // the printer may change yet.
  QCoreApplication::processEvents();
  EXPECT_FALSE(data().blTextModePrint);
  EXPECT_EQ(form().ZVPrinter(), first);
  form().blPrinting = false;
  // Each round sleeps until an event arrives, and the loop ends as soon as the flag turns. The
  // limit of 100 rounds keeps a steady stream of other events from holding the test here.
  for (int i = 0; i < 100 && !data().blTextModePrint; ++i)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // the retry timer wakes it
  EXPECT_TRUE(data().blTextModePrint);
  // Checks for null and not for a different address, since a new printer can be given the memory
  // of one already freed.
  EXPECT_NE(form().ZVPrinter(), nullptr);
  EXPECT_TRUE(form().ZVPrinter()->blPureTextMode);
}

TEST_F(PreviewWindowTest, PercentChoicesSetTheTasksScaling) {
  // Neither value is a listed percentage, so the box shows item 17. They differ from each other so
  // that mixing up width and height would be noticed.
  data().rPageWpercentValue = 0.42;
  data().rPageHpercentValue = 0.43;
  form().zvpreview(false);
  ShowOnce();
  EXPECT_EQ(form().ComboBoxPerCent->currentIndex(), 17);
  const double scales[] = {0.3, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 1.0, 1.25, 1.5, 2.0};
  for (int index = 0; index < 18; ++index) {
    form().ComboBoxPerCent->setCurrentIndex(index);
    // Selecting an item is followed by the close-up handler, which is what applies the choice to
    // the task.
    form().ComboBoxPerCentCloseUp();
    int type = 0;
    double w = 1, h = 1;
    // Items 0 to 11 set type 0 and an equal scale both ways. Items 12 to 16 set types 1 to 5 at
    // scale 1, so item 14 gives type 3. Item 17 must bring back 0.42 and 0.43 although the choices
    // before it have overwritten them.
    if (index < 12) w = h = scales[index];
    else if (index < 17) type = index - 11;
    else w = 0.42, h = 0.43;
    EXPECT_EQ(data().iPagePercentType, type) << index;
    EXPECT_DOUBLE_EQ(data().rPageWpercentValue, w) << index;
    EXPECT_DOUBLE_EQ(data().rPageHpercentValue, h) << index;
    // The way back: the task's values must lead to the item they came from, or the box would show
    // another choice the next time.
    EXPECT_EQ(task->rec->getPerCentIndex(), index) << index;
    EXPECT_EQ(form().ShownPageNumber(), 1);
  }
  // Nothing while pages are built.
  form().blPrinting = true;
  // The loop ended on item 17, so the task still holds 0.42; had the choice been applied, it would
  // be 0.3.
  form().ComboBoxPerCent->setCurrentIndex(0);
  form().ComboBoxPerCentCloseUp();
  EXPECT_DOUBLE_EQ(data().rPageWpercentValue, 0.42);
  form().blPrinting = false;
}

TEST_F(PreviewWindowTest, PreviewActions) {
  data().rPageWpercentValue = data().rPageHpercentValue = 0.42;
  form().zvpreview(false);
  ShowOnce();
  // Comes after ShowOnce because the showing rules may size the window themselves.
  form().resize(800, 600);
  struct Case {
    const char* name;
    // Numbers may arrive as text or as integers; the goskip rows use both.
    Variant value;
    bool result;
    int page;  // afterwards; 0: not checked
    int zoom;  // TZoomState afterwards; -1: not checked
  } cases[] = {
      {"preview_goto", Variant("2"), true, 2, -1},
      {"preview_goto", Variant("0"), false, 2, -1},
      {"preview_goto", Variant("9"), false, 2, -1},
      {"preview_goto", Variant("two"), false, 2, -1},
      {"preview_gofirst", Variant(), true, 1, -1},
      {"preview_goskip", Variant("-1"), false, 1, -1},
      {"preview_golast", Variant(), true, 3, -1},
      {"preview_goskip", Variant(int32_t{-1}), true, 2, -1},
      {"preview_gonext", Variant(), true, 3, -1},
      {"preview_goprior", Variant(), true, 2, -1},
      {"PREVIEW_GOFIRST", Variant(), false, 2, -1},  // names arrive in lower case
      {"preview_zoom_width", Variant(), true, 0, cZoomWidth},
      {"preview_zoom_hight", Variant(), true, 0, cZoomHeight},
      {"preview_zoom_height", Variant(), false, 0, cZoomHeight},
      {"preview_zoom_normal", Variant(), true, 0, cZoom100},
      {"preview_zoom_in", Variant(), true, 0, -1},
      {"preview_zoom_out", Variant(), true, 0, -1},
      {"preview_rotate", Variant(), true, 0, -1},
      {"preview_percent", Variant("3"), true, 1, -1},
      {"preview_percent", Variant("17"), true, 1, -1},
      {"preview_percent", Variant("18"), false, 1, -1},
      {"preview_percent", Variant("-1"), false, 1, -1},
      {"preview_setup", Variant(), true, 1, -1},  // the dialog is cancelled
      {"preview_something", Variant(), false, 1, -1},
  };
  // The rows run on one window and build on each other. From page 2, "0", "9" and "two" are
  // refused and leave it at 2; at page 1 a skip of -1 is refused, while from page 3 it leads to 2.
  // A percentage choice builds the pages again and so ends on page 1.
  for (const Case& c : cases) {
    EXPECT_EQ(form().Doact(QString::fromLatin1(c.name), c.value), c.result) << c.name;
    if (c.page) EXPECT_EQ(form().ShownPageNumber(), c.page) << c.name;
    if (c.zoom >= 0) EXPECT_EQ(form().ShownZoomState(), c.zoom) << c.name;
  }
  EXPECT_TRUE(form().bbZoomNormal->isChecked());
  // "17" went back to the task's own scale.
  EXPECT_DOUBLE_EQ(data().rPageWpercentValue, 0.42);
  // Zoom in from 100 % and out again: the buttons follow the state.
  form().bbZoomNormalClick();
  // One handler serves both buttons and tells in from out by the button passed to it.
  form().bbZoomInClick(form().bbZoomIn);
  EXPECT_NE(form().ShownZoomState(), cZoom100);
  form().bbZoomInClick(form().bbZoomOut);
  EXPECT_EQ(form().ShownZoomState(), cZoom100);
  EXPECT_TRUE(form().bbZoomNormal->isChecked());
  EXPECT_FALSE(form().bbZoomH->isChecked());

  // While pages are built the page actions refuse, the handlers do nothing.
  form().blPrinting = true;
  // Goto and goskip report whether the move took place, so they answer false here. The gonext and
  // zoom actions answer true although nothing moves: for them the result does not mean that the
  // view changed.
  EXPECT_FALSE(form().Doact(QStringLiteral("preview_goto"), Variant("2")));
  EXPECT_FALSE(form().Doact(QStringLiteral("preview_goskip"), Variant("1")));
  EXPECT_TRUE(form().Doact(QStringLiteral("preview_gonext"), Variant()));
  EXPECT_EQ(form().ShownPageNumber(), 1);
  EXPECT_TRUE(form().Doact(QStringLiteral("preview_zoom_width"), Variant()));
  EXPECT_EQ(form().ShownZoomState(), cZoom100);
  form().blPrinting = false;

  // Printing from an action never closes the window.
  data().blPrewDirectPrint = true;
  // Asks for closing after print, so that the window staying open below is due to the action and
  // not to an unchecked choice.
  form().PopMenuCheck->setChecked(true);
  form().show();
  EXPECT_TRUE(form().Doact(QStringLiteral("preview_print"), Variant()));
  // The count runs on over hiding and showing, 1, 2 and 3, so it proves that each of the three
  // ways printed exactly once.
  EXPECT_EQ(form().PrintedTimes(), 1);
  EXPECT_TRUE(form().isVisible());
  // The print button does.
  form().ToolButtonPrintClick(form().ToolButtonPrint);
  EXPECT_EQ(form().PrintedTimes(), 2);
  EXPECT_FALSE(form().isVisible());
  form().CheckThenClose->setChecked(true);
  form().show();
  form().PrintButton->click();
  EXPECT_EQ(form().PrintedTimes(), 3);
  EXPECT_FALSE(form().isVisible());
  // Closing waits for the end of a build.
  form().show();
  form().blPrinting = true;
  // True only says that the action was accepted; the window stays. Closing by the action, by
  // close() and by reject() are separate ways out, and all of them have to wait while blPrinting
  // is set.
  EXPECT_TRUE(form().Doact(QStringLiteral("preview_close"), Variant()));
  form().close();
  form().reject();
  EXPECT_TRUE(form().isVisible());
  form().blPrinting = false;
  EXPECT_TRUE(form().Doact(QStringLiteral("preview_close"), Variant()));
  EXPECT_FALSE(form().isVisible());
}

TEST_F(PreviewWindowTest, FirstBuildSetsTheZoomLaterBuildsKeepTheUsers) {
  struct Case {
    TPRNprwMode mode;
    TZoomState state;
    // A pointer to member and not to a button, because MakeTask replaces the window for each case;
    // it is resolved against the current window in the check.
    QToolButton* TPrevStringForm::*down;
  } cases[] = {{cpmZoomW, cZoomWidth, &TPrevStringForm::bbZoomW},
               {cpmZoom100, cZoom100, &TPrevStringForm::bbZoomNormal},
               {cpmZoomH, cZoomHeight, &TPrevStringForm::bbZoomH}};
  for (const Case& c : cases) {
    MakeTask(1);
    data().pmPreviewMode = c.mode;
    form().zvpreview(false);
    EXPECT_EQ(form().ShownZoomState(), c.state);
    for (QToolButton* b : {form().bbZoomH, form().bbZoomNormal, form().bbZoomW})
      EXPECT_EQ(b->isChecked(), b == form().*c.down) << c.mode;
  }
  // The last case left pmPreviewMode at cpmZoomH. If the second build applied the mode again, the
  // state would fall back to cZoomHeight; the user's choice has to win.
  form().bbZoomNormalClick();
  form().zvpreview(false);
  EXPECT_EQ(form().ShownZoomState(), cZoom100);
  EXPECT_TRUE(form().bbZoomNormal->isChecked());
}

TEST_F(PreviewWindowTest, MouseHintsAndTheWheel) {
  intLanguage = 1;
  form().zvpreview(false);
  form().show();
  // The scroll bars have a range only once the window is shown, laid out and smaller than the page
  // at 100 %, hence the size, the zoom and the event processing before the view is used.
  form().resize(700, 500);
  form().bbZoomNormalClick();
  QCoreApplication::processEvents();
  TzvoPreview* v = form().myPreview;
  form().ScrlMouseMove(v->LeftScrl, QPoint(1, 1));
  EXPECT_TRUE(Status(0).startsWith(QStringLiteral("LeftMargin:"))) << Status(0).toStdString();
  EXPECT_EQ(Status(0), v->LeftScrl->statusTip());
  form().ScrlMouseMove(v->BottomScrl, QPoint(1, 1));
  EXPECT_TRUE(Status(0).startsWith(QStringLiteral("BottomMargin:")));
  form().ScrlMouseMove(v->VImage, QPoint(5, 5));
  EXPECT_TRUE(Status(0).startsWith(QStringLiteral("Size:"))) << Status(0).toStdString();
  // Over the preview itself, outside the margins and the page, the hint gives way to the bare
  // status text.
  form().ScrlMouseMove(v, QPoint(5, 5));
  EXPECT_EQ(Status(0), QStringLiteral("status:"));
  // The wheel moves the view 30 pixels; with Ctrl sideways.
  QScrollBar* bar = v->verticalScrollBar();
  // Leaves room for the 30 pixel step, so the expected 30 cannot be cut short by the end of the
  // range.
  ASSERT_GT(bar->maximum(), 60);
  bar->setValue(0);
  form().FormMouseWheel(true, false);
  EXPECT_EQ(bar->value(), 30);
  form().FormMouseWheel(false, false);
  EXPECT_EQ(bar->value(), 0);
  QScrollBar* side = v->horizontalScrollBar();
  const int before = side->value();
  form().FormMouseWheel(true, true);
  // The sideways range may be shorter than a step, so the expected value stops at the maximum.
  // From 0 with a maximum of 12, for instance, it would be 12.
  EXPECT_EQ(side->value(), std::min(before + 30, side->maximum()));
  EXPECT_EQ(bar->value(), 0);
  form().hide();
}

// The folder from the environment, or test-output below the current one. It lies outside the
// fixture's temporary folder, so the saved picture is still there to look at after the run; mkpath
// accepts a folder that already exists.
QString OutputFolder() {
  const QByteArray env = qgetenv("ZELVO_TEST_OUTPUT_DIR");
  const QString folder = env.isEmpty() ? QDir::current().filePath(QStringLiteral("test-output")) : QString::fromLocal8Bit(env);
  QDir().mkpath(folder);
  return folder;
}

TEST_F(PreviewWindowTest, ModalWindowDrivenByTimers) {
  intLanguage = 1;
  data().pmPreviewMode = cpmZoomH;
  form().zvpreview(false);
  EXPECT_EQ(form().ShownZoomState(), cZoomHeight);  // the first build's zoom
  std::vector<QImage> views;
  std::vector<QString> texts;
  QString png;
  int step = 0;
  // A std::function, so that the step can queue itself by name. It captures the locals by
  // reference, which holds because ShowModal returns only after the last step has closed the
  // window.
  std::function<void()> next = [&] {
    // Let the window lay itself out and paint before looking at it.
    QCoreApplication::processEvents();
    // The view is taken before the step acts, so the three pictures are page 1 fitted to height,
    // page 2 fitted to height and page 2 fitted to width.
    views.push_back(form().myPreview->grab().toImage());
    texts.push_back(form().StatusPanels[1]->text());
    switch (step++) {
      case 0:
        png = OutputFolder() + QStringLiteral("/preview-window-page1.png");
        form().grab().save(png);
        form().NNext->click();
        break;
      case 1:
        form().bbZoomW->click();
        break;
      default:
        // Closes and returns without queuing another step, which ends the chain after three runs.
        form().ToolButtonClose->click();
        return;
    }
    QTimer::singleShot(0, &form(), next);
  };
  // Has to be queued first: ShowModal blocks, and its own event loop is what fires the timer.
  QTimer::singleShot(0, &form(), next);
  EXPECT_EQ(form().ShowModal(false, false), 0);
  // Stops the test if a step was missed, since the checks below index both lists.
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(texts[0], QStringLiteral("1 of 3 pages,size:210.0mm×297.0mm"));
  EXPECT_EQ(texts[1], QStringLiteral("2 of 3 pages,size:210.0mm×297.0mm"));
  EXPECT_EQ(form().ShownPageNumber(), 2);
  EXPECT_EQ(form().ShownZoomState(), cZoomWidth);
  EXPECT_NE(views[0], views[1]);  // another page
  EXPECT_NE(views[1], views[2]);  // another zoom
  const QImage saved(png);
  EXPECT_FALSE(saved.isNull());
  EXPECT_GT(saved.width(), 0);
  // The page shows dark text on the white sheet.
  int dark = 0;
  const QImage& v = views[0];
  // Looks at every second pixel in both directions. The comparison counts as 0 or 1, so dark is
  // the number of sampled pixels with a grey value below 80.
  for (int y = 0; y < v.height(); y += 2)
    for (int x = 0; x < v.width(); x += 2) dark += qGray(v.pixel(x, y)) < 80;
  EXPECT_GT(dark, 10);
}

TEST_F(PreviewWindowTest, ModalFrameWithoutMinimize) {
  form().zvpreview(false);
  Qt::WindowFlags seen;
  QSize fixedMin, fixedMax;
  // The flags and sizes are read while the window is modal, as the frame belongs to that one run.
  // The timer must also close the window, or ShowModal would not return.
  QTimer::singleShot(0, &form(), [&] {
    seen = form().windowFlags();
    fixedMin = form().minimumSize();
    fixedMax = form().maximumSize();
    form().ToolButtonCloseClick();
  });
  form().ShowModal(true, true);
  EXPECT_TRUE(seen & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(seen & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(seen & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(fixedMin, fixedMax);  // a fixed frame
  // The same window runs again with both arguments false, which shows that the frame of the first
  // run does not stick.
  QTimer::singleShot(0, &form(), [&] {
    seen = form().windowFlags();
    form().ToolButtonCloseClick();
  });
  form().ShowModal(false, false);
  EXPECT_FALSE(seen & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(seen & Qt::WindowMinimizeButtonHint);
}

TEST_F(PreviewWindowTest, InsideTheControlWithoutBottomPanel) {
  QWidget control;
  control.resize(463, 240);
  control.show();
  // This mode asks for both panels, so the hidden bottom panel below is due to being inside the
  // control and not to the mode.
  data().plToolMode = ctlUpDown;
  form().zvpreview(false);
  form().ShowInControl(&control);
  EXPECT_TRUE(form().isVisible());
  EXPECT_FALSE(form().isWindow());
  EXPECT_EQ(form().parentWidget(), &control);
  EXPECT_EQ(form().geometry(), control.rect());
  EXPECT_TRUE(form().BootPanel->isHidden());
  EXPECT_FALSE(form().ToolPanel->isHidden());
  // The window has to follow its control; processing events lets the new size reach it.
  control.resize(600, 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(form().geometry(), QRect(0, 0, 600, 300));
  // The control leaves scope before TearDown resets the task, and a QWidget deletes its children.
  // Without this the window would be destroyed here and then again by the task.
  form().setParent(nullptr);  // the task owns the form
}

}  // namespace
}  // namespace zvox
