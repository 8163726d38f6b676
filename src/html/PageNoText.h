#pragma once
// The text a page-number element of a body tree shows in place of its first "#": its tdata
// formula over the names pageno and pagecount, in Chinese figures for the formats
// "uppermoney" and "chinesenum".
//
// Errors: nothing throws; a formula that fails gives what was computed so far. Threads: any.
#include <QString>
#include <cstdint>

#include "common/FormulaFuncUnit.h"

namespace zvox {

// The formula's value with pageno and pagecount known; format is compared as given (the
// painter passes it in lower case).
QString FormatPageNoText(const QString& formula, const QString& format, int32_t pageNo, int32_t pageCount);

// Name callback of those formulas: values[0] for "pageno", values[1] for "pagecount" (any
// case); nothing for other or blank names and with fewer than two values.
QString PageNoNameValue(const QString& name, const TVarantArray& values);

}  // namespace zvox
