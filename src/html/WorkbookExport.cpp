/*
 * Writes a head, a main table and a foot into an Excel workbook built in memory and saves it as
 * the last step, so a failure before that leaves the target file as it was. The layout is one run
 * of rows, one sheet cut by page breaks, or a sheet per page with the head repeated. Table cells
 * share one cell writer for value, style, size and merging; pictures below a cell are placed
 * afterwards, scaled to the sheet. The trees are changed on the way: flags in their cells record
 * which row heights and column widths are done, and must be reset before rows are written.
 * Failures travel as WorkbookError.
 */
#include "html/WorkbookExport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cmath>
#include <stdexcept>

#include "html/TrodeSnapshots.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/workbook/Workbook.h"

namespace zvox {

namespace {

using zvo::workbook::BorderSide;
using zvo::workbook::BorderWeight;
using zvo::workbook::Sheet;
using zvo::workbook::Workbook;
using zvo::workbook::WorkbookError;

// To nearest, halves to even.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// TColor holds red in its low byte, the result holds it in the high one, so the outer bytes swap:
// 0x112233 becomes 0x332211. Bits above the low 24 are dropped.
uint32_t Rgb(TColor c) {
  const uint32_t bgr = static_cast<uint32_t>(c) & 0xFFFFFF;
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// Border widths in pixels as Excel's weights: 1 keeps the thin line.
BorderWeight WeightOf(int32_t width) {
  // A side of width zero or less still gets a line, the hairline.
  if (width <= 0) return BorderWeight::Hairline;
  if (width == 1) return BorderWeight::Thin;
  if (width == 2) return BorderWeight::Medium;
  return BorderWeight::Thick;
}

// The trimmed text must be a whole number. Empty text fails too, so callers test for it first; the
// range is not checked here.
int IntSetting(const QString& text, const char* what) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) throw WorkbookError(std::string(what) + " is no integer");
  return v;
}

bool HasSnapshot(const TPRNTrode* n) {
  return n->ndBitMapWidth > 0 &&
         (n->ndTrodeBitMap || n->ndTrodeMetafile || !n->strBuffMetaFilename.isEmpty());
}

// The picture is drawn at its own pixel size; the size it takes on the sheet is passed to
// insertPicture separately. White remains wherever the drawing covers nothing.
QByteArray SnapshotPng(TPRNTrode* n) {
  const int w = n->ndBitMapWidth, h = n->ndBitMapHeight;
  if (w <= 0 || h <= 0) throw WorkbookError("a picture without a size");
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The block ends the painter before the image is encoded.
    QPainter painter(&image);
    zvo::gdi::PainterCanvas canvas(painter, zvo::gdi::DeviceInfo::screen(image.size()));
    DrawTrodePicture(canvas, n, TRect{0, 0, w, h}, TRect{0, 0, w - 1, h - 1});
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw WorkbookError("a picture cannot be encoded");
  return bytes;
}

// The state of one export run. It keeps a reference to the setup, which must outlive it; a
// resolution of zero or less counts as 96 pixels per inch.
class Export {
 public:
  Export(const TprnSetup& s, int32_t ppi, WorkbookProgress* progress)
      : s_(s), ppi_(ppi > 0 ? ppi : 96), progress_(progress) {}

  Workbook book;

  // rowCounter is the last sheet row used, counted from 1, so it rises before each row and the
  // next table continues below. Starting at 0, a head of two rows leaves 2. A null tree changes
  // nothing.
  void WriteExcelRows(Sheet& sheet, int& rowCounter, TPRNTrode* tree) {
    if (!tree) return;
    zvo::workbook::PageSetup& p = sheet.pageSetup();
    p.centerHeader = s_.strExcelCenterHeader;
    p.leftHeader = s_.strExcelLeftHeader;
    p.rightHeader = s_.strExcelRightHeader;
    p.centerFooter = s_.strExcelCenterFooter;
    p.leftFooter = s_.strExcelLeftFooter;
    p.rightFooter = s_.strExcelRightFooter;
    if (!s_.strExcelOrientation.isEmpty()) p.orientation = IntSetting(s_.strExcelOrientation, "orientation");
    if (!s_.strExcelPaperSize.isEmpty()) p.paperSize = IntSetting(s_.strExcelPaperSize, "paper size");
    if (!s_.strExcelZoom.isEmpty()) p.zoom = IntSetting(s_.strExcelZoom, "zoom");
    p.centerHorizontally = s_.strExcelCenterHorizontally.toLower() == QLatin1String("true");
    p.centerVertically = s_.strExcelCenterVertically.toLower() == QLatin1String("true");

    TableCells& grid = tree->TBCells;
    const int firstRow = rowCounter;
    for (int g = 0; g < static_cast<int>(grid.size()); ++g) {
      ++rowCounter;
      // Head and foot can be written several times at different sheet rows, so each pass must set
      // the heights anew.
      if (!grid[g].empty()) grid[g][0].blRowHighSeted = false;
      for (int k = 0; k < static_cast<int>(grid[g].size()); ++k) WriteExcelCell(sheet, tree, rowCounter, k + 1, g, k);
    }
    // In quick mode WriteExcelCell leaves widths alone, so the columns are fitted here, once their
    // values are in.
    if (s_.blQuickExcel && !grid.empty())
      for (int k = 0; k < static_cast<int>(grid[0].size()); ++k) sheet.autofitColumn(k + 1);
    // Pictures come after the cells because their scale and position are read from the row heights
    // and column widths of the sheet.
    if (tree->blHaveBitMapSon) {
      int r = firstRow;
      for (auto& row : grid) {
        ++r;
        for (int k = 0; k < static_cast<int>(row.size()); ++k) {
          TtableCell& e = row[k];
          TPRNTrode* n = e.prnTrode;
          if (e.blIsEmptyCell || !n || !n->blHaveBitMapSon) continue;
          double w = 0, h = 0;
          for (int i = 0; i < std::max(1, e.iColspan); ++i) w += sheet.columnWidthPoints(k + 1 + i);
          for (int i = 0; i < std::max(1, e.iRowspan); ++i) h += sheet.rowHeightPoints(r + i);
          // Points per page pixel, taken from the space the cell really has on the sheet: 60
          // points for a node 96 pixels wide give 0.625. A node without extent falls back to the
          // plain resolution, 0.75 at 96 pixels per inch.
          const double xs = n->ndNodeRect.width() > 0 ? w / n->ndNodeRect.width() : 72.0 / ppi_;
          const double ys = n->ndNodeRect.height() > 0 ? h / n->ndNodeRect.height() : 72.0 / ppi_;
          InsertExcelPictures(sheet, n, n, r, k + 1, xs, ys);
        }
      }
    }
  }

  // Writes the cells of one row only; page setup, quick-mode fitting and pictures belong to
  // WriteExcelRows. The caller advances rowCounter.
  void WriteRow(Sheet& sheet, TPRNTrode* tree, int rowCounter, int g) {
    for (int k = 0; k < static_cast<int>(tree->TBCells[g].size()); ++k) WriteExcelCell(sheet, tree, rowCounter, k + 1, g, k);
  }

 private:
  // r and c are sheet positions from 1, g and k grid indexes from 0. Empty cells count as a
  // progress step too, since AddExcelProgress counts whole rows.
  void WriteExcelCell(Sheet& sheet, TPRNTrode* tree, int r, int c, int g, int k) {
    TtableCell& e = tree->TBCells[g][k];
    if (e.blIsEmptyCell) {
      if (progress_) progress_->step();
      return;
    }
    const QString xFormat = e.prnTrode ? e.prnTrode->xFormat : QString();
    zvo::workbook::CellStyle& style = sheet.style(r, c);
    // "@" is Excel's text format, used when the node is missing or names no format.
    style.numberFormat = !xFormat.isEmpty() && xFormat != QLatin1String("@") ? xFormat : QStringLiteral("@");
    sheet.setValue(r, c, e.strTBCellValue);
    if (!s_.blQuickExcel) {
      if (!e.ftFontName.isEmpty()) style.font.name = e.ftFontName;
      style.font.rgb = Rgb(e.clFontColor);
      if (e.iFontSize > 0) style.font.size = e.iFontSize;
      if (e.ftFontStyle & fsBold) style.font.bold = true;
      if (e.ftFontStyle & fsItalic) style.font.italic = true;
      if (e.ftFontStyle & fsUnderline) style.font.underline = true;
      if (e.ftFontStyle & fsStrikeOut) style.font.strikeOut = true;
      if (s_.blExcelBorder) SetExcelCellBorders(sheet, r, c, r, c, e);
      // clDefault is compared before masking, because the mask drops the bits above the colour.
      // Neither it nor white sets a fill.
      if (e.clBKColor != clDefault && (static_cast<uint32_t>(e.clBKColor) & 0xFFFFFF) != 0xFFFFFF)
        style.fill = Rgb(e.clBKColor);
      if (e.alAlign == 0) style.hAlign = zvo::workbook::HAlign::Left;
      if (e.alAlign == 1) style.hAlign = zvo::workbook::HAlign::Center;
      if (e.alAlign == 2) style.hAlign = zvo::workbook::HAlign::Right;
      if (e.valAlign == 0) style.vAlign = zvo::workbook::VAlign::Top;
      if (e.valAlign == 4) style.vAlign = zvo::workbook::VAlign::Center;
      if (e.valAlign == 8) style.vAlign = zvo::workbook::VAlign::Bottom;
      style.wrap = true;
      TtableCell& first = tree->TBCells[g][0];
      // The row's first non-empty cell without a row span decides the height. The flag sits on the
      // row's first entry whichever cell decides, so later cells leave the height alone.
      if (e.iRowspan <= 1 && !first.blRowHighSeted) {
        first.blRowHighSeted = true;
        // Pixels to points, held within Excel's row limit: 40 pixels at 96 per inch give 30.
        if (e.iCellHeight > 0) sheet.setRowHeight(r, std::min(409, RoundEven(e.iCellHeight * 72.0 / ppi_)));
      }
      if (e.iColspan <= 1) {
        // The flag for column k lives in the first row long enough to have that column: with rows
        // of two and three entries, the third column's flag is in the second row. Cells that span
        // columns never decide a width.
        for (auto& row : tree->TBCells) {
          if (static_cast<int>(row.size()) <= k) continue;
          TtableCell& decides = row[k];
          if (!decides.blColWidthSeted) {
            decides.blColWidthSeted = true;
            // Without a known width the column is fitted to its content. Otherwise eight pixels
            // count as one width unit, up to 255: 100 pixels give 12.5, rounded to the even 12.
            if (e.iColWidth < 1)
              sheet.autofitColumn(c);
            else
              sheet.setColumnWidth(c, std::min(255, RoundEven(e.iColWidth / 8.0)));
          }
          break;
        }
      }
    }
    // Spans of 0 and 1 both mean a single cell; a row span of 2 at row 5 ends at row 6.
    const int r2 = r + std::max(1, e.iRowspan) - 1, c2 = c + std::max(1, e.iColspan) - 1;
    if (r2 > r || c2 > c) {
      sheet.merge(r, c, r2, c2);
      // Drawn again over the whole merged range; the earlier call covered its first cell only, and
      // quick mode skipped it.
      if (s_.blExcelBorder) SetExcelCellBorders(sheet, r, c, r2, c2, e);
    }
    if (progress_) progress_->step();
  }

  void SetExcelCellBorders(Sheet& sheet, int r1, int c1, int r2, int c2, const TtableCell& e) {
    const TDPBound& b = e.ndStyleBorderBD;
    const std::pair<BorderSide, int32_t> sides[] = {
        {BorderSide::Left, b.wLeft}, {BorderSide::Right, b.wRight}, {BorderSide::Top, b.wTop}, {BorderSide::Bottom, b.wBottom}};
    for (const auto& [side, width] : sides) sheet.setBorders(r1, c1, r2, c2, side, WeightOf(width));
  }

  // Walks the nodes below n, while a stays the cell's own node, from which positions are measured
  // at every depth.
  void InsertExcelPictures(Sheet& sheet, TPRNTrode* a, TPRNTrode* n, int r, int c, double xs, double ys) {
    for (const auto& child : n->Childs) {
      TPRNTrode* s = child.get();
      if (!s) continue;
      if (HasSnapshot(s)) {
        // This also skips whatever lies below such a node.
        if (s->ndNodeName == QLatin1String("input") || s->ndNodeName == QLatin1String("area")) continue;
        double left, top;
        // An absolutely placed node is measured from its table's offsets, or from zero without a
        // table, and the cell's position is not added.
        if (s->ndPosAbsolute) {
          const TPRNTrode* table = s->tableTrode;
          left = RoundEven((s->ndNodeRect.left - (table ? table->pOffsetLeft : 0)) * xs);
          top = RoundEven((s->ndNodeRect.top - (table ? table->pOffsetTop : 0)) * ys);
        } else {
          // The cell's place on the sheet plus the scaled distance inside it: 120 points and 16
          // pixels at 0.75 give 132.
          left = RoundEven(sheet.cellLeft(c) + (s->ndNodeRect.left - a->ndNodeRect.left) * xs);
          top = RoundEven(sheet.cellTop(r) + (s->ndNodeRect.top - a->ndNodeRect.top) * ys);
        }
        const double w = RoundEven(s->ndNodeRect.width() * xs), h = RoundEven(s->ndNodeRect.height() * ys);
        // Sizes that round to zero are left out, and positions left of or above the sheet move to
        // its edge.
        if (w > 0 && h > 0) sheet.insertPicture(SnapshotPng(s), std::max(0.0, left), std::max(0.0, top), w, h);
      }
      if (s->blHaveBitMapSon) InsertExcelPictures(sheet, a, s, r, c, xs, ys);
    }
  }

  const TprnSetup& s_;
  int32_t ppi_;
  WorkbookProgress* progress_;
};

// A tree's share of the work: its rows times the entries of its first row that has any.
void AddExcelProgress(WorkbookProgress* progress, const TPRNTrode* tree, int64_t factor) {
  if (!progress || !tree || tree->TBCells.empty()) return;
  int64_t columns = 0;
  for (const auto& row : tree->TBCells)
    if (!row.empty()) {
      columns = static_cast<int64_t>(row.size());
      break;
    }
  // factor is how often the tree is expected to be written: a head of 2 rows by 5 columns on 3
  // pages adds 30 steps.
  progress->grow(factor * static_cast<int64_t>(tree->TBCells.size()) * columns);
}

// Ends the progress however the export leaves.
struct ProgressEnd {
  WorkbookProgress* progress;
  ~ProgressEnd() {
    if (progress) progress->end();
  }
};

// True means the width counts as done, so this tree's cells leave it alone. The first row is
// enough for every column it reaches, as WriteExcelCell looks there first.
void SetColumnWidthFlags(TPRNTrode* tree, bool value) {
  if (!tree || tree->TBCells.empty()) return;
  for (TtableCell& e : tree->TBCells[0]) e.blColWidthSeted = value;
}

// Written beside the target and renamed over it, so the old file stays until the new one is
// whole; QSaveFile keeps an old file's permissions and gives a new one the user's usual ones.
void SaveBeside(const Workbook& book, const QString& fileName) {
  // Opening creates the file, and closing keeps it under its name for save to fill. It is removed
  // when made goes out of scope, also after an exception.
  QTemporaryFile made(QDir::tempPath() + QStringLiteral("/zvo-workbook-XXXXXX.xlsx"));
  if (!made.open()) throw WorkbookError("no temporary file: " + made.errorString().toStdString());
  made.close();
  book.save(made.fileName());
  if (!made.open()) throw WorkbookError("the workbook cannot be read back: " + made.errorString().toStdString());
  const QByteArray bytes = made.readAll();
  QSaveFile target(fileName);
  // A short write or a failed commit throws, and the uncommitted QSaveFile leaves the old file in
  // place.
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
    throw WorkbookError("the workbook cannot be written: " + target.errorString().toStdString());
}

}  // namespace

// Derives the rows per page from the average row height, with the table's height read from the
// bottom of the last row's first entry.
int32_t ExcelRowsPerPage(const TPRNTrode* main, int32_t itemHeight) {
  if (itemHeight <= 0 || !main || main->TBCells.empty()) return 1;
  const auto& last = main->TBCells.back();
  const int32_t height = last.empty() ? 0 : last[0].iCellBottom;
  // A table with no height fills one page.
  const int64_t pages = height > 0 ? (static_cast<int64_t>(height) + itemHeight - 1) / itemHeight : 1;
  // 50 rows, 2350 high on pages of 1000, need 3 pages and give 17 rows each. Rounding can change
  // the page count: 10 rows over 4 pages give 2 each, which ExcelPageCount turns into 5 pages.
  return std::max(1, RoundEven(static_cast<double>(main->TBCells.size()) / static_cast<double>(pages)));
}

// Rounds up, so a partly filled last page counts: 50 rows at 17 a page make 3.
int32_t ExcelPageCount(const TPRNTrode* main, int32_t rowsPerPage) {
  if (!main || main->TBCells.empty() || rowsPerPage <= 0) return 0;
  const int32_t rows = static_cast<int32_t>(main->TBCells.size());
  return (rows + rowsPerPage - 1) / rowsPerPage;
}

// A missing or empty main table is answered by the result, before progress begins; other failures
// throw WorkbookError, which the caller must handle. head, foot and progress may be null.
WorkbookExportResult ExportTableToExcel(const QString& fileName, TPRNTrode* head, TPRNTrode* main, TPRNTrode* foot,
                                        int32_t pageMode, int32_t itemHeight, const TprnSetup& setup,
                                        int32_t pixelsPerInch, WorkbookProgress* progress) {
  if (!main) return WorkbookExportResult::NoTable;
  if (main->TBCells.empty()) return WorkbookExportResult::NoRows;
  Export x(setup, pixelsPerInch, progress);
  if (progress) progress->begin();
  // Declared right after begin(), so an exception from a setting, a picture or the save still ends
  // the progress.
  const ProgressEnd ended{progress};
  x.book.setTitle(setup.strExcelCaption);
  // Row heights are set once per row of one export.
  for (TPRNTrode* t : {head, main, foot})
    if (t)
      for (auto& row : t->TBCells)
        if (!row.empty()) row[0].blRowHighSeted = false;
  int rowCounter = 0;
  // Any other mode, or no usable page height, gives one sheet with head and main; the foot is
  // neither written nor counted.
  if ((pageMode != 1 && pageMode != 2) || itemHeight <= 0) {
    AddExcelProgress(progress, head, 1);
    AddExcelProgress(progress, main, 1);
    Sheet& sheet = x.book.sheet(1);
    // The main table's cells decide the column widths, so the head's are marked as done before it
    // is written.
    SetColumnWidthFlags(main, false);
    SetColumnWidthFlags(head, true);
    x.WriteExcelRows(sheet, rowCounter, head);
    x.WriteExcelRows(sheet, rowCounter, main);
  } else {
    const int32_t perPage = ExcelRowsPerPage(main, itemHeight);
    const int32_t pages = ExcelPageCount(main, perPage);
    AddExcelProgress(progress, head, pages);
    AddExcelProgress(progress, main, 1);
    AddExcelProgress(progress, foot, pages);
    const int rows = static_cast<int>(main->TBCells.size());
    int nextBody = 0;
    for (int n = 1; n <= pages && nextBody < rows; ++n) {
      Sheet* sheet = &x.book.sheet(1);
      if (pageMode == 2) {
        // Only this mode restarts the row count, as each page begins at row 1 of its own sheet;
        // with page breaks the count runs on.
        sheet = n <= x.book.sheetCount() ? &x.book.sheet(n) : &x.book.addSheet();
        rowCounter = 0;
      }
      // Cleared for every page, because a new sheet has no widths from the page before.
      SetColumnWidthFlags(main, false);
      SetColumnWidthFlags(head, true);
      SetColumnWidthFlags(foot, true);
      x.WriteExcelRows(*sheet, rowCounter, head);
      int written = 0;
      int g = nextBody;
      for (; g < rows; ++g) {
        // Tested before the row is written, so g still names the first row of the next page when
        // the loop stops.
        if (written == perPage) {
          x.WriteExcelRows(*sheet, rowCounter, foot);
          // With one head row, 17 body rows and one foot row, rowCounter is 19 and the break is
          // given row 20, where the next page starts.
          if (pageMode == 1) sheet->addPageBreak(rowCounter + 1);
          break;
        }
        ++rowCounter;
        x.WriteRow(*sheet, main, rowCounter, g);
        ++written;
      }
      nextBody = g;
    }
  }
  SaveBeside(x.book, fileName);
  return WorkbookExportResult::Written;
}

}  // namespace zvox
