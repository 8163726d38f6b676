/*
 * Plain data with hardly any behaviour: member initialisers give the small records a defined
 * start, and TZvoRec holds the larger ones by value as public fields. Defaults flow in two ways:
 * setModeOptionDefault copies defShowModeOption over ShowModeOption, and setprntSetupDeault writes
 * fields of SData one by one. The enumerators take their values from their position, so one put in
 * the middle shifts those behind it.
 */
#pragma once
// The control record and the enumerations and small records every part of the
// system shares.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/HostPresence.h"

namespace zvo::ini { class IniFile; }

namespace zvox {

using TColor = int32_t;  // 0x00BBGGRR: red in the low byte
// All three colour bytes are equal, so this grey reads the same in red-first and blue-first order.
constexpr TColor clBtnFace = 0x00F0F0F0;
constexpr TColor clDefault = 0x20000000;  // no colour given; distinct from every RGB colour
constexpr TColor clWhite = 0x00FFFFFF;

// A font style set: bits of FontStyleBit.
enum FontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// A declaration is enough here because the record holds only a pointer to the form.
class TWaitMessageForm;
class TPRNTrode;

enum TPRNOutMode { cpuDirectPrw, cpuDirectPrt, cpuAskPrW, cpuAskPrt };
// Fixed types: a kind or shape outside the list (such an item reads as text or "Shape") is still
// a valid value.
enum TPRNClassType : int32_t { cdtPanel, cdtHtml, cdtText, cdtShape, cdtHtmText, cdtUrl, cdtTable, cdtTBUrl, cdtImage, cdtBarCode, cdtChart };
// With no fixed underlying type, only values that fit the enumerators' bits may be cast to it: 0
// to 3 here. A number from outside must be checked before the cast, unlike with TPRNClassType.
enum TPRNHorzOrient { chnLeft, chnRight, chnCenter, chnClient };
enum TPRNVertOrient { cvnTop, cvnBottom, cvnCenter, cvnClient };
enum TPRNPageType { cptPageData, cptHeadFoot, cptPageNo, cptPageCount, cptMulPage };
enum TPRNShapeType : int32_t { cstUpLine, cstDownLine, cstRect, cstEllipse, cstSolidRect, cstSolidEllipse };
// The starting mode in TprnSetup is cpmZoom100, which is 1; a record filled with zeros would
// select cpmZoomH instead.
enum TPRNprwMode { cpmZoomH, cpmZoom100, cpmZoomW };
enum TPRNToolMode { ctlUp, ctlDown, ctlUpDown, ctlNoUpDown };
enum TPRNDesignSetupMode { cdsNone, cdsSetup, cdsDesign };
// The starting values differ by use: cbfNone in TShowOption, cbfMiddle for BrowserFontZoom.
enum THtmlFontZoom { cbfNone, cbfSmallest, cbfSmaller, cbfMiddle, cbfLarger, cbfLargest };
enum TPRNImgMode { cstCrop, cstStretch, cstProport };
// Three groups of six follow one another in the same order, so the same total lies 6 apart:
// cttSubSum is 4, cttSum 10 and cttAllSum 16. A total added to one group alone breaks that
// spacing.
enum TSumData {
  cttNone, cttPageNO, cttPageCount, cttSubCount, cttSubSum, cttSubAverage, cttSubMax, cttSubMin, cttSubDistinctCount,
  cttCount, cttSum, cttAverage, cttMax, cttMin, cttDistinctCount, cttAllCount, cttAllSum, cttAllAverage, cttAllMax,
  cttAllMin, cttAllDistinctCount, cttFormula
};
// The value equals the number in the name, cthH3 being 3, and 0 is left for none.
enum TH1_6 { cthNone, cthH1, cthH2, cthH3, cthH4, cthH5, cthH6 };
// Unscoped enumerators share the namespace, so the names with the ctt prefix must also differ from
// those of TSumData.
enum TChartSerieType {
  cctLineSerie, cctBarSerie, cttHorizBarSerie, cttAreaSerie, cttPointSerie, cttPieSerie, cttFastLineSerie,
  cttGanttSerie, cttArrowSerie, cttBubbleSerie, cttChartShape
};
enum TBordStyle { sbsNone, sbsSolid, sbsInset, sbsOutset, sbsDotted, sbsDashed, sbsDouble, sbsGroove, sbsRidge, sbsHidden };

struct TRotateBound {
  int32_t iAngle = 0, iAngle90 = 0, iTopOffset = 0, iLeftOffset = 0, iWidth = 0, iHeight = 0;
};

struct TOffUnit2 {
  QString strTopOff, strLeftOff;
  int32_t iTopOffC = 0, iLeftOffC = 0, iTopOffValue = 0, iLeftOffValue = 0, iTopOffUnit = 0, iLeftOffUnit = 0;
};

struct TMouseDownSender {
  // Borrowed: the record does not delete the object, and the pointer does not turn null when the
  // object dies.
  QObject* Sender = nullptr;
  int32_t X = 0, Y = 0;
};

// The sides run clockwise from the top, as in CSS. A braced list fills them in that order, so {1,
// 2, 3, 4} sets the right side to 2 and the left to 4.
struct TORect {
  int32_t wTop = 0, wRight = 0, wBottom = 0, wLeft = 0;
};

// Item bounds as the script gave them: unit codes, percentages, far-edge flags.
struct TBDUnit4 {
  int32_t iTopC = 0, iLeftC = 0, iWidthC = 0, iHeightC = 0;
  int32_t iTopUnit = 0, iLeftUnit = 0, iWidthUnit = 0, iHeightUnit = 0;
  bool blRightMargin = false, blBottomMargin = false;
};

// Four lengths in tenths of a display pixel.
struct TPoSize {
  int32_t iTop = 0, iLeft = 0, iWidth = 0, iHeight = 0;
};

struct Thttpheader {
  QString strHref, strURI, strProtocol, strHost, strPort;
};

// The page, paper and printer facts of the last output.
struct TPrintTaskPageMS {
  // Test this before using the rest: an unfilled record holds zeros, and a PrintIndex of 0 alone
  // does not tell the two cases apart.
  bool blgotMS = false;  // the record holds facts
  int32_t PageCount = 0;
  int32_t FirstPage = 0, LastPage = 0;
  int32_t PaperWidthMM10 = 0, PaperHeightMM10 = 0;
  int32_t TopMM10 = 0, LeftMM10 = 0;
  int32_t DWidthMM10 = 0, DHeightMM10 = 0;
  int32_t PrintIndex = 0;
  int32_t Copies = 0;
  int32_t Orient01 = 0;
  int32_t PageSize = 0;
  int32_t iPrintedOKTimes = 0;
  int32_t iPerCentIndex = 0;
  QString strFormName;
};

struct TSkinColor {
  int32_t iSkinType = 0;
  TColor clCustomColor = clBtnFace;
};

// setModeOptionDefault copies this record whole, so a new option needs an initialiser here and no
// reset code.
struct TShowOption {
  bool blPreviewInBrowse = false;
  bool blSetupInBrowse = false;
  bool blDesignInBrowse = false;
  bool blLanscapeRotatePreview = false;
  bool blPreviewNoMinimize = false;
  bool blHidePrintButtonInPreview = false;
  bool blHideSetupButtonInPreview = false;
  bool blHidePaperBoard = false;
  bool blHidePagePercent = false;
  bool blHideCloseButtonInPreview = false;
  bool blShowScalebar = false;
  bool blHidePreviewButtonInSetup = false;
  bool blHidePrintButtonInSetup = false;
  bool blHideApplyButtonInSetup = false;
  bool blHideRestoreButtonInSetup = false;
  bool blHideDisButtonInSetup = false;
  bool blHideToolDesign = false;
  bool blCloseLeftListPanel = false;
  bool blHideBackGroundLock = false;
  bool blShowScalebarByManual = false;
  QString strPropertyDisbleMessage = QStringLiteral("Set property only in design mode!");
  QString strWaitURLMessage1 = QStringLiteral("Downloading(limited 5minutes)...");
  QString strWaitURLMessage2 = QStringLiteral("Download OK,Now Printing...");
  // One blank is not an empty string, so isEmpty() is false for it. TWaitMessageForm::ShowByID
  // trims its message first and would treat such a text as none given.
  QString strWaitPrintMessage = QStringLiteral(" ");
  QString strSetupEnabless = QStringLiteral("11111111000001");
  THtmlFontZoom HtmlFontZoom = cbfNone;
  int32_t intBkImageInPrew = 0;
  int32_t intBkImagePrint = 0;
  int32_t intTextShowBorder = 0;
  TSkinColor fineColor;
};

// Unlike TShowOption, this record is reset field by field in setprntSetupDeault. A new field that
// must not carry over from one task to the next has to be added there as well as given an
// initialiser here.
struct TprnSetup {
  TPRNprwMode pmPreviewMode = cpmZoom100;
  TPRNToolMode plToolMode = ctlUp;
  TPRNDesignSetupMode DesignSetupMode = cdsNone;
  // A shared_ptr can be held with IniFile only declared, because its deleter is fixed when the
  // pointer is made. Copies of this record share one settings object.
  std::shared_ptr<zvo::ini::IniFile> theINIFile;
  QString strInitTaskName, strTaskExtraID, strCustmPageName, pstrPrePButtonCaption, strIniFileName;
  QString strCustomPrintTaskName, strCreateCustomPage, strSendRawDataEncode, strSaveAsImgFileExeName;
  // While this is true, setprntSetupDeault keeps intPrintIndex, intPrintCopies and intNOCollate.
  // The reset only reads the flag and does not clear it.
  bool blPrintIndexOnceSelected = false;
  bool blReturnSaveFileName = false;
  bool blPrintIndexCanModi = false;
  bool blPrintCopiesCanModi = false;
  bool blPrintPageSizeCanModi = false;
  bool blPrintOrientCanModi = false;
  bool blPrewDirectPrint = false;
  bool blDoubleSidedPrint = false;
  bool blAutoClosePreWindow = false;
  bool blSetPapered = false;
  bool blSetPageSized = false;
  bool blTextModePrint = false;
  bool blSomeRotatedPage = false;
  bool blSetFullWHforOverFlow = false;
  bool blSetupGetProgram = false;
  bool blNoClearAfterPrint = false;
  bool blCatchPrintStatus = false;
  bool blPositionBaseOnPaper = false;
  bool blTryLinkPrinterNoAlert = false;
  bool blProgramContentVName = false;
  int32_t intPrintIndex = -1;
  int32_t tmpSelPrintIndex = -1;
  int32_t intPrintCopies = 0;
  int32_t tmpSelPrintCopies = -1;
  int32_t tmpSelPageSize = -1;
  int32_t intCustmFromPage = 0;
  int32_t intCustmToPage = 0;
  int32_t intNOCollate = -1;
  int32_t tmpSelNOCollate = -1;
  int32_t intDataByesCount = 0;
  int32_t intCustmOrient = 0;
  int32_t tmpSelCustmOrient01 = -1;
  int32_t intCustmWidthMM10 = 0;
  int32_t intCustmHeightMM10 = 0;
  // The data bounds on this and the next line are zeroed by the constructor and left alone by
  // setprntSetupDeault, so they outlive a task reset.
  int32_t intDataMaxBottomMM10 = 0;
  int32_t iDataMinLeft = 0, iDataMinTop = 0, iDataMaxBottom = 0, iDataMaxRight = 0;
  int32_t intPreviewWindowWidth = 0, intPreviewWindowHeight = 0;
  int32_t intBeginPage = 0;
  int32_t intBeginPageA = 0;
  // A value from 1 to 5 makes getPerCentIndex ignore the two percentages below.
  int32_t iPagePercentType = 0;
  // Fractions rather than whole percents: 0.85 stands for 85, and the starting pair of 1.0 gives
  // index 8, the step of 100.
  double rPageWpercentValue = 1.0, rPageHpercentValue = 1.0;
  int32_t intExcelTableIndex = -1;
  int32_t intExcelPageMode = 0;
  bool blExcelFilePrompt = true;
  bool blExcelBorder = true;
  bool blQuickExcel = false;
  bool blFullWidthForOverflow = false;
  bool blFullHeightForOverflow = false;
  QString strExcelCaption, strExcelCenterHeader, strExcelLeftHeader, strExcelRightHeader, strExcelOrientation,
      strExcelPaperSize, strExcelZoom, strExcelCenterHorizontally, strExcelCenterVertically, strExcelCenterFooter,
      strExcelLeftFooter, strExcelRightFooter;
  QString strMTBufFilePrename;
  int64_t intMTBufFilesCount = 0, intMTBufFilesOKCount = 0;
};

// The record of one control instance; owned by the control (its QObject parent).
class TZvoRec : public QObject {
 public:
  explicit TZvoRec(QObject* owner);
  ~TZvoRec() override;

  // Resets the task settings. Unless a printer was chosen once, the caller then
  // switches the process's printer object to the system default printer.
  void setprntSetupDeault();
  void setModeOptionDefault();
  int getPerCentIndex() const;


  Thttpheader fHttpHeader;
  // Not owned: the defaulted destructor leaves the object alone, and the pointer does not clear
  // itself when the object goes.
  QObject* ActiveOcxForm = nullptr;
  bool blHtpReaded = false;
  int32_t iLastFormWindowType = 0;
  QString URLfromNPPlugin;
  QString IEBrowserVersion;
  QString strLogoProgramVarName;
  QString strLogoRootDir;
  double rIEBrowserVersion = 0;
  int32_t BrowserOpticalZoom = 100;
  int32_t iInbrowse = 0;
  THtmlFontZoom BrowserFontZoom = cbfMiddle;
  QString strSrectRandom;
  TShowOption ShowModeOption;
  // The source for setModeOptionDefault. A change here reaches ShowModeOption only at the next
  // call.
  TShowOption defShowModeOption;
  int32_t iPixelsPerInch = 96;
  int32_t iHTMLScreenLogicalYDPI = 96;
  // The lists start empty, and valid indexes run from 0 to 18.
  std::array<QStringList, 19> charsetFontNames;
  // A snapshot taken in the constructor; a font installed later does not appear in it by itself.
  QStringList ScreenFontNamesArray;
  TprnSetup SData;
  TWaitMessageForm* WtMessage = nullptr;  // owned by the control
  TColor clGroundColor = clBtnFace;
  // Who can answer the control's modal windows, as its container reports it.
  HostPresence Presence;
};

// The installed font families, a name containing a blank kept in double quotes.
QStringList screenFontNames();

}  // namespace zvox
