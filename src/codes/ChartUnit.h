#pragma once
// The chart item's control: a white panel holding the live chart MainChart, the item's style
// record and its series-kind list. The series are built once from a table's cell grid; the
// style record is applied to the chart whenever it changes and after the series are built.
// Nothing here shows a message: unreadable cells, kinds and style fields fall back as the
// record's rules say. Belongs to the user-interface thread.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "common/TableCells.h"
#include "common/TypesUnit.h"
#include "platform/chart/ChartWidget.h"

namespace zvox {

// A chart's style. Integer fields: -1 is "not set" (a wall colour of -1 is a transparent wall).
struct TChartStyle {
  QString strAxisLeftTitle, strAxisBottomTitle, strAxisTopTitle, strAxisRightTitle;
  QString strTitle;
  QString strDataTitle;  // from the table's first cell, or the demo title; shown without strTitle
  QString strFoot;
  QString strGradientStartColor, strGradientEndColor, strSeriesMarkColor;  // "#RRGGBB"
  QString strWallLeftColor, strWallBottomColor, strWallBackColor;          // "" transparent
  int32_t iAxisLeftLabelStyle = -1, iAxisBottmLabelStyle = -1, iAxisTopLabelStyle = -1, iAxisRightLabelStyle = -1;
  int32_t iLegendTextStyle = -1, iLegendPosition = -1;
  int32_t iSeriesMarksStyle = -1, iSeriesMarkTransparent = -1;
  int32_t iSeriesMarkColor = -1;
  int32_t i3Dimmention = 15;
  int32_t iWallLeftSize = -1;
  int32_t iWallLeftColor = -1, iWallBottomColor = -1, iWallBackColor = -1;
  int32_t iGradientDirection = -1, iGradientStartColor = -1, iGradientEndColor = -1;
  int32_t iRotation = -1;  // 270..360, 361 orthogonal
  int32_t iElevation = -1;
  // Read back from the last series whenever the style is applied.
  TColor cSeriesMarkColor = 0x80FFFF;
  uint8_t curMarksStyle = 0;
  bool blMarkTransparent = false;
  bool blMarksVisible = false;
};

class TZvoChart : public QWidget {
 public:
  explicit TZvoChart(QWidget* parent = nullptr);
  ~TZvoChart() override;

  zvo::chart::ChartWidget* MainChart = nullptr;  // a child of the panel, filling it
  zvo::chart::Chart& chart() { return MainChart->chart(); }
  const zvo::chart::Chart& chart() const { return MainChart->chart(); }

  // Places the panel; the chart's screen size follows, so drawings elsewhere scale from it.
  void SetBounds(int left, int top, int width, int height);

  QString strSerieTypeSS;  // kinds separated by "-"; empty: every series is a line
  TChartStyle ChartStyle;

  // The 19-character positional style string of the record; empty when nothing is set.
  QString ChartStyleSS() const;

  // A new series of the kind (a line for kinds outside 1..10), not yet in the chart.
  static std::unique_ptr<zvo::chart::Series> CreateOneSerie(TChartSerieType fSerieType);
  // The kind of the iIndex-th series (0-based) of a kind list; kept in 8 bits as the list reads.
  static TChartSerieType getSerieType(const QString& strFSerieTypeSS, int iIndex);

  // Builds the series from the cell grid (none: the demo chart), once, then applies the style.
  void CreateChartSeries(const TableCells* main, const QString& strSuperLogo);
  void BuildGanttSeries(const TableCells& main, const QString& strSuperLogo);
  void BuildArrowSeries(const TableCells& main, const QString& strSuperLogo);
  void BuildBubbleSeries(const TableCells& main, const QString& strSuperLogo);
  void BuildShapeSeries(const TableCells& main, const QString& strSuperLogo);

  void setMainChartStyle();
  // Sets the integer fields a positional style string names, then applies; "" does nothing.
  void setChartStyle(const QString& strValueSS);
  // 1..6 captions, title and foot; 7..12 colours read from the text; then applies.
  void setChartStringStyle(int iType, const QString& strValue);

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zvox
