#pragma once
// Ownership of render trees: freeing a tree (its pictures and spill files with it) and
// emptying a root's cell grids. The records are in common/RenderTreeRecords.h.
//
// Errors: none of these throws; a spill file that cannot be removed is reported through the
// engine's trace category. Threads: the user-interface thread, like the trees.
#include <memory>

#include "common/RenderTreeRecords.h"

namespace zvox {

// Frees the node and its subtree: children first, then its line boxes and break list, its
// bitmap and metafile, and its spill file when one exists (stepping the wait window when it
// is visible); leaves the reference null. Nothing for a null reference.
void FreeTrode(std::unique_ptr<TPRNTrode>& trode);
// Empties the root's cell grid and row-span link grid. Nothing for null.
void FreeTrodeCells(TPRNTrode* root);

}  // namespace zvox
