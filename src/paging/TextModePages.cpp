// Text-mode pages: a text-mode task laid out on a grid of character cells,
// kept as text runs for the printer's text output and drawn once per page as
// a metafile for the preview.
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "paging/DrawPrintCanvasUnit.h"
#include "common/Messages.h"
#include "paging/PrevStringFormBuild.h"
#include "common/TextFont.h"

namespace zvox {

using zvo::gdi::Canvas;
using zvo::gdi::LogFont;

namespace {

// One source of text lines, in display pixels of the page box.
struct TTextPcon {
  QStringList texts;
  TtxtFontdata txtFontdata;
  QString strPageUnIndex, strPageIndex;
  int32_t intPrnTop = 0, intPrnLeft = 0, intPrnHeight = 0, intBeginPageA = 0;
  int32_t intPrintedBottom = 0;  // index of the next line to place
  int32_t iPageType = 0;
  int32_t intNumberStartPage = 1, intStartNumberValue = 1;
  int32_t iSecond2TopOffValue = 0, iSecond2LeftOffValue = 0;
  bool blPrintedOK = false;
};

struct TTextScreenPt {
  int32_t iCellFontHeight = 0, iCellFontWidth = 0;
  TtxtFontdata txtFontdata;
  QString cellWord = QStringLiteral(" ");  // empty: covered by a wide character
  bool blank() const { return !txtFontdata.blIsFont && cellWord == QLatin1String(" "); }
};

struct TextRow {
  std::vector<TTextScreenPt> cells;
  int32_t iColMaxHeight = 0;
  bool blIsNullRow = true;
};

constexpr int32_t kMaxTextPages = 2000;

// The cell metrics and the device, shared by the steps of one build.
struct TextGrid {
  int32_t pw = 0, ph = 0, cw = 0, ch = 0, dpiX = 600, dpiY = 600, ppi = 96;
  Canvas* canvas = nullptr;
};

int32_t FontPixels(int32_t points, int32_t dpi) { return -RoundInt(double(points) * dpi / 72.0); }

void ApplyFont(Canvas& c, const TtxtFontdata& d, int32_t dpi) {
  LogFont f = c.font();
  if (!d.blIsFont) {  // the default text font
    f.charSet = 1;
    f.faceName = QStringLiteral("tahoma");
    f.height = FontPixels(1, dpi);
    f.weight = zvo::gdi::FW_NORMAL;
    f.italic = f.underline = f.strikeOut = false;
  } else {
    f.charSet = d.textFontCharset;
    f.faceName = d.textFontName;
    f.height = FontPixels(d.textFontSize, dpi);
    f.weight = (d.textFontStyle & fsBold) ? zvo::gdi::FW_BOLD : zvo::gdi::FW_NORMAL;
    f.italic = d.textFontStyle & fsItalic;
    f.underline = d.textFontStyle & fsUnderline;
    f.strikeOut = d.textFontStyle & fsStrikeOut;
  }
  c.setFont(f);
}

TtxtFontdata FontDataOfEdit(const TRichMemoEdit& e) {
  TtxtFontdata d;
  d.blIsFont = true;
  d.textFontStyle = e.FontStyle;
  d.textFontCharset = e.FontCharset;
  if (e.FontHeight != 0 && e.FontPixelsPerInch > 0)
    d.textFontSize = std::max(1, RoundInt(std::abs(e.FontHeight) * 72.0 / e.FontPixelsPerInch));
  d.textFontName = e.FontName;
  d.textFontColor = e.FontColor;
  return d;
}

bool IsHtmlKind(TPRNClassType t) {
  return t == cdtHtml || t == cdtHtmText || t == cdtUrl || t == cdtTable || t == cdtTBUrl;
}

// Records go before the first record whose key is larger, after equal keys.
void InsertSorted(std::vector<TTextPcon>& list, TTextPcon rec, int32_t dataH) {
  auto key = [dataH](const TTextPcon& r) { return int64_t(r.intPrnTop) + int64_t(r.intBeginPageA) * dataH; };
  const int64_t k = key(rec);
  auto at = std::find_if(list.begin(), list.end(), [&](const TTextPcon& r) { return key(r) > k; });
  list.insert(at, std::move(rec));
}

// The forced page breaks met so far in a walk of a render tree.
struct TreeBreaks {
  int32_t count = 0;
  int32_t offset = 0;  // the last break's top (break before) or bottom (break after)
};

void AddTreeLines(const TModiControl& m, const TPRNTrode& node, TreeBreaks& breaks, std::vector<TTextPcon>& recs,
                  int32_t dataH) {
  if (!node.ndVisible) return;
  // The root's field counts the tree's breaks; below it the field is a break's ordinal.
  if (&node != node.rootTrode && node.ndBreakPages > breaks.count) {
    breaks.count = node.ndBreakPages;
    if (node.blPageBreakBefore) breaks.offset = node.ndNodeRect.top;
    else if (node.blPageBreakAfter) breaks.offset = node.ndNodeRect.bottom;
  }
  for (const TLineText& line : node.Texts) {
    TTextPcon r;
    r.texts = QStringList{line.ovLineText};
    r.txtFontdata.blIsFont = true;
    r.txtFontdata.textFontCharset = line.intPreCharset;
    r.txtFontdata.textFontName = line.strPreFontName;
    r.txtFontdata.textFontSize = node.ftFontSize;
    r.txtFontdata.textFontColor = node.ftFontColor;
    r.txtFontdata.textFontStyle = node.ftFontStyle;
    r.strPageUnIndex = m.strPageUnIndex;
    r.strPageIndex = m.strPageIndex;
    r.iPageType = cptPageData;
    r.intNumberStartPage = m.intNumberStartPage;
    r.intStartNumberValue = m.intStartNumberValue;
    r.iSecond2TopOffValue = m.pSecondOffUnit2.iTopOffValue;
    r.iSecond2LeftOffValue = m.pSecondOffUnit2.iLeftOffValue;
    int64_t top = int64_t(m.intPrnTop) + line.lineTxtRect.top;
    r.intPrnLeft = m.intPrnLeft + line.lineTxtRect.left;
    r.intPrnHeight = line.lineTxtRect.height();
    r.intBeginPageA = m.intBeginPageA;
    // A tree item continued from an earlier page starts that many pages later.
    const int64_t begun = int64_t(m.intBeginPage) * dataH;
    if (begun > 0 && begun < top) {
      top -= begun;
      r.intBeginPageA = m.intBeginPage + m.intBeginPageA;
    }
    // Only lines at or below the break go past it: the text of a node that breaks after
    // itself stays before its break.
    if (breaks.count > 0 && line.lineTxtRect.top >= breaks.offset) {
      top -= breaks.offset;
      r.intBeginPageA += breaks.count;
    }
    // Lines below the item's height go to the pages that follow, one item height each.
    const int32_t h = std::max(m.intPrnHeight, std::abs(line.intTextHeight));
    const int32_t k = h > 0 ? line.lineTxtRect.bottom / h : 0;
    if (k > 0) {
      top -= int64_t(h) * k + 1;
      r.intBeginPageA += k;
    }
    r.intPrnTop = int32_t(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
    InsertSorted(recs, std::move(r), dataH);
  }
  for (const auto& child : node.Childs)
    if (child) AddTreeLines(m, *child, breaks, recs, dataH);
}

// One data record per text line box of the item's main render tree, in reading order.
void AddTextCellsSorted(const TModiControl& m, std::vector<TTextPcon>& recs, int32_t dataH) {
  TreeBreaks breaks;
  if (m.WEBFormData.MainTrode) AddTreeLines(m, *m.WEBFormData.MainTrode, breaks, recs, dataH);
}

TTextPcon TextItemRecord(TModiControl& m, const TRichMemoEdit& edit, const TextGrid& g, int32_t dataH) {
  TTextPcon r;
  r.txtFontdata = FontDataOfEdit(edit);
  r.strPageUnIndex = m.strPageUnIndex;
  r.strPageIndex = m.strPageIndex;
  r.iPageType = m.ptPageType();
  r.intNumberStartPage = m.intNumberStartPage;
  r.intStartNumberValue = m.intStartNumberValue;
  r.iSecond2TopOffValue = m.pSecondOffUnit2.iTopOffValue;
  r.iSecond2LeftOffValue = m.pSecondOffUnit2.iLeftOffValue;
  r.intPrnLeft = m.intPrnLeft;
  r.intPrnHeight = m.intPrnHeight;
  const int32_t k = dataH > 0 ? m.intPrnTop / dataH : 0;
  r.intPrnTop = m.intPrnTop - k * dataH;
  r.intBeginPageA = m.intBeginPageA + k;
  // The width is in display pixels and the canvas measures device pixels.
  ApplyFont(*g.canvas, r.txtFontdata, g.dpiY);
  const LogFont& f = g.canvas->font();
  const int32_t blank = g.canvas->textExtent(QStringLiteral(" ")).width();
  const int32_t width = std::max(blank, RoundInt((m.intPrnWidth - 9) * double(g.dpiX) / g.ppi));
  m.tmpTextAreass = WrapTextLines(*g.canvas, edit.Text, f.faceName, width, f.height, f.charSet, false);
  r.texts = m.tmpTextAreass;
  return r;
}

void GrowTextGrid(std::vector<TextRow>& rows, size_t row, const TextGrid& g) {
  const int32_t n = std::max(0, g.pw / g.cw - 1);
  while (rows.size() <= row) {
    TextRow r;
    r.iColMaxHeight = g.ch;
    r.cells.resize(size_t(n));
    rows.push_back(std::move(r));
  }
}

// The row a line at device height y takes.
size_t RowAt(const std::vector<TextRow>& rows, int32_t y, int32_t ch) {
  int32_t rest = y;
  for (size_t j = 0; j < rows.size(); ++j) {
    const int32_t h = rows[j].iColMaxHeight;
    rest -= h;
    if (rest < ch) return (rest < 0 && -2 * int64_t(rest) > h) ? j : j + 1;
  }
  return rows.size() + size_t(rest / ch);
}

void PutLine(TextRow& row, const QString& line, int32_t firstCol, int32_t lineH, const TtxtFontdata& font,
             const TextGrid& g) {
  const int32_t len = int32_t(row.cells.size());
  int32_t o = 0;
  for (qsizetype i = 0; i < line.size();) {
    const qsizetype step = (line.at(i).isHighSurrogate() && i + 1 < line.size()) ? 2 : 1;
    const QString s = line.mid(i, step);
    i += step;
    const int32_t col = firstCol + o;
    if (col >= len) {
      ++o;
      continue;
    }
    const int32_t w = g.canvas->textExtent(s).width();
    const int32_t n = RoundInt(double(w + 2) / g.cw);
    if (col + n >= len - 1) return;
    // The character covers n cells (at least its own), all of them blank;
    // text already in the row is never overwritten.
    const int32_t span = std::max(1, n);
    for (int32_t c = col; c < col + span; ++c)
      if (!row.cells[size_t(c)].blank()) return;
    TTextScreenPt& cell = row.cells[size_t(col)];
    cell.cellWord = s;
    cell.txtFontdata = font;
    cell.iCellFontHeight = lineH;
    cell.iCellFontWidth = w;
    if (s != QLatin1String(" ") || n > 1) row.blIsNullRow = false;
    row.iColMaxHeight = std::max(row.iColMaxHeight, lineH);
    for (int32_t c = col + 1; c < col + span; ++c) row.cells[size_t(c)].cellWord.clear();
    o += span;
  }
}

QString TrimTrailingBlanks(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

// The grid as output runs; fill: blank lines noted after the last row.
TTextPageRec RunsOfGrid(const std::vector<TextRow>& rows, int32_t fill) {
  TTextPageRec page;
  for (size_t j = 0; j < rows.size(); ++j) {
    const TextRow& row = rows[j];
    const bool lastRow = j + 1 == rows.size();
    const int32_t noted = lastRow ? fill : 0;
    const bool text = !row.blIsNullRow || (!row.cells.empty() && !row.cells.front().blank());
    if (!text) {
      TPrntPt run;
      run.iNextNullRows = 1 + noted;
      page.txtList.push_back(run);
      continue;
    }
    const size_t first = page.txtList.size();
    for (const TTextScreenPt& cell : row.cells) {
      if (page.txtList.size() == first ||
          !TZVPrinter::SameTextFontData(page.txtList.back().txtFontdata, cell.txtFontdata)) {
        TPrntPt run;
        run.txtFontdata = cell.txtFontdata;
        run.iCellFontHeight = cell.iCellFontHeight;
        page.txtList.push_back(run);
      }
      page.txtList.back().strText += cell.cellWord;
    }
    if (page.txtList.size() == first) {
      TPrntPt run;
      run.iNextNullRows = 1;
      page.txtList.push_back(run);
    } else if (!lastRow) {
      QString& t = page.txtList.back().strText;
      t = TrimTrailingBlanks(t);
      t += t.isEmpty() ? QStringLiteral(" \r") : QStringLiteral("\r");
    }
    if (noted > 0) {
      TPrntPt run;
      run.iNextNullRows = noted;
      page.txtList.push_back(run);
    }
  }
  return page;
}

int32_t PageListOf(const TTextPcon& r, int32_t count, int32_t page) {
  int32_t v = IsPageInPageList(r.strPageUnIndex, count, page);
  if (v == 0 || v == 2) v = IsPageInPageList(r.strPageIndex, count, page);
  else if (v == 1) v = 2;
  return v;
}

// Places the record's lines on this page; a multi-page record that fills the
// page keeps the index of its first line left over.
void PlaceRecord(TTextPcon& r, int32_t top, int32_t left, int32_t height, int32_t page, int32_t count,
                 std::vector<TextRow>& rows, bool& more, const TextGrid& g) {
  r.blPrintedOK = true;
  ApplyFont(*g.canvas, r.txtFontdata, g.dpiY);
  const int32_t maxH = std::min(g.ph, RoundInt(double(height) * g.dpiY / g.ppi));
  const int32_t firstCol = std::max(0, RoundInt(double(left) * g.dpiX / g.ppi / g.cw));
  size_t row = 0;
  int32_t onPage = 0;
  for (int32_t i = r.intPrintedBottom; i < int32_t(r.texts.size()); ++i) {
    QString line = r.texts[i];
    if (r.iPageType == cptPageNo || r.iPageType == cptPageCount)
      line = FormatPageNumberText(line, TPRNPageType(r.iPageType), r.intNumberStartPage, r.intStartNumberValue,
                                  page, count);
    if (line.isEmpty()) line = QStringLiteral(" ");
    const int32_t lineH = g.canvas->textExtent(line).height() + 2;
    if (onPage > 0 && height > 0 && int64_t(maxH) < int64_t(onPage + 2) * lineH) {
      if (r.iPageType == cptMulPage) {
        more = true;
        r.blPrintedOK = false;
        r.intPrintedBottom = i;
      }
      return;
    }
    if (onPage == 0) {
      const int32_t y = RoundInt(double(top) * g.dpiY / g.ppi);
      if (y >= 0) row = RowAt(rows, y, g.ch);
    } else {
      ++row;
    }
    GrowTextGrid(rows, row, g);
    PutLine(rows[row], line, firstCol, lineH, r.txtFontdata, g);
    ++onPage;
  }
}

// One pass over all pages; returns whether pages were left over at the limit.
bool BuildPass(std::vector<TTextPcon>& recs, TZVPrinter& p, int32_t count, bool lastPass, const TextGrid& g) {
  const int32_t dataH = p.DataHeightScrPixs();
  p.TextDataPages.clear();
  int32_t page = 0;
  bool more = true;
  while (more && page < kMaxTextPages) {
    ++page;
    std::vector<TextRow> rows;
    more = false;
    // The records go onto this page from the top down: a row made taller by a line
    // pushes down only what is placed below it, so every-page texts and texts that
    // begin on this page keep their places whatever order the list holds them in.
    struct Place {
      TTextPcon* r;
      int32_t top, left, height;
    };
    std::vector<Place> places;
    places.reserve(recs.size());
    for (TTextPcon& r : recs) {
      int32_t top = r.intPrnTop, left = r.intPrnLeft, height = r.intPrnHeight;
      if (page > 1 && r.iSecond2TopOffValue != 0) {
        top += r.iSecond2TopOffValue;
        left += r.iSecond2LeftOffValue;
        height -= r.iSecond2TopOffValue;
      }
      places.push_back({&r, top, left, height});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.top < b.top; });
    for (Place& at : places) {
      TTextPcon& r = *at.r;
      const int32_t top = at.top, left = at.left;
      int32_t height = at.height;
      if (top > 0 && int64_t(top) + height > dataH) height = std::max(10, dataH - top);
      const int32_t v = PageListOf(r, count, page);
      bool place;
      if (r.iPageType == cptPageData || r.iPageType == cptMulPage) {
        place = false;
        if ((!r.blPrintedOK || v == 1) && v != 2) {
          if (r.intBeginPageA < page) place = true;
          else more = true;
        }
      } else {
        place = (page >= r.intNumberStartPage || v == 1) && v != 2;
      }
      if (place) PlaceRecord(r, top, left, height, page, count, rows, more, g);
    }
    int32_t fill = 0;
    if (lastPass && more) {
      int64_t sum = 0;
      for (const TextRow& row : rows) sum += row.iColMaxHeight;
      if (sum < g.ph) fill = std::max<int64_t>(0, (g.ph - sum) / g.ch - 1);
    }
    p.TextDataPages.push_back(RunsOfGrid(rows, fill));
  }
  return more;
}

void DrawTextPage(const TTextPageRec& page, TZVPrinter& p, const TextGrid& g) {
  const int32_t w = int32_t(double(g.pw) * g.dpiY / g.dpiX);
  TZvoMetafile mf = TZvoMetafile::CreateByWidthHeight(w, g.ph, zvo::gdi::DeviceInfo::screen(QSize(w, g.ph)));
  Canvas& c = *mf.FMetaCanvas();
  zvo::gdi::Brush b = c.brush();
  b.style = zvo::gdi::BS_NULL;
  c.setBrush(b);
  c.setBkMode(zvo::gdi::TRANSPARENT);
  int32_t x = 0, y = 0, lineH = 0;
  for (const TPrntPt& run : page.txtList) {
    if (run.iNextNullRows >= 1) {
      y += run.iNextNullRows * g.ch;
      x = 0;
      lineH = 0;
      continue;
    }
    const bool ends = run.strText.endsWith(QLatin1Char('\r'));
    const QString text = ends ? run.strText.chopped(1) : run.strText;
    int32_t tw;
    if (run.txtFontdata.blIsFont) {
      ApplyFont(c, run.txtFontdata, g.dpiY);
      LogFont f = c.font();
      f.height = run.iCellFontHeight;
      c.setFont(f);
      c.setTextColor(zvo::gdi::ColorRef(run.txtFontdata.textFontColor));
      c.textOut(x, y, text);
      tw = c.textExtent(text).width();
    } else {
      tw = g.cw * int32_t(text.size());
    }
    lineH = std::max(lineH, run.iCellFontHeight);
    if (ends) {
      x = 0;
      y += lineH;
      lineH = 0;
    } else {
      x += tw;
    }
  }
  mf.StretchDrawTo(p.Canvas(), zvo::gdi::Rect{0, 0, p.getDataWidthDevPixs(), p.getDataHeightDevPixs()});
}

}  // namespace

bool TPrevStringForm::BuildTextModePages(TZVPrinter& p, int32_t countNeeded) {
  TextGrid g;
  g.dpiX = p.iDevDPI_X;
  g.dpiY = p.iDevDPI_Y;
  g.ppi = TZVPrinter::ScreenPixelsPerInch();
  g.pw = RoundInt(p.DWidthMM10() / 254.0 * g.dpiX);
  g.ph = RoundInt(p.DHeightMM10() / 254.0 * g.dpiY);
  if (int64_t(g.pw) * g.ph < 1) return false;

  const QSize size(g.pw, g.ph);
  zvo::emf::RecordingCanvas measure(size, zvo::gdi::DeviceInfo::printer(size, g.dpiX, g.dpiY, size, QPoint()));
  g.canvas = &measure;
  ApplyFont(measure, TtxtFontdata{}, g.dpiY);
  const QSize cell = p.TextCell();
  g.cw = cell.width();
  g.ch = cell.height();
  if (int64_t(g.cw) * g.ch < 1 || PrwItems.empty()) return false;
  p.NewPage();

  const int32_t dataH = p.DataHeightScrPixs();
  std::vector<TTextPcon> recs;
  for (TModiControl* m : PrwItems) {
    if (!m->Visible()) continue;
    if (IsHtmlKind(m->ObjectType())) {
      if (m->WEBFormData.MainTrode) AddTextCellsSorted(*m, recs, dataH);
      continue;
    }
    if (const TRichMemoEdit* edit = m->TextControl()) InsertSorted(recs, TextItemRecord(*m, *edit, g, dataH), dataH);
  }

  int32_t count = countNeeded;
  const int32_t passes = countNeeded >= 1 ? 2 : 1;
  bool cut = false;
  for (int32_t pass = 0; pass < passes; ++pass) {
    if (pass > 0) {
      count = int32_t(p.TextDataPages.size());
      FPageCount = count;
      for (TTextPcon& r : recs) {
        r.blPrintedOK = false;
        r.intPrintedBottom = 0;
      }
    }
    cut = BuildPass(recs, p, count, pass + 1 == passes, g);
  }
  FOutputCut = cut;
  if (cut) ShowWarning(PageLimitWarning());

  for (size_t i = 0; i < p.TextDataPages.size(); ++i) {
    if (i > 0) p.NewPage();
    DrawTextPage(p.TextDataPages[i], p, g);
  }
  return true;
}

}  // namespace zvox
