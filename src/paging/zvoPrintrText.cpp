// Text mode: the pages of a task printed as lines of text through the
// printer's text output.
#include "paging/zvoPrintrUnit.h"

#include <algorithm>
#include <cmath>

#include "paging/PagingTrace.h"
#include "platform/emf/RecordingCanvas.h"

namespace zvox {

namespace sp = zvo::spooler;

namespace {

// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB order: 255 gives
// pure red.
QColor ColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor TColorOf(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

}  // namespace

// The font is remembered even with no document open, and goes to the text output only while
// TextPass has one. TextCell measures the same face at the same 1 point size, so a change here
// must be made there too.
void TZVPrinter::SetDefaultPrinterTextFont() {
  FTextFont = QFont(QStringLiteral("tahoma"));
  FTextFont.setPointSize(1);
  FTextColor = Qt::black;
  if (FTextOut) FTextOut->setFont(FTextFont, FTextColor);
}

// A record without a font goes back to the default, so a run never inherits the font of the run
// before it.
void TZVPrinter::ApplyTextFontToPrinter(const TtxtFontdata& data) {
  if (!data.blIsFont) {
    SetDefaultPrinterTextFont();
    return;
  }
  TColor color = 0;
  ApplyTextFontData(data, FTextFont, color);
  FTextColor = ColorOf(color);
  if (FTextOut) FTextOut->setFont(FTextFont, FTextColor);
}

// The style is a bit set that ApplyTextFontData reads back: bold and underlined gives 1 + 4 = 5. A
// font sized in pixels reports a point size of -1 and is recorded as 9 points.
TtxtFontdata TZVPrinter::TextFontDataOf(const QFont* font, TColor color) {
  TtxtFontdata d;
  if (!font) return d;  // no font: the defaults of the record
  d.blIsFont = true;
  d.textFontStyle = (font->bold() ? 1 : 0) | (font->italic() ? 2 : 0) | (font->underline() ? 4 : 0) |
                    (font->strikeOut() ? 8 : 0);
  d.textFontCharset = 1;  // fonts carry no character set here: the default one
  d.textFontSize = font->pointSize() > 0 ? font->pointSize() : 9;
  d.textFontName = font->family();
  d.textFontColor = color;
  return d;
}

// A size of 0 or less leaves the font's own size alone. The character set of the record is not
// carried over.
QFont& TZVPrinter::ApplyTextFontData(const TtxtFontdata& data, QFont& font, TColor& color) {
  font.setFamily(data.textFontName);
  font.setBold(data.textFontStyle & 1);
  font.setItalic(data.textFontStyle & 2);
  font.setUnderline(data.textFontStyle & 4);
  font.setStrikeOut(data.textFontStyle & 8);
  if (data.textFontSize > 0) font.setPointSize(data.textFontSize);
  color = data.textFontColor;
  return font;
}

bool TZVPrinter::SameTextFontData(const TtxtFontdata& a, const TtxtFontdata& b) {
  return a.blIsFont == b.blIsFont && a.textFontStyle == b.textFontStyle && a.textFontCharset == b.textFontCharset &&
         a.textFontSize == b.textFontSize && a.textFontName == b.textFontName && a.textFontColor == b.textFontColor;
}

// Measures one grid cell in device pixels on a recording canvas, without opening a job: the width
// of an "a" and its height plus 2. The resolution is raised to at least 1 so that the canvas is
// never empty.
QSize TZVPrinter::TextCell() const {
  const QSize size(std::max(1, iDevDPI_X), std::max(1, iDevDPI_Y));
  zvo::emf::RecordingCanvas measure(size, zvo::gdi::DeviceInfo::printer(size, iDevDPI_X, iDevDPI_Y, size, QPoint()));
  zvo::gdi::LogFont f;
  f.charSet = 1;
  f.faceName = QStringLiteral("tahoma");
  // One point in device pixels; at 600 dpi 600 / 72 = 8.33 rounds to 8. The negative sign asks for
  // the character height, not the cell height, as in a Windows LOGFONT.
  f.height = -int(std::lround(double(iDevDPI_Y) / 72.0));
  f.weight = zvo::gdi::FW_NORMAL;
  measure.setFont(f);
  const QSize a = measure.textExtent(QStringLiteral("a"));
  return QSize(a.width(), a.height() + 2);
}

void TZVPrinter::WriteTextPage(const TTextPageRec& page) {
  // A page printer sets the lines on the grid's own rows and columns: a blank row is one
  // cell high, a row with text as high as its tallest cell, and blank cells are skipped
  // one cell wide, so every item lands where the grid (and the preview) put it.
  const bool grid = !FTextOut->isPlainText();
  const QSize cell = grid ? TextCell() : QSize();
  size_t rowStart = 0;
  qreal rowHeight = 0;
  for (size_t i = 0; i < page.txtList.size(); ++i) {
    const TPrntPt& run = page.txtList[i];
    // Such an entry stands for blank rows only and its text is not written. Moving rowStart past
    // it makes the next entry measure a row of its own.
    if (run.iNextNullRows > 0) {
      SetDefaultPrinterTextFont();
      for (int32_t k = 0; k < run.iNextNullRows; ++k) FTextOut->writeLine(QStringLiteral(" "), cell.height());
      rowStart = i + 1;
      continue;
    }
    // rowStart is the index just past the row already measured, so the height is worked out once
    // for each row. With the runs A, B ending in a return, and C, the scan at 0 sets rowStart to
    // 2; run 1 keeps that height and run 2 measures again.
    if (grid && i >= rowStart) {
      // The height of the row this run begins.
      rowHeight = cell.height();
      for (size_t j = i; j < page.txtList.size() && page.txtList[j].iNextNullRows == 0; ++j) {
        rowHeight = std::max<qreal>(rowHeight, page.txtList[j].iCellFontHeight);
        rowStart = j + 1;
        if (page.txtList[j].strText.endsWith(QLatin1Char('\r'))) break;
      }
    }
    // The trailing return only marks the end of a row; it is cut off and becomes a writeLine.
    const bool ends = run.strText.endsWith(QLatin1Char('\r'));
    const QString text = ends ? run.strText.chopped(1) : run.strText;
    // On the grid a run without a font counts as blank cells: 5 characters at a cell width of 4
    // move 20 pixels on. Its text is dropped, but a return at its end still closes the row.
    if (grid && !run.txtFontdata.blIsFont) {
      FTextOut->skip(qreal(cell.width()) * text.size());
      if (ends) FTextOut->writeLine(QString(), rowHeight);
      continue;
    }
    ApplyTextFontToPrinter(run.txtFontdata);
    if (ends) FTextOut->writeLine(text, grid ? rowHeight : 0);
    else FTextOut->write(text);
  }
  // The next page starts on a sheet of its own.
  if (grid) FTextOut->newSheet();
}

// Prints the text pages of the chosen range and kind as one job. FTextOut only borrows the
// document, so it is cleared before the document goes, on success and on failure. The collected
// pointers refer into TextDataPages, which must not change during the pass.
bool TZVPrinter::TextPass(int32_t kind, bool forceSingle) {
  std::unique_ptr<sp::TextDocument> doc;
  int32_t saved = 1;
  bool restore = false;
  try {
    std::vector<const TTextPageRec*> pages;
    for (size_t i = 0; i < TextDataPages.size(); ++i) {
      const int32_t number = int32_t(i) + 1;
      if (number < FirstPage) continue;
      if (number > LastPage) break;
      if (!PageWanted(number, kind)) continue;
      pages.push_back(&TextDataPages[i]);
    }
    const int32_t n = forceSingle ? 1
                                  : HeldCopies(std::max({FDevice->Copies(), PrintOption.Copies, 1}),
                                               FDevice->Capabilities(), int32_t(pages.size()));
    // The flag is set only once the count has been read, so a failure before that does not write a
    // made-up count to the device.
    saved = FDevice->Copies();
    restore = true;
    // The copies are written out below, and BeginTextDocument takes over the device's count, so it
    // must be 1 by then.
    FDevice->SetCopies(1);
    doc = FDevice->BeginTextDocument(PrintTitle);
    FTextOut = doc.get();
    SetDefaultPrinterTextFont();
    // For pages 1 and 2 in two copies this order gives 1 1 2 2, the other one 1 2 1 2.
    if (PrintOption.intNOCollate == 1) {
      for (const auto* page : pages)
        for (int32_t c = 0; c < n; ++c) WriteTextPage(*page);
    } else {
      for (int32_t c = 0; c < n; ++c)
        for (const auto* page : pages) WriteTextPage(*page);
    }
    doc->end();
    FTextOut = nullptr;
    FDevice->SetCopies(saved);
    return true;
  } catch (...) {
    // Must be called inside the handler, since it rethrows the current exception to find out
    // whether the spooler raised it.
    ReportSpoolerFailure();
    zvo::trace::dropped(pagingTrace(), "TZVPrinter::TextPass");
    FTextOut = nullptr;
    doc.reset();  // withdraws the job
    if (restore) {
      try {
        FDevice->SetCopies(saved);
      } catch (...) {
        zvo::trace::dropped(pagingTrace(), "TZVPrinter::TextPass restoring the copies");
      }
    }
    return false;
  }
}

}  // namespace zvox
