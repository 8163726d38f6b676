#pragma once
// What the control needs of its task holder. The holder lives in the task
// library, which builds on this one; the library wires the creator at load.
#include <QString>
#include <functional>

class QWidget;

namespace zvox {

class TZvoRec;

class TPSetupFormIntf {
 public:
  virtual ~TPSetupFormIntf() = default;

  // The holder's own window (also its setup and design window).
  virtual QWidget* form() = 0;
  // The task reset; false when it failed.
  virtual bool InitFormPrntSetup() = 0;

  bool blOuting = false;        // an output of the task is running
  bool blOnLineDesign = false;  // the window is embedded in the control
  bool blNeedInit = false;      // the next guarded member starts a new task

  // Outputs and modal windows hold the holder busy; a holder the control has let
  // go of while busy is freed once the last busy scope ends.
  int iBusyDepth = 0;
  bool blReleased = false;
};

// Marks the holder busy for the lifetime of the object.
class TSetupFormBusy {
 public:
  explicit TSetupFormBusy(TPSetupFormIntf* holder);
  ~TSetupFormBusy();
  TSetupFormBusy(const TSetupFormBusy&) = delete;
  TSetupFormBusy& operator=(const TSetupFormBusy&) = delete;

 private:
  TPSetupFormIntf* holder_;
};

using TSetupFormCreator =
    std::function<TPSetupFormIntf*(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset)>;

void SetSetupFormCreator(TSetupFormCreator creator);
// Throws std::logic_error when no task library has installed its creator.
TPSetupFormIntf* CreateSetupForm(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset);
// Frees the holder now, or once it is no longer busy.
void ReleaseSetupForm(TPSetupFormIntf* holder);

}  // namespace zvox
