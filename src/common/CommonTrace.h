#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the shared services (see platform/trace/Trace.h).
inline const zvo::trace::Category& commonTrace() {
  static const zvo::trace::Category category("zelvo.common");
  return category;
}

}  // namespace zvox
