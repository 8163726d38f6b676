/*
 * Collects sheets in memory and turns them into an Office Open XML file in one pass through
 * libxlsxwriter. The setters check their limits at once and only fill maps and lists of a sheet,
 * so a bad cell or size throws where it is given. Workbook::save then walks those collections,
 * shifting the 1-based rows and columns to the library's 0-based ones. Column widths are rounded
 * to whole pixels in one helper, which the geometry getters and the placing of pictures share, so
 * a position taken from cellLeft meets the same column edge when the file is written.
 */
#include "platform/workbook/Workbook.h"

#include <QFontMetricsF>
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace zvo::workbook {

namespace {

// Both indices count from 1 and the limits are inclusive, so (1048576, 16384) is the last cell
// that passes.
void checkCell(int row, int column) {
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
    throw WorkbookError("cell (" + std::to_string(row) + ", " + std::to_string(column) + ") is outside the sheet");
}

// Column widths in characters of the default font's digit (7 pixels, 5 of padding).
double pixelsForCharacters(double characters) {
  // From one character up, 8.43 gives floor(59.01 + 0.5) + 5 = 64 pixels. Below one character the
  // padding shrinks with the width, at 12 pixels per character, so 0.5 gives 6. The two formulas
  // meet at 1 character, which is 12 pixels either way. Workbook::charactersForPixels is the
  // inverse and must change together with this.
  if (characters <= 0) return 0;
  if (characters < 1) return std::floor(characters * 12 + 0.5);
  return std::floor(characters * 7 + 0.5) + 5;
}

uint8_t lxwBorder(BorderWeight w) {
  switch (w) {
    case BorderWeight::None: return LXW_BORDER_NONE;
    case BorderWeight::Hairline: return LXW_BORDER_HAIR;
    case BorderWeight::Thin: return LXW_BORDER_THIN;
    case BorderWeight::Medium: return LXW_BORDER_MEDIUM;
    case BorderWeight::Thick: return LXW_BORDER_THICK;
  }
  // Reached only by a value outside the enumerators, which then draws no line.
  return LXW_BORDER_NONE;
}

void check(lxw_error e, const char* what) {
  if (e != LXW_NO_ERROR) throw WorkbookError(std::string(what) + ": " + lxw_strerror(e));
}

// Decides whether a text is stored as a number. The parse uses the C locale whatever the user's,
// so "1.5", " 12 " and "1e3" are numbers while "1,5" stays text. The value is meaningful only when
// the result is true.
bool readsAsNumber(const QString& text, double& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  value = t.toDouble(&ok);
  return ok && std::isfinite(value);
}

}  // namespace

// ---- Sheet

Sheet::Cell& Sheet::cell(int row, int column) {
  // The check comes before the lookup because operator[] creates a missing cell, and a bad index
  // must not leave one behind. References into the map stay valid while other cells are added, so
  // a CellStyle& from style() can be held across further calls.
  checkCell(row, column);
  return cells_[{row, column}];
}

void Sheet::setValue(int row, int column, const QString& value) { cell(row, column).value = value; }

CellStyle& Sheet::style(int row, int column) { return cell(row, column).style; }

// Sets the side on inner cells too: Top over rows 1 to 3 draws three lines, not one. Cells that
// did not exist are created and later written as styled blanks. Checking the two corners covers
// the whole range, and a reversed range changes nothing.
void Sheet::setBorders(int row1, int column1, int row2, int column2, BorderSide side, BorderWeight weight) {
  checkCell(row1, column1);
  checkCell(row2, column2);
  for (int r = row1; r <= row2; ++r)
    for (int c = column1; c <= column2; ++c) style(r, c).borders[static_cast<int>(side)] = weight;
}

void Sheet::merge(int row1, int column1, int row2, int column2) {
  checkCell(row1, column1);
  checkCell(row2, column2);
  if (row2 < row1 || column2 < column1 || (row1 == row2 && column1 == column2))
    throw WorkbookError("a merged range needs two or more cells");
  // Two ranges are apart when one ends before the other begins, in rows or in columns. With rows
  // 1-2, columns 1-2 merged, a new range from (2, 2) to (3, 3) meets none of the four conditions
  // and is refused, while one starting at (3, 1) passes. The list is extended only after this
  // test.
  for (const auto& m : merges_)
    if (!(row2 < m.first.first || row1 > m.second.first || column2 < m.first.second || column1 > m.second.second))
      throw WorkbookError("merged ranges overlap");
  merges_.push_back({{row1, column1}, {row2, column2}});
}

void Sheet::setRowHeight(int row, double points) {
  checkCell(row, 1);
  if (points < 0 || points > 409) throw WorkbookError("row height outside 0..409 points");
  rowHeights_[row] = points;
}

void Sheet::setColumnWidth(int column, double characters) {
  checkCell(1, column);
  if (characters < 0 || characters > 255) throw WorkbookError("column width outside 0..255 characters");
  columnWidths_[column] = characters;
}

void Sheet::autofitColumn(int column) {
  checkCell(1, column);
  // Stays negative until a text is measured, which tells a column without text from one whose text
  // has no width.
  double widest = -1;
  // Cells are ordered by row and then column, so one column's cells are scattered through the map
  // and the scan has to visit them all.
  for (auto it = cells_.lower_bound({1, 0}); it != cells_.end(); ++it) {
    if (it->first.second != column || it->second.value.isEmpty()) continue;
    const CellFont& f = it->second.style.font;
    QFont font(f.name);
    font.setPointSizeF(f.size > 0 ? f.size : 11);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    const QFontMetricsF metrics(font);
    // Lines of a wrapped text are measured one by one.
    for (const QString& line : it->second.value.split(QLatin1Char('\n')))
      // Pixels at 96 per inch, whatever the screen's resolution.
      widest = std::max(widest, metrics.horizontalAdvance(line) * 96.0 / metrics.fontDpi());
  }
  // Dropping the entry brings back the default width, even where setColumnWidth had set another.
  if (widest < 0) {
    columnWidths_.erase(column);
    return;
  }
  // A text 57.2 pixels wide is rounded up to 58 and given 2 more, and 60 pixels make (60 - 5) / 7
  // = 7.86 characters. The width is fixed at this moment, so values or fonts changed later need
  // another call.
  columnWidths_[column] = std::min(255.0, Workbook::charactersForPixels(std::ceil(widest) + 2));
}

void Sheet::addPageBreak(int row) {
  checkCell(row, 1);
  if (row == 1) return;  // nothing stands above the first row
  // A repeated row is ignored before the limit is tested, so duplicates use up no places. The list
  // keeps the order of the calls, and save() sorts it.
  for (int r : pageBreaks_)
    if (r == row) return;
  if (static_cast<int>(pageBreaks_.size()) >= kMaxPageBreaks) return;
  pageBreaks_.push_back(row);
}

void Sheet::insertPicture(const QByteArray& bytes, double left, double top, double width, double height) {
  // Decoded here only to refuse unreadable bytes early. The encoded bytes are what is kept, and
  // save() decodes them again for size and resolution.
  if (QImage::fromData(bytes).isNull()) throw WorkbookError("the picture cannot be read");
  if (left < 0 || top < 0 || width <= 0 || height <= 0) throw WorkbookError("a picture needs a place and a size");
  pictures_.push_back({bytes, left, top, width, height});
}

double Sheet::columnPixels(int column) const {
  const auto it = columnWidths_.find(column);
  return pixelsForCharacters(it == columnWidths_.end() ? kDefaultColumnWidth : it->second);
}

double Sheet::columnWidthPoints(int column) const { return columnPixels(column) * 0.75; }

double Sheet::rowHeightPoints(int row) const {
  const auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? kDefaultRowHeight : it->second;
}

// Sums the whole-pixel widths of the columns to the left and converts once, at 0.75 points per
// pixel. With default widths column 3 starts at 2 * 64 * 0.75 = 96 points.
double Sheet::cellLeft(int column) const {
  checkCell(1, column);
  double px = 0;
  for (int c = 1; c < column; ++c) px += columnPixels(c);
  return px * 0.75;
}

double Sheet::cellTop(int row) const {
  checkCell(row, 1);
  // Starts as if each row above had the default height, then adds the difference for those with
  // their own, so the cost follows the number of set heights and not the row number. Row 4 with
  // row 2 at 20 points gives 45 + 5 = 50. The map is ordered, so the loop can stop at the first
  // row that is not above.
  double pt = (row - 1) * kDefaultRowHeight;
  for (auto it = rowHeights_.begin(); it != rowHeights_.end() && it->first < row; ++it)
    pt += it->second - kDefaultRowHeight;
  return pt;
}

// ---- Workbook

Workbook::Workbook() { sheets_.push_back(std::make_unique<Sheet>()); }
Workbook::~Workbook() = default;

// The Sheet& stays valid when addSheet() grows the list, since the vector holds pointers and not
// the sheets themselves. Index 1 exists from the start because the constructor adds a sheet.
Sheet& Workbook::sheet(int index) {
  if (index < 1 || index > sheetCount()) throw WorkbookError("no sheet " + std::to_string(index));
  return *sheets_[index - 1];
}

Sheet& Workbook::addSheet() {
  sheets_.push_back(std::make_unique<Sheet>());
  return *sheets_.back();
}

QString Workbook::headerFooterText(const QString& left, const QString& center, const QString& right) {
  // A single "&" starts a control code in a header or footer, so "A & B" has to go in as "A && B"
  // to print as typed.
  auto escaped = [](QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); };
  return QStringLiteral("&L") + escaped(left) + QStringLiteral("&C") + escaped(center) + QStringLiteral("&R") +
         escaped(right);
}

double Workbook::charactersForPixels(double pixels) {
  if (pixels <= 0) return 0;
  // Undoes pixelsForCharacters without its rounding: 6 pixels give 0.5 characters and 64 give 59 /
  // 7, about 8.43.
  if (pixels < 12) return pixels / 12;
  return std::max(1.0, (pixels - 5) / 7);
}

namespace {

// One libxlsxwriter workbook, closed (and so freed) on every path.
struct Book {
  lxw_workbook* book = nullptr;
  ~Book() {
    if (book) workbook_close(book);
  }
};

// Turns a style into a new format, which belongs to the workbook and is freed when that closes.
// Settings equal to the library's defaults are mostly left unset. A field added to CellStyle needs
// a line here and one in sameStyle.
lxw_format* makeFormat(lxw_workbook* book, const CellStyle& s, std::vector<QByteArray>& keep) {
  lxw_format* f = workbook_add_format(book);
  if (!f) throw WorkbookError("out of memory for a cell format");
  if (!s.numberFormat.isEmpty()) {
    keep.push_back(s.numberFormat.toUtf8());
    format_set_num_format(f, keep.back().constData());
  }
  keep.push_back(s.font.name.toUtf8());
  format_set_font_name(f, keep.back().constData());
  format_set_font_size(f, s.font.size);
  if (s.font.rgb != 0) format_set_font_color(f, s.font.rgb);  // black is the default
  if (s.font.bold) format_set_bold(f);
  if (s.font.italic) format_set_italic(f);
  if (s.font.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (s.font.strikeOut) format_set_font_strikeout(f);
  if (s.fill) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    // libxlsxwriter reads 0 as "no colour".
    format_set_bg_color(f, *s.fill == 0 ? 0x000001 : *s.fill);
  }
  // General sets nothing, so Excel aligns by content, numbers to the right and text to the left.
  // The vertical choice below goes through the same library call, which tells the two directions
  // apart by the constant.
  switch (s.hAlign) {
    case HAlign::General: break;
    case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
  }
  switch (s.vAlign) {
    case VAlign::Bottom: break;
    case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
  }
  if (s.wrap) format_set_text_wrap(f);
  // The indices follow the order of BorderSide (Left, Right, Top, Bottom), which setBorders uses
  // to fill the array.
  format_set_left(f, lxwBorder(s.borders[0]));
  format_set_right(f, lxwBorder(s.borders[1]));
  format_set_top(f, lxwBorder(s.borders[2]));
  format_set_bottom(f, lxwBorder(s.borders[3]));
  return f;
}

// Compares field by field. A field left out here would let two styles that differ only in it share
// the format of whichever came first.
bool sameStyle(const CellStyle& a, const CellStyle& b) {
  return a.numberFormat == b.numberFormat && a.font.name == b.font.name && a.font.size == b.font.size &&
         a.font.rgb == b.font.rgb && a.font.bold == b.font.bold && a.font.italic == b.font.italic &&
         a.font.underline == b.font.underline && a.font.strikeOut == b.font.strikeOut && a.fill == b.fill &&
         a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.wrap == b.wrap &&
         std::equal(std::begin(a.borders), std::end(a.borders), std::begin(b.borders));
}

}  // namespace

// Page set-up values are checked here and not when they are set, so a wrong zoom or orientation
// throws from this call.
void Workbook::save(const QString& fileName) const {
  const QByteArray path = fileName.toLocal8Bit();
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  Book book;
  book.book = workbook_new_opt(path.constData(), &options);
  if (!book.book) throw WorkbookError("the workbook cannot be made");
  std::vector<QByteArray> keep;  // texts libxlsxwriter keeps pointers to until it closes
  keep.reserve(1024);
  // Equal styles share one format, so a large sheet does not grow one format per cell.
  std::vector<std::pair<CellStyle, lxw_format*>> formats;
  auto formatFor = [&](const CellStyle& s) {
    // A linear search, so the time per cell grows with the number of different styles. The list
    // spans the sheets, as formats belong to the workbook.
    for (const auto& [style, format] : formats)
      if (sameStyle(style, s)) return format;
    formats.emplace_back(s, makeFormat(book.book, s, keep));
    return formats.back().second;
  };
  lxw_doc_properties properties{};
  const QByteArray title = title_.toUtf8();
  if (!title_.isEmpty()) {
    // The properties hold a bare pointer, so the UTF-8 bytes need a named variable that outlives
    // the call below.
    properties.title = const_cast<char*>(title.constData());
    check(workbook_set_properties(book.book, &properties), "document title");
  }
  for (const auto& sheetPtr : sheets_) {
    const Sheet& sh = *sheetPtr;
    lxw_worksheet* ws = workbook_add_worksheet(book.book, nullptr);
    if (!ws) throw WorkbookError("the sheet cannot be added");
    for (const auto& [column, width] : sh.columnWidths_)
      check(worksheet_set_column(ws, column - 1, column - 1, width, nullptr), "column width");
    for (const auto& [row, height] : sh.rowHeights_)
      check(worksheet_set_row(ws, row - 1, height, nullptr), "row height");
    // Merging writes the top left cell and blanks across the range, so it has to come before the
    // cells, whose loop then puts the real value in. The range takes the style of its top left
    // cell, or the default style when that cell was never touched.
    for (const auto& m : sh.merges_) {
      const auto it = sh.cells_.find(m.first);
      const CellStyle style = it == sh.cells_.end() ? CellStyle{} : it->second.style;
      check(worksheet_merge_range(ws, m.first.first - 1, m.first.second - 1, m.second.first - 1,
                                  m.second.second - 1, "", formatFor(style)),
            "merged range");
    }
    for (const auto& [at, c] : sh.cells_) {
      lxw_format* format = formatFor(c.style);
      const lxw_row_t r = at.first - 1;
      const lxw_col_t col = at.second - 1;
      double number = 0;
      // An empty cell is still written, or its fill and borders would be lost. A text such as
      // "007" becomes the number 7 unless the cell's format is "@", which keeps it as typed.
      if (c.value.isEmpty())
        check(worksheet_write_blank(ws, r, col, format), "blank cell");
      else if (c.style.numberFormat != QLatin1String("@") && readsAsNumber(c.value, number))
        check(worksheet_write_number(ws, r, col, number, format), "number cell");
      else
        check(worksheet_write_string(ws, r, col, c.value.toUtf8().constData(), format), "text cell");
    }
    const PageSetup& p = sh.pageSetup_;
    const QByteArray header = headerFooterText(p.leftHeader, p.centerHeader, p.rightHeader).toUtf8();
    const QByteArray footer = headerFooterText(p.leftFooter, p.centerFooter, p.rightFooter).toUtf8();
    // This is what three empty parts join to, so there is nothing to print and the sheet gets no
    // header.
    if (header != "&L&C&R") check(worksheet_set_header(ws, header.constData()), "page header");
    if (footer != "&L&C&R") check(worksheet_set_footer(ws, footer.constData()), "page footer");
    if (p.orientation) {
      if (*p.orientation == 2)
        worksheet_set_landscape(ws);
      else if (*p.orientation == 1)
        worksheet_set_portrait(ws);
      else
        throw WorkbookError("orientation is 1 or 2");
    }
    if (p.paperSize) {
      if (*p.paperSize < 0 || *p.paperSize > 255) throw WorkbookError("paper size outside 0..255");
      worksheet_set_paper(ws, static_cast<uint8_t>(*p.paperSize));
    }
    if (p.zoom) {
      if (*p.zoom < 10 || *p.zoom > 400) throw WorkbookError("zoom outside 10..400");
      worksheet_set_print_scale(ws, static_cast<uint16_t>(*p.zoom));
    }
    if (p.centerHorizontally) worksheet_center_horizontally(ws);
    if (p.centerVertically) worksheet_center_vertically(ws);
    if (!sh.pageBreaks_.empty()) {
      std::vector<lxw_row_t> breaks;
      // libxlsxwriter puts a break above the 0-based row it is given.
      for (int row : sh.pageBreaks_) breaks.push_back(static_cast<lxw_row_t>(row - 1));
      std::sort(breaks.begin(), breaks.end());
      // The library reads the array up to a 0. Row 5 is passed as 4, and since addPageBreak never
      // stores row 1, no real break can be taken for the end.
      breaks.push_back(0);
      check(worksheet_set_h_pagebreaks(ws, breaks.data()), "page breaks");
    }
    for (const Sheet::Picture& pic : sh.pictures_) {
      // The cell the top left falls in, and the offset inside it in pixels.
      int column = 1;
      // With default sizes, 100 points are 133.33 pixels: two columns of 64 are taken off, which
      // leaves column 3 and an offset of 5. Rows are walked the same way in points, so a top of 40
      // lands in row 3 with 10 points left, or 13 pixels. A zero-width column is stepped over,
      // since even a remainder of 0 passes it.
      double leftPx = pic.left / 0.75;
      while (column < kMaxColumns && leftPx >= sh.columnPixels(column)) leftPx -= sh.columnPixels(column++);
      int row = 1;
      double top = pic.top;
      while (row < kMaxRows && top >= sh.rowHeightPoints(row)) top -= sh.rowHeightPoints(row++);
      const QImage image = QImage::fromData(pic.bytes);
      // libxlsxwriter sizes a picture by its pixels at 96 per inch.
      const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96;
      // Without a stored resolution the file reports 0, and 96 keeps one image pixel equal to one
      // sheet pixel.
      const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96;
      lxw_image_options io{};
      io.x_offset = static_cast<int32_t>(std::lround(leftPx));
      io.y_offset = static_cast<int32_t>(std::lround(top / 0.75));
      // Wanted pixels over natural pixels: an image 300 pixels wide at 300 dpi is naturally 96
      // pixels, so a width of 72 points, also 96 pixels, gives a scale of 1.
      io.x_scale = pic.width / 0.75 / (image.width() * 96.0 / dpiX);
      io.y_scale = pic.height / 0.75 / (image.height() * 96.0 / dpiY);
      io.object_position = LXW_OBJECT_MOVE_AND_SIZE;
      check(worksheet_insert_image_buffer_opt(ws, row - 1, column - 1,
                                              reinterpret_cast<const unsigned char*>(pic.bytes.constData()),
                                              static_cast<size_t>(pic.bytes.size()), &io),
            "picture");
    }
  }
  // Closing writes the file, and its error must reach the caller, which a destructor could not
  // report. The pointer is cleared first so that ~Book does not close the same workbook again.
  lxw_workbook* b = book.book;
  book.book = nullptr;
  check(workbook_close(b), "saving the workbook");
}

}  // namespace zvo::workbook
