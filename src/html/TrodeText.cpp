/*
 * Draws one line of text on the node's canvas: background first, then font and colours, then the
 * glyphs. Horizontal text gets its vertical place from the box height, the element's name and any
 * sub- or superscript, and its underline and overline are drawn separately. Vertical writing modes
 * take a shorter way that turns the text by 90 degrees. The letter spacing is put back at the end,
 * after a failure too.
 */
#include "html/TrodeText.h"

#include <algorithm>
#include <cstdlib>

#include "common/BaseProcUnit.h"
#include "common/TextDraw.h"
#include "common/TextFont.h"
#include "html/HtmlTrace.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

using namespace zvo::gdi;

namespace {

bool isVerticalMode(const QString& mode) {
  return mode == QStringLiteral("tb-rl") || mode == QStringLiteral("bt-rl") || mode == QStringLiteral("tb-lr") ||
         mode == QStringLiteral("bt-lr");
}

}  // namespace

void DrawTrodeText(TPRNTrode* N, TRect R, TLineText L, const QString& given, int F) {
  if (!N || !N->pDrawCanvas) return;
  Canvas& canvas = *N->pDrawCanvas;
  int savedExtra = 0;
  bool extraSet = false;
  try {
    if (L.cSBKColor != clDefault) FillRectByPolygon(&canvas, L.cSBKColor, R);
    const QString text = given.isEmpty() ? L.ovLineText : given;
    if (N->ftFontLetterSpacing != 0) {
      savedExtra = canvas.setTextCharacterExtra(N->ftFontLetterSpacing);
      extraSet = true;
    }
    LogFont font = canvas.font();
    const bool quote = text == QStringLiteral("“") || text == QStringLiteral("”");
    // A lone curly quote keeps charset 1 if the node has it; any other text takes the line box's
    // charset.
    font.charSet = quote && N->ftFontCharset == 1 ? 1 : L.intPreCharset;
    font.faceName = L.strPreFontName;
    if (L.intTextHeight != 0) font.height = L.intTextHeight;
    font.weight = (N->ftFontStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    font.italic = N->ftFontStyle & fsItalic;
    font.underline = N->ftFontStyle & fsUnderline;
    font.strikeOut = N->ftFontStyle & fsStrikeOut;
    canvas.setFont(font);
    const ColorRef colour = ColorRef(N->ftFontColor) & 0xFFFFFF;
    Brush brush = canvas.brush();
    brush.style = BS_NULL;
    canvas.setBrush(brush);
    canvas.setBkColor(ColorRef(N->ndNodeBkColor) & 0xFFFFFF);
    canvas.setTextColor(colour);
    canvas.setBkMode(N->blLegendFamily ? OPAQUE : TRANSPARENT);

    // The CSS weight itself (100 to 900): bold is already in it.
    const int weight = std::clamp(N->ftFontOffWeight + 400, 100, 900);
    int h = font.height;
    int V = N->ndNodeVAlign;

    if (!isVerticalMode(N->ndWriteMode)) {
      // In a tall box the text is centred in a strip at the bottom: height 16 in a box of 60
      // leaves the lowest 36 pixels.
      if (V != 0 && std::abs(h) + R.height() / 3 < R.height()) {
        R.top = R.bottom - std::abs(h) - R.height() / 3;
        V = DT_VCENTER;
      }
      // With a font height of 18, a subscript's top moves down by 6 (12 without blDocType), a
      // superscript's bottom moves up by 18, and both are drawn at 15.
      if (N->blIsNDSub) {
        R.top += std::abs(N->blDocType ? RoundInt(h / 3.0) : RoundInt(2.0 * h / 3.0));
        h = RoundInt(5.0 * h / 6.0);
      } else if (N->blIsNDSup) {
        R.bottom -= std::abs(h);
        h = RoundInt(5.0 * h / 6.0);
      }
      LogFont made = font;
      made.height = h;
      made.weight = weight;
      // Underlining is left to DrawTextFrame below; kept in the font it would be drawn twice.
      made.underline = false;
      canvas.setFont(made);
      const int absH = std::abs(h);
      if (N->ndNodeName == QStringLiteral("textarea"))
        V = DT_TOP;
      else if (N->ndNodeName == QStringLiteral("input"))
        V = R.height() < absH ? DT_TOP : DT_VCENTER;
      else if ((R.height() - absH) / 2 < 3)
        V = DT_VCENTER;
      TRect box = R;
      canvas.drawText(text, box, V + F + 0x860);
      const int cap = text == QString(QChar(0x00A0)) ? R.width() : 0;
      // Half the spare height is added for the decoration lines: height 16 in a box of 30 passes
      // 16 + 7 = 23.
      const int o = absH < R.height() ? (R.height() - absH) / 2 : 0;
      if ((N->ftFontStyle & fsUnderline) && !N->blTextUnderlineAbove)
        DrawTextFrame(canvas, QPoint(R.left, R.top), 0, 0, 8, text, absH + o, cap);
      if (N->ndOverline || N->blTextUnderlineAbove)
        DrawTextFrame(canvas, QPoint(R.left, R.top), 0, 0, 7, text, absH + o, cap);
      canvas.setFont(font);
    } else {
      // Here sub- and superscripts only shift by a quarter of the font height and keep their size.
      // The font set above is used as it is, so boldness comes from the style flag and not from
      // `weight`.
      const int shift = std::abs(font.height / 4);
      if (N->blIsNDSup) R = TRect{R.left, R.top - shift, R.right, R.bottom - shift};
      else if (N->blIsNDSub) R = TRect{R.left, R.top + shift, R.right, R.bottom + shift};
      TextOutEx(canvas, R.right, R.top, -90, 100, 0, text);
    }
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "DrawTrodeText");
  }
  if (extraSet) canvas.setTextCharacterExtra(savedExtra);
}

}  // namespace zvox
