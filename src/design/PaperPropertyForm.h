#pragma once
// The paper dialog of the design window: this computer's own paper size for the
// task, in tenths of a millimetre in the task's layout file (PRNSETUP,
// CUSTMWIDTHMM10ST and CUSTMHEIGHTMM10ST); choosing the script's paper stores
// both keys empty. The edits show and read millimetres in the user's regional
// number format; the file keeps plain decimal text.
//
// Modeless, on top of its window, at most one per window (the window keeps the
// reference), freed when it closes. Errors: bad sizes are reported in the
// warning box and nothing is written; file errors are swallowed by the holder.
// Thread: the UI thread only.
#include <QDialog>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zvox::design {

class DesignWindow;

class TPaperPropertyForm : public QDialog {
 public:
  // Created hidden (FormCreate); the opener sets the colour and calls Open.
  explicit TPaperPropertyForm(DesignWindow* owner);
  ~TPaperPropertyForm() override;

  // FormShow, then shown modeless over the window.
  void Open();
  void FormShow();
  void EnableCustomEdit(bool blEnable);
  void DefaultPaperCheckClick();
  void LocalCustomCheckClick();
  // Leaving either edit.
  void EditWidthExit(QLineEdit* sender);
  // OK and Cancel.
  void ButtonOKClick(QObject* sender);

  bool blShown = false;
  DesignWindow* curSetupForm;

  QCheckBox *DefaultPaperCheck, *LocalCustomCheck;
  QGroupBox* GroupBox1;
  QLabel *LabelWidth, *LabelHeight, *LabelWidthUnit, *LabelHeightUnit;
  QLineEdit *EditWidth, *EditHeight;
  QPushButton *ButtonOK, *ButtonCancel;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Esc acts as Cancel
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormClose();
  // The edit's millimetres when they are a number above 0.
  std::optional<double> millimetres(const QLineEdit* edit) const;
  void refuse(QLineEdit* edit);
  bool inExit = false;
};

}  // namespace zvox::design
