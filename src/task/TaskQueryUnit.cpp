// GET_VALUE: the task's state by key word.
#include <stdexcept>

#include "PSetupFormUnit.h"

namespace zvox {

Variant TPSetupForm::getValue(const Variant&, const Variant&, TPreviewFormIntf*) {
  throw std::logic_error("task queries: being written");
}

}  // namespace zvox
