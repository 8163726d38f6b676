// The control record: defaults, the task reset and the percentage index.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/TypesUnit.h"

using namespace zvox;

TEST(ControlRecord, Defaults) {
  TZvoRec rec(nullptr);
  // Only the shape of the value, exactly six digits, can be checked, not the digits themselves.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(rec.strSrectRandom).hasMatch());
  EXPECT_EQ(rec.iPixelsPerInch, 96);
  EXPECT_EQ(rec.iHTMLScreenLogicalYDPI, 96);
  EXPECT_EQ(rec.BrowserOpticalZoom, 100);
  EXPECT_EQ(rec.BrowserFontZoom, cbfMiddle);
  EXPECT_EQ(rec.ShowModeOption.strSetupEnabless, QStringLiteral("11111111000001"));
  EXPECT_EQ(rec.ShowModeOption.strWaitPrintMessage, QStringLiteral(" "));
  EXPECT_EQ(rec.SData.intPrintIndex, -1);
  EXPECT_EQ(rec.SData.intExcelTableIndex, -1);
  EXPECT_TRUE(rec.SData.blExcelFilePrompt);
  EXPECT_DOUBLE_EQ(rec.SData.rPageWpercentValue, 1.0);
  EXPECT_FALSE(rec.ScreenFontNamesArray.isEmpty());
  // A font name with a blank in it must stand in double quotes at both ends; names without blanks
  // are not checked.
  for (const QString& name : rec.ScreenFontNamesArray)
    if (name.contains(QLatin1Char(' '))) EXPECT_TRUE(name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')));
  EXPECT_TRUE(rec.ScreenFontNamesArray.contains(QStringLiteral("\"Liberation Sans\"")));
}

// Resets the same record twice, first without and then with the flag that a printer was selected
// once.
TEST(ControlRecord, ResetKeepsAPrinterChosenOnce) {
  TZvoRec rec(nullptr);
  auto& d = rec.SData;
  d.intPrintIndex = 3, d.intPrintCopies = 2, d.intNOCollate = 1, d.strInitTaskName = QStringLiteral("t");
  d.tmpSelPageSize = 9, d.blNoClearAfterPrint = true, d.blFullWidthForOverflow = true;
  rec.setprntSetupDeault();
  EXPECT_EQ(d.intPrintIndex, -1);
  EXPECT_EQ(d.intPrintCopies, 0);
  EXPECT_EQ(d.intNOCollate, -1);
  EXPECT_EQ(d.strInitTaskName, QString());
  EXPECT_EQ(d.tmpSelPageSize, -1);
  EXPECT_FALSE(d.blNoClearAfterPrint);
  EXPECT_TRUE(d.blFullWidthForOverflow) << "the overflow options outlive a reset";

  d.blPrintIndexOnceSelected = true;
  // The first reset cleared these three, so they are set again; with the flag on, they must
  // survive the second reset.
  d.intPrintIndex = 3, d.intPrintCopies = 2, d.intNOCollate = 1;
  rec.setprntSetupDeault();
  EXPECT_EQ(d.intPrintIndex, 3);
  EXPECT_EQ(d.intPrintCopies, 2);
  EXPECT_EQ(d.intNOCollate, 1);
}

// The reset takes its values from defShowModeOption, so a changed default shows up, while a value
// set only in ShowModeOption is lost.
TEST(ControlRecord, ShowOptionsResetFromTheDefaults) {
  TZvoRec rec(nullptr);
  rec.defShowModeOption.blShowScalebar = true;
  rec.ShowModeOption.blHidePaperBoard = true;
  rec.setModeOptionDefault();
  EXPECT_TRUE(rec.ShowModeOption.blShowScalebar);
  EXPECT_FALSE(rec.ShowModeOption.blHidePaperBoard);
}

// Type 0 looks for a listed rate equal in width and height: 0.85 gives 5, while 0.33, or 0.85 by
// 0.9, gives 17. In the rows with another type the index is 11 plus the type, whatever the rates:
// type 3 gives 14.
TEST(ControlRecord, PercentIndex) {
  TZvoRec rec(nullptr);
  const struct {
    int type;
    double w, h;
    int index;
  } cases[] = {
      {0, 0.85, 0.85, 5}, {0, 0.85, 0.9, 17}, {3, 0.5, 0.7, 14}, {1, 1, 1, 12}, {5, 1, 1, 16},
      {0, 0.3, 0.3, 0},   {0, 1.0, 1.0, 8},   {0, 2.0, 2.0, 11}, {0, 0.33, 0.33, 17},
  };
  for (const auto& c : cases) {
    // The record is shared by the rows, so each one sets all three inputs.
    rec.SData.iPagePercentType = c.type;
    rec.SData.rPageWpercentValue = c.w;
    rec.SData.rPageHpercentValue = c.h;
    EXPECT_EQ(rec.getPerCentIndex(), c.index) << c.type << " " << c.w << " " << c.h;
  }
}
