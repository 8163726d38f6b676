/*
 * Edits the properties of one design item, curMCon, while the item stays visible in the design
 * window. Open calls FormShow, whose loaders first take a snapshot into saved and then fill the
 * tabs; blShown then lets the change handlers write straight into the item and redraw it. Typed
 * positions are the exception: they wait for Enter or OK. OK validates, applies pending positions
 * and sets blWillOK, and FormClose then either keeps the edits or calls restore to put the
 * snapshot back. curMCon has to be set before Open, or nothing is loaded.
 */
#include "design/PropertyDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/Messages.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "design/DialogWidgets.h"
#include "design/PropertyDialogTables.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageService.h"

namespace zvox::design {

namespace {

// TColor keeps red in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the
// third byte are ignored.
QColor QColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The reverse packing; the alpha of the QColor is lost.
TColor TColorOf(const QColor& c) { return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// An integer as the dialog reads it; false for anything else.
bool readInt(const QString& text, int* value) {
  // Blanks around the number are accepted; empty text, "1.5" and numbers too large for an int are
  // refused. On failure *value keeps what it had.
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok) *value = v;
  return ok;
}

// What the model refuses in a name (it keys the layout file and the generated code).
const QRegularExpression& unsafeNameCharacters() {
  // Finds a double quote, backslash, CR, LF, equals sign or square bracket anywhere in the name.
  // The static keeps one compiled expression for all calls.
  static const QRegularExpression re(QStringLiteral("[\"\\\\\\r\\n=\\[\\]]"));
  return re;
}

}  // namespace

// Gives a new widget the object name under which Component, the caption table and the hint table
// find it, and returns it with its own type so that creating and naming fit in one expression.
template <class W>
W* TSetPropertyStyleForm::named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

TSetPropertyStyleForm::TSetPropertyStyleForm(DesignWindow* window) : QDialog(window), curSetupForm(window) {
  setObjectName(QStringLiteral("TSetPropertyStyleForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  TimerClick = window->input->newRepeatTimer();
  // 500 ms is the delay before a held arrow button starts to repeat, and also the value by which
  // TimerClickTimer recognises the first tick. Change it in all three places or in none.
  TimerClick->setInterval(500);
  TimerClick->onTick = [this] { TimerClickTimer(); };
  FormCreate();
}

TSetPropertyStyleForm::~TSetPropertyStyleForm() = default;

void TSetPropertyStyleForm::FormCreate() {
  // blShown false keeps the change handlers inert until FormShow has loaded the item. blWillOK
  // false means that closing in any way other than OK restores the item.
  blShown = blWillOK = false;
  // The owner's font and colour.
  setFont(curSetupForm->font());
  QPalette p = palette();
  p.setColor(QPalette::Window, curSetupForm->palette().color(QPalette::Window));
  setPalette(p);
  setAutoFillBackground(true);

  auto* outer = new QVBoxLayout(this);
  PageControl1 = named(new QTabWidget(this), "PageControl1");
  outer->addWidget(PageControl1);
  // The tabs have to exist before the hints, the event filters and the captions are set below,
  // because those steps look widgets up by name and skip what they do not find.
  createBase();
  createText();
  createImage();
  createBarCode();
  createHtml();
  auto* bottom = new QHBoxLayout;
  LabelHint = named(new QLabel(this), "LabelHint");
  ButtonOK = named(new QPushButton(this), "ButtonOK");
  ButtonCancel = named(new QPushButton(this), "ButtonCancel");
  // Enter belongs to the position edits, not to a default button.
  for (QPushButton* b : {ButtonOK, ButtonCancel}) b->setAutoDefault(false), b->setDefault(false);
  bottom->addWidget(LabelHint, 1);
  bottom->addWidget(ButtonOK);
  bottom->addWidget(ButtonCancel);
  outer->addLayout(bottom);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(ButtonOK); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonOKClick(ButtonCancel); });

  for (const StyleHintRow& r : PropertyHintTable())
    if (QWidget* w = Component(QString::fromLatin1(r.component)))
      setHint(w, QString::fromLatin1(r.style));
  // The hint line follows the mouse over the tabs' panels and their controls.
  for (QWidget* tab : {TabSheetBase, TabSheetText, TabSheetIMG, TabSheetBarCode, TabSheetHTML}) {
    // Without mouse tracking a widget reports moves only while a button is held, and the hint line
    // would not follow the pointer.
    tab->setMouseTracking(true);
    tab->installEventFilter(this);
    for (QWidget* w : tab->findChildren<QWidget*>()) {
      w->setMouseTracking(true);
      w->installEventFilter(this);
    }
  }
  PageControl1->setCurrentWidget(TabSheetBase);
  applyCaptions();
}

void TSetPropertyStyleForm::createBase() {
  TabSheetBase = named(new QWidget, "TabSheetBase");
  PageControl1->addTab(TabSheetBase, QString());
  auto* g = new QGridLayout(TabSheetBase);
  int row = 0;
  LabelBase = named(new QLabel(TabSheetBase), "LabelBase");
  RadioGroupBase = named(new RadioGroup(TabSheetBase), "RadioGroupBase");
  g->addWidget(LabelBase, row, 0);
  g->addWidget(RadioGroupBase, row++, 1, 1, 4);
  // The order top, left, width, height is the index used throughout: ComboBoxTopCloseUp,
  // ApplyPositionEdit and the units array in loadBase depend on it, and indexes 0 and 3 are the
  // vertical ones.
  static const char* const kLabels[] = {"LabelTop", "LabelLeft", "LabelWidth", "LabelHeight"};
  static const char* const kEdits[] = {"EditTop", "EditLeft", "EditWidth", "EditHeight"};
  static const char* const kUnits[] = {"ComboBoxTop", "ComboBoxLeft", "ComboBoxWidth", "ComboBoxHeight"};
  for (int i = 0; i < 4; ++i) {
    PositionLabels[i] = named(new QLabel(TabSheetBase), kLabels[i]);
    PositionEdits[i] = named(new QLineEdit(TabSheetBase), kEdits[i]);
    PositionUnits[i] = named(new QComboBox(TabSheetBase), kUnits[i]);
    PositionUnits[i]->addItems(UnitEntries());
    // Two fields share a grid row, each taking three columns: top (0) starts at column 0 and left
    // (1) at column 3; width (2) and height (3) do the same one row lower.
    g->addWidget(PositionLabels[i], row + i / 2, (i % 2) * 3);
    g->addWidget(PositionEdits[i], row + i / 2, (i % 2) * 3 + 1);
    g->addWidget(PositionUnits[i], row + i / 2, (i % 2) * 3 + 2);
    QLineEdit* edit = PositionEdits[i];
    // Typing alone does not move the item; Enter applies the text, and ButtonOKClick applies what
    // is still pending.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { ApplyPositionEdit(edit); });
    QComboBox* box = PositionUnits[i];
    // The activated signal is sent for a user's choice and not for setCurrentIndex, so loadBase
    // has to call ComboBoxTopCloseUp itself.
    connect(box, &QComboBox::activated, this, [this, box] { ComboBoxTopCloseUp(box); });
  }
  row += 2;
  LabelHort = named(new QLabel(TabSheetBase), "LabelHort");
  RadioGroupHort = named(new RadioGroup(TabSheetBase), "RadioGroupHort");
  // Blank entries fix the number of choices; applyCaptions supplies the texts. The entry's
  // position is cast directly to the item's enum value, so the order of the captions has to match
  // the enum.
  RadioGroupHort->setItems(QStringList(4, QString()), 4);
  LabelVert = named(new QLabel(TabSheetBase), "LabelVert");
  RadioGroupVert = named(new RadioGroup(TabSheetBase), "RadioGroupVert");
  RadioGroupVert->setItems(QStringList(4, QString()), 4);
  g->addWidget(LabelHort, row, 0);
  g->addWidget(RadioGroupHort, row++, 1, 1, 5);
  g->addWidget(LabelVert, row, 0);
  g->addWidget(RadioGroupVert, row++, 1, 1, 5);
  LabelItemName = named(new QLabel(TabSheetBase), "LabelItemName");
  EditItemName = named(new QLineEdit(TabSheetBase), "EditItemName");
  LabelLinkItem = named(new QLabel(TabSheetBase), "LabelLinkItem");
  EditLinkItem = named(new QLineEdit(TabSheetBase), "EditLinkItem");
  g->addWidget(LabelItemName, row, 0);
  g->addWidget(EditItemName, row, 1, 1, 2);
  g->addWidget(LabelLinkItem, row, 3);
  g->addWidget(EditLinkItem, row++, 4, 1, 2);
  CheckBoxPreviewOnly = named(new QCheckBox(TabSheetBase), "CheckBoxPreviewOnly");
  CheckBoxRepeat = named(new QCheckBox(TabSheetBase), "CheckBoxRepeat");
  g->addWidget(CheckBoxPreviewOnly, row, 0, 1, 3);
  g->addWidget(CheckBoxRepeat, row++, 3, 1, 3);
  CheckBoxPageIndex = named(new QCheckBox(TabSheetBase), "CheckBoxPageIndex");
  RadioGroupPageIndex = named(new RadioGroup(TabSheetBase), "RadioGroupPageIndex");
  // Entries 0 to 3 stand for the words first, last, odd and even; entry 4 opens the edit beside
  // the group for a typed list.
  RadioGroupPageIndex->setItems(QStringList(5, QString()), 5);
  EditPageIndex = named(new QLineEdit(TabSheetBase), "EditPageIndex");
  CheckBoxPageUnIndex = named(new QCheckBox(TabSheetBase), "CheckBoxPageUnIndex");
  RadioGroupPageUnIndex = named(new RadioGroup(TabSheetBase), "RadioGroupPageUnIndex");
  RadioGroupPageUnIndex->setItems(QStringList(5, QString()), 5);
  EditPageUnIndex = named(new QLineEdit(TabSheetBase), "EditPageUnIndex");
  g->addWidget(CheckBoxPageIndex, row++, 0, 1, 6);
  g->addWidget(RadioGroupPageIndex, row, 0, 1, 5);
  g->addWidget(EditPageIndex, row++, 5);
  g->addWidget(CheckBoxPageUnIndex, row++, 0, 1, 6);
  g->addWidget(RadioGroupPageUnIndex, row, 0, 1, 5);
  g->addWidget(EditPageUnIndex, row++, 5);

  // The radio groups and check boxes share one handler, which tells them apart by the sender
  // passed here.
  for (RadioGroup* r : {RadioGroupBase, RadioGroupHort, RadioGroupVert, RadioGroupPageIndex, RadioGroupPageUnIndex})
    r->onClick = [this, r] { RadioGroupBaseClick(r); };
  for (QCheckBox* c : {CheckBoxPreviewOnly, CheckBoxRepeat, CheckBoxPageIndex, CheckBoxPageUnIndex})
    connect(c, &QCheckBox::clicked, this, [this, c] { RadioGroupBaseClick(c); });
  connect(EditItemName, &QLineEdit::textChanged, this, [this] { EditItemNameChange(); });
  connect(EditLinkItem, &QLineEdit::textChanged, this, [this] { EditLinkItemChange(); });
  for (QLineEdit* e : {EditPageIndex, EditPageUnIndex})
    connect(e, &QLineEdit::textChanged, this, [this, e] { EditPageChange(e); });
}

void TSetPropertyStyleForm::createText() {
  TabSheetText = named(new QWidget, "TabSheetText");
  PageControl1->addTab(TabSheetText, QString());
  auto* g = new QGridLayout(TabSheetText);
  LabelLine = named(new QLabel(TabSheetText), "LabelLine");
  LabelLetter = named(new QLabel(TabSheetText), "LabelLetter");
  EditLine = named(new QLineEdit(TabSheetText), "EditLine");
  EditLetter = named(new QLineEdit(TabSheetText), "EditLetter");
  UpLineButton = named(new QToolButton(TabSheetText), "UpLineButton");
  DownLineButton = named(new QToolButton(TabSheetText), "DownLineButton");
  UpLetterButton = named(new QToolButton(TabSheetText), "UpLetterButton");
  DownLetterButton = named(new QToolButton(TabSheetText), "DownLetterButton");
  UpLineButton->setArrowType(Qt::UpArrow), DownLineButton->setArrowType(Qt::DownArrow);
  UpLetterButton->setArrowType(Qt::UpArrow), DownLetterButton->setArrowType(Qt::DownArrow);
  g->addWidget(LabelLine, 0, 0);
  g->addWidget(EditLine, 0, 1);
  g->addWidget(UpLineButton, 0, 2);
  g->addWidget(DownLineButton, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("px"), TabSheetText), 0, 4);
  g->addWidget(LabelLetter, 0, 5);
  g->addWidget(EditLetter, 0, 6);
  g->addWidget(UpLetterButton, 0, 7);
  g->addWidget(DownLetterButton, 0, 8);
  g->addWidget(new QLabel(QStringLiteral("px"), TabSheetText), 0, 9);
  LabelStartPage = named(new QLabel(TabSheetText), "LabelStartPage");
  EditStartPage = named(new QLineEdit(TabSheetText), "EditStartPage");
  LabelStartPage2 = named(new QLabel(TabSheetText), "LabelStartPage2");
  EditStartNumberValue = named(new QLineEdit(TabSheetText), "EditStartNumberValue");
  g->addWidget(LabelStartPage, 1, 0);
  g->addWidget(EditStartPage, 1, 1);
  g->addWidget(LabelStartPage2, 1, 2, 1, 4);
  g->addWidget(EditStartNumberValue, 1, 6);
  LabelTextFrame = named(new QLabel(TabSheetText), "LabelTextFrame");
  ComboBoxTextFrame = named(new QComboBox(TabSheetText), "ComboBoxTextFrame");
  ComboBoxTextFrame->addItems(TextFrameEntries());
  g->addWidget(LabelTextFrame, 2, 0);
  g->addWidget(ComboBoxTextFrame, 2, 1, 1, 3);
  CheckBoxTextReadOnly = named(new QCheckBox(TabSheetText), "CheckBoxTextReadOnly");
  CheckBoxSpacePatch = named(new QCheckBox(TabSheetText), "CheckBoxSpacePatch");
  CheckBoxAlignJustify = named(new QCheckBox(TabSheetText), "CheckBoxAlignJustify");
  CheckBoxTextWrap = named(new QCheckBox(QStringLiteral("Wrap"), TabSheetText), "CheckBoxTextWrap");
  g->addWidget(CheckBoxTextReadOnly, 3, 0, 1, 3);
  g->addWidget(CheckBoxSpacePatch, 3, 3, 1, 3);
  g->addWidget(CheckBoxAlignJustify, 3, 6, 1, 3);
  g->addWidget(CheckBoxTextWrap, 4, 0);
  RichEditText = named(new QPlainTextEdit(TabSheetText), "RichEditText");
  RichEditText->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEditText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  g->addWidget(RichEditText, 5, 0, 1, 10);

  for (QLineEdit* e : {EditLine, EditLetter, EditStartPage, EditStartNumberValue})
    connect(e, &QLineEdit::textChanged, this, [this, e] { EditLineChange(e); });
  // A click makes one step through the clicked signal. The event filter separately sees the press
  // and the release, and runs the repeat timer between them.
  for (QToolButton* b : {UpLineButton, DownLineButton, UpLetterButton, DownLetterButton}) {
    connect(b, &QToolButton::clicked, this, [this, b] { UpLineButtonClick(b); });
    b->installEventFilter(this);
  }
  connect(ComboBoxTextFrame, &QComboBox::activated, this, [this] { ComboBoxTextFrameCloseUp(); });
  for (QCheckBox* c : {CheckBoxTextReadOnly, CheckBoxSpacePatch, CheckBoxAlignJustify})
    connect(c, &QCheckBox::clicked, this, [this, c] { RadioGroupBaseClick(c); });
  connect(CheckBoxTextWrap, &QCheckBox::clicked, this, [this] { CheckBoxHTMLwrapClick(CheckBoxTextWrap); });
  connect(RichEditText, &QPlainTextEdit::textChanged, this, [this] { RichEditTextChange(); });
}

void TSetPropertyStyleForm::createImage() {
  TabSheetIMG = named(new QWidget, "TabSheetIMG");
  PageControl1->addTab(TabSheetIMG, QString());
  auto* g = new QGridLayout(TabSheetIMG);
  RadioGroupIMG = named(new RadioGroup(TabSheetIMG), "RadioGroupIMG");
  RadioGroupIMG->setItems(QStringList(3, QString()), 3);
  LabelTranstColor = named(new QLabel(TabSheetIMG), "LabelTranstColor");
  PanelTranstColor = named(new ColorPanel(TabSheetIMG), "PanelTranstColor");
  CheckBoxTranstColor = named(new QCheckBox(TabSheetIMG), "CheckBoxTranstColor");
  g->addWidget(RadioGroupIMG, 0, 0, 1, 3);
  g->addWidget(LabelTranstColor, 1, 0);
  g->addWidget(PanelTranstColor, 1, 1);
  g->addWidget(CheckBoxTranstColor, 1, 2);
  g->setRowStretch(2, 1);
  RadioGroupIMG->onClick = [this] { RadioGroupBaseClick(RadioGroupIMG); };
  PanelTranstColor->onClick = [this] { PanelTranstColorClick(); };
  connect(CheckBoxTranstColor, &QCheckBox::clicked, this, [this] { RadioGroupBaseClick(CheckBoxTranstColor); });
}

void TSetPropertyStyleForm::applyCaptions() {
  const int group = LanguageGroup();
  // The order of the tests matters: the names with a dot are not widgets and have to be caught
  // before the lookups, and a QAction comes last because Component finds widgets only. A radio
  // group's caption holds its entries separated by "|".
  for (const CaptionRow& r : PropertyCaptionTable()) {
    const QString name = QString::fromLatin1(r.component);
    const QString text = CaptionText(r, group);
    if (name == QLatin1String("TSetPropertyStyleForm")) {
      setWindowTitle(text);
    } else if (name == QLatin1String("RadioGroupIMG.title")) {
      RadioGroupIMG->setTitle(text);
    } else if (name.startsWith(QLatin1String("RadioGroupBase."))) {
      // Chosen by the item's kind when it is loaded.
      continue;
    } else if (auto* tab = Component(name); tab && PageControl1->indexOf(tab) >= 0) {
      PageControl1->setTabText(PageControl1->indexOf(tab), text);
    } else if (auto* radio = dynamic_cast<RadioGroup*>(Component(name))) {
      radio->setCaptions(text.split(QLatin1Char('|')));
    } else if (auto* label = qobject_cast<QLabel*>(Component(name))) {
      label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(Component(name))) {
      button->setText(text);
    } else if (QAction* a = findChild<QAction*>(name)) {
      a->setText(text);
    }
  }
}

QWidget* TSetPropertyStyleForm::Component(const QString& name) const {
  // findChild searches only below the dialog, so its own name needs this case.
  if (name == objectName()) return const_cast<TSetPropertyStyleForm*>(this);
  return findChild<QWidget*>(name);
}

// The dynamic property has two uses: for most controls it is the style name shown in the hint
// line, while for the position edits it is replaced by the text last applied.
void TSetPropertyStyleForm::setHint(QWidget* w, const QString& hint) { w->setProperty("Hint", hint); }

void TSetPropertyStyleForm::Open() {
  FormShow();
  show();
  raise();
  activateWindow();
}

// The loaders change edits and boxes, which sends change signals; blShown is set last so that the
// handlers checking it do not write half-loaded values back. Without an item, or after an
// exception, it stays false and those handlers do nothing.
void TSetPropertyStyleForm::FormShow() {
  TModiControl* m = curMCon;
  if (!m) return;
  try {
    loadBase();
    loadText();
    loadImage();
    loadBarCode();
    loadHtml();
    showBackColor();
    const ShapeData* s = m->ShapeControl();
    // An item without a shape has no ShapeControl, so the pointer is tested before the type is
    // compared.
    blIsLine = s && (s->Shape.ShapeType() == cstUpLine || s->Shape.ShapeType() == cstDownLine);
    blShown = true;
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::FormShow");
  }
}

void TSetPropertyStyleForm::loadBase() {
  TModiControl* m = curMCon;
  TPSetupForm* holder = curSetupForm->holder;
  // The snapshot has to come first: step 5 calls ComboBoxTopCloseUp, which writes units into the
  // item, and restore needs the values from before.
  saved = ItemPropertyRecord::of(*m);
  const TPRNClassType kind = m->ObjectType();
  // 1. The page roles the kind offers.
  const bool text = kind == cdtText;
  for (const CaptionRow& r : PropertyCaptionTable())
    if (QLatin1String(r.component) == QLatin1String(text ? "RadioGroupBase.text" : "RadioGroupBase.other")) {
      const QStringList entries = CaptionText(r, LanguageGroup()).split(QLatin1Char('|'));
      RadioGroupBase->setItems(entries, int(entries.size()));
    }
  // These entries were set after FormCreate had installed its filters, so each button gets mouse
  // tracking and the filter here; otherwise the hint line would not react over them.
  for (int i = 0; i < RadioGroupBase->count(); ++i) {
    RadioGroupBase->button(i)->setMouseTracking(true);
    RadioGroupBase->button(i)->installEventFilter(this);
  }
  CheckBoxRepeat->setVisible(kind != cdtHtmText && kind != cdtUrl && kind != cdtTable && kind != cdtTBUrl);
  // 2. The caption names the item.
  setWindowTitle(windowTitle() + QStringLiteral(" -[") + m->getTypeName().toUpper() + QString::number(m->iAllIndex + 1) +
                 QLatin1Char(']'));
  // 3. An automatic name leaves the edit empty.
  strOldItemName = m->strItemClassName;
  // The automatic name counts from 0 while the window title counts from 1: the item with index 2
  // is ITEM2 here and number 3 in the title. The comparison ignores case.
  const QString automatic = QStringLiteral("ITEM") + QString::number(m->iAllIndex);
  EditItemName->setText(m->strItemClassName.compare(automatic, Qt::CaseInsensitive) == 0 ? QString()
                                                                                          : m->strItemClassName);
  // ButtonOKClick compares the edit with this text, so a name the user left alone is not checked.
  shownName_ = EditItemName->text();
  // 4. The linked item by its visible number.
  holder->RefreshVisibleIndex();
  // Read after the refresh just done, so the number is current. The index counts from 0: an item
  // at visible index 4 appears as 5. No link gives an empty edit.
  strOldLinkItemIndex = m->linkedCon ? QString::number(m->linkedCon->iTmpVisibleIndex + 1) : QString();
  EditLinkItem->setText(strOldLinkItemIndex);
  // 5. Bounds in their units.
  const int units[4] = {saved.topUnit, saved.leftUnit, saved.widthUnit, saved.heightUnit};
  // A unit outside 0 to 5 is shown as entry 0. The call that follows also writes the edit's text
  // and stores the chosen unit in the item.
  for (int i = 0; i < 4; ++i) {
    PositionUnits[i]->setCurrentIndex(units[i] >= 0 && units[i] <= 5 ? units[i] : 0);
    ComboBoxTopCloseUp(PositionUnits[i]);
  }
  // 6. Role, locks and flags.
  RadioGroupBase->setItemIndex(m->ptPageType());
  RadioGroupHort->setItemIndex(m->hnHorzOrnt());
  RadioGroupVert->setItemIndex(m->hnVertOrnt());
  CheckBoxPreviewOnly->setChecked(m->blPreviewOnly);
  CheckBoxRepeat->setChecked(m->blRepeat);
  // 7. The page lists.
  struct PageList {
    QCheckBox* box;
    RadioGroup* radio;
    QLineEdit* edit;
    QString list;
  };
  for (const PageList& p : {PageList{CheckBoxPageIndex, RadioGroupPageIndex, EditPageIndex, m->strPageIndex},
                            PageList{CheckBoxPageUnIndex, RadioGroupPageUnIndex, EditPageUnIndex, m->strPageUnIndex}}) {
    // Stored lists are compared without regard to case or outer blanks, so "Odd" is recognised as
    // the word odd.
    const QString list = p.list.trimmed().toLower();
    p.box->setChecked(!list.isEmpty());
    p.radio->setEnabled(!list.isEmpty());
    static const QStringList kWords = {QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("odd"),
                                       QStringLiteral("even")};
    // An empty list gives -1, with nothing chosen and the box unticked; "even" gives 3; anything
    // else, such as "2,5", gives 4 and goes into the edit, which is enabled for that entry alone.
    const int entry = list.isEmpty() ? -1 : kWords.contains(list) ? int(kWords.indexOf(list)) : 4;
    p.radio->setItemIndex(entry);
    if (entry == 4) p.edit->setText(list);
    p.edit->setEnabled(entry == 4);
  }
}

void TSetPropertyStyleForm::loadText() {
  TModiControl* m = curMCon;
  // 8. Numbering and the text settings.
  EditStartPage->setText(QString::number(m->intNumberStartPage));
  EditStartNumberValue->setText(QString::number(m->intStartNumberValue));
  const bool text = m->ObjectType() == cdtText;
  // The tab is hidden for other kinds, and ButtonOKClick then skips its number checks as well.
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetText), text);
  EditLine->setText(QString::number(m->intTextLineSpacing));
  EditLetter->setText(QString::number(m->intLetterSpacing));
  // The frame number is the entry's index; a value outside 0 to 14 is shown as entry 0.
  ComboBoxTextFrame->setCurrentIndex(m->intTextFrame >= 0 && m->intTextFrame <= 14 ? m->intTextFrame : 0);
  CheckBoxSpacePatch->setChecked(m->intSpacePatch > 0);
  CheckBoxAlignJustify->setChecked(m->GetintAlignJustify() > 0);
  CheckBoxTextReadOnly->setChecked(m->EReadOnly());
  if (text && m->TextControl()) RichEditText->setPlainText(m->TextControl()->Text);
  // 9. Which numbering edits the role uses.
  enableNumbering();
}

// A start page applies to headers and footers, page numbers and page counts, a start value only to
// the last two. Runs on loading and again whenever the role changes, because the role decides
// which edits are open.
void TSetPropertyStyleForm::enableNumbering() {
  const TPRNPageType role = curMCon->ptPageType();
  const bool start = role == cptHeadFoot || role == cptPageNo || role == cptPageCount;
  for (QWidget* w : {static_cast<QWidget*>(EditStartPage), static_cast<QWidget*>(LabelStartPage),
                     static_cast<QWidget*>(LabelStartPage2)})
    w->setEnabled(start);
  EditStartNumberValue->setEnabled(role == cptPageNo || role == cptPageCount);
}

void TSetPropertyStyleForm::loadImage() {
  TModiControl* m = curMCon;
  // 10. Placement and transparent colour of an image.
  const bool image = m->ObjectType() == cdtImage;
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetIMG), image);
  SelectaIMGFilePath1->setEnabled(image);
  // Items of other kinds leave the image controls as they are; their tab is hidden.
  if (!image) return;
  RadioGroupIMG->setItemIndex(m->hnImgMode());
  CheckBoxTranstColor->setChecked(m->blTransColorImg());
  // Without a transparent colour the panel takes the dialog's background and so looks empty.
  if (m->blTransColorImg()) PanelTranstColor->setColor(QColorOf(m->clTransColor()));
  else PanelTranstColor->setColor(palette().color(QPalette::Window));
}

// Paints each edit by its enabled state: the application's edit colour when open, the dialog's
// background when closed. It has to run after every change of that state, which is why handlers
// call it at their end.
void TSetPropertyStyleForm::showBackColor() {
  const QColor enabled = QPalette().color(QPalette::Active, QPalette::Base);
  const QColor disabled = palette().color(QPalette::Window);
  for (QLineEdit* e : {EditPageIndex, EditPageUnIndex, EditStartPage, EditStartNumberValue, EditURL}) {
    QPalette p = e->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      p.setColor(g, QPalette::Base, e->isEnabled() ? enabled : disabled);
    e->setPalette(p);
  }
}

// For changes of role or alignment. The header and footer colour and caption are refreshed from
// the item before its view is redrawn, so the new value has to be set before this call.
void TSetPropertyStyleForm::repaintItem() {
  TModiControl* m = curMCon;
  curSetupForm->holder->DispHeadFootColor(m);
  curSetupForm->dispHeadFootCaption(m);
  m->blChanged = true;
  curSetupForm->ButtonEnable(true);
  redrawItem();
}

void TSetPropertyStyleForm::redrawItem() {
  // An item may have no view in the window; then there is nothing to redraw.
  if (ItemView* v = curSetupForm->viewOf(curMCon)) v->update();
}

// Writes the sender's state straight into the item. The radio groups are tested for an index of at
// least 0, because -1 means that no entry is chosen and must not be cast to an enum.
void TSetPropertyStyleForm::RadioGroupBaseClick(QObject* sender) {
  if (!blShown) return;
  TModiControl* m = curMCon;
  try {
    if (sender == RadioGroupBase) {
      if (RadioGroupBase->ItemIndex() >= 0) m->SetptPageType(static_cast<TPRNPageType>(RadioGroupBase->ItemIndex()));
      enableNumbering();
      repaintItem();
    } else if (sender == RadioGroupHort) {
      if (RadioGroupHort->ItemIndex() >= 0) m->SethnHorzOrnt(static_cast<TPRNHorzOrient>(RadioGroupHort->ItemIndex()));
      repaintItem();
    } else if (sender == RadioGroupVert) {
      if (RadioGroupVert->ItemIndex() >= 0) m->SethnVertOrnt(static_cast<TPRNVertOrient>(RadioGroupVert->ItemIndex()));
      repaintItem();
    } else if (sender == CheckBoxPreviewOnly) {
      m->blPreviewOnly = CheckBoxPreviewOnly->isChecked();
    } else if (sender == CheckBoxRepeat) {
      m->blRepeat = CheckBoxRepeat->isChecked();
    } else if (sender == CheckBoxPageIndex || sender == CheckBoxPageUnIndex) {
      const bool index = sender == CheckBoxPageIndex;
      QCheckBox* box = index ? CheckBoxPageIndex : CheckBoxPageUnIndex;
      RadioGroup* radio = index ? RadioGroupPageIndex : RadioGroupPageUnIndex;
      radio->setEnabled(box->isChecked());
      if (box->isChecked()) {
        // Ticking the box applies the entry already chosen in its group by calling this handler
        // again with the group as sender. That inner call has recoloured the edits, so returning
        // here skips nothing.
        RadioGroupBaseClick(radio);
        return;
      }
      (index ? m->strPageIndex : m->strPageUnIndex).clear();
      (index ? EditPageIndex : EditPageUnIndex)->setEnabled(false);
    } else if (sender == RadioGroupPageIndex || sender == RadioGroupPageUnIndex) {
      const bool index = sender == RadioGroupPageIndex;
      RadioGroup* radio = index ? RadioGroupPageIndex : RadioGroupPageUnIndex;
      QLineEdit* edit = index ? EditPageIndex : EditPageUnIndex;
      QString& list = index ? m->strPageIndex : m->strPageUnIndex;
      static const char* const kWords[] = {"first", "last", "odd", "even"};
      const int entry = radio->ItemIndex();
      // Entry 2, for example, stores "odd" and closes the edit, whose text stays for later; entry
      // 4 opens the edit and takes its text as the list. With no entry chosen the stored list is
      // left alone.
      if (entry >= 0 && entry <= 3) {
        list = QString::fromLatin1(kWords[entry]);
        edit->setEnabled(false);
      } else if (entry == 4) {
        edit->setEnabled(true);
        list = edit->text();
      }
    } else if (sender == CheckBoxTextReadOnly) {
      m->SetEReadOnly(CheckBoxTextReadOnly->isChecked());
      // The design window keeps the text editable.
      if (TRichMemoEdit* t = m->TextControl()) t->ReadOnly = false;
    } else if (sender == CheckBoxSpacePatch) {
      m->intSpacePatch = CheckBoxSpacePatch->isChecked() ? 1 : 0;
      redrawItem();
    } else if (sender == CheckBoxAlignJustify) {
      m->SetintAlignJustify(CheckBoxAlignJustify->isChecked() ? 1 : 0);
      redrawItem();
    } else if (sender == RadioGroupIMG) {
      if (RadioGroupIMG->ItemIndex() >= 0) m->SethnImgMode(static_cast<TPRNImgMode>(RadioGroupIMG->ItemIndex()));
      redrawItem();
    } else if (sender == CheckBoxTranstColor) {
      if (CheckBoxTranstColor->isChecked()) {
        m->SetclTransColor(TColorOf(PanelTranstColor->color()));
      } else {
        // clDefault takes the place of a colour when the box is unticked, and the panel goes back
        // to the look loadImage gives an image without transparency.
        m->SetclTransColor(clDefault);
        PanelTranstColor->setColor(palette().color(QPalette::Window));
      }
      redrawItem();
    }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::RadioGroupBaseClick");
  }
  // Outside the try block, so the colours match the enabled states even when a setter failed
  // half-way.
  showBackColor();
}

// Follows each keystroke. A blank edit gives back the automatic name; a name that is not allowed
// is not stored, and the item keeps the last good one. Typing "item1" stores "i", "it" and "ite",
// then stops at "ite"; ButtonOKClick later refuses the full text.
void TSetPropertyStyleForm::EditItemNameChange() {
  if (!blShown) return;
  TModiControl* m = curMCon;
  const QString typed = EditItemName->text();
  if (typed.trimmed().isEmpty())
    m->strItemClassName = QStringLiteral("ITEM") + QString::number(m->iAllIndex);
  else if (!typed.toUpper().contains(QLatin1String("ITEM")) && !unsafeNameCharacters().match(typed).hasMatch())
    m->strItemClassName = typed;
}

void TSetPropertyStyleForm::EditLinkItemChange() {
  if (!blShown) return;
  try {
    // Sent at each keystroke, so typing 12 passes "1" first and then "12". restore uses the same
    // style name to put the link back.
    curSetupForm->holder->setSingleStyleByCon(curMCon, QStringLiteral("LinkedItem"),
                                              zvo::com::Variant(EditLinkItem->text().trimmed()));
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::EditLinkItemChange");
  }
}

void TSetPropertyStyleForm::EditPageChange(QObject* sender) {
  if (!blShown) return;
  const bool index = sender == EditPageIndex;
  RadioGroup* radio = index ? RadioGroupPageIndex : RadioGroupPageUnIndex;
  QCheckBox* box = index ? CheckBoxPageIndex : CheckBoxPageUnIndex;
  // The typed list counts only while the box is ticked and entry 4 is chosen; otherwise the text
  // must not overwrite a word such as "first".
  if (radio->ItemIndex() == 4 && box->isChecked())
    (index ? curMCon->strPageIndex : curMCon->strPageUnIndex) = static_cast<QLineEdit*>(sender)->text();
}

void TSetPropertyStyleForm::EditLineChange(QObject* sender) {
  if (!blShown) return;
  TModiControl* m = curMCon;
  auto* edit = static_cast<QLineEdit*>(sender);
  int v = 0;
  if (edit == EditStartPage || edit == EditStartNumberValue) {
    // A blank start page or start value means 1. Other text that is not a whole number, such as a
    // lone "-", leaves the item's last value in place.
    if (edit->text().trimmed().isEmpty()) v = 1;
    else if (!readInt(edit->text(), &v)) return;
    (edit == EditStartPage ? m->intNumberStartPage : m->intStartNumberValue) = v;
    return;
  }
  // Unlike the start values, a blank spacing is not a number here: the item keeps its value, and
  // ButtonOKClick refuses the blank.
  if (!readInt(edit->text(), &v)) return;
  (edit == EditLine ? m->intTextLineSpacing : m->intLetterSpacing) = v;
  redrawItem();
}

void TSetPropertyStyleForm::UpLineButtonClick(QObject* sender) {
  QLineEdit* edit = sender == UpLineButton || sender == DownLineButton ? EditLine : EditLetter;
  int v = 0;
  if (!readInt(edit->text(), &v)) return;
  const bool up = sender == UpLineButton || sender == UpLetterButton;
  // Setting the text sends textChanged, and EditLineChange then stores the value and redraws the
  // item; nothing more is written here.
  edit->setText(QString::number(up ? v + 1 : v - 1));
}

void TSetPropertyStyleForm::UpLineButtonMouseDown(QObject* sender) {
  ClickSender = sender;
  TimerClick->start();
}

void TSetPropertyStyleForm::UpLineButtonMouseUp() {
  TimerClick->stop();
  // Puts the first delay back; left at 80 ms, the next press would start repeating at once.
  TimerClick->setInterval(500);
}

void TSetPropertyStyleForm::TimerClickTimer() {
  if (!ClickSender) return;
  // The first tick only shortens the interval and makes no step. Holding a button thus steps from
  // about 580 ms on, every 80 ms, which is some six steps within the first second.
  if (TimerClick->interval() == 500) {
    TimerClick->setInterval(80);
    return;
  }
  UpLineButtonClick(ClickSender);
}

void TSetPropertyStyleForm::ComboBoxTextFrameCloseUp() {
  if (!blShown) return;
  // The entry's index is the stored frame number; items of other kinds keep theirs.
  if (curMCon->ObjectType() == cdtText) curMCon->intTextFrame = ComboBoxTextFrame->currentIndex();
  redrawItem();
}

void TSetPropertyStyleForm::RichEditTextChange() {
  if (!blShown) return;
  TRichMemoEdit* t = curMCon->TextControl();
  if (!t) return;
  t->Text = RichEditText->toPlainText();
  redrawItem();
}

// Changes the unit of one bound and not the bound itself: the unit goes into the item and the edit
// is rewritten from the item's size. Text typed but not yet applied in that edit is replaced.
void TSetPropertyStyleForm::ComboBoxTopCloseUp(QObject* sender) {
  const int i = int(std::find(PositionUnits.begin(), PositionUnits.end(), sender) - PositionUnits.begin());
  // find returns the end, index 4, for a sender that is not one of the unit boxes.
  if (i >= 4) return;
  TModiControl* m = curMCon;
  TModiControl* paper = curSetupForm->holder->PaperControl.get();
  const int unit = PositionUnits[i]->currentIndex();
  TBDUnit4& u = m->p4BoundUnit4;
  int* units[4] = {&u.iTopUnit, &u.iLeftUnit, &u.iWidthUnit, &u.iHeightUnit};
  *units[i] = unit;
  const int values[4] = {m->i10Top(), m->i10Left(), m->i10Width(), m->i10Height()};
  const bool vertical = i == 0 || i == 3;
  // The size that percentages refer to: the paper's height for top and height, its width for left
  // and width, or 0 without a paper.
  const int base = paper ? (vertical ? paper->i10Height() : paper->i10Width()) : 0;
  const int ppi = curSetupForm->ZvoMain ? curSetupForm->ZvoMain->iPixelsPerInch : 96;
  // Shown in the user's number format, as it is read back.
  QString text = FormatLengthWithUnit(values[i], unit, base, ppi, false);
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  PositionEdits[i]->setText(text);
  // Records the text as applied. ButtonOKClick takes an edit whose text differs from its hint as
  // still pending.
  setHint(PositionEdits[i], text);
}

// Converts a typed length into tenths of a pixel at 96 pixels per inch, that is 960 tenths per
// inch. So 1 in, 2.54 cm, 25.4 mm and 72 pt each give 960, and 12.5 in any other unit counts as
// pixels and gives 125. Failure returns 0, which is also a valid length, so callers have to look
// at ok.
int TSetPropertyStyleForm::UnitTextToTenthPx(const QString& number, const QString& unit, bool* ok) {
  bool read = false;
  const double v = QLocale().toDouble(number.trimmed(), &read);
  if (ok) *ok = read && std::isfinite(v);
  if (!read || !std::isfinite(v)) return 0;
  double tenths;
  if (unit.contains(QLatin1String("in"))) tenths = v * 960;
  else if (unit.contains(QLatin1String("cm"))) tenths = v / 2.54 * 960;
  else if (unit.contains(QLatin1String("mm"))) tenths = v / 25.4 * 960;
  else if (unit.contains(QLatin1String("pt"))) tenths = v / 72 * 960;
  else tenths = v * 10;
  // Lengths far beyond any paper are input errors, not numbers to wrap.
  if (std::fabs(tenths) > 1e9) {
    if (ok) *ok = false;
    return 0;
  }
  // The limit above keeps the result inside an int. Halves go to the even number under the default
  // rounding mode, so 2.5 tenths become 2.
  return int(std::nearbyint(tenths));
}

// Applies one typed bound to the item and tells whether that worked. A wrong number warns and
// leaves the item untouched, and the false result lets ButtonOKClick keep the dialog open.
bool TSetPropertyStyleForm::ApplyPositionEdit(QLineEdit* edit) {
  const int i = int(std::find(PositionEdits.begin(), PositionEdits.end(), edit) - PositionEdits.begin());
  if (i >= 4) return false;
  TModiControl* m = curMCon;
  TPSetupForm* holder = curSetupForm->holder;
  TModiControl* paper = holder->PaperControl.get();
  const bool vertical = i == 0 || i == 3;
  const QString unit = PositionUnits[i]->currentText();
  int value = 0;
  bool ok = false;
  if (!unit.contains(QLatin1Char('%'))) {
    const int tenths = UnitTextToTenthPx(edit->text(), unit, &ok);
    // Absolute lengths are converted by the holder before they are stored; the percentage branch
    // works from the paper's own size and uses its result directly.
    if (ok) value = holder->getDspPXbyZVO(tenths);
  } else {
    const double n = QLocale().toDouble(edit->text().trimmed(), &ok);
    const double paperSize = paper ? (vertical ? paper->Height() : paper->Width()) : 0;
    // The factor 10 turns the result into tenths: 50 percent of a paper size of 800 gives 4000.
    const double tenths = n * 10 * paperSize / 100;
    ok = ok && std::isfinite(tenths) && std::fabs(tenths) <= 1e9;
    if (ok) value = int(std::nearbyint(tenths));
  }
  if (!ok) {
    ShowWarning(QStringLiteral("Invalid Value!"));
    return false;
  }
  switch (i) {
    case 0: m->Seti10Top(value); break;
    case 1: m->Seti10Left(value); break;
    case 2: m->Seti10Width(value); break;
    default: m->Seti10Height(value); break;
  }
  // Marks the text as applied, so OK does not apply it a second time.
  setHint(edit, edit->text());
  curSetupForm->RepaintControl(m);
  curSetupForm->SyncViews();
  return true;
}

void TSetPropertyStyleForm::LabelBaseMouseMove(QWidget* sender) {
  // The nearest control up to the tab's panel that names a style; a panel without one empties the line.
  for (QWidget* w = sender; w && w != this; w = w->parentWidget()) {
    // An invalid value means that no hint was ever set; a hint that is set but empty still ends
    // the search and blanks the line.
    const QVariant hint = w->property("Hint");
    if (hint.isValid()) {
      LabelHint->setText(hint.toString());
      return;
    }
    if (PageControl1->indexOf(w) >= 0) break;
  }
  LabelHint->clear();
}

bool TSetPropertyStyleForm::eventFilter(QObject* watched, QEvent* event) {
  try {
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseMove && w) {
      LabelBaseMouseMove(w);
      // A move without buttons that the control ignores would reach its panel next and empty the line.
      if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) return true;
    }
    const bool spin = watched == UpLineButton || watched == DownLineButton || watched == UpLetterButton ||
                      watched == DownLetterButton;
    // Press and release are only observed and then passed on, so the button still shows itself
    // pressed and sends its click.
    if (spin && event->type() == QEvent::MouseButtonPress) UpLineButtonMouseDown(watched);
    if (spin && event->type() == QEvent::MouseButtonRelease) UpLineButtonMouseUp();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::eventFilter");
  }
  return QDialog::eventFilter(watched, event);
}

bool TSetPropertyStyleForm::chooseColor(const QColor& initial, QColor* chosen) {
  // The window's colour dialog keeps the colour it was last given.
  curSetupForm->ColorDialogColor = initial;
  const std::optional<QColor> c = zvo::ui::messages().chooseColor(this, initial);
  raise();
  // A cancelled choice leaves *chosen untouched, so callers must test the result before using the
  // colour.
  if (!c || !c->isValid()) return false;
  curSetupForm->ColorDialogColor = *c;
  *chosen = *c;
  return true;
}

void TSetPropertyStyleForm::PanelTranstColorClick() {
  QColor c;
  if (!chooseColor(PanelTranstColor->color(), &c)) return;
  PanelTranstColor->setColor(c);
  curMCon->SetclTransColor(TColorOf(c));
  // The box shows what the item reports after the change rather than an assumed tick; setChecked
  // does not send clicked, so RadioGroupBaseClick is not run as well.
  CheckBoxTranstColor->setChecked(curMCon->blTransColorImg());
  redrawItem();
  showBackColor();
}

// The tab comes to the front before the focus is set, because an edit on a hidden tab cannot take
// it.
void TSetPropertyStyleForm::fail(QWidget* tab, QWidget* edit, const QString& text) {
  ShowWarning(text);
  PageControl1->setCurrentWidget(tab);
  edit->setFocus();
}

// Anything but ButtonOK counts as Cancel. The checks run before the pending positions are applied,
// and each failure returns with the dialog open and blWillOK still false, so a later Cancel undoes
// the edits made so far.
void TSetPropertyStyleForm::ButtonOKClick(QObject* sender) {
  if (sender != ButtonOK) {
    close();
    return;
  }
  try {
    // 1, 2. A name the user changed: refused when it would read as an automatic
    // name, a selector or something the layout file cannot key.
    const QString typed = EditItemName->text();
    if (typed != shownName_) {
      const QString upper = typed.toUpper();
      if (upper.contains(QLatin1String("ITEM")))
        return fail(TabSheetBase, EditItemName, QStringLiteral("the Item Name no permit including \"ITEM\"!"));
      static const QStringList kSelectors = {QStringLiteral("ALL"), QStringLiteral("SELECTED"),
                                             QStringLiteral("UNSELECTED"), QStringLiteral("FIRST"),
                                             QStringLiteral("LAST")};
      if (kSelectors.contains(upper) || unsafeNameCharacters().match(typed).hasMatch())
        return fail(TabSheetBase, EditItemName, QLatin1Char('"') + typed + QStringLiteral("\" is invalid item name!"));
    }
    // 3. The text settings are whole numbers.
    if (PageControl1->isTabVisible(PageControl1->indexOf(TabSheetText))) {
      // Only the success of the reading counts; the values themselves were stored by
      // EditLineChange while the user typed.
      int v = 0;
      if (!readInt(EditLine->text(), &v))
        return fail(TabSheetText, EditLine, QStringLiteral("Line Spacing must Integer!"));
      if (!readInt(EditLetter->text(), &v))
        return fail(TabSheetText, EditLetter, QStringLiteral("Letter Spacing must Integer!"));
      // Blank is accepted for the two start values, in line with EditLineChange, which stores 1
      // for it.
      if (!EditStartPage->text().trimmed().isEmpty() && !readInt(EditStartPage->text(), &v))
        return fail(TabSheetText, EditStartPage, QStringLiteral("Page Start Number must Integer!"));
      if (!EditStartNumberValue->text().trimmed().isEmpty() && !readInt(EditStartNumberValue->text(), &v))
        return fail(TabSheetText, EditStartNumberValue, QStringLiteral("Start Number Value must Integer!"));
    }
    // 4. Typed positions not applied yet.
    for (QLineEdit* e : PositionEdits)
      if (e->text() != e->property("Hint").toString() && !ApplyPositionEdit(e)) {
        // ApplyPositionEdit has already shown the warning. Positions earlier in the order may have
        // been applied by now and stay applied unless the dialog is cancelled.
        PageControl1->setCurrentWidget(TabSheetBase);
        e->setFocus();
        return;
      }
    // Has to be set before close(), because FormClose reads it to choose between keeping and
    // restoring.
    blWillOK = true;
    curSetupForm->dispControlPos(curMCon);
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::ButtonOKClick");
    return;
  }
  close();
}

void TSetPropertyStyleForm::reject() {
  // closing_ keeps a reject that arrives during closeEvent from starting a second close.
  if (!closing_) ButtonOKClick(ButtonCancel);
}

void TSetPropertyStyleForm::closeEvent(QCloseEvent* e) {
  closing_ = true;
  FormClose();
  e->accept();
}

void TSetPropertyStyleForm::FormClose() {
  // Keeping or restoring must happen once only; a further call returns here.
  if (closed_) return;
  closed_ = true;
  try {
    if (curMCon) blWillOK ? keepEdits() : restore();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::FormClose");
  }
  // Reached even when keeping or restoring failed, so the window does not go on believing that the
  // dialog is open.
  curSetupForm->blSetPropertyStyleFormShown = false;
  // The reference is cleared only while it still points to this dialog, so one that belongs to
  // another dialog is left alone.
  if (curSetupForm->SetPropertyStyleForm == this) curSetupForm->SetPropertyStyleForm = nullptr;
  // A button may still be held while the dialog closes; without this the repeat could go on.
  TimerClick->stop();
}

void TSetPropertyStyleForm::restore() {
  TModiControl* m = curMCon;
  TPSetupForm* holder = curSetupForm->holder;
  const ItemPropertyRecord& r = saved;
  m->strItemClassName = r.name;
  // The four bounds go back together, and the repaint is skipped when none of them has changed.
  if (m->i10Top() != r.top10 || m->i10Left() != r.left10 || m->i10Width() != r.width10 || m->i10Height() != r.height10) {
    m->Seti10Top(r.top10);
    m->Seti10Left(r.left10);
    m->Seti10Width(r.width10);
    m->Seti10Height(r.height10);
    curSetupForm->RepaintControl(m);
    curSetupForm->SyncViews();
  }
  TBDUnit4& u = m->p4BoundUnit4;
  // Restored whether or not the bounds moved, because the unit boxes write units into the item on
  // their own, already while it is being loaded.
  u.iTopUnit = r.topUnit, u.iLeftUnit = r.leftUnit, u.iWidthUnit = r.widthUnit, u.iHeightUnit = r.heightUnit;
  // Role and alignment go first, since the colour and caption refreshed below depend on the item's
  // current state.
  m->SetptPageType(r.role);
  m->SethnHorzOrnt(r.horz);
  m->SethnVertOrnt(r.vert);
  // Recoloured and recaptioned, so a former header does not keep its look.
  holder->DispHeadFootColor(m);
  curSetupForm->dispHeadFootCaption(m);
  m->blPreviewOnly = r.previewOnly;
  m->blRepeat = r.repeat;
  m->strPageIndex = r.pageIndex;
  m->strPageUnIndex = r.pageUnIndex;
  m->intNumberStartPage = r.startPage;
  m->intStartNumberValue = r.startValue;
  if (m->linkedCon != r.linked) {
    // The link goes back by the item's visible number now (items may have been hidden since).
    holder->blNotRefreshVisible = false;
    holder->RefreshVisibleIndex();
    // The link is restored only when the formerly linked item is visible and still in the holder's
    // list. The index counts from 0, so index 4 is passed as "5"; otherwise empty text is passed.
    const bool present = r.linked && r.linked->Visible() &&
                         std::any_of(holder->ItemControls.begin(), holder->ItemControls.end(),
                                     [&](const auto& p) { return p.get() == r.linked; });
    holder->setSingleStyleByCon(m, QStringLiteral("LinkedItem"),
                                zvo::com::Variant(present ? QString::number(r.linked->iTmpVisibleIndex + 1) : QString()));
  }
  if (m->ObjectType() == cdtText) {
    m->intTextLineSpacing = r.lineSpacing;
    m->intLetterSpacing = r.letterSpacing;
    m->intTextFrame = r.textFrame;
    m->intSpacePatch = r.spacePatch;
    m->SetintAlignJustify(r.alignJustify);
    m->SetEReadOnly(r.readOnly);
    if (TRichMemoEdit* t = m->TextControl()) {
      t->Text = r.text;
      t->ReadOnly = false;
    }
  }
  if (m->ObjectType() == cdtImage) {
    m->SethnImgMode(r.imgMode);
    m->SetclTransColor(r.transColor);
  }
  if (PageControl1->isTabVisible(PageControl1->indexOf(TabSheetHTML))) {
    // The loaded content is put together again: the address with the prefix kept in the edit's
    // hint when the address field is in use, the HTML text otherwise.
    const QString content =
        LabelURL->isEnabled() ? EditURL->property("Hint").toString() + strOldURL : strOldHTML;
    // Content that is unchanged is not set again.
    if (content != m->strContent()) m->SetstrContent(content);
  }
  if (m->BarCodeControl()) restoreBarCode();
  redrawItem();
}

}  // namespace zvox::design
