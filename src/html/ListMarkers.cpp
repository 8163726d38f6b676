/*
 * Turns a list item's type and number into marker text and paints that text beside the item's
 * first child. DrawListMarker picks the text and size from the item P, then DrawListMarkerText
 * takes font, colour and canvas from the child S and the writing mode from P. GetListMarkerText
 * settles bullets and "none" itself and leaves numbers to FormatListNumber, which chooses between
 * the alphabetic, roman and decimal forms.
 */
#include "html/ListMarkers.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include "common/TextFont.h"
#include "html/HtmlTrace.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

using namespace zvo::gdi;

namespace {

bool isBullet(const QString& type) {
  return type == QStringLiteral("disc") || type == QStringLiteral("circle") || type == QStringLiteral("square");
}

// Bijective numbering over the alphabet: 1 is its first letter, one past its last is two letters.
QString bijective(int32_t number, const QString& alphabet) {
  if (number < 1) return {};
  const int base = int(alphabet.size());
  QString out;
  int64_t n = number;
  while (n > 0) {
    // The decrement makes the digits run from 1 to the alphabet's size, with no zero. For 28 over
    // 26 letters: 27 % 26 gives "B", 27 / 26 leaves 1, which gives "A", so the text is "AB".
    --n;
    out.prepend(alphabet[int(n % base)]);
    n /= base;
  }
  return out;
}

// Standard roman numbers (40 is XL); outside 1 to 3999 the decimal number, as browsers show.
QString roman(int32_t number, bool capitals) {
  if (number < 1) return {};
  if (number > 3999) return QString::number(number);
  // The subtractive pairs stand between the plain values, so taking the largest that fits is
  // enough: 1994 becomes M, CM, XC, IV. The descending order is required.
  static const struct { int value; const char* text; } digits[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  QString out;
  int n = number;
  for (const auto& d : digits)
    while (n >= d.value) {
      out += QLatin1String(d.text);
      n -= d.value;
    }
  return capitals ? out : out.toLower();
}

}  // namespace

QString GetListMarkerText(bool extendedNames, const QString& type, int32_t number) {
  if (type == QStringLiteral("disc")) return QStringLiteral("●");
  if (type == QStringLiteral("circle")) return QStringLiteral("○");
  if (type == QStringLiteral("square")) return QStringLiteral("■");
  if (type == QStringLiteral("none")) return {};
  // A number below 1 in an alphabetic or roman type has no notation, so its marker is the full
  // stop alone.
  return FormatListNumber(extendedNames, type, number) + QLatin1Char('.');
}

QString FormatListNumber(bool extendedNames, const QString& listStyleType, int32_t number) {
  static const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  static const QString greek = QStringLiteral("αβγδεζηθικλμνξοπρστυφχψω");
  const QString type = listStyleType.toLower();
  if (type == QStringLiteral("decimal-leading-zero") && extendedNames && number < 10)
    return QLatin1Char('0') + QString::number(number);
  if (type == QStringLiteral("upper-alpha") || (extendedNames && type == QStringLiteral("upper-latin")))
    return bijective(number, upper);
  if (type == QStringLiteral("lower-alpha") || (extendedNames && type == QStringLiteral("lower-latin")))
    return bijective(number, upper.toLower());
  if (type == QStringLiteral("upper-roman")) return roman(number, true);
  if (type == QStringLiteral("lower-roman")) return roman(number, false);
  if (type == QStringLiteral("lower-greek") && extendedNames) return bijective(number, greek);
  return QString::number(number);
}

void DrawListMarker(TPRNTrode* P, TPRNTrode* S, const TRect& R) {
  if (!P || !S) return;
  // Without extended names, types such as "lower-greek" or "upper-latin" are drawn as decimal
  // numbers.
  const QString text = GetListMarkerText(false, P->ndListStyleType, P->intListValue);
  // Bullets have a fixed size of 5 points, whatever the item's font; numbers follow the item's
  // font size.
  const int32_t size = isBullet(P->ndListStyleType) ? 5 : P->ftFontSize;
  DrawListMarkerText(P, S, R, text, size, P->ndListStylePosition == QStringLiteral("inside"));
}

void DrawListMarkerText(TPRNTrode* P, TPRNTrode* S, const TRect& R, const QString& text, int32_t fontSize,
                        bool inside) {
  if (!P || !S || !S->pDrawCanvas) return;
  Canvas& canvas = *S->pDrawCanvas;
  try {
    // Font sizes are points at the screen density the trees were measured at.
    const int ppi = S->ZvoTrode ? S->ZvoTrode->iPixelsPerInch : 96;
    LogFont font = canvas.font();
    font.charSet = S->ftFontCharset;
    font.faceName = S->ftFontName;
    canvas.setTextColor(ColorRef(S->ftFontColor) & 0xFFFFFF);
    int lift = S->ftFontSize / 6;
    // Dividing by 144 gives half the size difference in pixels, which centres a smaller marker on
    // the line. With 12 point text, a 5 point bullet and 96 ppi: 2 + 4 - 1 = 5 pixels of lift.
    if (fontSize != S->ftFontSize) lift += int((S->ftFontSize - fontSize) * ppi / 144.0) - 1;
    // A negative height asks GDI for the character height without internal leading; 5 points at 96
    // ppi give -7.
    font.height = -int(std::lround(double(fontSize) * ppi / 72.0));
    font.weight = (S->ftFontStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    font.italic = S->ftFontStyle & fsItalic;
    font.underline = S->ftFontStyle & fsUnderline;
    font.strikeOut = S->ftFontStyle & fsStrikeOut;
    canvas.setFont(font);
    Brush brush = canvas.brush();
    brush.style = BS_NULL;
    canvas.setBrush(brush);

    int w = canvas.textExtent(text).width();
    // The full stop tells numbers from bullets. Bullets get a fixed gap of 9 pixels; numbers get 5
    // inside or 10 outside, less two thirds of the stop's own width.
    if (!text.contains(QLatin1Char('.')))
      w += 9;
    else
      w += (inside ? 5 : 10) - 2 * canvas.textExtent(QStringLiteral(".")).width() / 3;
    const int h = std::abs(font.height);
    const QString& mode = P->ndWriteMode;
    const bool vertical = mode == QStringLiteral("tb-rl") || mode == QStringLiteral("bt-rl") ||
                          mode == QStringLiteral("tb-lr") || mode == QStringLiteral("bt-lr");
    // In vertical writing the axes swap: the text width is taken off the top, and height and lift
    // are added to the left edge.
    if (!vertical)
      TextOutEx(canvas, R.left - w, R.bottom - h - lift, 0, 100, 0, text);
    else
      TextOutEx(canvas, R.left + h + lift, R.top - w, -90, 100, 0, text);
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "DrawListMarkerText");
  }
}

}  // namespace zvox
