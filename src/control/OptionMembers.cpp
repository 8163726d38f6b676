// The option members (show, print and save options, the preview window, copies) and FORMAT.
#include "common/BaseProcUnit.h"
#include "platform/com/ComError.h"
#include "control/DisplayUnit.h"
#include "control/Format.h"
#include "common/Messages.h"

namespace zvox {

// Makes sure of the task holder itself. The other members here that use FPSetpForm do so
// unchecked, so it must exist before they run.
Variant TZelvoX::ShowModeOption(const QString& type, const Variant& value) {
  EnsureSetupForm(1);  // refusal ignored: options may change while an output runs
  const Variant result(FPSetpForm->SetShowMode(type, value));
  AfterOneFuncOrProc();
  return result;
}

// FPrewForm is a QPointer, so a preview window that has been destroyed arrives here as null.
Variant TZelvoX::SET_PRINT_MODE(std::vector<Variant>& a) {
  const Variant result = FPSetpForm->SetPrintMode(VarText(a[0]), a[1], FPrewForm.data());
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::SET_SAVE_MODE(std::vector<Variant>& a) {
  const Variant result(FPSetpForm->SetSaveMode(VarText(a[0]), a[1]));
  AfterOneFuncOrProc();
  return result;
}

// Null raises a type mismatch, while text that is no integer only warns and answers Empty. Both
// leave before setPreviewMode and AfterOneFuncOrProc, so the mode stays as it was.
Variant TZelvoX::SET_PREVIEW_MODE(std::vector<Variant>& a) {
  if (a[0].isNull()) throw zvo::com::ComError(zvo::com::Disp_E_TypeMismatch, QStringLiteral("Invalid use of Null"));
  int32_t mode = 0;
  if (!ReadIntegerText(VarText(a[0]), &mode)) {
    ShowWarning(QStringLiteral("Invalid Parameter(SET_PREVIEW_MODE->intMode):") + VarText(a[0]));
    return Variant();
  }
  FPSetpForm->setPreviewMode(mode);
  AfterOneFuncOrProc();
  return Variant();
}

// Both modes must parse before anything is set; one bad value leaves the window settings
// untouched.
Variant TZelvoX::SET_PREVIEW_WINDOW(std::vector<Variant>& a) {
  int32_t display = 0, tool = 0;
  if (!ReadIntegerText(VarText(a[0]), &display) || !ReadIntegerText(VarText(a[1]), &tool)) {
    ShowWarning(QStringLiteral("Invalid Parameter(SET_PREVIEW_WINDOW->intDispMode,intToolMode)!"));
    return Variant();
  }
  const QString direct = VarText(a[2]);
  // "1" and "true" in any case turn direct printing on; other text, such as "yes" or "2", leaves
  // it off.
  const bool directPrint = direct == QLatin1String("1") || direct.toLower() == QLatin1String("true");
  const int width = getDispPXs(Variant(VarText(a[3]))), height = getDispPXs(Variant(VarText(a[4])));
  FPSetpForm->setPreviewWindow(display, tool, width, height, directPrint, VarText(a[5]));
  AfterOneFuncOrProc();
  return Variant();
}

// Refuses bad input as SET_PREVIEW_MODE does, but answers what setPrintCopies returns.
Variant TZelvoX::SET_PRINT_COPIES(std::vector<Variant>& a) {
  if (a[0].isNull()) throw zvo::com::ComError(zvo::com::Disp_E_TypeMismatch, QStringLiteral("Invalid use of Null"));
  int32_t copies = 0;
  if (!ReadIntegerText(VarText(a[0]), &copies)) {
    ShowWarning(QStringLiteral("Invalid Parameter(SET_PRINT_COPIES->intCopies):") + VarText(a[0]));
    return Variant();
  }
  const Variant result(FPSetpForm->setPrintCopies(copies));
  AfterOneFuncOrProc();
  return result;
}

// Uses the record but no task holder. FORMAT catches conversion failures itself, so
// AfterOneFuncOrProc still runs after an invalid value.
Variant TZelvoX::FormatMember(std::vector<Variant>& a) {
  const Variant result = FORMAT(VarText(a[0]), a[1], ZvoRecX);
  AfterOneFuncOrProc();
  return result;
}

}  // namespace zvox
