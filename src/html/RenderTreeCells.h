#pragma once
// The builder's table and list bookkeeping: the cell grid of a tree's root, the row-span link
// grid of a table, cell texts, list item numbers and list types from attributes, and the
// search for the shallowest element of a tag in a snapshot.
//
// Errors: none throws; grids are only read within their bounds. Threads: the user-interface
// thread, like the trees.
#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "common/RenderTreeRecords.h"

namespace zvox {

// Appends one entry to the last row of the root's cell grid (a first row when there is none):
// the real cell of node when covering is null, else a placeholder for covering.
void AddTableCell(TPRNTrode* node, TPRNTrode* covering);
// Appends text to the cell named by node's pRowID/pColID; the first non-blank text gives the
// cell its font, colours and alignment.
void AppendCellText(TPRNTrode* node, const QString& text);
// Enters the cell node into its table's row-span link grid, carrying down the cells that span
// into its row from above (with their placeholders in the cell grid for a level-1 cell), and
// links it to its left, top and bottom neighbours.
void AddToLinkGrid(TPRNTrode* cell);

// The number of a list item: its value attribute when that is a positive integer, 1 for any
// other integer but "0", else the counter plus one.
int32_t ListItemNumber(const QString& valueAttribute, int32_t counter);
// The list style type of a type attribute ("A", "a", "I", "i" by case, the bullet names in any
// case, "decimal" for anything else); empty for a blank text.
QString ListTypeOfAttribute(const QString& typeAttribute);

// Of the element's descendants named tag, the one fewest steps below it (the first on a tie);
// null when there is none.
const nlohmann::json* FindShallowestByTag(const nlohmann::json& element, const QString& tag);

}  // namespace zvox
