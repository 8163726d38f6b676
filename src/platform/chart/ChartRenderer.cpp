/*
 * Draws one chart in a single pass. The constructor fixes the scale from chart pixels to the
 * target, and draw() then cuts titles and legend off the free rectangle, gathers the data ranges
 * in computeScales, and lets placePlot settle the plot's front plane, projection and tick steps.
 * Walls, grid, series, axes, marks and legend follow, painted over one another in that order.
 * Geometry stays in chart pixels until devX and devY turn it into device pixels. The series
 * methods append anchors to marks_, which drawMarks reads later; nothing here empties that list,
 * so one renderer serves one drawing.
 */
#include "platform/chart/ChartRenderer.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace zvo::chart {

using gdi::rgb;

namespace {

constexpr ColorRef kBlack = rgb(0, 0, 0), kWhite = rgb(255, 255, 255), kGridColor = rgb(192, 192, 192),
                   kWallFrame = rgb(128, 128, 128);
// These distances are in chart pixels, so they grow and shrink with the target like the rest of
// the drawing.
constexpr double kTick = 4, kGap = 3, kMarkArm = 5, kMarkPad = 2, kSwatchW = 14, kSwatchH = 8;
constexpr double kBarWidth = 0.7;  // share of a category slot the bars of all bar series fill
constexpr double kDegree = std::numbers::pi / 180;

// The smallest rectangle around some points (QRectF ignores empty rectangles when uniting).
struct PointBounds {
  // Inside-out bounds let the first point set all four sides without a special case.
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  void add(QPointF p) {
    l = std::min(l, p.x());
    t = std::min(t, p.y());
    r = std::max(r, p.x());
    b = std::max(b, p.y());
  }
  QRectF rect() const { return l > r ? QRectF() : QRectF(QPointF(l, t), QPointF(r, b)); }
};

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int rounded(double v) { return int(std::lround(v)); }

// Device coordinates stay well inside int: huge or broken values (a radius of 1e300, NaN)
// are drawn far outside the chart, never through an overflow.
int device(double v) {
  // NaN and the infinities become offset 0, the target's left or top edge. The test must come
  // first, because std::clamp hands NaN on and lround has no defined result for it.
  if (!std::isfinite(v)) return 0;
  return int(std::lround(std::clamp(v, -1e7, 1e7)));
}

// Works on the three colour bytes one at a time: a channel of 200 at factor 0.6 becomes 120. A
// factor above 1 would stop at 255 instead of spilling into the next channel.
ColorRef shade(ColorRef c, double factor) {
  auto ch = [&](int shift) { return std::clamp(rounded(((c >> shift) & 0xFF) * factor), 0, 255); };
  return rgb(ch(0), ch(8), ch(16));
}

// Blends channel by channel, with t = 0 giving a and t = 1 giving b. Halfway from 255 to 192 is
// 223.5, rounded to 224.
ColorRef mix(ColorRef a, ColorRef b, double t) {
  auto ch = [&](int shift) {
    return std::clamp(rounded(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t), 0, 255);
  };
  return rgb(ch(0), ch(8), ch(16));
}

// A step of 1, 2 or 5 times a power of ten, at least raw.
double niceStep(double raw) {
  // A zero, negative or broken range still yields a usable step, so callers can divide by it.
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  // p is the power of ten at or below raw. For raw = 30 it is 10; 10 and 20 are too small, so the
  // step is 50. The tolerance in the loop keeps a raw value that rounding lifted just above 20
  // from jumping to 50.
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw * (1 - 1e-9)) return m * p;
  return 10 * p;
}

// Date-time steps: hours, then days and weeks, then months and years as 30 and 365 days.
double niceDateStep(double raw) {
  static const double steps[] = {1.0 / 24, 2.0 / 24, 3.0 / 24, 6.0 / 24, 12.0 / 24, 1, 2, 7, 14, 30, 61, 91, 182, 365};
  for (double s : steps)
    if (s >= raw) return s;
  // Beyond a year the step is a round number of 365-day years: raw = 900 is about 2.47 years,
  // which becomes 5 years or 1825 days.
  return 365 * niceStep(raw / 365);
}

QDateTime fromDays(double days) {
  // Day 0 is 30 December 1899 and the fraction is the time of day, so 1.25 lies six hours into the
  // 31st. The product is rounded to whole milliseconds to hide the error of the fraction.
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  return base.addMSecs(qint64(std::llround(days * 86400000.0)));
}

// Computes no range itself; computeScales uses it to decide whether the bottom axis counts in
// whole categories with step 1. Arrow and bubble series are not in the list, so alone they get a
// measured numeric step.
bool isCategoryKind(SeriesKind k) {
  return k == SeriesKind::Line || k == SeriesKind::Bar || k == SeriesKind::HorizBar || k == SeriesKind::Area ||
         k == SeriesKind::Point || k == SeriesKind::Pie || k == SeriesKind::FastLine;
}

}  // namespace

ChartRenderer::ChartRenderer(const Chart& chart, gdi::Canvas& canvas, const gdi::Rect& target)
    : chart_(chart), cv_(canvas), target_(target) {
  // With a screenSize of 400 by 300 and a target of 800 by 600 the layout is still made for 400 by
  // 300 and both factors are 2. Without one, the target's size is the chart's size and the factors
  // are 1.
  const bool own = !chart.screenSize.isEmpty();
  width_ = own ? chart.screenSize.width() : target.width();
  height_ = own ? chart.screenSize.height() : target.height();
  sx_ = width_ > 0 ? target.width() / width_ : 1;
  sy_ = height_ > 0 ? target.height() / height_ : 1;
}

// ---- coordinates and primitives

int ChartRenderer::devX(double x) const { return target_.left + device(x * sx_); }
int ChartRenderer::devY(double y) const { return target_.top + device(y * sy_); }
QPoint ChartRenderer::dev(QPointF p) const { return {devX(p.x()), devY(p.y())}; }
// The smaller factor decides, so a stretched target does not thicken its lines. A width of 2 at
// factors 3 and 2 gives 4 device pixels; the lower limit of 1 keeps a line visible in a tiny
// preview.
int ChartRenderer::penWidth(double w) const { return std::clamp(rounded(w * std::min(sx_, sy_)), 1, 1000); }

void ChartRenderer::fillRect(const QRectF& r, ColorRef color) {
  // The edges are converted one by one, not as a position and a rounded size, so rectangles that
  // share an edge meet on the same pixel without a gap.
  cv_.fillRect({devX(r.left()), devY(r.top()), devX(r.right()), devY(r.bottom())}, gdi::Brush{gdi::BS_SOLID, color, 0});
}

void ChartRenderer::polygon(const std::vector<QPointF>& points, ColorRef fill, std::optional<ColorRef> frame,
                            double width) {
  std::vector<QPoint> d;
  d.reserve(points.size());
  for (const QPointF& p : points) d.push_back(dev(p));
  cv_.setBrush(gdi::Brush{gdi::BS_SOLID, fill, 0});
  // Without a frame a null pen has to be selected, or the pen left over from the previous
  // primitive would draw an outline.
  cv_.setPen(frame ? gdi::Pen{gdi::PS_SOLID, penWidth(width), *frame} : gdi::Pen{gdi::PS_NULL, 0, 0});
  cv_.polygon(d);
}

// The line stays open: a caller that wants a closed frame repeats its first point at the end.
void ChartRenderer::polyline(const std::vector<QPointF>& points, ColorRef color, double width) {
  std::vector<QPoint> d;
  d.reserve(points.size() + 1);
  for (const QPointF& p : points) d.push_back(dev(p));
  cv_.setPen(gdi::Pen{gdi::PS_SOLID, penWidth(width), color});
  cv_.polyline(d);
  // A polyline leaves out its last pixel; a cosmetic one-pixel dab puts it back.
  if (!d.empty() && penWidth(width) == 1) {
    cv_.moveTo(d.back().x(), d.back().y());
    cv_.lineTo(d.back().x() + 1, d.back().y());
  }
}

// A missing fill or frame selects a null brush or pen, so what lies beneath shows through and no
// leftover tool is used.
void ChartRenderer::ellipse(const QRectF& box, std::optional<ColorRef> fill, std::optional<ColorRef> frame, double width) {
  cv_.setBrush(fill ? gdi::Brush{gdi::BS_SOLID, *fill, 0} : gdi::Brush{gdi::BS_NULL, 0, 0});
  cv_.setPen(frame ? gdi::Pen{gdi::PS_SOLID, penWidth(width), *frame} : gdi::Pen{gdi::PS_NULL, 0, 0});
  cv_.ellipse({devX(box.left()), devY(box.top()), devX(box.right()), devY(box.bottom())});
}

void ChartRenderer::pieSlice(const QRectF& box, double start, double sweep, ColorRef fill, std::optional<ColorRef> frame) {
  // Equal start and end radials mean the whole ellipse to GDI, so an empty slice must be left out
  // here.
  if (sweep <= 0) return;
  const gdi::Rect r{devX(box.left()), devY(box.top()), devX(box.right()), devY(box.bottom())};
  cv_.setBrush(gdi::Brush{gdi::BS_SOLID, fill, 0});
  cv_.setPen(frame ? gdi::Pen{gdi::PS_SOLID, penWidth(1), *frame} : gdi::Pen{gdi::PS_NULL, 0, 0});
  // A full turn has equal radials too and is drawn as a plain ellipse, which also spares it a
  // dividing line. The tolerance catches sweeps that summing and dividing left a hair under 360.
  if (sweep >= 360 - 1e-9) {
    cv_.ellipse(r);
    return;
  }
  // The centre comes from the rounded device rectangle, so the radials start from the middle of
  // the ellipse that is really drawn.
  const QPointF c((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  // The radial ends lie well outside the ellipse. The farther out they are, the less rounding them
  // to whole pixels turns the angle.
  const double reach = r.width() + r.height();
  auto radial = [&](double deg) {
    // Angles count counterclockwise from three o'clock; the sine is subtracted because device y
    // grows downwards.
    return QPoint(rounded(c.x() + reach * std::cos(deg * kDegree)), rounded(c.y() - reach * std::sin(deg * kDegree)));
  };
  cv_.pie(r, radial(start), radial(start + sweep));
}

QSizeF ChartRenderer::measure(const QString& s, const gdi::LogFont& font) {
  // The font is selected unscaled, so the result is in chart pixels and fits the layout directly.
  // The canvas keeps this font, which is why text() selects its own again.
  cv_.setFont(font);
  const auto adv = cv_.textAdvances(s);
  double w = 0;
  for (int a : adv) w += a;
  return {w, double(cv_.textMetrics().height)};
}

void ChartRenderer::text(QPointF topLeft, const QString& s, const gdi::LogFont& font, ColorRef color, int escapement) {
  if (s.isEmpty()) return;
  // The advances are taken from the unscaled font and scaled afterwards, so a text fills the width
  // that measure() promised, whatever widths the scaled font has. escapement is in tenths of a
  // degree: 900 runs upwards, 2700 downwards.
  gdi::LogFont screen = font;
  screen.escapement = screen.orientation = escapement;
  cv_.setFont(screen);
  const std::vector<int> adv = cv_.textAdvances(s);
  const bool upright = escapement == 0;
  // A text turned by a quarter runs along the device's y axis, so the two factors change places.
  const double along = upright ? sx_ : sy_, across = upright ? sy_ : sx_;
  gdi::LogFont scaled = screen;
  scaled.height = rounded(font.height * across);
  // A font height of 0 would mean a default size. The sign is kept because it tells character
  // height from cell height.
  if (scaled.height == 0 && font.height != 0) scaled.height = font.height < 0 ? -1 : 1;
  std::vector<int> dx(adv.size());
  double sum = 0;
  int prev = 0;
  for (size_t i = 0; i < adv.size(); ++i) {
    sum += adv[i];
    // Rounding the running sum keeps errors from adding up. Three advances of 7 at factor 1.5 end
    // at 11, 21 and 32, so dx is 11, 10, 11; rounding each advance alone would give 33 in total.
    const int next = rounded(sum * along);
    dx[i] = next - prev;
    prev = next;
  }
  cv_.setFont(scaled);
  cv_.setTextColor(color);
  cv_.setBkMode(gdi::TRANSPARENT);
  cv_.setTextAlign(gdi::TA_TOP | gdi::TA_LEFT);
  const QPoint p = dev(topLeft);
  cv_.extTextOut(p.x(), p.y(), 0, nullptr, s, dx);
}

void ChartRenderer::textBlock(const QRectF& box, const QStringList& lines, const gdi::LogFont& font, ColorRef color) {
  double total = 0;
  std::vector<QSizeF> sizes;
  for (const QString& l : lines) {
    sizes.push_back(measure(l, font));
    total += sizes.back().height();
  }
  // The block is centred as a whole and each line by its own width. Nothing is wrapped or cut, so
  // a block larger than the box sticks out evenly on both sides.
  double y = box.center().y() - total / 2;
  for (int i = 0; i < lines.size(); ++i) {
    text({box.center().x() - sizes[size_t(i)].width() / 2, y}, lines[i], font, color);
    y += sizes[size_t(i)].height();
  }
}

// ---- the whole drawing

void ChartRenderer::draw() {
  // An empty target leaves before the layout is made, so it stays invalid.
  if (target_.isEmpty() || width_ <= 0 || height_ <= 0) return;
  // Saving here and restoring at the end hands the canvas back with the caller's clip, pen, brush
  // and font.
  const int saved = cv_.saveDC();
  // Nothing of the chart leaves its rectangle.
  cv_.intersectClipRect(target_);
  cv_.setBkMode(gdi::TRANSPARENT);
  // Winding fill keeps parts of a polygon that overlap in the same direction solid, where
  // alternate fill would leave holes.
  cv_.setPolyFillMode(gdi::WINDING);
  drawBackground();
  // At 400 pixels wide with 3 percent on either side, this starts at 12 and is 376 wide.
  QRectF r(width_ * chart_.marginLeft / 100, height_ * chart_.marginTop / 100,
           width_ * (1 - (chart_.marginLeft + chart_.marginRight) / 100),
           height_ * (1 - (chart_.marginTop + chart_.marginBottom) / 100));
  // Titles come first and so span the full width; the legend is then placed in what is left below
  // and above them. What remains after both is chartArea_, the space for pies when no pie needs to
  // share it with axes.
  r = layoutTitles(r);
  r = layoutLegend(r);
  chartArea_ = r;
  // The order matters: placePlot reads the ranges of computeScales, and walls and grid need the
  // front plane and projection that placePlot sets.
  if (anyAxes()) {
    computeScales();
    placePlot(r);
    drawWalls();
    drawGrid();
  }
  drawSeries();
  // Axes come after the series so that bars and areas do not cover their lines and ticks. Marks
  // follow once every series is drawn, so no later series hides an earlier one's mark.
  if (anyAxes()) drawAxes();
  drawMarks();
  drawLegend();
  cv_.restoreDC(saved);
}

bool ChartRenderer::anyAxes() const {
  // A chart without series still shows empty axes, for which computeScales falls back to the range
  // 0..1.
  if (chart_.series_.empty()) return true;
  return std::any_of(chart_.series_.begin(), chart_.series_.end(), [](const auto& s) { return s->usesAxes(); });
}

void ChartRenderer::drawBackground() {
  const Gradient& g = chart_.gradient;
  if (!g.visible) {
    fillRect({0, 0, width_, height_}, chart_.color);
    return;
  }
  const double W = width_, H = height_;
  switch (g.direction) {
    case GradientDirection::TopBottom:
    case GradientDirection::BottomTop:
    case GradientDirection::LeftRight:
    case GradientDirection::RightLeft: {
      const bool vertical = g.direction == GradientDirection::TopBottom || g.direction == GradientDirection::BottomTop;
      const bool reversed = g.direction == GradientDirection::BottomTop || g.direction == GradientDirection::RightLeft;
      const double length = vertical ? H : W;
      // One band per device pixel is as fine as the target can show, and 256 are enough for 8-bit
      // channels. The lower limit of 1 avoids a division by zero.
      const int bands = std::clamp(rounded(length * (vertical ? sy_ : sx_)), 1, 256);
      for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 makes the last band reach the end colour exactly; a lone band
        // takes t = 0.
        const double t = bands == 1 ? 0 : double(i) / (bands - 1);
        const ColorRef c = mix(g.startColor, g.endColor, reversed ? 1 - t : t);
        const double a = length * i / bands, b = length * (i + 1) / bands;
        fillRect(vertical ? QRectF(0, a, W, b - a) : QRectF(a, 0, b - a, H), c);
      }
      break;
    }
    case GradientDirection::FromCenter: {
      // Rings from the rim (end colour) in to the centre (start colour).
      constexpr int bands = 64;
      for (int i = 0; i < bands; ++i) {
        const double t = double(i) / bands;
        // The rectangles shrink towards the centre and each is painted over the one before. At i =
        // 32, t is 0.5 and the rectangle covers the middle half of the width and of the height.
        fillRect(QRectF(W / 2 * t, H / 2 * t, W * (1 - t), H * (1 - t)), mix(g.endColor, g.startColor, t));
      }
      break;
    }
    case GradientDirection::FromTopLeft:
    case GradientDirection::FromBottomLeft: {
      // Bands across the diagonal: start colour in the named corner, end colour in the opposite one.
      constexpr int bands = 64;
      const bool top = g.direction == GradientDirection::FromTopLeft;
      fillRect({0, 0, W, H}, g.endColor);
      // The triangles run from the largest to the smallest, each covering part of the last. The
      // largest has legs of 2W and 2H, so its long side just touches the opposite corner; the clip
      // set in draw() cuts off what hangs over.
      for (int i = bands - 1; i >= 0; --i) {
        const double c1 = 2.0 * (i + 1) / bands;
        const ColorRef c = mix(g.startColor, g.endColor, double(i) / (bands - 1));
        // Mirrors the same triangles for the bottom left corner.
        auto y = [&](double v) { return top ? v : H - v; };
        polygon({{0, y(0)}, {c1 * W, y(0)}, {0, y(c1 * H)}}, c, std::nullopt);
      }
      break;
    }
  }
}

QRectF ChartRenderer::layoutTitles(QRectF r) {
  auto lines = [&](const ChartText& t) {
    double h = 0;
    if (!t.visible) return h;
    for (const QString& l : t.text) h += measure(l, t.font).height();
    return h;
  };
  // The height is summed before anything is drawn, so a visible title without lines, or with no
  // height, takes no room and no gap.
  const double th = lines(chart_.title);
  if (th > 0) {
    double y = r.top();
    for (const QString& l : chart_.title.text) {
      const QSizeF s = measure(l, chart_.title.font);
      text({r.center().x() - s.width() / 2, y}, l, chart_.title.font, chart_.title.color);
      y += s.height();
    }
    // Two title lines of 16 move the top down by 35: 32 for the text and 3 for the gap.
    r.setTop(r.top() + th + kGap);
  }
  const double fh = lines(chart_.foot);
  if (fh > 0) {
    // The foot is placed from its first line, one full text height above the bottom edge, so its
    // last line ends on that edge.
    double y = r.bottom() - fh;
    for (const QString& l : chart_.foot.text) {
      const QSizeF s = measure(l, chart_.foot.font);
      text({r.center().x() - s.width() / 2, y}, l, chart_.foot.font, chart_.foot.color);
      y += s.height();
    }
    r.setBottom(r.bottom() - fh - kGap);
  }
  return r;
}

std::vector<ChartRenderer::LegendEntry> ChartRenderer::legendEntries() const {
  std::vector<LegendEntry> out;
  const auto& all = chart_.series_;
  if (all.empty()) return out;
  const Legend& lg = chart_.legend;
  // A lone shape has a single entry of its own, because it is described by its corners and not by
  // points.
  const bool points = all.size() == 1 && all[0]->kind() != SeriesKind::Shape;
  if (!points) {
    for (size_t i = 0; i < all.size(); ++i) {
      const QString t = all[i]->title.isEmpty() ? QStringLiteral("Series%1").arg(i + 1) : all[i]->title;
      out.push_back({t, chart_.seriesColor(int(i))});
    }
    return out;
  }
  const Series& s = *all[0];
  double total = 0;
  // Absolute values keep the total from cancelling out when signs are mixed. With 1, -1 and 2 the
  // total is 4 and the shares are 25, 25 and 50 percent.
  for (const ChartPoint& p : s.points()) total += std::abs(p.y);
  for (int i = 0; i < s.count(); ++i) {
    const ChartPoint& p = s.points()[size_t(i)];
    const QString value = valueText(p.y), label = p.label.isEmpty() ? value : p.label;
    const QString pct = valueText(total > 0 ? std::abs(p.y) / total * 100 : 0) + QStringLiteral(" %");
    QString t;
    switch (lg.textStyle) {
      case LegendTextStyle::Plain: t = label; break;
      case LegendTextStyle::LeftValue: t = value + ' ' + p.label; break;
      case LegendTextStyle::RightValue: t = p.label + ' ' + value; break;
      case LegendTextStyle::LeftPercent: t = pct + ' ' + p.label; break;
      case LegendTextStyle::RightPercent: t = p.label + ' ' + pct; break;
      case LegendTextStyle::XValue: t = valueText(p.x); break;
    }
    // A point without a label leaves a blank beside its number, which trimming removes. The colour
    // comes from pointColor, so an entry follows a point's own colour.
    out.push_back({t.trimmed(), pointColor(0, i)});
  }
  return out;
}

QRectF ChartRenderer::layoutLegend(QRectF r) {
  if (!chart_.legend.visible) return r;
  legend_ = legendEntries();
  // legendBox_ stays empty here and when not even one row fits, and drawLegend takes that as the
  // sign to draw nothing.
  if (legend_.empty()) return r;
  const gdi::LogFont& f = chart_.legend.font;
  double widest = 0;
  legendLine_ = 0;
  for (const LegendEntry& e : legend_) {
    const QSizeF s = measure(e.text, f);
    widest = std::max(widest, s.width());
    legendLine_ = std::max(legendLine_, s.height());
  }
  // Small fonts must not squeeze the colour swatches into each other: a line is at least 10 pixels
  // high.
  legendLine_ = std::max(legendLine_, kSwatchH + 2);
  // A text of 40 pixels gives an entry of 63: the swatch of 14 and three gaps of 3. drawLegend
  // repeats this sum, so the two must change together.
  const double entryW = kGap + kSwatchW + kGap + widest + kGap;
  switch (chart_.legend.alignment) {
    case LegendAlignment::Left:
    case LegendAlignment::Right: {
      // As many entries as fit in the height; the rest are left out.
      legendRows_ = std::clamp(int((r.height() - 2 * kGap) / legendLine_), 0, int(legend_.size()));
      if (legendRows_ == 0) return r;
      const double w = entryW, h = legendRows_ * legendLine_ + 2 * kGap;
      const double x = chart_.legend.alignment == LegendAlignment::Left ? r.left() : r.right() - w;
      legendBox_ = QRectF(x, r.center().y() - h / 2, w, h);
      if (chart_.legend.alignment == LegendAlignment::Left)
        r.setLeft(r.left() + w + 2 * kGap);
      else
        r.setRight(r.right() - w - 2 * kGap);
      break;
    }
    case LegendAlignment::Top:
    case LegendAlignment::Bottom: {
      const int perRow = std::max(1, int((r.width() - 2 * kGap) / entryW));
      // Rounded up: seven entries at three to a row need (7 + 3 - 1) / 3 = 3 rows.
      const int rows = int((legend_.size() + size_t(perRow) - 1) / size_t(perRow));
      // A legend above or below takes about a third of the height at most, but shows one row
      // however small the chart is. The inner max also keeps the upper limit of clamp from falling
      // under its lower one.
      legendRows_ = std::clamp(rows, 1, std::max(1, int(r.height() / 3 / legendLine_)));
      const int columns = std::min(perRow, int(legend_.size()));
      const double w = columns * entryW + kGap, h = legendRows_ * legendLine_ + 2 * kGap;
      const double y = chart_.legend.alignment == LegendAlignment::Top ? r.top() : r.bottom() - h;
      legendBox_ = QRectF(r.center().x() - w / 2, y, w, h);
      if (chart_.legend.alignment == LegendAlignment::Top)
        r.setTop(r.top() + h + 2 * kGap);
      else
        r.setBottom(r.bottom() - h - 2 * kGap);
      break;
    }
  }
  return r;
}

void ChartRenderer::drawLegend() {
  if (legendBox_.isEmpty() || legend_.empty()) return;
  const gdi::LogFont& f = chart_.legend.font;
  fillRect(legendBox_, kWhite);
  const QRectF& b = legendBox_;
  polyline({b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft(), b.topLeft()}, kBlack);
  const bool vertical =
      chart_.legend.alignment == LegendAlignment::Left || chart_.legend.alignment == LegendAlignment::Right;
  int columns = 1;
  double widest = 0;
  if (!vertical) {
    for (const LegendEntry& e : legend_) widest = std::max(widest, measure(e.text, f).width());
    // Recovers the column count of layoutLegend, whose box is columns times the entry width plus
    // one gap. The widest text is measured over the whole list, hidden entries included, as it was
    // there.
    columns = std::max(1, int((b.width() - kGap) / (kGap + kSwatchW + kGap + widest + kGap)));
  }
  // Entries beyond the rows that found room are dropped from the end of the list.
  const size_t shown = std::min(legend_.size(), size_t(legendRows_) * size_t(columns));
  for (size_t i = 0; i < shown; ++i) {
    const int row = vertical ? int(i) : int(i) / columns, col = vertical ? 0 : int(i) % columns;
    const double x = b.left() + (vertical ? 0 : col * (kGap + kSwatchW + kGap + widest + kGap));
    const double y = b.top() + kGap + row * legendLine_;
    const QRectF sw(x + kGap, y + (legendLine_ - kSwatchH) / 2, kSwatchW, kSwatchH);
    fillRect(sw, legend_[i].color);
    polyline({sw.topLeft(), sw.topRight(), sw.bottomRight(), sw.bottomLeft(), sw.topLeft()}, kBlack);
    const QSizeF s = measure(legend_[i].text, f);
    text({sw.right() + kGap, y + (legendLine_ - s.height()) / 2}, legend_[i].text, f, chart_.legend.textColor);
  }
}

// ---- values and scales

QString ChartRenderer::valueText(double v, const Scale* s) const {
  // NaN and infinity are printed as such; the roundings below need a finite number.
  if (!std::isfinite(v)) return QString::number(v);
  if (s && s->dateTime) {
    const QDateTime t = fromDays(v);
    // From a step of one day the time of day would be the same at the ticks and is left out.
    return s->step >= 1 ? t.toString(QStringLiteral("yyyy-MM-dd")) : t.toString(QStringLiteral("MM-dd hh:mm"));
  }
  // Fixed notation would print such numbers as long rows of digits, so they change to exponent
  // form.
  if (std::abs(v) >= 1e15) return QString::number(v, 'g', 6);
  int decimals = 3;
  // The step decides the decimals, so labels of one axis match: 0.05 has a logarithm of about
  // -1.3, floored to -2, which gives 2; a step of 20 gives 0. The small addend stops 0.1 from
  // falling to the next power through rounding.
  if (s && s->step > 0) decimals = std::clamp(int(-std::floor(std::log10(s->step) + 1e-9)), 0, 6);
  QString t = QString::number(v, 'f', decimals);
  // A value on its own loses its trailing zeros, 12.500 becoming 12.5 and 3.000 becoming 3. Axis
  // labels keep theirs, and without a point the zeros of 100 are left alone.
  if (!s && t.contains('.')) {
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
  }
  // A tiny negative value such as -0.0001 is rounded and trimmed to -0, which would read oddly.
  if (t == QStringLiteral("-0")) t = QStringLiteral("0");
  return t;
}

ColorRef ChartRenderer::pointColor(int series, int point) const {
  const Series& s = *chart_.series_[size_t(series)];
  const ColorRef c = s.points()[size_t(point)].color;
  // The point's own colour wins; then the palette by the point's position, if the series colours
  // its points or is a pie; then the series' colour. clDefault and clNone both count as not set.
  if (c != clDefault && c != clNone) return c;
  return s.colorEachPoint || s.kind() == SeriesKind::Pie ? Chart::paletteColor(point) : chart_.seriesColor(series);
}

QString ChartRenderer::markText(int series, int point) const {
  const Series& s = *chart_.series_[size_t(series)];
  const ChartPoint& p = s.points()[size_t(point)];
  double total = 0;
  // The total is summed again for each mark, so drawing the marks of a series takes time with the
  // square of its points.
  for (const ChartPoint& q : s.points()) total += std::abs(q.y);
  const QString value = valueText(p.y), label = p.label.isEmpty() ? value : p.label;
  const QString pct = valueText(total > 0 ? std::abs(p.y) / total * 100 : 0) + QStringLiteral(" %");
  // A value of 30 in a total of 120 reads "25 % of 120".
  const QString ofTotal = pct + QStringLiteral(" of ") + valueText(total);
  switch (s.marks.style) {
    case MarksStyle::Value: return value;
    case MarksStyle::Percent: return pct;
    case MarksStyle::Label: return label;
    case MarksStyle::LabelPercent: return label + ' ' + pct;
    case MarksStyle::LabelValue: return label + ' ' + value;
    case MarksStyle::Legend: return label;
    case MarksStyle::PercentTotal: return ofTotal;
    case MarksStyle::LabelPercentTotal: return label + ' ' + ofTotal;
    case MarksStyle::XValue: return valueText(p.x);
  }
  return value;
}

namespace {
struct Range {
  double lo = INFINITY, hi = -INFINITY;
  void add(double v) {
    // One NaN or infinite value would spoil the whole axis, so it is kept out of the range. A
    // Range that took in nothing has lo above hi, which is what empty() tests.
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return lo > hi; }
};

// A point's place along the horizontal (bottom) or vertical (left) axis.
double alongBottom(const Series& s, const ChartPoint& p) { return s.isHorizontal() ? p.y : p.x; }
// In a horizontal series x is still the position and y the value, so the two trade axes here and
// nowhere in the data.
double alongLeft(const Series& s, const ChartPoint& p) { return s.isHorizontal() ? p.x : p.y; }
}  // namespace

void ChartRenderer::computeScales() {
  Range b, l;
  bool barsV = false, barsH = false, gantt = false, categoryBottom = false, categoryLeft = false;
  for (const auto& sp : chart_.series_) {
    const Series& s = *sp;
    switch (s.kind()) {
      case SeriesKind::Pie: continue;
      case SeriesKind::HorizBar:
        barsH = categoryLeft = true;
        // Bars grow from zero, so zero has to be in the range even when the values all lie far
        // from it. The same is done for the left axis below.
        b.add(0);
        break;
      case SeriesKind::Bar:
        barsV = categoryBottom = true;
        l.add(0);
        break;
      case SeriesKind::Gantt: gantt = categoryLeft = true; break;
      case SeriesKind::Shape:
        b.add(s.x0);
        b.add(s.x1);
        l.add(s.y0);
        l.add(s.y1);
        // A shape's extent is its two corners; the loop over points is skipped.
        continue;
      default:
        if (isCategoryKind(s.kind())) categoryBottom = true;
        break;
    }
    for (const ChartPoint& p : s.points()) {
      b.add(alongBottom(s, p));
      l.add(alongLeft(s, p));
      // Gantt bars and arrows have a second end that may lie beyond the points' own x.
      if (s.kind() == SeriesKind::Gantt || s.kind() == SeriesKind::Arrow) b.add(p.x2);
      if (s.kind() == SeriesKind::Arrow) l.add(p.y2);
      if (s.kind() == SeriesKind::Bubble) {
        // A radius is in units of the left axis, so a bubble at 10 with radius 2 needs 8..12
        // there. The bottom range is not widened for it.
        l.add(p.y - std::abs(p.radius));
        l.add(p.y + std::abs(p.radius));
      }
    }
  }
  auto settle = [](Range r, Scale& s, bool pad) {
    if (r.empty()) r = {0, 1};
    // Bars are drawn around their position and need half a slot on either side: positions 0..2
    // become -0.5..2.5. A lone category is given the same room, 4 becoming 3.5..4.5.
    if (pad || (s.category && r.lo == r.hi)) {
      r.lo -= 0.5;
      r.hi += 0.5;
    }
    // A flat range would make toX and toY divide by zero, so a constant value of 5 is shown on
    // 4..6.
    if (r.lo == r.hi) {
      r.lo -= 1;
      r.hi += 1;
    }
    s.min = r.lo;
    s.max = r.hi;
    s.used = true;
  };
  bottom_ = {};
  left_ = {};
  // Gantt bars turn the bottom axis into dates, and that takes precedence over the categories of
  // other series in the chart.
  bottom_.category = categoryBottom && !gantt;
  bottom_.dateTime = gantt;
  left_.category = categoryLeft;
  settle(b, bottom_, barsV && bottom_.category);
  settle(l, left_, barsH || gantt);
}

void ChartRenderer::finishScale(Scale& s, double lengthPx, bool vertical, const Axis& axis) {
  // A fixed range counts only if it is the right way round; otherwise the data's range stays. It
  // is taken before the step is worked out, so the ticks fit a zoomed range as well.
  if (!axis.automatic && axis.maximum > axis.minimum) {
    s.min = axis.minimum;
    s.max = axis.maximum;
  }
  const double range = s.max - s.min;
  // Categories sit on whole numbers. They are labelled one by one, and their ends are not rounded
  // outwards, which would add empty slots.
  if (s.category) {
    s.step = 1;
    return;
  }
  // As many ticks as keep their labels apart.
  double room = measure(QStringLiteral("0"), axis.labelFont).height() * 2;
  if (!vertical) {
    // The label width depends on the decimals, the decimals on the step, and the step on the label
    // width. A trial step of about a tenth of the range breaks the circle, and the two ends stand
    // in for the widest label.
    Scale probe = s;
    probe.step = s.dateTime ? 1 : niceStep(range / 10);
    room = std::max(measure(valueText(s.min, &probe), axis.labelFont).width(),
                    measure(valueText(s.max, &probe), axis.labelFont).width()) + 8;
  }
  // A length of 300 with 40 pixels a label allows 7 ticks; a range of 100 then asks for 14.3 and
  // gets a step of 20. The limits keep a tiny plot at one tick and the divisor above zero.
  const double ticks = std::max(1.0, std::floor(std::max(lengthPx, 1.0) / std::max(room, 1.0)));
  s.step = s.dateTime ? niceDateStep(range / ticks) : niceStep(range / ticks);
  if (axis.automatic && s.dateTime) {
    // Dates end on whole days; ticks of weeks or months need not fall on the ends.
    s.min = std::floor(s.min + 1e-9);
    // At least one whole day is shown, even if the data starts and ends at the same midnight.
    s.max = std::max(s.min + 1, std::ceil(s.max - 1e-9));
  } else if (axis.automatic) {
    // Automatic ranges end on ticks.
    s.min = std::floor(s.min / s.step + 1e-9) * s.step;
    // With a step of 20, 3..97 becomes 0..100. The tolerances keep an end that is already on a
    // tick, but slightly off through rounding, from being pushed a full step further.
    s.max = std::ceil(s.max / s.step - 1e-9) * s.step;
    if (s.max <= s.min) s.max = s.min + s.step;
  }
}

// Valid once placePlot has set front_, and relies on the range being wider than zero. Values
// outside the range land outside the front plane; the clip in drawSeries deals with them.
double ChartRenderer::toX(double v) const {
  return front_.left() + (v - bottom_.min) / (bottom_.max - bottom_.min) * front_.width();
}

// Larger values lie higher: with the plane from 20 to 220 and a range of 0..10, 2.5 lands at 170.
double ChartRenderer::toY(double v) const {
  return front_.bottom() - (v - left_.min) / (left_.max - left_.min) * front_.height();
}

std::vector<double> ChartRenderer::ticks(const Scale& s) const {
  std::vector<double> out;
  if (!(s.step > 0) || !std::isfinite(s.min) || !std::isfinite(s.max)) return out;
  // Counted, not summed: a step below the values' precision must not loop for ever.
  const double first = std::ceil(s.min / s.step - 1e-9), last = std::floor(s.max / s.step + 1e-9);
  // A range this long against its step gives no ticks rather than a solid mass of lines. Written
  // as a negation, the test also catches NaN.
  if (!(last - first < 1000)) return out;
  for (double k = first; k <= last; ++k) {
    const double v = k * s.step;
    // Two equal neighbours mean that the step is lost in the precision of the values, and further
    // rounds would only repeat them.
    if (!out.empty() && v == out.back()) break;
    // Rounding can leave a tiny remainder in place of zero, which might print with a minus sign.
    out.push_back(std::abs(v) < s.step * 1e-9 ? 0 : v);
  }
  return out;
}

std::vector<QString> ChartRenderer::axisLabelsAt(AxisSide side, const Scale& s, std::vector<double>* positions) {
  std::vector<QString> out;
  // positions and the returned texts run in parallel, entry by entry. placePlot asks for them to
  // measure and drawAxis to draw, so both must get the same answer for the same scale.
  positions->clear();
  const Axis& axis = chart_.axis(side);
  if (!axis.labels) return out;
  const bool horizontal = side == AxisSide::Bottom || side == AxisSide::Top;
  AxisLabelStyle style = axis.labelStyle;
  if (style == AxisLabelStyle::None) return out;
  if (style == AxisLabelStyle::Auto) {
    // On a category axis Auto turns to texts as soon as one point of a series placed along this
    // axis has a label; otherwise the ticks are numbered.
    style = AxisLabelStyle::Value;
    if (s.category)
      for (const auto& sp : chart_.series_) {
        if (!sp->usesAxes()) continue;
        const bool along = horizontal ? !sp->isHorizontal() : (sp->isHorizontal() || sp->kind() == SeriesKind::Gantt);
        if (along)
          for (const ChartPoint& p : sp->points())
            if (!p.label.isEmpty()) style = AxisLabelStyle::Text;
      }
  }
  if (style == AxisLabelStyle::Value) {
    for (double v : ticks(s)) {
      positions->push_back(v);
      out.push_back(valueText(v, &s));
    }
    return out;
  }
  // Text and Mark: at the points, the first series to claim a place keeps it.
  for (size_t i = 0; i < chart_.series_.size(); ++i) {
    const Series& sr = *chart_.series_[i];
    if (!sr.usesAxes() || sr.kind() == SeriesKind::Shape) continue;
    for (int j = 0; j < sr.count(); ++j) {
      const ChartPoint& p = sr.points()[size_t(j)];
      const double v = horizontal ? alongBottom(sr, p) : alongLeft(sr, p);
      // After a zoom many points lie outside the range, and their labels would hang beside the
      // plot. The tolerance keeps the points on the very ends.
      if (v < s.min - 1e-9 || v > s.max + 1e-9) continue;
      // Places are compared exactly, so two series share a label only if their positions are
      // identical.
      if (std::find(positions->begin(), positions->end(), v) != positions->end()) continue;
      positions->push_back(v);
      out.push_back(style == AxisLabelStyle::Text ? p.label : markText(int(i), j));
    }
  }
  return out;
}

// ---- the plot box

void ChartRenderer::placePlot(QRectF r) {
  const bool on = chart_.axisVisible;
  auto drawn = [&](AxisSide side) { return on && chart_.axis(side).visible; };
  // Room for labels and titles, measured on the scales the whole area would get.
  finishScale(bottom_, r.width(), false, chart_.axis(AxisSide::Bottom));
  finishScale(left_, r.height(), true, chart_.axis(AxisSide::Left));
  auto room = [&](AxisSide side) {
    if (!drawn(side)) return 0.0;
    const Axis& a = chart_.axis(side);
    const bool horizontal = side == AxisSide::Bottom || side == AxisSide::Top;
    const Scale& s = horizontal ? bottom_ : left_;
    std::vector<double> at;
    double extent = 0;
    for (const QString& t : axisLabelsAt(side, s, &at)) {
      const QSizeF z = measure(t, a.labelFont);
      extent = std::max(extent, horizontal ? z.height() : z.width());
    }
    // Must match what drawAxis uses up: labels 12 high without a title need 4 + 3 + 12 + 3 = 22
    // pixels.
    double total = kTick + (extent > 0 ? kGap + extent : 0);
    // The title's height counts on the vertical axes too, because there the text is turned by a
    // quarter.
    if (!a.title.isEmpty()) total += kGap + measure(a.title, a.titleFont).height();
    return total + kGap;
  };
  // Marks above the highest points (right of the longest horizontal bars) stay inside.
  double marksUp = 0, marksRight = 0;
  for (const auto& sp : chart_.series_) {
    if (!sp->marks.visible || !sp->usesAxes() || sp->kind() == SeriesKind::Shape || sp->count() == 0) continue;
    const double h = measure(QStringLiteral("0"), sp->marks.font).height() + 2 * kMarkPad + kMarkArm;
    if (sp->isHorizontal()) {
      double widest = 0;
      // sp refers to the element inside series_, so the difference of the addresses is the index
      // of the series.
      for (int j = 0; j < sp->count(); ++j)
        widest = std::max(widest, measure(markText(int(&sp - &chart_.series_[0]), j), sp->marks.font).width());
      marksRight = std::max(marksRight, widest + 2 * kMarkPad + kMarkArm);
    } else {
      marksUp = std::max(marksUp, h);
    }
  }
  // A mark and an axis on the same side share the strip, so the larger need is taken and not the
  // sum.
  QRectF box = r.adjusted(room(AxisSide::Left), std::max(room(AxisSide::Top), marksUp),
                          -std::max(room(AxisSide::Right), marksRight), -room(AxisSide::Bottom));
  // Keep horizontal labels inside the chart: half a label's width at either end.
  if (box.width() < 4) box.setWidth(4);
  // Axes and marks can eat up a small chart; a minimum size keeps the divisions below meaningful.
  if (box.height() < 4) box.setHeight(4);
  const double lw = chart_.view3DWalls ? chart_.leftWall.size : 0, bw = chart_.view3DWalls ? chart_.bottomWall.size : 0;
  // For a box of 400 by 300 at 15 percent the depth is 0.15 * 300 * 0.5 = 22.5. Zero depth makes
  // the drawing flat, and later methods test for that instead of asking view3D again.
  depth_ = chart_.view3D ? chart_.chart3DPercent() / 100.0 * std::min(box.width(), box.height()) * 0.5 : 0;
  const View3DOptions& o = chart_.view3DOptions();
  if (!chart_.view3D || o.orthogonal) {
    // The back plane is shifted up and right by the full depth, so the front plane gives up that
    // much at the top and at the right. Wall thickness is taken off at the left and the bottom.
    front_ = QRectF(box.left() + lw, box.top() + depth_, std::max(1.0, box.width() - lw - depth_),
                    std::max(1.0, box.height() - depth_ - bw));
    proj_.front = QTransform();
    // One unit of depth moves a point one pixel right and one up.
    proj_.depth = QPointF(1, -1);
  } else {
    // Turned about the box's centre, then scaled to fit the box again.
    front_ = QRectF(box.left() + lw, box.top(), std::max(1.0, box.width() - lw), std::max(1.0, box.height() - bw));
    // 345 becomes a turn of 15 degrees, and 360 becomes 0, the straight view.
    const double a = (360 - o.rotation) * kDegree, e = (360 - o.elevation) * kDegree;
    const double cx = front_.center().x(), cy = front_.center().y(), cz = depth_ / 2;
    // The projection is parallel, without perspective. That is why one transform for the front
    // plane and a constant shift per unit of depth can describe the whole box, and why plain
    // polygons do for its faces.
    const double m11 = std::cos(a), m12 = std::sin(a) * std::sin(e), m22 = std::cos(e);
    const QPointF zv(std::sin(a), -std::cos(a) * std::sin(e));
    auto raw = [&](double x, double y, double z) {
      return QPointF(m11 * (x - cx), m12 * (x - cx) + m22 * (y - cy)) + zv * (z - cz);
    };
    // The eight outer corners, wall thickness included, enclose whatever the turned box covers on
    // screen.
    PointBounds pb;
    for (double x : {front_.left() - lw, front_.right()})
      for (double y : {front_.top(), front_.bottom() + bw})
        for (double z : {0.0, depth_}) pb.add(raw(x, y, z));
    const QRectF bounds = pb.rect();
    // One factor for both directions keeps the turned box in proportion; the tighter side decides.
    const double k = std::min(box.width() / std::max(bounds.width(), 1e-6), box.height() / std::max(bounds.height(), 1e-6));
    // Brings the middle of the turned box onto the middle of the free box. The transform below
    // folds in the term for z = 0, so front-plane points need no further correction.
    const QPointF shift = box.center() - bounds.center() * k;
    // screen = shift + k * raw(x, y, z)
    proj_.front = QTransform(k * m11, k * m12, 0, k * m22, shift.x() - k * (m11 * cx + zv.x() * cz),
                             shift.y() - k * (m12 * cx + m22 * cy + zv.y() * cz));
    proj_.depth = zv * k;
  }
  // The plot is now smaller than the area first assumed, so fewer labels may fit and the step, and
  // with it an automatic range, can grow. The layout below has to be filled after this, or clicks
  // would map to the old range.
  finishScale(bottom_, front_.width(), false, chart_.axis(AxisSide::Bottom));
  finishScale(left_, front_.height(), true, chart_.axis(AxisSide::Left));
  layout_.valid = true;
  layout_.front = front_;
  layout_.bottomMin = bottom_.min;
  layout_.bottomMax = bottom_.max;
  layout_.leftMin = left_.min;
  layout_.leftMax = left_.max;
  layout_.toScreen = proj_.front;
  layout_.depth = depth_;
  layout_.depthShift = proj_.depth;
}

void ChartRenderer::drawWalls() {
  if (!chart_.view3DWalls) return;
  const QRectF& f = front_;
  const double d = depth_, lw = chart_.leftWall.size, bw = chart_.bottomWall.size;
  // An outline is a polyline, so its first corner is added again to close it.
  auto face = [&](const Wall& w, std::vector<QPointF> pts) {
    if (w.solid)
      polygon(pts, w.color, kWallFrame);
    else {
      pts.push_back(pts.front());
      polyline(pts, kWallFrame);
    }
  };
  const Wall& back = chart_.backWall;
  // The back wall is the farthest and goes first. In a flat chart it is what frames the plot.
  if (!back.transparent) face(back, {at(f.left(), f.top(), d), at(f.right(), f.top(), d), at(f.right(), f.bottom(), d), at(f.left(), f.bottom(), d)});
  if (d <= 0 && lw <= 0 && bw <= 0) return;
  const Wall& lwall = chart_.leftWall;
  // The left wall reaches down past the thickness of the bottom wall, so the two meet at the
  // corner.
  const double bottomEdge = f.bottom() + bw;
  if (d > 0)
    face(lwall, {at(f.left(), f.top(), 0), at(f.left(), f.top(), d), at(f.left(), bottomEdge, d), at(f.left(), bottomEdge, 0)});
  if (lw > 0) {
    // This is the front edge of a thick left wall; with depth its top face follows.
    face(lwall, {at(f.left() - lw, f.top(), 0), at(f.left(), f.top(), 0), at(f.left(), bottomEdge, 0), at(f.left() - lw, bottomEdge, 0)});
    if (d > 0)
      face(lwall, {at(f.left() - lw, f.top(), 0), at(f.left() - lw, f.top(), d), at(f.left(), f.top(), d), at(f.left(), f.top(), 0)});
  }
  const Wall& bwall = chart_.bottomWall;
  if (d > 0)
    face(bwall, {at(f.left(), f.bottom(), 0), at(f.right(), f.bottom(), 0), at(f.right(), f.bottom(), d), at(f.left(), f.bottom(), d)});
  if (bw > 0)
    face(bwall, {at(f.left(), f.bottom(), 0), at(f.right(), f.bottom(), 0), at(f.right(), bottomEdge, 0), at(f.left(), bottomEdge, 0)});
}

void ChartRenderer::drawGrid() {
  if (!chart_.axisVisible) return;
  const QRectF& f = front_;
  const double d = depth_;
  if (chart_.axis(AxisSide::Left).visible) {
    for (double v : ticks(left_)) {
      const double y = toY(v);
      // A tick exactly on the edge may be computed a trace outside it; a hundredth of a pixel lets
      // it through.
      if (y < f.top() - 0.01 || y > f.bottom() + 0.01) continue;
      // The line first runs along the side wall from front to back, then on across the back wall,
      // so the eye can follow it from the label to the values.
      if (d > 0) polyline({at(f.left(), y, 0), at(f.left(), y, d)}, kGridColor);
      polyline({at(f.left(), y, d), at(f.right(), y, d)}, kGridColor);
    }
  }
  if (chart_.axis(AxisSide::Bottom).visible) {
    for (double v : ticks(bottom_)) {
      const double x = toX(v);
      if (x < f.left() - 0.01 || x > f.right() + 0.01) continue;
      if (d > 0) polyline({at(x, f.bottom(), 0), at(x, f.bottom(), d)}, kGridColor);
      polyline({at(x, f.bottom(), d), at(x, f.top(), d)}, kGridColor);
    }
  }
}

void ChartRenderer::drawAxes() {
  if (!chart_.axisVisible) return;
  // Opposite axes share a scale: left and right show left_, top and bottom show bottom_.
  for (AxisSide side : {AxisSide::Left, AxisSide::Bottom, AxisSide::Top, AxisSide::Right})
    if (chart_.axis(side).visible) drawAxis(side, side == AxisSide::Left || side == AxisSide::Right ? left_ : bottom_);
}

void ChartRenderer::drawAxis(AxisSide side, const Scale& s) {
  const Axis& a = chart_.axis(side);
  const QRectF& f = front_;
  const double d = depth_, lw = chart_.view3DWalls ? chart_.leftWall.size : 0,
               bw = chart_.view3DWalls ? chart_.bottomWall.size : 0;
  const bool horizontal = side == AxisSide::Bottom || side == AxisSide::Top;
  // Where the axis runs, and which way is outwards on screen.
  QPointF from, to, out;
  // Left and bottom axes run along the front, outside the wall thickness; top and right axes run
  // along the back, where nothing of the box stands before them in the slanted view.
  auto place = [&](double v) -> QPointF {
    switch (side) {
      case AxisSide::Left: return at(f.left() - lw, toY(v), 0);
      case AxisSide::Bottom: return at(toX(v), f.bottom() + bw, 0);
      case AxisSide::Top: return at(toX(v), f.top(), d);
      case AxisSide::Right: return at(f.right(), toY(v), d);
    }
    return {};
  };
  switch (side) {
    case AxisSide::Left: from = at(f.left() - lw, f.top(), 0), to = at(f.left() - lw, f.bottom() + bw, 0), out = {-1, 0}; break;
    case AxisSide::Bottom: from = at(f.left() - lw, f.bottom() + bw, 0), to = at(f.right(), f.bottom() + bw, 0), out = {0, 1}; break;
    case AxisSide::Top: from = at(f.left(), f.top(), d), to = at(f.right(), f.top(), d), out = {0, -1}; break;
    case AxisSide::Right: from = at(f.right(), f.top(), d), to = at(f.right(), f.bottom(), d), out = {1, 0}; break;
  }
  polyline({from, to}, kBlack);
  std::vector<double> positions;
  const std::vector<QString> labels = axisLabelsAt(side, s, &positions);
  double extent = 0;
  QRectF last;
  for (size_t i = 0; i < labels.size(); ++i) {
    const QPointF p = place(positions[i]);
    const QPointF tickEnd = p + out * kTick;
    // The tick is drawn before the overlap test, so a place whose label is left out still shows
    // its tick.
    polyline({p, tickEnd}, kBlack);
    const QSizeF z = measure(labels[i], a.labelFont);
    QPointF tl;
    if (horizontal)
      tl = QPointF(tickEnd.x() - z.width() / 2, out.y() > 0 ? tickEnd.y() + kGap : tickEnd.y() - kGap - z.height());
    else
      tl = QPointF(out.x() < 0 ? tickEnd.x() - kGap - z.width() : tickEnd.x() + kGap, tickEnd.y() - z.height() / 2);
    const QRectF box(tl, z);
    // Labels that would overlap the one before are left out.
    if (!last.isNull() && box.adjusted(-1, -1, 1, 1).intersects(last)) continue;
    last = box;
    text(tl, labels[i], a.labelFont, a.labelColor);
    extent = std::max(extent, horizontal ? z.height() : z.width());
  }
  if (a.title.isEmpty()) return;
  const QSizeF t = measure(a.title, a.titleFont);
  // The title starts beyond the labels that were actually drawn: with labels 12 high it begins 22
  // pixels from the axis.
  const double off = kTick + (extent > 0 ? kGap + extent : 0) + kGap;
  const QPointF mid = (from + to) / 2;
  switch (side) {
    case AxisSide::Bottom: text({mid.x() - t.width() / 2, mid.y() + off}, a.title, a.titleFont, a.labelColor); break;
    case AxisSide::Top: text({mid.x() - t.width() / 2, mid.y() - off - t.height()}, a.title, a.titleFont, a.labelColor); break;
    case AxisSide::Left:
      // The text runs upwards, so it starts half its length below the middle. Its top faces left,
      // which makes the leftmost edge the anchor.
      text({mid.x() - off - t.height(), mid.y() + t.width() / 2}, a.title, a.titleFont, a.labelColor, 900);
      break;
    case AxisSide::Right:
      // Turned the other way, the text runs downwards from half its length above the middle, and
      // its top faces right.
      text({mid.x() + off + t.height(), mid.y() - t.width() / 2}, a.title, a.titleFont, a.labelColor, 2700);
      break;
  }
}

// ---- series

void ChartRenderer::drawSeries() {
  const auto& all = chart_.series_;
  if (all.empty()) return;
  // The clip to the plot ends with the matching restore, so axis labels and marks drawn later may
  // lie outside the box.
  const int saved = cv_.saveDC();
  if (chart_.clipPoints && anyAxes()) {
    // The plot box as drawn, front and back, in device pixels.
    PointBounds pb;
    for (double x : {front_.left(), front_.right()})
      for (double y : {front_.top(), front_.bottom()})
        for (double z : {0.0, depth_}) pb.add(at(x, y, z));
    const QRectF box = pb.rect();
    // The right and bottom edges of a clip rectangle are exclusive; the extra pixel keeps lines
    // that run exactly along the plot's edge.
    cv_.intersectClipRect({devX(box.left()), devY(box.top()), devX(box.right()) + 1, devY(box.bottom()) + 1});
  }
  int pies = 0;
  for (const auto& s : all) pies += s->kind() == SeriesKind::Pie;
  // Pies share the plot (or the whole chart area without axes) side by side.
  const QRectF pieArea = anyAxes() && pies < int(all.size()) ? front_ : chartArea_;
  // In 3D each line, area and point series, and the bars of one kind together, take a slot
  // of the depth, the first series in front; the slots are drawn from the back.
  std::vector<int> slotOf(all.size(), -1);
  // The first bar series takes a slot for its kind and the later ones join it, because bars stand
  // side by side and not behind one another. With bar, line, bar the slots are 0, 1, 0.
  int slotCount = 0, barsSlot = -1, hbarsSlot = -1;
  for (size_t i = 0; i < all.size(); ++i) switch (all[i]->kind()) {
      case SeriesKind::Bar: slotOf[i] = barsSlot < 0 ? (barsSlot = slotCount++) : barsSlot; break;
      case SeriesKind::HorizBar: slotOf[i] = hbarsSlot < 0 ? (hbarsSlot = slotCount++) : hbarsSlot; break;
      case SeriesKind::Line:
      case SeriesKind::Area:
      case SeriesKind::Point: slotOf[i] = slotCount++; break;
      default: break;
    }
  zSlot_.assign(all.size(), {0.0, depth_});
  for (size_t i = 0; i < all.size(); ++i) {
    // Three slots in a depth of 30 are 0..10, 10..20 and 20..30. Kinds without a slot keep the
    // full depth, and a fast line stays flat on the front plane.
    if (slotOf[i] >= 0) zSlot_[i] = {depth_ * slotOf[i] / slotCount, depth_ * (slotOf[i] + 1) / slotCount};
    if (all[i]->kind() == SeriesKind::FastLine) zSlot_[i] = {0.0, 0.0};
  }
  std::vector<int> order;
  // There is no depth test on a canvas, so what is nearer must be painted later: the highest slot
  // goes first. Series without a slot follow in their own order and end up on top.
  for (int k = slotCount - 1; k >= 0; --k)
    for (size_t i = 0; i < all.size(); ++i)
      if (slotOf[i] == k) order.push_back(int(i));
  for (size_t i = 0; i < all.size(); ++i)
    if (slotOf[i] < 0) order.push_back(int(i));
  // Bars of one kind go category by category, so a bar's side never covers its neighbour's front.
  auto group = [&](SeriesKind kind) {
    std::vector<int> members;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i]->kind() == kind) members.push_back(int(i));
    return members;
  };
  bool barsDone = false, hbarsDone = false;
  int pie = 0;
  for (int i : order) {
    switch (all[size_t(i)]->kind()) {
      case SeriesKind::Bar:
        // The first bar series met in the order draws its whole group, and the flag stops the
        // others from drawing it again.
        if (!barsDone) drawBars(group(SeriesKind::Bar));
        barsDone = true;
        break;
      case SeriesKind::HorizBar:
        if (!hbarsDone) drawBars(group(SeriesKind::HorizBar));
        hbarsDone = true;
        break;
      case SeriesKind::Line:
      case SeriesKind::Area:
      case SeriesKind::FastLine: drawLineLike(i); break;
      case SeriesKind::Point: drawPointsOf(i); break;
      case SeriesKind::Pie: {
        // Two pies in an area of 400 get 200 each, from left to right in series order.
        const double w = pieArea.width() / pies;
        drawPie(i, QRectF(pieArea.left() + w * pie++, pieArea.top(), w, pieArea.height()));
        break;
      }
      case SeriesKind::Gantt: drawGantt(i); break;
      case SeriesKind::Arrow: drawArrows(i); break;
      case SeriesKind::Bubble: drawBubbles(i); break;
      case SeriesKind::Shape: drawShape(i); break;
    }
  }
  cv_.restoreDC(saved);
}

void ChartRenderer::drawBars(const std::vector<int>& members) {
  const int slotCount = int(members.size());
  // Two bar series get 0.35 of a slot each. At position 2 the first runs from 1.65 to 2 and the
  // second from 2 to 2.35, so the pair is centred on its position.
  const double width = kBarWidth / std::max(slotCount, 1);
  int most = 0;
  for (int index : members) most = std::max(most, chart_.series_[size_t(index)]->count());
  for (int j = 0; j < most; ++j) {
    for (int slot = 0; slot < slotCount; ++slot) {
      const int index = members[size_t(slot)];
      const Series& s = *chart_.series_[size_t(index)];
      // Series in a group may have different lengths; a shorter one leaves its place empty.
      if (j >= s.count()) continue;
      const bool horizontal = s.isHorizontal();
      const double z0 = zSlot_[size_t(index)].first, d = zSlot_[size_t(index)].second;
      const ChartPoint& p = s.points()[size_t(j)];
      const ColorRef c = pointColor(index, j);
      const double a = p.x - kBarWidth / 2 + slot * width, b = a + width;
      QRectF r;  // front face in model coordinates
      if (!horizontal) {
        // The bar's foot is at zero, or at the nearest end of the range when zero is out of view:
        // zoomed to 50..100 a bar stands on 50. Taking min and max turns negative bars the right
        // way round.
        const double base = toY(std::clamp(0.0, left_.min, left_.max)), top = toY(p.y);
        r = QRectF(QPointF(toX(a), std::min(base, top)), QPointF(toX(b), std::max(base, top)));
      } else {
        const double base = toX(std::clamp(0.0, bottom_.min, bottom_.max)), end = toX(p.y);
        // b is the larger position and so the upper edge, since the left axis grows upwards.
        r = QRectF(QPointF(std::min(base, end), toY(b)), QPointF(std::max(base, end), toY(a)));
      }
      // The side and top faces come before the front, which then covers their near edges. In a
      // flat chart both slot ends are equal and the front is all there is.
      if (d > z0) {
        polygon({at(r.right(), r.top(), z0), at(r.right(), r.top(), d), at(r.right(), r.bottom(), d), at(r.right(), r.bottom(), z0)},
                shade(c, 0.6), shade(c, 0.4));
        polygon({at(r.left(), r.top(), z0), at(r.left(), r.top(), d), at(r.right(), r.top(), d), at(r.right(), r.top(), z0)},
                shade(c, 0.8), shade(c, 0.4));
      }
      polygon({at(r.left(), r.top(), z0), at(r.right(), r.top(), z0), at(r.right(), r.bottom(), z0), at(r.left(), r.bottom(), z0)},
              c, shade(c, 0.4));
      if (!horizontal) {
        const bool up = p.y >= 0;
        // A mark above a bar starts from the middle of its top face; below a negative bar it
        // starts from the front edge, as the underside is not drawn.
        marks_.push_back({index, j, at((r.left() + r.right()) / 2, up ? r.top() : r.bottom(), up ? (z0 + d) / 2 : z0), {0, up ? -1.0 : 1.0}});
      } else {
        const bool right = p.y >= 0;
        marks_.push_back({index, j, at(right ? r.right() : r.left(), (r.top() + r.bottom()) / 2, right ? (z0 + d) / 2 : z0), {right ? 1.0 : -1.0, 0}});
      }
    }
  }
}

void ChartRenderer::drawLineLike(int index) {
  const Series& s = *chart_.series_[size_t(index)];
  if (s.count() == 0) return;
  const ColorRef c = chart_.seriesColor(index);
  std::vector<QPointF> pts;
  // Points are joined in the order they are stored; they are not sorted by x.
  for (const ChartPoint& p : s.points()) pts.push_back({toX(p.x), toY(p.y)});
  const double z0 = zSlot_[size_t(index)].first, d = zSlot_[size_t(index)].second;
  if (s.kind() == SeriesKind::Area) {
    // An area stands on the lower end of the axis, not on zero, so it also fills the space under
    // negative values.
    const double base = toY(left_.min);
    // The end face and the top strips are painted first, and the front polygon then covers what
    // lies behind it.
    if (d > z0) {
      polygon({at(pts.back().x(), pts.back().y(), z0), at(pts.back().x(), pts.back().y(), d), at(pts.back().x(), base, d),
               at(pts.back().x(), base, z0)},
              shade(c, 0.6), shade(c, 0.4));
      for (size_t i = 0; i + 1 < pts.size(); ++i)
        polygon({at(pts[i].x(), pts[i].y(), z0), at(pts[i].x(), pts[i].y(), d), at(pts[i + 1].x(), pts[i + 1].y(), d),
                 at(pts[i + 1].x(), pts[i + 1].y(), z0)},
                shade(c, 0.8), shade(c, 0.4));
    }
    std::vector<QPointF> front;
    front.push_back(at(pts.front().x(), base, z0));
    for (const QPointF& p : pts) front.push_back(at(p.x(), p.y(), z0));
    front.push_back(at(pts.back().x(), base, z0));
    polygon(front, c, shade(c, 0.4));
  } else if (d > z0) {
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      polygon({at(pts[i].x(), pts[i].y(), z0), at(pts[i].x(), pts[i].y(), d), at(pts[i + 1].x(), pts[i + 1].y(), d),
               at(pts[i + 1].x(), pts[i + 1].y(), z0)},
              c, shade(c, 0.4));
    // One point has no segment to make a strip from; a stroke through the depth keeps it visible.
    if (pts.size() == 1) polyline({at(pts[0].x(), pts[0].y(), z0), at(pts[0].x(), pts[0].y(), d)}, c, 2);
  } else {
    std::vector<QPointF> line;
    for (const QPointF& p : pts) line.push_back(at(p.x(), p.y(), z0));
    polyline(line, c, s.kind() == SeriesKind::FastLine ? 1 : 2);
  }
  // Anchors are left for all points; drawMarks decides whether the series shows them.
  for (int j = 0; j < s.count(); ++j) marks_.push_back({index, j, at(pts[size_t(j)].x(), pts[size_t(j)].y(), z0), {0, -1}});
}

void ChartRenderer::drawPointsOf(int index) {
  const Series& s = *chart_.series_[size_t(index)];
  constexpr double half = 4;  // the square's half size, screen pixels
  for (int j = 0; j < s.count(); ++j) {
    const ChartPoint& p = s.points()[size_t(j)];
    // The position comes from the axes but the size is in chart pixels, so zooming in moves the
    // squares apart without enlarging them.
    const QPointF c = at(toX(p.x), toY(p.y), zSlot_[size_t(index)].first);
    const ColorRef col = pointColor(index, j);
    // The block is as deep as its slot allows, up to 8, the width of the square, so it looks like
    // a cube in a deep slot. In a flat chart this is 0.
    const double thick = std::min(zSlot_[size_t(index)].second - zSlot_[size_t(index)].first, 2 * half);
    if (thick > 0) {
      const QPointF dz = proj_.depth * thick;
      polygon({c + QPointF(half, -half), c + QPointF(half, -half) + dz, c + QPointF(half, half) + dz, c + QPointF(half, half)},
              shade(col, 0.6), shade(col, 0.4));
      polygon({c + QPointF(-half, -half), c + QPointF(-half, -half) + dz, c + QPointF(half, -half) + dz, c + QPointF(half, -half)},
              shade(col, 0.8), shade(col, 0.4));
    }
    polygon({c + QPointF(-half, -half), c + QPointF(half, -half), c + QPointF(half, half), c + QPointF(-half, half)}, col,
            shade(col, 0.4));
    marks_.push_back({index, j, c + QPointF(0, -half), {0, -1}});
  }
}

void ChartRenderer::drawPie(int index, const QRectF& cell) {
  const Series& s = *chart_.series_[size_t(index)];
  double total = 0;
  // Negative values count as zero, in the total as well as in the slices, so the sweeps add up to
  // 360 degrees.
  for (const ChartPoint& p : s.points()) total += std::max(0.0, p.y);
  // Room around the circle for the marks.
  double markRoom = 0;
  if (s.marks.visible) markRoom = measure(QStringLiteral("0"), s.marks.font).height() + 2 * kMarkPad + kMarkArm + kGap;
  // With a cell 200 high and 15 percent depth this is the smaller of 30 and 15, so 15 pixels.
  const double thick = chart_.view3D ? std::min(cell.height() * 0.15, chart_.chart3DPercent() / 100.0 * cell.height() * 0.5) : 0;
  // Marks need more room sideways, because their texts are wider than high. The lower limit keeps
  // the circle from turning inside out in a tiny cell.
  const double radius = std::max(1.0, std::min(cell.width() / 2 - markRoom * 1.5, (cell.height() - thick) / 2 - markRoom));
  // The disc moves up by half the thickness, so that disc and side together are centred in the
  // cell.
  const QPointF centre(cell.center().x(), cell.center().y() - thick / 2);
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // Without a positive value there is nothing to divide the circle by; no marks are left either.
  if (!(total > 0)) return;
  auto slices = [&](const QRectF& b, double factor, bool frame) {
    double start = 0;
    for (int j = 0; j < s.count(); ++j) {
      const double sweep = std::max(0.0, s.points()[size_t(j)].y) / total * 360;
      const ColorRef c = pointColor(index, j);
      pieSlice(b, start, sweep, shade(c, factor), frame ? std::optional<ColorRef>(shade(c, 0.4)) : std::nullopt);
      start += sweep;
    }
  };
  if (thick > 0) {
    // The side is a stack of darker discs, about one per device pixel and 48 at most, painted from
    // the lowest up. The full-colour disc then goes on top and leaves the lower rim showing.
    const int steps = std::clamp(rounded(thick * std::min(sx_, sy_)), 1, 48);
    for (int k = steps; k >= 1; --k) slices(box.translated(0, thick * k / steps), 0.6, false);
  }
  slices(box, 1, true);
  double start = 0;
  for (int j = 0; j < s.count(); ++j) {
    const double sweep = std::max(0.0, s.points()[size_t(j)].y) / total * 360;
    const double mid = (start + sweep / 2) * kDegree;
    // The mark points outwards through the middle of its slice: a first slice of a quarter has its
    // middle at 45 degrees, up and to the right.
    const QPointF dir(std::cos(mid), -std::sin(mid));
    marks_.push_back({index, j, centre + dir * radius, dir});
    start += sweep;
  }
}

void ChartRenderer::drawGantt(int index) {
  const Series& s = *chart_.series_[size_t(index)];
  constexpr double half = 0.3;  // bar height is 0.6 of the line spacing
  const double d = depth_;
  for (int j = 0; j < s.count(); ++j) {
    const ChartPoint& p = s.points()[size_t(j)];
    const ColorRef c = pointColor(index, j);
    const QRectF r(QPointF(toX(std::min(p.x, p.x2)), toY(p.y + half)), QPointF(toX(std::max(p.x, p.x2)), toY(p.y - half)));
    if (d > 0) {
      polygon({at(r.right(), r.top(), 0), at(r.right(), r.top(), d), at(r.right(), r.bottom(), d), at(r.right(), r.bottom(), 0)},
              shade(c, 0.6), shade(c, 0.4));
      polygon({at(r.left(), r.top(), 0), at(r.left(), r.top(), d), at(r.right(), r.top(), d), at(r.right(), r.top(), 0)},
              shade(c, 0.8), shade(c, 0.4));
    }
    polygon({at(r.left(), r.top(), 0), at(r.right(), r.top(), 0), at(r.right(), r.bottom(), 0), at(r.left(), r.bottom(), 0)},
            c, shade(c, 0.4));
    marks_.push_back({index, j, at(r.left(), r.top(), 0), {0, -1}});
  }
}

void ChartRenderer::drawArrows(int index) {
  const Series& s = *chart_.series_[size_t(index)];
  for (int j = 0; j < s.count(); ++j) {
    const ChartPoint& p = s.points()[size_t(j)];
    const ColorRef c = pointColor(index, j);
    const QPointF a = at(toX(p.x), toY(p.y), 0), b = at(toX(p.x2), toY(p.y2), 0);
    const QPointF v = b - a;
    const double len = std::hypot(v.x(), v.y());
    // Without a length there is no direction to point in, and dividing by it would give NaN.
    if (len <= 0) continue;
    const QPointF u = v / len, n(-u.y(), u.x());
    // A short arrow gets a shorter head: at 6 pixels long with a head of 10 the head is cut to 6
    // and starts at the tail, so it does not reach back past it.
    const double headLen = std::min(double(s.arrowHeight), len), headHalf = s.arrowWidth / 2.0;
    const QPointF base = b - u * headLen;
    polyline({a, base}, c, 1);
    polygon({b, base + n * headHalf, base - n * headHalf}, c, c);
    // The mark continues in the arrow's own direction, beyond the tip, so it does not lie on the
    // shaft.
    marks_.push_back({index, j, b, u});
  }
}

void ChartRenderer::drawBubbles(int index) {
  const Series& s = *chart_.series_[size_t(index)];
  // Pixels per unit of the left axis serve both directions, so bubbles stay round. With 0..10 on
  // 200 pixels a radius of 2 becomes 40.
  const double perUnit = front_.height() / (left_.max - left_.min);
  for (int j = 0; j < s.count(); ++j) {
    const ChartPoint& p = s.points()[size_t(j)];
    const QPointF c = at(toX(p.x), toY(p.y), 0);
    const double r = std::abs(p.radius) * perUnit;
    const ColorRef col = pointColor(index, j);
    ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), col, shade(col, 0.4));
    marks_.push_back({index, j, c + QPointF(0, -r), {0, -1}});
  }
}

void ChartRenderer::drawShape(int index) {
  const Series& s = *chart_.series_[size_t(index)];
  // The corners may be given in any order; sorting them yields a box with xa left of xb and,
  // because the larger y lies higher, ya above yb.
  const double xa = toX(std::min(s.x0, s.x1)), xb = toX(std::max(s.x0, s.x1));
  const double ya = toY(std::max(s.y0, s.y1)), yb = toY(std::min(s.y0, s.y1));
  const double cx = (xa + xb) / 2, cy = (ya + yb) / 2, w = xb - xa, h = yb - ya;
  const ColorRef fill = s.brushColor != clDefault && s.brushColor != clNone ? s.brushColor : chart_.seriesColor(index);
  const ColorRef line = s.pen.color;
  const double pw = std::max(1, s.pen.width);
  // A transparent shape keeps its outline but covers nothing, so a closed line replaces the filled
  // polygon.
  auto shape = [&](const std::vector<QPointF>& pts, ColorRef c) {
    if (s.transparent) {
      std::vector<QPointF> closed = pts;
      closed.push_back(pts.front());
      polyline(closed, line, pw);
    } else {
      polygon(pts, c, line, pw);
    }
  };
  auto lines = [&](std::initializer_list<std::pair<QPointF, QPointF>> segments) {
    for (const auto& [a, b] : segments) polyline({a, b}, line, pw);
  };
  const QPointF tl(xa, ya), tr(xb, ya), br(xb, yb), bl(xa, yb);
  switch (s.style) {
    case ShapeStyle::Rectangle: shape({tl, tr, br, bl}, fill); break;
    case ShapeStyle::Circle:
      ellipse(QRectF(tl, br), s.transparent ? std::nullopt : std::optional<ColorRef>(fill), line, pw);
      break;
    case ShapeStyle::VertLine: lines({{{cx, ya}, {cx, yb}}}); break;
    case ShapeStyle::HorizLine: lines({{{xa, cy}, {xb, cy}}}); break;
    case ShapeStyle::Triangle: shape({{cx, ya}, br, bl}, fill); break;
    case ShapeStyle::InvertTriangle: shape({tl, tr, {cx, yb}}, fill); break;
    // Uses the corners as given and not the sorted box, because their order decides whether the
    // line rises or falls.
    case ShapeStyle::Line: lines({{{toX(s.x0), toY(s.y0)}, {toX(s.x1), toY(s.y1)}}}); break;
    case ShapeStyle::Diamond: shape({{cx, ya}, {xb, cy}, {cx, yb}, {xa, cy}}, fill); break;
    case ShapeStyle::Cube: {
      // The slant is a quarter of the shorter side, 10 for a box of 80 by 40. Top and right faces
      // and the front together fill the box, leaving two small corners free.
      const double k = std::min(w, h) * 0.25;
      shape({{xa, ya + k}, {xa + k, ya}, tr, {xb - k, ya + k}}, shade(fill, 0.8));
      shape({{xb - k, ya + k}, tr, {xb, yb - k}, {xb - k, yb}}, shade(fill, 0.6));
      shape({{xa, ya + k}, {xb - k, ya + k}, {xb - k, yb}, bl}, fill);
      break;
    }
    case ShapeStyle::Cross: lines({{{cx, ya}, {cx, yb}}, {{xa, cy}, {xb, cy}}}); break;
    case ShapeStyle::DiagCross: lines({{tl, br}, {tr, bl}}); break;
    case ShapeStyle::Star: lines({{{cx, ya}, {cx, yb}}, {{xa, cy}, {xb, cy}}, {tl, br}, {tr, bl}}); break;
    case ShapeStyle::Pyramid: {
      // The edge between the faces stands a tenth of the width right of the middle, and the
      // narrower right face is darker, which makes the triangle look solid.
      const double split = cx + w * 0.1;
      shape({{cx, ya}, {split, yb}, bl}, fill);
      shape({{cx, ya}, br, {split, yb}}, shade(fill, 0.7));
      break;
    }
    case ShapeStyle::InvertPyramid: {
      const double split = cx + w * 0.1;
      shape({{cx, yb}, tl, {split, ya}}, fill);
      shape({{cx, yb}, {split, ya}, tr}, shade(fill, 0.7));
      break;
    }
  }
  // The text is centred on the enclosing box for the line styles too, and comes last so that the
  // fill does not cover it.
  if (!s.text.isEmpty()) textBlock(QRectF(tl, br), s.text, s.font, rgb(0, 0, 0));
}

void ChartRenderer::drawMarks() {
  for (const MarkAnchor& m : marks_) {
    const Series& s = *chart_.series_[size_t(m.series)];
    if (!s.marks.visible) continue;
    const QString t = markText(m.series, m.point);
    if (t.isEmpty()) continue;
    const QSizeF z = measure(t, s.marks.font);
    const QSizeF box(z.width() + 2 * kMarkPad, z.height() + 2 * kMarkPad);
    const QPointF end = m.at + m.toward * kMarkArm;
    polyline({m.at, end}, kBlack);
    // The box is pushed on by half its size in the arm's direction. Straight up, a box 16 high has
    // its centre 8 above the arm's end, so the arm meets the middle of its lower edge. Marks are
    // not moved apart when they collide.
    const QPointF centre(end.x() + m.toward.x() * box.width() / 2, end.y() + m.toward.y() * box.height() / 2);
    const QRectF r(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height());
    // A transparent mark loses its box but keeps its arm and its text.
    if (!s.marks.transparent) {
      fillRect(r, s.marks.backColor);
      polyline({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()}, kBlack);
    }
    text({r.left() + kMarkPad, r.top() + kMarkPad}, t, s.marks.font, kBlack);
  }
}

}  // namespace zvo::chart
