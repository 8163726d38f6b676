#pragma once
// The item property dialog of the design window: every property of one item
// that the tool bar does not reach. Most edits reach the item at once; OK keeps
// them after checking the inputs, Cancel and the close box put back the record
// read at opening. Modeless, above its window, freed when it closes.
//
// Errors: handlers catch what they raise and report it through the design trace
// category; bad input shows the system's warning box. Thread: the UI thread only.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

#include "design/ItemPropertyRecord.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zvox::design {

class ColorPanel;
class DesignWindow;
class RadioGroup;
class RepeatTimer;

class TSetPropertyStyleForm : public QDialog {
 public:
  // Owned by the window; the opener sets curMCon and then calls Open.
  explicit TSetPropertyStyleForm(DesignWindow* window);
  ~TSetPropertyStyleForm() override;

  // Loads the item and shows the dialog modeless.
  void Open();
  void FormCreate();
  void FormShow();
  void FormClose();
  // OK (checks, then closes keeping the edits) or Cancel (closes restoring).
  void ButtonOKClick(QObject* sender);

  // Live edits.
  void RadioGroupBaseClick(QObject* sender);
  void EditItemNameChange();
  void EditLinkItemChange();
  void EditPageChange(QObject* sender);
  void EditLineChange(QObject* sender);
  void EditURLChange(QObject* sender);
  void ComboBoxTopCloseUp(QObject* sender);
  bool ApplyPositionEdit(QLineEdit* edit);
  void UpLineButtonClick(QObject* sender);
  void UpLineButtonMouseDown(QObject* sender);
  void UpLineButtonMouseUp();
  void TimerClickTimer();
  void ComboBoxTextFrameCloseUp();
  void RichEditTextChange();
  void CheckBoxHTMLwrapClick(QObject* sender);
  void PanelTranstColorClick();
  void GroundColorColorClick();
  void BarTransparentClick();
  void EditBarCodeChange();
  void CheckBoxShowBarTextClick(QObject* sender);
  void ComboBoxQrVersionCloseUp();
  void ComboBoxQRCodeErrCorrectCloseUp();
  void ComboBoxDataCharsetCloseUp();
  void ComboBoxPDF417CloseUp(QObject* sender);
  void CheckBoxPDF417ShortClick();
  void loadHTML1Click(QObject* sender);
  void NCutClick(int which);
  void LabelBaseMouseMove(QWidget* sender);
  void showBackColor();

  // Tenths of a task pixel (96 per inch) of a number text in a unit text.
  static int UnitTextToTenthPx(const QString& number, const QString& unit, bool* ok);
  // The widget with the component's name (the dialog itself for its own name).
  QWidget* Component(const QString& name) const;

  DesignWindow* curSetupForm;
  TModiControl* curMCon = nullptr;
  bool blShown = false;
  bool blWillOK = false;
  bool blIsLine = false;
  QObject* ClickSender = nullptr;
  // What the item held at opening.
  ItemPropertyRecord saved;
  QString strOldItemName, strOldLinkItemIndex, strOldURL, strOldHTML;

  QTabWidget* PageControl1;
  QWidget *TabSheetBase, *TabSheetText, *TabSheetIMG, *TabSheetBarCode, *TabSheetHTML;
  // Base.
  RadioGroup *RadioGroupBase, *RadioGroupHort, *RadioGroupVert, *RadioGroupPageIndex, *RadioGroupPageUnIndex;
  QLabel *LabelBase, *LabelItemName, *LabelLinkItem, *LabelHort, *LabelVert;
  std::array<QLabel*, 4> PositionLabels{};      // LabelTop, LabelLeft, LabelWidth, LabelHeight
  std::array<QLineEdit*, 4> PositionEdits{};    // EditTop, EditLeft, EditWidth, EditHeight
  std::array<QComboBox*, 4> PositionUnits{};    // ComboBoxTop .. ComboBoxHeight
  QLineEdit *EditItemName, *EditLinkItem, *EditPageIndex, *EditPageUnIndex;
  QCheckBox *CheckBoxPreviewOnly, *CheckBoxRepeat, *CheckBoxPageIndex, *CheckBoxPageUnIndex;
  // Text.
  QLabel *LabelLine, *LabelLetter, *LabelTextFrame, *LabelStartPage, *LabelStartPage2;
  QLineEdit *EditLine, *EditLetter, *EditStartPage, *EditStartNumberValue;
  QToolButton *UpLineButton, *DownLineButton, *UpLetterButton, *DownLetterButton;
  QComboBox* ComboBoxTextFrame;
  QCheckBox *CheckBoxTextReadOnly, *CheckBoxSpacePatch, *CheckBoxAlignJustify, *CheckBoxTextWrap;
  QPlainTextEdit* RichEditText;
  // Image.
  RadioGroup* RadioGroupIMG;
  QLabel* LabelTranstColor;
  ColorPanel* PanelTranstColor;
  QCheckBox* CheckBoxTranstColor;
  // Barcode.
  QLabel *LabelGroundColor, *LabelBarCode, *LabelQrVersion, *LabeCurQRVersion, *LabelQRCodeErrCorrect;
  QLabel *LabelQRNote, *LabelPDF417Mode, *LabelPDF417ErrLevel, *LabelPDF417Cols, *LabelPDF417H_W;
  QLabel* LabelDataCharset;
  ColorPanel* GroundColorColor;
  QCheckBox *BarTransparent, *CheckBoxShowBarText, *CheckBoxPDF417Short, *CheckLowPrecision;
  QLineEdit* EditBarCode;
  QWidget *PanelNormal_Qrcode, *PanelPDF417;
  QComboBox *ComboBoxQrVersion, *ComboBoxQRCodeErrCorrect, *ComboBoxPDF417Mode, *ComboBoxPDF417ERRLevel;
  QComboBox *ComboBoxPDF417Cols, *ComboBoxPDF417H_W, *ComboBoxDataCharset;
  // URL and HTML.
  QLabel *LabelURL, *LabelHTML;
  QLineEdit* EditURL;
  QCheckBox* CheckBoxHTMLwrap;
  QPlainTextEdit* RichEditHTML;
  QMenu* PopupMenuHTML;
  QAction *loadHTML1, *SelectaIMGFilePath1, *HTMLsaveAsFile1;
  // Below the tabs.
  QLabel* LabelHint;
  QPushButton *ButtonOK, *ButtonCancel;
  std::unique_ptr<RepeatTimer> TimerClick;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Escape
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createBase();
  void createText();
  void createImage();
  void createBarCode();
  void createHtml();
  void applyCaptions();
  void loadBase();
  void loadText();
  void loadImage();
  void loadBarCode();
  void loadHtml();
  void restoreBarCode();
  void restore();
  void keepEdits();
  void refreshCurrentVersion();
  void enableNumbering();
  void repaintItem();
  void redrawItem();
  void setHint(QWidget* w, const QString& hint);
  void fail(QWidget* tab, QWidget* edit, const QString& text);
  // The colour dialog, preloaded with a colour; false when cancelled.
  bool chooseColor(const QColor& initial, QColor* chosen);
  template <class W>
  W* named(W* w, const char* name);

  bool closing_ = false;
  bool closed_ = false;
  QString shownName_;  // the name edit's text at opening
};

}  // namespace zvox::design
