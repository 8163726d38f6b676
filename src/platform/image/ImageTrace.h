#pragma once
#include "platform/trace/Trace.h"

namespace zvo::image {

// The trace category of the image layer (see platform/trace/Trace.h).
inline const zvo::trace::Category& imageTrace() {
  static const zvo::trace::Category category("zelvo.image");
  return category;
}

}  // namespace zvo::image
