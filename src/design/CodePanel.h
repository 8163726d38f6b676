#pragma once
// The code panel: the generated layout code in an editable text box floating
// over the paper, with its title bar, unit list, menu and close button. It is
// a child of the task holder's window; a new unit regenerates the code at once.
// User-interface thread only.
#include <QPoint>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace zvox {

class TPSetupForm;

class CodePanel : public QWidget {
  Q_OBJECT
 public:
  // A child of parent (else of the holder's form), hidden until code is generated.
  explicit CodePanel(TPSetupForm& form, QWidget* parent = nullptr);

  // The design menu's entry (fromMenu: back to pixels first) and the unit list:
  // the code for reading, shown in the panel.
  void generate(bool fromMenu);

  // The unit list: 0 px, 1 pt, 2 mm, 3 cm, 4 in.
  int unitIndex() const;
  void setUnitIndex(int index);
  // The editor's text (the generator replaces it on every run).
  QString code() const;
  void setCode(const QString& text);
  // Shows the title in the interface language and brings the panel up.
  void showCode(const QString& text);
  // Runs after a panel run, for the window (keys and wheel leave the paper).
  std::function<void()> onShown;

  // The panel's menu commands, as the menu and the tool button run them.
  void undo();
  void cut();
  void copy();
  void paste();
  void clear();
  void selectAll();
  // Asks for a file name ("NewFile.txt" proposed) and writes the text as UTF-8;
  // false when cancelled or not written.
  bool saveAs();
  // Prints the text on the process's printer as one document titled in the
  // interface language; the spooler's job id, or -1 when nothing was printed.
  int print();

  QLabel* PanelCodeTitle = nullptr;
  QToolButton* ToolButton4 = nullptr;
  QComboBox* ComboBoxUnit = nullptr;
  QToolButton* ClosePanelButton = nullptr;
  QPlainTextEdit* RichEditProChars = nullptr;
  QMenu* PopupMenuCopy = nullptr;

 protected:
  // The title bar drags the panel within its parent.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TPSetupForm& form_;
  QWidget* titleBar_ = nullptr;
  bool dragging_ = false;
  QPoint dragStart_;
};

}  // namespace zvox
