// The paper dialog: opened by a double click on the paper, filled by keys, the
// task's layout file read back.
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <optional>

#include "design/GroundSetupForm.h"
#include "printers/PaperGeometry.h"
#include "design/LayoutAdjustments.h"
#include "design/PaperPropertyForm.h"
#include "platform/ini/IniFile.h"
#include "support/DesignFixture.h"
#include "support/KeyInput.h"
#include "support/Printers.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;

namespace {

// Drives the paper-size dialog of the design window with synthetic double clicks and key presses,
// then compares what the edits show, which warnings appear and what two keys of the task's layout
// file hold. The file keeps tenths of a millimetre and the edits show millimetres with one
// decimal, so 1480 in the file is 148.0 on screen. The fixture opens a setup task with a 2100 by
// 2970 paper and no layout file. A closed dialog is only scheduled for deletion, so the tests call
// freeClosed() before they check that a QPointer has become null.
const QString kSection = QStringLiteral("PRNSETUP");
const QString kWidth = QStringLiteral("CUSTMWIDTHMM10ST");
const QString kHeight = QStringLiteral("CUSTMHEIGHTMM10ST");

// The layout file lies on disk and outlives a test, so it is removed both before and after one.
// The dialog itself is reached only through the window, by doubleClickPaper().
class PaperDialogTest : public DesignTest {
 protected:
  // The file goes before the window opens, so a layout left by an interrupted run cannot supply
  // the sizes. The paper is set before the task enters setup mode, and 2100 by 2970 is the source
  // of the 210.0 and 297.0 that the tests expect when nothing is stored.
  void SetUp() override {
    DesignTest::SetUp();
    QFile::remove(layoutFile());
    call("SET_PRINT_PAGESIZE", {Variant(int32_t{1}), Variant(int32_t{2100}), Variant(int32_t{2970}), Variant("A4")});
    holder()->SetPrintItems(false, cdsSetup);
    open(cdsSetup);
  }
  // This also runs after a failed ASSERT, so the process-wide default locale and the embedded
  // printers are put back whichever test changed them and wherever it stopped.
  void TearDown() override {
    QFile::remove(layoutFile());
    QLocale::setDefault(localeBefore);
    zvo::test::removeEmbeddedPrinters();
    DesignTest::TearDown();
  }
  static QString layoutFile() { return GetPrintIniFileName(false, QString(), QStringLiteral("task")); }
  // A key of the file as stored: none when absent.
  static std::optional<QString> stored(const QString& key) {
    zvo::ini::IniFile ini(layoutFile());
    // A missing file and a missing key give the same answer, while a key that exists without text
    // gives an empty string. The tests need that difference: OK with the script's paper leaves
    // both keys empty, and a cancelled dialog leaves them absent.
    if (!QFileInfo::exists(layoutFile()) || !ini.valueExists(kSection, key)) return std::nullopt;
    return ini.readString(kSection, key);
  }
  void store(const char* key, const char* value) {
    // A null value skips the write, so a row with two nulls opens the dialog with neither key
    // present.
    if (value) holder()->WriteFormSetups(kSection, QString::fromLatin1(key), QString::fromLatin1(value));
  }
  // A double click on the paper.
  TPaperPropertyForm* doubleClickPaper() {
    QWidget* paper = window->viewOf(holder()->PaperControl.get());
    // The event carries a global position, so the point inside the paper is mapped first.
    const QPoint at = paper->mapToGlobal(QPoint(300, 300));
    send(paper, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::processEvents();
    return window->PaperPropertyForm;
  }
  // A test body does not return to an event loop, where objects given to deleteLater() would
  // normally die. Naming the event type makes Qt deliver the pending deletions now.
  static void freeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // A default-constructed QLocale is a copy of the current default, taken here before SetUp and
  // the test body run.
  const QLocale localeBefore;
};

// One pass through the dialog, in the order of the fields: the file before, the state at opening,
// the input, the outcome. A null input skips that step, while a null in the last two fields is
// itself an expectation.
struct PaperRow {
  int row;
  const char* name;
  const char *storedWidth, *storedHeight;  // written before the dialog opens; null: none
  bool opensDefault;                      // DefaultPaperCheck checked, edits disabled
  const char *shownWidth, *shownHeight;
  // An object name for findChild, so it must match the name of the check box in the form exactly.
  const char* click;                    // a check box clicked, or null
  const char* width;                    // typed into the width edit, or null
  const char* widthAfterLeaving;        // the width edit after Tab, or null (no Tab)
  const char* height;                   // typed into the height edit, or null
  const char* warning;                  // at OK, or null
  const char* focus;                    // the edit that has the focus after the warning
  const char *afterWidth, *afterHeight;  // the file after OK: null absent, "" empty
};

// The rows share one window, and the loop resets the file and the messages, so no row depends on
// the one before. A failed ASSERT ends the whole table, not just its row.
TEST_F(PaperDialogTest, OpeningTypingAndStoring) {
  // A stored width decides how the dialog opens: row 4 has only a width and starts with the custom
  // size, row 5 has only a height and starts with the script's paper. Row 3 never leaves the edit,
  // so OK turns 210.56 into 2105.6 tenths and cuts it to 2105. In row 12 the stored -5 shows as
  // -0.5 and is refused, and both keys keep their old text.
  const PaperRow rows[] = {
      {1, "nothing stored: the script's paper, OK stores both keys empty", nullptr, nullptr, true, "210.0", "297.0",
       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", ""},
      {2, "210 typed shows 210.0 on leaving and stores 2100", nullptr, nullptr, true, "210.0", "297.0",
       "LocalCustomCheck", "210", "210.0", nullptr, nullptr, nullptr, "2100", "2970"},
      {3, "210.56 at OK is truncated, not rounded", nullptr, nullptr, true, "210.0", "297.0", "LocalCustomCheck",
       "210.56", nullptr, nullptr, nullptr, nullptr, "2105", "2970"},
      {4, "a stored width alone: it and the task's height", "1480", nullptr, false, "148.0", "297.0", nullptr, nullptr,
       nullptr, nullptr, nullptr, nullptr, "1480", "2970"},
      {5, "a stored height alone is not shown", nullptr, "1000", true, "210.0", "297.0", nullptr, nullptr, nullptr,
       nullptr, nullptr, nullptr, "", ""},
      {6, "both stored, then the script's paper chosen", "1480", "1000", false, "148.0", "100.0",
       "DefaultPaperCheck", nullptr, nullptr, nullptr, nullptr, nullptr, "", ""},
      {7, "an empty width", nullptr, nullptr, true, "210.0", "297.0", "LocalCustomCheck", "", nullptr, nullptr,
       "Invalid width:", "EditWidth", nullptr, nullptr},
      {8, "a width that is no number", nullptr, nullptr, true, "210.0", "297.0", "LocalCustomCheck", "abc", nullptr,
       nullptr, "Invalid width:abc", "EditWidth", nullptr, nullptr},
      {9, "a width of 0", nullptr, nullptr, true, "210.0", "297.0", "LocalCustomCheck", "0", nullptr, nullptr,
       "Invalid width:0", "EditWidth", nullptr, nullptr},
      {10, "a negative width", nullptr, nullptr, true, "210.0", "297.0", "LocalCustomCheck", "-5", nullptr, nullptr,
       "Invalid width:-5", "EditWidth", nullptr, nullptr},
      {11, "a bad height writes no width either", nullptr, nullptr, true, "210.0", "297.0", "LocalCustomCheck", "200",
       "200.0", "abc", "Invalid height:abc", "EditHeight", nullptr, nullptr},
      {12, "a stored bad height keeps the dialog open at OK", "1480", "-5", false, "148.0", "-0.5", nullptr, nullptr,
       nullptr, nullptr, "Invalid height:-0.5", "EditHeight", "1480", "-5"},
  };
  for (const PaperRow& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << r.row << ": " << r.name);
    // SetUp ran once for the table, so warnings of an earlier row would otherwise add to the count
    // of exactly one checked below.
    messages->calls.clear();
    QFile::remove(layoutFile());
    store("CUSTMWIDTHMM10ST", r.storedWidth);
    store("CUSTMHEIGHTMM10ST", r.storedHeight);
    // QPointer turns null when the dialog is destroyed, which lets the checks after closing tell a
    // freed dialog from a hidden one.
    QPointer<TPaperPropertyForm> d = doubleClickPaper();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(window->blPaperPropertyFormShown);
    EXPECT_EQ(d->DefaultPaperCheck->isChecked(), r.opensDefault);
    // Two booleans that differ mean that exactly one box is checked.
    EXPECT_NE(d->LocalCustomCheck->isChecked(), r.opensDefault);
    EXPECT_NE(d->EditWidth->isEnabled(), r.opensDefault);
    EXPECT_NE(d->EditHeight->isEnabled(), r.opensDefault);
    EXPECT_EQ(d->EditWidth->text(), QString::fromLatin1(r.shownWidth));
    EXPECT_EQ(d->EditHeight->text(), QString::fromLatin1(r.shownHeight));
    if (r.click) {
      d->findChild<QCheckBox*>(QString::fromLatin1(r.click))->click();
      EXPECT_NE(d->DefaultPaperCheck->isChecked(), d->LocalCustomCheck->isChecked()) << "the boxes exclude each other";
      EXPECT_EQ(d->EditWidth->isEnabled(), d->LocalCustomCheck->isChecked());
    }
    // Remembers the edit typed into last, because Enter has to go to that one. It stays on the
    // button when a row types nothing, and the button is then clicked.
    QWidget* last = d->ButtonOK;
    if (r.width) {
      zvo::test::focusInto(d->EditWidth);
      // Typing replaces the old text: row 7 types an empty string over 210.0 and expects nothing
      // after the colon of the warning.
      zvo::test::typeText(d->EditWidth, QString::fromLatin1(r.width));
      last = d->EditWidth;
      if (r.widthAfterLeaving) {
        // Leaving the edit reformats its text, here from 210 to 210.0. Rows without this step hand
        // the text to OK as typed.
        zvo::test::pressTab();
        EXPECT_EQ(d->EditWidth->text(), QString::fromLatin1(r.widthAfterLeaving));
      }
    }
    if (r.height) {
      zvo::test::focusInto(d->EditHeight);
      zvo::test::typeText(d->EditHeight, QString::fromLatin1(r.height));
      last = d->EditHeight;
    }
    // Nothing may have warned so far, so the single warning expected later comes from OK.
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join("|").toStdString();
    // Enter in an edit presses the default button, OK.
    if (last == d->ButtonOK)
      d->ButtonOK->click();
    else
      zvo::test::pressKey(last, Qt::Key_Return);
    // After an accepted OK this destroys the dialog. After a refused one nothing is pending and d
    // stays valid.
    freeClosed();
    if (r.warning) {
      ASSERT_EQ(warnings().size(), 1);
      EXPECT_EQ(warnings()[0], QString::fromLatin1(r.warning));
      ASSERT_TRUE(d) << "the dialog stays open";
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(QApplication::focusWidget(), d->findChild<QWidget*>(QString::fromLatin1(r.focus)));
      // The file is compared after this close, so the row would fail if closing stored the refused
      // values.
      d->close();  // the close box writes nothing
      freeClosed();
    } else {
      EXPECT_TRUE(warnings().isEmpty());
    }
    // Both paths meet here: OK closed the dialog, or the close above did.
    EXPECT_FALSE(d) << "freed on close";
    EXPECT_FALSE(window->blPaperPropertyFormShown);
    auto expect = [](const char* v) { return v ? std::optional<QString>(QString::fromLatin1(v)) : std::nullopt; };
    EXPECT_EQ(stored(kWidth), expect(r.afterWidth));
    EXPECT_EQ(stored(kHeight), expect(r.afterHeight));
  }
}

// What one dialog stores, the next one shows; choosing the script's paper again shows its size.
TEST_F(PaperDialogTest, TheNextOpeningShowsWhatWasStored) {
  // Done for the pixel size checked below, which is worked out from printer data.
  zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(1));
  QPointer<TPaperPropertyForm> d = doubleClickPaper();
  ASSERT_TRUE(d);
  d->LocalCustomCheck->click();
  zvo::test::focusInto(d->EditWidth);
  zvo::test::typeText(d->EditWidth, QStringLiteral("148"));
  zvo::test::pressTab();
  // Enter follows without leaving this edit. Leaving it would round 99.99 to 100.0, while OK cuts
  // it to 99.9.
  zvo::test::typeText(d->EditHeight, QStringLiteral("99.99"));
  zvo::test::pressKey(d->EditHeight, Qt::Key_Return);
  freeClosed();
  ASSERT_FALSE(d);
  // 999.9 tenths are cut to 999. With the stored width of 1480, the pixel size checked next
  // follows at 96 pixels per inch: 1480 / 254 * 96 = 559.4 and 999 / 254 * 96 = 377.6, rounded to
  // 559 by 378.
  EXPECT_EQ(stored(kHeight), std::optional<QString>("999"));
  // The page printer takes the stored size in place of the task's paper.
  EXPECT_EQ(GetPrinterDataScrPixs(*control->ZvoRecX), QSize(559, 378));
  d = doubleClickPaper();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->LocalCustomCheck->isChecked());
  EXPECT_EQ(d->EditWidth->text(), QStringLiteral("148.0"));
  EXPECT_EQ(d->EditHeight->text(), QStringLiteral("99.9"));
  d->DefaultPaperCheck->click();
  EXPECT_FALSE(d->EditWidth->isEnabled());
  d->ButtonOK->click();
  freeClosed();
  // The keys are emptied, not removed, and the third opening must treat empty keys like absent
  // ones.
  EXPECT_EQ(stored(kWidth), std::optional<QString>(""));
  EXPECT_EQ(stored(kHeight), std::optional<QString>(""));
  d = doubleClickPaper();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->DefaultPaperCheck->isChecked());
  EXPECT_EQ(d->EditWidth->text(), QStringLiteral("210.0"));
  EXPECT_EQ(d->EditHeight->text(), QStringLiteral("297.0"));
  EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(PaperDialogTest, LeavingAnEmptyEditWarnsAndKeepsTheFocus) {
  QPointer<TPaperPropertyForm> d = doubleClickPaper();
  ASSERT_TRUE(d);
  d->LocalCustomCheck->click();
  zvo::test::focusInto(d->EditHeight);
  zvo::test::typeText(d->EditHeight, QString());
  // The check runs on leaving the edit too, not only at OK, and puts the focus back.
  zvo::test::pressTab();
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_EQ(warnings()[0], QStringLiteral("Invalid height:"));
  EXPECT_EQ(QApplication::focusWidget(), d->EditHeight);
  // Esc acts as Cancel.
  zvo::test::pressKey(d->EditHeight, Qt::Key_Escape);
  freeClosed();
  EXPECT_FALSE(d);
  EXPECT_EQ(stored(kWidth), std::nullopt);
}

TEST_F(PaperDialogTest, ADecimalCommaIsShownAndRead) {
  // Set before the dialog opens, because the texts are formatted with the default locale at
  // opening.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // A stored width is enough to open with the edits enabled, so no box is clicked in this test.
  store("CUSTMWIDTHMM10ST", "2105");
  QPointer<TPaperPropertyForm> d = doubleClickPaper();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->EditWidth->text(), QStringLiteral("210,5"));
  EXPECT_EQ(d->EditHeight->text(), QStringLiteral("297,0"));
  zvo::test::focusInto(d->EditWidth);
  zvo::test::typeText(d->EditWidth, QStringLiteral("148,57"));
  zvo::test::pressTab();
  // Leaving rounds 148,57 to 148,6, and OK then reads the rounded text.
  EXPECT_EQ(d->EditWidth->text(), QStringLiteral("148,6"));
  zvo::test::focusInto(d->EditHeight);
  zvo::test::typeText(d->EditHeight, QStringLiteral("1050"));
  zvo::test::pressKey(d->EditHeight, Qt::Key_Return);
  freeClosed();
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join("|").toStdString();
  EXPECT_FALSE(d);
  // The file keeps plain decimal text.
  EXPECT_EQ(stored(kWidth), std::optional<QString>("1486")) << "leaving the edit rounded it to 148,6";
  EXPECT_EQ(stored(kHeight), std::optional<QString>("10500"));
}

TEST_F(PaperDialogTest, AnUnnamedSetupTaskStoresNothingAndStaysOpen) {
  window->Close();
  // An empty name starts a task without a layout file name. Paper, setup mode and window are then
  // set up again as in SetUp.
  call("PRINT_INIT", {Variant("")});
  call("SET_PRINT_PAGESIZE", {Variant(int32_t{1}), Variant(int32_t{2100}), Variant(int32_t{2970}), Variant("A4")});
  holder()->SetPrintItems(false, cdsSetup);
  window->SyncViews();
  open(cdsSetup);
  // Without this precondition the warning below would have another cause.
  ASSERT_TRUE(control->ZvoRecX->SData.strIniFileName.isEmpty());
  QPointer<TPaperPropertyForm> d = doubleClickPaper();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->EditWidth->text(), QStringLiteral("210.0"));
  d->LocalCustomCheck->click();
  zvo::test::focusInto(d->EditWidth);
  zvo::test::typeText(d->EditWidth, QStringLiteral("200"));
  zvo::test::pressKey(d->EditWidth, Qt::Key_Return);
  freeClosed();
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_EQ(warnings()[0], unnamedTaskWarning());
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isVisible());
  // layoutFile() is tied to the name "task", so the path with an empty name part is spelled out
  // here.
  EXPECT_FALSE(QFileInfo::exists(GetSetupRootDir(QString()) + QStringLiteral("/PrintSetups_.ini")));
}

TEST_F(PaperDialogTest, ASecondDoubleClickCancelsTheFirstAndClosingTheWindowClosesIt) {
  QPointer<TPaperPropertyForm> first = doubleClickPaper();
  ASSERT_TRUE(first);
  first->LocalCustomCheck->click();
  zvo::test::focusInto(first->EditWidth);
  // Left unconfirmed, so the check for an absent key below shows that cancelling drops typed text.
  zvo::test::typeText(first->EditWidth, QStringLiteral("100"));
  QPointer<TPaperPropertyForm> second = doubleClickPaper();
  freeClosed();
  EXPECT_FALSE(first) << "cancelled and freed";
  ASSERT_TRUE(second);
  // Both dialogs share this flag, so closing the first must not leave it false while the second is
  // open.
  EXPECT_TRUE(window->blPaperPropertyFormShown);
  EXPECT_EQ(stored(kWidth), std::nullopt) << "the cancelled dialog wrote nothing";
  EXPECT_TRUE(second->DefaultPaperCheck->isChecked());
  // Modeless over the window, a top-level window of its own.
  EXPECT_FALSE(second->isModal());
  EXPECT_TRUE(second->isWindow());
  // The window is the parent although the dialog is a top-level window, and closing that window
  // below takes the dialog with it.
  EXPECT_EQ(second->parentWidget(), window.get());
  window->Close();
  freeClosed();
  EXPECT_FALSE(second);
  EXPECT_FALSE(window->blPaperPropertyFormShown);
  EXPECT_EQ(stored(kWidth), std::nullopt);
}

TEST_F(PaperDialogTest, CaptionsFontAndColourInEachLanguage) {
  struct Row {
    int row;
    int language;
    const char16_t *title, *defaultCheck, *custom, *width, *ok;
  };
  const Row rows[] = {
      {1, 0, u"纸张属性", u"按程序控制的纸张大小或预览界面选定的纸张类型", u"本机自行定义纸张：", u"纸张宽：", u"确定"},
      {2, 1, u"Paper property", u"PageSize by Program or by the Selection in Preview", u"For this Computer:",
       u"Page Width:", u"OK"},
      {3, 2, u"紙張屬性:", u"按程式控制的紙張大小或預覽介面選定的紙張類型", u"本機自定義紙張:", u"紙張寬:", u"確定"},
      {4, 3, u"紙張屬性:", u"按程式控制的紙張大小或預覽介面選定的紙張類型", u"本機自定義紙張:", u"紙張寬:", u"確定"},
  };
  // A family set on the window before any dialog opens, so that finding it in the dialog shows
  // that the font was taken over.
  QFont owner = window->font();
  owner.setFamily(QStringLiteral("DejaVu Serif"));
  window->setFont(owner);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    // Set before the captions are applied and the dialog opens, since both take their texts from
    // it.
    intLanguage = r.language;
    window->ApplyCaptions();  // the window in the same language
    QPointer<TPaperPropertyForm> d = doubleClickPaper();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf16(r.title));
    EXPECT_EQ(d->DefaultPaperCheck->text(), QString::fromUtf16(r.defaultCheck));
    EXPECT_EQ(d->LocalCustomCheck->text(), QString::fromUtf16(r.custom));
    EXPECT_EQ(d->LabelWidth->text(), QString::fromUtf16(r.width));
    EXPECT_EQ(d->ButtonOK->text(), QString::fromUtf16(r.ok));
    EXPECT_EQ(d->size(), QSize(377, 276));
    EXPECT_EQ(d->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(d->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
    // Language 3 expects the same texts as language 2, so three pictures cover the four rows.
    if (r.language < 3) {
      const QString suffix = QStringLiteral("-%1.png").arg(r.language);
      QApplication::processEvents();
      const QImage dialog = d->grab().toImage();
      EXPECT_TRUE(dialog.save(outputFolder() + QStringLiteral("/paper-dialog") + suffix));
      EXPECT_EQ(dialog.size(), QSize(377, 276));
      EXPECT_TRUE(holder()->form()->grab().toImage().save(outputFolder() + QStringLiteral("/paper-dialog-window") +
                                                            suffix));
    }
    d->close();
  }
  // The language is a global that outlives this test, and the warnings compared in the other tests
  // are English, the language of row 2.
  intLanguage = 1;
}

}  // namespace
