/*
 * Brings the control record to its starting state, resets it between tasks and turns its page
 * scale into a list index. The constructor first sets the fields that a task reset leaves alone,
 * then calls setprntSetupDeault for the rest of the start values. That order matters, because the
 * reset reads blPrintIndexOnceSelected to decide whether the printer choice is kept.
 */
#include "common/TypesUnit.h"

#include <QFontDatabase>
#include <QRandomGenerator>
#include <cmath>

namespace zvox {


TZvoRec::TZvoRec(QObject* owner) : QObject(owner) {
  QRandomGenerator rng(QRandomGenerator::system()->generate());
  // The upper bound is exclusive, so each number lies in 10 to 98 and the three together make six
  // digits.
  for (int i = 0; i < 3; ++i) strSrectRandom += QString::number(rng.bounded(10, 99));
  setModeOptionDefault();
  strLogoRootDir.clear();
  strLogoProgramVarName.clear();
  SData.blPrintIndexOnceSelected = false;
  SData.blPrintIndexCanModi = SData.blPrintCopiesCanModi = SData.blPrintPageSizeCanModi = SData.blPrintOrientCanModi = false;
  SData.strIniFileName.clear();
  SData.theINIFile.reset();
  SData.DesignSetupMode = cdsNone;
  SData.intDataMaxBottomMM10 = SData.iDataMinLeft = SData.iDataMinTop = SData.iDataMaxBottom = SData.iDataMaxRight = 0;
  // QFontDatabase needs a running QGuiApplication, so a record can be built only after that
  // exists.
  ScreenFontNamesArray = screenFontNames();
  setprntSetupDeault();
}

TZvoRec::~TZvoRec() = default;

// The options are copied as a whole, so changes made to ShowModeOption are lost and
// defShowModeOption stays as it was.
void TZvoRec::setModeOptionDefault() { ShowModeOption = defShowModeOption; }

void TZvoRec::setprntSetupDeault() {
  TprnSetup& d = SData;
  d.strInitTaskName.clear();
  d.strTaskExtraID.clear();
  d.strCustmPageName.clear();
  d.strCustomPrintTaskName.clear();
  d.strCreateCustomPage.clear();
  d.intDataByesCount = d.intCustmOrient = d.intCustmWidthMM10 = d.intCustmHeightMM10 = 0;
  d.intPreviewWindowWidth = d.intPreviewWindowHeight = 0;
  d.blSetPapered = d.blSetPageSized = false;
  d.pmPreviewMode = cpmZoom100;
  d.plToolMode = ctlUp;
  d.blPrewDirectPrint = false;
  d.pstrPrePButtonCaption.clear();
  d.tmpSelPrintIndex = d.tmpSelPrintCopies = d.tmpSelPageSize = d.tmpSelCustmOrient01 = d.tmpSelNOCollate = -1;

  // Once a printer was chosen, its index, the copies and the collate setting outlive the reset;
  // the tmpSel fields above go back to -1 either way.
  if (!d.blPrintIndexOnceSelected) {
    d.intPrintIndex = -1;
    d.intPrintCopies = 0;
    d.intNOCollate = -1;
  }

  d.blDoubleSidedPrint = d.blAutoClosePreWindow = d.blSetupGetProgram = false;
  d.intBeginPage = d.intBeginPageA = 0;
  d.intExcelTableIndex = -1;
  d.intExcelPageMode = 0;
  d.blExcelFilePrompt = d.blExcelBorder = true;
  d.blQuickExcel = d.blReturnSaveFileName = false;
  for (QString* s : {&d.strExcelCaption, &d.strExcelCenterHeader, &d.strExcelLeftHeader, &d.strExcelRightHeader,
                     &d.strExcelOrientation, &d.strExcelPaperSize, &d.strExcelZoom, &d.strExcelCenterHorizontally,
                     &d.strExcelCenterVertically, &d.strExcelCenterFooter, &d.strExcelLeftFooter, &d.strExcelRightFooter})
    s->clear();
  d.intCustmFromPage = d.intCustmToPage = 0;
  d.iPagePercentType = 0;
  d.rPageWpercentValue = d.rPageHpercentValue = 1.0;
  d.blNoClearAfterPrint = d.blCatchPrintStatus = d.blPositionBaseOnPaper = false;
  d.strMTBufFilePrename.clear();
  d.blTextModePrint = d.blSomeRotatedPage = d.blSetFullWHforOverFlow = false;
  d.blTryLinkPrinterNoAlert = d.blProgramContentVName = false;
  d.strSendRawDataEncode.clear();
  d.strSaveAsImgFileExeName.clear();
}

int TZvoRec::getPerCentIndex() const {
  // Types 1 to 5 give 12 to 16 and override the percentages. Otherwise a listed step gives its
  // place, 0 to 11, and anything else gives 17.
  if (SData.iPagePercentType >= 1 && SData.iPagePercentType <= 5) return 11 + SData.iPagePercentType;
  static constexpr int kSteps[] = {30, 50, 60, 70, 80, 85, 90, 95, 100, 125, 150, 200};
  // Compare in whole percent so that 0.85 * 100 (84.99999...) still matches 85.
  const double w = SData.rPageWpercentValue * 100, h = SData.rPageHpercentValue * 100;
  // Width and height must match the same step: 0.85 and 0.85 give 5, but 0.8 and 0.9 give 17.
  for (int i = 0; i < 12; ++i)
    if (std::abs(w - kSteps[i]) < 1e-6 && std::abs(h - kSteps[i]) < 1e-6) return i;
  return 17;
}

QStringList screenFontNames() {
  QStringList names;
  for (const QString& family : QFontDatabase::families()) {
    // Without quotes, a name holding a comma would look like two names in a comma-separated list.
    const bool quote = family.contains(QLatin1Char(' ')) || family.contains(QLatin1Char(','));
    names << (quote ? QLatin1Char('"') + family + QLatin1Char('"') : family);
  }
  return names;
}

}  // namespace zvox
