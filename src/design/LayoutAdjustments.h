#pragma once
// What the window's Apply, Cancel, restore-all, print and preview buttons do
// with the user's adjustments: Apply stores the changed items in the task's
// layout file, Cancel goes back to what is stored, restore all puts the paper
// and every item back to the script's state (and an Apply right after it
// deletes the stored layout). The window mirrors the enabled states and gives
// the callbacks; the task holder keeps the truth. User-interface thread only;
// file errors are swallowed by the holder.
#include <QString>
#include <functional>

namespace zvox {

class TPSetupForm;

// The warning of a task without a name: nothing can be stored for it.
QString unnamedTaskWarning();

class LayoutAdjustments {
 public:
  explicit LayoutAdjustments(TPSetupForm& form);

  // Apply and Cancel enabled (ButtonApply, ButtonCancel), and the restore-all
  // entry (NDefaultAll) enabled: disabled it records a pending restore.
  bool applyEnabled() const { return applyEnabled_; }
  bool restoreAllEnabled() const { return restoreAllEnabled_; }

  // The window was shown (its items prepared): nothing to apply or cancel.
  void windowShown();
  // Every change (bounds, tools, roles, locks, deletes, the property dialog) calls it with true.
  void ButtonEnable(bool enabled);

  // Apply: false when the task has no name (the warning was shown, nothing written).
  bool apply();
  void cancel();
  void restoreAll();
  // Print at once or preview modally, the items as they stand; the prints made.
  int print();
  int preview();

  // The window's parts: the selection after the buttons, the item list, status panel 0.
  std::function<void()> onRefreshSelection;
  std::function<void()> onRebuildItemList;
  std::function<void()> onClearStatus;

 private:
  void scrollToOrigin();
  void refreshSelection();
  TPSetupForm& form_;
  bool applyEnabled_ = false;
  bool restoreAllEnabled_ = true;
};

}  // namespace zvox
