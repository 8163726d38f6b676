// Text-mode pages: character-cell pages for text-mode tasks.
#include <stdexcept>

#include "PrevStringFormBuild.h"

namespace zvox {

// The character-cell layout of text-mode tasks is not built yet: such a task
// fails its build with this message instead of producing empty pages.
bool TPrevStringForm::BuildTextModePages(TZVPrinter& /*p*/, int32_t /*countNeeded*/) {
  throw std::logic_error("text-mode pages are not available yet");
}

}  // namespace zvox
