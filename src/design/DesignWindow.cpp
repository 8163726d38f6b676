// The design window: its parts, opening and closing, the tools the options
// allow, the text-border look, its settings file and the rulers.
#include "design/DesignWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTimer>
#include <QWheelEvent>

#include "common/Messages.h"
#include "common/ScaleBarUnit.h"
#include "common/SetupFolder.h"
#include "common/ZvoMetafile.h"
#include "design/CodePanel.h"
#include "design/DesignTrace.h"
#include "design/GroundSetupForm.h"
#include "design/PaperPropertyForm.h"
#include "design/SelectChartTypeUnit.h"
#include "design/SetChartStyleUnit.h"

namespace zvox::design {

namespace {

// The section is shared by the reading and the writing of settings; changing it in one place would
// lose the stored values.
const QString kSection = QStringLiteral("SetupInterface");

QColor QColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Builds a container with a tight horizontal layout. Through layoutOut the caller can also get the
// layout itself, which it needs for stretches.
QWidget* row(QWidget* parent, QBoxLayout** layoutOut = nullptr) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  if (layoutOut) *layoutOut = l;
  return w;
}

// The container must already have a box layout, as those from row() do, because the cast is
// unchecked. Adding also makes the child a child widget of the container.
void add(QWidget* container, QWidget* child) { static_cast<QBoxLayout*>(container->layout())->addWidget(child); }

// The line is added to the row at once, so the order of the calls decides where it stands between
// the buttons.
QWidget* separator(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setFrameShape(QFrame::VLine);
  f->setFrameShadow(QFrame::Sunken);
  add(parent, f);
  return f;
}

}  // namespace

// The order of construction matters. Tools and client area come first, since the menus attach to
// their buttons and to the list; captions follow once the parts are registered by name; ready is
// set near the end, so that eventFilter() does not touch parts that do not exist yet.
DesignWindow::DesignWindow(TPSetupForm* h, std::unique_ptr<DesignInput> in)
    : QWidget(h ? h->form() : nullptr), holder(h), ZvoMain(h ? h->ZvoMain : nullptr), input(std::move(in)) {
  // A caller may pass no input; the default has to be in place before the timer is requested from
  // it.
  if (!input) input = std::make_unique<DesignInput>();
  // The palette is read when the picker runs, so the dialog gets the colour that
  // ShowSkinAndCustmSetup() set last.
  chartTypePicker = [this] { return TSelectChartType::Execute(this, palette().color(QPalette::Window)); };
  TimerClick = input->newRepeatTimer();
  TimerClick->setInterval(500);
  TimerClick->onTick = [this] { TimerClickTimer(); };
  QWidget* form = holder->form();
  // The form may already have a layout, and Qt refuses a second one on the same widget, so one is
  // made only when it is missing.
  if (!form->layout()) {
    auto* l = new QVBoxLayout(form);
    l->setContentsMargins(0, 0, 0, 0);
  }
  form->layout()->addWidget(this);
  setProperty(kHolderWindowProperty, true);
  form->resize(937, 634);
  // The form's close event does not reach this child widget, so eventFilter() watches for it
  // there.
  form->installEventFilter(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  createTools();
  outer->addWidget(PanelToolTop);
  createClient();
  // The stretch of 1 gives the spare height to the client area; the tool area and the status row
  // keep theirs.
  outer->addWidget(Splitter1, 1);
  auto* status = row(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  const int widths[3] = {235, 360, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(status);
    StatusPanels[i]->setMinimumWidth(widths[i]);
    StatusPanels[i]->setFrameShape(QFrame::Panel);
    StatusPanels[i]->setFrameShadow(QFrame::Sunken);
    add(status, StatusPanels[i]);
  }
  static_cast<QBoxLayout*>(status->layout())->addStretch(1);
  outer->addWidget(status);
  createMenus();
  adjustments = std::make_unique<LayoutAdjustments>(*holder);
  adjustments->onRefreshSelection = [this] { RefreshSelection(); };
  adjustments->onRebuildItemList = [this] { ListTopPanelDblClick(); };
  adjustments->onClearStatus = [this] { StatusPanels[0]->clear(); };
  connect(ButtonApply, &QToolButton::clicked, this, [this] { ButtonApplyClick(); });
  connect(ButtonCancel, &QToolButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(ButtonPrint, &QToolButton::clicked, this, [this] { ButtonPrintClick(); });
  connect(ButtonPreview, &QToolButton::clicked, this, [this] { ButtonPreviewClick(); });
  // createMenus() makes these two entries without a handler, and they are connected here.
  // MenuEntry() finds them by name, so this has to follow createMenus().
  connect(MenuEntry(QStringLiteral("NDefaultAll")), &QAction::triggered, this, [this] { NDefaultAllClick(); });
  connect(MenuEntry(QStringLiteral("NCreateCode")), &QAction::triggered, this, [this] { NCreateCodeClick(); });
  // The code panel floats over the holder's window.
  codePanel = new CodePanel(*holder);
  codePanel->hide();
  // Keys and the wheel leave the paper while the code shows.
  codePanel->onShown = [this] { MainScrollFocus = false; };
  RichEditPanel = codePanel;
  ApplyCaptions();
  // The paper item and its surface exist from creation on.
  ready = true;
  // The first sync attaches the window to the paper item, whose view createClient() has already
  // registered.
  SyncViews();
  SyncRulerZero();
}

DesignWindow::~DesignWindow() {
  // From here on eventFilter() hands events straight to the base class and no longer looks at
  // parts that are about to go.
  ready = false;
  // The dialogs go while the window they clear their flags on still stands.
  delete PaperPropertyForm.data();
  delete GroundSetupForm.data();
  try {
    // Passing the cancel button as the sender makes the chart dialog end as cancelled.
    if (SetChartStyleForm) SetChartStyleForm->ButtonOKClick(SetChartStyleForm->ButtonCancel);
    CancelPropertyDialog();
    FormDestroy();
  } catch (...) {
    // An exception that left a destructor would end the program, so it stops here.
    zvo::trace::dropped(designTrace(), "DesignWindow::~DesignWindow");
  }
  if (holder) {
    holder->form()->removeEventFilter(this);
    // The items outlive the window: they stop calling it.
    auto detach = [](TModiControl* m) {
      // The lambdas from attach() hold this window's pointer, and one left behind would call a
      // destroyed object. Callbacks of the same signature are cleared in one chain; onModied and
      // OnSelect take other arguments and need their own lines.
      m->onMouseDown = m->onMouseMove = m->onMouseUp = m->onBounds = m->onDblClick = nullptr;
      m->onModied = nullptr;
      m->OnSelect = nullptr;
    };
    if (holder->PaperControl) detach(holder->PaperControl.get());
    for (auto& m : holder->ItemControls) detach(m.get());
    // The rulers are the holder's: they go back to it.
    for (QWidget* panel : {TopScalPanel, LeftScalPanel}) {
      // This must happen before the QWidget base destructor, which deletes the remaining children
      // and would take the holder's rulers with them.
      panel->hide();
      panel->setParent(holder->form());
    }
  }
}

// Registers the button under its name, which is how Component() and ApplyCaptions() find it. Names
// have to be unique, because a second insert would replace the first. The event filter and the
// mouse tracking let eventFilter() follow presses and hovering.
QToolButton* DesignWindow::toolButton(const char* name, QWidget* parent, const QString& text, bool checkable) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  b->setMouseTracking(true);
  b->installEventFilter(this);
  components.insert(b->objectName(), b);
  if (parent->layout()) add(parent, b);
  return b;
}

// The entry starts without text and gets it from ApplyCaptions(), which looks it up under this
// name.
QAction* DesignWindow::entry(QMenu* menu, const char* name, bool checkable) {
  QAction* a = menu->addAction(QString());
  a->setObjectName(QString::fromLatin1(name));
  a->setCheckable(checkable);
  components.insert(a->objectName(), a);
  return a;
}

// The submenu's own action is registered, not the menu. That way MenuEntry() can enable or hide
// the whole submenu, and ApplyCaptions() sets its title like that of any other entry.
QMenu* DesignWindow::submenu(QMenu* menu, const char* name) {
  QMenu* m = menu->addMenu(QString());
  m->setObjectName(QString::fromLatin1(name));
  m->menuAction()->setObjectName(QString::fromLatin1(name));
  components.insert(m->objectName(), m->menuAction());
  return m;
}

// Builds the two tool rows from left to right, so the order of the calls is the order on screen.
// The connections come at the end, when the buttons and fields they name exist.
void DesignWindow::createTools() {
  PanelToolTop = new QWidget(this);
  PanelToolTop->setObjectName(QStringLiteral("PanelToolTop"));
  PanelToolTop->setFixedHeight(56);
  PanelToolTop->installEventFilter(this);
  auto* rows = new QVBoxLayout(PanelToolTop);
  rows->setContentsMargins(2, 1, 2, 1);
  rows->setSpacing(1);
  QBoxLayout* top = nullptr;
  QBoxLayout* bottom = nullptr;
  QWidget* topRow = row(PanelToolTop, &top);
  QWidget* bottomRow = row(PanelToolTop, &bottom);
  rows->addWidget(topRow);
  rows->addWidget(bottomRow);
  // Returns the widget as a QWidget, so that a panel can be built, registered and stored in one
  // statement.
  auto named = [this](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    components.insert(w->objectName(), w);
    return w;
  };
  auto label = [this, &named](QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    named(l, name);
    l->installEventFilter(this);
    add(parent, l);
    return l;
  };
  // Besides the mouse, the filter sees the field gaining focus, and eventFilter() then stops the
  // wheel from scrolling the paper.
  auto edit = [this, &named](QWidget* parent, const char* name, const char* text, int width) {
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    named(e, name);
    e->setFixedWidth(width);
    e->installEventFilter(this);
    add(parent, e);
    return e;
  };

  // First row: moving, colour, font, size, angle, width and height.
  PanelBarMove = named(row(topRow), "PanelBarMove");
  top->addWidget(PanelBarMove);
  Label8 = label(PanelBarMove, "Label8");
  ToolBarMove = named(row(PanelBarMove), "ToolBarMove");
  add(PanelBarMove, ToolBarMove);
  BTLeft = toolButton("BTLeft", ToolBarMove, QStringLiteral("←"));
  BTRight = toolButton("BTRight", ToolBarMove, QStringLiteral("→"));
  BTUp = toolButton("BTUp", ToolBarMove, QStringLiteral("↑"));
  BTDown = toolButton("BTDown", ToolBarMove, QStringLiteral("↓"));

  Panel2 = named(row(topRow), "Panel2");
  top->addWidget(Panel2);
  SpeedColor = toolButton("SpeedColor", Panel2, QStringLiteral("■"));
  LabelFont = label(Panel2, "LabelFont");
  ComboBoxFont = new QComboBox(Panel2);
  named(ComboBoxFont, "ComboBoxFont");
  ComboBoxFont->setEditable(true);
  ComboBoxFont->setFixedWidth(120);
  // Without a main object the list stays empty, but the box is editable, so a font name can still
  // be typed.
  if (ZvoMain) ComboBoxFont->addItems(ZvoMain->ScreenFontNamesArray);
  ComboBoxFont->installEventFilter(this);
  add(Panel2, ComboBoxFont);
  BarComboBox = new QComboBox(Panel2);
  named(BarComboBox, "BarComboBox");
  // The entries keep the order of the type table, so an entry's index is its type number. Sorting
  // the box would break that link.
  for (const QString& t : BarCodeTypeNames()) BarComboBox->addItem(t);
  BarComboBox->setFixedWidth(120);
  BarComboBox->installEventFilter(this);
  // Starts hidden beside the font box. Both depend on position 3 of the tool-enable text, as
  // EnableLnkButton() shows.
  BarComboBox->hide();
  add(Panel2, BarComboBox);
  LabelSize = label(Panel2, "LabelSize");
  EditFontSize = edit(Panel2, "EditFontSize", "9", 40);
  UpDownFontSizePanel = named(row(Panel2), "UpDownFontSizePanel");
  add(Panel2, UpDownFontSizePanel);
  UpFontSizeButton = toolButton("UpFontSizeButton", UpDownFontSizePanel, QStringLiteral("+"));
  DownFontSizeButton = toolButton("DownFontSizeButton", UpDownFontSizePanel, QStringLiteral("-"));
  LabelAngle = label(Panel2, "LabelAngle");
  EditAngle = edit(Panel2, "EditAngle", "0", 40);
  UpDownAnglePanel = named(row(Panel2), "UpDownAnglePanel");
  add(Panel2, UpDownAnglePanel);
  UpAngleButton = toolButton("UpAngleButton", UpDownAnglePanel, QStringLiteral("+"));
  DownAngleButton = toolButton("DownAngleButton", UpDownAnglePanel, QStringLiteral("-"));

  PanelWidthHeight = named(row(topRow), "PanelWidthHeight");
  top->addWidget(PanelWidthHeight);
  LabelWidth = label(PanelWidthHeight, "LabelWidth");
  EditWidth = edit(PanelWidthHeight, "EditWidth", "80", 44);
  UpDownWidthPanel = named(row(PanelWidthHeight), "UpDownWidthPanel");
  add(PanelWidthHeight, UpDownWidthPanel);
  UpWidthButton = toolButton("UpWidthButton", UpDownWidthPanel, QStringLiteral("+"));
  DownWidthButton = toolButton("DownWidthButton", UpDownWidthPanel, QStringLiteral("-"));
  Labelheight = label(PanelWidthHeight, "Labelheight");
  EditHeight = edit(PanelWidthHeight, "EditHeight", "21", 44);
  UpDownHeightPanel = named(row(PanelWidthHeight), "UpDownHeightPanel");
  add(PanelWidthHeight, UpDownHeightPanel);
  UpHeightButton = toolButton("UpHeightButton", UpDownHeightPanel, QStringLiteral("+"));
  DownHeightButton = toolButton("DownHeightButton", UpDownHeightPanel, QStringLiteral("-"));
  top->addStretch(1);

  // Second row: style, pen, alignment, menus, apply and close.
  PanelBIUAL = named(row(bottomRow), "PanelBIUAL");
  bottom->addWidget(PanelBIUAL);
  ToolBarBIUAL = named(row(PanelBIUAL), "ToolBarBIUAL");
  add(PanelBIUAL, ToolBarBIUAL);
  ToolBold = toolButton("ToolBold", ToolBarBIUAL, QStringLiteral("B"), true);
  ToolItalic = toolButton("ToolItalic", ToolBarBIUAL, QStringLiteral("I"), true);
  ToolUnderline = toolButton("ToolUnderline", ToolBarBIUAL, QStringLiteral("U"), true);
  TAligtLeft = toolButton("TAligtLeft", ToolBarBIUAL, QStringLiteral("≡L"), true);
  TAligtCenter = toolButton("TAligtCenter", ToolBarBIUAL, QStringLiteral("≡C"), true);
  TAligtRight = toolButton("TAligtRight", ToolBarBIUAL, QStringLiteral("≡R"), true);

  PanelDashDot = named(row(bottomRow), "PanelDashDot");
  bottom->addWidget(PanelDashDot);
  ToolBarDashDot = named(row(PanelDashDot), "ToolBarDashDot");
  add(PanelDashDot, ToolBarDashDot);
  // The order is that of the pen style values: the index becomes the button's Tag, and
  // EnableLnkButton() compares it with the item's PenStyle(). Names and faces must stay in step.
  static const char* const kPens[5] = {"ToolDshSolid", "ToolDshDash", "ToolDshDot", "ToolDshDashDot",
                                       "ToolDshDashDotDot"};
  static const char* const kPenFaces[5] = {"—", "- -", "···", "-·-", "-··"};
  for (int i = 0; i < 5; ++i) {
    PenStyleButtons[i] = toolButton(kPens[i], ToolBarDashDot, QString::fromUtf8(kPenFaces[i]), true);
    PenStyleButtons[i]->setProperty("Tag", i);
  }
  PenStyleButtons[0]->setChecked(true);

  PanelLRTB = named(row(bottomRow), "PanelLRTB");
  bottom->addWidget(PanelLRTB);
  ToolBarLRTB = named(row(PanelLRTB), "ToolBarLRTB");
  add(PanelLRTB, ToolBarLRTB);
  ToolBnLeftRight = toolButton("ToolBnLeftRight", ToolBarLRTB, QStringLiteral("|↔|"));
  ToolBnUpDown = toolButton("ToolBnUpDown", ToolBarLRTB, QStringLiteral("↕"));
  ToolBnWidth = toolButton("ToolBnWidth", ToolBarLRTB, QStringLiteral("W="));
  ToolBnHeight = toolButton("ToolBnHeight", ToolBarLRTB, QStringLiteral("H="));

  Panel8 = named(row(bottomRow), "Panel8");
  bottom->addWidget(Panel8);
  ToolBar2 = named(row(Panel8), "ToolBar2");
  add(Panel8, ToolBar2);
  ToolButtonGrandImage = toolButton("ToolButtonGrandImage", ToolBar2, QStringLiteral("▦"));
  ToolButtonDesign = toolButton("ToolButtonDesign", ToolBar2, QStringLiteral("✎"));
  ToolButtonHeadFoot = toolButton("ToolButtonHeadFoot", ToolBar2, QStringLiteral("▤"));
  // The stretch pushes the apply group and the close button to the right end of the row.
  bottom->addStretch(1);

  PanelApp = named(row(bottomRow), "PanelApp");
  bottom->addWidget(PanelApp);
  ToolBarApp = named(row(PanelApp), "ToolBarApp");
  add(PanelApp, ToolBarApp);
  // This button is made without a text; ApplyCaptions() sets one that depends on the mode.
  ButtonApply = toolButton("ButtonApply", ToolBarApp);
  ToolButton6 = separator(ToolBarApp, "ToolButton6");
  ButtonCancel = toolButton("ButtonCancel", ToolBarApp);
  ToolButtonDefault = toolButton("ToolButtonDefault", ToolBarApp, QStringLiteral("▾"));
  ToolButton7 = separator(ToolBarApp, "ToolButton7");
  ButtonPreview = toolButton("ButtonPreview", ToolBarApp);
  ToolButton8 = separator(ToolBarApp, "ToolButton8");
  ButtonPrint = toolButton("ButtonPrint", ToolBarApp);
  ToolButton2 = separator(ToolBarApp, "ToolButton2");
  PanelClose = named(row(bottomRow), "PanelClose");
  bottom->addWidget(PanelClose);
  CloseFormButton = toolButton("CloseFormButton", PanelClose, QStringLiteral("×"));
  // Stays hidden unless FormShow() finds the window embedded and the layout asks for the button.
  CloseFormButton->hide();

  // The hidden key field that takes the selection keys.
  EditFocus = new QLineEdit(QStringLiteral("焦点"), PanelToolTop);
  named(EditFocus, "EditFocus");
  EditFocus->setReadOnly(true);
  EditFocus->setFrame(false);
  // The field is given no size instead of being hidden, because a hidden widget cannot hold the
  // keyboard focus. It belongs to no layout, so nothing resizes it.
  EditFocus->setGeometry(0, 0, 0, 0);
  EditFocus->installEventFilter(this);

  // Tools.
  for (QToolButton* b : {BTRight, BTLeft, BTUp, BTDown})
    connect(b, &QToolButton::clicked, this, [this, b] { BTRightClick(b); });
  // Both buttons of a pair share a handler and pass themselves along, so that it can tell which
  // one was clicked. The pairs and groups below work the same way.
  for (QToolButton* b : {UpWidthButton, DownWidthButton})
    connect(b, &QToolButton::clicked, this, [this, b] { UpWidthButtonClick(b); });
  for (QToolButton* b : {UpHeightButton, DownHeightButton})
    connect(b, &QToolButton::clicked, this, [this, b] { UpHeightButtonClick(b); });
  for (QToolButton* b : {UpFontSizeButton, DownFontSizeButton})
    connect(b, &QToolButton::clicked, this, [this, b] { UpFontSizeButtonClick(b); });
  for (QToolButton* b : {UpAngleButton, DownAngleButton})
    connect(b, &QToolButton::clicked, this, [this, b] { UpAngleButtonClick(b); });
  for (QToolButton* b : {ToolBold, ToolItalic, ToolUnderline})
    connect(b, &QToolButton::clicked, this, [this, b] { ToolBoldClick(b); });
  for (QToolButton* b : {TAligtLeft, TAligtCenter, TAligtRight})
    connect(b, &QToolButton::clicked, this, [this, b] { TAligtLeftClick(b); });
  for (QToolButton* b : PenStyleButtons) connect(b, &QToolButton::clicked, this, [this, b] { ToolDshSolidClick(b); });
  connect(SpeedColor, &QToolButton::clicked, this, [this] { SpeedColorClick(); });
  // The fields act on Return; typing alone changes nothing on the selected item.
  connect(EditWidth, &QLineEdit::returnPressed, this, [this] { EditWidthEnter(); });
  connect(EditHeight, &QLineEdit::returnPressed, this, [this] { EditHeightEnter(); });
  connect(EditFontSize, &QLineEdit::returnPressed, this, [this] { EditFontSizeEnter(); });
  connect(EditAngle, &QLineEdit::returnPressed, this, [this] { EditAngleEnter(); });
  // textActivated and activated fire on a choice by the user, not when code sets the box, so
  // showing an item's font or barcode type does not write it back to the item.
  connect(ComboBoxFont, &QComboBox::textActivated, this, [this] { ComboBoxFontChange(); });
  connect(BarComboBox, &QComboBox::activated, this, [this] { BarComboBoxCloseUp(); });
  connect(CloseFormButton, &QToolButton::clicked, this, [this] { CloseFormButtonClick(CloseFormButton); });
}

void DesignWindow::createClient() {
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  // Dragging the splitter sets the tag that WriteCustomShowOptions() checks before it stores the
  // list's width and visibility.
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] { LeftListBoxTag = 1; });

  DataListPanel = new QWidget(Splitter1);
  DataListPanel->setObjectName(QStringLiteral("DataListPanel"));
  components.insert(DataListPanel->objectName(), DataListPanel);
  auto* listLayout = new QVBoxLayout(DataListPanel);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  ListTopPanel = row(DataListPanel);
  ListTopPanel->setObjectName(QStringLiteral("ListTopPanel"));
  ListTopPanel->installEventFilter(this);
  static_cast<QBoxLayout*>(ListTopPanel->layout())->addStretch(1);
  CloseDataList = toolButton("CloseDataList", ListTopPanel, QStringLiteral("×"));
  connect(CloseDataList, &QToolButton::clicked, this, [this] { CloseFormButtonClick(CloseDataList); });
  listLayout->addWidget(ListTopPanel);
  LeftListBox = new QListWidget(DataListPanel);
  LeftListBox->setObjectName(QStringLiteral("LeftListBox"));
  LeftListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // With this policy the list sends customContextMenuRequested, which createMenus() connects to
  // the list's popup menu.
  LeftListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LeftListBox, &QListWidget::itemClicked, this, [this] { LeftListBoxClick(); });
  connect(LeftListBox, &QListWidget::itemDoubleClicked, this, [this] { SetItemNameClick(); });
  listLayout->addWidget(LeftListBox, 1);

  PanelClient = new QWidget(Splitter1);
  PanelClient->setObjectName(QStringLiteral("PanelClient"));
  auto* client = new QHBoxLayout(PanelClient);
  client->setContentsMargins(0, 0, 0, 0);
  client->setSpacing(0);
  DataListOpen = new QToolButton(PanelClient);
  DataListOpen->setObjectName(QStringLiteral("DataListOpen"));
  DataListOpen->setText(QStringLiteral(">"));
  DataListOpen->setFixedWidth(6);
  DataListOpen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // This narrow button starts hidden; a click on it runs DataListOpenClick().
  DataListOpen->hide();
  connect(DataListOpen, &QToolButton::clicked, this, [this] { DataListOpenClick(); });
  client->addWidget(DataListOpen);
  auto* paperColumn = new QWidget(PanelClient);
  auto* grid = new QGridLayout(paperColumn);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  client->addWidget(paperColumn, 1);

  // The rulers are the holder's; the window lays out their panels.
  TopScalPanel = holder->topScaleBar ? holder->topScaleBar->parentWidget() : new QWidget(paperColumn);
  LeftScalPanel = holder->leftScaleBar ? holder->leftScaleBar->parentWidget() : new QWidget(paperColumn);
  // The panels become children of this window for as long as it lives; the destructor gives them
  // back to the holder's form.
  TopScalPanel->setParent(paperColumn);
  LeftScalPanel->setParent(paperColumn);
  TopScalPanel->setObjectName(QStringLiteral("TopScalPanel"));
  LeftScalPanel->setObjectName(QStringLiteral("LeftScalPanel"));
  TopScalPanel->setFixedHeight(20);
  LeftScalPanel->setFixedWidth(20);
  // Tells the holder the width that the left panel has just been given; the two numbers must stay
  // equal.
  holder->leftRulerPanelWidth = 20;
  // The top ruler spans both columns and so covers the corner above the left ruler. The scroll
  // area takes the cell below and to the right.
  grid->addWidget(TopScalPanel, 0, 0, 1, 2);
  grid->addWidget(LeftScalPanel, 1, 0);
  TopScalPanel->hide();
  LeftScalPanel->hide();

  MainScrollBox = new QScrollArea(paperColumn);
  MainScrollBox->setObjectName(QStringLiteral("MainScrollBox"));
  MainScrollBox->setFrameShape(QFrame::NoFrame);
  // placePaper() decides the size of PaperHost. If this were true, the scroll area would resize
  // the host itself.
  MainScrollBox->setWidgetResizable(false);
  // Wheel events arrive at the viewport rather than at the scroll area, so eventFilter() has to
  // watch it as well.
  MainScrollBox->viewport()->installEventFilter(this);
  MainScrollBox->installEventFilter(this);
  grid->addWidget(MainScrollBox, 1, 1);
  // Made without a parent, because setWidget() takes ownership of it.
  PaperHost = new QWidget;
  PaperHost->setObjectName(QStringLiteral("PaperHost"));
  PaperHost->setMouseTracking(true);
  PaperHost->installEventFilter(this);
  MainScrollBox->setWidget(PaperHost);
  for (QScrollBar* bar : {MainScrollBox->horizontalScrollBar(), MainScrollBox->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      // Records the user's scrolling in the model. Otherwise placePaper(), which takes the model's
      // position as the truth, would scroll the paper back at the next sync.
      if (PaperArea* box = holder->PaperControl->PaperBox()) {
        box->HorzScrollPosition = MainScrollBox->horizontalScrollBar()->value();
        box->VertScrollPosition = MainScrollBox->verticalScrollBar()->value();
      }
      // Scrolling shifts the paper under the rulers, so their zero points have to follow.
      SyncRulerZero();
    });

  // The paper is shown by an ItemView like any other item, and it is also the parent of the other
  // items' views. The holder's paper item must therefore exist before the window is built.
  PaperScrollBox = new ItemView(this, holder->PaperControl.get(), PaperHost);
  PaperScrollBox->setObjectName(QStringLiteral("PaperScrollBox"));
  views.insert(holder->PaperControl.get(), PaperScrollBox);
  BackImage = new QLabel(PaperScrollBox);
  BackImage->setObjectName(QStringLiteral("BackImage"));
  // Presses on the background picture have to reach the paper's view underneath.
  BackImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  BackImage->setScaledContents(true);
  BackImage->hide();
  ShapeSelect = new BandView(PaperScrollBox);
  ShapeSelect->setObjectName(QStringLiteral("ShapeSelect"));
  ShapeSelect->hide();
  PanelLock = new QWidget(PaperScrollBox);
  PanelLock->setObjectName(QStringLiteral("PanelLock"));
  auto* lockLayout = new QHBoxLayout(PanelLock);
  // The frame around the button is the pin's handle: pressed and moved, it moves the pin.
  lockLayout->setContentsMargins(3, 3, 3, 3);
  LockButton = toolButton("LockButton", PanelLock, QStringLiteral("P"), true);
  LockButton->setChecked(true);
  PanelLock->setAutoFillBackground(true);
  // The margins of 3 on each side leave 24 x 24 of these 30 x 30 pixels for the button.
  PanelLock->setGeometry(0, 0, 30, 30);
  PanelLock->installEventFilter(this);
  // When the window grows, the client side takes the extra width and the list keeps its own.
  Splitter1->setStretchFactor(1, 1);
  // The 75 is also the width that WriteCustomShowOptions() falls back on when no other is known.
  Splitter1->setSizes({75, 800});
}

// Builds the menus and connects their entries. It relies on the tool buttons and on LeftListBox,
// so createTools() and createClient() must have run. Entries have no text until ApplyCaptions()
// runs.
void DesignWindow::createMenus() {
  auto menu = [this](const char* name) {
    auto* m = new QMenu(this);
    m->setObjectName(QString::fromLatin1(name));
    return m;
  };
  auto drop = [](QToolButton* b, QMenu* m) {
    b->setMenu(m);
    // These buttons have no click action of their own, so a press opens the menu at once.
    b->setPopupMode(QToolButton::InstantPopup);
  };
  PopMenuDefault = menu("PopMenuDefault");
  connect(entry(PopMenuDefault, "NDefaultPos"), &QAction::triggered, this, [this] { NDefaultPosClick(); });
  connect(entry(PopMenuDefault, "NDefaultSize"), &QAction::triggered, this, [this] { NDefaultSizeClick(); });
  connect(entry(PopMenuDefault, "NDefaultFont"), &QAction::triggered, this, [this] { NDefaultFontClick(); });
  connect(entry(PopMenuDefault, "NDefaultPenstyle"), &QAction::triggered, this, [this] { NDefaultFontClick(); });
  PopMenuDefault->addSeparator();
  entry(PopMenuDefault, "NDefaultAll");
  drop(ToolButtonDefault, PopMenuDefault);

  PopMenuLoadImage = menu("PopMenuLoadImage");
  connect(entry(PopMenuLoadImage, "NLoadBK"), &QAction::triggered, this, [this] { NLoadBKClick(); });
  connect(entry(PopMenuLoadImage, "NClearBK"), &QAction::triggered, this, [this] { NClearBKClick(); });
  connect(entry(PopMenuLoadImage, "NSetupBK"), &QAction::triggered, this, [this] { NSetupBKClick(); });
  PopMenuLoadImage->addSeparator();
  connect(entry(PopMenuLoadImage, "BKCheckItem", true), &QAction::triggered, this, [this] { BKCheckItemClick(); });
  connect(entry(PopMenuLoadImage, "BKPrintCheckItem", true), &QAction::triggered, this,
          [this] { BKPrintCheckItemClick(); });
  drop(ToolButtonGrandImage, PopMenuLoadImage);

  PopMenuDesign = menu("PopMenuDesign");
  // A submenu is made when the first table row that names it comes up, so its place in the menu
  // follows the row order. Later rows of the same group find it in this map.
  QHash<QString, QMenu*> groups;
  for (const InsertEntry& e : InsertTable()) {
    QMenu* parent = PopMenuDesign;
    if (e.group) {
      const QString g = QString::fromLatin1(e.group);
      if (!groups.contains(g)) groups.insert(g, submenu(PopMenuDesign, e.group));
      parent = groups.value(g);
    }
    const InsertKind kind = e.kind;
    connect(entry(parent, e.component), &QAction::triggered, this, [this, kind] { NInsertTxtClick(kind); });
  }
  connect(entry(PopMenuDesign, "NCtrlDel"), &QAction::triggered, this, [this] { NCtrlDelClick(); });
  PopMenuDesign->addSeparator();
  connect(entry(PopMenuDesign, "NSelAll"), &QAction::triggered, this, [this] { NSelAllClick(); });
  entry(PopMenuDesign, "NCreateCode");
  PopMenuDesign->addSeparator();
  QAction* scale = entry(PopMenuDesign, "ShowScalebar1", true);
  // Qt has already switched a checkable action when triggered arrives. Starting unchecked, the
  // click makes it checked, this lambda sets it back, and TextShow3DClick() checks it again, so
  // the result is one change and not two.
  connect(scale, &QAction::triggered, this, [this, scale] {
    scale->setChecked(!scale->isChecked());  // the handler toggles it
    TextShow3DClick(scale);
  });
  QMenu* textShow = submenu(PopMenuDesign, "TextShow");
  for (const char* name : {"TextShow3D", "BorderSigle", "TextShowBorderNone"}) {
    QAction* a = entry(textShow, name, true);
    connect(a, &QAction::triggered, this, [this, a] {
      a->setChecked(!a->isChecked());  // the handler toggles it
      TextShow3DClick(a);
    });
  }
  // The three-dimensional look is the starting point until readCustmShowOption() finds another
  // one.
  MenuEntry(QStringLiteral("TextShow3D"))->setChecked(true);
  drop(ToolButtonDesign, PopMenuDesign);

  PopMenuHeadFoot = menu("PopMenuHeadFoot");
  QMenu* head = submenu(PopMenuHeadFoot, "NHead");
  for (const char* name : {"NLeftHead", "NCenterHead", "NRightHead", "NClientHead"}) {
    QAction* a = entry(head, name);
    connect(a, &QAction::triggered, this, [this, a] { NCenterHeadClick(a); });
  }
  QMenu* foot = submenu(PopMenuHeadFoot, "NFoot");
  for (const char* name : {"NLeftFoot", "NCenterFoot", "NRightFoot", "NClientFoot"}) {
    QAction* a = entry(foot, name);
    connect(a, &QAction::triggered, this, [this, a] { NCenterHeadClick(a); });
  }
  PopMenuHeadFoot->addSeparator();
  QMenu* pos = submenu(PopMenuHeadFoot, "NPosFast");
  QMenu* horz = submenu(pos, "NPosHorizontal");
  // The numbers 0 to 3 are stored with the entries in this order for the click handler to read, so
  // reordering the names changes what an entry does. The vertical group counts from 0 again.
  int tag = 0;
  for (const char* name : {"NPosLeft", "NPosRight", "NPosHorCenter", "NPosLeftRight"}) {
    QAction* a = entry(horz, name);
    a->setData(tag++);
    connect(a, &QAction::triggered, this, [this, a] { NPosLeftClick(a); });
  }
  QMenu* vert = submenu(pos, "NPosVertical");
  tag = 0;
  for (const char* name : {"NPosTop", "NPosBottom", "NPosVerCenter", "NPosTopBotom"}) {
    QAction* a = entry(vert, name);
    a->setData(tag++);
    connect(a, &QAction::triggered, this, [this, a] { NPosTopClick(a); });
  }
  QMenu* role = submenu(PopMenuHeadFoot, "NPagePerty");
  // The role entries share NCenterHeadClick() with the header and footer entries; the action
  // passed along tells them apart.
  for (const char* name : {"NNoHeadFoot", "NPageNumber", "NPageCount", "NLongText"}) {
    QAction* a = entry(role, name);
    connect(a, &QAction::triggered, this, [this, a] { NCenterHeadClick(a); });
  }
  drop(ToolButtonHeadFoot, PopMenuHeadFoot);

  // One row describes a menu that belongs to a tool button. The menu member is given by address,
  // because the loop below creates the menu and stores it there.
  struct Group {
    QMenu** menu;
    const char* name;
    QToolButton* button;
    std::vector<const char*> entries;
    void (DesignWindow::*handler)(QAction*);
  };
  const Group groupsTable[] = {
      {&PopMenuLeftRight, "PopMenuLeftRight", ToolBnLeftRight, {"NGoLeft", "NGoRight", "NGoLRCenter", "NGoLREque"},
       &DesignWindow::NGoLeftClick},
      {&PopMenuUpDown, "PopMenuUpDown", ToolBnUpDown, {"NGoTop", "NGoBottom", "NGoUDCenter", "NGoUDEque"},
       &DesignWindow::NGoTopClick},
      {&PopMenuSameWidth, "PopMenuSameWidth", ToolBnWidth, {"NMinWidth", "NMaxWidth", "NAvgWidth"},
       &DesignWindow::NMinWidthClick},
      {&PopMenuSameheight, "PopMenuSameheight", ToolBnHeight, {"NMinHigh", "NMaxhigh", "NAvgHigh"},
       &DesignWindow::NMinHighClick},
  };
  for (const Group& g : groupsTable) {
    *g.menu = menu(g.name);
    for (const char* name : g.entries) {
      QAction* a = entry(*g.menu, name);
      // The table is local to this method, but the lambda runs much later, so it needs its own
      // copy of the member pointer.
      auto handler = g.handler;
      connect(a, &QAction::triggered, this, [this, a, handler] { (this->*handler)(a); });
    }
    drop(g.button, *g.menu);
  }

  PopupMenuList = menu("PopupMenuList");
  connect(entry(PopupMenuList, "NListRefresh"), &QAction::triggered, this, [this] { ListTopPanelDblClick(); });
  connect(entry(PopupMenuList, "NListToFront"), &QAction::triggered, this, [this] { MenuBringtoFrontClick(); });
  PopupMenuList->addSeparator();
  connect(entry(PopupMenuList, "SetItemName"), &QAction::triggered, this, [this] { SetItemNameClick(); });
  // The signal gives a position inside the list, while popup() expects screen coordinates.
  connect(LeftListBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuList->popup(LeftListBox->mapToGlobal(p)); });
  PopupMenuHtml = menu("PopupMenuHtml");
  connect(entry(PopupMenuHtml, "SetInItemName"), &QAction::triggered, this, [this] {
    // Acts on the item at the back of the selection list and does nothing when the selection is
    // empty.
    if (!holder->lstSelects.empty()) conOnDblClick(holder->lstSelects.back());
  });
}

// Returns null for an unknown name and also for a name that belongs to a menu entry; MenuEntry()
// is the counterpart for those.
QWidget* DesignWindow::Component(const QString& name) const {
  return qobject_cast<QWidget*>(components.value(name));
}

// Also finds submenus, which are registered by their action. An unknown name gives null, and most
// callers use the result unchecked, so renaming an entry means changing its callers too.
QAction* DesignWindow::MenuEntry(const QString& name) const { return qobject_cast<QAction*>(components.value(name)); }

// Sets the texts of the current language and can run again at any time, as FormShow() does on each
// opening. Rows whose component is not registered are skipped.
void DesignWindow::ApplyCaptions() {
  const int group = LanguageGroup();
  for (const CaptionRow& r : CaptionTable()) {
    const QString name = QString::fromLatin1(r.component);
    const QString text = CaptionText(r, group);
    if (r.property == TextProperty::Title) {
      // A title has no component here, so it is kept for the picture dialog.
      if (name == QLatin1String("OpenPictureDialog1")) OpenPictureDialogTitle = text;
      continue;
    }
    QObject* o = components.value(name);
    if (!o) continue;
    const bool caption = r.property == TextProperty::Caption;
    // QLabel and QToolButton are widgets too, so they have to be tried before the general QWidget
    // branch, which sets a hint but no caption.
    if (auto* a = qobject_cast<QAction*>(o)) {
      if (caption) {
        // A recent-picture menu keeps its own caption for the load command.
        if (name == QLatin1String("NLoadBK") && NLoadBKMenu) continue;
        a->setText(text);
      } else {
        a->setToolTip(text);
      }
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
      caption ? l->setText(text) : l->setToolTip(text);
    } else if (auto* b = qobject_cast<QToolButton*>(o)) {
      caption ? b->setText(text) : b->setToolTip(text);
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
      if (!caption) w->setToolTip(text);
    }
  }
  // The mode's Apply caption (the holder sets the window's own caption).
  const bool design = Designing();
  // Runs after the table, so it replaces whatever caption a row may have given this button. The
  // text depends on the mode: Save while designing, Apply otherwise.
  ButtonApply->setText(design ? LanguageText(u" 暂存 ", u"Save", u" 暫存 ") : LanguageText(u" 应用 ", u"Apply", u" 套用 "));
}

bool DesignWindow::Designing() const { return ZvoMain && ZvoMain->SData.DesignSetupMode == cdsDesign; }

// Reads the state that FormShow() gave the move tools from the layout, so the answer is current
// only after that step.
bool DesignWindow::MoveToolsEnabled() const { return ToolBarMove->isEnabled(); }

// ---- Opening and closing ----

void DesignWindow::Open() {
  // A second call while the window is open does nothing. Otherwise FormShow() prepares the parts
  // before the form appears, so the user does not see them being rearranged.
  if (blOpen) return;
  FormShow();
  holder->form()->show();
  blOpen = true;
}

// Opens the window and runs a local event loop until it is closed or its form is no longer
// visible. Does nothing when the window is already open.
void DesignWindow::ShowModal() {
  if (blOpen) return;
  QWidget* form = holder->form();
  // Set before the form is shown, because Qt does not apply a new modality to a window that is
  // already visible.
  form->setWindowModality(Qt::ApplicationModal);
  Open();
  // Without a person the window waits only while the page's script can still act on it; the
  // question is asked once the loop runs, so a timer that has just fired still reaches the window.
  auto unanswered = [this] {
    if (blOpen && ZvoMain && !ZvoMain->Presence.canAnswer()) Close();
  };
  QMetaObject::Connection watch;
  // The connection is queued so that Close() runs from the event loop and not in the middle of the
  // code that reported the change.
  if (ZvoMain) watch = connect(&ZvoMain->Presence, &HostPresence::changed, this, unanswered, Qt::QueuedConnection);
  QTimer::singleShot(0, this, unanswered);
  QEventLoop loop;
  QMetaObject::Connection c = connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  while (blOpen && form->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  disconnect(c);
  disconnect(watch);
  // The loop also ends when the form was hidden in some other way. The window still counts as open
  // then, and Close() does the remaining work.
  if (blOpen) Close();
  form->setWindowModality(Qt::NonModal);
}

void DesignWindow::Close() {
  // Closing the dialogs or the form can lead back here; inClose turns such a nested call into
  // nothing.
  if (!blOpen || inClose) return;
  inClose = true;
  // Runs while the form is still visible, because the list's real width can be saved only then.
  FormClose();
  blOpen = false;
  holder->form()->hide();
  inClose = false;
}

// Prepares the window for each opening. LayoutFor() turns the options and the mode into one layout
// record, and the steps after it mostly copy that record onto the parts. An exception skips the
// remaining steps; it is traced, and Open() still shows the form.
void DesignWindow::FormShow() {
  try {
    TShowOption& so = ZvoMain->ShowModeOption;
    const bool design = Designing();
    // Items may have changed while the window was closed, so the views are matched first and the
    // next step can repaint them.
    SyncViews();
    // 1. The text-border look.
    readCustmShowOption();
    // 2. Captions, in every language (a window shown in English and then in
    // Chinese shows Chinese again).
    ApplyCaptions();
    // 3. Counters.
    holder->iPrintedTimesInSetup = 0;
    holder->strPrintedLastExJobID.clear();
    // 4. Colour and list.
    ShowSkinAndCustmSetup();
    // 5. Insert entries in the design window only.
    for (const InsertEntry& e : InsertTable()) MenuEntry(QString::fromLatin1(e.component))->setEnabled(design);
    // The submenus are switched along with their entries, so outside design mode they do not open
    // onto a list of disabled ones.
    for (const char* g : {"NInsertHtmls", "NInsertRects", "NInsertEllipses", "NInsertLine"})
      MenuEntry(QString::fromLatin1(g))->setEnabled(design);
    layout = LayoutFor(so, design);
    // 6. Moving and sizing.
    ToolBarMove->setEnabled(layout.moveEnabled);
    PanelLock->setVisible(layout.lockVisible);
    PanelBarMove->setVisible(layout.barMoveVisible);
    for (QWidget* w : {static_cast<QWidget*>(EditWidth), UpDownWidthPanel, static_cast<QWidget*>(EditHeight),
                       UpDownHeightPanel})
      w->setEnabled(layout.sizeEditsEnabled);
    PanelWidthHeight->setVisible(layout.widthHeightVisible);
    // 7. The menu entries of positions 9 to 13.
    static const char* const kMenus[5] = {"NCtrlDel", "NHead", "NFoot", "NPosFast", "NPagePerty"};
    // Index i stands for position i + 9, so entry 0 is NCtrlDel at position 9 and entry 4 is
    // NPagePerty at position 13.
    for (int i = 0; i < 5; ++i) {
      QAction* a = MenuEntry(QString::fromLatin1(kMenus[i]));
      a->setEnabled(layout.menuEnabled[i]);
      a->setVisible(layout.menuVisible[i]);
    }
    // 8. The close button of an embedded window.
    CloseFormButton->setProperty("Tag", layout.closeTag);
    // In a window that is not embedded the button keeps its present state, which is hidden after
    // createTools().
    if (so.blSetupInBrowse || so.blDesignInBrowse) CloseFormButton->setVisible(layout.closeVisible);
    // 9. The selection starts with the paper alone.
    ClearSelects();
    adjustments->windowShown();
    MirrorButtons(false);
    TModiControl* paper = holder->PaperControl.get();
    dispControlPos(paper);
    // ClearSelects() may leave the paper selected; the check avoids selecting it a second time.
    if (!paper->Selected()) paper->SetSelected(true);
    // MoveToolsEnabled() reads the toolbar that step 6 has just set, so this line has to stay
    // after it.
    paper->SetPermitDrag(!MoveToolsEnabled() || LockButton->isChecked());
    EnableLnkButton(paper);
    // 10. Positions 2 to 8.
    QWidget* groupsOf[7] = {SpeedColor, ComboBoxFont, EditFontSize, EditAngle, PanelBIUAL, PanelDashDot, PanelLRTB};
    // Index i stands for position i + 2, from the colour button at position 2 to the alignment
    // panel at position 8.
    for (int i = 0; i < 7; ++i) groupsOf[i]->setVisible(layout.groupVisible[i]);
    // The barcode box shares position 3 with the font box. It is hidden along with it here but not
    // shown by this step.
    if (!layout.groupVisible[1]) BarComboBox->setVisible(false);
    LabelFont->setVisible(layout.groupVisible[1]);
    LabelSize->setVisible(layout.groupVisible[2]);
    UpDownFontSizePanel->setVisible(layout.groupVisible[2]);
    LabelAngle->setVisible(layout.groupVisible[3]);
    UpDownAnglePanel->setVisible(layout.groupVisible[3]);
    // 11. The menu buttons.
    for (QToolButton* b : {ToolButtonGrandImage, ToolButtonDesign, ToolButtonHeadFoot})
      b->setVisible(layout.grandImageVisible);
    // 12. Apply, Cancel, Preview, Print.
    ButtonApply->setVisible(layout.applyVisible);
    // The separator follows its button, so no stray line remains in the bar.
    ToolButton6->setVisible(layout.applyVisible);
    ButtonCancel->setVisible(layout.cancelVisible);
    ToolButtonDefault->setVisible(layout.cancelVisible);
    ButtonPreview->setVisible(layout.previewVisible);
    ToolButton8->setVisible(layout.previewVisible);
    ButtonPrint->setVisible(layout.printVisible);
    ToolButton2->setVisible(layout.printVisible);
    PanelApp->setVisible(layout.panelAppVisible);
    // 13. The tool area.
    PanelToolTop->setVisible(layout.toolTopVisible);
    // 14. Rulers.
    QAction* scale = MenuEntry(QStringLiteral("ShowScalebar1"));
    // setChecked() does not raise triggered, so the entry's handler does not run and the two
    // rulers are set directly below.
    scale->setChecked(layout.scalebarChecked);
    TopScalPanel->setVisible(scale->isChecked());
    LeftScalPanel->setVisible(scale->isChecked());
    // 15. Charset steps are no-ops: fonts here carry no charset of their own.
    // Background check entries mirror the options.
    MenuEntry(QStringLiteral("BKCheckItem"))->setChecked(so.intBkImageInPrew > 0);
    MenuEntry(QStringLiteral("BKPrintCheckItem"))->setChecked(so.intBkImagePrint > 0);
    // Selecting the paper changed its handles, and this second pass brings the widgets up to date.
    SyncViews();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::FormShow");
  }
}

// Ends the dialogs first, while the selection still stands, and then clears the selection. An
// exception is traced and does not keep Close() from hiding the form.
void DesignWindow::FormClose() {
  try {
    // The window's dialogs close with it, as if cancelled.
    if (PaperPropertyForm) PaperPropertyForm->close();
    if (GroundSetupForm) GroundSetupForm->close();
    if (SetChartStyleForm) SetChartStyleForm->ButtonOKClick(SetChartStyleForm->ButtonCancel);
    CancelPropertyDialog();
    ClearSelects();
    WriteCustomShowOptions();
    // The selection is empty now, so this pass hides handles that are no longer needed.
    SyncViews();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::FormClose");
  }
}

// The flag lets the work happen once, even when this is called before the destructor, which calls
// it as well.
void DesignWindow::FormDestroy() {
  if (destroyed) return;
  destroyed = true;
  WriteCustomShowOptions();
  try {
    holder->InitFormPrntSetup();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::FormDestroy");
  }
}

// ---- Tools for an item ----

void DesignWindow::EnableLnkButton(TModiControl* m) {
  // Without an item the tools stay as they are.
  if (!m) return;
  const bool design = Designing();
  const QString& en = ZvoMain->ShowModeOption.strSetupEnabless;
  // A tool needs two things: its position in the tool-enable text must be on, and the item must be
  // of a kind that has the property. Design mode switches the positions on, but the item's kind
  // still counts.
  auto allowed = [&](int p) { return PositionOn(en, p, design); };
  const bool text = m->TextControl() != nullptr, shape = m->ShapeControl() != nullptr;
  const bool barcode = m->BarCodeControl() != nullptr;
  SpeedColor->setEnabled(allowed(2) && (text || shape || barcode));
  ComboBoxFont->setEnabled(allowed(3) && text);
  BarComboBox->setEnabled(allowed(3) && m->ObjectType() == cdtBarCode);
  EditFontSize->setEnabled(allowed(4) && (text || shape || barcode));
  // The plus and minus buttons follow the field they change. The angle tools below do the same.
  UpDownFontSizePanel->setEnabled(EditFontSize->isEnabled());
  EditAngle->setEnabled(allowed(5) && (text || barcode));
  UpDownAnglePanel->setEnabled(EditAngle->isEnabled());
  // Pictures share this bar with text, because its three alignment buttons choose the picture's
  // display mode for them.
  ToolBarBIUAL->setEnabled(allowed(6) && (text || m->ObjectType() == cdtImage));
  ToolBarDashDot->setEnabled(allowed(7) && shape);
  ToolBarLRTB->setEnabled(allowed(8));
  const bool several = holder->lstSelects.size() > 1;
  // Aligning and equalising compare items, so these buttons need at least two in the selection.
  for (QToolButton* b : {ToolBnLeftRight, ToolBnUpDown, ToolBnWidth, ToolBnHeight}) b->setEnabled(several);
  if (ToolBarBIUAL->isEnabled()) {
    if (text) {
      for (QToolButton* b : {ToolBold, ToolItalic, ToolUnderline}) b->setEnabled(true);
      ToolBold->setChecked(m->FontBold());
      ToolItalic->setChecked(m->FontItalic());
      ToolUnderline->setChecked(m->FontUnderline());
      const TAlignment a = m->Alignment();
      TAligtLeft->setChecked(a == taLeftJustify);
      TAligtCenter->setChecked(a == taCenter);
      // Anything other than left or centre counts as right, so one of the three buttons is checked
      // whatever the value.
      TAligtRight->setChecked(a != taLeftJustify && a != taCenter);
    } else {
      for (QToolButton* b : {ToolBold, ToolItalic, ToolUnderline}) b->setEnabled(false);
      // For a picture the left button stands for cropping, the middle one for stretching and the
      // right one for keeping proportions. The style buttons have no meaning here and are switched
      // off.
      TAligtLeft->setChecked(m->hnImgMode() == cstCrop);
      TAligtCenter->setChecked(m->hnImgMode() == cstStretch);
      TAligtRight->setChecked(m->hnImgMode() == cstProport);
    }
  }
  // The button's index is compared with the numeric pen style; a value outside 0 to 4 leaves all
  // five unchecked.
  if (ToolBarDashDot->isEnabled() && shape)
    for (int i = 0; i < 5; ++i) PenStyleButtons[i]->setChecked(i == static_cast<int>(m->PenStyle()));
  ToolBarBIUAL->update();
  ToolBarDashDot->update();
  ToolBarLRTB->update();
  MenuEntry(QStringLiteral("NDefaultFont"))->setEnabled(text);
  MenuEntry(QStringLiteral("NDefaultPenstyle"))->setEnabled(shape);
}

// ---- Text-border look ----

bool DesignWindow::ApplyTextShowBorder(TModiControl* m) {
  // A null item or one without text returns false and is left unchanged.
  TRichMemoEdit* edit = m ? m->TextControl() : nullptr;
  if (!edit) return false;
  // The menu entries are the source of the look, with the three-dimensional one asked first. When
  // none is checked the result is 3, no border.
  if (MenuEntry(QStringLiteral("TextShow3D"))->isChecked())
    edit->BorderLook = 1;
  else if (MenuEntry(QStringLiteral("BorderSigle"))->isChecked())
    edit->BorderLook = 2;
  else
    edit->BorderLook = 3;
  if (ItemView* v = viewOf(m)) v->update();
  return true;
}

// Takes the look from the show options first and then from the settings file, so a stored value
// wins. With option 2 and stored values of 1 for TextShow3D and 0 for TextShowBorderSigle, the
// items end up with look 1.
void DesignWindow::readCustmShowOption() {
  try {
    QAction* e3d = MenuEntry(QStringLiteral("TextShow3D"));
    QAction* single = MenuEntry(QStringLiteral("BorderSigle"));
    QAction* none = MenuEntry(QStringLiteral("TextShowBorderNone"));
    bool set = false;
    const int look = ZvoMain->ShowModeOption.intTextShowBorder;
    // A value outside 1 to 3 expresses no choice and leaves the entries as they are.
    if (look >= 1 && look <= 3) {
      e3d->setChecked(look == 1);
      single->setChecked(look == 2);
      none->setChecked(look == 3);
      set = true;
    }
    // The stored key and the entry's name differ for the single border: TextShowBorderSigle in the
    // file, BorderSigle in the menu. WriteCustomShowOptions() uses the same pairs.
    const std::pair<const char*, QAction*> keys[] = {
        {"TextShow3D", e3d}, {"TextShowBorderSigle", single}, {"TextShowBorderNone", none}};
    for (const auto& [key, action] : keys) {
      const QString v = CustmSetupValue(false, QString(), kSection, QString::fromLatin1(key), QString());
      if (v.isEmpty()) continue;
      // "1" checks the entry and any other stored text unchecks it.
      action->setChecked(v == QLatin1String("1"));
      set = true;
    }
    // A window option: the look repaints the items without marking them changed.
    if (set)
      for (auto& item : holder->ItemControls) ApplyTextShowBorder(item.get());
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::readCustmShowOption");
  }
}

void DesignWindow::TextShow3DClick(QAction* sender) {
  // Marks the look as changed, so that WriteCustomShowOptions() stores it.
  TextShowTag = 1;
  // The handler switches the entry itself, which is why the menu lambdas first undo the switch Qt
  // has made.
  sender->setChecked(!sender->isChecked());
  if (sender == MenuEntry(QStringLiteral("ShowScalebar1"))) {
    TopScalPanel->setVisible(sender->isChecked());
    LeftScalPanel->setVisible(sender->isChecked());
    return;
  }
  // Checking one look unchecks the other two. Unchecking the current one leaves all three off, and
  // ApplyTextShowBorder() treats that as no border.
  if (sender->isChecked())
    for (const char* name : {"TextShow3D", "BorderSigle", "TextShowBorderNone"})
      if (QAction* a = MenuEntry(QString::fromLatin1(name)); a != sender) a->setChecked(false);
  for (auto& item : holder->ItemControls) ApplyTextShowBorder(item.get());
}

void DesignWindow::ShowSkinAndCustmSetup() {
  try {
    const TColor color =
        GetSkinColor(ZvoMain->ShowModeOption.fineColor, ZvoMain->defShowModeOption.fineColor.clCustomColor);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColorOf(color));
    setPalette(p);
    // A child widget does not paint its own window colour unless this is set, so the new palette
    // would not show.
    setAutoFillBackground(true);
    const QString root = holder->getLogoRootDir();
    const QString width = CustmSetupValue(false, root, kSection, QStringLiteral("SelectListWidth"), QString());
    // Without a stored width the number of items decides: with 9 the list starts closed, and with
    // 10 it starts open unless the option closes it.
    if (width.isEmpty()) {
      if (holder->ItemCount() < 10 || ZvoMain->ShowModeOption.blCloseLeftListPanel)
        CloseFormButtonClick(CloseDataList);
      else
        DataListOpenClick();
      // Tag 0 keeps this automatic choice from being written back as if the user had made it.
      LeftListBoxTag = 0;
      return;
    }
    bool ok = false;
    const int w = width.toInt(&ok);
    // A width that is not a number leaves the list and the tag as they are.
    if (!ok) return;
    // The list is opened before the sizes are read, because a splitter reports 0 for a hidden
    // part.
    DataListOpenClick();
    QList<int> sizes = Splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The total stays the same: with 875 pixels and a stored width of 120 the parts become 120 and
    // 755. The client side is asked for at least 1 pixel, even when the stored width exceeds the
    // total.
    Splitter1->setSizes({w, std::max(1, total - w)});
    // Remembered so that WriteCustomShowOptions() can save the width again when the list is
    // hidden.
    DataListPanel->setProperty("StoredWidth", w);
    const QString visible = CustmSetupValue(false, root, kSection, QStringLiteral("SelectListVisible"), QString());
    // A stored width of 0 counts as closed, because an open list of that width could not be seen.
    if (visible == QLatin1String("0") || w == 0) CloseFormButtonClick(CloseDataList);
    LeftListBoxTag = 0;
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::ShowSkinAndCustmSetup");
  }
}

void DesignWindow::WriteCustomShowOptions() {
  try {
    const QString root = holder->getLogoRootDir();
    if (LeftListBoxTag == 1) {
      // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
      // whenever the surrounding form is not showing.
      const bool shown = !DataListPanel->isHidden();
      int width = DataListPanel->property("StoredWidth").isValid() ? DataListPanel->property("StoredWidth").toInt()
                                                                  : 75;
      // The measured width counts only while the window is on screen; otherwise the remembered
      // width, or 75, is written.
      if (shown && DataListPanel->width() > 0 && isVisible()) width = DataListPanel->width();
      CustmSetupValue(true, root, kSection, QStringLiteral("SelectListVisible"),
                      shown ? QStringLiteral("1") : QStringLiteral("0"));
      CustmSetupValue(true, root, kSection, QStringLiteral("SelectListWidth"), QString::number(width));
    }
    // The look is also written when only the list has changed. Its keys go under an empty root,
    // unlike those of the list, and readCustmShowOption() reads them the same way.
    if (TextShowTag == 1 || LeftListBoxTag == 1) {
      auto flag = [this](const char* n) {
        return MenuEntry(QString::fromLatin1(n))->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
      };
      CustmSetupValue(true, QString(), kSection, QStringLiteral("TextShow3D"), flag("TextShow3D"));
      CustmSetupValue(true, QString(), kSection, QStringLiteral("TextShowBorderSigle"), flag("BorderSigle"));
      CustmSetupValue(true, QString(), kSection, QStringLiteral("TextShowBorderNone"), flag("TextShowBorderNone"));
    }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::WriteCustomShowOptions");
  }
  TextShowTag = 1;
  LeftListBoxTag = 1;
}

// ---- Rulers ----

void DesignWindow::SyncRulerZero() { holder->SyncRulerZero(); }

// ---- Events of the window's parts ----

bool DesignWindow::eventFilter(QObject* watched, QEvent* event) {
  // While the window is being built or taken down, the members used below may not exist, so events
  // pass through untouched.
  if (!ready) return QWidget::eventFilter(watched, event);
  try {
    const QEvent::Type t = event->type();
    // The chart handles its own mouse. These events are only noted in lastMouse and then go on to
    // the chart.
    if (chartViews.contains(watched) &&
        (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease)) {
      auto* me = static_cast<QMouseEvent*>(event);
      lastMouse.button = me->button();
      lastMouse.shift = me->modifiers();
      lastMouse.global = me->globalPosition().toPoint();
      lastMouse.pos = static_cast<QWidget*>(watched)->mapFromGlobal(lastMouse.global);
      // A filter runs before the widget it watches, so the sync is queued and takes place after
      // the chart has handled the release.
      if (t == QEvent::MouseButtonRelease) QMetaObject::invokeMethod(this, [this] { SyncViews(); }, Qt::QueuedConnection);
    }
    if (watched == PanelLock && (t == QEvent::MouseButtonPress || t == QEvent::MouseMove)) {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint global = me->globalPosition().toPoint();
      if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        // Keeps the distance between the cursor and the panel's corner. With the panel at (10, 10)
        // and a press at (500, 400) it is (490, 390), so a move to (520, 410) puts the panel at
        // (30, 20).
        pinGrab = global - PanelLock->pos();
        pinDragging = true;
      } else if (t == QEvent::MouseMove && pinDragging && (me->buttons() & Qt::LeftButton)) {
        PanelLock->move(global - pinGrab);
      }
      // The event is used up here, so a press on the pin's frame does not also reach the paper and
      // start a selection.
      return true;
    }
    if (watched == PanelLock && t == QEvent::MouseButtonRelease) {
      pinDragging = false;
      return true;
    }
    if (watched == holder->form() && t == QEvent::Close) {
      // Covers a form that is closed directly. Close() tidies up first, and returning false lets
      // the form carry on with its own closing.
      if (blOpen) Close();
      return false;
    }
    if (watched == EditFocus && t == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      EditFocusKeyDown(k->key(), k->modifiers());
      // The keys steer the selection, so the field itself must not see them.
      return true;
    }
    // While one of these fields is in use, the wheel over the paper no longer scrolls it.
    if (t == QEvent::FocusIn &&
        (watched == EditWidth || watched == EditHeight || watched == EditAngle || watched == EditFontSize ||
         watched == ComboBoxFont || watched == BarComboBox))
      MainScrollFocus = false;
    if (watched == MainScrollBox->viewport() && t == QEvent::Wheel) {
      // A negative delta means the wheel was turned towards the user, which scrolls down.
      // Returning true stops the scroll area from adding its own scrolling.
      FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y() < 0);
      return true;
    }
    // The viewport is watched too, because the cursor may be beside PaperHost when the host is
    // smaller than the visible area.
    if (t == QEvent::MouseMove && (watched == PaperHost || watched == MainScrollBox->viewport())) {
      if (holder->topScaleBar && holder->leftScaleBar) {
        holder->topScaleBar->refreshCurPos();
        holder->leftScaleBar->refreshCurPos();
      }
      SyncRulerZero();
    }
    if (watched == ListTopPanel && t == QEvent::MouseButtonDblClick) ListTopPanelDblClick();
    if (auto* w = qobject_cast<QWidget*>(watched); w && t == QEvent::MouseMove && PanelToolTop->isAncestorOf(w))
      BTRightMouseMove(w);
    if (t == QEvent::MouseButtonPress && PanelToolTop->isAncestorOf(qobject_cast<QWidget*>(watched)))
      PanelToolTopMouseDown(watched);
    // The release counts only on the widget recorded as ClickSender, so letting go elsewhere does
    // not run BTRightMouseUp().
    if (t == QEvent::MouseButtonRelease && watched == ClickSender) BTRightMouseUp();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::eventFilter");
  }
  return QWidget::eventFilter(watched, event);
}

// Moves by 30 pixels per event, and the scroll bar limits the result: going up from 50 gives 20
// and then 0. While MainScrollFocus is off the paper stays put, but the ruler zero is still
// refreshed.
void DesignWindow::FormMouseWheel(bool down) {
  if (MainScrollFocus) {
    QScrollBar* bar = MainScrollBox->verticalScrollBar();
    bar->setValue(bar->value() + (down ? 30 : -30));
  }
  SyncRulerZero();
}

}  // namespace zvox::design
