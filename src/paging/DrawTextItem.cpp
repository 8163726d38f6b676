// The text drawer: wraps the item's text once per start, outputs the lines
// that fit this page (rotated by the item's angle) and, for multi-page texts,
// keeps the rest for the following pages.
#include <cmath>

#include "common/BaseProcUnit.h"
#include "paging/DrawItemFrame.h"
#include "paging/DrawPrintCanvasUnit.h"
#include "common/TextFont.h"

namespace zvox {

using namespace drawframe;
using zvo::gdi::Canvas;

namespace {

int TextWidth(Canvas& canvas, const QString& s) { return canvas.textExtent(s).width(); }

// Drops trailing white space, so blanks or line breaks at the end of a text do not wrap into empty
// lines.
QString TrimRight(const QString& s) {
  int n = s.size();
  while (n > 0 && s.at(n - 1).isSpace()) --n;
  return s.left(n);
}

// Starts from the canvas's current font, so the fields not set here keep their values. The
// transparent background leaves what is under the text visible.
void SelectEditFont(Canvas& canvas, const TRichMemoEdit& edit) {
  zvo::gdi::LogFont f = canvas.font();
  f.charSet = edit.FontCharset;
  f.faceName = edit.FontName;
  f.height = edit.FontHeight;
  f.weight = (edit.FontStyle & fsBold) ? zvo::gdi::FW_BOLD : zvo::gdi::FW_NORMAL;
  f.italic = edit.FontStyle & fsItalic;
  f.underline = edit.FontStyle & fsUnderline;
  f.strikeOut = edit.FontStyle & fsStrikeOut;
  canvas.setFont(f);
  canvas.setTextColor(zvo::gdi::ColorRef(edit.FontColor));
  zvo::gdi::Brush b = canvas.brush();
  b.style = zvo::gdi::BS_NULL;
  canvas.setBrush(b);
  canvas.setBkMode(zvo::gdi::TRANSPARENT);
}

// Puts the character extra back however the drawer leaves.
struct CharExtraGuard {
  Canvas& canvas;
  int saved;
  ~CharExtraGuard() {
    if (canvas.textCharacterExtra() != saved) canvas.setTextCharacterExtra(saved);
  }
};

}  // namespace

// Outputs wrapped lines from index intPrintedBottom on and advances it line by line, in measuring
// passes too. False means a later page is needed: the item starts there, or a cptMulPage text has
// lines left. Other types drop the lines that do not fit.
bool DrawTextItem(Canvas& canvas, TModiControl& item, int page, int pageCount, int boxHeight, int boxWidth,
                  bool draw) {
  item.rtPrintedRectBypage = QRect();
  const TRichMemoEdit* edit = item.TextControl();
  if (!edit) return true;
  const TPRNPageType type = item.ptPageType();
  QString text = edit->Text;
  if (type == cptPageNo || type == cptPageCount) {
    if (page < item.intNumberStartPage) return true;
    text = FormatPageNumberText(text, type, item.intNumberStartPage, item.intStartNumberValue, page, pageCount);
  }
  SelectEditFont(canvas, *edit);
  // The line step: a FontHeight of -20 with a spacing of 2 gives 28 + 2 = 30.
  const int ls = RoundInt(std::abs(edit->FontHeight) * 1.4) + item.intTextLineSpacing;

  if (LiesOnLaterPage(item, page, boxHeight, item.intPrnTop)) return false;
  const PagePlace p = PlaceOnPage(item, boxHeight, true, item.intPrintedBottom > 0);
  const int left = p.left, top = p.top;
  int h = p.height;
  // Keeps room for the last line, as the loop below admits a line whose top is at h: with
  // boxHeight 1000, top 900 and ls 30, h is 70, the lines start at 0, 30 and 60, and the text ends
  // at 990.
  if (type == cptMulPage && (long long)top + h > boxHeight) h = boxHeight - top - ls;

  // The extra is restored in every case, so measuring with a canvas leaves it
  // as it was and a later pass wraps the same lines.
  CharExtraGuard guard{canvas, canvas.textCharacterExtra()};
  // Must come before the wrapping, which measures with this extra.
  if (item.intLetterSpacing != 0) {
    const int extra = canvas.textCharacterExtra() + item.intLetterSpacing;
    if (extra != 0) canvas.setTextCharacterExtra(extra);
  }

  int ww = item.intPrnWidth > 0 ? item.intPrnWidth - 9 : item.intPrnWidth;
  // A narrow item still gets the width of one space, so the wrap width does not turn negative.
  ww = std::max(ww, TextWidth(canvas, QStringLiteral(" ")));

  // A continued text reuses the stored lines, because intPrintedBottom is an index into them.
  if (item.intPrintedBottom == 0 || item.tmpTextAreass.isEmpty())
    item.tmpTextAreass = WrapTextLines(canvas, TrimRight(text), canvas.font().faceName, ww, canvas.font().height,
                                       canvas.font().charSet, item.blTextNeatRow);
  if (item.tmpTextAreass.isEmpty()) return true;
  if (draw) NoteOutput(item, page);

  const int angle = item.GetintAngle();
  const double rad = angle * 3.141592653589793 / 180.0;
  const double ca = std::cos(rad), sa = std::sin(rad);
  auto drawAt = [&](int ax, int index, const QString& line, bool fit) {
    const long long k = (long long)index * ls;
    // Rotates the offset along the line (ax) and across the lines (k): at 90 degrees dx = k and dy
    // = -ax, so text runs upwards and the lines follow to the right.
    const int dx = RoundInt(ax * ca) + RoundInt(k * sa);
    const int dy = -RoundInt(ax * sa) + RoundInt(k * ca);
    if (draw)
      ForEachCopy(item, left, top, boxWidth, boxHeight, item.intPrnWidth, item.intPrnHeight, [&](int ox, int oy) {
        const int x = left + dx + ox, y = top + dy + oy;
        if (fit) TextOutFitWidth(canvas, line, x, y, item.intPrnWidth, angle, item.intTextFrame);
        else TextOutEx(canvas, x, y, angle, 100, item.intTextFrame, line);
      });
    return QPoint(dx, dy);
  };
  auto padOf = [&] { return item.strDefEnCNSpace.isEmpty() ? QStringLiteral(" ") : item.strDefEnCNSpace; };

  bool result = true;
  const int first = item.intPrintedBottom;
  if (first == 0) item.intTextLinesByPage = 0;
  for (int i = first; i < item.tmpTextAreass.size(); ++i) {
    // The first line is output even if it does not fit, so each page moves the text on and the
    // paging comes to an end.
    if (i > first && (long long)h < (long long)(i - first) * ls) {
      if (type == cptMulPage) result = false;
      const int n = i - first;
      if (item.intTextLinesByPage < n) {
        // The first full page sets the count, reduced by off's share of h: 10 lines, off 50 and h
        // 300 give 10 - 1 = 9. Later pages can only raise it.
        const int off = item.pSecondOffUnit2.iTopOffValue;
        item.intTextLinesByPage =
            (item.intTextLinesByPage == 0 && off != 0 && h != 0) ? n - int((long long)off * n / h) : n;
      }
      break;
    }
    QString line = item.tmpTextAreass.at(i);
    if (item.intSpacePatch > 0 && draw) {
      QString pad;
      if (!line.isEmpty()) {
        const double perChar = double(TextWidth(canvas, line)) / line.size();
        // Halfway between the two space widths: with 12 and 6 it is 9, so an average character of
        // 7 gets the narrow space and one of 11 the ideographic one.
        const double half =
            (TextWidth(canvas, QStringLiteral("\u3000")) + TextWidth(canvas, QStringLiteral(" "))) / 2.0;
        pad = perChar <= half ? QStringLiteral(" ") : QStringLiteral("\u3000");
        item.strDefEnCNSpace = pad;
      } else {
        pad = padOf();
      }
      const int pw = TextWidth(canvas, pad);
      if (pw > 0) {
        // Rounded down, so the padding stays within ww: 91 - 50 leaves 41, and a pad of 6 fits 6
        // times.
        const int count = int(std::trunc(double(ww - TextWidth(canvas, line)) / pw));
        if (count > 0) line += pad.repeated(count);
      }
    }
    const int ax = TextAlignOffset(&canvas, line, edit->Alignment, item.intPrnWidth);
    const QPoint d = drawAt(ax, i - first, line, item.GetintAlignJustify() >= 1);
    SetPrintedRect(item, left, top, left + d.x() + item.intPrnWidth, top + d.y() + ls);
    item.intPrintedBottom += 1;
  }

  // Pad lines fill the rest of the box.
  if (item.intSpacePatch > 0 && result && draw && !item.blRepeat && ls > 0) {
    const int m = item.intPrintedBottom - first;
    // A short last page is filled up to the line count of the earlier pages: 9 with 4 lines output
    // gives 5 pad lines. Otherwise the free height decides: h 300, ls 30 and 7 lines give 3.
    const int k = (item.intTextLinesByPage >= 1 && item.intTextLinesByPage > m) ? item.intTextLinesByPage - m
                                                                                 : RoundInt(double(h - m * ls) / ls);
    const QString pad = padOf();
    const int pw = TextWidth(canvas, pad);
    if (k > 0 && pw > 0) {
      const QString padLine = pad.repeated(std::max(0, int(std::trunc(double(ww) / pw))));
      const int ax = TextAlignOffset(&canvas, padLine, edit->Alignment, item.intPrnWidth);
      for (int j = 0; j < k; ++j) {
        // Continues the line index after the text, with the same rotation as drawAt.
        const long long kk = (long long)(m + j) * ls;
        const int x = left + RoundInt(ax * ca) + RoundInt(kk * sa);
        const int y = top - RoundInt(ax * sa) + RoundInt(kk * ca);
        TextOutEx(canvas, x, y, angle, 100, item.intTextFrame, padLine);
      }
    }
  }
  return result;
}

}  // namespace zvox
