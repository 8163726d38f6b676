#pragma once
// The chart style dialog of the design window: edits one chart item's style live through the
// chart's style record and string styles. OK keeps the changes; closing without OK (Cancel,
// the close box, another chart's double click, the window closing) puts the chart and its
// record back as they were when the dialog was shown. Modeless, on top of the window, at most
// one per window; it frees itself when it closes.
//
// Errors: handlers catch what they raise and report it through the design trace category.
// Thread: the user-interface thread only.
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <vector>

#include "codes/ChartUnit.h"
#include "design/DialogWidgets.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class QScrollBar;
class QTabWidget;

namespace zvox {
class TModiControl;
}

namespace zvox::design {

class DesignWindow;

class TSetChartStyleForm : public QDialog {
 public:
  // owner: the design window; its font and colour become the dialog's.
  explicit TSetChartStyleForm(DesignWindow* owner);
  ~TSetChartStyleForm() override;

  // Fills the controls from the chart (FormShow) and shows the dialog without blocking.
  void Open();

  void FormCreate();
  void FormShow();
  void FormClose();
  // The handlers, each shared by the controls of its kind (the sender tells them apart).
  void RadioLeftAxClick(QObject* sender);
  void LeftWallColorClick(QObject* sender);
  void CheckLeftWallColorClick(QObject* sender);
  void EditTitleChange(QObject* sender);
  void ScrollBar3DChange(QObject* sender);
  void ButtonOtherClick();
  void ButtonOKClick(QObject* sender);  // OK or Cancel

  bool blShown = false;
  bool blWillOK = false;
  TChartStyle oldChartStyle;
  // The chart as it was shown.
  bool blLeftAxisVisible = false, blRightAxisVisible = false, blTopAxisVisible = false, blBottomAxisVisible = false;
  bool blLegendVisible = false;
  bool blChartStyleMarksVisible = false, blChartStyleMarkTransparent = false;
  bool blGradientVisible = false, blView3DOptionsOrthogonal = false;
  int intLeftAxisLabelStyle = 0, intRightAxisLabelStyle = 0, intTopAxisLabelStyle = 0, intBottomAxisLabelStyle = 0;
  int intLegendTextStyle = 0, intLegendAlignment = 0;
  int intChartStylecurMarksStyle = 0;
  int intMainChartChart3DPercent = 0, intLeftWallSize = 0, intGradientDirection = 0;
  TColor clLeftWallColor = 0, clBottomWallColor = 0, clBackWallColor = 0;
  TColor clGradientStartColor = 0, clGradientEndColor = 0, clSeriesMarkColor = 0;
  int intView3DOptionsRotation = 0, intView3DOptionsElevation = 0;
  // Also kept, so that a cancelled dialog leaves no trace: the walls' switch (the record cannot
  // switch them off again once unset) and each series' own marks (series of different kinds
  // show marks differently, so one read-back value cannot stand for all).
  bool blView3DWalls = false;
  std::vector<zvo::chart::Marks> oldSeriesMarks;

  QPointer<TZvoChart> selZvoChart;
  QPointer<DesignWindow> curSetupForm;
  TModiControl* curMCon = nullptr;

  // The components.
  QTabWidget* PageControl1;
  std::array<QWidget*, 6> TabSheets{};  // TabSheet1 .. TabSheet6
  std::array<QWidget*, 6> Panels{};     // Panel1 .. Panel6
  RadioGroup *RadioLeftAx, *RadioBottomAx, *RadioTopAx, *RadioRightAx;
  RadioGroup *RadioLegTextStyle, *RadioLegPosition, *RadioMarkStyle, *RadioMarkTransparent, *RadioGradientDirection;
  ColorPanel *SeriesMarkColor, *LeftWallColor, *BottomWallColor, *BackWallColor, *GradientStartColor, *GradienEndColor;
  QCheckBox *CheckLeftWallColor, *CheckBottomWallColor, *CheckBackWallColor;
  QScrollBar *ScrollBarLeftWall, *ScrollBar3D, *ScrollBarR, *ScrollBarE;
  QLineEdit *EditTitle, *EditFoot, *EditLeftAx, *EditBottomAx, *EditTopAx, *EditRightAx;
  QPushButton *ButtonOther, *ButtonOK, *ButtonCancel;

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Escape closes like Cancel (a plain reject would hide the dialog without closing it).
  void reject() override;

 private:
  void restoreChart();
  bool closed_ = false;
};

}  // namespace zvox::design
