/*
 * Turns a table of text cells into chart series and applies a style record to the chart.
 * CreateChartSeries chooses a builder by the kind in strSerieTypeSS, and tables too small for that
 * kind give a demo chart with sample values. The builders write the data title into ChartStyle,
 * and setMainChartStyle then copies the record to the chart. setChartStyle and setChartStringStyle
 * also change only the record and then apply it, so ChartStyle is the state they all share. In it
 * a negative style number leaves that part of the chart as it stands. ChartStyleSS writes the
 * numbers back in the layout that setChartStyle reads.
 */
#include "codes/ChartUnit.h"

#include <QDateTime>
#include <QResizeEvent>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "common/BaseProcUnit.h"
#include "common/Color.h"
#include "common/TextFont.h"
#include "common/ZvoMetafile.h"

namespace zvox {

using zvo::chart::Chart;
using zvo::chart::ColorRef;
using zvo::chart::Series;
using zvo::chart::SeriesKind;

namespace {

constexpr TColor kGanttSecondColor = 0x008000;
// Bubble margins stay inside the chart: beyond this share of the width no plot would be left.
constexpr double kMaxBubbleMargin = 40;

// Blanks and control characters go, as the kind list and style string expect.
QString trimControls(const QString& s) {
  // Both ends move inwards over characters up to 0x20. A text of blanks alone lets b reach e and
  // gives an empty string.
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

// False means the text did not read as an integer. Callers then keep their earlier value or stop
// at that cell.
bool readInt(const QString& text, int32_t* out) { return ReadIntegerText(trimControls(text), out); }

// Cell numbers use "." whatever the machine's locale, so a chart is the same everywhere.
bool readNumber(const QString& text, double* out) {
  bool ok = false;
  const double v = trimControls(text).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Days since 1899-12-30, the fraction the time of day: the chart's date-time values.
double chartDays(const QDateTime& t) {
  static const QDate epoch(1899, 12, 30);
  return double(epoch.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

ColorRef toRef(TColor c) { return ColorRef(uint32_t(c)); }
TColor fromRef(ColorRef c) { return TColor(c); }

// A view of the table with bounds checks, so rows of different lengths can be read alike. It holds
// a reference and must not outlive the table.
struct Grid {
  const TableCells& g;
  int rows() const { return int(g.size()); }
  int cells(int r) const { return r >= 0 && r < rows() ? int(g[size_t(r)].size()) : 0; }
  bool has(int r, int c) const { return c >= 0 && c < cells(r); }
  // Cells beyond a row's end read as empty.
  QString text(int r, int c) const { return has(r, c) ? g[size_t(r)][size_t(c)].strTBCellValue : QString(); }
  bool covered(int r, int c) const { return has(r, c) && g[size_t(r)][size_t(c)].blIsEmptyCell; }
  // A cell counts as data only when it exists, is not covered and holds more than blanks.
  bool usable(int r, int c) const { return has(r, c) && !covered(r, c) && !text(r, c).trimmed().isEmpty(); }
  bool usableRun(int r, int c, int n) const {
    for (int i = 0; i < n; ++i)
      if (!usable(r, c + i)) return false;
    return true;
  }
  // From three rows on, row 0 is a heading and data starts at row 1. A table of one or two rows is
  // read as data from row 0.
  int firstDataRow() const { return rows() >= 3 ? 1 : 0; }
};

QString demoTitle(const QString& logo) { return logo + QStringLiteral(" Demo Chart"); }

// A shape row without a style cell: a style from its texts, the same in every run.
zvo::chart::ShapeStyle hashedStyle(const Grid& g, int r) {
  // Unsigned arithmetic wraps, so the result depends on the texts alone. The 0x1F after each cell
  // keeps "ab", "c" apart from "a", "bc". The remainder lies in 0 to 12, inside the 0 to 13 that
  // BuildShapeSeries accepts from a cell.
  uint32_t h = 2166136261u;
  for (int c = 0; c < g.cells(r); ++c) {
    for (QChar ch : g.text(r, c)) h = (h ^ ch.unicode()) * 16777619u;
    h = (h ^ 0x1F) * 16777619u;
  }
  return zvo::chart::ShapeStyle(h % 13);
}

// Styles whose colour BuildShapeSeries gives to the pen and not to the brush.
bool lineLike(int style) { return style == 2 || style == 3 || style == 6 || style == 9 || style == 10 || style == 11; }

}  // namespace

TZvoChart::TZvoChart(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  MainChart = new zvo::chart::ChartWidget(this);
  Chart& c = chart();
  c.color = zvo::gdi::rgb(255, 255, 255);
  c.gradient.visible = false;
  c.allowZoom = false;
}

TZvoChart::~TZvoChart() = default;

// The layout never gets a negative size, and the chart's screen size stays at least 1 by 1 even
// when the widget has none.
void TZvoChart::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  MainChart->setGeometry(0, 0, std::max(width, 0), std::max(height, 0));
  chart().screenSize = QSize(std::max(width, 1), std::max(height, 1));
}

void TZvoChart::resizeEvent(QResizeEvent* event) {
  MainChart->setGeometry(0, 0, event->size().width(), event->size().height());
  QWidget::resizeEvent(event);
}

// The cast needs TChartSerieType and SeriesKind to number their kinds alike from 1 to 10. Any
// other value, such as the 0 of an unreadable list, becomes a line series.
std::unique_ptr<Series> TZvoChart::CreateOneSerie(TChartSerieType fSerieType) {
  const int k = int(fSerieType);
  return std::make_unique<Series>(k >= 1 && k <= 10 ? SeriesKind(k) : SeriesKind::Line);
}

// Finds the kind for one series in a text holding a single number or a list with "-". For "5-3",
// index 0 gives 5, index 1 gives 3 and any later index repeats 3. An empty entry keeps the kind
// before it, so "5--3" gives 5 at index 1. An unreadable entry ends the search with the kind found
// so far.
TChartSerieType TZvoChart::getSerieType(const QString& strFSerieTypeSS, int iIndex) {
  int32_t result = 0;
  if (!strFSerieTypeSS.contains(QLatin1Char('-'))) {
    if (!readInt(strFSerieTypeSS, &result)) result = 0;
  } else {
    const QStringList entries = strFSerieTypeSS.split(QLatin1Char('-'));
    for (int i = 0; i < entries.size() && i <= iIndex; ++i) {
      const QString e = trimControls(entries[i]);
      if (e.isEmpty()) continue;
      int32_t n = 0;
      if (!readInt(e, &n)) break;
      result = n;
    }
  }
  // Only the low eight bits count, so 257 becomes 1.
  return TChartSerieType(uint8_t(result));
}

// Fills the chart once: when it already holds series, neither they nor the style change. Real data
// needs two rows and two columns in row 0; less gives the demo chart.
void TZvoChart::CreateChartSeries(const TableCells* main, const QString& strSuperLogo) {
  Chart& c = chart();
  if (c.seriesCount() > 0) return;
  c.removeAllSeries();
  const bool hasData = main && main->size() >= 2 && (*main)[0].size() >= 2;
  if (!hasData) {
    ChartStyle.strDataTitle = demoTitle(strSuperLogo);
    c.addSeries(CreateOneSerie(getSerieType(strSerieTypeSS, 0))).fillSampleValues(20);
  } else {
    switch (getSerieType(strSerieTypeSS, 0)) {
      case cttGanttSerie: BuildGanttSeries(*main, strSuperLogo); break;
      case cttArrowSerie: BuildArrowSeries(*main, strSuperLogo); break;
      case cttBubbleSerie: BuildBubbleSeries(*main, strSuperLogo); break;
      case cttChartShape: BuildShapeSeries(*main, strSuperLogo); break;
      default: {
        const Grid g{*main};
        ChartStyle.strDataTitle = g.text(0, 0);
        const bool listed = strSerieTypeSS.contains(QLatin1Char('-'));
        for (int r = 1; r < g.rows(); ++r) {
          // Row 1 takes the first kind of the list, hence r - 1.
          const TChartSerieType kind = getSerieType(strSerieTypeSS, r - 1);
          Series& s = c.addSeries(CreateOneSerie(kind));
          s.title = g.text(r, 0);
          // A covered or unreadable cell gives 0 and is still added, so points of the different
          // rows stay under the same column heading.
          auto value = [&](int col) {
            double v = 0;
            if (g.covered(r, col) || !readNumber(g.text(r, col), &v)) return 0.0;
            return v;
          };
          if (g.cells(r) <= 1) {
            s.add(value(0), g.text(0, 0), zvo::chart::clDefault);
          } else {
            for (int col = 1; col < g.cells(r); ++col) s.add(value(col), g.text(0, col), zvo::chart::clDefault);
          }
          // A single pie kind draws the first data row only. With a list in strSerieTypeSS the
          // loop goes on through the other rows.
          if (kind == cttPieSerie && !listed) break;
        }
      }
    }
  }
  setMainChartStyle();
}

// Draws one or two series of tasks from pairs of date columns. The lambdas hold s by reference, so
// they work on whichever series it points to at the time.
void TZvoChart::BuildGanttSeries(const TableCells& main, const QString& strSuperLogo) {
  const Grid g{main};
  Chart& c = chart();
  Series* s = &c.addSeries(CreateOneSerie(cttGanttSerie));
  auto demo = [&] {
    ChartStyle.strDataTitle = demoTitle(strSuperLogo);
    // Tasks may have been added before a later row's date failed, so they are cleared before the
    // samples go in.
    s->clear();
    s->fillSampleValues(6);
  };
  if (g.rows() == 0 || g.cells(0) < 2) return demo();
  ChartStyle.strDataTitle = g.text(0, 0);
  // One series from columns start..start+1; false when a date does not read.
  auto fill = [&](int start, bool second) {
    s->title = SamePositionChars(g.text(0, start), g.text(0, start + 1));
    // The line number also advances over rows that are skipped, which keeps each task at the
    // height of its table row.
    for (int r = g.firstDataRow(), line = 0; r < g.rows(); ++r, ++line) {
      if (!g.usable(r, start) || !g.usable(r, start + 1)) continue;
      double from = 0, to = 0;
      // An unreadable date arrives as an exception and stops the fill; the caller then shows the
      // demo data.
      try {
        from = chartDays(ParseDateTimeText(g.text(r, start)));
        to = chartDays(ParseDateTimeText(g.text(r, start + 1)));
      } catch (const std::exception&) {
        return false;
      }
      // Each data row on its own line: tasks of equal length stay apart.
      const QString label = s->title + g.text(r, 0);
      if (second)
        s->addGanttColor(from, to, line, label, toRef(kGanttSecondColor));
      else
        s->addGantt(from, to, line, label);
    }
    return true;
  };
  // With two columns the dates start at column 0; wider tables keep column 0 for the row's name.
  const int s0 = g.cells(0) == 2 ? 0 : 1;
  if (!fill(s0, false)) return demo();
  if (g.cells(0) >= 4) {
    s = &c.addSeries(CreateOneSerie(cttGanttSerie));
    // With four columns the second pair is 2 and 3, sharing column 2 with the first pair 1 and 2.
    // With five or more it is 3 and 4.
    if (!fill(g.cells(0) == 4 ? 2 : 3, true)) return demo();
  }
}

void TZvoChart::BuildArrowSeries(const TableCells& main, const QString& strSuperLogo) {
  const Grid g{main};
  Series& s = chart().addSeries(CreateOneSerie(cttArrowSerie));
  s.colorEachPoint = true;
  if (g.rows() == 0 || g.cells(0) < 4) {
    ChartStyle.strDataTitle = demoTitle(strSuperLogo);
    s.fillSampleValues(6);
    return;
  }
  const int n = g.rows();
  // Heads shrink as the table grows, so they do not crowd each other: 5 rows give 15, 12 rows give
  // 8 and 31 rows give 4. The heading row is counted too.
  const int head = n <= 5 ? 15 : n <= 10 ? 10 : n <= 20 ? 8 : n <= 30 ? 6 : 4;
  s.arrowWidth = s.arrowHeight = head;
  ChartStyle.strDataTitle = g.text(0, 0);
  const int start = g.cells(0) == 4 ? 0 : 1;
  for (int r = g.firstDataRow(); r < g.rows(); ++r) {
    // Each data row adds an arrow, even an unusable one, which stays at zeros. If the third cell
    // does not read, the first two values are kept, as in (1, 2, 0, 0).
    double v[4] = {0, 0, 0, 0};
    if (g.usableRun(r, start, 4))
      for (int i = 0; i < 4; ++i)
        if (!readNumber(g.text(r, start + i), &v[i])) {
          v[i] = 0;
          break;
        }
    s.addArrow(v[0], v[1], v[2], v[3], g.text(r, 0), zvo::chart::clDefault);
  }
}

void TZvoChart::BuildBubbleSeries(const TableCells& main, const QString& strSuperLogo) {
  const Grid g{main};
  Chart& c = chart();
  Series& s = c.addSeries(CreateOneSerie(cttBubbleSerie));
  s.colorEachPoint = true;
  c.clipPoints = false;
  double left = c.marginLeft, right = c.marginRight;
  if (g.rows() == 0 || g.cells(0) < 3) {
    ChartStyle.strDataTitle = demoTitle(strSuperLogo);
    s.fillSampleValues(6);
    return;
  }
  ChartStyle.strDataTitle = g.text(0, 0);
  // Three columns are x, y and radius; a wider table has the row's name first.
  const int start = g.cells(0) == 3 ? 0 : 1;
  // Margins in floating point, held inside the chart: a huge radius cannot overflow them.
  auto clampMargin = [](double m) { return std::clamp(m, 0.0, kMaxBubbleMargin); };
  for (int r = g.firstDataRow(); r < g.rows(); ++r) {
    double v[3] = {0, 0, 0};
    bool read = true;
    if (g.usableRun(r, start, 3))
      for (int i = 0; i < 3 && read; ++i) {
        if (!readNumber(g.text(r, start + i), &v[i])) {
          v[i] = 0;
          read = false;
        } else if (v[i] < 0) {
          // Negative values are raised to 0, and reading goes on with the next cell.
          v[i] = 0;
        }
      }
    const double x = v[0], y = v[1], radius = v[2];
    if (read) {
      if (radius > x && radius - x > left) left = clampMargin(std::trunc(radius - x - left) + 1);
      // Only the last row sets the right margin: a radius of 7.5 gives 7 + 1 = 8.
      if (r == g.rows() - 1) right = clampMargin(std::trunc(radius) + 1);
    }
    s.addBubble(x, y, radius, g.text(r, 0), zvo::chart::clDefault);
  }
  // The builder only widens margins, never narrows those the chart already had.
  c.marginLeft = std::max(c.marginLeft, left);
  c.marginRight = std::max(c.marginRight, right);
}

// Each data row becomes a series of its own holding one shape. Four columns are x, y, width and
// height; wider tables have a name first, then optional cells for style, colour and transparency.
// A continue leaves the shape in the chart with what was set up to then.
void TZvoChart::BuildShapeSeries(const TableCells& main, const QString& strSuperLogo) {
  const Grid g{main};
  Chart& c = chart();
  if (g.rows() == 0 || g.cells(0) < 4) {
    ChartStyle.strDataTitle = demoTitle(strSuperLogo);
    c.addSeries(CreateOneSerie(cttChartShape)).fillSampleValues(1);
    return;
  }
  ChartStyle.strDataTitle = g.text(0, 0);
  const int start = g.cells(0) == 4 ? 0 : 1;
  for (int r = g.firstDataRow(); r < g.rows(); ++r) {
    Series& s = c.addSeries(CreateOneSerie(cttChartShape));
    // Set before any cell is read, so a row that stops early still has a style.
    s.style = hashedStyle(g, r);
    s.color = zvo::chart::clNone;
    s.brushColor = zvo::chart::clNone;
    s.transparent = false;
    if (!g.usableRun(r, start, 4)) continue;
    s.text.append(g.text(r, 0));
    s.title = g.text(r, 0);
    // Corners as they read; a value that does not read keeps what was set so far.
    double v = 0;
    if (!readNumber(g.text(r, start), &v)) continue;
    s.x0 = v;
    if (!readNumber(g.text(r, start + 1), &v)) continue;
    s.y0 = v;
    if (!readNumber(g.text(r, start + 2), &v)) continue;
    // The third and fourth cells are sizes, not corners: 10, 20, 30, 5 gives the corners (10, 20)
    // and (40, 25).
    s.x1 = s.x0 + v;
    if (!readNumber(g.text(r, start + 3), &v)) continue;
    s.y1 = s.y0 + v;
    // Both are read into locals first, so an unreadable transparency cell leaves the style,
    // transparency and colours as they were.
    int32_t style = int32_t(s.style), transparency = 0;
    if (g.has(r, start + 4) && !readInt(g.text(r, start + 4), &style)) continue;
    bool colorRead = false;
    TColor color = fromRef(s.brushColor);
    if (g.has(r, start + 5) && !g.text(r, start + 5).trimmed().isEmpty()) {
      color = ValueToColor(Variant(g.text(r, start + 5)), fromRef(s.brushColor));
      // A result equal to clNone counts as no colour, and the shape keeps its present ones.
      colorRead = toRef(color) != zvo::chart::clNone;
    }
    if (g.has(r, start + 6) && !readInt(g.text(r, start + 6), &transparency)) continue;
    // A number outside 0 to 13 leaves the style hashed from the row's texts.
    if (style >= 0 && style <= 13) s.style = zvo::chart::ShapeStyle(style);
    s.transparent = transparency > 0;
    if (colorRead) {
      // Line styles and transparent shapes have no filling to colour, so the colour goes to the
      // outline.
      if (lineLike(int(s.style)) || s.transparent) {
        s.pen.color = toRef(color);
      } else {
        s.brushColor = toRef(color);
        s.color = toRef(color);
      }
    }
  }
}

// Copies the whole record to the chart. It can run any number of times, and later steps override
// earlier ones, so their order matters.
void TZvoChart::setMainChartStyle() {
  Chart& c = chart();
  TChartStyle& st = ChartStyle;
  using zvo::chart::AxisSide;
  // Rules 1-2: captions, then label styles. An empty caption clears the axis title, so the
  // chart never shows a caption the record no longer holds.
  auto axisRule = [&](AxisSide side, const QString& caption, int32_t labelStyle, bool touchesAxisVisible) {
    zvo::chart::Axis& a = c.axis(side);
    if (!caption.isEmpty()) {
      if (touchesAxisVisible) c.axisVisible = true;
      a.visible = true;
      a.title = caption;
    } else {
      a.title.clear();
    }
    if (labelStyle >= 1 && labelStyle <= 5) {
      c.axisVisible = true;
      a.visible = true;
      a.labels = true;
      a.labelStyle = zvo::chart::AxisLabelStyle(labelStyle - 1);
    } else if (labelStyle == 0) {
      a.visible = false;
    }
  };
  axisRule(AxisSide::Left, st.strAxisLeftTitle, st.iAxisLeftLabelStyle, true);
  axisRule(AxisSide::Bottom, st.strAxisBottomTitle, st.iAxisBottmLabelStyle, true);
  axisRule(AxisSide::Top, st.strAxisTopTitle, st.iAxisTopLabelStyle, true);
  axisRule(AxisSide::Right, st.strAxisRightTitle, st.iAxisRightLabelStyle, false);
  // Rule 3.
  c.axisVisible = c.leftAxis().visible || c.bottomAxis().visible || c.topAxis().visible || c.rightAxis().visible;
  // Rules 4-5.
  c.title.visible = !st.strTitle.isEmpty() || !st.strDataTitle.isEmpty();
  // The caller's title wins; the title taken from the table shows only while that one is empty.
  c.title.text = QStringList{st.strTitle.isEmpty() ? st.strDataTitle : st.strTitle};
  c.foot.visible = !st.strFoot.isEmpty();
  c.foot.text = QStringList{st.strFoot};
  // Rule 6.
  if (st.iLegendTextStyle >= 1 && st.iLegendTextStyle <= 6) {
    c.legend.visible = true;
    c.legend.textStyle = zvo::chart::LegendTextStyle(st.iLegendTextStyle - 1);
  } else if (st.iLegendTextStyle == 0) {
    c.legend.visible = false;
  }
  if (st.iLegendPosition >= 0 && st.iLegendPosition <= 3)
    c.legend.alignment = zvo::chart::LegendAlignment(st.iLegendPosition);
  // Rule 7.
  if (st.iGradientDirection >= 1 && st.iGradientDirection <= 7) {
    c.gradient.visible = true;
    c.gradient.direction = zvo::chart::GradientDirection(st.iGradientDirection - 1);
  } else if (st.iGradientDirection == 0) {
    c.gradient.visible = false;
  }
  // Negative means no colour was set, and the chart keeps its own.
  if (st.iGradientStartColor >= 0) c.gradient.startColor = toRef(st.iGradientStartColor);
  if (st.iGradientEndColor >= 0) c.gradient.endColor = toRef(st.iGradientEndColor);
  // Rule 8: every series' marks; the read-back fields follow the last series.
  for (int i = 0; i < c.seriesCount(); ++i) {
    zvo::chart::Marks& m = c.series(i).marks;
    if (st.iSeriesMarksStyle >= 1 && st.iSeriesMarksStyle <= 9) {
      m.visible = true;
      m.style = zvo::chart::MarksStyle(st.iSeriesMarksStyle - 1);
    } else if (st.iSeriesMarksStyle == 0) {
      m.visible = false;
    }
    // Read back after the style is applied, so the record also knows marks it did not set itself.
    // setChartStringStyle uses the colour kept here as its fallback.
    st.curMarksStyle = uint8_t(m.style);
    st.blMarksVisible = m.visible;
    if (st.iSeriesMarkTransparent == 0 || st.iSeriesMarkTransparent == 1) m.transparent = st.iSeriesMarkTransparent == 1;
    st.blMarkTransparent = m.transparent;
    if (st.iSeriesMarkColor >= 0) m.backColor = toRef(st.iSeriesMarkColor);
    st.cSeriesMarkColor = fromRef(m.backColor);
  }
  // Rules 9-10: every chart is drawn in 3D.
  c.view3D = true;
  if (st.i3Dimmention >= 1 && st.i3Dimmention <= 99) c.setChart3DPercent(st.i3Dimmention);
  // Turning the chart needs the orthogonal view off. Values outside 270 to 360 change nothing
  // here.
  if (st.iRotation >= 270 && st.iRotation <= 360) {
    c.setOrthogonal(false);
    c.setRotation(st.iRotation);
  }
  if (st.iElevation >= 270 && st.iElevation <= 360) {
    c.setOrthogonal(false);
    c.setElevation(st.iElevation);
  }
  // Must follow the elevation step: with rotation 361 and elevation 300 that step turns orthogonal
  // off, and this line turns it on again.
  if (st.iRotation == 361) c.setOrthogonal(true);
  // Rule 11.
  if (st.iWallLeftSize >= 1 && st.iWallLeftSize <= 99) {
    c.view3DWalls = true;
    c.setLeftWallSize(st.iWallLeftSize);
  } else if (st.iWallLeftSize == 0) {
    c.view3DWalls = false;
  }
  // Rule 12.
  auto wall = [](zvo::chart::Wall& w, int32_t color) {
    if (color < 0) {
      w.solid = false;
    } else {
      w.color = toRef(color);
      w.solid = true;
    }
  };
  wall(c.leftWall, st.iWallLeftColor);
  wall(c.bottomWall, st.iWallBottomColor);
  wall(c.backWall, st.iWallBackColor);
  if (st.iWallBackColor >= 0) c.backWall.transparent = false;
  // Rule 13.
  c.update();
}

namespace {

struct StyleField {
  int from, width;  // 1-based position in the style string
  int32_t TChartStyle::*field;
  int low, high;  // accepted values of one-character fields
};

// Describes the 19 characters of the style string. ChartStyleSS writes the same order and widths
// by hand, so a change here needs one there.
constexpr StyleField kStyleFields[] = {
    {1, 1, &TChartStyle::iAxisLeftLabelStyle, 0, 5},    {2, 1, &TChartStyle::iAxisBottmLabelStyle, 0, 5},
    {3, 1, &TChartStyle::iAxisTopLabelStyle, 0, 5},     {4, 1, &TChartStyle::iAxisRightLabelStyle, 0, 5},
    {5, 1, &TChartStyle::iLegendTextStyle, 0, 6},       {6, 1, &TChartStyle::iLegendPosition, 0, 3},
    {7, 1, &TChartStyle::iSeriesMarksStyle, 0, 9},      {8, 1, &TChartStyle::iSeriesMarkTransparent, 0, 1},
    {9, 2, &TChartStyle::i3Dimmention, 0, 0},           {11, 2, &TChartStyle::iWallLeftSize, 0, 0},
    {13, 1, &TChartStyle::iGradientDirection, 0, 7},    {14, 3, &TChartStyle::iRotation, 0, 0},
    {17, 3, &TChartStyle::iElevation, 0, 0},
};

}  // namespace

// Fields the string does not reach, dashes, unreadable text and one-character values out of range
// keep the record's value. "12" sets the left axis to 1 and the bottom axis to 2 and leaves the
// rest. An empty string does not even apply the style again.
void TZvoChart::setChartStyle(const QString& strValueSS) {
  if (strValueSS.isEmpty()) return;
  for (const StyleField& f : kStyleFields) {
    if (strValueSS.size() < f.from - 1 + f.width) continue;
    const QString part = strValueSS.mid(f.from - 1, f.width);
    if (part == QString(f.width, QLatin1Char('-'))) continue;
    int32_t n = 0;
    if (!readInt(part, &n)) continue;
    // Wider fields are stored without a range test here; setMainChartStyle ignores values it
    // cannot use.
    if (f.width == 1 && (n < f.low || n > f.high)) continue;
    ChartStyle.*f.field = n;
  }
  setMainChartStyle();
}

// Gives an empty string when no style number is set, with 15 counting as unset for the 3D depth.
// With only the left axis at 2, the result is "2" followed by 18 dashes.
QString TZvoChart::ChartStyleSS() const {
  const TChartStyle& s = ChartStyle;
  if (s.iAxisLeftLabelStyle < 0 && s.iAxisBottmLabelStyle < 0 && s.iAxisTopLabelStyle < 0 &&
      s.iAxisRightLabelStyle < 0 && s.iLegendTextStyle < 0 && s.iLegendPosition < 0 && s.iGradientDirection < 0 &&
      s.iSeriesMarksStyle < 0 && s.iSeriesMarkTransparent < 0 && s.iWallLeftSize < 0 && s.iRotation < 0 &&
      s.iElevation < 0 && s.i3Dimmention == 15)
    return QString();
  auto one = [](int32_t v) { return v < 0 ? QStringLiteral("-") : QString::number(v); };
  // Pads with zeros to the fixed width, so later fields keep their positions: 5 in width 2 becomes
  // "05", and 300 in width 3 stays "300".
  auto last = [](int32_t v, int width) {
    const QString t = QStringLiteral("00") + QString::number(v);
    return t.right(width);
  };
  QString r;
  r += one(s.iAxisLeftLabelStyle) + one(s.iAxisBottmLabelStyle) + one(s.iAxisTopLabelStyle) +
       one(s.iAxisRightLabelStyle) + one(s.iLegendTextStyle) + one(s.iLegendPosition) + one(s.iSeriesMarksStyle) +
       one(s.iSeriesMarkTransparent);
  r += s.i3Dimmention == 15 ? QStringLiteral("--") : last(s.i3Dimmention, 2);
  r += s.iWallLeftSize < 0 ? QStringLiteral("--") : last(s.iWallLeftSize, 2);
  r += one(s.iGradientDirection);
  r += s.iRotation < 0 ? QStringLiteral("---") : last(s.iRotation, 3);
  r += s.iElevation < 0 ? QStringLiteral("---") : last(s.iElevation, 3);
  return r;
}

// Sets one text or colour of the record by number. An unknown number changes no field, but the
// style is still applied again.
void TZvoChart::setChartStringStyle(int iType, const QString& strValue) {
  TChartStyle& s = ChartStyle;
  Chart& c = chart();
  // The text is written back from the parsed colour, so field and text agree whatever form the
  // value came in.
  auto color = [&](int32_t& field, QString& text, TColor fallback) {
    field = ValueToColor(Variant(strValue), fallback);
    text = ColorToHex(field);
  };
  auto wall = [&](int32_t& field, QString& text, const zvo::chart::Wall& w) {
    // An empty value removes the wall colour: -1 makes setMainChartStyle draw that wall as not
    // solid.
    if (strValue.isEmpty()) {
      text.clear();
      field = -1;
    } else {
      color(field, text, fromRef(w.color));
    }
  };
  switch (iType) {
    case 1: s.strAxisLeftTitle = strValue; break;
    case 2: s.strAxisBottomTitle = strValue; break;
    case 3: s.strAxisTopTitle = strValue; break;
    case 4: s.strAxisRightTitle = strValue; break;
    case 5: s.strTitle = strValue; break;
    case 6: s.strFoot = strValue; break;
    case 7: color(s.iGradientStartColor, s.strGradientStartColor, fromRef(c.gradient.startColor)); break;
    case 8: color(s.iGradientEndColor, s.strGradientEndColor, fromRef(c.gradient.endColor)); break;
    case 9: color(s.iSeriesMarkColor, s.strSeriesMarkColor, s.cSeriesMarkColor); break;
    case 10: wall(s.iWallLeftColor, s.strWallLeftColor, c.leftWall); break;
    case 11: wall(s.iWallBottomColor, s.strWallBottomColor, c.bottomWall); break;
    case 12: wall(s.iWallBackColor, s.strWallBackColor, c.backWall); break;
    default: break;
  }
  setMainChartStyle();
}

}  // namespace zvox
