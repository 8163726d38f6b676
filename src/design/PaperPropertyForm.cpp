/*
 * Edits a paper size that belongs to one task on this computer. Open fills the controls through
 * FormShow, and the check boxes react only after that, acting as an exclusive pair through
 * EnableCustomEdit. Leaving an edit normalises or refuses its text through the event filter. OK
 * validates both sizes again, writes the two keys through the task holder and closes. OK, Cancel,
 * Esc and the close box all end in closeEvent, where FormClose clears the window's shown flag.
 */
#include "design/PaperPropertyForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

#include "common/Messages.h"
#include "common/SetupFolder.h"
#include "design/DesignTables.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "design/LayoutAdjustments.h"

namespace zvox::design {

namespace {

const QString kSection = QStringLiteral("PRNSETUP");
// Both keys hold whole tenths of a millimetre as text: 210.5 mm is stored as 2105 and divided by
// 10 again in FormShow.
const QString kWidthKey = QStringLiteral("CUSTMWIDTHMM10ST");
const QString kHeightKey = QStringLiteral("CUSTMHEIGHTMM10ST");

constexpr TextProperty C = TextProperty::Caption;

// The first column is an object name that the constructor looks up; the row carrying the dialog's
// own name sets the window title. A row that matches no widget is passed over silently, so
// renaming a control means renaming its row.
const CaptionRow kCaptions[] = {
    {"TPaperPropertyForm", C, u"纸张属性", u"Paper property", u"紙張屬性:"},
    {"DefaultPaperCheck", C, u"按程序控制的纸张大小或预览界面选定的纸张类型",
     u"PageSize by Program or by the Selection in Preview", u"按程式控制的紙張大小或預覽介面選定的紙張類型"},
    {"LocalCustomCheck", C, u"本机自行定义纸张：", u"For this Computer:", u"本機自定義紙張:"},
    {"LabelWidth", C, u"纸张宽：", u"Page Width:", u"紙張寬:"},
    {"LabelHeight", C, u"纸张高：", u"Page Height:", u"紙張高:"},
    {"ButtonOK", C, u"确定", u"OK", u"確定"},
    {"ButtonCancel", C, u"取消", u"Cancel", u"取消"},
};

// Millimetres as the user's regional format writes them, one decimal, no grouping.
QLocale regional() {
  // The same locale writes and reads the edits, so a size shown as 210,5 under a comma format
  // reads back as 210.5.
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l;
}

QString oneDecimal(double mm) { return regional().toString(mm, 'f', 1); }

}  // namespace

// WA_DeleteOnClose frees the object after it closes, so nobody may keep using the pointer then.
// The controls are children of the dialog or of GroupBox1 and go with it.
TPaperPropertyForm::TPaperPropertyForm(DesignWindow* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      curSetupForm(owner) {
  setObjectName(QStringLiteral("TPaperPropertyForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  // FormCreate.
  blShown = false;
  QFont f = font();
  f.setFamily(owner->font().family());
  setFont(f);

  DefaultPaperCheck = new QCheckBox(this);
  DefaultPaperCheck->setObjectName(QStringLiteral("DefaultPaperCheck"));
  DefaultPaperCheck->setGeometry(16, 12, 345, 22);
  DefaultPaperCheck->setChecked(true);
  LocalCustomCheck = new QCheckBox(this);
  LocalCustomCheck->setObjectName(QStringLiteral("LocalCustomCheck"));
  LocalCustomCheck->setGeometry(16, 40, 345, 22);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(16, 68, 345, 106);
  // Makes one line of label, edit and unit inside the group box and hands the pointers back
  // through the arguments. Each edit gets the dialog as its event filter, which is what brings
  // focus changes to EditWidthExit. The unit label has no object name, so the caption loop leaves
  // it alone.
  auto row = [this](const char* label, const char* edit, int top, QLabel** l, QLineEdit** e, QLabel** unit) {
    *l = new QLabel(GroupBox1);
    (*l)->setObjectName(QString::fromLatin1(label));
    (*l)->setGeometry(16, top + 3, 104, 20);
    *e = new QLineEdit(GroupBox1);
    (*e)->setObjectName(QString::fromLatin1(edit));
    (*e)->setGeometry(124, top, 120, 26);
    (*e)->installEventFilter(this);
    *unit = new QLabel(QStringLiteral("mm"), GroupBox1);
    (*unit)->setGeometry(252, top + 3, 40, 20);
  };
  row("LabelWidth", "EditWidth", 24, &LabelWidth, &EditWidth, &LabelWidthUnit);
  row("LabelHeight", "EditHeight", 62, &LabelHeight, &EditHeight, &LabelHeightUnit);
  ButtonOK = new QPushButton(this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setGeometry(100, 188, 80, 28);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  ButtonCancel->setGeometry(196, 188, 80, 28);
  // Without auto-default, Cancel does not become the default button when it takes the focus, so
  // Enter still means OK there.
  ButtonCancel->setAutoDefault(false);

  const int group = LanguageGroup();
  for (const CaptionRow& r : kCaptions) {
    const QString text = CaptionText(r, group);
    const QString name = QString::fromLatin1(r.component);
    if (name == objectName())
      setWindowTitle(text);
    else if (auto* b = findChild<QAbstractButton*>(name))
      b->setText(text);
    else if (auto* l = findChild<QLabel*>(name))
      l->setText(text);
  }
  // Equal side margins and 60 px below the buttons: 2 * 16 + 345 = 377 wide, 188 + 28 + 60 = 276
  // high.
  setFixedSize(2 * GroupBox1->x() + GroupBox1->width(), ButtonOK->y() + ButtonOK->height() + 60);

  // The clicked signal comes from the user's clicks and not from setChecked, so each box can set
  // the other without calling the handlers in a loop.
  connect(DefaultPaperCheck, &QCheckBox::clicked, this, [this] { DefaultPaperCheckClick(); });
  connect(LocalCustomCheck, &QCheckBox::clicked, this, [this] { LocalCustomCheckClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(ButtonOK); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonOKClick(ButtonCancel); });
}

TPaperPropertyForm::~TPaperPropertyForm() = default;

void TPaperPropertyForm::Open() {
  FormShow();
  // Centred on the window.
  const QWidget* top = curSetupForm->window();
  // The constructor has already fixed the size, so rect() is final here although the dialog is
  // still hidden.
  move(top->geometry().center() - rect().center());
  show();
  raise();
  activateWindow();
}

// The width key alone decides the mode: when it is empty, the script's paper is chosen and the
// height key is not read. A key that is empty or not a number leaves its edit blank, and the
// task's current custom size then fills it.
void TPaperPropertyForm::FormShow() {
  try {
    const TprnSetup& d = curSetupForm->ZvoMain->SData;
    const QString width = ReadTaskIniString(kSection, kWidthKey, d);
    if (!width.isEmpty()) {
      EnableCustomEdit(true);
      // The file keeps plain decimal text.
      bool ok = false;
      const double w = width.trimmed().toDouble(&ok);
      EditWidth->setText(ok ? oneDecimal(w / 10) : QString());
      const QString height = ReadTaskIniString(kSection, kHeightKey, d);
      if (!height.isEmpty()) {
        const double h = height.trimmed().toDouble(&ok);
        EditHeight->setText(ok ? oneDecimal(h / 10) : QString());
      }
    } else {
      EnableCustomEdit(false);
    }
    // The edits always show a size, even while disabled.
    if (EditWidth->text().isEmpty()) EditWidth->setText(oneDecimal(d.intCustmWidthMM10 / 10.0));
    if (EditHeight->text().isEmpty()) EditHeight->setText(oneDecimal(d.intCustmHeightMM10 / 10.0));
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TPaperPropertyForm::FormShow");
  }
  // Set after a failed load as well, so the check boxes still respond.
  blShown = true;
}

// Keeps exactly one box ticked and the edits enabled only for a custom size. The background is set
// in all three colour groups, so it depends on blEnable and not on whether the window is active.
void TPaperPropertyForm::EnableCustomEdit(bool blEnable) {
  LocalCustomCheck->setChecked(blEnable);
  DefaultPaperCheck->setChecked(!blEnable);
  const QPalette app = QApplication::palette();
  for (QLineEdit* e : {EditWidth, EditHeight}) {
    e->setEnabled(blEnable);
    QPalette p = e->palette();
    const QColor c = app.color(blEnable ? QPalette::Base : QPalette::Button);
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    p.setColor(QPalette::Disabled, QPalette::Base, c);
    e->setPalette(p);
  }
}

// The box has already toggled when this runs, so the other one takes the opposite state; unticking
// this box therefore chooses the custom size.
void TPaperPropertyForm::DefaultPaperCheckClick() {
  if (!blShown) return;
  LocalCustomCheck->setChecked(!DefaultPaperCheck->isChecked());
  EnableCustomEdit(LocalCustomCheck->isChecked());
}

void TPaperPropertyForm::LocalCustomCheckClick() {
  if (!blShown) return;
  DefaultPaperCheck->setChecked(!LocalCustomCheck->isChecked());
  EnableCustomEdit(LocalCustomCheck->isChecked());
}

std::optional<double> TPaperPropertyForm::millimetres(const QLineEdit* edit) const {
  bool ok = false;
  const double v = regional().toDouble(edit->text().trimmed(), &ok);
  // A size of 0 or less would become the printed paper's size.
  if (!ok || !std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

// The focus moves after the warning, so the user lands in the field to correct.
void TPaperPropertyForm::refuse(QLineEdit* edit) {
  // English in every language.
  const QString label = edit == EditWidth ? QStringLiteral("Invalid width:") : QStringLiteral("Invalid height:");
  ShowWarning(label + edit->text());
  edit->setFocus(Qt::OtherFocusReason);
}

// Serves both edits. A good value is rewritten with one decimal, so 210.26 becomes 210.3. inExit
// is needed because refuse moves the focus, which can make the other edit lose it and bring the
// filter back here before the first call is done.
void TPaperPropertyForm::EditWidthExit(QLineEdit* sender) {
  if (inExit || !sender->isEnabled()) return;
  inExit = true;
  if (const auto v = millimetres(sender))
    sender->setText(oneDecimal(*v));
  else
    refuse(sender);
  inExit = false;
}

void TPaperPropertyForm::ButtonOKClick(QObject* sender) {
  if (sender != ButtonOK) {
    close();
    return;
  }
  try {
    const TprnSetup& d = curSetupForm->ZvoMain->SData;
    std::optional<double> width, height;
    // With the box unticked, both sizes stay without a value and are written as empty text, which
    // FormShow later reads as the script's paper.
    if (LocalCustomCheck->isChecked()) {
      // Both sizes are checked before anything is written.
      width = millimetres(EditWidth);
      if (!width) return refuse(EditWidth);
      height = millimetres(EditHeight);
      if (!height) return refuse(EditHeight);
    }
    if (d.strIniFileName.isEmpty() || !d.theINIFile) {
      // An unnamed task has no layout file: nothing can be stored.
      ShowWarning(unnamedTaskWarning());
      return;
    }
    // Whole tenths, truncated; the tiny lift keeps a typed 0.1 step from falling a tenth short.
    auto tenths = [](double mm) { return QString::number(static_cast<qint64>(std::trunc(mm * 10 * (1 + 1e-12)))); };
    TPSetupForm* holder = curSetupForm->holder;
    // Both keys are written each time, so a new width is never left beside a height from an
    // earlier choice.
    holder->WriteFormSetups(kSection, kWidthKey, width ? tenths(*width) : QString());
    holder->WriteFormSetups(kSection, kHeightKey, height ? tenths(*height) : QString());
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TPaperPropertyForm::ButtonOKClick");
    return;
  }
  close();
}

void TPaperPropertyForm::reject() { ButtonOKClick(ButtonCancel); }

void TPaperPropertyForm::closeEvent(QCloseEvent* e) {
  // Not QDialog's: it would run reject(), which closes through here again.
  FormClose();
  e->accept();
}

void TPaperPropertyForm::FormClose() {
  // Leaving an edit while the dialog goes checks nothing.
  inExit = true;
  blShown = false;
  if (curSetupForm) curSetupForm->blPaperPropertyFormShown = false;
}

bool TPaperPropertyForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == EditWidth || watched == EditHeight)) {
    // Leaving the edit within the dialog; not a switch to another window.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
      EditWidthExit(static_cast<QLineEdit*>(watched));
  }
  // The event goes on to the edit, which still has to handle its own loss of focus.
  return QDialog::eventFilter(watched, event);
}

}  // namespace zvox::design
