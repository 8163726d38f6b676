// The printer position and the print settings built from the task and its layout file.
#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "printers/PrintOptions.h"
#include "support/Printers.h"
#include "support/SettingsEnv.h"
#include "common/SetupFolder.h"

using namespace zvox;

namespace {

// A task with an open layout file, and a fake printing layer.
class PrintOptions : public SettingsEnv {
 protected:
  // The base set-up comes first and its tear-down last, so the layout file and the printers exist
  // only inside the settings environment. intLanguage is a global that other tests read too, hence
  // the saved copy; 1 makes the warnings English.
  void SetUp() override {
    SettingsEnv::SetUp();
    quiet_ = std::make_unique<zvo::ui::ScopedRecordingMessages>();  // no real box can open
    savedLanguage_ = intLanguage;
    intLanguage = 1;
    usePrinters(3);
    setup.strIniFileName = GetPrintIniFileName(false, QString(), QStringLiteral("T"));
    setup.theINIFile = OpenIniFile(setup.strIniFileName);
  }
  // Undoes SetUp() in roughly the opposite order; quiet_ goes after the printers and the language
  // are put back, so messages are still recorded until then.
  void TearDown() override {
    zvo::test::removeEmbeddedPrinters();
    intLanguage = savedLanguage_;
    quiet_.reset();
    SettingsEnv::TearDown();
  }
  // An unset optional stores nothing; an empty text stores an empty value.
  void store(const char* key, const std::optional<QString>& value) {
    // A failed write ends only this helper, because ASSERT_TRUE returns from the function it
    // stands in; the failure is recorded and the calling test goes on.
    if (value) {
      ASSERT_TRUE(setup.theINIFile->writeString(QStringLiteral("PRNSETUP"), QLatin1String(key), *value));
    }
  }
  // Removes the file but keeps the theINIFile object, through which the next store() writes again.
  // Without it a value stored for one row would still be found by a later row whose optional is
  // unset.
  void clearStore() { QFile::remove(setup.strIniFileName); }

  // Shared by all rows of a table, so a loop must set each field its rows depend on; what one row
  // leaves here is still there for the next.
  TprnSetup setup;
  // The embedded spooler's printers: count of them.
  void usePrinters(int count) { zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(count)); }

 private:
  std::unique_ptr<zvo::ui::ScopedRecordingMessages> quiet_;
  int32_t savedLanguage_ = 0;
};

// Stands for a key that is absent from the file, which several settings treat differently from
// text(""), a key with an empty value.
const std::optional<QString> none;
std::optional<QString> text(const char* s) { return QString::fromUtf8(s); }

// Script positions count from 1 and results from 0: script 3 gives 2. Script 0 asks for the
// default printer, reported as -1, and overrides both other sources. Script -1 leaves the choice
// to the user's position, then to the stored one; an unreadable or negative stored text counts as
// no choice.
TEST_F(PrintOptions, PrinterIndexTable) {
  const struct {
    int32_t scriptIndex, userIndex;
    std::optional<QString> stored;
    int32_t printers, expected;
  } cases[] = {
      {-1, -1, none, 3, -1},
      {-1, -1, text("2"), 3, 2},
      {-1, -1, text("+1"), 3, 1},
      {-1, -1, text("x"), 3, -1},
      {-1, -1, text(""), 3, -1},
      {-1, -1, text("-5"), 3, -1},
      {-1, 1, text("2"), 3, 1},
      {-1, 2, text("2"), 3, 2},
      {-1, 0, none, 3, 0},
      {-1, -1, text("7"), 3, 7},  // a stored position is not checked against the list
      {0, 1, text("2"), 3, -1},   // the script chose the default printer
      {1, 2, text("2"), 3, 0},
      {3, -1, none, 3, 2},
      {255, -1, none, 300, 254},
  };
  for (const auto& c : cases) {
    clearStore();
    store("PRINTERINDEX", c.stored);
    setup.intPrintIndex = c.scriptIndex;
    setup.tmpSelPrintIndex = c.userIndex;
    // The list must be long enough for the script's position: 255 gives 254, which exists only
    // because that row installs 300 printers.
    usePrinters(c.printers);
    // A recorder of its own for each row, so the empty list below proves that this row warned
    // about nothing, not even for stored position 7 among three printers.
    zvo::ui::ScopedRecordingMessages m;
    EXPECT_EQ(GetPrinterIndex(setup), c.expected) << c.scriptIndex << " " << c.userIndex;
    EXPECT_TRUE(m->calls.empty());
  }
}

// The number in the warning is the position counted from 0, so script position 4 is reported as 3.
// The result -2 keeps this failure apart from -1, the default printer. In the last row position
// 255 would exist among 300 printers, yet script value 256 is refused: the highest one accepted is
// 255.
TEST_F(PrintOptions, ScriptPrinterNotInstalledWarnsInEachLanguage) {
  const struct {
    int32_t language, scriptIndex, printers;
    QString warning;
  } cases[] = {
      {1, 4, 3, "NO.3 Printer can not found!"},
      {2, 4, 3, "3號印表機未找到！"},
      {0, 4, 3, "3号打印机未找到！"},
      {1, 1, 0, "NO.0 Printer can not found!"},
      {1, 256, 300, "NO.255 Printer can not found!"},
  };
  for (const auto& c : cases) {
    intLanguage = c.language;
    usePrinters(c.printers);
    setup.intPrintIndex = c.scriptIndex;
    zvo::ui::ScopedRecordingMessages m;
    EXPECT_EQ(GetPrinterIndex(setup), -2);
    // Must be an ASSERT, since the next lines index calls[0].
    ASSERT_EQ(m->calls.size(), 1u);
    EXPECT_EQ(m->calls[0].kind, zvo::ui::MessageKind::Warning);
    EXPECT_EQ(m->calls[0].text, c.warning);
  }
}

TEST_F(PrintOptions, StoredValuesNeedTheLayoutFile) {
  store("PRINTERINDEX", text("2"));
  store("PAPECOPIES", text("5"));
  // Works on copies: dropping the pointer in withoutFile leaves the one in setup, which the last
  // check still reads through.
  TprnSetup withoutFile = setup;
  withoutFile.theINIFile.reset();
  EXPECT_EQ(GetPrinterIndex(withoutFile), -1);
  EXPECT_EQ(GetPrintOption(withoutFile).Copies, -1);
  // Here the file object is still open and only the name leads nowhere, which is enough for the
  // stored 5 copies to be ignored.
  TprnSetup otherName = setup;
  otherName.strIniFileName += QStringLiteral(".missing");
  EXPECT_EQ(GetPrintOption(otherName).Copies, -1);
  EXPECT_EQ(GetPrintOption(setup).Copies, 5);
}

// Results count from 0. Script 1 and 3 give 0 and script 2 gives 1, whatever else is set; 0 and 4
// pass the choice to the user, then to the stored value. A stored "2" gives 1 and other non-empty
// texts give 0, even "x", while an empty or absent value stays -1.
TEST_F(PrintOptions, OrientationTable) {
  const struct {
    int32_t scriptOrient;
    std::optional<QString> stored;
    int32_t userOrient, expected;
  } cases[] = {
      {1, text("2"), 1, 0}, {3, text("2"), 1, 0}, {2, text("1"), 0, 1}, {0, none, -1, -1},
      {0, text(""), -1, -1}, {0, text("0"), -1, 0}, {0, text("1"), -1, 0}, {0, text("x"), -1, 0},
      {0, text("2"), -1, 1}, {0, text("2"), 0, 0}, {0, none, 1, 1},      {4, text("2"), -1, 1},
  };
  for (const auto& c : cases) {
    clearStore();
    store("PAPERORIENT", c.stored);
    setup.intCustmOrient = c.scriptOrient;
    setup.tmpSelCustmOrient01 = c.userOrient;
    EXPECT_EQ(GetPrintOption(setup).Orient01, c.expected) << c.scriptOrient << " " << c.userOrient;
  }
}

// The two settings differ in what counts as unset: for copies a script value of 0 or -1 passes the
// choice on, for collation only -1 does, as 0 is a real answer there. The user's value comes next,
// and 0 counts as chosen. Stored text that is no number leaves -1.
TEST_F(PrintOptions, CopiesAndCollationTable) {
  const struct {
    int32_t scriptCopies;
    std::optional<QString> storedCopies;
    int32_t userCopies, expectedCopies;
    int32_t scriptNoCollate;
    std::optional<QString> storedNoCollate;
    int32_t userNoCollate, expectedNoCollate;
  } cases[] = {
      {3, text("5"), 2, 3, -1, none, -1, -1},
      {0, text("5"), 2, 2, -1, text("1"), -1, 1},
      {0, text("5"), -1, 5, -1, text("1"), 0, 0},
      {0, none, -1, -1, 0, text("1"), 1, 0},
      {0, text("abc"), -1, -1, 1, text("0"), 0, 1},
      {0, text("5"), 0, 0, -1, text("yes"), -1, -1},
      {-1, text("5"), -1, 5, -1, text(""), -1, -1},
  };
  for (const auto& c : cases) {
    clearStore();
    store("PAPECOPIES", c.storedCopies);
    store("NOCOLLATE", c.storedNoCollate);
    setup.intPrintCopies = c.scriptCopies;
    setup.tmpSelPrintCopies = c.userCopies;
    setup.intNOCollate = c.scriptNoCollate;
    setup.tmpSelNOCollate = c.userNoCollate;
    const TPrintOption o = GetPrintOption(setup);
    EXPECT_EQ(o.Copies, c.expectedCopies) << c.scriptCopies << " " << c.userCopies;
    EXPECT_EQ(o.intNOCollate, c.expectedNoCollate) << c.scriptNoCollate << " " << c.userNoCollate;
  }
}

// With orientation 3 the data's bottom is added to the height: 1000 + 2500 = 3500, or 1200 + 2500
// = 3700 when a stored height replaces the script's. Stored numbers win even when zero or
// negative, and unreadable ones fall back to the script's. The last sum, 2147485000, is above the
// int32_t range and is held at 2147483647.
TEST_F(PrintOptions, PaperTable) {
  const struct {
    int32_t orient, width, height, bottom;
    std::optional<QString> storedWidth, storedHeight, storedSize;
    int32_t userSize, expectedWidth, expectedHeight, expectedSize;
  } cases[] = {
      {3, 0, 1000, 2500, none, none, none, -1, 0, 3500, 0},
      {1, 2100, 2970, 2500, none, none, text("9"), -1, 2100, 2970, 9},
      {3, 2100, 1000, 2500, text("800"), text("1200"), text("9"), 8, 800, 3700, 8},
      {0, 2100, 2970, 0, text("x"), text(""), text("x"), -1, 2100, 2970, 0},
      {2, 2100, 2970, 400, text("-3"), text("0"), none, 0, -3, 0, 0},
      {3, 0, 2147483000, 2000, none, none, none, -1, 0, 2147483647, 0},
  };
  for (const auto& c : cases) {
    clearStore();
    store("CUSTMWIDTHMM10ST", c.storedWidth);
    store("CUSTMHEIGHTMM10ST", c.storedHeight);
    store("PAPERSIZE", c.storedSize);
    setup.intCustmOrient = c.orient;
    setup.intCustmWidthMM10 = c.width;
    setup.intCustmHeightMM10 = c.height;
    setup.intDataMaxBottomMM10 = c.bottom;
    setup.tmpSelPageSize = c.userSize;
    const TPrintOption o = GetPrintOption(setup);
    EXPECT_EQ(o.DefWidthMM10, c.expectedWidth) << c.orient << " " << c.width;
    EXPECT_EQ(o.DefHeightMM10, c.expectedHeight) << c.orient << " " << c.height;
    EXPECT_EQ(o.DefPageSize, c.expectedSize) << c.orient << " " << c.userSize;
  }
}

// Neighbouring fields get different values, so two that were swapped in the copying would show.
TEST_F(PrintOptions, CopiedFieldsAndPrinterPosition) {
  setup.iDataMinLeft = 11;
  setup.iDataMinTop = 12;
  setup.iDataMaxBottom = 13;
  setup.iDataMaxRight = 14;
  setup.iPagePercentType = 4;
  setup.rPageWpercentValue = 0.5;
  setup.rPageHpercentValue = 0.25;
  setup.blFullWidthForOverflow = true;
  setup.blFullHeightForOverflow = false;
  setup.strCustmPageName = QStringLiteral("CreateCustomPage");
  setup.strCreateCustomPage = QStringLiteral("Label 60x40");
  setup.intPrintIndex = 2;
  const TPrintOption o = GetPrintOption(setup);
  EXPECT_EQ(o.PrintIndex, 1);
  EXPECT_EQ(o.iMinLeft, 11);
  EXPECT_EQ(o.iMinTop, 12);
  EXPECT_EQ(o.iMaxBottom, 13);
  EXPECT_EQ(o.iMaxRight, 14);
  EXPECT_EQ(o.PagePercentage.iPercentType, 4);
  EXPECT_EQ(o.PagePercentage.WpercentValue, 0.5);
  EXPECT_EQ(o.PagePercentage.HpercentValue, 0.25);
  EXPECT_TRUE(o.PagePercentage.blFullWidthForOverflow);
  EXPECT_FALSE(o.PagePercentage.blFullHeightForOverflow);
  EXPECT_EQ(o.CustomPageName, QStringLiteral("CreateCustomPage"));
  EXPECT_EQ(o.CreatePageName, QStringLiteral("Label 60x40"));
  // Compared with a fresh TPrintOption, so the check says "left at its default" without naming
  // that default.
  EXPECT_EQ(o.Orient12, TPrintOption().Orient12);
  EXPECT_TRUE(o.CurrentFormName.isEmpty());
}

TEST_F(PrintOptions, NoPrinterInstalled) {
  zvo::ui::ScopedRecordingMessages m;
  TZvoRec rec(nullptr);
  rec.SData = setup;
  // Position 2 asks for a particular printer, so an empty list is an error with one warning; the
  // default printer would not take this path.
  rec.SData.intPrintIndex = 2;
  usePrinters(0);
  EXPECT_EQ(GetPrinterIndex(rec.SData), -2);  // no printer installed
  EXPECT_EQ(m->calls.size(), 1u);
}

}  // namespace
