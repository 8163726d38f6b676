// Copies of items dragged with Ctrl in the design window.
#include <stdexcept>

#include "PSetupFormUnit.h"

namespace zvox {

TModiControl* TPSetupForm::PasteOneMcontrol(TModiControl*, int, int) { throw std::logic_error("item copy: being written"); }

}  // namespace zvox
