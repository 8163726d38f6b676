// Text mode: the pages of a task printed as lines of text through the
// printer's text output.
#include "paging/zvoPrintrUnit.h"
#include "paging/PagingTrace.h"

namespace zvox {

namespace sp = zvo::spooler;

namespace {

QColor ColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor TColorOf(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

}  // namespace

void TZVPrinter::SetDefaultPrinterTextFont() {
  FTextFont = QFont(QStringLiteral("tahoma"));
  FTextFont.setPointSize(1);
  FTextColor = Qt::black;
  if (FTextOut) FTextOut->setFont(FTextFont, FTextColor);
}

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

void TZVPrinter::WriteTextPage(const TTextPageRec& page) {
  for (const TPrntPt& run : page.txtList) {
    if (run.iNextNullRows > 0) {
      SetDefaultPrinterTextFont();
      for (int32_t i = 0; i < run.iNextNullRows; ++i) FTextOut->writeLine(QStringLiteral(" "));
      continue;
    }
    ApplyTextFontToPrinter(run.txtFontdata);
    if (run.strText.endsWith(QLatin1Char('\r'))) FTextOut->writeLine(run.strText.chopped(1));
    else FTextOut->write(run.strText);
  }
}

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
    saved = FDevice->Copies();
    restore = true;
    FDevice->SetCopies(1);
    doc = FDevice->BeginTextDocument(PrintTitle);
    FTextOut = doc.get();
    SetDefaultPrinterTextFont();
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
