#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the page store, page printer and preview (see platform/trace/Trace.h).
inline const zvo::trace::Category& pagingTrace() {
  static const zvo::trace::Category category("zelvo.paging");
  return category;
}

}  // namespace zvox
