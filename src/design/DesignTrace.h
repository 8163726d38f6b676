#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the design window (see platform/trace/Trace.h).
inline const zvo::trace::Category& designTrace() {
  static const zvo::trace::Category category("zelvo.design");
  return category;
}

}  // namespace zvox
