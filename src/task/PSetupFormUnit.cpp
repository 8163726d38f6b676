/*
 * Builds, resets and releases the holder of one print task, and answers questions about its paper
 * and items. CreateByZvoRec runs FormCreate, which makes the web form, paper item and rulers and
 * ends in InitFormPrntSetup, the same reset the destructor uses. Task settings live in the shared
 * record ZvoMain, while the holder owns the items and hands out borrowed pointers to them.
 * ReleaseSetupForm and SetupFormBusy together decide when the holder may be deleted.
 */
#include "task/PSetupFormUnit.h"

#include "html/WebFormUnit.h"

#include "common/BaseProcUnit.h"
#include "common/Messages.h"
#include "common/ScaleBarUnit.h"
#include "printers/ExtraPrinterUnit.h"
#include "task/TaskTrace.h"

namespace zvox {

TPSetupForm::TPSetupForm(QWidget* owner, TZvoRec* rec, PreviewFormMaker* outputs)
    : QWidget(owner, Qt::Window), ZvoMain(rec), outputs_(outputs) {}

// The font fields are filled between construction and FormCreate because FormCreate reads the font
// name. A standard exception in FormCreate ends as a warning there, so the caller still gets a
// holder.
TPSetupForm* TPSetupForm::CreateByZvoRec(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset,
                                         PreviewFormMaker* outputs) {
  auto* form = new TPSetupForm(owner, rec, outputs);
  form->strFromOwnerFontName = fontName;
  form->iFromOwnerFontCharset = charset;
  form->FormCreate();
  return form;
}

void TPSetupForm::FormCreate() {
  try {
    if (!strFromOwnerFontName.isEmpty()) {
      QFont f = font();
      f.setFamily(strFromOwnerFontName);
      setFont(f);
    }
    blOuting = blNeedInit = false;
    blNeedCreatePrintItems = true;
    intJustX = intJustY = 10;
    WebForm = new TzvoWebForm(this);
    WebForm->ZvoWeb = ZvoMain;
    PaperControl = std::make_unique<TModiControl>(ZvoMain);
    setConStyleDefault(PaperControl.get());
    PaperControl->SetObjectType(cdtPanel);
    PaperControl->strItemClassName = QStringLiteral("ITEMPanelPPTL");
    // The rulers, at the screen's millimetres, with their zero at the paper's corner.
    topScaleBar = new TScaleBar(new QWidget(this));
    leftScaleBar = new TScaleBar(new QWidget(this));
    leftScaleBar->SetIsHorizonBar(false);
    // Converts pixels per inch to pixels per millimetre; at 96 this gives about 3.78.
    const double pixelsPerMM = (ZvoMain ? ZvoMain->iPixelsPerInch : 96) / 25.4;
    topScaleBar->SetPixelsPerMM(pixelsPerMM);
    leftScaleBar->SetPixelsPerMM(pixelsPerMM);
    SyncRulerZero();
    // Comes last because the reset gives PaperControl its default size and sets up WebForm again,
    // and it skips either one if it does not exist yet.
    InitFormPrntSetup();
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("PSetupForm Error:") + QString::fromUtf8(e.what()));
  }
}

TPSetupForm::~TPSetupForm() {
  try {
    // Windows made over the holder (the design window) go while the items they
    // show still exist.
    const QObjectList kids = children();
    for (QObject* child : kids)
      if (child->property(kHolderWindowProperty).toBool()) delete child;
    InitFormPrntSetup();
  } catch (...) {
    // Nothing may escape a destructor.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::~TPSetupForm");
  }
}

// Scales a length given at 96 pixels per inch to the record's resolution: at 120, 800 becomes
// 1000.
int TPSetupForm::getDspPXbyZVO(double v) const {
  const int ppi = ZvoMain ? ZvoMain->iPixelsPerInch : 96;
  return RoundInt(v / 96.0 * ppi);
}

int TPSetupForm::getZvoPXbyDSP(double v) const {
  const int ppi = ZvoMain ? ZvoMain->iPixelsPerInch : 96;
  // A resolution of zero would divide by zero, so the value is then passed through with its
  // fraction cut off.
  return ppi == 0 ? static_cast<int>(v) : RoundInt(v * 96.0 / ppi);
}

// Empties the holder for a new task and puts the record's settings back to their defaults. Item
// pointers obtained earlier dangle afterwards, because ItemControls owns the items.
bool TPSetupForm::InitFormPrntSetup() {
  try {
    FKeptOutput.reset();  // it borrows the items
    ItemListLines.clear();
    lstSelects.clear();
    blMulSelected = false;
    ItemControls.clear();
    // Clearing this flag makes the next RefreshVisibleIndex count again.
    blNotRefreshVisible = false;
    blOnLineDesign = false;
    if (PaperControl) {
      PaperControl->Seti10DefLeft(0);
      PaperControl->Seti10DefTop(0);
      // The default sizes are held in tenths of a pixel, hence the factor: 800 at 96 pixels per
      // inch is stored as 8000.
      PaperControl->Seti10DefWidth(getDspPXbyZVO(800) * 10);
      PaperControl->Seti10DefHeight(getDspPXbyZVO(600) * 10);
    }
    ZvoMain->blHtpReaded = false;
    ZvoMain->iLastFormWindowType = 0;
    ZvoMain->setModeOptionDefault();
    ZvoMain->setprntSetupDeault();
    if (!ZvoMain->SData.blPrintIndexOnceSelected) SelectDefaultPrinter();
    blBackImgByJS = false;
    strBKImgRAWContent.clear();
    strBKImgContent.clear();
    BackImagePicture = QImage();
    if (WebForm) WebForm->ZvoWeb = ZvoMain;
    blBKImgLeftChanged = blBKImgTopChanged = blBKImgWidthChanged = blBKImgHeightChanged = false;
    iBackImgDefLeft = iBackImgDefTop = iBackImgDefWidth = iBackImgDefHeight = 0;
    iBackImgLeft = iBackImgTop = iBackImgWidth = iBackImgHeight = 0;
    restoreStyleDefault();
    blNeedCreatePrintItems = true;
    PrintTaskPageMS.blgotMS = false;  // the facts of the last output are not the new task's
    blNeedInit = false;
    return true;
  } catch (...) {
    zvo::trace::dropped(taskTrace(), "TPSetupForm::InitFormPrntSetup");
    return false;
  }
}

int TPSetupForm::PaperWidth() const { return PaperControl ? PaperControl->Width() : 0; }
int TPSetupForm::PaperHeight() const { return PaperControl ? PaperControl->Height() : 0; }

// Puts the paper back to its default bounds. The result is true only when a bound differed; the
// scroll positions go to zero in either case.
bool TPSetupForm::ResetPaperControl() {
  try {
    TModiControl* p = PaperControl.get();
    if (auto* box = p->PaperBox()) box->HorzScrollPosition = box->VertScrollPosition = 0;
    if (p->i10Left() == p->i10DefLeft() && p->i10Top() == p->i10DefTop() && p->i10Width() == p->i10DefWidth() &&
        p->i10Height() == p->i10DefHeight())
      return false;
    p->Seti10Left(p->i10DefLeft());
    p->Seti10Top(p->i10DefTop());
    p->Seti10Width(p->i10DefWidth());
    p->Seti10Height(p->i10DefHeight());
    return true;
  } catch (...) {
    zvo::trace::dropped(taskTrace(), "TPSetupForm::ResetPaperControl");
    return false;
  }
}

// One pass in list order that reads the linked item's level as it stands, so a link target has to
// come before the items linked to it. A chain A, B, C in that order gets 0, 1, 2.
void TPSetupForm::RefreshLinkItemLevel() {
  for (auto& item : ItemControls)
    item->intLinkItemLevel = item->linkedCon ? item->linkedCon->intLinkItemLevel + 1 : 0;
}

// Gives each item the number of visible items before it, so a hidden item shares its index with
// the next visible one: visible, hidden, visible gives 0, 1, 1. The flag skips the count until
// something clears it.
void TPSetupForm::RefreshVisibleIndex() {
  if (blNotRefreshVisible) return;
  int counter = 0;
  for (auto& item : ItemControls) {
    item->iTmpVisibleIndex = counter;
    if (item->Visible()) ++counter;
  }
  blNotRefreshVisible = true;
}

// For the last item the loop runs to the end and keeps overwriting found; the result is null when
// no item is visible.
TModiControl* TPSetupForm::FirstOrLastVisibleItem(bool first) {
  TModiControl* found = nullptr;
  for (auto& item : ItemControls) {
    if (!item->Visible()) continue;
    found = item.get();
    if (first) break;
  }
  return found;
}

// Counts visible items from 1, unlike iTmpVisibleIndex, which starts at 0. Number and name are
// tested together on each item, so the earliest match wins: a first item named "2" is found before
// the second item.
TModiControl* TPSetupForm::FindItemByVisibleIndexOrName(const QString& text) {
  int count = 0;
  for (auto& item : ItemControls) {
    if (!item->Visible()) continue;
    ++count;
    if (QString::number(count) == text || item->strItemClassName.compare(text, Qt::CaseInsensitive) == 0)
      return item.get();
  }
  return nullptr;
}

// In page design a positive n counts visible items only. Otherwise it is a position in the whole
// list, with zero and below counting back from the end: among five items, 0 gives the fifth and -1
// the fourth. Out of range gives null.
TModiControl* TPSetupForm::ItemByNumber(int n) {
  if (blOnLineDesign && n > 0) return FindItemByVisibleIndexOrName(QString::number(n));
  if (n <= 0) n += ItemCount();
  return n >= 1 && n <= ItemCount() ? Item(n - 1) : nullptr;
}

// Names need not be unique, so all matches are returned in list order. The pointers are borrowed
// and end with the items.
std::vector<TModiControl*> TPSetupForm::ItemsByName(const QString& name) {
  std::vector<TModiControl*> found;
  for (auto& item : ItemControls)
    if (item->strItemClassName.compare(name, Qt::CaseInsensitive) == 0) found.push_back(item.get());
  return found;
}

int TPSetupForm::VariantToDisplayPixels(const Variant& v) const {
  if (!ZvoMain) return 0;
  return RoundInt(ValueToInches(v) * ZvoMain->iPixelsPerInch);
}

QString TPSetupForm::QuoteScriptString(const QString& text, bool removeBase, const QString& baseAddress) {
  QString s = text;
  if (removeBase) {
    const QString base = QStringLiteral("<base href=\"") + baseAddress + QStringLiteral("\"/>");
    const int at = s.indexOf(base, 0, Qt::CaseInsensitive);
    if (at >= 0) s.remove(at, base.size());
  }
  // Backslashes go first; done later, this step would double the ones added for quotes and line
  // ends.
  s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  s.replace(QLatin1String("\""), QLatin1String("\\\""));
  // The pair is replaced before the single characters, so a Windows line end becomes one \n rather
  // than \r\n.
  s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  s.replace(QLatin1String("\r"), QLatin1String("\\r"));
  s.replace(QLatin1String("\n"), QLatin1String("\\n"));
  return s;
}

void TPSetupForm::setPRNPaper(const QString& strPrintName, const TBDUnit4& p4fBound, const TPoSize& f10LoSize) {
  try {
    TprnSetup& d = ZvoMain->SData;
    d.strInitTaskName = strPrintName;
    d.strTaskExtraID = NewTaskID();
    TModiControl* paper = PaperControl.get();
    paper->p4BoundUnit4 = p4fBound;
    TBDUnit4& u = paper->p4BoundUnit4;
    // Percentages of the paper refer to a fixed 800 x 600 pixel reference.
    auto side = [](int& unit, int percent, int reference, int length) {
      // Percentages come in hundredths and references in tenths of a pixel: 5000 of 8000 gives
      // 4000, or 400 pixels. The stored unit becomes luPx because the length is now absolute.
      if (unit != luPercent) return length;
      unit = luPx;
      return RoundInt(percent * reference / 10000.0);
    };
    paper->Seti10DefTop(side(u.iTopUnit, p4fBound.iTopC, 6000, f10LoSize.iTop));
    paper->Seti10DefLeft(side(u.iLeftUnit, p4fBound.iLeftC, 8000, f10LoSize.iLeft));
    paper->Seti10DefWidth(side(u.iWidthUnit, p4fBound.iWidthC, 8000, f10LoSize.iWidth));
    paper->Seti10DefHeight(side(u.iHeightUnit, p4fBound.iHeightC, 6000, f10LoSize.iHeight));
    // From here on setCustmPageSize records the page size but leaves the paper's bounds alone.
    d.blSetPapered = true;
  } catch (...) {
    // The paper keeps what it had.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::setPRNPaper");
  }
}

void TPSetupForm::setCustmPageSize(int intOrient, int intPageWidth, int intPageHeight, const QString& strPageName) {
  TprnSetup& d = ZvoMain->SData;
  d.strCustmPageName = strPageName.trimmed();
  d.intCustmOrient = intOrient >= 1 && intOrient <= 3 ? intOrient : 0;
  d.intCustmWidthMM10 = intPageWidth;
  d.intCustmHeightMM10 = intPageHeight;
  d.blSetPageSized = true;
  // With no orientation, no complete size and no name, nothing was asked for, so the page does not
  // count as sized.
  if (d.intCustmOrient == 0 && !(intPageWidth > 0 && intPageHeight > 0) && d.strCustmPageName.isEmpty())
    d.blSetPageSized = false;
  if (d.blSetPapered) return;
  const int ppi = ZvoMain->iPixelsPerInch;
  // Sizes are in tenths of a millimetre, 254 to the inch: 2100 at 96 pixels per inch gives 794
  // pixels, stored below as 7940.
  const int w = RoundInt(intPageWidth * ppi / 254.0), h = RoundInt(intPageHeight * ppi / 254.0);
  TModiControl* paper = PaperControl.get();
  // Orientation 2 swaps the sides, and only when the product is positive, so a zero side leaves
  // the paper unchanged.
  if (d.intCustmOrient == 2) {
    if (w * h > 0) {
      paper->Seti10DefWidth(10 * h);
      paper->Seti10DefHeight(10 * w);
    }
    return;
  }
  if (w > 0) paper->Seti10DefWidth(10 * w);
  // Orientation 3 takes the width but keeps the paper's present height.
  if (h > 0 && d.intCustmOrient != 3) paper->Seti10DefHeight(10 * h);
}

// Scopes may nest; the depth makes only the end of the outermost one carry out a pending release.
SetupFormBusy::SetupFormBusy(TPSetupForm* holder) : holder_(holder) { ++holder_->iBusyDepth; }

SetupFormBusy::~SetupFormBusy() {
  // Deferred: the code that held the scope may still touch the holder on its
  // way out; the delete happens when control returns to the event loop.
  if (--holder_->iBusyDepth == 0 && holder_->blReleased) holder_->deleteLater();
}

// Deletes an idle holder at once. A holder that is busy or putting out is only hidden and marked,
// and the end of the last SetupFormBusy scope then schedules its deletion. Callers must treat the
// pointer as gone in both cases.
void ReleaseSetupForm(TPSetupForm* holder) {
  if (!holder) return;
  if (holder->iBusyDepth > 0 || holder->blOuting) {
    holder->blReleased = true;
    holder->hide();
    return;
  }
  delete holder;
}

}  // namespace zvox
