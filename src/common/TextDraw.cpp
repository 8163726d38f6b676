/*
 * Draws rotated text with its frame, and fills backgrounds. The text is output in a temporary copy
 * of the canvas font; the frame is then built from the same angle and the canvas's own character
 * advances, so its lines follow the glyphs. Corners are found by stepping along the text's top
 * edge and shifting across it. The frame reads the character extra and text colour from the
 * canvas, so both must be set before the call.
 */
#include "common/TextDraw.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "common/BaseProcUnit.h"

namespace zvox {

using namespace zvo::gdi;

bool TextOutAngle(Canvas& canvas, QPoint point, int angle, int weightOffset, int frameCode, const QString& text) {
  // The canvas's text colour is its font colour already.
  canvas.setBkColor(canvas.brush().color);
  const LogFont previous = canvas.font();
  LogFont made = previous;
  made.height = -std::abs(previous.height);
  // The font takes tenths of a degree: 90 becomes 900.
  made.escapement = made.orientation = angle * 10;
  // An offset of 100 gives 500 for a normal font and 800 for a bold one; the result never drops
  // below 100.
  made.weight = std::max(100, weightOffset + (previous.weight >= FW_BOLD ? FW_BOLD : FW_NORMAL));
  canvas.setFont(made);
  bool ok = true;
  try {
    // Text in this face goes 4 pixels higher than in any other.
    const int y = previous.faceName == QStringLiteral("微软雅黑") ? point.y() - 4 : point.y();
    canvas.textOut(point.x(), y, text);
    // The frame starts from the unshifted point, and its distance is one less than the font
    // height: 15 for a height of 16.
    DrawTextFrame(canvas, point, angle, weightOffset, frameCode, text, std::abs(previous.height) - 1, 0);
  } catch (const std::exception&) {
    ok = false;
  }
  // Reached after a failed output too, so the caller's font comes back either way.
  canvas.setFont(previous);
  return ok;
}

void DrawTextFrame(Canvas& canvas, QPoint point, int angle, int weight, int frameCode, const QString& text,
                   int distance, int widthCap) {
  if (frameCode <= 0) return;
  const int x0 = canvas.textCharacterExtra();
  Brush brush = canvas.brush();
  brush.style = BS_NULL;
  canvas.setBrush(brush);
  // The pen thickens with the weight passed in: 100 gives 1 pixel, 400 gives 2.
  canvas.setPen(Pen{PS_SOLID, RoundInt(weight / 400.0) + 1, canvas.textColor()});

  const double theta = angle * 3.141592653589793 / 180.0;
  const double c = std::cos(theta), s = std::sin(theta);
  // Pixel rows grow downwards, hence the minus: at 90 degrees a step of 10 goes 10 pixels up.
  auto along = [&](double d) { return QPoint(point.x() + RoundInt(c * d), point.y() - RoundInt(s * d)); };
  // From the top edge to the bottom edge: straight down at 0 degrees, to the right at 90.
  const QPoint shift(RoundInt(s * std::abs(distance)), RoundInt(c * std::abs(distance)));
  auto across = [&](QPoint q) { return q + shift; };
  auto line = [&](QPoint a, QPoint b) {
    canvas.moveTo(a.x(), a.y());
    canvas.lineTo(b.x(), b.y());
  };
  auto ellipse = [&](QPoint a, QPoint b) { canvas.ellipse(Rect{a.x(), a.y(), b.x(), b.y()}); };

  // Widths per character (a surrogate pair or a base with its marks is one character).
  const std::vector<int> advances = canvas.textAdvances(text);
  std::vector<int> widths;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (widths.empty() || FontFace::startsCharacter(text, i)) widths.push_back(0);
    widths.back() += advances[size_t(i)];
  }

  QPoint firstS, firstS2, lastE, lastE2;
  int pre = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    // An advance includes the spacing after the character, which a character's own frame leaves
    // out. The cap below narrows only the frame; the next character still starts a full advance
    // on.
    int w = widths[i] - x0;
    if (widthCap > 0 && w > widthCap) w = widthCap;
    const QPoint S = along(pre), E = along(pre + w);
    // Grid edges lie in the middle of the spacing, so neighbours share one: with an advance of 12
    // and spacing of 2, a cell runs from -1 to 11 and the next starts at 11.
    const QPoint A = along(pre - x0 / 2.0), F = along(pre + w + x0 / 2.0);
    const QPoint S2 = across(S), E2 = across(E), A2 = across(A), F2 = across(F);
    if (i == 0) {
      firstS = S;
      firstS2 = S2;
    }
    lastE = E;
    lastE2 = E2;
    switch (frameCode) {
      case 1: line(S, E); break;
      case 2: line(S2, E2); break;
      case 3: line(S, S2); break;
      case 4: line(E, E2); break;
      case 5:
        line(S, E);
        line(S2, E2);
        line(S, S2);
        line(E, E2);
        break;
      case 6: ellipse(QPoint(S.x(), E.y()), QPoint(E2.x(), S2.y())); break;
      case 13:
      case 14:
        line(A, A2);
        if (frameCode == 13) {
          line(A, F);
          line(A2, F2);
        }
        // Each cell draws just its leading divider; the last one also closes the row.
        if (i + 1 == widths.size()) line(F, F2);
        break;
      default: break;
    }
    pre += widths[i];
  }
  if (widths.empty()) return;
  switch (frameCode) {
    case 7: line(firstS, lastE); break;
    case 8: line(firstS2, lastE2); break;
    case 9: line(firstS, firstS2); break;
    case 10: line(lastE, lastE2); break;
    case 11:
      line(firstS, lastE);
      line(firstS2, lastE2);
      line(firstS, firstS2);
      line(lastE, lastE2);
      break;
    case 12: ellipse(QPoint(firstS.x(), lastE.y()), QPoint(lastE2.x(), firstS2.y())); break;
    default: break;
  }
}

void FillRectByPolygon(Canvas* canvas, TColor color, const Rect& rect) {
  if (!canvas) return;
  Pen pen = canvas->pen();
  // Changes only the style bits, keeping the pen's other flags.
  pen.style = (pen.style & ~PS_STYLE_MASK) | PS_NULL;
  canvas->setPen(pen);
  Brush brush = canvas->brush();
  brush.color = ColorRef(color) & 0xFFFFFF;
  if (brush.style == BS_NULL) brush.style = BS_SOLID;  // a clear brush turns solid once coloured
  canvas->setBrush(brush);
  const QPoint corners[] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom},
                            {rect.left, rect.bottom}};
  canvas->polygon(corners);
}

}  // namespace zvox
