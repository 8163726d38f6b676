// Printing, printer setup and saving from the preview form.
#include <stdexcept>

#include "PrevStringFormUnit.h"

namespace zvox {

namespace {
[[noreturn]] void pending() { throw std::logic_error("printing from the preview: being written"); }
}  // namespace

void TPrevStringForm::zvpreview(bool) { pending(); }
bool TPrevStringForm::zvoPrint(bool, const QString&) { pending(); }
bool TPrevStringForm::zvoPrint(bool, const QString&, TPrintArrayResult&) { pending(); }
TPrintTaskPageMS TPrevStringForm::getTaskPageMessage() { pending(); }
bool TPrevStringForm::DirectPrint() { pending(); }
TPrevStringForm::TSetupResult TPrevStringForm::PrintSetup() { pending(); }
void TPrevStringForm::ToolButtonSetupClick() { pending(); }
void TPrevStringForm::ToolButtonPrintClick(QObject*) { pending(); }
void TPrevStringForm::NSaveAsClick() { pending(); }

}  // namespace zvox
