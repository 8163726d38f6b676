/*
 * Checks how a user's moves of print items are kept in a task's ini file, taken back, or reset to
 * the script's values. The fixture builds a task of three items, prepares it for the setup or the
 * design window and gives its holder to a LayoutAdjustments. The tests then move items, call
 * apply, cancel or restoreAll, and read both the items and the file. Both outlast a single
 * LayoutAdjustments, so the files are removed around each test, and the items are prepared before
 * the object is made.
 */
#include "design/LayoutAdjustments.h"

#include <QFile>
#include <QFileInfo>

#include "common/SetupFolder.h"
#include "platform/ini/IniFile.h"
#include "support/ControlFixture.h"
#include "support/Printers.h"

using zvo::com::Variant;
using zvox::LayoutAdjustments;
using zvox::TModiControl;

namespace {

void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

class LayoutAdjustmentsTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    removeFiles();
    // The numbers are top, left, width and height, so A starts at left 10, which is 100 in the
    // tenths the items use.
    call("ADD_PRINT_TEXTA", {Variant("A"), Variant(10), Variant(10), Variant(100), Variant(20), Variant("a")});
    call("ADD_PRINT_RECT", {Variant(50), Variant(10), Variant(40), Variant(40), Variant(0), Variant(1)});
    call("ADD_PRINT_TEXTA", {Variant("C"), Variant(100), Variant(10), Variant(100), Variant(20), Variant("c")});
    open(zvox::cdsSetup);
  }
  void TearDown() override {
    // The object works on the holder, so it goes before the base fixture takes that down.
    adj.reset();
    removeFiles();
    TaskTest::TearDown();
  }
  // Stands for opening a window: the items are prepared for the mode first, then a new object
  // takes over and is told that the window is up. Calling it again stands for the next opening.
  void open(zvox::TPRNDesignSetupMode mode) {
    holder()->SetPrintItems(false, mode);
    adj = std::make_unique<LayoutAdjustments>(*holder());
    adj->windowShown();
  }
  void removeFiles() {
    QFile::remove(file(false));
    QFile::remove(file(true));
  }
  // The setup and the design window keep separate files for the same task name.
  static QString file(bool design) { return zvox::GetPrintIniFileName(design, QString(), QStringLiteral("task")); }
  // A user's drag: the bounds change and the window enables its buttons.
  void move(int item, int dx) {
    TModiControl* m = holder()->Item(item - 1);
    // item counts from 1 and dx is in whole pixels: move(1, 30) takes A from 100 to 400 tenths,
    // which is stored as 40.
    m->Seti10Left(m->i10Left() + 10 * dx);
    adj->ButtonEnable(true);
  }
  // Opens the file anew for each read, so it sees what is on disk. A missing key reads as an empty
  // text.
  QString stored(const char* section, const char* key, bool design = false) {
    zvo::ini::IniFile ini(file(design));
    return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key));
  }
  QStringList storedKeys(const char* section) {
    return zvo::ini::IniFile(file(false)).readSection(QString::fromLatin1(section));
  }
  std::unique_ptr<LayoutAdjustments> adj;
};

TEST_F(LayoutAdjustmentsTest, ApplyWritesOnlyTheChangedItems) {
  EXPECT_FALSE(adj->applyEnabled());
  EXPECT_TRUE(adj->restoreAllEnabled());
  move(1, 30);
  EXPECT_TRUE(adj->applyEnabled());
  ASSERT_TRUE(adj->apply());
  EXPECT_EQ(storedKeys("PRNLEFT"), QStringList{"A"});
  EXPECT_EQ(stored("PRNLEFT", "A"), QStringLiteral("40"));
  // A changed item is stored with its other values too, not just the bound that moved.
  EXPECT_EQ(stored("PRNFONTNAME", "A"), QStringLiteral("tahoma"));
  EXPECT_FALSE(adj->applyEnabled());
  // A second Apply without a change writes nothing.
  QFile f(file(false));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  ASSERT_TRUE(adj->apply());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(LayoutAdjustmentsTest, CancelGoesBackToTheStoredLayoutOrTheScript) {
  struct Row {
    bool applyFirst;
    int expectedLeft;  // of item 1, in tenths, after Cancel
  };
  // With Apply the item goes from 100 to 400, then to 900, and Cancel reads back the stored 400.
  // Without it the item goes from 100 to 600, and Cancel falls back to the script's 100.
  const Row rows[] = {{true, 400}, {false, 100}};
  int n = 0;
  for (const Row& r : rows) {
    ++n;
    // Otherwise the second row would find the layout stored by the first and go back to that.
    removeFiles();
    call("PRINT_INIT", {Variant("task")});
    call("ADD_PRINT_TEXTA", {Variant("A"), Variant(10), Variant(10), Variant(100), Variant(20), Variant("a")});
    open(zvox::cdsSetup);
    if (r.applyFirst) {
      move(1, 30);
      ASSERT_TRUE(adj->apply());
    }
    move(1, 50);
    // The paper moves by 7 px and is never applied, so Cancel has to take it back in both rows.
    holder()->PaperControl->Seti10Top(70);
    adj->cancel();
    EXPECT_EQ(holder()->Item(0)->i10Left(), r.expectedLeft) << "row " << n;
    EXPECT_EQ(holder()->PaperControl->i10Top(), 0) << "row " << n;
    EXPECT_FALSE(holder()->Item(0)->blChanged) << "row " << n;
    EXPECT_FALSE(adj->applyEnabled()) << "row " << n;
  }
}

TEST_F(LayoutAdjustmentsTest, RestoreAllThenApplyDeletesTheStoredLayout) {
  move(1, 30);
  ASSERT_TRUE(adj->apply());
  ASSERT_TRUE(QFileInfo::exists(file(false)));
  adj->restoreAll();
  EXPECT_EQ(holder()->Item(0)->i10Left(), 100);
  EXPECT_TRUE(adj->applyEnabled());
  EXPECT_FALSE(adj->restoreAllEnabled());
  // A restore with no change after it leaves nothing to store, so Apply removes the file and the
  // script's values hold again.
  ASSERT_TRUE(adj->apply());
  EXPECT_FALSE(QFileInfo::exists(file(false)));
  EXPECT_TRUE(adj->restoreAllEnabled());
  EXPECT_FALSE(holder()->PaperControl->blChanged);
}

TEST_F(LayoutAdjustmentsTest, RestoreAllThenAChangeRewritesTheRestoredItems) {
  move(1, 30);
  ASSERT_TRUE(adj->apply());
  adj->restoreAll();
  // This move turns the coming Apply from a delete into a write. The restored items are then
  // written as well: A with 10, and C with 10 + 5 = 15.
  move(3, 5);
  EXPECT_TRUE(adj->restoreAllEnabled());
  ASSERT_TRUE(adj->apply());
  ASSERT_TRUE(QFileInfo::exists(file(false)));
  EXPECT_EQ(stored("PRNLEFT", "A"), QStringLiteral("10")) << "the restored item with its script value";
  EXPECT_EQ(stored("PRNLEFT", "C"), QStringLiteral("15"));
  EXPECT_EQ(stored("PRNLEFT", "ITEM1"), QString()) << "the rectangle never changed";
  EXPECT_EQ(stored("PRNTOP", "ITEMPanelPPTL"), QStringLiteral("0")) << "restore marks the paper changed";
}

TEST_F(LayoutAdjustmentsTest, AnUnnamedTaskStoresNothing) {
  struct Row {
    int language;
    const char* start;
  };
  // The texts are beginnings of the messages, compared with startsWith.
  const Row rows[] = {{1, "PrintTaskName null,can not save!\rplease set PrintTaskName by \"PRINT_INIT\""},
                      {0, "打印任务名(PrintTaskName)空，无法保存当前布局！\r请用\"PRINT_INIT\"或"},
                      {2, "列印任務名(PrintTaskName)空，無法保存當前布局！\r請用\"PRINT_INIT\"或"}};
  int n = 0;
  for (const Row& r : rows) {
    ++n;
    zvox::intLanguage = r.language;
    messages->calls.clear();
    // A name made of blanks counts as no name.
    call("PRINT_INIT", {Variant(" \t")});
    call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(100), Variant(20), Variant("a")});
    open(zvox::cdsSetup);
    move(1, 30);
    // Selected on purpose, to show that Apply drops the selection even when it then refuses to
    // store.
    holder()->Item(0)->SetSelected(true);
    holder()->lstSelects.push_back(holder()->Item(0));
    EXPECT_FALSE(adj->apply()) << "row " << n;
    ASSERT_EQ(warnings().size(), 1) << "row " << n;
    EXPECT_TRUE(warnings()[0].startsWith(QString::fromUtf8(r.start))) << "row " << n << ": " << warnings()[0].toStdString();
    // The change stays pending after the refusal: the button is still enabled and the item still
    // marked as changed.
    EXPECT_TRUE(adj->applyEnabled()) << "row " << n;
    EXPECT_TRUE(holder()->lstSelects.empty()) << "row " << n;
    EXPECT_TRUE(holder()->Item(0)->blChanged) << "row " << n;
  }
  zvox::intLanguage = 1;
}

TEST_F(LayoutAdjustmentsTest, TheDesignWindowKeepsAdjustmentsForOneOpeningOnly) {
  open(zvox::cdsDesign);
  move(1, 30);
  ASSERT_TRUE(adj->apply());
  EXPECT_EQ(stored("PRNLEFT", "A", true), QStringLiteral("40"));
  open(zvox::cdsDesign);  // the next PRINT_DESIGN prepares again
  EXPECT_FALSE(QFileInfo::exists(file(true)));
  move(1, 20);
  // The 40 applied in the first opening is gone with its file, so Cancel goes to the script's 100
  // and not to 400.
  adj->cancel();
  EXPECT_EQ(holder()->Item(0)->i10Left(), 100);
}

TEST_F(LayoutAdjustmentsTest, WindowCallbacksRunAfterTheButtons) {
  int selections = 0, lists = 0, statuses = 0;
  adj->onRefreshSelection = [&] { ++selections; };
  adj->onRebuildItemList = [&] { ++lists; };
  adj->onClearStatus = [&] { ++statuses; };
  adj->restoreAll();
  EXPECT_EQ(std::make_tuple(selections, lists, statuses), std::make_tuple(1, 1, 1));
  adj->cancel();  // no stored layout: everything back to the script, the list rebuilt
  EXPECT_EQ(std::make_tuple(selections, lists, statuses), std::make_tuple(2, 2, 2));
  move(1, 3);
  ASSERT_TRUE(adj->apply());
  adj->cancel();  // a stored layout: read back, the list stays
  // The move, apply and cancel together add two selection refreshes and one cleared status.
  EXPECT_EQ(std::make_tuple(selections, lists, statuses), std::make_tuple(4, 2, 3));
}

TEST_F(LayoutAdjustmentsTest, PrintsAndPreviewsCountThePrintsMade) {
  zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(1));
  call("PRINT_INIT", {Variant("task")});
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(100), Variant(20), Variant("printed")});
  open(zvox::cdsSetup);
  // Nobody can answer the preview: it closes at once.
  control->ZvoRecX->Presence.set(false, false);
  holder()->iPrintedTimesInSetup = 0;
  EXPECT_EQ(adj->print(), 1);
  EXPECT_EQ(adj->print(), 1);
  EXPECT_EQ(adj->preview(), 0) << "a preview nobody prints from";
  // The two prints count. The preview that closed without printing adds nothing.
  EXPECT_EQ(holder()->iPrintedTimesInSetup, 2);
  // Without printers the warning, and nothing more.
  zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(0));
  // Emptied so that the one warning counted below comes from the print without printers.
  messages->calls.clear();
  EXPECT_EQ(adj->print(), 0);
  EXPECT_EQ(warnings().size(), 1);
  EXPECT_EQ(holder()->iPrintedTimesInSetup, 2);
  zvo::test::removeEmbeddedPrinters();
}

}  // namespace
