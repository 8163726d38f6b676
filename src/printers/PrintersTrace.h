#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the printer object, administration and job monitor (see platform/trace/Trace.h).
inline const zvo::trace::Category& printersTrace() {
  static const zvo::trace::Category category("zelvo.printers");
  return category;
}

}  // namespace zvox
