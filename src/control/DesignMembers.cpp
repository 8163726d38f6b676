// The setup and design members: the task holder's window, embedded in the
// control or modal.
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "common/Messages.h"
#include "control/ControlTrace.h"
#include "control/DisplayUnit.h"
#include "design/ProgramCodes.h"

namespace zvox {

design::DesignWindow* TZelvoX::DesignWindowOf() {
  if (FDesignWindow && FDesignWindow->holder != FPSetpForm) {
    // A window of a holder let go of goes with it; this holder gets its own.
    FDesignWindow.clear();
  }
  if (!FDesignWindow) FDesignWindow = new design::DesignWindow(FPSetpForm);
  return FDesignWindow;
}

bool TZelvoX::ShowSetupWindow(bool design) {
  design::DesignWindow* window = DesignWindowOf();
  QWidget* form = FPSetpForm->form();
  const TShowOption& so = ZvoRecX->ShowModeOption;
  if (design ? so.blDesignInBrowse : so.blSetupInBrowse) {
    FreePreviewInControl();
    if (!window->IsOpen()) {
      form->setParent(this, Qt::Widget);
      form->setGeometry(rect());
      window->Open();
      form->raise();
    }
    window->CloseFormButton->setVisible(window->CloseFormButton->property("Tag").toInt() == 1);
    FPSetpForm->blOnLineDesign = true;
    return true;
  }
  // An embedded window still open closes first: a modal window is shown anew.
  if (window->IsOpen()) window->Close();
  form->setWindowIcon(GetHostIcon());
  if (!form->isWindow()) {
    // Back from an earlier showing inside the page: a window of its own again.
    form->hide();
    form->setParent(this, Qt::Window);
  }
  form->setWindowFlags(Qt::Window);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
  }
  SetupFormBusy busy(FPSetpForm);
  window->ShowModal();
  return false;
}

Variant TZelvoX::PRINT_SETUP(std::vector<Variant>&) {
  Variant result(int32_t{-1});
  ZvoRecX->iLastFormWindowType = 2;
  try {
    FPSetpForm->SetPrintItems(false, cdsSetup);
    if (ShowSetupWindow(false))
      result = Variant(int32_t{0});
    else if (ZvoRecX->SData.blSetupGetProgram)
      result = Variant(getProgramCodes(*FPSetpForm));
    else
      result = Variant(int32_t{FPSetpForm->iPrintedTimesInSetup});
  } catch (...) {
    // Failures of the window are swallowed; the result keeps what it reached.
    zvo::trace::dropped(controlTrace(), "TZelvoX::PRINT_SETUP");
  }
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::PRINT_DESIGN(std::vector<Variant>&) {
  Variant result{QString()};
  ZvoRecX->iLastFormWindowType = 3;
  try {
    FPSetpForm->SetPrintItems(false, cdsDesign);
    if (!ShowSetupWindow(true)) result = Variant(getProgramCodes(*FPSetpForm));
  } catch (...) {
    // Failures of the window are swallowed; the result keeps its preset.
    zvo::trace::dropped(controlTrace(), "TZelvoX::PRINT_DESIGN");
  }
  AfterOneFuncOrProc();
  return result;
}

}  // namespace zvox
