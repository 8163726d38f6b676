#include "SetupFormIntf.h"

#include <QWidget>
#include <stdexcept>

namespace zvox {
namespace {
TSetupFormCreator& creator() {
  static TSetupFormCreator c;
  return c;
}
}  // namespace

TSetupFormBusy::TSetupFormBusy(TPSetupFormIntf* holder) : holder_(holder) { ++holder_->iBusyDepth; }

TSetupFormBusy::~TSetupFormBusy() {
  // Deferred: the code that held the scope may still touch the holder on its
  // way out; the delete happens when control returns to the event loop.
  if (--holder_->iBusyDepth == 0 && holder_->blReleased) holder_->form()->deleteLater();
}

void SetSetupFormCreator(TSetupFormCreator c) { creator() = std::move(c); }

TPSetupFormIntf* CreateSetupForm(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset) {
  if (!creator()) throw std::logic_error("no task holder is available");
  return creator()(owner, rec, fontName, charset);
}

void ReleaseSetupForm(TPSetupFormIntf* holder) {
  if (!holder) return;
  if (holder->iBusyDepth > 0 || holder->blOuting) {
    holder->blReleased = true;
    holder->form()->hide();
    return;
  }
  delete holder->form();
}

}  // namespace zvox
