#pragma once
// The background dialog of the design window: places and sizes the window's
// background picture, the position in task pixels (1/96 inch), the size in task
// pixels or millimetres, in three size modes (the picture's own size, the
// printable area of the task's printer and paper, a custom size). Every change
// moves the picture at once (and the holder's background bounds, which the
// generated code writes); OK keeps it and records the size mode in the
// holder (BackImageTag), Cancel and the close box put the picture back where it was
// when the dialog opened.
//
// Modeless, on top of its window, at most one per window, freed when it
// closes. Errors: what cannot be read is ignored; nothing escapes into Qt's
// event loop. Thread: the UI thread only.
#include <QDialog>
#include <QSize>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zvox::design {

class DesignWindow;
class RepeatTimer;

class TGroundSetupForm : public QDialog {
 public:
  // Created hidden (FormCreate); the opener sets the colour and calls Open.
  explicit TGroundSetupForm(DesignWindow* owner);
  ~TGroundSetupForm() override;

  // FormShow the first time; shown modeless over the window (again when it exists).
  void Open();
  void FormShow();
  void ShowGroundValues();
  void ApplyGroundImage(bool restore);
  void RadioGroup1Click();
  void UpLeftButtonClick(QObject* sender);
  void LeftEditKeyDown(QLineEdit* sender);  // Enter, and leaving the edit
  void WidthComboBoxCloseUp();
  void TimerClickTimer();
  void UpLeftButtonMouseDown(QObject* sender);
  void UpLeftButtonMouseUp();
  // OK and Cancel.
  void ButtonCancelClick(QObject* sender);
  int RadioGroup1Index() const;
  void SetRadioGroup1Index(int index);

  int iOldImgLeft = 0, iOldImgTop = 0, iOldImgWidth = 0, iOldImgHeight = 0;  // display pixels
  int intLeftPPx = 0, intTopPPx = 0;                                          // task pixels
  int intWidthPPx10 = 0, intHeightPPx10 = 0;                                  // tenths of a task pixel
  double eWdvbyH = 0;  // width / height at opening; 0: no ratio
  QObject* ClickSender = nullptr;
  bool blWillOK = false;
  DesignWindow* curPSetupForm;
  std::unique_ptr<RepeatTimer> TimerClick;

  QGroupBox *GroupBox1, *GroupBox2, *RadioGroup1;
  QRadioButton* RadioItems[3];
  QLabel *LeftLabel, *TopLabel, *LabelWidth, *Labelheight;
  QLineEdit *LeftEdit, *TopEdit, *WidthEdit, *HeightEdit;
  QToolButton *UpLeftButton, *DownLeftButton, *UpTopButton, *DownTopButton;
  QWidget *UpDownWidthPanel, *UpDownHeightPanel;
  QToolButton *UpWidthButton, *DownWidthButton, *UpHeightButton, *DownHeightButton;
  QComboBox *WidthComboBox, *HeightComboBox;
  QPushButton *ButtonOK, *ButtonCancel;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Esc acts as Cancel
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormClose();
  bool millimetres(const QComboBox* units) const;
  // The picture at a rectangle in display pixels, drawn by its mode; the holder follows.
  void placePicture(const QRect& r);
  bool shown = false;
  bool closing = false;  // leaving an edit while the dialog goes applies nothing
};

}  // namespace zvox::design
