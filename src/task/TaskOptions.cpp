// The task's show, print and save options: one keyword per call.
#include <QRegularExpression>

#include "common/BaseProcUnit.h"
#include "common/Color.h"
#include "common/HttpHeader.h"
#include "common/Messages.h"
#include "printers/ExtraPrinterUnit.h"
#include "printers/PrintOptions.h"
#include "common/SetupFolder.h"
#include "task/PSetupFormUnit.h"
#include "task/KeyTable.h"

namespace zvox {
namespace {

// Turns a keyword and a value from a script into settings of the task. The show, print and save
// calls work alike: the keyword is put in upper case, the value is prepared as text and as
// lower-case text, findKey picks a table row, and its handler receives both in a small call
// structure. Show options go to ZvoMain->ShowModeOption and, with "DEF_", to its defaults; print
// and save options go to ZvoMain->SData. An unknown keyword changes nothing and answers false.
// Flags are read here from lower-case text: "1" and "true" are on, and anything else, empty text
// included, is off.
bool boolOf(const QString& lower) { return lower == QLatin1String("1") || lower == QLatin1String("true"); }

}  // namespace

bool TPSetupForm::setPreviewMode(int mode) {
  // A mode outside 0 to 2 keeps the present one, and the answer is still true.
  if (mode >= 0 && mode <= 2) ZvoMain->SData.pmPreviewMode = static_cast<TPRNprwMode>(mode);
  return true;
}

bool TPSetupForm::setPreviewWindow(int zoomMode, int toolMode, int width, int height, bool directPrint,
                                   const QString& caption) {
  TprnSetup& d = ZvoMain->SData;
  // Unlike setPreviewMode, a zoom mode outside 0 to 2 does not keep the old value but goes to
  // cpmZoom100; a tool mode outside 0 to 3 goes to ctlUp.
  d.pmPreviewMode = zoomMode >= 0 && zoomMode <= 2 ? static_cast<TPRNprwMode>(zoomMode) : cpmZoom100;
  d.plToolMode = toolMode >= 0 && toolMode <= 3 ? static_cast<TPRNToolMode>(toolMode) : ctlUp;
  d.blPrewDirectPrint = directPrint;
  d.pstrPrePButtonCaption = caption;
  d.intPreviewWindowWidth = width;
  d.intPreviewWindowHeight = height;
  return true;
}

bool TPSetupForm::setPrintCopies(int copies) {
  ZvoMain->SData.intPrintCopies = copies;
  return true;
}

namespace {

// One SET_SHOW_MODE call; "DEF_" in the keyword sets the defaults as well.
struct ShowCall {
  // The members are references, the texts to locals of SetShowMode, so a handler may use them
  // during the call but must not keep them.
  TPSetupForm& form;
  TShowOption& o;
  TShowOption& def;
  bool alsoDefault;
  const QString& text;
  const QString& lower;
};
using ShowSetter = bool (*)(const ShowCall&);

// Sets a field in the current options and, with "DEF_", in the defaults.
template <bool TShowOption::*field>
bool showFlag(const ShowCall& c) {
  // The field is a template argument, so each option gets its own plain function and can stand in
  // the constant table without a handler written for it.
  c.o.*field = boolOf(c.lower);
  if (c.alsoDefault) c.def.*field = c.o.*field;
  return true;
}

template <QString TShowOption::*field>
bool showText(const ShowCall& c) {
  // Messages are stored from the text as written; the lower-case copy would spoil their capitals.
  c.o.*field = c.text;
  if (c.alsoDefault) c.def.*field = c.text;
  return true;
}

// Takes the field as an ordinary argument, for handlers that first work out the number from the
// value.
bool showNumber(const ShowCall& c, int32_t TShowOption::*field, int v) {
  c.o.*field = v;
  if (c.alsoDefault) c.def.*field = v;
  return true;
}

// The background's place and size answer false even when applied.
bool backgroundLeft(const ShowCall& c) {
  TPSetupForm& f = c.form;
  // The mark records that the script set the place itself. No default is written here, whatever
  // the keyword.
  f.iBackImgLeft = f.VariantToDisplayPixels(Variant(c.text)), f.blBKImgLeftChanged = true;
  return false;
}

bool backgroundTop(const ShowCall& c) {
  TPSetupForm& f = c.form;
  f.iBackImgTop = f.VariantToDisplayPixels(Variant(c.text)), f.blBKImgTopChanged = true;
  return false;
}

// A new width or height keeps the picture's ratio.
bool backgroundWidth(const ShowCall& c) {
  TPSetupForm& f = c.form;
  const int px = f.VariantToDisplayPixels(Variant(c.text));
  // The ratio needs a height to divide by. Without one the call changes nothing, not even the
  // marks.
  if (f.iBackImgHeight > 0) {
    // Taken before the width is replaced. A picture of 200 by 100 has ratio 2, so a new width of
    // 300 makes the height 150.
    const double ratio = static_cast<double>(f.iBackImgWidth) / f.iBackImgHeight;
    f.iBackImgWidth = px;
    f.iBackImgHeight = RoundInt(px / ratio);
    f.blBKImgWidthChanged = true;
    f.BackImageTag = 2;
  }
  return false;
}

bool backgroundHeight(const ShowCall& c) {
  TPSetupForm& f = c.form;
  const int px = f.VariantToDisplayPixels(Variant(c.text));
  if (f.iBackImgHeight > 0) {
    // The same ratio used the other way: 200 by 100 with a new height of 50 gets a width of 100.
    // Since each call rescales the other side, setting width and then height leaves the height as
    // asked and the width recalculated.
    const double ratio = static_cast<double>(f.iBackImgWidth) / f.iBackImgHeight;
    f.iBackImgHeight = px;
    f.iBackImgWidth = RoundInt(px * ratio);
    f.blBKImgHeightChanged = true;
    f.BackImageTag = 2;
  }
  return false;
}

// Only the places given as 0 or 1 change; the length stays.
bool setupEnables(const ShowCall& c) {
  QString& stored = c.o.strSetupEnabless;
  // Another character serves as a placeholder, and places past the stored length are ignored.
  // Stored "1111" with "0x0" becomes "0101".
  for (int p = 0; p < c.lower.size() && p < stored.size(); ++p)
    if (c.lower[p] == QLatin1Char('0') || c.lower[p] == QLatin1Char('1')) stored[p] = c.lower[p];
  // The default receives the whole merged string, so places the call left alone are copied from
  // the current options too.
  if (c.alsoDefault) c.def.strSetupEnabless = stored;
  return true;
}

bool skinCustomColor(const ShowCall& c) {
  // The default colour is read here before the next line may replace it, so the order of the two
  // matters.
  c.o.fineColor.clCustomColor = ValueToColor(Variant(c.lower), c.def.fineColor.clCustomColor, 1);
  if (c.alsoDefault) c.def.fineColor.clCustomColor = c.o.fineColor.clCustomColor;
  return true;
}

bool skinType(const ShowCall& c) {
  int n = 0;
  // Text that is not a whole number is refused before anything is written.
  if (!ReadIntegerText(c.lower, &n)) return false;
  c.o.fineColor.iSkinType = n;
  if (c.alsoDefault) c.def.fineColor.iSkinType = n;
  return true;
}

bool htmlFontZoom(const ShowCall& c) {
  int n = 0;
  if (!ReadIntegerText(c.lower, &n)) return false;
  // The stored value is one higher than the script's number: 0 is kept as 1.
  c.o.HtmlFontZoom = static_cast<THtmlFontZoom>(n + 1);
  if (c.alsoDefault) c.def.HtmlFontZoom = c.o.HtmlFontZoom;
  return true;
}

bool textShowBorder(const ShowCall& c) {
  int n = 0;
  if (!ReadIntegerText(c.lower, &n)) return false;
  // The script counts 0 to 2, the option 1 to 3, so 0 becomes 1 and 2 becomes 3. Any other number
  // is stored as 0, which ApplyTextShowBorder takes as no wish.
  return showNumber(c, &TShowOption::intTextShowBorder, n >= 0 && n <= 2 ? n + 1 : 0);
}

// The starred keywords leave room for a prefix such as "DEF_". "BKIMG_PRINT" is also part of
// "BKIMG_PRINT_FIRSTPAGE", so keep the longer row ahead of the shorter. The two FIRSTPAGE rows
// store 2 in the same number that the plain rows set to 0 or 1; when their value is off they leave
// it alone and still answer true.
constexpr KeyRow<ShowSetter> kShowModes[] = {
    // The background's place and size: exact keywords.
    {"BKIMG_LEFT", backgroundLeft},
    {"BKIMG_TOP", backgroundTop},
    {"BKIMG_WIDTH", backgroundWidth},
    {"BKIMG_HEIGHT", backgroundHeight},
    // The others may stand anywhere in the type.
    {"*BKIMG_IN_PREVIEW*",
     [](const ShowCall& c) { return showNumber(c, &TShowOption::intBkImageInPrew, boolOf(c.lower) ? 1 : 0); }},
    {"*BKIMG_PRINT_FIRSTPAGE*",
     [](const ShowCall& c) { return boolOf(c.lower) ? showNumber(c, &TShowOption::intBkImagePrint, 2) : true; }},
    {"*BKIMG_PRINT*",
     [](const ShowCall& c) { return showNumber(c, &TShowOption::intBkImagePrint, boolOf(c.lower) ? 1 : 0); }},
    {"*BKIMG_IN_FIRSTPAGE*",
     [](const ShowCall& c) { return boolOf(c.lower) ? showNumber(c, &TShowOption::intBkImageInPrew, 2) : true; }},
    {"*SETUP_ENABLESS*", setupEnables},
    {"*SKIN_CUSTOM_COLOR*", skinCustomColor},
    {"*SKIN_TYPE*", skinType},
    {"*PREVIEW_IN_BROWSE*", showFlag<&TShowOption::blPreviewInBrowse>},
    {"*PREVIEW_NO_MINIMIZE*", showFlag<&TShowOption::blPreviewNoMinimize>},
    {"*SETUP_IN_BROWSE*", showFlag<&TShowOption::blSetupInBrowse>},
    {"*DESIGN_IN_BROWSE*", showFlag<&TShowOption::blDesignInBrowse>},
    {"*HTM_FONT_ZOOM*", htmlFontZoom},
    {"*HIDE_PBUTTIN_PREVIEW*", showFlag<&TShowOption::blHidePrintButtonInPreview>},
    {"*HIDE_SBUTTIN_PREVIEW*", showFlag<&TShowOption::blHideSetupButtonInPreview>},
    {"*HIDE_QBUTTIN_PREVIEW*", showFlag<&TShowOption::blHideCloseButtonInPreview>},
    {"*SHOW_SCALEBAR*", showFlag<&TShowOption::blShowScalebar>},
    {"*HIDE_VBUTTIN_SETUP*", showFlag<&TShowOption::blHidePreviewButtonInSetup>},
    {"*HIDE_PBUTTIN_SETUP*", showFlag<&TShowOption::blHidePrintButtonInSetup>},
    {"*HIDE_ABUTTIN_SETUP*", showFlag<&TShowOption::blHideApplyButtonInSetup>},
    {"*HIDE_RBUTTIN_SETUP*", showFlag<&TShowOption::blHideRestoreButtonInSetup>},
    {"*HIDE_DISBUTTIN_SETUP*", showFlag<&TShowOption::blHideDisButtonInSetup>},
    {"*HIDE_TOOLS_DESIGN*", showFlag<&TShowOption::blHideToolDesign>},
    {"*HIDE_PAPER_BOARD*", showFlag<&TShowOption::blHidePaperBoard>},
    {"*HIDE_ITEM_LIST*", showFlag<&TShowOption::blCloseLeftListPanel>},
    {"*MESSAGE_GETING_URL*", showText<&TShowOption::strWaitURLMessage1>},
    {"*MESSAGE_PARSING_URL*", showText<&TShowOption::strWaitURLMessage2>},
    {"*MESSAGE_PARSING_HTM*", showText<&TShowOption::strWaitPrintMessage>},
    {"*MESSAGE_NOSET_PROPERTY*", showText<&TShowOption::strPropertyDisbleMessage>},
    {"*LANDSCAPE_DEFROTATED*", showFlag<&TShowOption::blLanscapeRotatePreview>},
    {"*HIDE_PAGE_PERCENT*", showFlag<&TShowOption::blHidePagePercent>},
    {"*TEXT_SHOW_BORDER*", textShowBorder},
    {"*HIDE_GROUND_LOCK*", showFlag<&TShowOption::blHideBackGroundLock>},
};

}  // namespace

bool TPSetupForm::SetShowMode(const QString& strType, const Variant& value) {
  const QString type = strType.toUpper();
  // A null or empty value becomes empty text, so a flag keyword called without a value switches
  // its option off.
  const QString text = value.isEmptyOrNull() ? QString() : value.toText();
  const QString lower = text.toLower();
  const ShowCall call{*this, ZvoMain->ShowModeOption, ZvoMain->defShowModeOption,
                      type.contains(QLatin1String("DEF_")), text, lower};
  const auto* row = findKey(kShowModes, type);
  // False can mean an unknown keyword, a refused value, or one of the background handlers, which
  // answer false after applying theirs.
  return row && row->handler(call);
}

// "PRINT_PAGE_PERCENT": a kind word, or factors for width and height.
bool TPSetupForm::setPagePercent(const QString& lower) {
  TprnSetup& d = ZvoMain->SData;
  static const std::pair<const char*, int> kKinds[] = {
      {"full-width", 1}, {"full-height", 2}, {"full-page", 3}, {"auto-width", 4}, {"auto-height", 5}};
  for (const auto& [word, kind] : kKinds)
    if (lower == QLatin1String(word)) {
      d.iPagePercentType = kind;
      return true;
    }
  // A text that is no kind word ends any earlier kind, even if the factors below then turn out
  // unreadable.
  d.iPagePercentType = 0;
  // Strips the words and signs and divides by 100: "width:80%" leaves "80" and gives 0.8. The
  // target is written only if the number can be read.
  auto factor = [](QString part, double* out) {
    for (const char* drop : {"width", "height", ":", "%", ";"}) part.remove(QLatin1String(drop));
    double v = 0;
    if (!zvo::com::parseNumber(part, &v)) return false;
    *out = v / 100.0;
    return true;
  };
  double f = 0;
  const int semi = lower.indexOf(QLatin1Char(';'));
  if (semi < 0) {
    if (!factor(lower, &f)) return false;
    const bool width = lower.contains(QLatin1String("width")), height = lower.contains(QLatin1String("height"));
    // A readable factor outside 0.05 to 5 is ignored, yet the call answers true; false is for text
    // that is no number.
    if (f < 0.05 || f > 5) return true;
    // A bare number sets both sides: "50%" makes width and height 0.5, while "height:50%" leaves
    // the width as it was.
    if (!width && !height) d.rPageWpercentValue = d.rPageHpercentValue = f;
    else if (width) d.rPageWpercentValue = f;
    else d.rPageHpercentValue = f;
    return true;
  }
  const QString first = lower.left(semi), second = lower.mid(semi + 1);
  // The parts may come in either order. In "height:50%;width:120%" the width is found in the
  // second part, giving 1.2, and the height in the first, giving 0.5.
  auto pick = [&](const char* word) { return first.contains(QLatin1String(word)) ? first : second; };
  // With a semicolon the words are needed: "80;90" names neither side, so no factor changes and
  // the answer is true.
  if (lower.contains(QLatin1String("width"))) {
    if (!factor(pick("width"), &f)) return false;
    // The width may go up to 8 in this form, against 5 for a single factor. It is stored before
    // the height is read, so an unreadable height answers false with the new width in place.
    if (f >= 0.05 && f <= 8) d.rPageWpercentValue = f;
  }
  if (lower.contains(QLatin1String("height"))) {
    if (!factor(pick("height"), &f)) return false;
    if (f >= 0.05 && f <= 5) d.rPageHpercentValue = f;
  }
  return true;
}

namespace {

// One SET_PRINT_MODE call.
struct PrintCall {
  TPSetupForm& form;
  TZvoRec& rec;
  TprnSetup& d;
  // Kept beside the upper-case keyword because two of the handlers cut a printer's name out of it.
  const QString& strType;  // as the script wrote it
  const QString& text;
  const QString& lower;
};
using PrintSetter = Variant (*)(const PrintCall&);

template <bool TprnSetup::*field>
Variant printFlag(const PrintCall& c) {
  c.d.*field = boolOf(c.lower);
  return Variant(true);
}

template <QString TprnSetup::*field>
Variant printText(const PrintCall& c) {
  c.d.*field = c.text;
  return Variant(true);
}

// An empty text or one that is not a whole number changes nothing.
template <int32_t TprnSetup::*field>
Variant printPage(const PrintCall& c) {
  int n = 0;
  // The old page number survives a refused value, and the script is told by false.
  if (c.text.trimmed().isEmpty() || !ReadIntegerText(c.text, &n)) return Variant(false);
  c.d.*field = n;
  return Variant(true);
}

// Full width or height for an overflowing page; the last one set decides.
template <bool TprnSetup::*field>
Variant printOverflow(const PrintCall& c) {
  c.d.*field = boolOf(c.lower);
  // The shared switch follows the latest call alone: width on and then height off leaves the width
  // flag on but this switch off.
  c.d.blSetFullWHforOverFlow = c.d.*field;
  return Variant(true);
}

Variant programRootDir(const PrintCall& c) {
  // A page may not place the settings outside the user's folders.
  if (!SetupRootAllowed(c.text)) {
    ShowWarning(QStringLiteral("SET_PRINT_MODE Error:PROGRAM_ROOTDIR must lie inside the settings folder: ") + c.text);
    return Variant(false);
  }
  // Reached only after the folder check; a refused folder leaves the earlier root in place.
  c.rec.strLogoRootDir = c.text;
  return Variant(true);
}

// The printer commands reach the spooler; the printer after a prefix keeps the case the script wrote.
Variant windowDefaultPrinter(const PrintCall& c) {
  // The host of the page goes along with the request, as it does in the two handlers below.
  const QString host = GetHttpHeader(c.rec).strHost;
  return Variant(SetWindowsDefaultPrinter(c.text, host));
}

Variant windowDefaultPageSize(const PrintCall& c) {
  const QString host = GetHttpHeader(c.rec).strHost;
  // 19 is the length of "WINDOW_DEFPAGESIZE:", so the rest is the printer's name. Change the
  // number together with the keyword in the table.
  return Variant(SetPrinterDefaultPageSize(c.strType.mid(19), c.text, host));
}

Variant controlPrinter(const PrintCall& c) {
  const QString host = GetHttpHeader(c.rec).strHost;
  // 16 is the length of "CONTROL_PRINTER:"; what follows is the printer, and the value is the
  // command.
  return Variant(ControlPrinter(c.strType.mid(16), c.text, host));
}

}  // namespace

Variant TPSetupForm::SetPrintMode(const QString& strType, const Variant& value, QWidget* /*previewInPage*/) {
  // Used for the lookup only. The handlers get strType untouched, since upper case would alter a
  // printer's name.
  const QString type = strType.toUpper();
  const QString text = value.isEmptyOrNull() ? QString() : value.toText();
  const QString lower = text.toLower();
  // The table stands in the member so that a row may call the holder's private page-percent reader.
  static constexpr KeyRow<PrintSetter> kPrintModes[] = {
      {"DOUBLE_SIDED_PRINT", printFlag<&TprnSetup::blDoubleSidedPrint>},
      {"PRINT_START_PAGE", printPage<&TprnSetup::intCustmFromPage>},
      {"PRINT_END_PAGE", printPage<&TprnSetup::intCustmToPage>},
      {"FULL_WIDTH_FOR_OVERFLOW", printOverflow<&TprnSetup::blFullWidthForOverflow>},
      {"FULL_HEIGHT_FOR_OVERFLOW", printOverflow<&TprnSetup::blFullHeightForOverflow>},
      {"PRINT_PAGE_PERCENT", [](const PrintCall& c) { return Variant(c.form.setPagePercent(c.lower)); }},
      {"AUTO_CLOSE_PREWINDOW", printFlag<&TprnSetup::blAutoClosePreWindow>},
      {"PRINT_SETUP_PROGRAM", printFlag<&TprnSetup::blSetupGetProgram>},
      {"NOCLEAR_AFTER_PRINT", printFlag<&TprnSetup::blNoClearAfterPrint>},
      {"CATCH_PRINT_STATUS", printFlag<&TprnSetup::blCatchPrintStatus>},
      {"POS_BASEON_PAPER", printFlag<&TprnSetup::blPositionBaseOnPaper>},
      {"PROGRAM_VARNAME",
       [](const PrintCall& c) {
         c.rec.strLogoProgramVarName = c.text;
         return Variant(true);
       }},
      {"CUSTOM_TASK_NAME", printText<&TprnSetup::strCustomPrintTaskName>},
      {"TEXT_ONLY_MODE", printFlag<&TprnSetup::blTextModePrint>},
      {"RESELECT_PRINTER", printFlag<&TprnSetup::blPrintIndexCanModi>},
      {"RESELECT_COPIES", printFlag<&TprnSetup::blPrintCopiesCanModi>},
      {"RESELECT_PAGESIZE", printFlag<&TprnSetup::blPrintPageSizeCanModi>},
      {"RESELECT_ORIENT", printFlag<&TprnSetup::blPrintOrientCanModi>},
      {"TRYLINKPRINTER_NOALERT", printFlag<&TprnSetup::blTryLinkPrinterNoAlert>},
      {"PROGRAM_CONTENT_BYVAR", printFlag<&TprnSetup::blProgramContentVName>},
      {"CREATE_CUSTOM_PAGE_NAME", printText<&TprnSetup::strCreateCustomPage>},
      {"SEND_RAW_DATA_ENCODE", printText<&TprnSetup::strSendRawDataEncode>},
      {"PROGRAM_ROOTDIR", programRootDir},
      {"WINDOW_DEFPRINTER", windowDefaultPrinter},
      {"WINDOW_DEFPAGESIZE:*", windowDefaultPageSize},
      {"CONTROL_PRINTER:*", controlPrinter},
  };
  const PrintCall call{*this, *ZvoMain, ZvoMain->SData, strType, text, lower};
  const auto* row = findKey(kPrintModes, type);
  // The handler's own Variant is passed on, so a printer command can answer with something other
  // than true or false.
  return row ? row->handler(call) : Variant(false);
}

namespace {

// One SET_SAVE_MODE call.
struct SaveCall {
  TPSetupForm& form;
  TprnSetup& d;
  // The raw value is carried as well, because the table index depends on its type and not just on
  // its text.
  const Variant& value;
  const QString& text;
  const QString& lower;
};
using SaveSetter = bool (*)(const SaveCall&);

template <QString TprnSetup::*field>
bool saveText(const SaveCall& c) {
  c.d.*field = c.text;
  return true;
}

template <bool TprnSetup::*field>
bool saveFlag(const SaveCall& c) {
  c.d.*field = boolOf(c.lower);
  return true;
}

bool tableIndex(const SaveCall& c) {
  // Only a number counts; a text of digits is refused.
  if (!c.value.isInteger() && !c.value.isFloat()) return false;
  // Scripts count tables from 1, the task from 0. With 3 items, 3 is stored as 2, while 0 and 4
  // are out of range.
  c.d.intExcelTableIndex = c.value.toInt32() - 1;
  if (c.d.intExcelTableIndex < 0 || c.d.intExcelTableIndex >= c.form.ItemCount()) {
    // An index out of range clears the earlier choice to -1, whereas a value of the wrong type
    // above leaves it standing.
    c.d.intExcelTableIndex = -1;
    return false;
  }
  return true;
}

bool imageFileExtension(const SaveCall& c) {
  QString ext = c.text;
  if (ext.isEmpty()) return false;
  // The pattern, the bare and the dotted forms end up alike: "*.jpg", "jpg" and ".jpg" are all
  // stored as ".jpg".
  if (ext.startsWith(QLatin1Char('*'))) ext.remove(0, 1);
  if (!ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
  c.d.strSaveAsImgFileExeName = ext;
  return true;
}

// These keywords have no stars, unlike most show keywords, so no prefix or suffix is provided for.
constexpr KeyRow<SaveSetter> kSaveModes[] = {
    {"CAPTION", saveText<&TprnSetup::strExcelCaption>},
    {"CENTERHEADER", saveText<&TprnSetup::strExcelCenterHeader>},
    {"LEFTHEADER", saveText<&TprnSetup::strExcelLeftHeader>},
    {"RIGHTHEADER", saveText<&TprnSetup::strExcelRightHeader>},
    {"CENTERFOOTER", saveText<&TprnSetup::strExcelCenterFooter>},
    {"LEFTFOOTER", saveText<&TprnSetup::strExcelLeftFooter>},
    {"RIGHTFOOTER", saveText<&TprnSetup::strExcelRightFooter>},
    {"ORIENTATION", saveText<&TprnSetup::strExcelOrientation>},
    {"PAPERSIZE", saveText<&TprnSetup::strExcelPaperSize>},
    {"ZOOM", saveText<&TprnSetup::strExcelZoom>},
    {"CENTERHORIZONTALLY", saveText<&TprnSetup::strExcelCenterHorizontally>},
    {"CENTERVERTICALLY", saveText<&TprnSetup::strExcelCenterVertically>},
    // Once off, the border stays off in the task.
    {"LINESTYLE",
     [](const SaveCall& c) {
       if (!boolOf(c.lower)) c.d.blExcelBorder = false;
       return true;
     }},
    {"FILE_PROMPT", saveFlag<&TprnSetup::blExcelFilePrompt>},
    {"PAGE_TYPE",
     [](const SaveCall& c) {
       // Compared as text, so "1" and "2" count and anything else, such as "01" or an empty value,
       // selects 0.
       c.d.intExcelPageMode = c.lower == QLatin1String("1") ? 1 : c.lower == QLatin1String("2") ? 2 : 0;
       return true;
     }},
    {"TABLE_INDEX", tableIndex},
    {"QUICK_SAVE", saveFlag<&TprnSetup::blQuickExcel>},
    {"RETURN_FILE_NAME", saveFlag<&TprnSetup::blReturnSaveFileName>},
    {"SAVEAS_IMGFILE_EXENAME", imageFileExtension},
};

}  // namespace

bool TPSetupForm::SetSaveMode(const QString& strName, const Variant& value) {
  const QString name = strName.toUpper();
  // Empty text is stored as such by the text rows, so a call without a value clears a caption or
  // header set before.
  const QString text = value.isEmptyOrNull() ? QString() : value.toText();
  const QString lower = text.toLower();
  // Holds references to the locals above and is valid for this one call.
  const SaveCall call{*this, ZvoMain->SData, value, text, lower};
  const auto* row = findKey(kSaveModes, name);
  return row && row->handler(call);
}

}  // namespace zvox
