// The task holder: what a new task resets and what survives it, quoting and lengths.
#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

// Gives the fields values that a fresh task does not have, starts a new task and checks which of
// them keep their value and which go back.
TEST_F(TaskTest, WhatANewTaskResetsAndWhatSurvives) {
  // rec and d are read again after PRINT_INIT, so a new task has to reset the record in place;
  // replacing it would leave both dangling.
  TZvoRec* rec = control->ZvoRecX;
  auto& d = rec->SData;
  call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant()});
  // Survivors.
  rec->defShowModeOption.intBkImageInPrew = 1;
  rec->strLogoRootDir = QStringLiteral("/tmp/root");
  rec->strLogoProgramVarName = QStringLiteral("ZV");
  d.blPrintIndexCanModi = d.blPrintCopiesCanModi = d.blPrintPageSizeCanModi = d.blPrintOrientCanModi = true;
  d.blFullWidthForOverflow = d.blFullHeightForOverflow = true;
  d.strIniFileName = QStringLiteral("layout.ini");
  d.DesignSetupMode = cdsDesign;
  d.intMTBufFilesCount = 5;
  d.iDataMaxBottom = 77;
  // Things that go.
  rec->ShowModeOption.intBkImagePrint = 2;
  d.blNoClearAfterPrint = d.blCatchPrintStatus = d.blTextModePrint = true;
  d.intBeginPage = 3;
  d.intCustmFromPage = 2;
  d.strCustmPageName = QStringLiteral("A4");
  d.strExcelCaption = QStringLiteral("c");
  d.intPreviewWindowWidth = 300;
  holder()->blOnLineDesign = true;
  holder()->pDefaultFontSize = 20;
  holder()->PaperControl->Seti10DefWidth(12340);
  rec->iLastFormWindowType = 1;
  rec->blHtpReaded = true;

  call("PRINT_INIT", {Variant("next")});

  EXPECT_EQ(holder()->ItemCount(), 0);
  // The options in use are filled again from defShowModeOption, so the 1 set there returns, while
  // the 2 written straight into ShowModeOption is lost.
  EXPECT_EQ(rec->ShowModeOption.intBkImageInPrew, 1) << "a DEF_ option comes back";
  EXPECT_EQ(rec->ShowModeOption.intBkImagePrint, 0);
  EXPECT_EQ(rec->strLogoRootDir, QStringLiteral("/tmp/root"));
  EXPECT_EQ(rec->strLogoProgramVarName, QStringLiteral("ZV"));
  EXPECT_TRUE(d.blPrintIndexCanModi && d.blPrintCopiesCanModi && d.blPrintPageSizeCanModi && d.blPrintOrientCanModi);
  EXPECT_TRUE(d.blFullWidthForOverflow && d.blFullHeightForOverflow);
  EXPECT_EQ(d.strIniFileName, QStringLiteral("layout.ini"));
  EXPECT_EQ(d.DesignSetupMode, cdsDesign);
  EXPECT_EQ(d.intMTBufFilesCount, 5);
  EXPECT_EQ(d.iDataMaxBottom, 77);

  EXPECT_FALSE(d.blNoClearAfterPrint || d.blCatchPrintStatus || d.blTextModePrint);
  EXPECT_EQ(d.intBeginPage, 0);
  EXPECT_EQ(d.intCustmFromPage, 0);
  EXPECT_EQ(d.strCustmPageName, QString());
  EXPECT_EQ(d.strExcelCaption, QString());
  EXPECT_EQ(d.intPreviewWindowWidth, 0);
  EXPECT_EQ(d.strInitTaskName, QStringLiteral("next"));
  EXPECT_FALSE(holder()->blOnLineDesign);
  EXPECT_EQ(holder()->pDefaultFontSize, 9);
  EXPECT_EQ(holder()->PaperControl->i10DefWidth(), 8000);
  EXPECT_EQ(rec->iLastFormWindowType, 0);
  EXPECT_FALSE(rec->blHtpReaded);
  EXPECT_TRUE(holder()->blNeedCreatePrintItems);
}

// The font is chosen when the task is reset and not when the language changes, so PRINT_INIT has
// to follow the assignment before the name can be checked.
TEST_F(TaskTest, DefaultFontFollowsTheLanguageAtTheReset) {
  EXPECT_EQ(holder()->pDefaultFontName, QStringLiteral("tahoma"));
  intLanguage = 0;
  call("PRINT_INIT", {Variant("zh")});
  EXPECT_EQ(holder()->pDefaultFontName, QStringLiteral("宋体"));
  // PRINT_INIT takes the language as it finds it, so the 0 is undone by hand.
  intLanguage = 1;
}

TEST_F(TaskTest, PaperResetScrollsBackAndReportsChanges) {
  TModiControl* paper = holder()->PaperControl.get();
  paper->PaperBox()->VertScrollPosition = 40;
  // The result tells whether the paper's size changed. Scrolling back to 0 happens as well but
  // does not count as a change.
  EXPECT_FALSE(holder()->ResetPaperControl());
  EXPECT_EQ(paper->PaperBox()->VertScrollPosition, 0);
  paper->Seti10Width(100);
  EXPECT_TRUE(holder()->ResetPaperControl());
  EXPECT_EQ(paper->i10Width(), 8000);
}

TEST_F(TaskTest, LinkLevelsAreReadAsTheyStand) {
  for (int i = 0; i < 3; ++i)
    call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant()});
  item(2)->linkedCon = item(1);
  item(1)->linkedCon = item(3);
  item(3)->intLinkItemLevel = 5;
  // One pass in item order gives a linked item its target's level plus 1 and an unlinked one 0.
  // Item 1 reads item 3 before that is reset, 5 + 1 = 6; item 2 reads the new level of item 1, 6 +
  // 1 = 7.
  holder()->RefreshLinkItemLevel();
  EXPECT_EQ(item(1)->intLinkItemLevel, 6) << "the later item's level from before the pass";
  EXPECT_EQ(item(2)->intLinkItemLevel, 7);
  EXPECT_EQ(item(3)->intLinkItemLevel, 0);
}

TEST(TaskHolder, QuoteScriptString) {
  // Backslashes that the escaping adds must not be doubled themselves, so a quote gets exactly
  // one. CR LF counts as a single break and becomes \n, while a CR alone becomes \r.
  const std::pair<const char*, const char*> cases[] = {
      {"a\r\nb", "a\\nb"}, {"say \"hi\"", "say \\\"hi\\\""}, {"c:\\dir", "c:\\\\dir"}, {"x\ry\nz", "x\\ry\\nz"}};
  for (const auto& [in, out] : cases)
    EXPECT_EQ(TPSetupForm::QuoteScriptString(QString::fromLatin1(in), false), QString::fromLatin1(out));
  // With the flag on, the BASE tag holding the given address is cut out of the text.
  EXPECT_EQ(TPSetupForm::QuoteScriptString(QStringLiteral("<BASE HREF=\"http://h/\"/><p>"), true, QStringLiteral("http://h/")),
            QStringLiteral("<p>"));
}

TEST_F(TaskTest, LengthsInDisplayPixels) {
  // Results are whole pixels here, not tenths. A percentage is no share of the paper: 50% gives
  // 4800, not half of 800.
  const std::pair<Variant, int> cases[] = {{Variant("1in"), 96}, {Variant("2.54cm"), 96}, {Variant("72pt"), 96},
                                           {Variant("96px"), 96}, {Variant(int32_t{96}), 96}, {Variant("50%"), 4800}};
  for (const auto& [v, px] : cases) EXPECT_EQ(holder()->VariantToDisplayPixels(v), px) << v.toText().toStdString();
  EXPECT_EQ(holder()->VariantToDisplayPixels(Variant("bad")), 96);
  // The single entry also shows that the lengths in the table brought no warning.
  EXPECT_EQ(warnings(), QStringList{QStringLiteral("Invalid Parameter(unit):bad")});
}
