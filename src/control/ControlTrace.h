#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the control and its members (see platform/trace/Trace.h).
inline const zvo::trace::Category& controlTrace() {
  static const zvo::trace::Category category("zelvo.control");
  return category;
}

}  // namespace zvox
