/*
 * Keeps two grids in step while table cells are entered row by row. AddToLinkGrid works on the
 * table's fullTdCells, where a spanning cell takes several entries, and for cells of pTDLevel 1 it
 * has AddTableCell fill the root's TBCells. The pRowID and pColID it stores lead AppendCellText to
 * the cell, so a cell must be entered before its text. The list and tag helpers share no state
 * with the grids.
 */
#include "html/RenderTreeCells.h"

#include <nlohmann/json.hpp>
#include <deque>

namespace zvox {

namespace {

TtableCell* cellOf(TPRNTrode* node) {
  TPRNTrode* root = node ? node->rootTrode : nullptr;
  if (!root || node->pRowID < 0 || node->pColID < 0) return nullptr;
  if (size_t(node->pRowID) >= root->TBCells.size()) return nullptr;
  auto& row = root->TBCells[size_t(node->pRowID)];
  if (size_t(node->pColID) >= row.size()) return nullptr;
  // The pointer goes into a row's vector, so it holds only until another cell is added to that
  // row.
  return &row[size_t(node->pColID)];
}

}  // namespace

void AddTableCell(TPRNTrode* node, TPRNTrode* covering) {
  TPRNTrode* root = node ? node->rootTrode : nullptr;
  if (!root) return;
  if (root->TBCells.empty()) root->TBCells.emplace_back();
  // For a placeholder, node only supplies the root; rectangle, class and borders come from the
  // covering cell, whose spans are replaced by 1.
  TPRNTrode* q = covering ? covering : node;
  TtableCell c;
  c.blIsEmptyCell = covering != nullptr;
  c.clBKColor = clDefault;
  c.iCellBottom = q->ndNodeRect.bottom;
  c.iColWidth = q->ndNodeRect.width();
  c.iCellHeight = q->ndNodeRect.height();
  c.ndStyleBorderBD = q->ndStyleBorderBD;
  c.iFontSize = 9;
  c.ftFontStyle = 0;
  c.TrodeRect = q->ndNodeRect;
  c.strTClass = q->NDTClass;
  c.strNDPageRows = q->NDPageRows;
  c.prnTrode = q;
  c.iColspan = covering ? 1 : q->ndNodeColspan;
  c.iRowspan = covering ? 1 : q->ndNodeRowspan;
  // Until the push at the end, row.size() is the column the new cell will get; the first-row
  // lookup depends on that.
  auto& row = root->TBCells.back();
  // A page-rows attribute also marks the first row's cell of the same column.
  if (!q->NDPageRows.isEmpty() && root->TBCells.size() > 1 && row.size() < root->TBCells.front().size())
    root->TBCells.front()[row.size()].strNDPageRows = q->NDPageRows;
  row.push_back(std::move(c));
}

void AppendCellText(TPRNTrode* node, const QString& text) {
  TtableCell* cell = cellOf(node);
  if (!cell) return;
  QString before = cell->strTBCellValue;
  before.replace(QChar(0x00A0), QLatin1Char(' '));
  before.remove(QLatin1Char('\r'));
  before.remove(QLatin1Char('\n'));
  cell->strTBCellValue += text;
  node->strTDataCellValue = text;
  if (cell->prnTrode) cell->prnTrode->strTDataCellValue = text;
  // The style is taken as long as the cell was blank before this piece. With a blank, 12 and kg in
  // turn, the blank sets it, 12 replaces it and kg leaves it alone.
  if (!before.trimmed().isEmpty()) return;
  cell->clBKColor = node->ndNodeBkColor;
  cell->ftFontCharset = node->ftFontCharset;
  cell->ftFontName = node->ftFontName;
  cell->clFontColor = node->ftFontColor;
  cell->iFontSize = node->ftFontSize;
  cell->ftFontStyle = node->ftFontStyle;
  cell->alAlign = node->ndNodeAlign;
  cell->valAlign = node->ndNodeVAlign;
}

void AddToLinkGrid(TPRNTrode* cell) {
  TPRNTrode* table = cell ? cell->tableTrode : nullptr;
  if (!table) return;
  auto& grid = table->fullTdCells;
  if (table->iTmpRowID > int32_t(grid.size())) {
    grid.emplace_back();
    const size_t n = grid.size();
    if (n >= 2) grid.back().reserve(grid[n - 2].size());
    // A row shorter than the one above it still holds the cells spanning down through it.
    if (n >= 3 && grid[n - 2].size() < grid[n - 3].size()) {
      // Example: row 0 has three columns, the third with two rows left, and row 1 received two
      // cells. When row 2 begins, row 1 gets the third cell with one row left, so row 2 can carry
      // it on.
      const auto& above = grid[n - 3];
      for (size_t k = grid[n - 2].size(); k < above.size(); ++k)
        if (above[k].iLeavedRows > 0) grid[n - 2].push_back({above[k].CellTrode, above[k].iLeavedRows - 1});
    }
  }
  if (grid.empty()) grid.emplace_back();
  auto& cur = grid.back();
  const std::vector<TlinkCell>* prev = grid.size() >= 2 ? &grid[grid.size() - 2] : nullptr;
  if (prev) {
    // Starts at the column filled last, so that the test at the end of the loop can look at the
    // one after it. Spans lying further right than the new cell wait for a later cell.
    for (size_t k = cur.empty() ? 0 : cur.size() - 1; k < prev->size(); ++k) {
      const TlinkCell e = (*prev)[k];
      if (!e.CellTrode || e.CellTrode->ndNodeRect.left > cell->ndNodeRect.left) break;
      if (e.iLeavedRows > 0) {
        cur.push_back({e.CellTrode, e.iLeavedRows - 1});
        if (cell->pTDLevel == 1) AddTableCell(cell, e.CellTrode);
      }
      if (k + 1 >= prev->size() || (*prev)[k + 1].iLeavedRows <= 0) break;
    }
  }
  if (!cur.empty()) cell->leftTrode = cur.back().CellTrode;
  if (prev && cur.size() < prev->size() && (*prev)[cur.size()].CellTrode) {
    cell->topTrode = (*prev)[cur.size()].CellTrode;
    cell->topTrode->bottomTrode = cell;
  }
  // A colspan of 0 still takes one column. With colspan 3 the link grid gets three entries; in the
  // cell grid the first is the real cell, which sets the ids, and two are placeholders.
  for (int32_t c = 0; c < std::max(1, cell->ndNodeColspan); ++c) {
    cur.push_back({cell, cell->ndNodeRowspan - 1});
    if (cell->pTDLevel != 1) continue;
    if (c == 0) {
      AddTableCell(cell, nullptr);
      TPRNTrode* root = cell->rootTrode;
      cell->pRowID = int32_t(root->TBCells.size()) - 1;
      cell->pColID = int32_t(root->TBCells.back().size()) - 1;
    } else {
      AddTableCell(cell, cell);
    }
  }
}

// With the counter at 4, "7" gives 7, "-3" gives 1, and "0", an empty text or a word gives 5.
int32_t ListItemNumber(const QString& valueAttribute, int32_t counter) {
  bool ok = false;
  const int v = valueAttribute.trimmed().toInt(&ok);
  if (ok && v > 0) return v;
  if (ok && valueAttribute.trimmed() != QLatin1String("0")) return 1;
  return counter + 1;
}

QString ListTypeOfAttribute(const QString& typeAttribute) {
  if (typeAttribute.trimmed().isEmpty()) return {};
  if (typeAttribute == QLatin1String("A")) return QStringLiteral("upper-alpha");
  if (typeAttribute == QLatin1String("a")) return QStringLiteral("lower-alpha");
  if (typeAttribute == QLatin1String("I")) return QStringLiteral("upper-roman");
  if (typeAttribute == QLatin1String("i")) return QStringLiteral("lower-roman");
  const QString lower = typeAttribute.toLower();
  if (lower == QLatin1String("disc") || lower == QLatin1String("square") || lower == QLatin1String("circle")) return lower;
  return QStringLiteral("decimal");
}

// The element itself is not a candidate. The result points into the snapshot and lives no longer
// than it.
const nlohmann::json* FindShallowestByTag(const nlohmann::json& element, const QString& tag) {
  // Breadth first: the first hit is the shallowest, and the first in document order of its depth.
  const std::string want = tag.toLower().toStdString();
  std::deque<const nlohmann::json*> queue;
  auto pushChildren = [&](const nlohmann::json& e) {
    auto c = e.find("c");
    if (c == e.end() || !c->is_array()) return;
    for (const nlohmann::json& child : *c) queue.push_back(&child);
  };
  pushChildren(element);
  while (!queue.empty()) {
    const nlohmann::json* e = queue.front();
    queue.pop_front();
    if (!e->is_object() || e->value("t", 0) != 1) continue;
    if (e->value("n", std::string()) == want) return e;
    pushChildren(*e);
  }
  return nullptr;
}

}  // namespace zvox
