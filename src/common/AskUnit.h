#pragma once
// The consent dialog: may the page use this local file (or port)?
#include <QDialog>

#include "platform/ui/MessageService.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zvox {

class TAskForm : public QDialog {
 public:
  explicit TAskForm(QWidget* owner = nullptr);

  // Fills the texts of a request into the fields.
  void SetTexts(const zvo::ui::ConsentRequest& request);
  // Runs the dialog modally: allowed on Button1, refused on Button2, Escape or
  // the close box; always when CheckBox1 was ticked as well.
  zvo::ui::ConsentAnswer Ask();

  QPushButton* Button1 = nullptr;  // allow
  QPushButton* Button2 = nullptr;  // refuse: the default button, so a key press the page times cannot allow
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLabel* StaticText1 = nullptr;
  QLabel* StaticText2 = nullptr;

  // Label2 follows the host text; the form widens to hold Label2 and the file name.
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
};

// The dialog's texts in the interface language, with the caption, the file's
// full name and the host text; dialog runs a TAskForm owned by owner.
zvo::ui::ConsentRequest ConsentTexts(const QString& fileName, const QString& host, QWidget* owner);

}  // namespace zvox
