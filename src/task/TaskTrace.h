#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the print task (see platform/trace/Trace.h).
inline const zvo::trace::Category& taskTrace() {
  static const zvo::trace::Category category("zelvo.task");
  return category;
}

}  // namespace zvox
