#pragma once
// Logical fonts for drawing tests.
#include <QString>

#include "platform/gdi/GdiTypes.h"

namespace zvo::test {

// The face at a pixel height (negative: character height, positive: cell height), its
// baseline turned by escapement (tenths of a degree, counter-clockwise).
inline gdi::LogFont logFont(const QString& face, int height, int escapement = 0) {
  gdi::LogFont f;
  f.faceName = face;
  f.height = height;
  f.escapement = f.orientation = escapement;
  return f;
}

}  // namespace zvo::test
