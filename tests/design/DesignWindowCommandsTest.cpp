// The window's Apply, Cancel, restore-all and code entries, as a user clicks them.
#include <QFileInfo>
#include <QPlainTextEdit>

#include "design/CodePanel.h"
#include "design/LayoutAdjustments.h"
#include "platform/ini/IniFile.h"
#include "support/DesignFixture.h"

using zvo::com::Variant;

namespace {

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
  text->Seti10Left(500);  // the window follows every change of bounds
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  window->ButtonApply->click();
  EXPECT_FALSE(window->ButtonApply->isEnabled());
  EXPECT_EQ(zvo::ini::IniFile(layoutFile()).readString(QStringLiteral("PRNLEFT"), QStringLiteral("ITEM0")),
            QStringLiteral("50"));
  text->Seti10Left(900);
  window->ButtonCancel->click();
  EXPECT_EQ(text->i10Left(), 500) << "back to the stored place";
  restoreAll()->trigger();
  EXPECT_EQ(text->i10Left(), 200);
  EXPECT_FALSE(restoreAll()->isEnabled());
  EXPECT_TRUE(window->ButtonApply->isEnabled());
  window->ButtonApply->click();
  EXPECT_FALSE(QFileInfo::exists(layoutFile()));
  EXPECT_TRUE(restoreAll()->isEnabled());
}

TEST_F(DesignWindowCommandsTest, TheCodeEntryShowsThePanelOverThePaper) {
  ASSERT_NE(window->CodePanelView, nullptr);
  EXPECT_FALSE(window->CodePanelView->isVisible());
  window->MainScrollFocus = true;
  window->MenuEntry(QStringLiteral("NCreateCode"))->trigger();
  EXPECT_TRUE(window->CodePanelView->isVisible());
  EXPECT_FALSE(window->MainScrollFocus);
  EXPECT_TRUE(window->CodePanelView->code().contains(QStringLiteral("ZELVO.ADD_PRINT_TEXT(10,20,100,30,\"hello\");")));
  QApplication::processEvents();
  const QImage shot = window->grab().toImage();
  shot.save(outputFolder() + QStringLiteral("/design_code_panel.png"));
  const QColor tip = window->CodePanelView->RichEditProChars->palette().color(QPalette::Base);
  const QPoint inside = window->CodePanelView->RichEditProChars->mapTo(window.get(), QPoint(520, 300));
  EXPECT_EQ(shot.pixelColor(inside).rgb(), tip.rgb());
  // Showing an item's place hides the panel again.
  window->dispControlPos(text);
  EXPECT_FALSE(window->CodePanelView->isVisible());
  // The script's code is the same text without the panel's first line.
  EXPECT_TRUE(call("GET_VALUE", {Variant("programcodes")}).toText().startsWith(QStringLiteral("ZELVO.PRINT_INIT(\"task\");")));
}

}  // namespace
