// Line wrapping, width fitting and text output with angle and frames.
#include <QHash>
#include <algorithm>

#include "platform/text/TextConversion.h"
#include "common/TextDraw.h"
#include "common/TextFont.h"

namespace zvox {
namespace {

using zvo::gdi::Canvas;

// Openers keep the next character on their piece; closers join the piece before them
// and may hang past a line's end.
const QString kOpeners = QStringLiteral("<{[(《【“（");
// The blank and the ideographic space count as closers too, so a blank stays with the word before
// it.
const QString kClosers = QString::fromUtf16(
    u",>.?/}]:\";'!%)-\uFF0C\u300B\u3002\uFF1F\u3001\u3011}\uFF1A\u201D\uFF1B\u2019\uFF01\u00B7%\uFF09 -\u3000");

// The text as characters: a surrogate pair stays one character.
QStringList characters(const QString& text) {
  QStringList out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    out << text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
  }
  return out;
}

// The size test comes first: a surrogate pair is two units and never matches.
bool isOpener(const QString& c) { return c.size() == 1 && kOpeners.contains(c[0]); }
bool isCloser(const QString& c) { return c.size() == 1 && kClosers.contains(c[0]); }
bool isBlank(const QString& c) { return c == QLatin1String(" "); }

// Bytes of the character in the system's ANSI code page: 2 for a double-byte character.
class AnsiLength {
 public:
  // ASCII skips the encoder, and other characters are encoded once per instance.
  int operator()(const QString& c) {
    if (c.size() == 1 && c[0].unicode() < 0x80) return 1;
    if (auto it = cache_.constFind(c); it != cache_.cend()) return *it;
    const int n = zvo::text::encode(c, QString()).size() > 1 ? 2 : 1;
    cache_.insert(c, n);
    return n;
  }

 private:
  QHash<QString, int> cache_;
};

// Blanks as the wrapping rules see them: control characters and the space.
QString trimmedRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].unicode() <= 0x20) --n;
  return s.left(n);
}

QString trimmed(const QString& s) {
  const QString right = trimmedRight(s);
  qsizetype i = 0;
  while (i < right.size() && right[i].unicode() <= 0x20) ++i;
  return right.mid(i);
}

}  // namespace

// Neat mode makes every character a piece of its own. Otherwise "ab cd" gives "ab " and "cd", and
// "(中文)" gives "(中" and "文)". Joined together, the pieces always give back the text.
QStringList SplitWords(const QString& text, bool neat) {
  const QStringList chars = characters(text);
  if (neat) return chars;
  QStringList pieces;
  if (chars.isEmpty()) return pieces;
  AnsiLength len;
  QString piece = chars[0];
  int cls = len(chars[0]);
  for (qsizetype i = 1; i < chars.size(); ++i) {
    const QString& c = chars[i];
    const QString& p = chars[i - 1];
    if (isOpener(p) || (isCloser(c) && !isBlank(p)) || (isBlank(c) && isBlank(p))) {
      piece += c;
      // The piece takes the class of the character the opener brought in, so "(中" ends like any
      // double-byte piece.
      if (isOpener(p)) cls = len(c);
      continue;
    }
    const int n = len(c);
    // Within one class only a blank or hyphen before the character breaks: "well-known" splits
    // after the hyphen, while "3.14" stays whole because its point was joined as a closer. A
    // change of class always breaks.
    bool brk = n == cls ? (isBlank(p) || p == QLatin1String("-")) : true;
    if (cls == 2) brk = true;  // every double-byte character ends its piece
    if (brk) {
      pieces << piece;
      piece = c;
      cls = n;
    } else {
      piece += c;
    }
  }
  if (!piece.isEmpty()) pieces << piece;
  return pieces;
}

// Each piece is tried in turn: added to the current line, added as its end, moved to a new line,
// or cut up by characters. The requested font stays selected on the canvas, and an exception
// returns the lines made so far.
QStringList WrapTextLines(Canvas& canvas, const QString& text, const QString& fontName, int width, int fontHeight,
                          int charset, bool neat) {
  QStringList lines;
  try {
    zvo::gdi::LogFont font = canvas.font();
    if (font.charSet != charset || font.faceName != fontName || font.height != fontHeight) {
      font.charSet = charset;
      font.faceName = fontName;
      font.height = fontHeight;
      canvas.setFont(font);
    }
    auto w = [&](const QString& s) { return canvas.textExtent(s).width(); };
    // A width below one blank yields no lines at all, as does an empty text.
    if (width < w(QStringLiteral(" ")) || text.isEmpty()) return lines;

    QString all = text;
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
      // An empty paragraph passes here and keeps its line, so "a\n\nb" gives three.
      if (w(paragraph) <= width) {
        lines << paragraph;
        continue;
      }
      QString current;
      bool hang = false;
      for (const QString& piece : SplitWords(paragraph, neat)) {
        if (w(current + piece) < width && w(piece) < width) {
          current += piece;
          hang = false;
          continue;
        }
        // Blanks at a line's end may run past the width. They are kept in the line, so callers
        // measuring it can find it wider than asked.
        if (w(trimmedRight(current + piece)) <= width) {
          lines << current + piece;
          current.clear();
          hang = false;
          continue;
        }
        // A lone character is not left on a line by itself; it stays with the piece and is handled
        // below.
        if (characters(current).size() >= 2) {
          lines << current;
          current.clear();
          // Keeps a closer from starting the next line. Only one hangs: a second one in a row
          // begins the new line.
          if (neat && isCloser(piece) && !hang) {
            lines.last() += piece;  // closing punctuation hangs past the width
            hang = true;
            continue;
          }
        }
        if (w(current + piece) < width) {
          current += piece;
        } else {
          const QString whole = current + piece;
          current.clear();
          const QString core = trimmed(whole);
          // Cut by characters when even the trimmed text is too wide: ten characters of 8 pixels
          // in a width of 30 give three lines of three, and the last character stays current for
          // the next piece to join. The check for an empty run lets a character wider than the
          // line have a line of its own.
          if (w(core) > width) {
            QString run;
            for (const QString& c : characters(core)) {
              if (!run.isEmpty() && w(run + c) > width) {
                lines << run;
                run = c;
              } else {
                run += c;
              }
            }
            current = run;
          } else {
            lines << whole;
          }
        }
        hang = false;
      }
      // A remainder of nothing but blanks adds no line.
      if (!trimmed(current).isEmpty()) lines << current;
    }
  } catch (const std::exception&) {
  }
  return lines;
}

// Steps the spacing one pixel at a time and leaves the result on the canvas, so the caller
// restores it. Shrinking stops at 0 even if the text is still too wide. Growing stops once the
// width is reached and may overshoot: four characters of 10 pixels in a width of 50 end at spacing
// 4, measuring 52. The limit of 500 ends the loop when spacing cannot widen the text, as with a
// single character.
int FitTextCharExtra(Canvas& canvas, const QString& text, int width) {
  // The spacing after the last character does not count.
  auto measure = [&] { return canvas.textExtent(text).width() - canvas.textCharacterExtra(); };
  int extra = canvas.textCharacterExtra();
  if (measure() > width) {
    while (extra > 0 && measure() > width) canvas.setTextCharacterExtra(--extra);
  } else if (measure() < width) {
    while (measure() < width && extra <= 500) canvas.setTextCharacterExtra(++extra);
  }
  return canvas.textCharacterExtra();
}

void TextOutFitWidth(Canvas& canvas, const QString& text, int x, int y, int width, int angle, int frameCode) {
  const int saved = canvas.textCharacterExtra();
  FitTextCharExtra(canvas, text, width);
  TextOutEx(canvas, x, y, angle, 100, frameCode, text);
  // Restored only after drawing, because the frame reads the fitted spacing from the canvas.
  if (canvas.textCharacterExtra() != saved) canvas.setTextCharacterExtra(saved);
}

// Only a call with all three values zero draws in the canvas font as it stands; any other goes
// through a temporary font and also changes the background colour.
void TextOutEx(Canvas& canvas, int x, int y, int angle, int weightExtra, int frameCode, const QString& text) {
  if (angle == 0 && weightExtra == 0 && frameCode == 0) canvas.textOut(x, y, text);
  else TextOutAngle(canvas, QPoint(x, y), angle, weightExtra, frameCode, text);
}

}  // namespace zvox
