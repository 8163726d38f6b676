// Canvas::drawText: GDI's DrawText, laid out on the canvas's own text output.
#include <algorithm>
#include <numeric>

#include "platform/gdi/Canvas.h"

namespace zvo::gdi {

namespace {

// Text is what gets measured and drawn, with prefixes already stripped; underline indexes into it
// and may lie past its end once blanks are trimmed, so drawing checks the range.
struct Line {
  QString text;
  qsizetype underline = -1;  // index of the character a prefix marked, or -1
};

// The ranges also take in kana, CJK punctuation and full-width forms. Hangul syllables and
// surrogates fall outside, so such text breaks only at blanks.
bool isIdeograph(QChar c) {
  const ushort u = c.unicode();
  return (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// "&x" marks x, "&&" is one "&"; the first mark counts.
Line stripPrefix(const QString& text) {
  Line out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      // A lone "&" at the very end is dropped.
      if (i + 1 >= text.size()) break;
      ++i;
      // The size before appending is the marked character's index in the stripped text: "Sa&ve"
      // gives "Save" and 2.
      if (text[i] != u'&' && out.underline < 0) out.underline = out.text.size();
    }
    out.text += text[i];
  }
  return out;
}

class Layout {
 public:
  // At least 1 for the average width keeps the tab divisions from dividing by zero.
  Layout(const Canvas& canvas, int format)
      : canvas_(canvas), expandTabs_(format & DT_EXPANDTABS), tabWidth_(8 * std::max(1, canvas.textMetrics().aveCharWidth)) {}

  int width(const QString& text) const {
    if (!expandTabs_ || !text.contains(u'\t')) return canvas_.textExtent(text).width();
    int x = 0;
    const auto parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      x += canvas_.textExtent(parts[i]).width();
      // A tab moves to the next stop even from exactly on one: with stops every 56, 30 goes to 56
      // and 56 to 112. draw() must step the same way, or alignment and underlines drift from the
      // text.
      if (i + 1 < parts.size()) x = (x / tabWidth_ + 1) * tabWidth_;
    }
    return x;
  }

  // x offsets of each segment between tabs.
  void draw(Canvas& canvas, int x, int y, const QString& text) const {
    if (!expandTabs_ || !text.contains(u'\t')) {
      canvas.textOut(x, y, text);
      return;
    }
    int pos = 0;
    const auto parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (!parts[i].isEmpty()) canvas.textOut(x + pos, y, parts[i]);
      pos += canvas_.textExtent(parts[i]).width();
      if (i + 1 < parts.size()) pos = (pos / tabWidth_ + 1) * tabWidth_;
    }
  }

 private:
  const Canvas& canvas_;
  bool expandTabs_;
  int tabWidth_;
};

// Pieces a line may break between: a word with its trailing blanks, or one ideograph.
QStringList breakPieces(const QString& text) {
  QStringList pieces;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool blank = c == u' ' || c == u'\t';
    if (!current.isEmpty() && !blank && (current.back() == u' ' || current.back() == u'\t' || isIdeograph(c) || isIdeograph(current.back()))) {
      pieces << current;
      current.clear();
    }
    current += c;
  }
  if (!current.isEmpty()) pieces << current;
  return pieces;
}

QString trimmedRight(QString s) {
  while (!s.isEmpty() && (s.back() == u' ' || s.back() == u'\t')) s.chop(1);
  return s;
}

QString trimmedLeft(QString s) {
  qsizetype i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  return s.mid(i);
}

}  // namespace

int Canvas::drawText(const QString& source, Rect& rect, int format) {
  const Layout layout(*this, format);
  const int lineHeight = textMetrics().height;
  const int boxWidth = rect.width();

  // Paragraphs, then lines.
  QStringList paragraphs;
  // Line breaks vanish without leaving a blank, so "a\r\nb" becomes "ab".
  if (format & DT_SINGLELINE) {
    QString one = source;
    one.remove(u'\r');
    one.remove(u'\n');
    paragraphs << one;
  } else {
    QString text = source;
    // Pairs go first, or each would count as two breaks. Empty paragraphs stay as empty lines and
    // add to the height.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    paragraphs = text.split(u'\n');
  }

  std::vector<Line> lines;
  for (const QString& paragraph : paragraphs) {
    const Line marked = (format & DT_NOPREFIX) ? Line{paragraph, -1} : stripPrefix(paragraph);
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || layout.width(marked.text) <= boxWidth) {
      lines.push_back(marked);
      continue;
    }
    qsizetype consumed = 0;  // characters of the paragraph already in earlier lines
    QString current;
    auto flush = [&](const QString& piece) {
      Line line{trimmedRight(current), -1};
      // Counts include the blanks trimmed from the stored line, so the index stays aligned: "Open
      // &file" marks 5, "Open " consumes 5, and the mark lands at 0 on the next line.
      if (marked.underline >= consumed && marked.underline < consumed + current.size()) line.underline = marked.underline - consumed;
      lines.push_back(line);
      consumed += current.size();
      current.clear();
      const QString rest = trimmedLeft(piece);
      consumed += piece.size() - rest.size();
      current = rest;
    };
    for (const QString& piece : breakPieces(marked.text)) {
      // An empty line takes any piece, so a word wider than the box overflows on its own line.
      // Trailing blanks don't count towards the fit.
      if (current.isEmpty() || layout.width(trimmedRight(current + piece)) <= boxWidth) {
        current += piece;
      } else {
        flush(piece);
      }
    }
    Line last{trimmedRight(current), -1};
    if (marked.underline >= consumed) last.underline = marked.underline - consumed;
    lines.push_back(last);
  }

  if (format & DT_END_ELLIPSIS) {
    const QString dots = QStringLiteral("...");
    for (Line& line : lines) {
      if (layout.width(line.text) <= boxWidth) continue;
      QString t = line.text;
      while (!t.isEmpty() && layout.width(t + dots) > boxWidth) t.chop(1);
      line.text = t + dots;
      // The marked character was cut away, so its index would now point into the dots.
      if (line.underline >= t.size()) line.underline = -1;
    }
  }

  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, layout.width(line.text));
  const int textHeight = int(lines.size()) * lineHeight;
  int top = rect.top;
  if (format & DT_SINGLELINE) {
    // With a box from 10 to 50 and a 16-pixel line, centring gives 10 + (40 - 16) / 2 = 22.
    if (format & DT_VCENTER) top = rect.top + (rect.height() - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rect.bottom - lineHeight;
  }

  // Measuring returns before any canvas state changes. Wrapping has already used the incoming
  // width; left and top stay.
  if (format & DT_CALCRECT) {
    rect.right = rect.left + widest;
    rect.bottom = rect.top + textHeight;
    return textHeight;
  }

  const int level = saveDC();
  // The loop passes each line's top left corner, so the caller's alignment must not apply;
  // restoreDC brings it and the clip back.
  setTextAlign(TA_TOP | TA_LEFT);
  if (!(format & DT_NOCLIP)) intersectClipRect(rect);
  const TextMetrics metrics = textMetrics();
  int y = top;
  for (const Line& line : lines) {
    const int w = layout.width(line.text);
    int x = rect.left;
    // A line wider than the box gets a negative offset and spills evenly over both sides.
    if (format & DT_CENTER) x = rect.left + (boxWidth - w) / 2;
    else if (format & DT_RIGHT) x = rect.right - w;
    layout.draw(*this, x, y, line.text);
    if (line.underline >= 0 && line.underline < line.text.size()) {
      const int ux = x + layout.width(line.text.left(line.underline));
      // The extra spacing after the character is taken off, and the mark stays at least one pixel
      // wide.
      const int uw = layout.width(line.text.mid(line.underline, 1)) - textCharacterExtra();
      const int uy = y + metrics.ascent + 1;
      fillRect({ux, uy, ux + std::max(1, uw), uy + 1}, Brush{BS_SOLID, textColor(), 0});
    }
    y += lineHeight;
  }
  restoreDC(level);
  // The distance from the box's top to the bottom of the last line, including any vertical offset.
  return (top - rect.top) + textHeight;
}

}  // namespace zvo::gdi
