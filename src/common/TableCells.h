#pragma once
// The cell grid of an HTML table's render tree, as the table's readers see it: one row per
// table row in document order; within a row one entry per grid column, a real cell followed by
// a placeholder for every further column it spans or that a cell from a row above covers.
// Rows may be shorter than the header row. Also the border record a cell shares with its node,
// and the row-span link grid the builder keeps on a table node.
#include <QString>
#include <cstdint>
#include <vector>

#include "common/TypesUnit.h"
#include "platform/gdi/GdiTypes.h"

namespace zvox {

class TPRNTrode;

// Rectangles of a render tree: item pixels, right and bottom outside.
using TRect = zvo::gdi::Rect;

// Borders, border colours and padding of a node or cell.
struct TDPBound {
  int32_t wLeft = 0, wTop = 0, wRight = 0, wBottom = 0;  // border widths in pixels
  TColor cLight = clDefault, cDark = clDefault;
  TColor cLeft = clDefault, cRight = clDefault, cTop = clDefault, cBottom = clDefault;
  // A table's border, bordercolor, bordercolorlight and bordercolordark attributes.
  QString strTableBorder, strTableBorderColor, strTableBorderLight, strTableBorderDark;
  TORect PaddingDB;
  TBordStyle tyLeft = sbsNone, tyTop = sbsNone, tyRight = sbsNone, tyBottom = sbsNone;
  TColor cLeftIn = clDefault, cTopIn = clDefault, cRightIn = clDefault, cBottomIn = clDefault;
};

struct TtableCell {
  QString strTBCellValue;      // the cell's text pieces, concatenated in document order
  bool blIsEmptyCell = false;  // a placeholder for a position a spanning cell covers
  bool blColWidthSeted = false, blRowHighSeted = false;  // scratch flags of the workbook export
  uint8_t ftFontCharset = 1;   // of the cell's first non-blank text
  QString ftFontName;
  TColor clFontColor = 0;
  TColor clBKColor = clDefault;  // clDefault until the first non-blank text
  int32_t alAlign = 0, valAlign = 0;
  int32_t iColspan = 1, iRowspan = 1;  // a placeholder's are 1
  int32_t iFontSize = 9;               // 9 until the first non-blank text
  int32_t iColWidth = 0, iCellHeight = 0;
  int32_t iCellBottom = 0;
  TDPBound ndStyleBorderBD;
  TFontStyles ftFontStyle = 0;
  TRect TrodeRect;
  QString strTClass;
  QString strNDPageRows;
  TPRNTrode* prnTrode = nullptr;  // the cell node; for a placeholder the cell covering it (not owned)
};

using TableCells = std::vector<std::vector<TtableCell>>;
using TarrayTableCells = TableCells;

// One entry of the row-span link grid.
struct TlinkCell {
  TPRNTrode* CellTrode = nullptr;  // not owned
  int32_t iLeavedRows = 0;         // rows below this one the cell still covers
};

using TarrayLinkCells = std::vector<std::vector<TlinkCell>>;

}  // namespace zvox
