#pragma once
#include "platform/trace/Trace.h"

namespace zvox {

// The trace category of the barcode and chart items (see platform/trace/Trace.h).
inline const zvo::trace::Category& codesTrace() {
  static const zvo::trace::Category category("zelvo.codes");
  return category;
}

}  // namespace zvox
