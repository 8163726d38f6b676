#pragma once
// The chart type picker: eleven small sample charts, one per series kind; a click on a sample
// (or its panel) chooses that kind and closes the picker. The design window shows it modally
// when a chart is inserted. The samples draw fixed values, the same on every run.
// Thread: the user-interface thread only.
#include <QColor>
#include <QDialog>
#include <QString>
#include <array>

namespace zvo::chart {
class ChartWidget;
}

namespace zvox::design {

class TSelectChartType : public QDialog {
 public:
  // owner: the design window; its font becomes the picker's.
  explicit TSelectChartType(QWidget* owner);

  // Shows a picker over the owner in the owner's colour, modally; the chosen kind or "".
  static QString Execute(QWidget* owner, const QColor& color);

  void FormCreate();
  void FormShow();  // builds the samples and sizes the window
  void GenOneChart(QWidget* panel);
  void PanelS1Click(QObject* sender);  // a panel or a sample chart

  QString strSelectedType;  // the chosen kind as decimal text; "" when none
  // PanelS1, Panel2 .. Panel9, PanelS10, PanelS11; each one's "Tag" is its series kind.
  std::array<QWidget*, 11> Panels{};
  std::array<zvo::chart::ChartWidget*, 11> Charts{};
};

}  // namespace zvox::design
