#pragma once
// Internal to the table part drawers: the text lines of one node, with computed cells filled.
#include "common/RenderTreeRecords.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

struct PartLines {
  int32_t offsetX = 0, offsetY = 0;  // moves a line's tree rectangle onto the page
  bool body = false;                 // skip lines drawn already and mark the ones handled
  bool draw = true;                  // false: values and marks only
  int32_t lastRow = -1;              // the last row a computed cell's aggregate covers
  const TTablePageInfo* pageInfo = nullptr;
  const TWEBFormData* webData = nullptr;
  TRect* bounds = nullptr;  // when given, every line's rectangle joins it
};

// The lines of child, a child of parent (whose list marker goes beside its first child's first
// line).
void DrawPartLines(TPRNTrode* parent, TPRNTrode* child, const PartLines& how);

// r moved by (dx, dy).
inline TRect MovedRect(const TRect& r, int dx, int dy) {
  return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace zvox
