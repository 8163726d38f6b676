// Item preparation before an output and the task's stored layout file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <stdexcept>

#include "platform/ini/IniFile.h"
#include "common/SetupFolder.h"
#include "common/BaseProcUnit.h"
#include "support/ControlFixture.h"
#include "common/WaitMessageUnit.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

Variant n(int v) { return Variant(int32_t{v}); }

// The first argument picks the file: false gives the setup layout, true the design layout. One
// task name therefore leads to two separate paths.
QString setupFile(const QString& task) { return GetPrintIniFileName(false, QString(), task); }
QString designFile(const QString& task) { return GetPrintIniFileName(true, QString(), task); }

// The QFile closes when the helper returns, so the bytes are on disk before the caller prepares
// its items. A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Layout files live on disk and outlast a test, and the base fixture opens its task under the name
// "task". Both files of that name are therefore removed before and after, or the adjustments of
// one test would move the items of the next.
class PrintItemsTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    QFile::remove(setupFile(QStringLiteral("task")));
    QFile::remove(designFile(QStringLiteral("task")));
  }
  void TearDown() override {
    QFile::remove(setupFile(QStringLiteral("task")));
    QFile::remove(designFile(QStringLiteral("task")));
    TaskTest::TearDown();
  }
  // Where several items share a name this gives the first one found, and a null pointer where
  // there is none. Callers dereference the result directly, so the item has to exist.
  TModiControl* named(const char* name) {
    auto found = holder()->ItemsByName(QString::fromUtf8(name));
    return found.empty() ? nullptr : found.front();
  }
  // The numbers are pixels, while the controls keep tenths of a pixel: a top of 10 becomes an
  // i10Top of 100, a left of 20 an i10Left of 200.
  void addText(const char* name, int top, int left, int width, int height, const char* text) {
    call("ADD_PRINT_TEXTA", {Variant(name), n(top), n(left), n(width), n(height), Variant(text)});
  }
};

// What the stored file moves and restyles, written by hand in the file's own format.
const QByteArray kStoredLayout =
    "[PRNTOP]\n"
    "Title=50\n"
    "ITEM1=100\n"
    "CodeA=5\n"
    "CodeB=5\n"
    "Bold1=5\n"
    "Bold0=5\n"
    "ITEMPanelPPTL=7\n"
    "[PRNLEFT]\n"
    "Title=60\n"
    "ITEM1=110\n"
    "Loose=333\n"
    "[PRNWIDTH]\n"
    "Title=200\n"
    "ITEM1=abc\n"
    "[PRNHEIGHT]\n"
    "Title=30\n"
    "[PRNPageType]\n"
    "Title=1\n"
    "[PRNHorzOrnt]\n"
    "Title=9\n"
    "[PRNVertOrnt]\n"
    "Title=2\n"
    "[PRNAngle]\n"
    "Title=45\n"
    "[PRNINVISIBLE]\n"
    "ITEM1=1\n"
    "Title=0\n"
    "[PRNFONTSIZE]\n"
    "Title=10.5\n"
    "CodeA=10.5\n"
    "CodeB=12\n"
    "Bold1=10,5\n"
    "[PRNFONTNAME]\n"
    "Title=Arial\n"
    "CodeA=no such code\n"
    "CodeB=QRCODE\n"
    "[PRNFONTCOLOR]\n"
    "Title=255\n"
    "CodeB=16711680\n"
    "[PRNBOLD]\n"
    "Title=1\n"
    "Bold1=1\n"
    "Bold0=0\n"
    "[PRNITALIC]\n"
    "Title=x\n"
    "[PRNUNDERLINE]\n"
    "Title=1\n"
    "[PRNALIGNMENT]\n"
    "Title=2\n"
    "[PRNPENCOLOR]\n"
    "ITEM1=65280\n"
    "[PRNPENWIDTH]\n"
    "ITEM1=1\n"
    "[PRNPENSTYPLE]\n"
    "ITEM1=2\n"
    "[PRNSHAPETYPE]\n"
    "ITEM1=3\n"
    "[PRNSCRIPTONLY]\n"
    "Loose=1\n";

}  // namespace

// Seven items, and a stored file whose sections are properties and whose keys are item names. Its
// values mix usable entries with ones that must be passed over, such as a width of abc or a font
// size of 10,5. The paper has a key of its own, ITEMPanelPPTL.
class StoredLayoutTest : public PrintItemsTest {
 protected:
  void build() {
    addText("Title", 10, 20, 300, 40, "Hello");                                    // 1
    // This item gets no name from the script, so the file finds it under ITEM and its place
    // counted from zero: second item, ITEM1. The line added third in the round-trip test is ITEM2
    // by the same count.
    call("ADD_PRINT_RECT", {n(10), n(10), n(50), n(50), n(0), n(3)});              // 2: ITEM1
    addText("Loose", 30, 40, 100, 20, "x");                                        // 3
    holder()->addPRNBarCode(QStringLiteral("CodeA"), QStringLiteral("128B"), QStringLiteral("123"), false,
                            MakeBDUnit4(0, 0, 0, 0), MakePoSize(100, 100, 1000, 400));  // 4
    holder()->addPRNBarCode(QStringLiteral("CodeB"), QStringLiteral("128B"), QStringLiteral("456"), false,
                            MakeBDUnit4(0, 0, 0, 0), MakePoSize(100, 100, 1000, 400));  // 5
    addText("Bold1", 1, 1, 10, 10, "b");                                           // 6
    addText("Bold0", 1, 1, 10, 10, "b");                                           // 7
    // Both start bold, so a stored 1 has nothing to change and a stored 0 has to take the style
    // away.
    call("SET_PRINT_STYLEA", {Variant("Bold1"), Variant("Bold"), n(1)});
    call("SET_PRINT_STYLEA", {Variant("Bold0"), Variant("Bold"), n(1)});
    ASSERT_EQ(holder()->ItemCount(), 7);
    writeFile(setupFile(QStringLiteral("task")), kStoredLayout);
  }
};

TEST_F(StoredLayoutTest, StoredAdjustmentsMoveAndRestyleTheItems) {
  build();
  // onBounds fires while the preparation places the item, which lets the test look at blOuting
  // from inside. The "or" keeps an earlier true if the bounds are set more than once.
  bool outingSeen = false;
  named("Title")->onBounds = [&](TModiControl*) { outingSeen = outingSeen || holder()->blOuting; };
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_TRUE(outingSeen) << "a running preparation counts as an output";
  EXPECT_FALSE(holder()->blOuting) << "put back afterwards";
  EXPECT_FALSE(holder()->blNeedCreatePrintItems);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('|')).toStdString();

  TModiControl* t = named("Title");
  // The file counts in whole pixels and the control in tenths: 50 becomes 500, 60 becomes 600, 200
  // becomes 2000 and 30 becomes 300.
  EXPECT_EQ(t->i10Top(), 500);
  EXPECT_EQ(t->i10Left(), 600);
  EXPECT_EQ(t->i10Width(), 2000);
  EXPECT_EQ(t->i10Height(), 300);
  EXPECT_EQ(t->ptPageType(), cptHeadFoot);
  EXPECT_EQ(t->hnHorzOrnt(), chnLeft) << "9 is no horizontal lock";
  EXPECT_EQ(t->hnVertOrnt(), cvnCenter);
  EXPECT_EQ(t->GetintAngle(), 45);
  EXPECT_TRUE(t->Visible());
  EXPECT_DOUBLE_EQ(t->GetTextFontSize(), 10.5);
  EXPECT_EQ(t->FontName(), QStringLiteral("Arial"));
  EXPECT_EQ(t->Color(), 255);
  EXPECT_TRUE(t->FontBold());
  EXPECT_FALSE(t->FontItalic()) << "only 1 and 0 change a style";
  EXPECT_TRUE(t->FontUnderline());
  EXPECT_EQ(t->Alignment(), taCenter);
  EXPECT_EQ(t->TextControl()->Text, QStringLiteral("Hello"));
  // The script state stays, so the next task starts from the script again.
  EXPECT_EQ(t->i10DefTop(), 100);
  EXPECT_DOUBLE_EQ(t->GetDefTextFontSize(), 9);
  EXPECT_EQ(t->ptDefPageType(), cptPageData);
  EXPECT_FALSE(t->blChanged) << "reading clears the change flag";

  TModiControl* s = named("ITEM1");
  EXPECT_FALSE(s->Visible()) << "PRNINVISIBLE 1 hides";
  EXPECT_EQ(s->i10Top(), 1000);
  EXPECT_EQ(s->i10Left(), 1100);
  EXPECT_EQ(s->i10Width(), 500) << "a value that is no integer is ignored";
  EXPECT_EQ(s->PenStyle(), psDot);
  EXPECT_EQ(s->ShapeControl()->Shape.Pen.Color, 65280);
  EXPECT_EQ(s->ShapeControl()->Shape.ShapeType(), cstEllipse);

  // The barcode's text size is whole points: 10.5 is ignored, 12 applies.
  EXPECT_DOUBLE_EQ(named("CodeA")->GetTextFontSize(), 9);
  EXPECT_DOUBLE_EQ(named("CodeB")->GetTextFontSize(), 12);
  // A stored barcode type the control refuses keeps the type, without a box (warnings above).
  EXPECT_EQ(named("CodeA")->BarCodeControl()->CodeType(), QStringLiteral("128B"));
  EXPECT_TRUE(named("CodeB")->BarCodeControl()->IsQRCode());
  EXPECT_EQ(named("CodeB")->BarCodeControl()->FrontColor(), 16711680);
  EXPECT_TRUE(named("Bold1")->FontBold()) << "bold 1 on a bold item changes nothing";
  EXPECT_DOUBLE_EQ(named("Bold1")->GetTextFontSize(), 9) << "a comma is no decimal separator in the file";
  EXPECT_FALSE(named("Bold0")->FontBold()) << "0 removes bold";

  // The paper's stored top.
  EXPECT_EQ(holder()->PaperControl->i10Top(), 70);
}

// PRNTOP decides whether an item has stored adjustments at all. Loose has a left of 333 but no
// top, so its left stays at the script's 40 pixels, 400 tenths, and does not become 3330.
TEST_F(StoredLayoutTest, MissingTopKeepsTheScriptState) {
  build();
  holder()->SetPrintItems(false, cdsNone);
  TModiControl* loose = named("Loose");
  EXPECT_EQ(loose->i10Left(), 400) << "PRNLEFT alone is not read";
  EXPECT_EQ(loose->i10Top(), 300);
  EXPECT_TRUE(loose->Visible());
}

// With true as its first argument SetPrintItems leaves the stored layout aside: the file with
// Title=50 exists, yet the top stays at the script's 100, ITEM1 stays visible and the paper stays
// at 0.
TEST_F(StoredLayoutTest, DefaultPrintsAndUnnamedTasksIgnoreTheFile) {
  build();
  const QByteArray before = readFile(setupFile(QStringLiteral("task")));
  holder()->SetPrintItems(true, cdsNone);  // PREVIEWB, PRINTB
  TModiControl* t = named("Title");
  EXPECT_EQ(t->i10Top(), 100);
  EXPECT_DOUBLE_EQ(t->GetTextFontSize(), 9);
  EXPECT_TRUE(named("ITEM1")->Visible());
  EXPECT_EQ(holder()->PaperControl->i10Top(), 0);
  EXPECT_EQ(readFile(setupFile(QStringLiteral("task"))), before) << "the stored file is left untouched";

  // A task without a name has no layout file at all.
  call("PRINT_INIT", {Variant("")});
  // PRINT_INIT began a new task without the earlier items, so Title has to be added again before
  // there is something to prepare.
  addText("Title", 10, 20, 300, 40, "Hello");
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_EQ(named("Title")->i10Top(), 100);
  EXPECT_TRUE(control->ZvoRecX->SData.strIniFileName.isEmpty());
  EXPECT_EQ(control->ZvoRecX->SData.theINIFile, nullptr);
}

// Names and keys match without regard to case: Twin, twin and TWIN are one name here. Both items
// take 77 and 88 from the file, as 770 and 880 tenths.
TEST_F(PrintItemsTest, TwoItemsOfOneNameShareTheStoredValues) {
  addText("Twin", 10, 10, 100, 20, "a");
  addText("twin", 20, 20, 100, 20, "b");
  writeFile(setupFile(QStringLiteral("task")), "[PRNTOP]\nTWIN=77\n[PRNLEFT]\nTwin=88\n");
  holder()->SetPrintItems(false, cdsNone);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(item(i)->i10Top(), 770) << i;
    EXPECT_EQ(item(i)->i10Left(), 880) << i;
  }
}

// A round trip in three steps: edit the items and write, look at the keys through a second IniFile
// on the same path, then go back to the script state and read the adjustments in again.
TEST_F(PrintItemsTest, WrittenAdjustmentsReadBackIncludingCjkNames) {
  addText("标题", 10, 10, 200, 30, "中文");
  addText("Other", 50, 10, 200, 30, "o");
  call("ADD_PRINT_LINE", {n(5), n(5), n(50), n(60), n(0), n(1)});
  holder()->SetPrintItems(false, cdsSetup);
  ASSERT_NE(control->ZvoRecX->SData.theINIFile, nullptr);

  // The user's edits in the window.
  TModiControl* cjk = item(1);
  cjk->Seti10Top(1230);
  cjk->SetTextFontSize(10.5);
  cjk->TextControl()->FontStyle = fsItalic;
  cjk->TextControl()->Alignment = taRightJustify;
  TModiControl* line = item(3);
  line->SetVisible(false);
  line->ShapeControl()->Shape.Pen.Width = 4;
  // Writing passes over items whose blChanged is false, and the pen width above is assigned
  // straight to the shape, so the flag is set by hand here.
  line->blChanged = true;
  holder()->PaperControl->Seti10Width(9600);
  ASSERT_FALSE(item(2)->blChanged);
  // A default-constructed QLocale takes the current default, which is put back after the write. In
  // the German locale 10.5 would come out as 10,5, and the reading side ignores a size with a
  // comma.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German));  // a comma locale must not reach the file
  holder()->WritePostionValue();
  QLocale::setDefault(before);

  EXPECT_FALSE(cjk->blChanged);
  EXPECT_FALSE(holder()->PaperControl->blChanged);
  zvo::ini::IniFile file(setupFile(QStringLiteral("task")));
  EXPECT_EQ(file.readString(QStringLiteral("PRNTOP"), QStringLiteral("标题")), QStringLiteral("123"));
  EXPECT_EQ(file.readString(QStringLiteral("PRNFONTSIZE"), QStringLiteral("标题")), QStringLiteral("10.5"));
  EXPECT_EQ(file.readString(QStringLiteral("PRNITALIC"), QStringLiteral("标题")), QStringLiteral("1"));
  // The key is the reverse of visibility, so a visible item is stored as 0 and the hidden line as
  // 1.
  EXPECT_EQ(file.readString(QStringLiteral("PRNINVISIBLE"), QStringLiteral("标题")), QStringLiteral("0"));
  EXPECT_EQ(file.readString(QStringLiteral("PRNINVISIBLE"), QStringLiteral("ITEM2")), QStringLiteral("1"));
  EXPECT_EQ(file.readString(QStringLiteral("PRNPENWIDTH"), QStringLiteral("ITEM2")), QStringLiteral("4"));
  EXPECT_EQ(file.readString(QStringLiteral("PRNWIDTH"), QStringLiteral("ITEMPanelPPTL")), QStringLiteral("960"));
  EXPECT_FALSE(file.valueExists(QStringLiteral("PRNTOP"), QStringLiteral("Other"))) << "unchanged items are not written";
  EXPECT_FALSE(file.valueExists(QStringLiteral("PRNFONTSIZE"), QStringLiteral("ITEM2"))) << "no text keys for a shape";

  // Back to the script, then read: the stored state returns.
  holder()->ResetPaperControl();
  for (int i = 1; i <= 3; ++i) holder()->RestoreItemDefaults(item(i));
  // These two make sure that the edits are really gone. Otherwise the checks after
  // ReadPostionValue would pass even if it read nothing.
  ASSERT_EQ(cjk->i10Top(), 100);
  ASSERT_TRUE(line->Visible());
  holder()->ReadPostionValue(true);
  EXPECT_EQ(cjk->i10Top(), 1230);
  EXPECT_DOUBLE_EQ(cjk->GetTextFontSize(), 10.5);
  EXPECT_TRUE(cjk->FontItalic());
  EXPECT_EQ(cjk->Alignment(), taRightJustify);
  EXPECT_FALSE(line->Visible());
  EXPECT_EQ(line->PenWidth(), 4);
  EXPECT_EQ(holder()->PaperControl->i10Width(), 9600);
  EXPECT_EQ(item(2)->i10Top(), 500);
}

// With orientation 3 the paper's height becomes the lowest item edge plus the third argument, 500
// tenths of a millimetre. SET_PRINT_PAPER fixes the height instead, and the content no longer
// counts.
TEST_F(PrintItemsTest, ContentBelowAPaperOfOrientationThreeSetsItsHeight) {
  call("SET_PRINT_PAGESIZE", {n(3), n(2100), n(500), Variant("")});
  ASSERT_EQ(holder()->PaperControl->i10DefHeight(), 6000) << "orientation 3 leaves the height to the content";
  addText("Low", 800, 10, 100, 100, "end at 900");
  holder()->SetPrintItems(false, cdsNone);
  const auto& d = control->ZvoRecX->SData;
  EXPECT_EQ(d.iDataMaxBottom, 900);
  // Top 800 plus height 100 gives a bottom of 900 pixels; at 96 pixels per inch that is 900 / 96 *
  // 254 = 2381.25 tenths of a millimetre, kept as 2381.
  EXPECT_EQ(d.intDataMaxBottomMM10, 2381);
  // 900 pixels plus 50 mm (round(500 * 10 / 254 * 96) = 1890 tenths).
  EXPECT_EQ(holder()->PaperControl->i10DefHeight(), 9000 + 1890);
  EXPECT_EQ(holder()->PaperControl->i10Height(), 10890);

  // A paper set by the script keeps its height.
  call("SET_PRINT_PAPER", {n(0), n(0), n(800), n(600), Variant("task")});
  call("SET_PRINT_PAGESIZE", {n(3), n(2100), n(500), Variant("")});
  addText("Low", 800, 10, 100, 100, "end at 900");
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_EQ(holder()->PaperControl->i10DefHeight(), 6000);
}

// In a kept task blNeedPrepare is held per item. SetPrintItems restores and adjusts the marked
// items and clears the mark, and passes over the others, which keep what the user did to them.
// Adding an item or styling it from the script sets the mark.
TEST_F(PrintItemsTest, AKeptTaskPreparesItemsAddedOrRestyledAfterItsFirstOutput) {
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  addText("Early", 10, 10, 100, 20, "e");
  writeFile(setupFile(QStringLiteral("task")), "[PRNTOP]\nLate=250\n[PRNFONTSIZE]\nLate=14\n");
  holder()->SetPrintItems(false, cdsNone);
  TModiControl* early = item(1);
  early->Seti10Left(4440);  // the user moved it in a window of this output
  EXPECT_FALSE(early->blNeedPrepare);

  addText("Late", 30, 30, 100, 20, "late text");
  TModiControl* late = item(2);
  EXPECT_TRUE(late->blNeedPrepare);
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_EQ(late->TextControl()->Text, QStringLiteral("late text")) << "restored";
  EXPECT_EQ(late->i10Top(), 2500) << "adjusted from the stored file";
  EXPECT_DOUBLE_EQ(late->GetTextFontSize(), 14);
  EXPECT_FALSE(late->blNeedPrepare);
  EXPECT_EQ(early->i10Left(), 4440) << "an item prepared before is left as it is";

  call("SET_PRINT_STYLEA", {n(1), Variant("FontSize"), n(20)});
  EXPECT_TRUE(early->blNeedPrepare) << "a script style marks the item";
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_DOUBLE_EQ(early->GetTextFontSize(), 20);
  // The move to 4440 is lost: the file has no entry for Early, so the script's left of 10 pixels
  // is what remains.
  EXPECT_EQ(early->i10Left(), 100) << "and it is put into its script state again";
}

// SetPrintItems points theINIFile at the file of the mode it is given, setup or design, even
// though the task stays the same. d is a reference, so the checks see the current pointer after
// each call.
TEST_F(PrintItemsTest, TheLayoutFileFollowsTheModeOfAKeptTask) {
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  addText("A", 10, 10, 100, 20, "a");
  auto& d = control->ZvoRecX->SData;
  holder()->SetPrintItems(false, cdsSetup);
  ASSERT_NE(d.theINIFile, nullptr);
  EXPECT_EQ(d.theINIFile->fileName(), setupFile(QStringLiteral("task")));
  EXPECT_EQ(holder()->windowTitle(), QStringLiteral("Print Setup"));

  holder()->SetPrintItems(false, cdsDesign);
  ASSERT_NE(d.theINIFile, nullptr);
  EXPECT_EQ(d.theINIFile->fileName(), designFile(QStringLiteral("task")));
  EXPECT_EQ(holder()->windowTitle(), QStringLiteral("Print Design"));
  item(1)->Seti10Top(990);
  holder()->WritePostionValue();
  EXPECT_TRUE(QFileInfo::exists(designFile(QStringLiteral("task"))));
  EXPECT_FALSE(QFileInfo::exists(setupFile(QStringLiteral("task")))) << "the design adjustments stay out of the setup file";

  // Every opening of the design window starts from the script's layout.
  holder()->SetPrintItems(false, cdsDesign);
  EXPECT_FALSE(QFileInfo::exists(designFile(QStringLiteral("task"))));
}

// Design mode needs a layout file even for a task without a name, so the name falls back to a
// fixed one. A plain preparation of such a task has no file, as shown further up.
TEST_F(PrintItemsTest, DesignWithoutANameAndTheBufferPrefix) {
  call("PRINT_INIT", {Variant("")});
  holder()->SetPrintItems(false, cdsDesign);
  auto& d = control->ZvoRecX->SData;
  EXPECT_EQ(d.strInitTaskName, QStringLiteral("NoPrintTaskName"));
  EXPECT_EQ(d.strIniFileName, designFile(QStringLiteral("NoPrintTaskName")));
  EXPECT_FALSE(d.strTaskExtraID.isEmpty());

  // A task name never chooses the folder of the spill files.
  call("PRINT_INIT", {Variant("../../up/x")});
  holder()->SetPrintItems(false, cdsNone);
  const QString tempdata = GetSetupRootDir(QString(), QStringLiteral("tempdata"));
  ASSERT_FALSE(tempdata.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(tempdata));
  // The prefix is split into folder and file name. The folder has to be tempdata itself, so
  // neither the dots nor the "up" of the task name may show in it.
  EXPECT_EQ(QFileInfo(d.strMTBufFilePrename).absolutePath(), QDir(tempdata).absolutePath())
      << d.strMTBufFilePrename.toStdString();
  EXPECT_TRUE(QFileInfo(d.strMTBufFilePrename).fileName().startsWith(QLatin1String("m")));
}

TEST_F(PrintItemsTest, DeletedAndDesignAddedItemsStayHidden) {
  addText("Gone", 10, 10, 100, 20, "g");
  call("SET_PRINT_STYLEA", {n(1), Variant("Deleted"), Variant(true)});
  holder()->addPRNDataItem(QStringLiteral("Added"), cdtText, QStringLiteral("d"), true, MakeBDUnit4(0, 0, 0, 0),
                           MakePoSize(10, 10, 100, 100));
  addText("Shown", 10, 10, 100, 20, "s");
  item(2)->SetVisible(true);
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_FALSE(item(1)->Visible());
  EXPECT_FALSE(item(2)->Visible());
  EXPECT_TRUE(item(3)->Visible());

  // A design-added item is shown through the user's stored adjustments.
  call("PRINT_INIT", {Variant("task")});
  holder()->addPRNDataItem(QStringLiteral("Added"), cdtText, QStringLiteral("d"), true, MakeBDUnit4(0, 0, 0, 0),
                           MakePoSize(10, 10, 100, 100));
  holder()->addPRNDataItem(QStringLiteral("Other"), cdtText, QStringLiteral("d"), true, MakeBDUnit4(0, 0, 0, 0),
                           MakePoSize(10, 10, 100, 100));
  // Both items need a PRNTOP entry, since without one their PRNINVISIBLE value would not be read.
  // With it, 0 shows Added and yes shows Other.
  writeFile(setupFile(QStringLiteral("task")),
            "[PRNTOP]\nAdded=3\nOther=3\n[PRNINVISIBLE]\nAdded=0\nOther=yes\n");
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_TRUE(item(1)->Visible());
  EXPECT_TRUE(item(2)->Visible()) << "any value but 1 shows";
}

// The exception raised inside the preparation passes through to the caller, but the state is put
// in order on the way: output flag down, wait window closed, one warning given, and the task still
// marked as unprepared so that a second attempt can succeed.
TEST_F(PrintItemsTest, AFailureEndsThePreparationWithItsStage) {
  addText("A", 10, 10, 100, 20, "a");
  TZvoRec* rec = control->ZvoRecX;
  ASSERT_NE(rec->WtMessage, nullptr);
  rec->ShowModeOption.strWaitPrintMessage = QStringLiteral("Preparing");
  item(1)->onBounds = [](TModiControl*) { throw std::runtime_error("bounds refused"); };
  EXPECT_THROW(holder()->SetPrintItems(false, cdsNone), std::runtime_error);
  EXPECT_FALSE(holder()->blOuting);
  EXPECT_FALSE(rec->WtMessage->Visible()) << "the wait window is closed";
  EXPECT_TRUE(holder()->blNeedCreatePrintItems) << "the next output prepares the task again";
  EXPECT_EQ(warnings(), QStringList{OperationErrorText(32, QStringLiteral("bounds refused"))});

  // The wait window shows during a sound preparation and closes at its end.
  item(1)->onBounds = [&](TModiControl*) {
    EXPECT_TRUE(rec->WtMessage->Visible());
    // Three steps for the single item and one more make a maximum of 4. The checks sit in the
    // callback because the window is closed once SetPrintItems returns.
    EXPECT_EQ(rec->WtMessage->ProgressMax(), 3 * 1 + 1);
  };
  holder()->SetPrintItems(false, cdsNone);
  EXPECT_FALSE(rec->WtMessage->Visible());
  EXPECT_EQ(warnings().size(), 1);
}

TEST_F(PrintItemsTest, RestoreAllDefaultsPutsPaperAndItemsBackToTheScript) {
  addText("Moved", 10, 20, 300, 40, "m");
  addText("Still", 10, 20, 300, 40, "s");
  TModiControl* inserted = holder()->addPRNDataItem(QStringLiteral("Inserted"), cdtText, QStringLiteral("i"), true,
                                                    MakeBDUnit4(0, 0, 0, 0), MakePoSize(0, 0, 1000, 200));
  ASSERT_NE(inserted, nullptr);
  holder()->SetPrintItems(false, cdsDesign);
  // Preparation hides items of this kind, so it is shown again to give the restore something to
  // undo.
  inserted->SetVisible(true);
  TModiControl* moved = named("Moved");
  moved->Seti10Left(900);
  moved->TextControl()->FontColor = 255;
  holder()->PaperControl->Seti10Top(50);
  holder()->PaperControl->PaperBox()->VertScrollPosition = 30;
  // The flags are cleared after the edits, so a flag found later was set by RestoreAllDefaults
  // itself.
  for (auto& item : holder()->ItemControls) item->blChanged = false;
  holder()->PaperControl->blChanged = false;
  control->ZvoRecX->SData.intMTBufFilesCount = 7;
  control->ZvoRecX->SData.intMTBufFilesOKCount = 3;

  holder()->RestoreAllDefaults();
  EXPECT_EQ(moved->i10Left(), 200);
  EXPECT_EQ(moved->TextControl()->FontColor, 0);
  EXPECT_TRUE(moved->blChanged);
  EXPECT_FALSE(named("Still")->blChanged);
  EXPECT_FALSE(inserted->Visible()) << "an item the window added is an unsaved change";
  EXPECT_TRUE(inserted->blChanged);
  EXPECT_EQ(holder()->PaperControl->i10Top(), 0);
  EXPECT_EQ(holder()->PaperControl->PaperBox()->VertScrollPosition, 0);
  EXPECT_TRUE(holder()->PaperControl->blChanged);
  EXPECT_EQ(control->ZvoRecX->SData.intMTBufFilesCount, 0);
  EXPECT_EQ(control->ZvoRecX->SData.intMTBufFilesOKCount, 0);
}
