#pragma once
// A table item's cell grids written into a workbook file: values, number formats, fonts,
// fills, alignment, row heights, column widths, merged spans, borders and pictures, with the
// page set-up of the task's spreadsheet settings. The caller picks the name and has the user's
// consent; this writes that file and nothing else.
#include <QString>
#include <cstdint>

#include "common/RenderTreeRecords.h"
#include "common/TypesUnit.h"

namespace zvox {

// What an export reports while it writes, for a wait window the caller owns. The export calls
// begin() once the workbook exists, grow() with the grid entries each tree adds to the work,
// step() after every grid entry it wrote (placeholders of spans included), and end() once
// after begin(), also when it fails. Calls come on the export's thread; they must not throw.
class WorkbookProgress {
 public:
  virtual ~WorkbookProgress() = default;
  void begin() { doBegin(); }
  void grow(int64_t entries) {
    if (entries > 0) doGrow(entries);
  }
  void step() { doStep(); }
  void end() { doEnd(); }

 protected:
  virtual void doBegin() = 0;
  virtual void doGrow(int64_t entries) = 0;
  virtual void doStep() = 0;
  virtual void doEnd() = 0;
};

enum class WorkbookExportResult {
  NoTable,  // no main tree
  NoRows,   // a main tree without grid rows
  Written,  // the workbook stands under the name
};

// Page mode 0 writes one block; 1 one sheet with a break after every page's rows; 2 one sheet
// per page; the paged modes need a positive item height (display pixels) to cut the rows. The
// workbook is written to a temporary file in the target's folder and renamed over the target,
// so a failure leaves an old file as it was. Throws zvo::workbook::WorkbookError (or
// std::runtime_error) when filling or saving fails. Needs the process's QGuiApplication.
// The work reported to progress (when given) is the head's and the main grid's entries in one
// block; paged, the head's and the foot's entries once per page and the main grid's once.
WorkbookExportResult ExportTableToExcel(const QString& fileName, TPRNTrode* head, TPRNTrode* main, TPRNTrode* foot,
                                        int32_t pageMode, int32_t itemHeight, const TprnSetup& setup,
                                        int32_t pixelsPerInch, WorkbookProgress* progress = nullptr);

// Rows of the main grid per page: the grid rows shared out over the pages the table's height
// fills at the item's height (to nearest, halves to even), at least 1; 1 for no item height.
int32_t ExcelRowsPerPage(const TPRNTrode* main, int32_t itemHeight);
// The grid rows in pages of that many rows; 0 for an empty grid.
int32_t ExcelPageCount(const TPRNTrode* main, int32_t rowsPerPage);

}  // namespace zvox
