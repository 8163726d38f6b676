// The design window's opener of the item property dialog.
#include <QCheckBox>
#include <QPushButton>

#include "common/Messages.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "design/PropertyDialog.h"
#include "platform/trace/Trace.h"

namespace zvox::design {

// Opens the property dialog for one item, dismissing a dialog that is still open through its own
// cancel handler. SetPropertyStyleForm holds the open dialog between the two calls.
void DesignWindow::CancelPropertyDialog() {
  if (TSetPropertyStyleForm* open = SetPropertyStyleForm.data()) open->ButtonOKClick(open->ButtonCancel);
}

void DesignWindow::ShowPropertyDialog(TModiControl* item) {
  if (!item) return;
  try {
    CancelPropertyDialog();
    blSetPropertyStyleFormShown = true;
    auto* dialog = new TSetPropertyStyleForm(this);
    dialog->setWindowIcon(GetHostIcon());
    dialog->curMCon = item;
    SetPropertyStyleForm = dialog;
    dialog->CheckBoxHTMLwrap->setChecked(blSetPropertyStyleForm_CheckBoxTextWrap);
    // Setting the box from code emits no clicked signal in Qt, so a remembered tick has its click
    // handler run by hand, before the dialog opens.
    if (blSetPropertyStyleForm_CheckBoxTextWrap) dialog->CheckBoxHTMLwrapClick(dialog->CheckBoxHTMLwrap);
    dialog->Open();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::ShowPropertyDialog");
  }
}

}  // namespace zvox::design
