#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the HTML engine (see platform/trace/Trace.h).
inline const zvo::trace::Category& htmlTrace() {
  static const zvo::trace::Category category("zelvo.html");
  return category;
}

}  // namespace zvox
