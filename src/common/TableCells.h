#pragma once
// The cell grid of an HTML table's render tree, as the table's readers see it: one row per
// table row in document order; within a row one entry per grid column, a real cell followed by
// a placeholder for every further column it spans or that a cell from a row above covers.
// Rows may be shorter than the header row.
#include <QString>
#include <vector>

namespace zvox {

struct TtableCell {
  QString strTBCellValue;      // the cell's text pieces, concatenated in document order
  bool blIsEmptyCell = false;  // a placeholder for a position a spanning cell covers
};

using TableCells = std::vector<std::vector<TtableCell>>;

}  // namespace zvox
