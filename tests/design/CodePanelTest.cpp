/*
 * Checks the panel that shows a print task as script code: generating the text, changing its unit,
 * saving, dragging, painting and printing it. Most tests start from a task with one text object,
 * call generate(true) and then read the editor, whose text saveAs() and print() also use. The unit
 * list is shared state, because getProgramCodes() writes in the unit chosen there and replaces the
 * editor's text. The printing test builds its own control inside a printer environment and reads
 * the spooled document back.
 */
#include "design/CodePanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include "design/ProgramCodes.h"
#include "support/ControlFixture.h"
#include "support/PrinterTestEnv.h"
#include "support/SpoolerTestSupport.h"

using zvo::com::Variant;
using zvox::CodePanel;

namespace {

void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

class CodePanelTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    call("ADD_PRINT_TEXT", {Variant(10), Variant(20), Variant(100), Variant(50), Variant("hello")});
    panel = new CodePanel(*holder());
    // The panel is expected at 120,104 with a size of 577 by 377, so it ends at 697,481 and fits
    // inside this window.
    holder()->resize(800, 600);
  }
  // The lines of the editor.
  QStringList shown() const { return panel->code().split(QLatin1Char('\n')); }
  CodePanel* panel = nullptr;  // owned by the holder's window
};

TEST_F(CodePanelTest, TheMenuEntryShowsTheCodeInPixels) {
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(panel->geometry(), QRect(120, 104, 577, 377));
  bool shownCalled = false;
  panel->onShown = [&] { shownCalled = true; };
  // A unit other than the first is set beforehand, so the later check for index 0 proves that
  // generate(true) resets it.
  panel->setUnitIndex(3);
  // A child widget counts as visible only while its window is shown, so the holder has to be shown
  // first.
  holder()->show();
  panel->generate(true);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(shownCalled);
  EXPECT_EQ(panel->unitIndex(), 0);
  EXPECT_EQ(panel->PanelCodeTitle->text(), QStringLiteral("the JS codes of current display(copy to your codes as default)"));
  const QStringList lines = shown();
  ASSERT_GE(lines.size(), 3);
  // Generated text opens with an empty line, then comes PRINT_INIT, and the first object stands at
  // index 2.
  EXPECT_EQ(lines[0], QString());
  EXPECT_EQ(lines[2], QStringLiteral("ZELVO.ADD_PRINT_TEXT(10,20,100,50,\"hello\");"));
  panel->ClosePanelButton->click();
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(CodePanelTest, TheUnitListRegeneratesAndTheScriptGetsItsUnit) {
  holder()->show();
  panel->generate(true);
  panel->ComboBoxUnit->setCurrentIndex(2);
  // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
  // test emits it by hand.
  emit panel->ComboBoxUnit->activated(2);
  // At 96 pixels to the inch, 10 pixels are 10 * 25.4 / 96 = 2.65 mm and 100 pixels are 26.46 mm.
  // Values with a unit are quoted, while plain pixels are bare numbers.
  EXPECT_EQ(shown().value(2), QStringLiteral("ZELVO.ADD_PRINT_TEXT(\"2.65mm\",\"5.29mm\",\"26.46mm\",\"13.23mm\",\"hello\");"));
  // The script's code uses the unit the list shows and replaces the editor's text.
  const QString code = zvox::getProgramCodes(*holder());
  // Unlike the text from generate(true), the script's code has no empty first line, which is why
  // PRINT_INIT is at index 0 in the next check.
  EXPECT_TRUE(code.startsWith(QStringLiteral("ZELVO.PRINT_INIT(\"task\");\r\nZELVO.ADD_PRINT_TEXT(\"2.65mm\"")));
  EXPECT_EQ(shown().value(0), QStringLiteral("ZELVO.PRINT_INIT(\"task\");"));
  // Through the member as well.
  EXPECT_EQ(call("GET_VALUE", {Variant("ProgramCodes")}).toText(), code);
}

TEST_F(CodePanelTest, SaveAsWritesTheEditorsText) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("code.txt"));
  panel->generate(true);
  // Characters outside ASCII show that the file is written as UTF-8.
  panel->RichEditProChars->appendPlainText(QStringLiteral("// 注释"));
  // One name answers one save dialog. The second saveAs() below finds none waiting and counts as
  // cancelled.
  messages->saveNames.push_back(target);
  ASSERT_TRUE(panel->saveAs());
  EXPECT_EQ(messages->lastSaveRequest.proposedName, QStringLiteral("NewFile.txt"));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString saved = QString::fromUtf8(f.readAll());
  // The file is read without text conversion, so this also proves that its lines end in CR LF.
  EXPECT_TRUE(saved.startsWith(QStringLiteral("\r\nZELVO.PRINT_INIT(\"task\");\r\n")));
  EXPECT_TRUE(saved.endsWith(QStringLiteral("// 注释")));
  // A cancelled dialog writes nothing.
  QFile::remove(target);
  EXPECT_FALSE(panel->saveAs());
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(CodePanelTest, TheTitleBarDragsThePanel) {
  holder()->show();
  panel->generate(true);
  QWidget* title = panel->PanelCodeTitle;
  const QPoint start = panel->pos();
  const QPoint at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, title->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(title, &press);
  const QPoint to = at + QPoint(30, 12);
  // A move event carries no button of its own; the held left button is given in the buttons
  // argument.
  QMouseEvent moveEvent(QEvent::MouseMove, to, title->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(title, &moveEvent);
  // The title has moved with the panel by now, so the same local point lies another 30,12 further
  // on the screen. The final check therefore also shows that the release does not move the panel
  // again.
  QMouseEvent release(QEvent::MouseButtonRelease, to, title->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(title, &release);
  EXPECT_EQ(panel->pos(), start + QPoint(30, 12));
}

TEST_F(CodePanelTest, TheEditorShowsTheCodeOnTheTooltipColour) {
  holder()->show();
  panel->generate(true);
  QApplication::processEvents();
  const QImage shot = panel->grab().toImage();
  const QByteArray env = qgetenv("ZELVO_TEST_OUTPUT_DIR");
  const QString folder = env.isEmpty() ? QDir::current().filePath(QStringLiteral("test-output")) : QString::fromLocal8Bit(env);
  QDir().mkpath(folder);
  // The picture is only for looking at; no check depends on the file.
  shot.save(folder + QStringLiteral("/code_panel.png"));
  const QColor tip = panel->RichEditProChars->palette().color(QPalette::Base);
  EXPECT_EQ(tip, panel->palette().color(QPalette::ToolTipBase));
  // A point inside the editor, right of every line of code.
  const QPoint inside = panel->RichEditProChars->mapTo(panel, QPoint(panel->RichEditProChars->width() - 40, 150));
  EXPECT_EQ(shot.pixelColor(inside).rgb(), tip.rgb());
  // Menu entries in English.
  QStringList captions;
  for (QAction* a : panel->PopupMenuCopy->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Cancel", "Cut", "Copy", "Paste", "Delete", "Select all", "另存", "Print"}));
}

// The print entry sends the editor's lines to the process's printer.
class CodePanelPrint : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    zvox::intLanguage = 1;
    control = std::make_unique<zvox::TZelvoX>();
    // A fixed resolution keeps the pixel measures independent of the screen.
    control->ZvoRecX->iPixelsPerInch = 96;
  }
  void TearDown() override {
    control.reset();
    // Objects given to deleteLater() wait for an event loop, which is not running here. Sending
    // these events by hand destroys them before the base class takes the printer environment down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrinterEnvTest::TearDown();
  }
  std::unique_ptr<zvox::TZelvoX> control;
};

TEST_F(CodePanelPrint, TheTextGoesToThePrinterAsOneDocument) {
  usePrinters(kThreePrinters);
  control->invoke(QStringLiteral("PRINT_INIT"), zvo::com::InvokeKind::Method, {Variant("printed")});
  control->invoke(QStringLiteral("ADD_PRINT_TEXT"), zvo::com::InvokeKind::Method,
                  {Variant(1), Variant(2), Variant(3), Variant(4), Variant("PRINTEDWORD")});
  auto* panel = new CodePanel(*control->FPSetpForm);
  panel->generate(true);
  // Jobs already in the spool are counted first, so mid(before) holds only those that print()
  // adds.
  const qsizetype before = spooledJobs().size();
  EXPECT_GT(panel->print(), 0);
  const QList<int> made = spooledJobs().mid(before);
  // The whole text must be one job, not one for each line, and the check guards made[0] below.
  ASSERT_EQ(made.size(), 1);
  const QString text = zvo::spooler::test::pdfPageText(spooler().jobDataFile(made[0]), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("ZELVO.PRINT_INIT(\"printed\");"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("PRINTEDWORD")));
  // Without printers nothing is printed.
  usePrinters(kNoPrinters);
  // -1 marks that there was no printer, whereas a successful print gives a number above zero.
  EXPECT_EQ(panel->print(), -1);
}

}  // namespace
