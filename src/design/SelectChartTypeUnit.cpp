/*
 * Lets the user pick a series kind by clicking one of eleven sample charts. The constructor lays
 * out the panels from kSamples and stores each kind in a "Tag" property; FormShow then puts a live
 * chart on every panel. Clicks on a panel and on its chart both end in PanelS1Click, which turns
 * the sender's tag into strSelectedType and closes the dialog. Execute runs the whole sequence
 * modally and returns that text.
 */
#include "design/SelectChartTypeUnit.h"

#include <QMouseEvent>
#include <algorithm>

#include "codes/ChartUnit.h"
#include "common/Messages.h"
#include "design/DesignTrace.h"
#include "platform/chart/ChartWidget.h"

namespace zvox::design {

namespace {

// The samples in rows of four: name, series kind, left and top.
struct SampleRow {
  const char* name;
  int kind, left, top;
};
constexpr SampleRow kSamples[11] = {
    {"PanelS1", 0, 16, 8},    {"Panel2", 1, 146, 8},    {"Panel3", 2, 277, 8},     {"Panel4", 3, 408, 8},
    {"Panel5", 4, 16, 105},   {"Panel6", 5, 146, 105},  {"Panel7", 6, 277, 105},   {"Panel8", 7, 408, 105},
    {"Panel9", 8, 16, 202},   {"PanelS10", 9, 146, 202}, {"PanelS11", 10, 277, 202},
};
constexpr int kPanelWidth = 111, kPanelHeight = 81;
constexpr int kSampleValues = 10;

// A panel that reports a left click to the picker.
class SamplePanel : public QWidget {
 public:
  SamplePanel(TSelectChartType* picker, QWidget* parent) : QWidget(parent), picker_(picker) {
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
  }

 protected:
  // The choice falls on release, and only while the pointer is still over the panel, so dragging
  // off before letting go cancels the click.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) picker_->PanelS1Click(this);
  }

 private:
  TSelectChartType* picker_;
};

}  // namespace

TSelectChartType::TSelectChartType(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("SelectChartType"));
  // A single border with the system menu only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  for (int i = 0; i < 11; ++i) {
    const SampleRow& r = kSamples[i];
    auto* p = new SamplePanel(this, this);
    p->setObjectName(QString::fromLatin1(r.name));
    p->setProperty("Tag", r.kind);
    p->setGeometry(r.left, r.top, kPanelWidth, kPanelHeight);
    Panels[size_t(i)] = p;
  }
  FormCreate();
}

void TSelectChartType::FormCreate() {
  if (QWidget* owner = parentWidget()) {
    QFont f = font();
    f.setFamily(owner->font().family());
    setFont(f);
  }
  strSelectedType.clear();
  setWindowTitle(LanguageText(u"选择图表类型", u"Select Chart Type", u"選擇圖表類型"));
}

void TSelectChartType::FormShow() {
  for (QWidget* panel : Panels) GenOneChart(panel);
  const QWidget* first = Panels[0];
  const QWidget* fourth = Panels[3];
  const QWidget* ninth = Panels[8];
  // The margin left of the first panel is repeated on the right, and 50 pixels are kept under the
  // last row: 408 + 111 + 16 = 535 wide, 202 + 81 + 50 = 333 high.
  setFixedSize(fourth->x() + fourth->width() + first->x(), ninth->y() + ninth->height() + 50);
}

void TSelectChartType::GenOneChart(QWidget* panel) {
  // A widget that is not one of the panels gives index 11 and is ignored. A panel that already has
  // its chart is left alone, so a second FormShow adds no duplicates.
  const int index = int(std::find(Panels.begin(), Panels.end(), panel) - Panels.begin());
  if (index >= 11 || Charts[size_t(index)]) return;
  auto* view = new zvo::chart::ChartWidget(panel);
  view->setGeometry(panel->rect());
  view->setCursor(Qt::PointingHandCursor);
  const int kind = panel->property("Tag").toInt();
  view->setProperty("Tag", kind);
  zvo::chart::Chart& c = view->chart();
  // The chart copies the panel's colour once, here; a palette set on the panel later does not
  // reach it through this code.
  const QColor color = panel->palette().color(QPalette::Window);
  c.color = zvo::gdi::rgb(color.red(), color.green(), color.blue());
  c.legend.visible = false;
  c.axisVisible = false;
  for (zvo::chart::AxisSide side : {zvo::chart::AxisSide::Left, zvo::chart::AxisSide::Bottom,
                                    zvo::chart::AxisSide::Top, zvo::chart::AxisSide::Right})
    c.axis(side).visible = false;
  zvo::chart::Series& s = c.addSeries(TZvoChart::CreateOneSerie(TChartSerieType(kind)));
  s.marks.visible = false;
  s.fillSampleValues(kSampleValues);
  // The chart covers its whole panel and takes the mouse there, so it reports clicks itself, with
  // its own copy of the tag.
  view->onClick = [this, view] { PanelS1Click(view); };
  view->show();
  Charts[size_t(index)] = view;
}

// Accepts just the picker's own panels and charts; a null or foreign sender leaves the dialog open
// and the choice as it was.
void TSelectChartType::PanelS1Click(QObject* sender) {
  const bool panel = std::find(Panels.begin(), Panels.end(), sender) != Panels.end();
  const bool chart = std::find(Charts.begin(), Charts.end(), sender) != Charts.end();
  if (!sender || (!panel && !chart)) return;
  strSelectedType = QString::number(sender->property("Tag").toInt());
  close();
}

QString TSelectChartType::Execute(QWidget* owner, const QColor& color) {
  TSelectChartType picker(owner);
  try {
    picker.setWindowIcon(GetHostIcon());
    QPalette p = picker.palette();
    p.setColor(QPalette::Window, color);
    // The palettes must be in place before FormShow, because GenOneChart reads each panel's window
    // colour for its chart.
    picker.setPalette(p);
    for (QWidget* panel : picker.Panels) panel->setPalette(p);
    picker.FormShow();
    if (owner) {
      const QWidget* top = owner->window();
      picker.move(top->mapToGlobal(QPoint(0, 0)) +
                  QPoint((top->width() - picker.width()) / 2, (top->height() - picker.height()) / 2));
    }
    picker.exec();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSelectChartType::Execute");
  }
  // Still empty when the picker was closed without a click or an exception came before a choice.
  return picker.strSelectedType;
}

}  // namespace zvox::design
