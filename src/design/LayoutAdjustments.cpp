/*
 * Carries out the window's buttons on the form and tracks two enabled states. applyEnabled_ says
 * that something can be stored or undone; a false restoreAllEnabled_ makes the next apply delete
 * the stored layout instead of writing one. Another change through ButtonEnable ends that pending
 * restore. The buttons report back through optional callbacks, which are tested before each call.
 */
#include "design/LayoutAdjustments.h"

#include <QFileInfo>

#include "common/Messages.h"
#include "common/SetupFolder.h"
#include "task/PSetupFormUnit.h"

namespace zvox {

QString unnamedTaskWarning() {
  if (intLanguage == 1)
    return QStringLiteral("PrintTaskName null,can not save!\rplease set PrintTaskName by \"PRINT_INIT\" or \"PRINT_INITA\"!");
  if (intLanguage == 2 || intLanguage == 3)
    return QStringLiteral("列印任務名(PrintTaskName)空，無法保存當前布局！\r請用\"PRINT_INIT\"或\"PRINT_INITA\"在初始化時指定PrintTaskName");
  return QStringLiteral("打印任务名(PrintTaskName)空，无法保存当前布局！\r请用\"PRINT_INIT\"或\"PRINT_INITA\"在初始化时指定PrintTaskName");
}

namespace {

// Blanks and control characters off both ends.
QString trimmedName(const QString& s) {
  // Unlike a plain search for blanks, the test takes off each character up to code 0x20. A name
  // made of nothing else ends with both positions equal and gives an empty string.
  int from = 0, to = static_cast<int>(s.size());
  while (from < to && s[from].unicode() <= 0x20) ++from;
  while (to > from && s[to - 1].unicode() <= 0x20) --to;
  return s.mid(from, to - from);
}

}  // namespace

LayoutAdjustments::LayoutAdjustments(TPSetupForm& form) : form_(form) {}

void LayoutAdjustments::windowShown() {
  // The prepared task agrees with its stored layout; the paper's mark from its
  // script bounds would otherwise store an unmoved paper at the first Apply.
  form_.PaperControl->blChanged = false;
  applyEnabled_ = false;
  restoreAllEnabled_ = true;
}

void LayoutAdjustments::ButtonEnable(bool enabled) {
  applyEnabled_ = enabled;
  restoreAllEnabled_ = true;
}

void LayoutAdjustments::scrollToOrigin() {
  // Positions on the paper shift with scrolling, so the view goes back to its origin before bounds
  // are stored or restored.
  if (PaperArea* box = form_.PaperControl->PaperBox()) box->VertScrollPosition = box->HorzScrollPosition = 0;
  form_.SyncRulerZero();
}

void LayoutAdjustments::refreshSelection() {
  if (onRefreshSelection) onRefreshSelection();
}

bool LayoutAdjustments::apply() {
  scrollToOrigin();
  form_.ClearSelects();
  TprnSetup& d = form_.ZvoMain->SData;
  // The name is checked only when there is something to write; deleting a stored layout needs no
  // task name.
  if (restoreAllEnabled_) {
    if (trimmedName(d.strInitTaskName).isEmpty()) {
      ShowWarning(unnamedTaskWarning());
      return false;
    }
    form_.WritePostionValue();
  } else {
    // The last change was a restore of everything: the stored layout goes.
    if (!d.strIniFileName.isEmpty()) DeleteFileIfExists(d.strIniFileName);
    // The items now stand at the script's state, so leftover change marks would make a later Apply
    // store them as moved.
    form_.PaperControl->blChanged = false;
    for (auto& item : form_.ItemControls) item->blChanged = false;
  }
  ButtonEnable(false);
  refreshSelection();
  return true;
}

void LayoutAdjustments::cancel() {
  scrollToOrigin();
  const TprnSetup& d = form_.ZvoMain->SData;
  // Without a stored layout, the script's own state is what Cancel goes back to.
  if (!d.strIniFileName.isEmpty() && QFileInfo::exists(d.strIniFileName)) {
    form_.ReadPostionValue(false);
  } else {
    form_.RestoreAllDefaults();
    form_.PaperControl->blChanged = false;
    for (auto& item : form_.ItemControls) item->blChanged = false;
    if (onRebuildItemList) onRebuildItemList();
  }
  if (onClearStatus) onClearStatus();
  scrollToOrigin();
  ButtonEnable(false);
  refreshSelection();
}

void LayoutAdjustments::restoreAll() {
  form_.RestoreAllDefaults();
  if (onRebuildItemList) onRebuildItemList();
  if (onClearStatus) onClearStatus();
  // These two values together form the pending restore. ButtonEnable cannot be used here, as it
  // would set restoreAllEnabled_ to true.
  applyEnabled_ = true;
  restoreAllEnabled_ = false;
  refreshSelection();
}

int LayoutAdjustments::print() {
  form_.readDataMaxBottom();
  return form_.NowQuickReport(cpuDirectPrt, QString());
}

int LayoutAdjustments::preview() {
  form_.readDataMaxBottom();
  return form_.NowQuickReport(cpuDirectPrw, QString());
}

}  // namespace zvox
