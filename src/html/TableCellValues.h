#pragma once
// The values of a table's computed cells: page number, page count, the column aggregates over
// body rows and formulas over them and over other cells' values by id, formatted by the cell's
// format attribute. Pure: reads render trees, changes nothing. Throws nothing; every failure
// gives the blank or empty text named below. Main thread only (like the trees it reads).
#include <QString>
#include <cstdint>

#include "common/FormulaFuncUnit.h"
#include "common/RenderTreeRecords.h"
#include "common/TypesUnit.h"

namespace zvox {

// The text that replaces the first "#" of a computed cell's line; never empty (" " at least).
// lastRow is the last body row the aggregate covers as the drawer sees it (the cell's own row
// in the body, the page's last body row in head and foot).
QString FormatCellValue(const TPRNTrode* cell, const TWEBFormData* webData, int32_t lastRow,
                        const TTablePageInfo& pageInfo);

// The formula name callback: an aggregate keyword or another cell's id, resolved against the
// eight context values FormatCellValue hands through CalcFormula (they carry the trees' addresses,
// so only those values may be passed). Empty when unresolved.
QString EvalTableAggregate(const QString& name, const TVarantArray& values);

// One aggregate of kind (cttSubCount .. cttAllDistinctCount) over the grid rows firstRow to
// lastRow of mainTree; column -1 takes the column under the cell. 0 for rows out of the grid.
double ComputeColumnAggregate(const TPRNTrode* cell, const TPRNTrode* mainTree, int32_t firstRow, int32_t lastRow,
                              int32_t column, TSumData kind);

// The collected value of the first node below node whose id is name (case ignored): the number
// without "," when it is one, " " otherwise; empty when no node has that id.
QString FindCellValueByName(const TPRNTrode* node, const QString& name);

}  // namespace zvox
