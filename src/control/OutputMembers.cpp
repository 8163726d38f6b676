// The output members (prints, previews, saving, live items), the preview
// actions and the task query.
#include <QLabel>

#include "common/BaseProcUnit.h"
#include "control/DisplayUnit.h"
#include "common/Messages.h"
#include "control/ControlTrace.h"
#include "design/ProgramCodes.h"

namespace zvox {

namespace {

QString TextOrEmpty(const Variant& v) { return v.isEmptyOrNull() ? QString() : VarText(v); }

}  // namespace

// Unless the task is kept, the next guarded member starts a new task; prints
// and previews answer the job id text when the task captures the print status.
void TZelvoX::AfterOutput(Variant& result, bool withJobId) {
  if (!ZvoRecX->SData.blNoClearAfterPrint) FPSetpForm->blNeedInit = true;
  if (withJobId && ZvoRecX->SData.blCatchPrintStatus) result = Variant(FPSetpForm->PrintedLastExJobID());
}

Variant TZelvoX::PrintMember(TPRNOutMode mode, bool defaultPrint) {
  Variant result;
  try {
    FPSetpForm->SetPrintItems(defaultPrint, cdsNone);
    const int32_t n = FPSetpForm->NowQuickReport(mode, QString());
    result = Variant(n > 0);
    AfterOutput(result, true);
  } catch (...) {
    // Failures of an output are reported where they happen.
    zvo::trace::dropped(controlTrace(), "TZelvoX::PrintMember");
  }
  AfterOneFuncOrProc();
  ActivateHostWindow(ApplicationActiveFormHandle);
  return result;
}

Variant TZelvoX::PRINT(std::vector<Variant>&) { return PrintMember(cpuDirectPrt, false); }
Variant TZelvoX::PRINTA(std::vector<Variant>&) { return PrintMember(cpuAskPrt, false); }
Variant TZelvoX::PRINTB(std::vector<Variant>&) { return PrintMember(cpuDirectPrt, true); }

Variant TZelvoX::PreviewMember(TPRNOutMode mode, bool defaultPrint) {
  Variant result(int32_t{-1});
  ZvoRecX->iLastFormWindowType = 1;
  try {
    FPSetpForm->SetPrintItems(defaultPrint, cdsNone);
    ShowPreview(result, mode);
  } catch (...) {
    // Failures of an output are reported where they happen.
    zvo::trace::dropped(controlTrace(), "TZelvoX::PreviewMember");
  }
  AfterOneFuncOrProc();
  ActivateHostWindow(ApplicationActiveFormHandle);
  return result;
}

Variant TZelvoX::PREVIEW(std::vector<Variant>&) { return PreviewMember(cpuDirectPrw, false); }
Variant TZelvoX::PREVIEWA(std::vector<Variant>&) { return PreviewMember(cpuAskPrW, false); }
Variant TZelvoX::PREVIEWB(std::vector<Variant>&) { return PreviewMember(cpuDirectPrw, true); }

void TZelvoX::ShowPreview(Variant& result, TPRNOutMode mode) {
  result = Variant(int32_t{-1});
  if (!ZvoRecX->ShowModeOption.blPreviewInBrowse) {
    result = Variant(FPSetpForm->NowQuickReport(mode, QString()));
    AfterOutput(result, true);
    return;
  }
  if (FPSetpForm->AlertWhenNonePrinter()) return;
  FPSetpForm->blOuting = true;
  try {
    FreePreviewInControl();
    // The control owns the form through its Qt parent.
    std::unique_ptr<TPreviewFormIntf> form = FPSetpForm->CreatePreviewForm(this);
    FPrewForm = form->form();
    FPrewFormIntf = form.release();
    FPrewFormIntf->zvpreview(false);
    FPrewFormIntf->ShowInControl(this);
    result = Variant(int32_t{0});
  } catch (...) {
    // The in-control preview swallows its failures.
    zvo::trace::dropped(controlTrace(), "TZelvoX::ShowPreview");
  }
  FPSetpForm->blOuting = false;
}

Variant TZelvoX::SAVE_TO_FILE(std::vector<Variant>& a) {
  Variant result;
  try {
    result = FPSetpForm->SaveToFile(VarText(a[0]));
    AfterOutput(result, false);
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SAVE_TO_FILE Error:") + QString::fromUtf8(e.what()));
  }
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::SHOW_CHART(std::vector<Variant>&) {
  ZvoRecX->iLastFormWindowType = 4;
  try {
    FPSetpForm->SetPrintItems(false, cdsNone);
    LabelCaption->setText(QString());
    FPSetpForm->ShowControls(this);
  } catch (...) {
    // Failures of an output are reported where they happen.
    zvo::trace::dropped(controlTrace(), "TZelvoX::SHOW_CHART");
  }
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::DO_ACTION(std::vector<Variant>& a) {
  const QString name = TextOrEmpty(a[0]).toLower();
  const Variant value = a[1].isEmptyOrNull() ? Variant(QString()) : a[1];
  Variant result(false);
  if (name.startsWith(QLatin1String("preview"))) {
    // A script's timer may also drive the modal preview this control shows.
    TPreviewFormIntf* form = PreviewInControl();
    if (!form && FPSetpForm) form = FPSetpForm->ModalPreview;
    if (form)
      result = Variant(form->Doact(name, value));
    else
      ShowWarning(QStringLiteral("Preview_Window not open!"));
  }
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::GET_VALUE(std::vector<Variant>& a) {
  const Variant type = a[0].isEmptyOrNull() ? Variant(QString()) : a[0];
  const Variant index = a[1].isEmptyOrNull() ? Variant(QString()) : a[1];
  Variant result;
  if (VarText(type).toLower() == QLatin1String("programcodes")) {
    // The layout code comes from the design side, above the task.
    try {
      result = Variant(getProgramCodes(*FPSetpForm));
    } catch (...) {
      // The member answers its preset result.
      zvo::trace::dropped(controlTrace(), "TZelvoX::GET_VALUE programcodes");
    }
  } else {
    result = FPSetpForm->getValue(type, index, PreviewInControl());
  }
  AfterOneFuncOrProc();
  return result;
}

}  // namespace zvox
