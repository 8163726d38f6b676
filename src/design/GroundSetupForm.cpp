/*
 * Edits the position and size of a window's background picture through numbers, arrow buttons and
 * size modes. The fields hold the position in whole task pixels and the size in tenths. An arrow
 * step or a typed number changes the fields, then ShowGroundValues rewrites the edits and
 * ApplyGroundImage moves the picture; a mode with a size of its own works the other way, placing
 * the picture and reading the size back. FormShow has to run first, as it notes the rectangle that
 * a cancelled close restores.
 */
#include "design/GroundSetupForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/Messages.h"
#include "design/DesignTables.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "printers/PaperGeometry.h"

namespace zvox::design {

namespace {

constexpr TextProperty C = TextProperty::Caption;
constexpr TextProperty H = TextProperty::Hint;

// Rows are matched to widgets by object name, so a name here has to equal the one given in the
// constructor; a row that finds no widget is skipped. H rows become tooltips.
const CaptionRow kCaptions[] = {
    {"TGroundSetupForm", C, u"背景图调整", u"Setup Background Picture", u"背景圖調整"},
    {"GroupBox1", C, u"位置", u"Position", u"位置"},
    {"LeftLabel", C, u"左距：", u"Left:", u"左距："},
    {"TopLabel", C, u"上距：", u"Top:", u"上距："},
    {"GroupBox2", C, u"大小", u"Size", u"大小"},
    {"RadioItem0", C, u"按本图(像素)大小", u"Image Size", u"按本圖(圖元)大小"},
    {"RadioItem1", C, u"按当前纸张大小", u"Paper Size", u"按當前紙張大小"},
    {"RadioItem2", C, u"按原扫描件(套打用)", u"Custom Size", u"按原掃描件(套打用)"},
    {"LabelWidth", C, u"宽度：", u"Width:", u"寬度："},
    {"Labelheight", C, u"高度：", u"Height:", u"高度："},
    {"ButtonOK", C, u"确定", u"OK", u"確定"},
    {"ButtonCancel", C, u"取消", u"Cancel", u"取消"},
    {"UpLeftButton", H, u"Alt+→", u"Alt+→", u"Alt+→"},
    {"DownLeftButton", H, u"Alt+←", u"Alt+←", u"Alt+←"},
    {"UpTopButton", H, u"Alt+↑", u"Alt+↑", u"Alt+↑"},
    {"DownTopButton", H, u"Alt+↓", u"Alt+↓", u"Alt+↓"},
    {"UpWidthButton", H, u"Alt+→", u"Alt+→", u"Alt+→"},
    {"DownWidthButton", H, u"Alt+←", u"Alt+←", u"Alt+←"},
    {"UpHeightButton", H, u"Alt+↑", u"Alt+↑", u"Alt+↑"},
    {"DownHeightButton", H, u"Alt+↓", u"Alt+↓", u"Alt+↓"},
};

// Whole numbers as the user's regional format writes them, without grouping.
QLocale regional() {
  QLocale l;
  // ShowGroundValues writes and LeftEditKeyDown reads with this same locale, so a shown number can
  // be read back.
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l;
}

// 96 task pixels are 25.4 mm.
int mmOfTenths(int v10) { return RoundInt(RoundInt(v10 * 254.0 / 960) / 10.0); }
// Inverse of mmOfTenths, up to rounding: 25 mm is 25 * 9600 / 254 = 944.9, so 945 tenths; back,
// 945 * 254 / 960 gives 250 tenths of a millimetre, shown as 25.
int tenthsOfMm(double mm) { return RoundInt(mm * 10 * 960 / 254); }

}  // namespace

// Lays the controls out at fixed coordinates, then fills in their texts by object name, so the
// caption loop has to follow the last widget. Position and size stay zero until FormShow.
TGroundSetupForm::TGroundSetupForm(DesignWindow* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      curPSetupForm(owner) {
  setObjectName(QStringLiteral("TGroundSetupForm"));
  // close() thus also frees the dialog, and the destructor then resets the owner's flag.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  // FormCreate.
  ClickSender = nullptr;
  blWillOK = false;
  eWdvbyH = 0;
  QFont f = font();
  f.setFamily(owner->font().family());
  setFont(f);
  TimerClick = owner->input->newRepeatTimer();
  // 500 ms is the wait before a held arrow repeats, and TimerClickTimer compares against this
  // value to recognise the first tick; change both, and the reset in UpLeftButtonMouseUp,
  // together.
  TimerClick->setInterval(500);
  TimerClick->onTick = [this] { TimerClickTimer(); };

  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  auto label = [&](QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    named(l, name);
    l->setGeometry(x, y + 3, 60, 20);
    return l;
  };
  auto edit = [&](QWidget* parent, const char* name, int x, int y) {
    auto* e = new QLineEdit(parent);
    named(e, name);
    e->setGeometry(x, y, 80, 26);
    e->installEventFilter(this);
    return e;
  };
  auto arrow = [&](QWidget* parent, const char* name, bool up, int x, int y) {
    auto* b = new QToolButton(parent);
    named(b, name);
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setGeometry(x, y, 18, 13);
    b->installEventFilter(this);
    // clicked gives the single step of a short press; the filter installed above starts the repeat
    // for a long one.
    connect(b, &QToolButton::clicked, this, [this, b] { UpLeftButtonClick(b); });
    return b;
  };

  GroupBox1 = new QGroupBox(this);
  named(GroupBox1, "GroupBox1")->setGeometry(8, 8, 300, 92);
  LeftLabel = label(GroupBox1, "LeftLabel", QString(), 12, 24);
  LeftEdit = edit(GroupBox1, "LeftEdit", 76, 24);
  UpLeftButton = arrow(GroupBox1, "UpLeftButton", true, 158, 24);
  DownLeftButton = arrow(GroupBox1, "DownLeftButton", false, 158, 37);
  label(GroupBox1, "LeftUnitLabel", QStringLiteral("px"), 182, 24);
  TopLabel = label(GroupBox1, "TopLabel", QString(), 12, 56);
  TopEdit = edit(GroupBox1, "TopEdit", 76, 56);
  UpTopButton = arrow(GroupBox1, "UpTopButton", true, 158, 56);
  DownTopButton = arrow(GroupBox1, "DownTopButton", false, 158, 69);
  label(GroupBox1, "TopUnitLabel", QStringLiteral("px"), 182, 56);

  GroupBox2 = new QGroupBox(this);
  named(GroupBox2, "GroupBox2")->setGeometry(8, 106, 300, 176);
  RadioGroup1 = new QGroupBox(GroupBox2);
  named(RadioGroup1, "RadioGroup1")->setGeometry(10, 20, 280, 80);
  for (int i = 0; i < 3; ++i) {
    RadioItems[i] = new QRadioButton(RadioGroup1);
    RadioItems[i]->setObjectName(QStringLiteral("RadioItem%1").arg(i));
    RadioItems[i]->setGeometry(10, 6 + 24 * i, 260, 22);
    // clicked comes from the user and not from setChecked, so SetRadioGroup1Index selects a mode
    // without running it.
    connect(RadioItems[i], &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
  }
  RadioItems[0]->setChecked(true);
  // Builds one size row and hands the widgets back through the pointer arguments. Edit and arrows
  // start disabled, the arrows through their panel, until RadioGroup1Click enables them for mode
  // 2.
  auto sizeRow = [&](const char* labelName, const char* editName, const char* panelName, const char* upName,
                     const char* downName, const char* unitsName, int y, QLabel** l, QLineEdit** e, QWidget** panel,
                     QToolButton** up, QToolButton** down, QComboBox** units) {
    *l = label(GroupBox2, labelName, QString(), 12, y);
    *e = edit(GroupBox2, editName, 76, y);
    (*e)->setEnabled(false);
    *panel = named(new QWidget(GroupBox2), panelName);
    (*panel)->setGeometry(158, y, 18, 26);
    (*panel)->setEnabled(false);
    *up = arrow(*panel, upName, true, 0, 0);
    *down = arrow(*panel, downName, false, 0, 13);
    *units = new QComboBox(GroupBox2);
    named(*units, unitsName)->setGeometry(182, y, 64, 26);
    (*units)->addItems({QStringLiteral("px"), QStringLiteral("mm")});
    (*units)->setCurrentIndex(0);
    connect(*units, &QComboBox::activated, this, [this] { WidthComboBoxCloseUp(); });
  };
  sizeRow("LabelWidth", "WidthEdit", "UpDownWidthPanel", "UpWidthButton", "DownWidthButton", "WidthComboBox", 108,
          &LabelWidth, &WidthEdit, &UpDownWidthPanel, &UpWidthButton, &DownWidthButton, &WidthComboBox);
  sizeRow("Labelheight", "HeightEdit", "UpDownHeightPanel", "UpHeightButton", "DownHeightButton", "HeightComboBox",
          140, &Labelheight, &HeightEdit, &UpDownHeightPanel, &UpHeightButton, &DownHeightButton, &HeightComboBox);

  ButtonOK = new QPushButton(this);
  named(ButtonOK, "ButtonOK")->setGeometry(60, 292, 80, 28);
  ButtonCancel = new QPushButton(this);
  named(ButtonCancel, "ButtonCancel")->setGeometry(176, 292, 80, 28);
  // Enter belongs to the edits: no button is the default.
  for (QPushButton* b : {ButtonOK, ButtonCancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonCancelClick(ButtonOK); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(ButtonCancel); });

  const int group = LanguageGroup();
  for (const CaptionRow& r : kCaptions) {
    const QString text = CaptionText(r, group);
    const QString name = QString::fromLatin1(r.component);
    if (name == objectName()) {
      setWindowTitle(text);
      continue;
    }
    QWidget* w = findChild<QWidget*>(name);
    if (!w) continue;
    if (r.property == H)
      w->setToolTip(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
      l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      g->setTitle(text);
  }
  // The edits are in the button-face colour until enabled.
  for (QLineEdit* e : {WidthEdit, HeightEdit}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Disabled, QPalette::Base, QApplication::palette().color(QPalette::Button));
    p.setColor(QPalette::Active, QPalette::Base, QApplication::palette().color(QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::Base, QApplication::palette().color(QPalette::Base));
    e->setPalette(p);
  }
  setFixedSize(316, 330);
}

TGroundSetupForm::~TGroundSetupForm() {
  // FormDestroy.
  if (TimerClick) TimerClick->stop();
  if (curPSetupForm) curPSetupForm->blGroundSetupFormShown = false;
}

// FormShow runs before the first show, so the edits are filled when the dialog appears; later
// calls keep place and values.
void TGroundSetupForm::Open() {
  if (!shown) {
    shown = true;
    FormShow();
    const QWidget* top = curPSetupForm->window();
    move(top->geometry().center() - rect().center());
  }
  show();
  raise();
  activateWindow();
}

int TGroundSetupForm::RadioGroup1Index() const {
  for (int i = 0; i < 3; ++i)
    if (RadioItems[i]->isChecked()) return i;
  return 0;
}

// A stored mode outside 0 to 2, say 7, selects mode 0.
void TGroundSetupForm::SetRadioGroup1Index(int index) { RadioItems[index >= 0 && index < 3 ? index : 0]->setChecked(true); }

bool TGroundSetupForm::millimetres(const QComboBox* units) const { return units->currentIndex() == 1; }

// Order matters: note the rectangle, run the stored mode, then read position and size from the
// picture as that mode left it.
void TGroundSetupForm::FormShow() {
  try {
    DesignWindow* w = curPSetupForm;
    const QLabel* image = w->BackImage;
    // Noted before the stored mode resizes the picture, so Cancel gives back what was there.
    const QRect old = image->geometry();
    iOldImgLeft = old.x(), iOldImgTop = old.y(), iOldImgWidth = old.width(), iOldImgHeight = old.height();
    const int mode = w->holder->BackImageTag;
    SetRadioGroup1Index(mode);
    // Mode 0 leaves the picture as it is. For mode 1 eWdvbyH is still 0, so the picture takes the
    // whole area and the ratio below comes from that size.
    if (RadioGroup1Index() != 0) RadioGroup1Click();
    const TPSetupForm* holder = w->holder;
    intLeftPPx = holder->getZvoPXbyDSP(image->x());
    intTopPPx = holder->getZvoPXbyDSP(image->y());
    intWidthPPx10 = holder->getZvoPXbyDSP(image->width()) * 10;
    intHeightPPx10 = holder->getZvoPXbyDSP(image->height()) * 10;
    // A picture of 400 by 200 gives 4000 / 2000 = 2. With a height of zero the ratio stays 0,
    // which the size code takes as no ratio to keep.
    if (intHeightPPx10 != 0) eWdvbyH = static_cast<double>(intWidthPPx10) / intHeightPPx10;
    ShowGroundValues();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TGroundSetupForm::FormShow");
  }
}

// Rewrites all four edits, so a size that followed its partner through the ratio shows up too.
// Rounding affects the text; the fields keep their tenths.
void TGroundSetupForm::ShowGroundValues() {
  const QLocale l = regional();
  LeftEdit->setText(l.toString(intLeftPPx));
  TopEdit->setText(l.toString(intTopPPx));
  auto shown = [&](int v10, const QComboBox* units) {
    return l.toString(millimetres(units) ? mmOfTenths(v10) : RoundInt(v10 / 10.0));
  };
  WidthEdit->setText(shown(intWidthPPx10, WidthComboBox));
  HeightEdit->setText(shown(intHeightPPx10, HeightComboBox));
}

void TGroundSetupForm::placePicture(const QRect& r) { curPSetupForm->PlaceBackImage(r); }

// The fields need converting from task to display pixels; the rectangle noted at opening is
// already in display pixels and goes in unconverted.
void TGroundSetupForm::ApplyGroundImage(bool restore) {
  try {
    const TPSetupForm* holder = curPSetupForm->holder;
    if (!restore) {
      placePicture(QRect(holder->getDspPXbyZVO(intLeftPPx), holder->getDspPXbyZVO(intTopPPx),
                         holder->getDspPXbyZVO(RoundInt(intWidthPPx10 / 10.0)),
                         holder->getDspPXbyZVO(RoundInt(intHeightPPx10 / 10.0))));
    } else {
      // The picture sizes itself again when its stored mode is its own size; the rectangle
      // noted at opening is that size then.
      placePicture(QRect(iOldImgLeft, iOldImgTop, iOldImgWidth, iOldImgHeight));
    }
    curPSetupForm->PaperScrollBox->update();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TGroundSetupForm::ApplyGroundImage");
  }
}

// Modes 0 and 1 work out a size and place the picture. Mode 2 leaves the picture alone and opens
// the size controls. WidthEdit's enabled state carries that decision to the end of the method.
void TGroundSetupForm::RadioGroup1Click() {
  try {
    DesignWindow* w = curPSetupForm;
    QLabel* image = w->BackImage;
    const TPSetupForm* holder = w->holder;
    image->setProperty("Proportional", true);
    const int mode = RadioGroup1Index();
    if (mode == 0) {
      WidthEdit->setEnabled(false);
      // The picture's own size.
      const QSize own = w->BackPicture.isNull() ? image->size() : w->BackPicture.size();
      placePicture(QRect(image->pos(), own));
    } else if (mode == 1) {
      WidthEdit->setEnabled(false);
      const QSize area = GetPrinterDataScrPixs(*w->ZvoMain);
      int width = 0, height = 0;
      if (area.width() != 0) {
        width = area.width();
        // With an area of 800 by 1000, ratio 2 gives 800 by 400 and fits; ratio 0.5 gives a height
        // of 1600, so the height is cut to 1000 and the width becomes 500.
        if (eWdvbyH != 0) {
          // Inside the area, keeping the ratio.
          height = RoundInt(width / eWdvbyH);
          if (height > area.height()) {
            height = area.height();
            width = RoundInt(height * eWdvbyH);
          }
        } else {
          height = area.height();
        }
      } else {
        // No printer: the paper's script size.
        const TModiControl* paper = holder->PaperControl.get();
        width = paper->i10DefWidth() / 10;
        height = paper->i10DefHeight() / 10;
      }
      placePicture(QRect(image->pos(), QSize(width, height)));
    }
    if (mode == 0 || mode == 1) {
      // Read after placing, so the fields describe the picture as it now stands; the position has
      // not changed.
      intWidthPPx10 = holder->getZvoPXbyDSP(image->width()) * 10;
      intHeightPPx10 = holder->getZvoPXbyDSP(image->height()) * 10;
    } else {
      WidthEdit->setEnabled(true);
      WidthComboBox->setCurrentIndex(1);
      HeightComboBox->setCurrentIndex(1);
    }
    ShowGroundValues();
    const bool on = WidthEdit->isEnabled();
    HeightEdit->setEnabled(on);
    UpDownWidthPanel->setEnabled(on);
    UpDownHeightPanel->setEnabled(on);
    w->PaperScrollBox->update();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TGroundSetupForm::RadioGroup1Click");
  }
}

// Reached from a click and from the repeat timer, with the pressed button as sender. With a ratio
// set, changing width or height carries the other along.
void TGroundSetupForm::UpLeftButtonClick(QObject* sender) {
  int step = sender == UpLeftButton || sender == UpTopButton || sender == UpWidthButton || sender == UpHeightButton
                 ? 1
                 : -1;
  const bool width = sender == UpWidthButton || sender == DownWidthButton;
  const bool height = sender == UpHeightButton || sender == DownHeightButton;
  // One millimetre is 3.78 task pixels, rounded to 4, so a step in mm adds 40 tenths; the position
  // has no mm unit and keeps a step of 1.
  if ((width && millimetres(WidthComboBox)) || (height && millimetres(HeightComboBox)))
    step = RoundInt(step * 960.0 / 254);
  if (sender == UpLeftButton || sender == DownLeftButton) {
    intLeftPPx += step;
  } else if (sender == UpTopButton || sender == DownTopButton) {
    intTopPPx += step;
  } else if (width) {
    // Tenths keep the ratio finer than whole pixels: at ratio 2, 4000 plus one step is 4010 and
    // the height goes from 2000 to 2005, half a pixel.
    intWidthPPx10 += step * 10;
    if (eWdvbyH != 0) intHeightPPx10 = RoundInt(intWidthPPx10 / eWdvbyH);
  } else if (height) {
    intHeightPPx10 += step * 10;
    if (eWdvbyH != 0) intWidthPPx10 = RoundInt(intHeightPPx10 * eWdvbyH);
  } else {
    return;
  }
  ShowGroundValues();
  ApplyGroundImage(false);
}

// Empty, unreadable or infinite text returns early: the fields, the picture and the text itself
// stay as they are. A negative position is accepted.
void TGroundSetupForm::LeftEditKeyDown(QLineEdit* sender) {
  const QString text = sender->text().trimmed();
  if (text.isEmpty()) return;
  bool ok = false;
  const double v = regional().toDouble(text, &ok);
  if (!ok || !std::isfinite(v)) return;
  // Rounded in the shown unit before conversion: 25.4 typed as mm becomes 25 and then 945 tenths.
  const int n = RoundInt(v);
  if (sender == LeftEdit) {
    intLeftPPx = n;
  } else if (sender == TopEdit) {
    intTopPPx = n;
  } else if (sender == WidthEdit) {
    intWidthPPx10 = millimetres(WidthComboBox) ? tenthsOfMm(n) : RoundInt(n * 10.0);
    if (eWdvbyH != 0) intHeightPPx10 = RoundInt(intWidthPPx10 / eWdvbyH);
  } else if (sender == HeightEdit) {
    intHeightPPx10 = millimetres(HeightComboBox) ? tenthsOfMm(n) : RoundInt(n * 10.0);
    if (eWdvbyH != 0) intWidthPPx10 = RoundInt(intHeightPPx10 * eWdvbyH);
  } else {
    return;
  }
  ShowGroundValues();
  ApplyGroundImage(false);
}

// Serves both unit boxes. A change of unit alters the text alone; fields and picture stay.
void TGroundSetupForm::WidthComboBoxCloseUp() { ShowGroundValues(); }

// The tick after 500 ms makes no step; steps then follow at 80 ms intervals, the first about 580
// ms after the press.
void TGroundSetupForm::TimerClickTimer() {
  if (!ClickSender) return;
  if (TimerClick->interval() == 500) {
    // The first tick only sets the repeat rate.
    TimerClick->setInterval(80);
    return;
  }
  UpLeftButtonClick(ClickSender);
}

void TGroundSetupForm::UpLeftButtonMouseDown(QObject* sender) {
  TimerClick->start();
  ClickSender = sender;
}

void TGroundSetupForm::UpLeftButtonMouseUp() {
  TimerClick->stop();
  // Without this reset the next press would find 80 and start repeating almost at once.
  TimerClick->setInterval(500);
}

// Both buttons just close; blWillOK tells FormClose which way to go. The close box leaves it false
// and so counts as Cancel.
void TGroundSetupForm::ButtonCancelClick(QObject* sender) {
  if (sender == ButtonOK) blWillOK = true;
  close();
}

// Routed through close() so that Esc also reaches FormClose and restores the picture.
void TGroundSetupForm::reject() { ButtonCancelClick(ButtonCancel); }

void TGroundSetupForm::closeEvent(QCloseEvent* e) {
  // Not QDialog's: it would run reject(), which closes through here again.
  FormClose();
  e->accept();
}

// The closing flag goes up first: as the dialog hides, an edit losing focus would otherwise apply
// its text over the restored picture. With OK the picture is already in place, so just the mode
// needs storing.
void TGroundSetupForm::FormClose() {
  closing = true;
  TimerClick->stop();
  if (blWillOK)
    curPSetupForm->holder->BackImageTag = RadioGroup1Index();
  else
    ApplyGroundImage(true);
}

// Watches the four edits and the eight arrows. Apart from Enter in an edit, events travel on to
// the widget, so edits still type and arrows still emit clicked.
bool TGroundSetupForm::eventFilter(QObject* watched, QEvent* event) {
  try {
    const QEvent::Type t = event->type();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const bool ours = edit && (edit == LeftEdit || edit == TopEdit || edit == WidthEdit || edit == HeightEdit);
    if (ours && t == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        LeftEditKeyDown(edit);
        return true;
      }
    }
    if (ours && t == QEvent::FocusOut) {
      // Leaving the edit within the dialog; not a switch to another window.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Switching to another window or opening a popup such as the edit's context menu keeps
      // unfinished text. When a click on OK takes the focus, the text is applied before the button
      // acts.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible() && !closing)
        LeftEditKeyDown(edit);
    }
    const bool arrowButton = watched == UpLeftButton || watched == DownLeftButton || watched == UpTopButton ||
                             watched == DownTopButton || watched == UpWidthButton || watched == DownWidthButton ||
                             watched == UpHeightButton || watched == DownHeightButton;
    if (arrowButton && t == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      UpLeftButtonMouseDown(watched);
    if (arrowButton && t == QEvent::MouseButtonRelease) UpLeftButtonMouseUp();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TGroundSetupForm::eventFilter");
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zvox::design
