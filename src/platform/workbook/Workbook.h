#pragma once
// A workbook built in memory and written whole as an Office Open XML file: sheets of cells
// with values, number formats, fonts, fills, borders, alignment and wrap, merged ranges, row
// heights, column widths, page set-up, horizontal page breaks and pictures. Rows and columns
// count from 1; sizes are Excel's (points for rows and positions, character units for columns).
//
// Failures throw WorkbookError: a row, column or sheet outside the sheet's limits, a page
// set-up value outside its range, a picture that cannot be read, a file that cannot be written.
// Nothing touches a file before save(). A workbook belongs to the thread that uses it; autofit
// measures text with Qt fonts, so it needs the process's QGuiApplication.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zvo::workbook {

class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Top, Center };
enum class BorderSide { Left, Right, Top, Bottom };
enum class BorderWeight { None, Hairline, Thin, Medium, Thick };

struct CellFont {
  QString name = QStringLiteral("Calibri");
  double size = 11;
  uint32_t rgb = 0;  // 0xRRGGBB
  bool bold = false, italic = false, underline = false, strikeOut = false;
};

struct CellStyle {
  QString numberFormat;  // empty: General
  CellFont font;
  std::optional<uint32_t> fill;  // 0xRRGGBB, solid
  HAlign hAlign = HAlign::General;
  VAlign vAlign = VAlign::Bottom;
  bool wrap = false;
  BorderWeight borders[4] = {BorderWeight::None, BorderWeight::None, BorderWeight::None, BorderWeight::None};
};

struct PageSetup {
  // Each third of the header and footer as given; save() joins them into one "&L..&C..&R.." text.
  QString leftHeader, centerHeader, rightHeader, leftFooter, centerFooter, rightFooter;
  std::optional<int> orientation;  // 1 portrait, 2 landscape
  std::optional<int> paperSize;    // Excel's paper codes
  std::optional<int> zoom;         // 10..400 per cent
  bool centerHorizontally = false, centerVertically = false;
};

// The largest sheet Excel opens, and the manual page breaks it keeps per sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxPageBreaks = 1023;
// An unset column is 64 pixels (8.43 characters) wide, an unset row 15 points high.
constexpr double kDefaultColumnWidth = 8.43;
constexpr double kDefaultRowHeight = 15;

class Sheet {
 public:
  // The cell's value: a text that reads as a number is stored as one unless the cell's
  // format is "@" (text), as Excel takes typed input.
  void setValue(int row, int column, const QString& value);
  CellStyle& style(int row, int column);  // created on first use
  // Applies to every cell of the range, as Excel's range properties do.
  void setBorders(int row1, int column1, int row2, int column2, BorderSide side, BorderWeight weight);
  void merge(int row1, int column1, int row2, int column2);
  void setRowHeight(int row, double points);
  void setColumnWidth(int column, double characters);
  // The column as wide as its widest text in that text's font (or the default when it has none).
  void autofitColumn(int column);
  PageSetup& pageSetup() { return pageSetup_; }
  // A manual break above the row; beyond kMaxPageBreaks per sheet breaks are dropped.
  void addPageBreak(int row);
  // A PNG, JPEG, GIF or BMP picture, placed at a sheet position and size in points.
  void insertPicture(const QByteArray& bytes, double left, double top, double width, double height);

  // Cell geometry in points from the sheet's top left.
  double cellLeft(int column) const;
  double cellTop(int row) const;
  double columnWidthPoints(int column) const;
  double rowHeightPoints(int row) const;

 private:
  friend class Workbook;
  struct Cell {
    QString value;
    CellStyle style;
  };
  struct Picture {
    QByteArray bytes;
    double left, top, width, height;
  };
  Cell& cell(int row, int column);
  double columnPixels(int column) const;

  std::map<std::pair<int, int>, Cell> cells_;
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> merges_;
  std::map<int, double> rowHeights_;
  std::map<int, double> columnWidths_;
  std::vector<int> pageBreaks_;
  std::vector<Picture> pictures_;
  PageSetup pageSetup_;
};

class Workbook {
 public:
  Workbook();
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  int sheetCount() const { return static_cast<int>(sheets_.size()); }
  Sheet& sheet(int index);  // from 1
  Sheet& addSheet();        // at the end
  void setTitle(const QString& title) { title_ = title; }

  // Writes the whole workbook to the file, replacing it.
  void save(const QString& fileName) const;

  // "&L<left>&C<center>&R<right>", each part with "&" doubled.
  static QString headerFooterText(const QString& left, const QString& center, const QString& right);
  // The width in character units of a column that shows a text of that many pixels.
  static double charactersForPixels(double pixels);

 private:
  std::vector<std::unique_ptr<Sheet>> sheets_;
  QString title_;
};

}  // namespace zvo::workbook
