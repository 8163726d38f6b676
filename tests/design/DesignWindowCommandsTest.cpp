// The window's Apply, Cancel, restore-all and code entries, as a user clicks them.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "design/CodePanel.h"
#include "design/LayoutAdjustments.h"
#include "platform/ini/IniFile.h"
#include "support/DesignFixture.h"

using zvo::com::Variant;

namespace {

// Drives an open design window through its buttons and menu entries and checks what reaches the
// layout file, the items and the generated script code. The fixture adds one text item before the
// window opens, so it has index 0 in each test. Bounds are set in tenths of a pixel, while the
// script and the layout file use whole pixels. The layout file outlives a window, so it is removed
// both before and after a test. The last test goes full circle: edits become code, the host runs
// that code, and the code it reports must match.
class DesignWindowCommandsTest : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    QFile::remove(layoutFile());
    text = addText(10, 20, 100, 30, "hello");
    holder()->SetPrintItems(false, zvox::cdsDesign);
    open();
  }
  void TearDown() override {
    QFile::remove(layoutFile());
    DesignTest::TearDown();
  }
  static QString layoutFile() { return zvox::GetPrintIniFileName(true, QString(), QStringLiteral("task")); }
  QAction* restoreAll() { return window->MenuEntry(QStringLiteral("NDefaultAll")); }
  zvox::TModiControl* text = nullptr;
};

TEST_F(DesignWindowCommandsTest, ApplyCancelAndRestoreAllFromTheButtons) {
  EXPECT_FALSE(window->ButtonApply->isEnabled());
  EXPECT_FALSE(window->ButtonCancel->isEnabled());
  EXPECT_TRUE(restoreAll()->isEnabled());
  // 500 tenths are 50 pixels, which is the value Apply writes for ITEM0.
  text->Seti10Left(500);  // the window follows every change of bounds
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  window->ButtonApply->click();
  EXPECT_FALSE(window->ButtonApply->isEnabled());
  EXPECT_EQ(zvo::ini::IniFile(layoutFile()).readString(QStringLiteral("PRNLEFT"), QStringLiteral("ITEM0")),
            QStringLiteral("50"));
  text->Seti10Left(900);
  window->ButtonCancel->click();
  EXPECT_EQ(text->i10Left(), 500) << "back to the stored place";
  // Restore-all returns to the place given when the item was added, 20 pixels or 200 tenths, and
  // not to the stored 500. It counts as a change of its own, so Apply is enabled again, and
  // applying it must leave no layout file.
  restoreAll()->trigger();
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
  // Raised by hand so that the check below can see the entry clear it.
  window->MainScrollFocus = true;
  window->MenuEntry(QStringLiteral("NCreateCode"))->trigger();
  EXPECT_TRUE(window->codePanel->isVisible());
  EXPECT_FALSE(window->MainScrollFocus);
  EXPECT_TRUE(window->codePanel->code().contains(QStringLiteral("ZELVO.ADD_PRINT_TEXT(10,20,100,30,\"hello\");")));
  // Pending layout and paint events must run before the grab, or the picture could show the state
  // before the panel appeared.
  QApplication::processEvents();
  const QImage shot = holder()->form()->grab().toImage();
  shot.save(outputFolder() + QStringLiteral("/design_code_panel.png"));
  const QColor tip = window->codePanel->RichEditProChars->palette().color(QPalette::Base);
  // A point well inside the editor, in the form's coordinates. Finding the editor's base colour
  // there shows that the panel is drawn above the paper and not behind it.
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
  zvox::TModiControl* rect = addRect(60, 20, 50, 40);
  zvox::TModiControl* head = addText(120, 20, 150, 20, "header \"quoted\" </script>");
  call("ADD_PRINT_BARCODE", {Variant(int32_t{160}), Variant(int32_t{20}), Variant(int32_t{80}), Variant(int32_t{80}),
                             Variant("QRCode"), Variant("qr")});
  zvox::TModiControl* gone = addText(260, 20, 100, 20, "to delete");
  window->SyncViews();
  // Index 3, after the fixture's text, the rectangle and the header text; the item to delete
  // follows at 4.
  zvox::TModiControl* qr = holder()->Item(3);
  holder()->SetPrintItems(false, zvox::cdsDesign);
  window->Close();
  // SetUp opened the window before these items existed, so it is closed and opened again over the
  // full set.
  open();
  // A body drag, a handle resize, a nudge, tools, a role, a lock, an insert and a delete.
  drag(text, {5, 5}, {{6, 0}, {6, 0}, {0, 6}});
  click(rect, {5, 5});
  drag(rect, {2, 2}, {{5, 0}, {0, 5}}, {}, 5);
  window->EditFocusKeyDown(Qt::Key_Right, Qt::ControlModifier);
  click(head, {5, 5});
  window->ToolBold->click();
  // The colour answer has to be queued before the click that asks for it.
  messages->colors.push_back(QColor(255, 0, 0));
  window->SpeedColor->click();
  window->MenuEntry("NClientHead")->trigger();
  window->MenuEntry("NPosRight")->trigger();
  click(qr, {5, 5});
  window->UpAngleButton->click();
  window->NInsertTxtClick(zvox::design::InsertKind::Text);
  window->NInsertTxtClick(zvox::design::InsertKind::Ellipse);
  click(gone, {5, 5});
  window->NCtrlDelClick();
  window->Close();
  EXPECT_FALSE(gone->Visible());
  EXPECT_EQ(text->i10Left(), 320);
  const QString code = call("GET_VALUE", {Variant("programcodes")}).toText();
  ASSERT_TRUE(code.contains(QStringLiteral("ADD_PRINT_ELLIPSE("))) << code.toStdString();
  ASSERT_FALSE(code.contains(QStringLiteral("to delete")));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("replay.js"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The appended line makes the host print its own code for the task. JSON.stringify escapes the
  // line breaks, so the whole code arrives as one line that can be found by its prefix.
  f.write((code + QStringLiteral("console.log(\"CODE \" + JSON.stringify(ZELVO.GET_VALUE(\"programcodes\")));\n")).toUtf8());
  // Closing flushes the buffered script to disk before the host reads it.
  f.close();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZELVO_PROGRAM_FILES"), dir.filePath(QStringLiteral("pf")));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZELVO_HOST_BIN), {QStringLiteral("run"), path, QStringLiteral("--headless")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  QString replayed;
  for (const QString& line : out.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("CODE ")))
      replayed = QJsonDocument::fromJson("[" + line.mid(5).toUtf8() + "]").array().at(0).toString();
  // Without a CODE line the replayed text is empty and this fails, showing the host's error
  // output.
  EXPECT_EQ(replayed.toStdString(), code.toStdString()) << QString::fromUtf8(p.readAllStandardError()).toStdString();
}

}  // namespace
