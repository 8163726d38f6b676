// The chart item's control: kind lists, the positional style string, string styles, the
// rules that apply the record to the chart, and the series built from hand-made cell grids.
#include "codes/ChartUnit.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>
#include <cmath>
#include <vector>

using namespace zvox;
using zvo::chart::Chart;
using zvo::chart::Series;
using zvo::chart::SeriesKind;

namespace {

// A grid from rows of texts; "~" stands for a placeholder of a spanning cell.
TableCells grid(const std::vector<std::vector<QString>>& rows) {
  // Rows are copied at their own length and never padded, because several tests depend on short
  // rows. A "~" cell keeps its text untouched and only sets the flag, so the builders must look at
  // the flag to tell it from an empty cell.
  TableCells g;
  for (const auto& row : rows) {
    std::vector<TtableCell> cells;
    for (const QString& t : row) {
      TtableCell c;
      if (t == QLatin1String("~"))
        c.blIsEmptyCell = true;
      else
        c.strTBCellValue = t;
      cells.push_back(c);
    }
    g.push_back(cells);
  }
  return g;
}

// Four data rows under a header of three categories.
TableCells sales() {
  // The builders turn each data row into one series and each column after the first into one
  // point, so this grid gives four series of three points.
  return grid({{"Sales", "Q1", "Q2", "Q3"},
               {"North", "10", "20", "30"},
               {"South", "5", "15", "25"},
               {"East", "1", "2", "3"},
               {"West", "7", "8", "9"}});
}

// Comparing the whole list checks the number of series along with their kinds and order.
std::vector<SeriesKind> kinds(const Chart& c) {
  std::vector<SeriesKind> k;
  for (int i = 0; i < c.seriesCount(); ++i) k.push_back(c.series(i).kind());
  return k;
}

// Only y is collected. The Gantt and arrow tests read x, x2 and y2 from the points themselves.
std::vector<double> values(const Series& s) {
  std::vector<double> v;
  for (const auto& p : s.points()) v.push_back(p.y);
  return v;
}

}  // namespace

// Fields are separated by "-" and picked by series index; beyond the end the last one goes on. An
// empty field repeats the one before it, so "1--2" gives 1, 1, 2, 2, and with nothing before it
// the kind is 0, as in "-4". An unreadable field ends the list: "1-x-2" stays at 1 and never
// reaches the 2.
TEST(ChartUnitTest, KindListsGiveTheKindOfEachSeries) {
  struct Row {
    const char* list;
    std::vector<int> expected;  // kinds of series 0, 1, 2, ...
  };
  // In row 11 the value wraps: 266 - 256 = 10.
  const Row rows[] = {
      /*1*/ {"1-5", {1, 5, 5, 5, 5}},
      /*2*/ {"5", {5, 5, 5}},
      /*3*/ {"5-5", {5, 5, 5}},
      /*4*/ {"", {0, 0, 0}},
      /*5*/ {"1--2", {1, 1, 2, 2}},
      /*6*/ {"1-x-2", {1, 1, 1, 1}},
      /*7*/ {"abc", {0, 0}},
      /*8*/ {" 3 ", {3, 3}},
      /*9*/ {"x-2", {0, 0, 0}},
      /*10*/ {"-4", {0, 4, 4}},
      /*11*/ {"266", {10}},  // kept in 8 bits
      /*12*/ {"11", {11}},   // no such kind: the series is a line
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    for (size_t k = 0; k < rows[i].expected.size(); ++k)
      EXPECT_EQ(int(TZvoChart::getSerieType(QString::fromUtf8(rows[i].list), int(k))), rows[i].expected[k])
          << "row " << i + 1 << " index " << k;
  // The list reader hands 11 through unchanged, so the fallback to a line has to happen where the
  // series is created.
  EXPECT_EQ(TZvoChart::CreateOneSerie(TChartSerieType(11))->kind(), SeriesKind::Line);
  EXPECT_EQ(TZvoChart::CreateOneSerie(cttChartShape)->kind(), SeriesKind::Shape);
}

// The grid has four data rows, so four kinds are expected unless the chart is a plain pie. "5" and
// "5-5" give the same kind for each index, yet the first builds one series and the second four:
// the builder looks at the list itself and not just at the kind read from it.
TEST(ChartUnitTest, CategoryChartsTakeTheirKindsFromTheList) {
  using K = SeriesKind;
  struct Row {
    const char* list;
    std::vector<K> expected;
  };
  const Row rows[] = {
      /*1*/ {"1-5", {K::Bar, K::Pie, K::Pie, K::Pie}},
      /*2*/ {"5", {K::Pie}},  // a plain pie charts the first data row only
      /*3*/ {"5-5", {K::Pie, K::Pie, K::Pie, K::Pie}},
      /*4*/ {"", {K::Line, K::Line, K::Line, K::Line}},
      /*5*/ {"1--2", {K::Bar, K::Bar, K::HorizBar, K::HorizBar}},
  };
  const TableCells g = sales();
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A new chart is needed for each row, since a chart builds its series only once.
    TZvoChart z;
    z.strSerieTypeSS = QString::fromUtf8(rows[i].list);
    // The kind list must be set before this call, which reads it. The second argument is the text
    // put in front of the demo title and has no effect on a grid with data.
    z.CreateChartSeries(&g, QStringLiteral(" "));
    EXPECT_EQ(kinds(z.chart()), rows[i].expected) << "row " << i + 1;
  }
}

TEST(ChartUnitTest, CategoryChartReadsTitlesLabelsAndValues) {
  // The corner cell becomes the title, the rest of the header the point labels, and the first
  // column the series titles. The last three rows are irregular on purpose: an empty and a covered
  // cell, a lone cell, and a row shorter than the header.
  const TableCells g = grid({{"Sales", "Q1", "Q2"},
                             {"North", "10.5", "abc"},
                             {"South", "", "~"},
                             {"Solo"},
                             {"Short", "4"}});
  TZvoChart z;
  z.CreateChartSeries(&g, QStringLiteral(" "));
  const Chart& c = z.chart();
  // This one is an ASSERT because the lines below index the series and would read past the end if
  // one were missing.
  ASSERT_EQ(c.seriesCount(), 4);
  EXPECT_EQ(z.ChartStyle.strDataTitle, QStringLiteral("Sales"));
  EXPECT_EQ(c.title.text, QStringList{QStringLiteral("Sales")});
  EXPECT_EQ(c.series(0).title, QStringLiteral("North"));
  EXPECT_EQ(values(c.series(0)), (std::vector<double>{10.5, 0}));  // not a number: 0
  EXPECT_EQ(c.series(0).points()[1].label, QStringLiteral("Q2"));
  EXPECT_EQ(values(c.series(1)), (std::vector<double>{0, 0}));  // empty and covered: 0
  // A single cell gives one point from that cell, labelled with the first cell's text.
  ASSERT_EQ(c.series(2).count(), 1);
  EXPECT_EQ(c.series(2).points()[0].label, QStringLiteral("Sales"));
  // Cells missing at the end of a row give no point at all, whereas the empty and covered cells of
  // "South" above still give points with the value 0.
  EXPECT_EQ(values(c.series(3)), (std::vector<double>{4}));
}

TEST(ChartUnitTest, ChartTitleWinsOverTheDataTitle) {
  const TableCells g = sales();
  TZvoChart z;
  // Text style 5 is the chart title. It is set before the build to show that the corner cell is
  // still recorded in strDataTitle but does not replace the title on the chart.
  z.setChartStringStyle(5, QStringLiteral("Mine"));
  z.CreateChartSeries(&g, QStringLiteral(" "));
  EXPECT_EQ(z.chart().title.text, QStringList{QStringLiteral("Mine")});
  EXPECT_EQ(z.ChartStyle.strDataTitle, QStringLiteral("Sales"));
}

// The cases are no table, an empty table, a header alone, a header without a category column, and
// rows without cells. The demo title is the logo text followed by " Demo Chart", so a logo of one
// blank gives two leading blanks.
TEST(ChartUnitTest, TablesWithoutDataGiveTheDemoChart) {
  struct Row {
    bool none;
    TableCells cells;
    const char* logo;
    const char* title;
  };
  const Row rows[] = {
      /*1*/ {true, {}, " ", "  Demo Chart"},
      /*2*/ {false, {}, " ", "  Demo Chart"},
      /*3*/ {false, grid({{"A", "B", "C"}}), " ", "  Demo Chart"},
      /*4*/ {false, grid({{"A"}, {"x", "1"}}), "Acme", "Acme Demo Chart"},
      /*5*/ {false, grid({{}, {}}), " ", "  Demo Chart"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    TZvoChart z;
    z.strSerieTypeSS = QStringLiteral("1-5");
    // The none flag separates a null table from an empty one, which the cells alone could not
    // express.
    z.CreateChartSeries(rows[i].none ? nullptr : &rows[i].cells, QString::fromUtf8(rows[i].logo));
    ASSERT_EQ(z.chart().seriesCount(), 1) << "row " << i + 1;
    // The demo has a single series, which takes the first kind of "1-5", so a bar is expected and
    // no pie.
    EXPECT_EQ(z.chart().series(0).kind(), SeriesKind::Bar) << "row " << i + 1;
    EXPECT_EQ(z.chart().series(0).count(), 20) << "row " << i + 1;
    EXPECT_EQ(z.ChartStyle.strDataTitle, QString::fromUtf8(rows[i].title)) << "row " << i + 1;
    EXPECT_TRUE(z.chart().title.visible) << "row " << i + 1;
  }
}

TEST(ChartUnitTest, SeriesAreBuiltOnce) {
  const TableCells g = sales();
  TZvoChart z;
  // The demo chart counts as built. The later call with real data therefore leaves one series
  // where the grid would give four, and it returns before the marks style written into the record
  // can reach the chart.
  z.CreateChartSeries(nullptr, QStringLiteral(" "));
  z.ChartStyle.iSeriesMarksStyle = 1;  // not applied by a call that does nothing
  z.CreateChartSeries(&g, QStringLiteral(" "));
  EXPECT_EQ(z.chart().seriesCount(), 1);
  EXPECT_FALSE(z.chart().series(0).marks.visible);
}

// The string has 19 places, and "-" means not set. Shorter input is filled up with "-" on reading
// back, as in row 6, and a string with nothing set reads back empty, as in row 11. The 3D depth
// takes the ninth and tenth characters together, which is why the nine characters of row 4 set
// nothing. A refused field drops out alone: in row 7 only the sixth place is lost.
TEST(ChartUnitTest, StyleStringsRoundTrip) {
  struct Row {
    const char* set;  // nullptr: a fresh chart
    const char* readBack;
  };
  const Row rows[] = {
      /*1*/ {nullptr, ""},
      /*2*/ {"0------------------", "0------------------"},
      /*3*/ {"--------40---300---", "--------40---300---"},
      /*4*/ {"--------5", ""},  // the 3D field needs ten characters
      /*5*/ {"9", ""},          // the left axis takes 0-5 only
      /*6*/ {"------0", "------0------------"},
      /*7*/ {"12345610--05-270361", "12345-10--05-270361"},  // legend position 6 refused
      /*8*/ {"--------05", "--------05---------"},
      /*9*/ {"--------15", ""},  // 15 is the default depth
      /*10*/ {"abcdefghijklmnopqrs", ""},
      /*11*/ {"-------------------", ""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    TZvoChart z;
    // A row without a string skips the call, so it tests what an untouched chart reads back.
    if (rows[i].set) z.setChartStyle(QString::fromUtf8(rows[i].set));
    EXPECT_EQ(z.ChartStyleSS(), QString::fromUtf8(rows[i].readBack)) << "row " << i + 1;
  }
}

TEST(ChartUnitTest, StyleStringFieldsReachTheChart) {
  const TableCells g = sales();
  {
    TZvoChart z;  // the left axis hidden, nothing else
    z.CreateChartSeries(&g, QStringLiteral(" "));
    z.setChartStyle(QStringLiteral("0------------------"));
    EXPECT_FALSE(z.chart().leftAxis().visible);
    EXPECT_TRUE(z.chart().bottomAxis().visible);
    EXPECT_TRUE(z.chart().legend.visible);
    // 15 is the depth of a chart on which none was set, so this shows that hiding the axis left
    // the other fields alone.
    EXPECT_EQ(z.chart().chart3DPercent(), 15);
  }
  {
    TZvoChart z;
    // Characters 9 and 10 give the depth 40, and 14 to 16 give the rotation 300. Setting a
    // rotation also switches the orthogonal view off.
    z.setChartStyle(QStringLiteral("--------40---300---"));
    EXPECT_EQ(z.chart().chart3DPercent(), 40);
    EXPECT_FALSE(z.chart().view3DOptions().orthogonal);
    EXPECT_EQ(z.chart().view3DOptions().rotation, 300);
    // 361 lies just past a full turn and serves as the value that brings the orthogonal view back.
    z.setChartStyle(QStringLiteral("-------------361"));
    EXPECT_TRUE(z.chart().view3DOptions().orthogonal);
  }
  {
    TZvoChart z;  // marks hidden: their style stays
    z.CreateChartSeries(&g, QStringLiteral(" "));
    // The series exist already, so both strings must act on them directly. 3 selects the Label
    // style and 0 only hides the marks; if 0 were stored as a style, showing the marks again would
    // lose Label.
    z.setChartStyle(QStringLiteral("------3"));
    z.setChartStyle(QStringLiteral("------0"));
    for (int i = 0; i < z.chart().seriesCount(); ++i) {
      EXPECT_FALSE(z.chart().series(i).marks.visible);
      EXPECT_EQ(z.chart().series(i).marks.style, zvo::chart::MarksStyle::Label);
    }
    // The record has to agree with the chart, because the style string is read back from it.
    EXPECT_EQ(z.ChartStyle.curMarksStyle, uint8_t(zvo::chart::MarksStyle::Label));
    EXPECT_FALSE(z.ChartStyle.blMarksVisible);
  }
  {
    TZvoChart z;  // walls off, legend at the bottom without it, a gradient from the left
    // The 3 in the sixth place moves the legend to the bottom even though it is hidden: position
    // and visibility are separate fields.
    z.setChartStyle(QStringLiteral("----03----003"));
    EXPECT_FALSE(z.chart().legend.visible);
    EXPECT_EQ(z.chart().legend.alignment, zvo::chart::LegendAlignment::Bottom);
    EXPECT_FALSE(z.chart().view3DWalls);
    EXPECT_TRUE(z.chart().gradient.visible);
    EXPECT_EQ(z.chart().gradient.direction, zvo::chart::GradientDirection::LeftRight);
  }
}

// No series exists when the styles are set, so the settings must wait in the record until the
// build hands them to each new series. In "51" the 5 selects LabelValue and the 1 makes the marks
// transparent.
TEST(ChartUnitTest, MarksSettingsReachSeriesBuiltLater) {
  const TableCells g = sales();
  TZvoChart z;
  z.setChartStyle(QStringLiteral("------51"));
  z.setChartStringStyle(9, QStringLiteral("blue"));
  z.CreateChartSeries(&g, QStringLiteral(" "));
  for (int i = 0; i < z.chart().seriesCount(); ++i) {
    const auto& m = z.chart().series(i).marks;
    EXPECT_TRUE(m.visible);
    EXPECT_EQ(m.style, zvo::chart::MarksStyle::LabelValue);
    EXPECT_TRUE(m.transparent);
    EXPECT_EQ(m.backColor, zvo::gdi::rgb(0, 0, 255));
  }
  // Colour numbers hold red in the lowest byte, so blue is 0xFF0000 here although the text form
  // would be "#0000FF".
  EXPECT_EQ(z.ChartStyle.cSeriesMarkColor, 0xFF0000);
  EXPECT_TRUE(z.ChartStyle.blMarkTransparent);
}

TEST(ChartUnitTest, StringStylesSetTextsAndColours) {
  {
    TZvoChart z;
    // The first argument selects the field. Whatever notation comes in, the record keeps the
    // colour as "#RRGGBB", so a name such as "red" does not survive as typed.
    z.setChartStringStyle(7, QStringLiteral("red"));
    EXPECT_EQ(z.ChartStyle.strGradientStartColor, QStringLiteral("#FF0000"));
    EXPECT_EQ(z.chart().gradient.startColor, zvo::gdi::rgb(255, 0, 0));
    // Unreadable: the colour the chart already shows.
    z.setChartStringStyle(8, QStringLiteral("no colour"));
    EXPECT_EQ(z.ChartStyle.strGradientEndColor, QStringLiteral("#C0C0C0"));
    // For the marks colour an empty text works like an unreadable one and writes back the current
    // colour. The back wall below treats it differently.
    z.setChartStringStyle(9, QString());
    EXPECT_EQ(z.ChartStyle.strSeriesMarkColor, QStringLiteral("#FFFF80"));
  }
  {
    TZvoChart z;  // a back wall: solid once coloured, transparent again when emptied
    z.setChartStringStyle(12, QStringLiteral("#00FF00"));
    EXPECT_TRUE(z.chart().backWall.solid);
    EXPECT_EQ(z.chart().backWall.color, zvo::gdi::rgb(0, 255, 0));
    // Unreadable text keeps the wall colour, and only an empty text clears it. The two must not be
    // merged, since a cleared wall goes back to -1 and stops being solid.
    z.setChartStringStyle(12, QStringLiteral("garbage"));
    EXPECT_EQ(z.ChartStyle.strWallBackColor, QStringLiteral("#00FF00"));
    EXPECT_TRUE(z.chart().backWall.solid);
    z.setChartStringStyle(12, QString());
    EXPECT_EQ(z.ChartStyle.iWallBackColor, -1);
    EXPECT_TRUE(z.ChartStyle.strWallBackColor.isEmpty());
    EXPECT_FALSE(z.chart().backWall.solid);
  }
  {
    TZvoChart z;  // the left and bottom walls alike
    z.setChartStringStyle(10, QStringLiteral("yellow"));
    z.setChartStringStyle(11, QStringLiteral("rgb(1,2,3)"));
    EXPECT_EQ(z.ChartStyle.strWallLeftColor, QStringLiteral("#FFFF00"));
    EXPECT_EQ(z.ChartStyle.strWallBottomColor, QStringLiteral("#010203"));
    EXPECT_TRUE(z.chart().leftWall.solid && z.chart().bottomWall.solid);
  }
  {
    TZvoChart z;  // a caption shows its axis, but a label style 0 hides it again
    // Label style 0 for the left axis is stored first. The caption alone would show the axis, but
    // the stored style is applied on top and wins; the caption text is kept all the same.
    z.setChartStyle(QStringLiteral("0"));
    z.setChartStringStyle(1, QStringLiteral("Units"));
    EXPECT_FALSE(z.chart().leftAxis().visible);
    EXPECT_EQ(z.chart().leftAxis().title, QStringLiteral("Units"));
    TZvoChart y;  // an empty caption clears the caption and leaves the axis shown
    y.setChartStringStyle(4, QStringLiteral("Right"));
    EXPECT_TRUE(y.chart().rightAxis().visible);
    EXPECT_EQ(y.chart().rightAxis().title, QStringLiteral("Right"));
    // Clearing the caption does not undo the showing of the axis, because no label style was ever
    // set for it here.
    y.setChartStringStyle(4, QString());
    EXPECT_TRUE(y.chart().rightAxis().title.isEmpty());
    EXPECT_TRUE(y.chart().rightAxis().visible);
    y.setChartStringStyle(6, QStringLiteral("Foot"));
    EXPECT_TRUE(y.chart().foot.visible);
    EXPECT_EQ(y.chart().foot.text, QStringList{QStringLiteral("Foot")});
    // 13 is one past the last field, the back wall at 12. The foot was set just before, so an
    // overwrite by a stray number would show.
    y.setChartStringStyle(13, QStringLiteral("ignored"));
    EXPECT_EQ(y.chart().foot.text, QStringList{QStringLiteral("Foot")});
  }
}

TEST(ChartUnitTest, EveryAxisHiddenHidesTheAxes) {
  TZvoChart z;
  // The first four places belong to the four axes. Only when all of them are hidden does the
  // common switch go off.
  z.setChartStyle(QStringLiteral("0000"));
  EXPECT_FALSE(z.chart().axisVisible);
  // The three "-" leave their axes hidden, so a single visible axis is enough to turn the common
  // switch on again.
  z.setChartStyle(QStringLiteral("---1"));
  EXPECT_TRUE(z.chart().axisVisible);
  EXPECT_TRUE(z.chart().rightAxis().visible);
}

TEST(ChartUnitTest, GanttColumnsFollowTheHeader) {
  struct Row {
    std::vector<QString> header;
    std::vector<QString> data;
    int series;
    double firstStart, firstEnd;  // days of 2026-01-dd
    double secondStart, secondEnd;
    const char* label;
  };
  // Row 1 has a column pair for each bar. In row 2 three date columns form a chain: the middle
  // date ends the first bar (2 to 5) and starts the second (5 to 9). Row 3 has no name column, so
  // the first date serves as a date and as part of the label, after the "Start" that both headers
  // share.
  const Row rows[] = {
      /*1*/ {{"Plan", "Start A", "End A", "Start B", "End B"},
             {"Dig", "2026-01-02", "2026-01-05", "2026-01-07", "2026-01-09"}, 2, 2, 5, 7, 9, "Dig"},
      /*2*/ {{"Plan", "Start", "Middle", "End"}, {"Dig", "2026-01-02", "2026-01-05", "2026-01-09"}, 2, 2, 5, 5, 9,
             "Dig"},
      /*3*/ {{"xStart", "yStart"}, {"2026-01-03", "2026-01-04"}, 1, 3, 4, 0, 0, "Start2026-01-03"},
  };
  // Dates are day numbers counted from 1899-12-30. 2026-01-01 is day 46023, so jan0 is 46022 and
  // jan0 + 2 stands for 2 January.
  const double jan0 = QDate(1899, 12, 30).daysTo(QDate(2026, 1, 1)) - 1;
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The data row is used twice so that the line numbers 0 and 1 can be checked with equal dates.
    const TableCells g = grid({rows[i].header, rows[i].data, rows[i].data});
    TZvoChart z;
    z.strSerieTypeSS = QStringLiteral("7");
    z.CreateChartSeries(&g, QStringLiteral(" "));
    const Chart& c = z.chart();
    ASSERT_EQ(c.seriesCount(), rows[i].series) << "row " << i + 1;
    const auto& p = c.series(0).points();
    ASSERT_EQ(p.size(), 2u) << "row " << i + 1;
    EXPECT_EQ(p[0].x, jan0 + rows[i].firstStart) << "row " << i + 1;
    EXPECT_EQ(p[0].x2, jan0 + rows[i].firstEnd) << "row " << i + 1;
    EXPECT_EQ(p[0].y, 0) << "row " << i + 1;
    EXPECT_EQ(p[1].y, 1) << "row " << i + 1;  // each task on its own line
    EXPECT_TRUE(p[0].label.endsWith(QString::fromUtf8(rows[i].label))) << "row " << i + 1;
    // With one series the second pair of dates in the table is filler and must not be compared.
    if (rows[i].series == 2) {
      const auto& q = c.series(1).points();
      ASSERT_EQ(q.size(), 2u);
      EXPECT_EQ(q[0].x, jan0 + rows[i].secondStart) << "row " << i + 1;
      EXPECT_EQ(q[0].x2, jan0 + rows[i].secondEnd) << "row " << i + 1;
      EXPECT_EQ(q[0].color, zvo::gdi::rgb(0, 128, 0)) << "row " << i + 1;
    }
  }
  // The title of a pair of headers: what they share at the same places.
  const TableCells g =
      grid({{"Plan", "Start A", "Start B"}, {"Dig", "2026-01-02", "2026-01-05"}, {"Fill", "2026-01-03", "2026-01-04"}});
  TZvoChart z;
  z.strSerieTypeSS = QStringLiteral("7");
  z.CreateChartSeries(&g, QStringLiteral(" "));
  // "Start A" and "Start B" agree in their first six characters, so the shared title keeps the
  // trailing blank.
  EXPECT_EQ(z.chart().series(0).title, QStringLiteral("Start "));
  EXPECT_EQ(z.ChartStyle.strDataTitle, QStringLiteral("Plan"));
  // Short rows and covered cells give no bar; the rows after keep their own lines.
  const TableCells s = grid({{"Plan", "Start", "End"},
                             {"Dig"},
                             {"Wall", "~", "2026-01-05"},
                             {"Roof", "2026-01-06", "2026-01-08"}});
  TZvoChart y;
  y.strSerieTypeSS = QStringLiteral("7");
  y.CreateChartSeries(&s, QStringLiteral(" "));
  ASSERT_EQ(y.chart().series(0).count(), 1);
  EXPECT_EQ(y.chart().series(0).points()[0].y, 2);
  EXPECT_TRUE(y.chart().series(0).points()[0].label.endsWith(QLatin1String("Roof")));
}

TEST(ChartUnitTest, UnreadableDatesGiveTheDemoFill) {
  // "Dig" is readable, but one row with texts that are no dates discards the whole table. This
  // differs from a covered or missing cell, which costs only its own bar. The demo fill of this
  // kind has 6 points, not the 20 of a bar chart.
  const TableCells g = grid({{"Plan", "Start", "End"}, {"Dig", "2026-01-02", "2026-01-05"}, {"Fill", "soon", "later"}});
  TZvoChart z;
  z.strSerieTypeSS = QStringLiteral("7");
  z.CreateChartSeries(&g, QStringLiteral("Acme"));
  ASSERT_EQ(z.chart().seriesCount(), 1);
  EXPECT_EQ(z.chart().series(0).count(), 6);
  EXPECT_EQ(z.ChartStyle.strDataTitle, QStringLiteral("Acme Demo Chart"));
}

TEST(ChartUnitTest, ArrowsReadFourValuesPerRow) {
  // Row "a" is complete; the others fail in different ways: a bad text in the middle, too few
  // cells, and an empty cell. Each still adds its arrow, so the count stays at four.
  const TableCells g = grid({{"Moves", "x0", "y0", "x1", "y1"},
                             {"a", "1", "2", "3", "4"},
                             {"b", "5", "x", "7", "8"},
                             {"c", "5", "6"},
                             {"d", "1", "2", "", "4"}});
  TZvoChart z;
  z.strSerieTypeSS = QStringLiteral("8");
  z.CreateChartSeries(&g, QStringLiteral(" "));
  const Series& s = z.chart().series(0);
  ASSERT_EQ(s.count(), 4);
  EXPECT_TRUE(s.colorEachPoint);
  EXPECT_EQ(s.arrowWidth, 15);
  const auto& p = s.points();
  EXPECT_EQ((std::vector<double>{p[0].x, p[0].y, p[0].x2, p[0].y2}), (std::vector<double>{1, 2, 3, 4}));
  // A value that does not read leaves it and the later ones at 0.
  EXPECT_EQ((std::vector<double>{p[1].x, p[1].y, p[1].x2, p[1].y2}), (std::vector<double>{5, 0, 0, 0}));
  // A missing or empty cell voids the row before anything is read. That is why "d" loses its valid
  // 1 and 2, while "b" above keeps the 5 in front of its bad text.
  EXPECT_EQ((std::vector<double>{p[2].x, p[2].y, p[2].x2, p[2].y2}), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ((std::vector<double>{p[3].x, p[3].y, p[3].x2, p[3].y2}), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(p[1].label, QStringLiteral("b"));
}

TEST(ChartUnitTest, BubbleMarginsMakeRoomForTheRadius) {
  struct Row {
    std::vector<std::vector<QString>> cells;
    double left, right;
  };
  // Each margin follows the bubble on its own side. On the left a radius of 9 gives 7 and one of
  // 10 gives 8. The small radii 1 and 2 and the unreadable one leave 3, and the huge radii of row
  // 3 stop at 40 so that the plot keeps some room.
  const Row rows[] = {
      /*1*/ {{{"B", "x", "y", "r"}, {"a", "20", "5", "2"}, {"b", "30", "5", "12.5"}}, 3, 13},
      /*2*/ {{{"B", "x", "y", "r"}, {"a", "0", "5", "10"}, {"b", "30", "5", "1"}}, 8, 3},
      /*3*/ {{{"B", "x", "y", "r"}, {"a", "0", "5", "1e12"}, {"b", "30", "5", "1e12"}}, 40, 40},
      /*4*/ {{{"B", "x", "y", "r"}, {"a", "0", "5", "9"}, {"b", "30", "5", "r"}}, 7, 3},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const TableCells g = grid(rows[i].cells);
    TZvoChart z;
    z.strSerieTypeSS = QStringLiteral("9");
    z.CreateChartSeries(&g, QStringLiteral(" "));
    // Clipping has to be off, or the part of a bubble that reaches into the margin would be cut
    // away.
    EXPECT_FALSE(z.chart().clipPoints);
    EXPECT_DOUBLE_EQ(z.chart().marginLeft, rows[i].left) << "row " << i + 1;
    EXPECT_DOUBLE_EQ(z.chart().marginRight, rows[i].right) << "row " << i + 1;
    // A bubble whose radius does not read is still added as a point.
    EXPECT_EQ(z.chart().series(0).count(), 2) << "row " << i + 1;
    EXPECT_DOUBLE_EQ(z.chart().marginTop, 4) << "row " << i + 1;  // nothing else moves
  }
}

TEST(ChartUnitTest, ShapesTakeRectangleStyleColourAndTransparency) {
  // Each data row becomes a series of its own, with the optional style, colour and transparency
  // columns after the rectangle. The rows grow shorter towards the end to test what happens when
  // these are missing.
  const TableCells g = grid({{"Shapes", "x", "y", "w", "h", "style", "colour", "clear"},
                             {"Diamond", "10", "20", "30", "40", "7", "red", "1"},
                             {"Box", "0", "0", "5", "5", "0", "blue", "0"},
                             {"Cross", "0", "0", "5", "5", "9", "green"},
                             {"Plain", "1", "2", "3", "4"},
                             {"Bad", "1", "x", "3", "4", "7"},
                             {"Short", "1"}});
  TZvoChart z;
  z.strSerieTypeSS = QStringLiteral("10");
  z.CreateChartSeries(&g, QStringLiteral(" "));
  const Chart& c = z.chart();
  ASSERT_EQ(c.seriesCount(), 6);
  const Series& d = c.series(0);
  EXPECT_EQ(d.style, zvo::chart::ShapeStyle::Diamond);
  EXPECT_TRUE(d.transparent);
  // The table gives a corner and a size, and the series stores two corners: 10 + 30 = 40 and 20 +
  // 40 = 60.
  EXPECT_EQ((std::vector<double>{d.x0, d.y0, d.x1, d.y1}), (std::vector<double>{10, 20, 40, 60}));
  EXPECT_EQ(d.pen.color, zvo::gdi::rgb(255, 0, 0));
  EXPECT_EQ(d.text, QStringList{QStringLiteral("Diamond")});
  EXPECT_EQ(d.title, QStringLiteral("Diamond"));
  const Series& b = c.series(1);
  EXPECT_EQ(b.style, zvo::chart::ShapeStyle::Rectangle);
  EXPECT_FALSE(b.transparent);
  // A filled shape carries its colour in the brush and the series colour; the transparent diamond
  // above is checked by its pen.
  EXPECT_EQ(b.brushColor, zvo::gdi::rgb(0, 0, 255));
  EXPECT_EQ(b.color, zvo::gdi::rgb(0, 0, 255));
  EXPECT_EQ(c.series(2).pen.color, zvo::gdi::rgb(0, 128, 0));  // a line-like style takes the pen
  EXPECT_EQ((std::vector<double>{c.series(3).x1, c.series(3).y1}), (std::vector<double>{4, 6}));
  // Without a style column the builder picks one itself, so only the upper limit is checked here
  // and its repeatability at the end of the test.
  EXPECT_LE(int(c.series(3).style), 12);
  EXPECT_EQ(c.series(4).x0, 1);  // read up to the bad value
  EXPECT_EQ(c.series(4).y1, 0);
  // A row too short for a rectangle still gets its series, which keeps series and rows in step,
  // but it shows no text.
  EXPECT_TRUE(c.series(5).text.isEmpty());
  // The same row gets the same style in every chart.
  TZvoChart again;
  again.strSerieTypeSS = QStringLiteral("10");
  again.CreateChartSeries(&g, QStringLiteral(" "));
  EXPECT_EQ(again.chart().series(3).style, c.series(3).style);
}

TEST(ChartUnitTest, BuildersWithNarrowHeadersGiveTheDemoFill) {
  struct Row {
    const char* kind;
    int points;
  };
  const Row rows[] = {/*1*/ {"8", 6}, /*2*/ {"9", 6}, /*3*/ {"10", 0}};
  // Two header columns are too few for arrows, bubbles and shapes alike. A shape is described by
  // its series and not by points, so its demo fill has none.
  const TableCells g = grid({{"T", "a"}, {"r", "1"}});
  for (size_t i = 0; i < std::size(rows); ++i) {
    TZvoChart z;
    z.strSerieTypeSS = QString::fromUtf8(rows[i].kind);
    z.CreateChartSeries(&g, QStringLiteral(" "));
    ASSERT_EQ(z.chart().seriesCount(), 1) << "row " << i + 1;
    EXPECT_EQ(z.chart().series(0).count(), rows[i].points) << "row " << i + 1;
    EXPECT_EQ(z.ChartStyle.strDataTitle, QStringLiteral("  Demo Chart")) << "row " << i + 1;
  }
}

TEST(ChartUnitTest, GarbageStyleStringsChangeNothingElse) {
  const TableCells g = sales();
  TZvoChart z;
  z.CreateChartSeries(&g, QStringLiteral(" "));
  // The starting string differs from the defaults, so a bad string that reset the chart would be
  // noticed as well as one that changed it.
  z.setChartStyle(QStringLiteral("1-------20"));
  const QString before = z.ChartStyleSS();
  // The strings cover one longer than the 19 places, digits above the allowed range, letters among
  // "-", letters in the depth field, and white space.
  for (const char* s : {"zzzzzzzzzzzzzzzzzzzzzzzz", "9999", "7", "-x-", "--------ab", "\t\n"})
    z.setChartStyle(QString::fromUtf8(s));
  EXPECT_EQ(z.ChartStyleSS(), before);
  EXPECT_EQ(z.chart().chart3DPercent(), 20);
  z.setChartStyle(QStringLiteral("--------00"));  // out of the depth's range: kept, not applied
  EXPECT_EQ(z.chart().chart3DPercent(), 20);
}

TEST(ChartUnitTest, RandomKindListsStylesAndGridsNeitherCrashNorHang) {
  // The fixed seed gives the same 300 rounds on each run, so a failure can be repeated.
  QRandomGenerator r(16);
  // "-" appears three times to make separators and unset fields more frequent than a single digit.
  const QString alphabet = QStringLiteral("0123456789--- x.e");
  auto text = [&](int maxLen) {
    QString s;
    // bounded() excludes its upper limit, so the + 1 makes maxLen itself possible, and a length of
    // 0 tests the empty string.
    const int n = int(r.bounded(maxLen + 1));
    for (int i = 0; i < n; ++i) s += alphabet[int(r.bounded(alphabet.size()))];
    return s;
  };
  // The mix puts dates, colours, covered cells and very large numbers into columns that expect
  // something else.
  const QStringList cells = {"", "1", "-3", "12.5", "abc", "~", "2026-01-02", "1e308", "red", "7", " "};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::vector<QString>> rows;
    // Between 0 and 5 rows with 0 to 8 cells each come out, so empty tables and ragged rows occur
    // alongside usable ones.
    const int n = int(r.bounded(6));
    for (int i = 0; i < n; ++i) {
      std::vector<QString> row;
      const int m = int(r.bounded(9));
      for (int j = 0; j < m; ++j) row.push_back(cells[int(r.bounded(cells.size()))]);
      rows.push_back(row);
    }
    const TableCells g = grid(rows);
    TZvoChart z;
    z.strSerieTypeSS = text(8);
    // Up to 22 characters are drawn, which goes beyond the 19 places on purpose.
    z.setChartStyle(text(22));
    z.CreateChartSeries(&g, QStringLiteral(" "));
    // The numbers 0 to 13 include one on each side of the valid fields 1 to 12.
    z.setChartStringStyle(int(r.bounded(14)), text(6));
    // Even a useless table must leave one series, because the builder then falls back to the demo
    // chart.
    EXPECT_GE(z.chart().seriesCount(), 1);
    const QString ss = z.ChartStyleSS();
    // The string read back is either empty or complete; a partial length would mean that a field
    // was written with the wrong width.
    EXPECT_TRUE(ss.isEmpty() || ss.size() == 19) << ss.toStdString();
  }
}
