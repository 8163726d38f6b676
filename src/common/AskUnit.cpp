/*
 * Builds the texts of a consent question and shows them in a small fixed-size dialog that returns
 * the user's answer. ConsentTexts fills a request and attaches a closure; calling it creates a
 * TAskForm, copies the texts in with SetTexts and runs Ask. SetTexts must come before Ask, because
 * showing the form triggers FormShow, which lays it out from the label widths at that moment.
 */
#include "common/AskUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "common/Messages.h"

namespace zvox {

TAskForm::TAskForm(QWidget* owner) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(303, 155);
  QFont f = font();
  if (owner) {
    f.setFamily(owner->font().family());
  }
  f.setPointSize(9);
  setFont(f);
  QFont blue(QStringLiteral("MS Sans Serif"));
  blue.setPointSize(9);
  QPalette bluePalette = palette();
  bluePalette.setColor(QPalette::WindowText, Qt::blue);

  Label1 = new QLabel(this);
  Label1->setGeometry(42, 18, 260, 17);
  StaticText1 = new QLabel(this);
  StaticText1->setFont(blue);
  StaticText1->setPalette(bluePalette);
  // Plain text keeps a file name that contains HTML from being rendered as rich text.
  StaticText1->setTextFormat(Qt::PlainText);
  StaticText1->move(43, 41);
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setGeometry(33, 66, 110, 20);
  StaticText2 = new QLabel(this);
  StaticText2->setFont(blue);
  StaticText2->setPalette(bluePalette);
  StaticText2->setTextFormat(Qt::PlainText);
  StaticText2->setGeometry(142, 68, 71, 20);
  Label2 = new QLabel(this);
  Label2->setGeometry(214, 68, 73, 20);
  Button1 = new QPushButton(this);
  Button1->setGeometry(65, 100, 74, 24);
  Button2 = new QPushButton(this);
  Button2->setGeometry(169, 100, 74, 24);
  // An auto-default button takes Enter while it has the focus; with this off, Enter on Button1
  // still goes to Button2.
  Button1->setAutoDefault(false);
  Button2->setDefault(true);
  Button2->setFocus();
  for (QLabel* l : {Label1, Label2}) l->setTextFormat(Qt::PlainText);
  QObject::connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TAskForm::SetTexts(const zvo::ui::ConsentRequest& request) {
  setWindowTitle(request.caption);
  setWindowIcon(GetHostIcon());
  Label1->setText(request.question);
  CheckBox1->setText(request.always);
  Label2->setText(request.afterHost);
  Button1->setText(request.allow);
  Button2->setText(request.refuse);
  StaticText1->setText(request.resource);
  StaticText1->adjustSize();
  StaticText2->setText(request.host);
}

void TAskForm::FormShow() {
  Label2->move(StaticText2->x() + StaticText2->width(), Label2->y());
  int width = this->width();
  if (Label2->x() + Label2->width() > width) width = Label2->x() + Label2->width() + 10;
  // Compares with the width reached so far, so both labels fit. A file name 300 wide starting at
  // 43 ends at 343, past 303, and the form becomes 353 wide.
  if (StaticText1->x() + StaticText1->width() > width) width = StaticText1->x() + StaticText1->width() + 10;
  if (width != this->width()) setFixedSize(width, height());
}

void TAskForm::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

zvo::ui::ConsentAnswer TAskForm::Ask() {
  setWindowModality(Qt::ApplicationModal);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  const bool allowed = exec() == QDialog::Accepted;
  // A ticked box counts only together with an allow: ticking it and then refusing returns false
  // for both.
  return {allowed, allowed && CheckBox1->isChecked()};
}

zvo::ui::ConsentRequest ConsentTexts(const QString& fileName, const QString& host, QWidget* owner) {
  zvo::ui::ConsentRequest r;
  r.caption = ApplicationTitle();
  r.question = LanguageText(u"当前页面要访问如下本地文件，允许吗？", u"The Website Will Access Your File,OK?",
                            u"當前頁面要訪問如下本地文檔，允許嗎？");
  r.always = LanguageText(u"总允许当前页面", u"Always Permit URL", u"總允許當前頁面");
  r.afterHost = LanguageText(u"读写该文件", u"Access It!", u"讀寫該文檔");
  r.allow = LanguageText(u"允许(&O)", u"Yes", u"允許(&O)");
  r.refuse = LanguageText(u"禁止(&N)", u"No", u"禁止(&N)");
  r.resource = fileName;
  r.host = host;
  // Turns null if the owner is destroyed before the closure runs; the form then has no parent.
  QPointer<QWidget> parent(owner);
  // r is copied before r.dialog is assigned, so later changes to the returned request's texts do
  // not reach the dialog.
  r.dialog = [r, parent]() {
    TAskForm form(parent);
    form.SetTexts(r);
    return form.Ask();
  };
  return r;
}

}  // namespace zvox
