#pragma once
#include "platform/trace/Trace.h"

namespace zvo::spooler {

// The trace category of the spooler layer (see platform/trace/Trace.h).
inline const zvo::trace::Category& spoolerTrace() {
  static const zvo::trace::Category category("zelvo.spooler");
  return category;
}

}  // namespace zvo::spooler
