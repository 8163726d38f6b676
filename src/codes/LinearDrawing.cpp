#include "codes/LinearDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zvo::codes {
namespace {

using zvo::gdi::Brush;
using zvo::gdi::Canvas;
using zvo::gdi::LogFont;
using zvo::gdi::Pen;
using zvo::gdi::Rect;

constexpr ColorRef kRed = 0x0000FF;
constexpr int kFontPixelsPerInch = 96;  // fonts keep their size in points at screen density
constexpr int kMaxExtraSpacing = 500;
constexpr int kMaxPadding = 1 << 15;  // blanks on a side: wider than any page at any density

// GDI's MulDiv: the exact quotient rounded half away from zero.
int mulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  const long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
  return int((p < 0) != (c < 0) ? -q : q);
}

constexpr long long kFar = 1 << 28;
int roundEven(double v) { return int(std::clamp(std::nearbyint(v), -double(kFar), double(kFar))); }

int sumWidths(const TBarCode& code, const QString& modules) {
  int length = 0;
  for (QChar m : modules) length += ModuleWidthOf(code, m).width;
  return length;
}

void drawError(Canvas& canvas, const TBarCode& code) {
  Brush b = canvas.brush();
  b.style = zvo::gdi::BS_NULL;
  canvas.setBrush(b);
  canvas.setBkMode(zvo::gdi::TRANSPARENT);
  LogFont f = canvas.font();
  f.height = code.FontHeight;
  canvas.setFont(f);
  canvas.setTextColor(kRed);
  canvas.textOut(code.Left, code.Top, QStringLiteral("BarCode Error:type or data invalid!"));
}

}  // namespace

QPoint RotatePoint(QPointF p, int angle) {
  const double a = angle * std::numbers::pi / 180.0;
  // Quarter turns exactly, so right-angled symbols land on whole pixels.
  double c = std::cos(a), s = std::sin(a);
  if (angle % 90 == 0) {
    const int q = ((angle / 90) % 4 + 4) % 4;
    c = q == 0 ? 1 : q == 2 ? -1 : 0;
    s = q == 1 ? 1 : q == 3 ? -1 : 0;
  }
  return QPoint(roundEven(p.x() * c + p.y() * s), roundEven(-p.x() * s + p.y() * c));
}

QPoint OffsetPoint(QPoint p, QPoint origin) {
  // Far outside any device, but never past the integer range.
  auto add = [](int a, int b) { return int(std::clamp<long long>((long long)a + b, -kFar, kFar)); };
  return QPoint(add(p.x(), origin.x()), add(p.y(), origin.y()));
}


ModuleWidth ModuleWidthOf(const TBarCode& code, QChar module) {
  const char16_t c = module.unicode();
  if (c >= u'0' && c <= u'3') return {code.modules[c - u'0'], ModuleKind::Space};
  if (c >= u'5' && c <= u'8') return {code.modules[c - u'5'], ModuleKind::Bar};
  if (c >= u'A' && c <= u'D') return {code.modules[c - u'A'], ModuleKind::ShortBar};
  return {code.modules[0], ModuleKind::Space};
}

int FitBarCodeModul(const TBarCode& code) {
  // The module string does not depend on the module width, and the symbol's length grows with
  // it: the largest width whose length stays within Width is found from the counts of each
  // width class, without encoding once per pixel of Width (a huge Width would never end).
  TBarCode r = code;
  r.Modul = 1;
  const QString modules = GetBarCodeModules(r);
  if (modules.isEmpty()) return -1;
  long long count[4] = {0, 0, 0, 0};
  for (QChar m : modules) {
    const char16_t c = m.unicode();
    const int cls = c >= u'0' && c <= u'3' ? c - u'0' : c >= u'5' && c <= u'8' ? c - u'5' : c >= u'A' && c <= u'D' ? c - u'A' : 0;
    ++count[cls];
  }
  auto length = [&](long long modul) {
    const long long wide = std::llround(std::nearbyint(double(modul) * r.Ratio));
    return count[0] * modul + count[1] * wide + count[2] * (wide * 3 / 2) + count[3] * wide * 2;
  };
  if (length(1) <= 0) return 1;
  const double perModule = count[0] + r.Ratio * (count[1] + 1.5 * count[2] + 2.0 * count[3]);
  long long m = std::max(1LL, (long long)(double(code.Width) / perModule) - 2);
  if (length(m) > code.Width) return 1;
  while (m < INT_MAX && length(m + 1) <= code.Width) ++m;
  return int(m);
}

int DrawBarCode(Canvas& canvas, const TBarCode& code) {
  TBarCode r = code;
  const int m = FitBarCodeModul(r);
  if (m <= 0) {
    drawError(canvas, r);
    return code.BarsWidth;
  }
  r.Modul = m;
  const QString modules = GetBarCodeModules(r);
  const int length = sumWidths(r, modules);
  r.BarsWidth = length > 0 ? length : r.Width;
  PaintBarCodeModules(r, modules, canvas);
  return r.BarsWidth;
}

void PaintBarCodeModules(const TBarCode& code, const QString& modules, Canvas& canvas) {
  const QPoint origin(code.Left, code.Top);
  const bool quarter = code.Angle % 90 == 0;
  // The bars stand on the top of the text band; short bars stand on the same line.
  long long area = code.Height;
  if (code.blShowText) area -= std::llabs((long long)code.FontHeight);
  const int barArea = int(std::clamp(area, -kFar, kFar));
  const int shortHeight = barArea * 2 / 5;
  QPoint textOrigin = OffsetPoint(RotatePoint(QPointF(0, barArea), code.Angle), origin);

  int x = 0;
  for (QChar module : modules) {
    const ModuleWidth mw = ModuleWidthOf(code, module);
    const int w = mw.width;
    const ColorRef color = mw.kind == ModuleKind::Space ? code.clBGColor : code.clColor;
    const int y0 = mw.kind == ModuleKind::ShortBar ? barArea - shortHeight : 0;
    if (color != clDefault && barArea > y0 && w > 0) {
      canvas.setPen(Pen{zvo::gdi::PS_SOLID, 1, color});
      canvas.setBrush(Brush{zvo::gdi::BS_SOLID, color});
      if (quarter) {
        const QPoint a = OffsetPoint(RotatePoint(QPointF(x, y0), code.Angle), origin);
        const QPoint b = OffsetPoint(RotatePoint(QPointF(x + w, barArea), code.Angle), origin);
        canvas.fillRect(Rect{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                             std::max(a.y(), b.y())},
                        canvas.brush());
      } else {
        const QPoint corners[4] = {
            OffsetPoint(RotatePoint(QPointF(x, y0), code.Angle), origin),
            OffsetPoint(RotatePoint(QPointF(x, barArea), code.Angle), origin),
            OffsetPoint(RotatePoint(QPointF(x + w - 1, barArea), code.Angle), origin),
            OffsetPoint(RotatePoint(QPointF(x + w - 1, y0), code.Angle), origin)};
        canvas.polygon(corners);
      }
    }
    x += w;
  }

  if (!code.blShowText || modules.isEmpty()) return;
  Brush clear = canvas.brush();
  clear.style = zvo::gdi::BS_NULL;
  canvas.setBrush(clear);
  LogFont f = canvas.font();
  f.charSet = zvo::gdi::DEFAULT_CHARSET;
  f.height = code.FontHeight;
  f.weight = zvo::gdi::FW_BOLD;
  f.escapement = f.orientation = 0;
  canvas.setFont(f);
  canvas.setTextColor(code.clColor & 0xFFFFFF);
  if (code.iTxtAlignment == 0) {
    TextOutJustified(canvas, code.strLastValue, textOrigin.x(), textOrigin.y(), code.BarsWidth, code.Angle);
    return;
  }
  QString text = code.strLastValue;
  if (code.iTxtAlignment == 2 || code.iTxtAlignment == 3) {
    // Blanks go on until the text is as wide as the bars. Padding stops once a blank no longer
    // widens the text (a font without a blank's width) and after kMaxPadding steps; the steps
    // are first taken many at a time, as one blank widens the text by a steady amount.
    const bool centre = code.iTxtAlignment == 2;
    auto pad = [&](int steps) {
      const QString blanks(steps, u' ');
      text = centre ? blanks + text + blanks : blanks + text;
    };
    int width = canvas.textExtent(text).width(), steps = 0;
    if (width < code.BarsWidth) {
      QString probe = text;
      pad(1);
      const int step = canvas.textExtent(text).width() - width;
      text = probe;
      if (step > 0) {
        const long long jump = std::min<long long>((static_cast<long long>(code.BarsWidth) - width) / step - 1, kMaxPadding);
        if (jump > 0) pad(int(jump)), steps = int(jump), width = canvas.textExtent(text).width();
      }
    }
    while (width < code.BarsWidth && steps < kMaxPadding) {
      const QString before = text;
      pad(1);
      const int next = canvas.textExtent(text).width();
      if (next <= width) {
        text = before;
        break;
      }
      width = next;
      ++steps;
    }
  }
  TextOutRotated(canvas, textOrigin, code.Angle, 100, text);
}

bool TextOutRotated(Canvas& canvas, QPoint at, int angle, int weightAddend, const QString& text) {
  canvas.setBkColor(canvas.brush().color & 0xFFFFFF);
  canvas.setTextColor(canvas.textColor() & 0xFFFFFF);
  if (canvas.brush().style == zvo::gdi::BS_NULL) canvas.setBkMode(zvo::gdi::TRANSPARENT);
  const LogFont previous = canvas.font();
  int weight = weightAddend + 400 + (previous.weight >= zvo::gdi::FW_BOLD ? 300 : 0);
  if (weight < 100) weight = 100;
  // The font's size in points, as the canvas font reports it, back to pixels.
  const int points = -mulDiv(previous.height, 72, kFontPixelsPerInch);
  LogFont rotated = previous;
  rotated.height = -mulDiv(points, kFontPixelsPerInch, 72);
  rotated.escapement = rotated.orientation = angle * 10;
  rotated.weight = weight;
  canvas.setFont(rotated);
  const int align = canvas.setTextAlign(zvo::gdi::TA_TOP | zvo::gdi::TA_LEFT);
  canvas.textOut(at.x(), at.y(), text);
  canvas.setTextAlign(align);
  canvas.setFont(previous);
  return true;
}

int FitTextSpacing(Canvas& canvas, const QString& text, int length) {
  int spacing = canvas.textCharacterExtra();
  auto width = [&] { return canvas.textExtent(text).width(); };
  if (width() > length) {
    while (width() > length && spacing > 0) canvas.setTextCharacterExtra(--spacing);
  } else {
    while (width() < length && spacing <= kMaxExtraSpacing) canvas.setTextCharacterExtra(++spacing);
  }
  return spacing;
}

void TextOutJustified(Canvas& canvas, const QString& text, int x, int y, int length, int angle) {
  const int remembered = canvas.textCharacterExtra();
  const int spacing = FitTextSpacing(canvas, text, length);
  TextOutRotated(canvas, QPoint(x, y), angle, 100, text);
  if (spacing != remembered) canvas.setTextCharacterExtra(remembered);
}

}  // namespace zvo::codes
