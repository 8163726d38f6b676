#pragma once
// Plays an enhanced metafile onto any canvas (a recording canvas too, which nests the picture).
#include "platform/gdi/Canvas.h"
#include "platform/emf/Metafile.h"

namespace zvo::emf {

// Draws the metafile's frame stretched into target (logical units of the canvas, under its
// current transform). The canvas's state is the same afterwards. A record whose contents do
// not add up throws MetafileError; what was drawn before it stays drawn.
void playMetafile(const Metafile& metafile, gdi::Canvas& canvas, const gdi::Rect& target);

}  // namespace zvo::emf
