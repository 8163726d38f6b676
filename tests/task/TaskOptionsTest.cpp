/*
 * Checks the option calls of the control by sending keyword and value pairs and then looking at
 * two things: the answer the script gets and the field the value ends up in. Show options live in
 * ShowModeOption beside a second set of defaults, print and save options mostly in SData.
 * PRINT_INIT starts a new task, which options given with DEF_ and the settings root outlast. Bad
 * values are handled in different ways: some leave the old value, others put a default in its
 * place.
 */
#include <QDir>
#include <QFileInfo>
// The option members: keyword matching, "DEF_", values, and what each answers.
#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

namespace {
// Makes a text value. The difference from a number matters below, where TABLE_INDEX refuses the
// text 2 but takes the integer 2.
Variant v(const char* s) { return Variant(s); }
}  // namespace

TEST_F(TaskTest, ShowModeKeywordsAndDefaults) {
  // o holds the options in force, def the ones that last beyond the task. A plain keyword writes o
  // alone, one with DEF_ writes both, and after PRINT_INIT the plain change is gone from o.
  TShowOption& o = control->ZvoRecX->ShowModeOption;
  TShowOption& def = control->ZvoRecX->defShowModeOption;
  EXPECT_EQ(call("SET_SHOW_MODE", {v("show_scalebar"), v("TRUE")}), Variant(true));
  EXPECT_TRUE(o.blShowScalebar);
  EXPECT_FALSE(def.blShowScalebar);
  EXPECT_EQ(call("SET_SHOW_MODE", {v("MY_SHOW_SCALEBAR_X"), v("0")}), Variant(true)) << "found anywhere in the type";
  EXPECT_FALSE(o.blShowScalebar);
  EXPECT_EQ(call("SET_SHOW_MODE", {v("DEF_HIDE_PAPER_BOARD"), v("1")}), Variant(true));
  EXPECT_TRUE(o.blHidePaperBoard && def.blHidePaperBoard);
  EXPECT_EQ(call("SET_SHOW_MODE", {v("DEF_BKIMG_LEFT"), v("10mm")}), Variant(false)) << "exact keywords only";
  EXPECT_EQ(call("SET_SHOW_MODE", {v("NOTHING"), v("1")}), Variant(false));

  call("SET_SHOW_MODE", {v("DEF_MESSAGE_GETING_URL"), v("Fetching…")});
  call("SET_SHOW_MODE", {v("MESSAGE_PARSING_URL"), v("Parsing")});
  call("PRINT_INIT", {v("next")});
  EXPECT_TRUE(o.blHidePaperBoard) << "a DEF_ option outlives the reset";
  EXPECT_EQ(o.strWaitURLMessage1, QStringLiteral("Fetching…"));
  EXPECT_EQ(o.strWaitURLMessage2, QStringLiteral("Download OK,Now Printing...")) << "without DEF_ it is undone";
}

TEST_F(TaskTest, ShowModeValues) {
  TShowOption& o = control->ZvoRecX->ShowModeOption;
  call("SET_SHOW_MODE", {v("BKIMG_PRINT"), v("1")});
  call("SET_SHOW_MODE", {v("BKIMG_PRINT_FIRSTPAGE"), v("false")});
  EXPECT_EQ(o.intBkImagePrint, 1) << "FIRSTPAGE with false leaves it";
  call("SET_SHOW_MODE", {v("BKIMG_PRINT_FIRSTPAGE"), v("true")});
  EXPECT_EQ(o.intBkImagePrint, 2);
  call("SET_SHOW_MODE", {v("BKIMG_PRINT"), v("no")});
  EXPECT_EQ(o.intBkImagePrint, 0);
  call("SET_SHOW_MODE", {v("BKIMG_IN_FIRSTPAGE"), v("1")});
  EXPECT_EQ(o.intBkImageInPrew, 2);

  // The first character becomes 0, the x leaves its place as it was, and the characters beyond the
  // stored length are dropped.
  call("SET_SHOW_MODE", {v("SETUP_ENABLESS"), v("0x1111111111111111")});
  EXPECT_EQ(o.strSetupEnabless, QStringLiteral("01111111111111")) << "only 0 and 1 change, the length stays";

  // Stored one higher than given, for 0 to 2. A number outside, such as 5, is accepted but stores
  // 0, while a text that is no number is refused and changes nothing.
  const std::pair<const char*, int> borders[] = {{"1", 2}, {"0", 1}, {"2", 3}, {"5", 0}};
  for (const auto& [value, stored] : borders) {
    EXPECT_EQ(call("SET_SHOW_MODE", {v("TEXT_SHOW_BORDER"), v(value)}), Variant(true));
    EXPECT_EQ(o.intTextShowBorder, stored) << value;
  }
  EXPECT_EQ(call("SET_SHOW_MODE", {v("TEXT_SHOW_BORDER"), v("thin")}), Variant(false));
  EXPECT_EQ(o.intTextShowBorder, 0);
  call("SET_SHOW_MODE", {v("HTM_FONT_ZOOM"), v("0")});
  EXPECT_EQ(o.HtmlFontZoom, cbfSmallest);
  EXPECT_EQ(call("SET_SHOW_MODE", {v("SKIN_TYPE"), v("x")}), Variant(false));
  call("SET_SHOW_MODE", {v("SKIN_TYPE"), v("3")});
  EXPECT_EQ(o.fineColor.iSkinType, 3);
  call("SET_SHOW_MODE", {v("SKIN_CUSTOM_COLOR"), v("#0000FF")});
  EXPECT_EQ(o.fineColor.clCustomColor, 0xFF0000) << "blue, with red in the low byte";
}

TEST_F(TaskTest, BackgroundPlaceAndSizeAnswerFalse) {
  call("ADD_PRINT_SETUP_BKIMG", {v("<img src='bg.png'>")});
  TPSetupForm* h = holder();
  h->iBackImgWidth = 200, h->iBackImgHeight = 100;
  EXPECT_EQ(call("SET_SHOW_MODE", {v("BKIMG_LEFT"), v("10mm")}), Variant(false));
  // 10 mm at 96 pixels per inch is 10 / 25.4 * 96 = 37.8, rounded to 38. The answer is false
  // although the value has been taken over.
  EXPECT_EQ(h->iBackImgLeft, 38);
  EXPECT_TRUE(h->blBKImgLeftChanged);
  call("SET_SHOW_MODE", {v("BKIMG_WIDTH"), v("100px")});
  EXPECT_EQ(h->iBackImgWidth, 100);
  // 200 by 100 is two to one, so a width of 100 brings the height to 50.
  EXPECT_EQ(h->iBackImgHeight, 50) << "the ratio is kept";
}

// The size mode the background dialog opens on: a scripted width or height means a custom
// size, but only for a picture that has a height to keep the ratio by; a new picture is its own size.
TEST_F(TaskTest, TheBackgroundsSizeModeFollowsTheScriptedSize) {
  // The rows build on each other, as one holder serves the whole table: row 6 shows a new picture
  // taking the tag from 2 back to 0, and row 8 keeps the 2 that row 7 set. Their order therefore
  // matters.
  TPSetupForm* h = holder();
  const struct {
    int row;
    const char* step;  // a show mode, or "picture" for a new background
    int height;        // the picture's height before the step
    int tag;
  } rows[] = {
      {1, "BKIMG_WIDTH", 0, 0},   // no height: nothing is sized
      {2, "picture", 0, 0},
      {3, "BKIMG_LEFT", 100, 0},  // a place is no size
      {4, "BKIMG_TOP", 100, 0},
      {5, "BKIMG_WIDTH", 100, 2},
      {6, "picture", 100, 0},
      {7, "BKIMG_HEIGHT", 100, 2},
      {8, "BKIMG_HEIGHT", 0, 2},  // stays what the last size made it
  };
  for (const auto& r : rows) {
    // Set afresh for each row, because a size step changes these values.
    h->iBackImgWidth = 200, h->iBackImgHeight = r.height;
    if (QLatin1String(r.step) == QLatin1String("picture"))
      call("ADD_PRINT_SETUP_BKIMG", {v("<img src='bg.png'>")});
    else
      call("SET_SHOW_MODE", {v(r.step), v("50px")});
    EXPECT_EQ(h->BackImageTag, r.tag) << "row " << r.row;
  }
}

// Print options need the whole keyword, in upper or lower case, where show options can find theirs
// inside a longer text. A refused value leaves the start page at 2.
TEST_F(TaskTest, PrintModeKeywords) {
  auto& d = control->ZvoRecX->SData;
  EXPECT_EQ(call("SET_PRINT_MODE", {v("print_start_page"), v("2")}), Variant(true));
  EXPECT_EQ(d.intCustmFromPage, 2);
  EXPECT_EQ(call("SET_PRINT_MODE", {v("PRINT_START_PAGE"), v("")}), Variant(false));
  EXPECT_EQ(d.intCustmFromPage, 2);
  EXPECT_EQ(call("SET_PRINT_MODE", {v("PRINT_END_PAGE"), v("x")}), Variant(false));
  EXPECT_EQ(call("SET_PRINT_MODE", {v("XNOCLEAR_AFTER_PRINT"), v("1")}), Variant(false)) << "exact match only";
  EXPECT_EQ(call("SET_PRINT_MODE", {v("FULL_HEIGHT_FOR_OVERFLOW"), v("true")}), Variant(true));
  EXPECT_TRUE(d.blFullHeightForOverflow && d.blSetFullWHforOverFlow);
  call("SET_PRINT_MODE", {v("PROGRAM_VARNAME"), v("PAGE_PRINTER")});
  EXPECT_EQ(control->ZvoRecX->strLogoProgramVarName, QStringLiteral("PAGE_PRINTER"));
  call("SET_PRINT_MODE", {v("CUSTOM_TASK_NAME"), v("Mixed Case")});
  EXPECT_EQ(d.strCustomPrintTaskName, QStringLiteral("Mixed Case")) << "stored texts keep their case";
}

TEST_F(TaskTest, PagePercentForms) {
  auto& d = control->ZvoRecX->SData;
  struct Case {
    const char* value;
    bool answer;
    int type;
    double w, h;
  } cases[] = {
      {"Auto-Width", true, 4, 1.0, 1.0},
      {"80%", true, 0, 0.8, 0.8},
      {"width:120%;height:90%", true, 0, 1.2, 0.9},
      {"width:700%", true, 0, 1.0, 1.0},
      {"width:700%;height:100%", true, 0, 7.0, 1.0},
      {"3%", true, 0, 1.0, 1.0},
      {"abc", false, 0, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    // The starting values make a write visible: no case expects type 9, so finding 0 even for abc
    // shows that a refused text resets the type too. The percentages start at 1.0, which is what
    // 3% and a lone width:700% leave behind, while 700% goes through as 7.0 when a height is given
    // with it.
    d.rPageWpercentValue = d.rPageHpercentValue = 1.0;
    d.iPagePercentType = 9;
    EXPECT_EQ(call("SET_PRINT_MODE", {v("PRINT_PAGE_PERCENT"), v(c.value)}), Variant(c.answer)) << c.value;
    EXPECT_EQ(d.iPagePercentType, c.type) << c.value;
    EXPECT_DOUBLE_EQ(d.rPageWpercentValue, c.w) << c.value;
    EXPECT_DOUBLE_EQ(d.rPageHpercentValue, c.h) << c.value;
  }
}

TEST_F(TaskTest, SaveModeKeywords) {
  auto& d = control->ZvoRecX->SData;
  // Three tables make 1 to 3 the valid numbers for TABLE_INDEX.
  for (int i = 0; i < 3; ++i)
    call("ADD_PRINT_TABLE", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), v("<table/>")});
  EXPECT_EQ(call("SET_SAVE_MODE", {v("TABLE_INDEX"), Variant(int32_t{2})}), Variant(true));
  // Counted from one in the call and from zero in the field, so 2 is stored as 1. A text leaves
  // the field alone, but 4, beyond the last table, sets it to -1.
  EXPECT_EQ(d.intExcelTableIndex, 1);
  EXPECT_EQ(call("SET_SAVE_MODE", {v("TABLE_INDEX"), v("2")}), Variant(false)) << "a text of digits is refused";
  EXPECT_EQ(d.intExcelTableIndex, 1);
  EXPECT_EQ(call("SET_SAVE_MODE", {v("TABLE_INDEX"), Variant(int32_t{4})}), Variant(false));
  EXPECT_EQ(d.intExcelTableIndex, -1);
  call("SET_SAVE_MODE", {v("LINESTYLE"), v("0")});
  call("SET_SAVE_MODE", {v("LINESTYLE"), v("1")});
  EXPECT_FALSE(d.blExcelBorder) << "once off, stays off in the task";
  for (const char* ext : {"*.png", ".png", "png"}) {
    d.strSaveAsImgFileExeName.clear();
    EXPECT_EQ(call("SET_SAVE_MODE", {v("SAVEAS_IMGFILE_EXENAME"), v(ext)}), Variant(true));
    EXPECT_EQ(d.strSaveAsImgFileExeName, QStringLiteral(".png")) << ext;
  }
  EXPECT_EQ(call("SET_SAVE_MODE", {v("SAVEAS_IMGFILE_EXENAME"), v("")}), Variant(false));
  call("SET_SAVE_MODE", {v("caption"), v("Report")});
  EXPECT_EQ(d.strExcelCaption, QStringLiteral("Report"));
  call("SET_SAVE_MODE", {v("PAGE_TYPE"), v("2")});
  EXPECT_EQ(d.intExcelPageMode, 2);
  call("SET_SAVE_MODE", {v("PAGE_TYPE"), v("7")});
  EXPECT_EQ(d.intExcelPageMode, 0);
  EXPECT_EQ(call("SET_SAVE_MODE", {v("UNKNOWN"), v("1")}), Variant(false));
}

TEST_F(TaskTest, PreviewWindowModeAndCopies) {
  auto& d = control->ZvoRecX->SData;
  // Modes 7 and 9 end up as cpmZoom100 and ctlUp. The sizes come with units: 1in is 96 pixels, 2in
  // is 192.
  call("SET_PREVIEW_WINDOW", {Variant(int32_t{7}), Variant(int32_t{9}), v("TRUE"), v("1in"), v("2in"), v("Go")});
  EXPECT_EQ(d.pmPreviewMode, cpmZoom100);
  EXPECT_EQ(d.plToolMode, ctlUp);
  EXPECT_TRUE(d.blPrewDirectPrint);
  EXPECT_EQ(d.intPreviewWindowWidth, 96);
  EXPECT_EQ(d.intPreviewWindowHeight, 192);
  EXPECT_EQ(d.pstrPrePButtonCaption, QStringLiteral("Go"));
  call("SET_PREVIEW_MODE", {Variant(int32_t{2})});
  EXPECT_EQ(d.pmPreviewMode, cpmZoomW);
  call("SET_PREVIEW_MODE", {Variant(int32_t{5})});
  EXPECT_EQ(d.pmPreviewMode, cpmZoomW) << "5 changes nothing";
  call("SET_PREVIEW_MODE", {v("x")});
  call("SET_PREVIEW_WINDOW", {v("a"), Variant(int32_t{0})});
  EXPECT_EQ(call("SET_PRINT_COPIES", {Variant(int32_t{3})}), Variant(true));
  EXPECT_EQ(d.intPrintCopies, 3);
  // A refused count answers with an empty Variant, not with false, and gives a warning.
  EXPECT_TRUE(call("SET_PRINT_COPIES", {v("two")}).isEmpty());
  EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Invalid Parameter(SET_PREVIEW_MODE->intMode):x"),
                                     QStringLiteral("Invalid Parameter(SET_PREVIEW_WINDOW->intDispMode,intToolMode)!"),
                                     QStringLiteral("Invalid Parameter(SET_PRINT_COPIES->intCopies):two")}));
  EXPECT_THROW(call("SET_PRINT_COPIES", {Variant::null()}), zvo::com::ComError) << "a Null repeated in the text fails";
}

// Of the four attempts the plain folder name is accepted; an absolute path, one that climbs out
// with dots and one into the home folder are refused, leaving reports in place with one warning
// apiece.
TEST_F(TaskTest, SettingsRootStaysInsideTheUsersFolders) {
  EXPECT_EQ(call("SET_PRINT_MODE", {v("PROGRAM_ROOTDIR"), v("reports")}), Variant(true));
  EXPECT_EQ(control->ZvoRecX->strLogoRootDir, QStringLiteral("reports"));
  EXPECT_EQ(call("SET_PRINT_MODE", {v("PROGRAM_ROOTDIR"), v("/etc")}), Variant(false));
  EXPECT_EQ(call("SET_PRINT_MODE", {v("PROGRAM_ROOTDIR"), v("../../outside")}), Variant(false));
  // The home folder is outside the settings base: no folder tree there, no home path learnt.
  const QString ssh = QDir::homePath() + QStringLiteral("/.ssh/authorized_keys");
  EXPECT_EQ(call("SET_PRINT_MODE", {v("PROGRAM_ROOTDIR"), Variant(ssh)}), Variant(false));
  // The refusal has to come before folders are created, or the path would now exist as a folder.
  EXPECT_FALSE(QFileInfo(ssh).isDir());
  EXPECT_EQ(control->ZvoRecX->strLogoRootDir, QStringLiteral("reports"));
  ASSERT_EQ(warnings().size(), 3);
  EXPECT_TRUE(warnings()[0].startsWith(QStringLiteral("SET_PRINT_MODE Error:")));
  call("PRINT_INIT", {v("next")});
  EXPECT_EQ(control->ZvoRecX->strLogoRootDir, QStringLiteral("reports")) << "the root outlives the reset";
}
