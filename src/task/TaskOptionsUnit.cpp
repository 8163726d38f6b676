// The task's show, print and save options: one keyword per call.
#include <QRegularExpression>

#include "common/BaseProcUnit.h"
#include "common/ColorUnit.h"
#include "common/HttpHeaderUnit.h"
#include "common/MessageUnit.h"
#include "printers/ExtraPrinterUnit.h"
#include "printers/PrintOptionUnit.h"
#include "common/SetupFolderUnit.h"
#include "task/PSetupFormUnit.h"

namespace zvox {
namespace {

// Carries out a script's show, print and save settings, one keyword for each call, by writing into
// the shared state on ZvoMain or into the form's own background picture fields. A keyword is
// upper-cased before it is compared, and an empty or null value becomes an empty text. The show
// options match a keyword anywhere in the given name, while the print and save options need the
// whole name. Switches go through one test: "1" or "true" in lower case means on, and everything
// else, the empty text included, means off. The answer tells whether the keyword was taken, and
// unknown keywords answer false.
bool boolOf(const QString& lower) { return lower == QLatin1String("1") || lower == QLatin1String("true"); }

}  // namespace

// A mode outside 0 to 2 leaves the former mode in place, and the answer is true all the same.
bool TPSetupForm::setPreviewMode(int mode) {
  if (mode >= 0 && mode <= 2) ZvoMain->SData.pmPreviewMode = static_cast<TPRNprwMode>(mode);
  return true;
}

bool TPSetupForm::setPreviewWindow(int zoomMode, int toolMode, int width, int height, bool directPrint,
                                   const QString& caption) {
  TprnSetup& d = ZvoMain->SData;
  // Out-of-range modes are replaced by a fixed choice here, whereas setPreviewMode keeps the old
  // one. A zoomMode of 5 gives cpmZoom100 and a toolMode of 4 gives ctlUp, so no earlier setting
  // survives this call.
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

// The tests run from top to bottom and the first match returns, so their order is part of the
// behaviour. True means the keyword was known and its value could be read, not that a field
// changed.
bool TPSetupForm::SetShowMode(const QString& strType, const Variant& value) {
  const QString type = strType.toUpper();
  const QString text = value.isEmptyOrNull() ? QString() : value.toText();
  const QString lower = text.toLower();
  TShowOption& o = ZvoMain->ShowModeOption;
  TShowOption& def = ZvoMain->defShowModeOption;

  // The background's place and size: exact keywords, answered false even when applied.
  if (type == QLatin1String("BKIMG_LEFT") || type == QLatin1String("BKIMG_TOP") ||
      type == QLatin1String("BKIMG_WIDTH") || type == QLatin1String("BKIMG_HEIGHT")) {
    // This block returns before the "DEF_" handling, so the picture's place and size have no
    // default counterpart.
    const int px = VariantToDisplayPixels(Variant(text));
    if (type == QLatin1String("BKIMG_LEFT")) iBackImgLeft = px, blBKImgLeftChanged = true;
    if (type == QLatin1String("BKIMG_TOP")) iBackImgTop = px, blBKImgTopChanged = true;
    // The picture keeps its proportions, so the ratio must be taken before either field is
    // overwritten. At 400 by 200 the ratio is 2, and a new width of 300 gives a height of 150.
    // Without a positive height there is no ratio, and the request changes nothing.
    if (type == QLatin1String("BKIMG_WIDTH") && iBackImgHeight > 0) {
      const double ratio = static_cast<double>(iBackImgWidth) / iBackImgHeight;
      iBackImgWidth = px;
      iBackImgHeight = RoundInt(px / ratio);
      blBKImgWidthChanged = true;
    }
    // The same ratio is used the other way round: at 400 by 200, a new height of 50 gives a width
    // of 100.
    if (type == QLatin1String("BKIMG_HEIGHT") && iBackImgHeight > 0) {
      const double ratio = static_cast<double>(iBackImgWidth) / iBackImgHeight;
      iBackImgHeight = px;
      iBackImgWidth = RoundInt(px * ratio);
      blBKImgHeightChanged = true;
    }
    return false;
  }

  // The mark may stand anywhere in the keyword, which works because the tests below look for a
  // part of it: "DEF_SKIN_TYPE" still contains "SKIN_TYPE". LANDSCAPE_DEFROTATED does not set it,
  // since no underscore follows its "DEF".
  const bool alsoDefault = type.contains(QLatin1String("DEF_"));
  // Sets a field in the current options and, with "DEF_", in the defaults.
  auto setBool = [&](bool TShowOption::*field) {
    o.*field = boolOf(lower);
    if (alsoDefault) def.*field = o.*field;
    return true;
  };
  // Uses the text as the script wrote it, not the lower-cased copy, because these are messages for
  // display. An empty value clears the field.
  auto setText = [&](QString TShowOption::*field) {
    o.*field = text;
    if (alsoDefault) def.*field = text;
    return true;
  };
  auto setInt = [&](int32_t TShowOption::*field, int v) {
    o.*field = v;
    if (alsoDefault) def.*field = v;
    return true;
  };
  // Matching a part means that a keyword containing another one must be tested before it.
  auto has = [&](const char* keyword) { return type.contains(QLatin1String(keyword)); };

  if (has("BKIMG_IN_PREVIEW")) return setInt(&TShowOption::intBkImageInPrew, boolOf(lower) ? 1 : 0);
  // Has to come before BKIMG_PRINT, which is contained in this keyword and would otherwise catch
  // it. On stores 2; off leaves the field as it is and still answers true.
  if (has("BKIMG_PRINT_FIRSTPAGE")) return boolOf(lower) ? setInt(&TShowOption::intBkImagePrint, 2) : true;
  if (has("BKIMG_PRINT")) return setInt(&TShowOption::intBkImagePrint, boolOf(lower) ? 1 : 0);
  // Writes the same field as BKIMG_IN_PREVIEW, so the later call decides: 0 or 1 from that
  // keyword, 2 from this one when it is on.
  if (has("BKIMG_IN_FIRSTPAGE")) return boolOf(lower) ? setInt(&TShowOption::intBkImageInPrew, 2) : true;
  if (has("SETUP_ENABLESS")) {
    QString& stored = o.strSetupEnabless;
    // The value is a mask laid over the stored switches position by position, and a character
    // other than 0 or 1 keeps the old one. With "1111" stored, "x0" gives "1011". The stored
    // length never changes, and surplus characters are ignored.
    for (int p = 0; p < lower.size() && p < stored.size(); ++p)
      if (lower[p] == QLatin1Char('0') || lower[p] == QLatin1Char('1')) stored[p] = lower[p];
    // The default receives the whole merged text, not just the positions this call changed.
    if (alsoDefault) def.strSetupEnabless = stored;
    return true;
  }
  if (has("SKIN_CUSTOM_COLOR")) {
    // The default colour is an input of the conversion, so it may be replaced only afterwards.
    o.fineColor.clCustomColor = ValueToColor(Variant(lower), def.fineColor.clCustomColor, 1);
    if (alsoDefault) def.fineColor.clCustomColor = o.fineColor.clCustomColor;
    return true;
  }
  int n = 0;
  if (has("SKIN_TYPE")) {
    // An unreadable number answers false before anything is stored.
    if (!ReadIntegerText(lower, &n)) return false;
    o.fineColor.iSkinType = n;
    if (alsoDefault) def.fineColor.iSkinType = n;
    return true;
  }
  if (has("PREVIEW_IN_BROWSE")) return setBool(&TShowOption::blPreviewInBrowse);
  if (has("PREVIEW_NO_MINIMIZE")) return setBool(&TShowOption::blPreviewNoMinimize);
  if (has("SETUP_IN_BROWSE")) return setBool(&TShowOption::blSetupInBrowse);
  if (has("DESIGN_IN_BROWSE")) return setBool(&TShowOption::blDesignInBrowse);
  if (has("HTM_FONT_ZOOM")) {
    if (!ReadIntegerText(lower, &n)) return false;
    // The script's numbers lie one below the enumeration's values, so 0 selects the enumerator
    // with value 1.
    o.HtmlFontZoom = static_cast<THtmlFontZoom>(n + 1);
    if (alsoDefault) def.HtmlFontZoom = o.HtmlFontZoom;
    return true;
  }
  // The spelling BUTTIN is what scripts must send; changing it here would make their calls fall
  // through to false.
  if (has("HIDE_PBUTTIN_PREVIEW")) return setBool(&TShowOption::blHidePrintButtonInPreview);
  if (has("HIDE_SBUTTIN_PREVIEW")) return setBool(&TShowOption::blHideSetupButtonInPreview);
  if (has("HIDE_QBUTTIN_PREVIEW")) return setBool(&TShowOption::blHideCloseButtonInPreview);
  if (has("SHOW_SCALEBAR")) return setBool(&TShowOption::blShowScalebar);
  if (has("HIDE_VBUTTIN_SETUP")) return setBool(&TShowOption::blHidePreviewButtonInSetup);
  if (has("HIDE_PBUTTIN_SETUP")) return setBool(&TShowOption::blHidePrintButtonInSetup);
  if (has("HIDE_ABUTTIN_SETUP")) return setBool(&TShowOption::blHideApplyButtonInSetup);
  if (has("HIDE_RBUTTIN_SETUP")) return setBool(&TShowOption::blHideRestoreButtonInSetup);
  if (has("HIDE_DISBUTTIN_SETUP")) return setBool(&TShowOption::blHideDisButtonInSetup);
  if (has("HIDE_TOOLS_DESIGN")) return setBool(&TShowOption::blHideToolDesign);
  if (has("HIDE_PAPER_BOARD")) return setBool(&TShowOption::blHidePaperBoard);
  if (has("HIDE_ITEM_LIST")) return setBool(&TShowOption::blCloseLeftListPanel);
  if (has("MESSAGE_GETING_URL")) return setText(&TShowOption::strWaitURLMessage1);
  if (has("MESSAGE_PARSING_URL")) return setText(&TShowOption::strWaitURLMessage2);
  if (has("MESSAGE_PARSING_HTM")) return setText(&TShowOption::strWaitPrintMessage);
  if (has("MESSAGE_NOSET_PROPERTY")) return setText(&TShowOption::strPropertyDisbleMessage);
  if (has("LANDSCAPE_DEFROTATED")) return setBool(&TShowOption::blLanscapeRotatePreview);
  if (has("HIDE_PAGE_PERCENT")) return setBool(&TShowOption::blHidePagePercent);
  if (has("TEXT_SHOW_BORDER")) {
    if (!ReadIntegerText(lower, &n)) return false;
    // Script values 0 to 2 are stored as 1 to 3, which keeps 0 free for every other number: 2
    // becomes 3, and 7 becomes 0.
    return setInt(&TShowOption::intTextShowBorder, n >= 0 && n <= 2 ? n + 1 : 0);
  }
  if (has("HIDE_GROUND_LOCK")) return setBool(&TShowOption::blHideBackGroundLock);
  return false;
}

// "PRINT_PAGE_PERCENT": a kind word, or factors for width and height.
bool TPSetupForm::setPagePercent(const QString& lower) {
  // Expects text already in lower case, which SetPrintMode provides.
  TprnSetup& d = ZvoMain->SData;
  static const std::pair<const char*, int> kKinds[] = {
      {"full-width", 1}, {"full-height", 2}, {"full-page", 3}, {"auto-width", 4}, {"auto-height", 5}};
  // A kind word must be the whole text. The stored factors stay untouched in that case.
  for (const auto& [word, kind] : kKinds)
    if (lower == QLatin1String(word)) {
      d.iPagePercentType = kind;
      return true;
    }
  // Anything else ends the kind word's effect, and this happens before the number is read, so it
  // holds even when the call then answers false.
  d.iPagePercentType = 0;
  // Strips the words and marks and reads the rest as a percentage: "width:80%" leaves "80", which
  // gives 0.8.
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
    // Factors outside 5% to 500% are dropped without an error: "600%" gives 6, stores nothing and
    // answers true.
    if (f < 0.05 || f > 5) return true;
    // A bare number sets both directions, so "80%" stores 0.8 twice, while "width:80%" leaves the
    // height factor alone.
    if (!width && !height) d.rPageWpercentValue = d.rPageHpercentValue = f;
    else if (width) d.rPageWpercentValue = f;
    else d.rPageHpercentValue = f;
    return true;
  }
  const QString first = lower.left(semi), second = lower.mid(semi + 1);
  // Finds the half that names the word, so the order is free. For "height:50%;width:80%" the width
  // comes from the second half and the height from the first.
  auto pick = [&](const char* word) { return first.contains(QLatin1String(word)) ? first : second; };
  if (lower.contains(QLatin1String("width"))) {
    if (!factor(pick("width"), &f)) return false;
    if (f >= 0.05 && f <= 8) d.rPageWpercentValue = f;
  }
  if (lower.contains(QLatin1String("height"))) {
    // The width is already stored by now, so an unreadable height answers false with the new width
    // in force.
    if (!factor(pick("height"), &f)) return false;
    if (f >= 0.05 && f <= 5) d.rPageHpercentValue = f;
  }
  return true;
}

// Options answer true or false, while the printer commands at the end pass on the result of the
// function they call.
Variant TPSetupForm::SetPrintMode(const QString& strType, const Variant& value, QWidget* /*previewInPage*/) {
  const QString type = strType.toUpper();
  const QString text = value.isEmptyOrNull() ? QString() : value.toText();
  const QString lower = text.toLower();
  TprnSetup& d = ZvoMain->SData;
  auto flag = [&](bool& field) {
    field = boolOf(lower);
    return Variant(true);
  };
  int n = 0;
  if (type == QLatin1String("DOUBLE_SIDED_PRINT")) return flag(d.blDoubleSidedPrint);
  if (type == QLatin1String("PRINT_START_PAGE") || type == QLatin1String("PRINT_END_PAGE")) {
    // Blank text is refused before any parsing, so a call without a value cannot alter the page
    // range.
    if (text.trimmed().isEmpty() || !ReadIntegerText(text, &n)) return Variant(false);
    (type == QLatin1String("PRINT_START_PAGE") ? d.intCustmFromPage : d.intCustmToPage) = n;
    return Variant(true);
  }
  if (type == QLatin1String("FULL_WIDTH_FOR_OVERFLOW")) {
    // The helper is called only for its store. The value is then copied to a field that
    // FULL_HEIGHT_FOR_OVERFLOW writes too, so the later of the two calls decides it.
    flag(d.blFullWidthForOverflow);
    d.blSetFullWHforOverFlow = d.blFullWidthForOverflow;
    return Variant(true);
  }
  if (type == QLatin1String("FULL_HEIGHT_FOR_OVERFLOW")) {
    flag(d.blFullHeightForOverflow);
    d.blSetFullWHforOverFlow = d.blFullHeightForOverflow;
    return Variant(true);
  }
  if (type == QLatin1String("PRINT_PAGE_PERCENT")) return Variant(setPagePercent(lower));
  if (type == QLatin1String("AUTO_CLOSE_PREWINDOW")) return flag(d.blAutoClosePreWindow);
  if (type == QLatin1String("PRINT_SETUP_PROGRAM")) return flag(d.blSetupGetProgram);
  if (type == QLatin1String("NOCLEAR_AFTER_PRINT")) return flag(d.blNoClearAfterPrint);
  if (type == QLatin1String("CATCH_PRINT_STATUS")) return flag(d.blCatchPrintStatus);
  if (type == QLatin1String("POS_BASEON_PAPER")) return flag(d.blPositionBaseOnPaper);
  if (type == QLatin1String("PROGRAM_VARNAME")) {
    ZvoMain->strLogoProgramVarName = text;
    return Variant(true);
  }
  if (type == QLatin1String("CUSTOM_TASK_NAME")) {
    d.strCustomPrintTaskName = text;
    return Variant(true);
  }
  if (type == QLatin1String("TEXT_ONLY_MODE")) return flag(d.blTextModePrint);
  if (type == QLatin1String("RESELECT_PRINTER")) return flag(d.blPrintIndexCanModi);
  if (type == QLatin1String("RESELECT_COPIES")) return flag(d.blPrintCopiesCanModi);
  if (type == QLatin1String("RESELECT_PAGESIZE")) return flag(d.blPrintPageSizeCanModi);
  if (type == QLatin1String("RESELECT_ORIENT")) return flag(d.blPrintOrientCanModi);
  if (type == QLatin1String("TRYLINKPRINTER_NOALERT")) return flag(d.blTryLinkPrinterNoAlert);
  if (type == QLatin1String("PROGRAM_CONTENT_BYVAR")) return flag(d.blProgramContentVName);
  if (type == QLatin1String("CREATE_CUSTOM_PAGE_NAME")) {
    d.strCreateCustomPage = text;
    return Variant(true);
  }
  if (type == QLatin1String("SEND_RAW_DATA_ENCODE")) {
    d.strSendRawDataEncode = text;
    return Variant(true);
  }
  // The printer commands reach the spooler.
  if (type == QLatin1String("PROGRAM_ROOTDIR")) {
    // A page may not place the settings outside the user's folders.
    if (!SetupRootAllowed(text)) {
      ShowWarning(QStringLiteral("SET_PRINT_MODE Error:PROGRAM_ROOTDIR must lie inside the home folder or the settings folder: ") + text);
      return Variant(false);
    }
    // Page facts measured for GET_VALUE build the layout file's name from this folder. A refused
    // folder never gets here, so the former one stays.
    ZvoMain->strLogoRootDir = text;
    return Variant(true);
  }
  if (type == QLatin1String("WINDOW_DEFPRINTER") || type.startsWith(QLatin1String("WINDOW_DEFPAGESIZE:")) ||
      type.startsWith(QLatin1String("CONTROL_PRINTER:"))) {
    // The printer after the prefix keeps the case the script wrote.
    const QString host = GetHttpHeader(*ZvoMain).strHost;
    if (type == QLatin1String("WINDOW_DEFPRINTER")) return Variant(SetWindowsDefaultPrinter(text, host));
    // The numbers 19 and 16 are the lengths of the prefixes with their colons and must change
    // along with them. The cut is made in strType because type has been upper-cased.
    if (type.startsWith(QLatin1String("WINDOW_DEFPAGESIZE:")))
      return Variant(SetPrinterDefaultPageSize(strType.mid(19), text, host));
    return Variant(ControlPrinter(strType.mid(16), text, host));
  }
  return Variant(false);
}

bool TPSetupForm::SetSaveMode(const QString& strName, const Variant& value) {
  const QString name = strName.toUpper();
  const QString text = value.isEmptyOrNull() ? QString() : value.toText();
  const QString lower = text.toLower();
  TprnSetup& d = ZvoMain->SData;
  // The table is built on each call because it holds addresses inside the current SData. All its
  // entries keep the text as written, even ORIENTATION and ZOOM.
  const std::pair<const char*, QString*> texts[] = {
      {"CAPTION", &d.strExcelCaption},           {"CENTERHEADER", &d.strExcelCenterHeader},
      {"LEFTHEADER", &d.strExcelLeftHeader},     {"RIGHTHEADER", &d.strExcelRightHeader},
      {"CENTERFOOTER", &d.strExcelCenterFooter}, {"LEFTFOOTER", &d.strExcelLeftFooter},
      {"RIGHTFOOTER", &d.strExcelRightFooter},   {"ORIENTATION", &d.strExcelOrientation},
      {"PAPERSIZE", &d.strExcelPaperSize},       {"ZOOM", &d.strExcelZoom},
      {"CENTERHORIZONTALLY", &d.strExcelCenterHorizontally}, {"CENTERVERTICALLY", &d.strExcelCenterVertically},
  };
  for (const auto& [key, field] : texts)
    if (name == QLatin1String(key)) {
      *field = text;
      return true;
    }
  if (name == QLatin1String("LINESTYLE")) {
    // Only an off value acts here; an on value leaves the border setting as it was.
    if (!boolOf(lower)) d.blExcelBorder = false;
    return true;
  }
  // The comma operator stores the switch and then answers true, whatever the switch's value.
  if (name == QLatin1String("FILE_PROMPT")) return d.blExcelFilePrompt = boolOf(lower), true;
  if (name == QLatin1String("PAGE_TYPE")) {
    d.intExcelPageMode = lower == QLatin1String("1") ? 1 : lower == QLatin1String("2") ? 2 : 0;
    return true;
  }
  if (name == QLatin1String("TABLE_INDEX")) {
    // Only a number counts; a text of digits is refused.
    if (!value.isInteger() && !value.isFloat()) return false;
    // Scripts count from 1 and the field from 0. With three items, 3 is stored as 2, while 4 gives
    // 3 and is refused. The field is written before the check, so a refused number also discards
    // the earlier choice and leaves -1.
    d.intExcelTableIndex = value.toInt32() - 1;
    if (d.intExcelTableIndex < 0 || d.intExcelTableIndex >= ItemCount()) {
      d.intExcelTableIndex = -1;
      return false;
    }
    return true;
  }
  if (name == QLatin1String("QUICK_SAVE")) return d.blQuickExcel = boolOf(lower), true;
  if (name == QLatin1String("RETURN_FILE_NAME")) return d.blReturnSaveFileName = boolOf(lower), true;
  if (name == QLatin1String("SAVEAS_IMGFILE_EXENAME")) {
    QString ext = text;
    if (ext.isEmpty()) return false;
    // Brings the accepted spellings to one form with a leading dot: "*.png", ".png" and "png" all
    // become ".png".
    if (ext.startsWith(QLatin1Char('*'))) ext.remove(0, 1);
    if (!ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
    d.strSaveAsImgFileExeName = ext;
    return true;
  }
  return false;
}

}  // namespace zvox
