// The preview window: controls, captions, status bar and the window's commands.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

#include "common/Messages.h"
#include "paging/PrevStringFormUnit.h"
#include "common/SetupFolder.h"
#include "common/ZvoMetafile.h"
#include "platform/ini/IniFile.h"
#include "common/ScaleBarUnit.h"
#include "paging/zvoPreviewUnit.h"

namespace zvox {

namespace {

// Layout-file section of the two close-after-print keys. FormShow reads them and
// CheckThenCloseClick writes them, so both must go through the same name.
const QString kPrnSetup = QStringLiteral("PRNSETUP");

// The lowest byte of a TColor is red, the next green, the third blue: 0x0000FF gives (255, 0, 0)
// and 0xFF0000 gives (0, 0, 255). Higher bits are dropped.
QColor QColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Changes the Window role in a copy of the widget's palette, so its other colours stay. A child
// widget does not fill its own background by default, hence the auto-fill flag; without it the
// colour would not show.
void Paint(QWidget* w, const QColor& color) {
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, color);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// The bar owns the button and wraps it in an action. The bar's layout follows that action's
// visibility, which is why showing and hiding goes through SetToolButtonShown.
QToolButton* NewToolButton(QToolBar* bar, bool checkable = false) {
  auto* b = new QToolButton(bar);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setCheckable(checkable);
  bar->addWidget(b);
  return b;
}

// The text stays empty until ApplyCaptions runs. A checkable item toggles before it emits
// triggered, so handlers read the new state from isChecked().
QAction* NewMenuItem(QMenu* menu, bool checkable) {
  QAction* a = menu->addAction(QString());
  a->setCheckable(checkable);
  return a;
}

// Starting widths of the status panels in pixels. RefreshStatus widens the second one when its
// text outgrows it.
constexpr int kPanelWidths[3] = {160, 210, 200};

}  // namespace

// Builds the controls top to bottom, then connects them, then sets the builder's hooks.
// ApplyCaptions has to come after all controls exist, because it writes to them without null
// checks.
void TPrevStringForm::FormCreate() {
  // A window does not inherit the font of its parent widget as a plain child does, so it is copied
  // here.
  if (QWidget* owner = parentWidget()) setFont(owner->font());
  iPrintedTimesInView = 0;
  strPrintedExJobID.clear();
  resize(803, 553);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Tool panel: zoom and page buttons, percentages, setup, print and close.
  ToolPanel = new QWidget(this);
  ToolPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* tools = new QHBoxLayout(ToolPanel);
  tools->setContentsMargins(2, 2, 2, 2);
  ToolBar01 = new QToolBar(ToolPanel);
  bbZoomH = NewToolButton(ToolBar01, true);
  bbZoomNormal = NewToolButton(ToolBar01, true);
  bbZoomW = NewToolButton(ToolBar01, true);
  // A starting mark only: the first call of setPreviewZoom clears it and checks the button of the
  // task's preview mode.
  bbZoomH->setChecked(true);
  ToolBar01->addSeparator();
  bbZoomIn = NewToolButton(ToolBar01);
  bbZoomOut = NewToolButton(ToolBar01);
  ToolBar01->addSeparator();
  NFirst = NewToolButton(ToolBar01);
  NPRIOR = NewToolButton(ToolBar01);
  NNext = NewToolButton(ToolBar01);
  NLast = NewToolButton(ToolBar01);
  tools->addWidget(ToolBar01);

  PanelPerCent = new QWidget(ToolPanel);
  auto* percentRow = new QHBoxLayout(PanelPerCent);
  percentRow->setContentsMargins(0, 0, 0, 0);
  ComboBoxPerCent = new QComboBox(PanelPerCent);
  ComboBoxPerCent->setMaxVisibleItems(16);
  // These twelve entries take indexes 0 to 11 and must stay in step with kScales in
  // ComboBoxPerCentCloseUp. ApplyCaptions appends indexes 12 to 17 after them.
  for (const char* p : {"30%", "50%", "60%", "70%", "80%", "85%", "90%", "95%", "100%", "125%", "150%", "200%"})
    ComboBoxPerCent->addItem(QString::fromLatin1(p));
  percentRow->addWidget(ComboBoxPerCent);
  tools->addWidget(PanelPerCent);

  ToolBar02 = new QToolBar(ToolPanel);
  // The separator's action is kept so that FormShow can hide it together with the percentage
  // panel.
  ToolButtonPerSep = ToolBar02->addSeparator();
  ToolButtonSetup = NewToolButton(ToolBar02);
  ToolButtonPrint = NewToolButton(ToolBar02);
  ToolButton18 = ToolBar02->addSeparator();
  ToolButtonClose = NewToolButton(ToolBar02);
  tools->addWidget(ToolBar02);
  tools->addStretch(1);
  // The bars keep room for all their buttons instead of folding them away.
  for (QToolBar* bar : {ToolBar01, ToolBar02}) {
    bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; spacing: 0px; }"));
  }

  PanelXZ = new QWidget(ToolPanel);
  auto* rotateRow = new QHBoxLayout(PanelXZ);
  rotateRow->setContentsMargins(0, 0, 0, 0);
  ToolButtonRotate = new QToolButton(PanelXZ);
  ToolButtonRotate->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  ToolButtonRotate->setToolTip(QStringLiteral("Rotate"));
  ToolButtonRotate->setVisible(false);
  rotateRow->addWidget(ToolButtonRotate);
  tools->addWidget(PanelXZ);
  outer->addWidget(ToolPanel);

  // The view fills the main panel; its rulers are placed beside it.
  MainPanel = new QWidget(this);
  MainPanel->setFocusPolicy(Qt::StrongFocus);
  auto* grid = new QGridLayout(MainPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  myPreview = new TzvoPreview(MainPanel);
  // The view supplies its ruler panels, and either may be null. The top ruler sits above the view
  // in column 1, the left one beside it in row 1; the stretch factors give spare room to the
  // view's cell.
  if (myPreview->TopScalPanel) grid->addWidget(myPreview->TopScalPanel, 0, 1);
  if (myPreview->LeftScalPanel) grid->addWidget(myPreview->LeftScalPanel, 1, 0);
  grid->addWidget(myPreview, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  myPreview->setVisible(true);
  myPreview->onMouseMove = [this](QWidget* sender, const QPoint& pos) { ScrlMouseMove(sender, pos); };
  // Wheel events over the page go to the viewport, not to this window. The filter sees them first
  // and eventFilter turns them into FormMouseWheel steps.
  myPreview->viewport()->installEventFilter(this);
  outer->addWidget(MainPanel, 1);

  // Bottom panel: close-after-print, print and cancel.
  BootPanel = new QWidget(this);
  BootPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* boot = new QHBoxLayout(BootPanel);
  boot->setContentsMargins(4, 2, 4, 2);
  boot->setSpacing(0);
  CheckThenClose = new QCheckBox(BootPanel);
  boot->addWidget(CheckThenClose);
  boot->addSpacing(10);
  ToolBar2 = new QWidget(BootPanel);  // the print button, 300 pixels before the cancel button
  // With the layout spacing at 0, this fixed width alone sets the distance from the start of the
  // print button to the start of the cancel button.
  ToolBar2->setFixedWidth(300);
  auto* printRow = new QHBoxLayout(ToolBar2);
  printRow->setContentsMargins(0, 0, 0, 0);
  PrintButton = new QPushButton(ToolBar2);
  printRow->addWidget(PrintButton);
  printRow->addStretch(1);
  boot->addWidget(ToolBar2);
  ToolBar3 = new QWidget(BootPanel);
  auto* cancelRow = new QHBoxLayout(ToolBar3);
  cancelRow->setContentsMargins(0, 0, 0, 0);
  PrintCanelButton = new QPushButton(ToolBar3);
  cancelRow->addWidget(PrintCanelButton);
  boot->addWidget(ToolBar3);
  boot->addStretch(1);
  // Hidden until FormShow has looked at the tool mode.
  BootPanel->setVisible(false);
  outer->addWidget(BootPanel);

  StatusBarPW = new QStatusBar(this);
  StatusBarPW->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(StatusBarPW);
    StatusPanels[i]->setFixedWidth(kPanelWidths[i]);
    StatusBarPW->addWidget(StatusPanels[i]);
  }
  outer->addWidget(StatusBarPW);

  PopupMenu1 = new QMenu(this);
  PopDoubleSideCheck = NewMenuItem(PopupMenu1, true);
  NtextMode = NewMenuItem(PopupMenu1, true);
  PopupMenu1->addSeparator();
  PopMenuCheck = NewMenuItem(PopupMenu1, true);
  PopupMenu1->addSeparator();
  PopMenuDToolbar = NewMenuItem(PopupMenu1, true);
  PopMenuDToolbar->setChecked(true);
  NScalebar = NewMenuItem(PopupMenu1, true);
  PopupMenu1->addSeparator();
  NSaveAs = NewMenuItem(PopupMenu1, false);
  PopupMenu2 = new QMenu(this);
  pop2DoubleSideCheck = NewMenuItem(PopupMenu2, true);

  // Handlers.
  connect(bbZoomH, &QToolButton::clicked, this, [this] { bbZoomHClick(); });
  connect(bbZoomNormal, &QToolButton::clicked, this, [this] { bbZoomNormalClick(); });
  connect(bbZoomW, &QToolButton::clicked, this, [this] { bbZoomWClick(); });
  connect(bbZoomIn, &QToolButton::clicked, this, [this] { bbZoomInClick(bbZoomIn); });
  connect(bbZoomOut, &QToolButton::clicked, this, [this] { bbZoomInClick(bbZoomOut); });
  connect(NFirst, &QToolButton::clicked, this, [this] { NFirstClick(); });
  connect(NPRIOR, &QToolButton::clicked, this, [this] { NPRIORClick(); });
  connect(NNext, &QToolButton::clicked, this, [this] { NNextClick(); });
  connect(NLast, &QToolButton::clicked, this, [this] { NLastClick(); });
  connect(ToolButtonSetup, &QToolButton::clicked, this, [this] { ToolButtonSetupClick(); });
  connect(ToolButtonPrint, &QToolButton::clicked, this, [this] { ToolButtonPrintClick(ToolButtonPrint); });
  connect(ToolButtonClose, &QToolButton::clicked, this, [this] { ToolButtonCloseClick(); });
  connect(ToolButtonRotate, &QToolButton::clicked, this, [this] { ToolButtonRotateClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { ToolButtonPrintClick(PrintButton); });
  connect(PrintCanelButton, &QPushButton::clicked, this, [this] { ToolButtonCloseClick(); });
  // The activated signal comes from a user's choice, not from setCurrentIndex. SyncPercentCombo
  // can therefore set the entry without starting a rebuild, while Doact has to call the handler
  // itself.
  connect(ComboBoxPerCent, &QComboBox::activated, this, [this](int) { ComboBoxPerCentCloseUp(); });
  // The clicked signal is used rather than toggled, so a setChecked from SetOptionChecks or
  // FormShow does not write to the layout file.
  connect(CheckThenClose, &QCheckBox::clicked, this, [this] { CheckThenCloseClick(CheckThenClose); });
  // As with the check box, triggered is not emitted by setChecked. The two double-sided items can
  // mirror each other without calling the handler in a loop.
  for (QAction* a : {PopDoubleSideCheck, NtextMode, PopMenuCheck, PopMenuDToolbar, NScalebar, pop2DoubleSideCheck})
    connect(a, &QAction::triggered, this, [this, a] { CheckThenCloseClick(a); });
  connect(NSaveAs, &QAction::triggered, this, [this] { NSaveAsClick(); });
  connect(ToolPanel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(ToolPanel->mapToGlobal(p)); });
  connect(BootPanel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu2->popup(BootPanel->mapToGlobal(p)); });

  // The builder's hooks.
  SetViewPrinter = [this](TZVPrinter* p) { myPreview->SetZVPrinter(p); };
  ShowProcessingStatus = [this](bool on) { ShowProcessingStatusOn(on); };
  SetPreviewZoom = [this] { setPreviewZoom(); };
  OnRefreshStatus = [this] { RefreshStatus(); };

  // The scales that the last percentage entry restores. They stay at 1.0 until SyncPercentCombo
  // finds a task with scales of its own.
  rOldPageWpercentValue = rOldPageHpercentValue = 1.0;
  ApplyCaptions();
  // Maximized is the default state. FormShow takes it back when the task gives a window size, and
  // ShowInControl clears it for the embedded window.
  setWindowState(windowState() | Qt::WindowMaximized);
  PrwBKBitmap = QImage();
}

// Gives the controls their texts in the language in force. It also appends entries to the
// percentage box, so a second call would add them twice and shift nothing but the count that Doact
// checks against.
void TPrevStringForm::ApplyCaptions() {
  setWindowTitle(LanguageText(u"打印预览", u"Preview for Print", u"預覽列印"));
  const auto set = [](QToolButton* b, const QString& caption, const QString& hint) {
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
  };
  set(bbZoomH, LanguageText(u"适高", u"ZoomH", u"適高"), LanguageText(u"自适应高度", u"ZoomToHeight", u"自適應高度"));
  set(bbZoomNormal, LanguageText(u"正常", u"Normal", u"正常"), LanguageText(u"正常100%显示", u"Normal Size", u"正常100%顯示"));
  set(bbZoomW, LanguageText(u"适宽", u"ZoomW", u"適寬"), LanguageText(u"自适应宽度", u"ZoomToWidth", u"自適應寬度"));
  set(bbZoomIn, LanguageText(u"放大", u"ZoomIn", u"放大"), LanguageText(u"放大", u"ZoomIn", u"放大"));
  set(bbZoomOut, LanguageText(u"缩小", u"ZoomOut", u"縮小"), LanguageText(u"缩小", u"ZoomOut", u"縮小"));
  NFirst->setText(LanguageText(u"首页", u"First", u"首頁"));
  NPRIOR->setText(LanguageText(u"上页", u"Prior", u"上頁"));
  NNext->setText(LanguageText(u"下页", u"Next", u"下頁"));
  NLast->setText(LanguageText(u"尾页", u"Last", u"尾頁"));
  set(ToolButtonSetup, LanguageText(u"设置", u"Setup", u"設置"), LanguageText(u"打印设置", u"Printer Setup", u"列印設置"));
  set(ToolButtonPrint, LanguageText(u"打印", u"Print", u"列印"), LanguageText(u"开始打印", u"Start Print", u"開始列印"));
  ToolButtonClose->setText(LanguageText(u"关闭", u"Close", u"關閉"));
  PrintButton->setText(LanguageText(u"打印(&P)", u"Print(&P)", u"列印(&P)"));
  PrintCanelButton->setText(LanguageText(u"关闭(&C)", u"Cancel(&C)", u"取消(&C)"));
  CheckThenClose->setText(LanguageText(u"打印完毕关闭本窗口", u"Close Window After Print", u"列印完畢關閉本窗口"));
  // Language group 0 has a shorter caption for the menu item; the other groups share the check
  // box's text.
  PopMenuCheck->setText(LanguageGroup() == 0 ? QStringLiteral("打印后关闭窗口") : CheckThenClose->text());
  const QString twoSided = LanguageText(u"人工双面打印", u"Double-Sided Print", u"人工雙面列印");
  PopDoubleSideCheck->setText(twoSided);
  pop2DoubleSideCheck->setText(twoSided);
  StatusPanels[0]->setText(LanguageText(u"状态提示：", u"Status:", u"狀態提示："));
  PopMenuDToolbar->setText(LanguageText(u"显示工具栏", u"Show Toolbar", u"顯示工具欄"));
  NScalebar->setText(LanguageText(u"显示标尺", u"Show Scalebar", u"顯示尺規欄"));
  NSaveAs->setText(LanguageText(u"另存为文件...", u"Save as ...", u"另存成文檔..."));
  NtextMode->setText(LanguageText(u"纯文本行模式打印", u"Text Mode Only", u"純文本行模式列印"));
  // The six entries take indexes 12 to 17. ComboBoxPerCentCloseUp turns 12 to 16 into percent
  // types 1 to 5 and treats 17 as the remembered scales, so both lists must keep the same order
  // and length.
  if (LanguageGroup() == 0) {
    for (const char16_t* t : {u"按整宽", u"按整高", u"按整页", u"整宽不变形", u"整高不变形", u"其它比例"})
      ComboBoxPerCent->addItem(QString::fromUtf16(t));
  } else {
    for (const char* t : {"Full-Width", "Full-Height", "Full-Page", "Auto-Width", "Auto-Height", "OtherPercent"})
      ComboBoxPerCent->addItem(QString::fromLatin1(t));
  }
  ComboBoxPerCent->setCurrentIndex(8);  // "100%"
}

// A button in a tool bar is switched through its action, because the bar's layout would override a
// setVisible on the button itself. The bar keeps no direct lookup from widget to action, so its
// actions are searched.
void TPrevStringForm::SetToolButtonShown(QToolButton* button, bool shown) {
  QToolBar* bar = ToolBarOf(button);
  if (!bar) {
    // A button outside a tool bar, such as ToolButtonRotate in PanelXZ, has no action and is
    // switched directly.
    button->setVisible(shown);
    return;
  }
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == button) a->setVisible(shown);
}

// Reports the button's own setting, not whether it is on screen: isHidden() and the action's
// isVisible() do not depend on the window being shown yet.
bool TPrevStringForm::ToolButtonShown(QToolButton* button) const {
  QToolBar* bar = ToolBarOf(button);
  if (!bar) return !button->isHidden();
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == button) return a->isVisible();
  return false;
}

// NewToolButton makes the bar the button's parent, so the parent tells which bar holds it. The
// cast gives null for a button in another kind of panel.
QToolBar* TPrevStringForm::ToolBarOf(QToolButton* button) const {
  return button ? qobject_cast<QToolBar*>(button->parentWidget()) : nullptr;
}

// Applies the task's options each time the program shows the window. FInControl and FNoMinimize
// must be set before the show, since steps 4 and 6 depend on them. An exception ends the remaining
// steps; showEvent catches it.
void TPrevStringForm::FormShow() {
  TShowOption& so = ZvoPrev->ShowModeOption;
  TprnSetup& sd = ZvoPrev->SData;
  // 1. Buttons the task hides.
  SetToolButtonShown(ToolButtonSetup, !so.blHideSetupButtonInPreview);
  SetToolButtonShown(ToolButtonPrint, !so.blHidePrintButtonInPreview);
  SetToolButtonShown(ToolButtonClose, !so.blHideCloseButtonInPreview);
  // The separator before the close button goes only when both setup and print are hidden; with one
  // of them left it still divides two groups.
  ToolButton18->setVisible(!so.blHideSetupButtonInPreview || !so.blHidePrintButtonInPreview);
  // 2. Rulers.
  NScalebar->setChecked(so.blShowScalebar);
  if (myPreview->TopScalPanel) myPreview->TopScalPanel->setVisible(NScalebar->isChecked());
  if (myPreview->LeftScalPanel) myPreview->LeftScalPanel->setVisible(NScalebar->isChecked());
  myPreview->blPosBaseOnPaper = sd.blPositionBaseOnPaper;
  // 3. Colour.
  blSelfWEBShow = sd.plToolMode == ctlNoUpDown && so.blPreviewInBrowse;
  const TColor d = ZvoPrev->defShowModeOption.fineColor.clCustomColor;
  // The task's ground colour counts only in that browser view, and only if it differs from the
  // default custom colour. In the other cases the skin decides.
  const TColor color = blSelfWEBShow && ZvoPrev->clGroundColor != d ? ZvoPrev->clGroundColor
                                                                     : GetSkinColor(so.fineColor, d);
  const QColor c = QColorOf(color);
  for (QWidget* w : {static_cast<QWidget*>(this), ToolPanel, static_cast<QWidget*>(myPreview),
                     static_cast<QWidget*>(StatusBarPW), BootPanel})
    Paint(w, c);
  // 4. Panels by tool mode.
  ToolPanel->setVisible(sd.plToolMode == ctlUp || sd.plToolMode == ctlUpDown);
  BootPanel->setVisible(!FInControl && (sd.plToolMode == ctlDown || sd.plToolMode == ctlUpDown));
  // A task whose mode has no tool panel gets no menu item to bring it up. isHidden() is asked
  // because it tells the panel's own setting and does not depend on its parents being visible.
  PopMenuDToolbar->setVisible(!ToolPanel->isHidden());
  PopMenuDToolbar->setChecked(!ToolPanel->isHidden());
  // 5. Paper board.
  if (so.blHidePaperBoard) myPreview->HidePaperBoard();
  // 6. Window size of the task.
  if (!FInControl && sd.intPreviewWindowWidth > 0 && sd.intPreviewWindowHeight > 0) {
    // The maximized state has to go first, otherwise the window would keep filling the screen
    // instead of taking the size below.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    if (FNoMinimize) setFixedSize(sd.intPreviewWindowWidth, sd.intPreviewWindowHeight);
    else resize(sd.intPreviewWindowWidth, sd.intPreviewWindowHeight);
  }
  // 7. Print-button caption "window caption.button caption".
  const QString cap = sd.pstrPrePButtonCaption;
  if (!cap.isEmpty()) {
    // The first dot splits the text: "Invoice.Print now" gives the title "Invoice" and the button
    // "Print now", and "A.B.C" gives "A" and "B.C". An empty side leaves its caption as it was,
    // and a text without a dot names just the button.
    const qsizetype dot = cap.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
      if (dot > 0) setWindowTitle(cap.left(dot));
      if (dot + 1 < cap.size()) PrintButton->setText(cap.mid(dot + 1));
    } else {
      PrintButton->setText(cap);
    }
  }
  // 8. Close-after-print choices kept in the layout file.
  try {
    if (zvo::ini::IniFile* ini = sd.theINIFile.get()) {
      // The file is asked only while the box is unchecked, so a stored value can switch the choice
      // on but cannot undo one already made through SetOptionChecks. The next block does the same
      // for the bottom check box under its own key.
      if (ini->valueExists(kPrnSetup, QStringLiteral("TPRINTOKCLOSE")) && !PopMenuCheck->isChecked())
        PopMenuCheck->setChecked(ini->readBool(kPrnSetup, QStringLiteral("TPRINTOKCLOSE"), false));
      if (ini->valueExists(kPrnSetup, QStringLiteral("BPRINTOKCLOSE")) && !CheckThenClose->isChecked())
        CheckThenClose->setChecked(ini->readBool(kPrnSetup, QStringLiteral("BPRINTOKCLOSE"), false));
    }
  } catch (const std::exception&) {
    // A layout file that cannot be read keeps the choices as they are.
  }
  // 9. Rotation of landscape pages.
  const bool landscape = myPreview->VImage && myPreview->VImage->LandScaped;
  ToolButtonRotate->setVisible(landscape);
  // The view already holds the page here, so the turn applies to the page on show. Portrait pages
  // are left alone even when the option is set.
  if (landscape && so.blLanscapeRotatePreview) ToolButtonRotateClick();
  // 10. Percentages.
  if (so.blHidePagePercent) {
    // With the percentages hidden the box is not synchronized either, so it keeps the "100%" entry
    // from ApplyCaptions.
    ComboBoxPerCent->setFixedWidth(0);
    PanelPerCent->setVisible(false);
    ToolButtonPerSep->setVisible(false);
  } else {
    SyncPercentCombo();
  }
  // 11.
  MainPanel->setFocus();
  RefreshStatus();
  // Steps 1 and 10 changed what this bar holds; hiding and showing it makes the panel's layout
  // measure it again.
  ToolBar02->hide();
  ToolBar02->show();
  // 12. Text mode.
  NtextMode->setChecked(sd.blTextModePrint);
  ComboBoxPerCent->setEnabled(!NtextMode->isChecked());
}

// Entry 17 stands for scales that fit no other entry. They are remembered here so that they can be
// chosen again: a task at 0.73 by 0.8 that is switched to "50%" returns to 0.73 by 0.8 when entry
// 17 is picked.
void TPrevStringForm::SyncPercentCombo() {
  const int index = ZvoPrev->getPerCentIndex();
  ComboBoxPerCent->setCurrentIndex(index);
  if (index == 17) {
    rOldPageWpercentValue = ZvoPrev->SData.rPageWpercentValue;
    rOldPageHpercentValue = ZvoPrev->SData.rPageHpercentValue;
  }
}

// Callers write the new settings to SData before this call. Page 1 is chosen because the rebuilt
// output may have fewer pages than the page shown before.
void TPrevStringForm::RebuildForDisplay() {
  zvpreview(false);
  myPreview->SetPageNumber(1);
  RefreshStatus();
  MainPanel->setFocus();
}

// Runs the action before returning when no build is under way. Otherwise it looks again every 20
// ms, so the caller must not count on the action having run when this returns.
void TPrevStringForm::RunWhenBuilt(std::function<void()> action) {
  if (!blPrinting) {
    action();
    return;
  }
  // Each round moves the action into a new single-shot timer. With this window as its context, the
  // timer does nothing once the window is destroyed.
  QTimer::singleShot(20, this, [this, action = std::move(action)]() mutable { RunWhenBuilt(std::move(action)); });
}

// Brings the status text and the page buttons in line with the view's page. It has to follow each
// page change made here, and does nothing while the view has no page printer.
void TPrevStringForm::RefreshStatus() {
  TZVPrinter* p = myPreview->ZVPrinter();
  if (!p) return;
  const int32_t n = myPreview->PageNumber(), m = p->PageCount();
  const bool landscape = myPreview->VImage && myPreview->VImage->LandScaped;
  // The printer gives tenths of a millimetre: 2100 by 2970 becomes 210.0 by 297.0, and a landscape
  // page swaps them to 297.0 by 210.0.
  double w = p->PaperWidthMM10() / 10.0, h = p->PaperHeightMM10() / 10.0;
  if (landscape) std::swap(w, h);
  const QString ws = QString::number(w, 'f', 1), hs = QString::number(h, 'f', 1);
  QString pageText, sizeText;
  if (LanguageGroup() == 0) {
    StatusPanels[0]->setText(QStringLiteral("状态提示："));
    pageText = QStringLiteral("第%1页/共%2页  ").arg(n).arg(m);
    sizeText = QStringLiteral("纸张:") + ws + QStringLiteral("mm×") + hs + QStringLiteral("mm");
  } else {
    StatusPanels[0]->setText(LanguageGroup() == 1 ? QStringLiteral("Status:") : QStringLiteral("狀態提示："));
    pageText = QStringLiteral("%1 of %2 pages,").arg(n).arg(m);
    sizeText = QStringLiteral("size:") + ws + QStringLiteral("mm×") + hs + QStringLiteral("mm");
  }
  QString text;
  // The page part is left out for a single page in the browser view, where there is nothing to
  // turn to.
  if (!(blSelfWEBShow && m == 1)) text = pageText;
  text += sizeText;
  QLabel* panel = StatusPanels[1];
  panel->setText(text);
  const int textWidth = panel->fontMetrics().horizontalAdvance(text);
  // A fixed width is also the minimum width, so minimumWidth() gives the present one. At 210, a
  // text of 230 sets the panel to 235, while one of 214 stays within the tolerance of 5. The panel
  // grows and does not shrink back.
  if (textWidth - panel->minimumWidth() > 5) panel->setFixedWidth(textWidth + 5);  // the panel's fixed width
  for (QToolButton* b : {NFirst, NPRIOR, NNext, NLast}) b->setEnabled(true);
  // All four buttons were enabled just above, so each end needs to switch off just its own pair.
  // With a single page both tests hold and all four are disabled.
  if (n <= 1) {
    NFirst->setEnabled(false);
    NPRIOR->setEnabled(false);
  }
  if (n >= m) {
    NNext->setEnabled(false);
    NLast->setEnabled(false);
  }
}

void TPrevStringForm::ShowProcessingStatusOn(bool on) {
  QString text;
  if (on) text = LanguageText(u"状态提示：正在处理数据......", u"status:processing data......", u"狀態提示：正在處理數據......");
  else text = LanguageText(u"状态提示：", u"status:", u"狀態提示：");
  StatusPanels[0]->setText(text);
  // repaint() draws at once, whereas update() would wait for the event loop, which a running build
  // keeps busy.
  StatusBarPW->repaint();
}

void TPrevStringForm::WriteSetups(const QString& strRegion, const QString& strIndent, const QString& strTheValue) {
  zvo::ini::IniFile* ini = ZvoPrev->SData.theINIFile.get();
  if (!ini) return;
  WriteIniString(ini, strRegion, strIndent, strTheValue);
}

// Acts on the first call alone, so later rebuilds keep the zoom the user has chosen since. A
// preview mode not listed below leaves the view's zoom alone and the three buttons unchecked.
void TPrevStringForm::setPreviewZoom() {
  if (FZoomTag) return;
  FZoomTag = true;
  for (QToolButton* b : {bbZoomH, bbZoomNormal, bbZoomW}) b->setChecked(false);
  switch (ZvoPrev->SData.pmPreviewMode) {
    case cpmZoomW:
      myPreview->SetZoomState(cZoomWidth);
      bbZoomW->setChecked(true);
      break;
    case cpmZoom100:
      myPreview->SetZoomState(cZoom100);
      bbZoomNormal->setChecked(true);
      break;
    case cpmZoomH:
      myPreview->SetZoomState(cZoomHeight);
      bbZoomH->setChecked(true);
      break;
  }
}

void TPrevStringForm::ToolButtonCloseClick() {
  if (blPrinting) return;
  close();
}

// Escape reaches a dialog through reject() rather than through the close button, so it needs the
// same guard as ToolButtonCloseClick and closeEvent.
void TPrevStringForm::reject() {
  if (blPrinting) return;
  QDialog::reject();
}

void TPrevStringForm::bbZoomHClick() {
  if (blPrinting) return;
  myPreview->SetZoomState(cZoomHeight);
  bbZoomNormal->setChecked(false);
  bbZoomW->setChecked(false);
  // The button toggles itself on a click, so clicking a checked one would uncheck it; Doact calls
  // this with no click at all. Setting the state covers both.
  bbZoomH->setChecked(true);
}

void TPrevStringForm::bbZoomNormalClick() {
  if (blPrinting) return;
  // Back to the top first, so that the full-size page starts at its upper edge and not at the old
  // scroll position.
  myPreview->verticalScrollBar()->setValue(0);
  myPreview->SetZoomState(cZoom100);
  bbZoomH->setChecked(false);
  bbZoomW->setChecked(false);
  bbZoomNormal->setChecked(true);
}

void TPrevStringForm::bbZoomWClick() {
  if (blPrinting) return;
  myPreview->SetZoomState(cZoomWidth);
  bbZoomH->setChecked(false);
  bbZoomNormal->setChecked(false);
  bbZoomW->setChecked(true);
}

// bbZoomOut zooms out and any other sender zooms in. A step can land on one of the three named
// states, so the view is asked afterwards which button to check, if any.
void TPrevStringForm::bbZoomInClick(QObject* sender) {
  if (blPrinting) return;
  for (QToolButton* b : {bbZoomH, bbZoomNormal, bbZoomW}) b->setChecked(false);
  if (sender == bbZoomOut) myPreview->ZoomOut();
  else myPreview->ZoomIn();
  switch (myPreview->ZoomState()) {
    case cZoomHeight: bbZoomH->setChecked(true); break;
    case cZoomWidth: bbZoomW->setChecked(true); break;
    case cZoom100: bbZoomNormal->setChecked(true); break;
    default: break;
  }
}

void TPrevStringForm::NFirstClick() {
  if (blPrinting) return;
  myPreview->SetPageNumber(1);
  RefreshStatus();
}

void TPrevStringForm::NPRIORClick() {
  if (blPrinting) return;
  myPreview->SetPageNumber(myPreview->PageNumber() - 1);
  RefreshStatus();
}

void TPrevStringForm::NNextClick() {
  if (blPrinting) return;
  myPreview->SetPageNumber(myPreview->PageNumber() + 1);
  RefreshStatus();
}

void TPrevStringForm::NLastClick() {
  if (blPrinting) return;
  // The count is read at the moment of the call, so it matches the printer of the latest build.
  if (TZVPrinter* p = myPreview->ZVPrinter()) myPreview->SetPageNumber(p->PageCount());
  RefreshStatus();
}

void TPrevStringForm::ToolButtonRotateClick() { myPreview->RotateImageDisplay(); }

// Turns the entry into a percent type and two scales. Index 5 gives type 0 with 0.85 for both,
// index 13 gives type 2 with 1.0, and index 17 gives type 0 with the remembered pair. No selection
// (-1) ends as 100%.
void TPrevStringForm::ComboBoxPerCentCloseUp() {
  if (blPrinting) return;
  static constexpr double kScales[12] = {0.3, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 1.0, 1.25, 1.5, 2.0};
  TprnSetup& sd = ZvoPrev->SData;
  const int index = ComboBoxPerCent->currentIndex();
  int type = 0;
  double w = 1.0, h = 1.0;
  if (index >= 0 && index < 12) {
    w = h = kScales[index];
  } else if (index >= 12 && index <= 16) {
    type = index - 11;
  } else if (index == 17) {
    w = rOldPageWpercentValue;
    h = rOldPageHpercentValue;
  }
  // All three fields are written together and before the rebuild, so that a type left from an
  // earlier choice cannot combine with the new scales.
  sd.iPagePercentType = type;
  sd.rPageWpercentValue = w;
  sd.rPageHpercentValue = h;
  RebuildForDisplay();
}

void TPrevStringForm::CheckThenCloseClick(QObject* sender) {
  try {
    TprnSetup& sd = ZvoPrev->SData;
    // The layout file stores a checked box as "-1" and an unchecked one as "0"; FormShow reads
    // them back with readBool.
    const auto number = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    if (sender == PopMenuCheck) {
      // A task that sets blAutoClosePreWindow decides the closing itself, so the click is then not
      // stored. The same holds for the check box below.
      if (!sd.blAutoClosePreWindow) WriteSetups(kPrnSetup, QStringLiteral("TPRINTOKCLOSE"), number(PopMenuCheck->isChecked()));
    } else if (sender == CheckThenClose) {
      if (!sd.blAutoClosePreWindow)
        WriteSetups(kPrnSetup, QStringLiteral("BPRINTOKCLOSE"), number(CheckThenClose->isChecked()));
    } else if (sender == PopDoubleSideCheck) {
      pop2DoubleSideCheck->setChecked(PopDoubleSideCheck->isChecked());
    } else if (sender == pop2DoubleSideCheck) {
      PopDoubleSideCheck->setChecked(pop2DoubleSideCheck->isChecked());
    } else if (sender == PopMenuDToolbar) {
      ToolPanel->setVisible(PopMenuDToolbar->isChecked());
    } else if (sender == NtextMode) {
      // This rebuilds the pages, so it must wait for a running build. It may then run from a
      // timer, after the outer try block has been left, and therefore catches exceptions itself.
      RunWhenBuilt([this] {
        try {
          ComboBoxPerCent->setEnabled(!NtextMode->isChecked());
          // The menu item is read when the action runs, not when it was clicked, so several clicks
          // during one build all end with the final state.
          ZvoPrev->SData.blTextModePrint = NtextMode->isChecked();
          RebuildForDisplay();
        } catch (const std::exception&) {
        }
      });
    } else if (sender == NScalebar) {
      const bool on = NScalebar->isChecked();
      if (myPreview->TopScalPanel) myPreview->TopScalPanel->setVisible(on);
      if (myPreview->LeftScalPanel) myPreview->LeftScalPanel->setVisible(on);
      // Storing the choice makes the next FormShow, which reads blShowScalebar, open with the same
      // rulers.
      ZvoPrev->ShowModeOption.blShowScalebarByManual = on;
      ZvoPrev->ShowModeOption.blShowScalebar = on;
    }
  } catch (const std::exception&) {
    // An option item never fails the window.
  }
}

void TPrevStringForm::ScrlMouseMove(QWidget* sender, const QPoint&) {
  TzvoPreview* v = myPreview;
  // The sender is tested for null first, because a scroll part that does not exist is null too and
  // would otherwise match.
  if (sender && (sender == v->LeftScrl || sender == v->TopScrl || sender == v->RightScrl || sender == v->BottomScrl)) {
    StatusPanels[0]->setText(sender->statusTip());
  } else if (sender && sender == v->VImage && v->MainScrl) {
    StatusPanels[0]->setText(v->MainScrl->statusTip());
  } else {
    ShowProcessingStatusOn(false);
  }
  if (v->topScaleBar) v->topScaleBar->refreshCurPos();
  if (v->leftScaleBar) v->leftScaleBar->refreshCurPos();
}

// Moves 30 units per event, however far the wheel turned. The scroll bar limits the value to its
// own range, so no check is needed at the ends.
void TPrevStringForm::FormMouseWheel(bool down, bool ctrl) {
  QScrollBar* bar = ctrl ? myPreview->horizontalScrollBar() : myPreview->verticalScrollBar();
  bar->setValue(bar->value() + (down ? 30 : -30));
}

int32_t TPrevStringForm::ShownPageNumber() const { return myPreview->PageNumber(); }
int32_t TPrevStringForm::ShownZoomState() const { return static_cast<int32_t>(myPreview->ZoomState()); }

// Sets both copies of each option. No click is involved, so nothing is written to the layout file,
// and FormShow later keeps a close choice that is on.
void TPrevStringForm::SetOptionChecks(bool doubleSided, bool closeAfterPrint) {
  PopDoubleSideCheck->setChecked(doubleSided);
  pop2DoubleSideCheck->setChecked(doubleSided);
  PopMenuCheck->setChecked(closeAfterPrint);
  CheckThenClose->setChecked(closeAfterPrint);
}

void TPrevStringForm::SetBackground(const QImage& picture, const QRect& rect) {
  PrwBKBitmap = picture;
  PrwBKBitmapRect = rect;
}

void TPrevStringForm::ShowInControl(QWidget* parent) {
  // Set before show(), because showing runs FormShow, which must leave out the bottom panel and
  // the task's window size here.
  FInControl = true;
  // The former parent is let go first, so that its resizing no longer reaches this window.
  if (FControlParent) FControlParent->removeEventFilter(this);
  FControlParent = parent;
  // Changing the parent hides the widget, so the show() at the end is needed even if it was
  // visible before.
  setParent(parent, Qt::Widget | Qt::FramelessWindowHint);
  setWindowState(Qt::WindowNoState);
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  BootPanel->setVisible(false);
  show();
}

// Blocks until the window closes and returns how often it printed. stayOnTop takes effect only
// together with noMinimize. Flags are set before the window is shown, since changing them hides
// it.
int32_t TPrevStringForm::ShowModal(bool noMinimize, bool stayOnTop) {
  FInControl = false;
  FNoMinimize = noMinimize;
  Qt::WindowFlags flags = Qt::Dialog;
  if (noMinimize) {
    // Only a system menu and a fixed frame: no minimize or maximize button and no resizing.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    const TprnSetup& sd = ZvoPrev->SData;
    if (sd.intPreviewWindowWidth > 0 && sd.intPreviewWindowHeight > 0) {
      // FormShow sets the same size again. Without a size from the task, the fixed window covers
      // the screen's available area, which stands in for maximizing.
      setFixedSize(sd.intPreviewWindowWidth, sd.intPreviewWindowHeight);
    } else if (const QScreen* screen = this->screen()) {
      const QRect area = screen->availableGeometry();
      setFixedSize(area.size());
      move(area.topLeft());
    }
  } else {
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  setModal(true);
  // Without a person, the window waits only while the page's script can still act on it. The
  // question is asked once the event loop runs again: a timer that has just fired for the last
  // time still acts on the open window before it closes.
  const QMetaObject::Connection watch = connect(&ZvoPrev->Presence, &HostPresence::changed, this,
                                                [this] { CloseIfUnanswered(); }, Qt::QueuedConnection);
  // Covers the case where nobody can answer from the start, when no change signal would come. The
  // zero timer fires inside the loop that exec() runs.
  QTimer::singleShot(0, this, [this] { CloseIfUnanswered(); });
  exec();
  // Ends the watch with this showing; otherwise every further ShowModal would add one more
  // connection.
  disconnect(watch);
  return iPrintedTimesInView;
}

void TPrevStringForm::CloseIfUnanswered() {
  // An embedded window is not closed from here, as no caller waits for it.
  if (FInControl || !isVisible() || ZvoPrev->Presence.canAnswer()) return;
  // A print under way finishes first; then the question is asked again.
  RunWhenBuilt([this] {
    // All three conditions are tested again, because a build may have run in between and the
    // window may have been closed or become answerable.
    if (!FInControl && isVisible() && !ZvoPrev->Presence.canAnswer()) ToolButtonCloseClick();
  });
}

// Names must match exactly, including "preview_zoom_hight" as spelled. True means the command was
// known and called, even if its handler returned early because of a running build; unknown names,
// values out of range and standard exceptions give false.
bool TPrevStringForm::Doact(const QString& ActName, const Variant& ActValue) {
  try {
    if (ActName == QLatin1String("preview_gofirst")) NFirstClick();
    else if (ActName == QLatin1String("preview_goprior")) NPRIORClick();
    else if (ActName == QLatin1String("preview_gonext")) NNextClick();
    else if (ActName == QLatin1String("preview_golast")) NLastClick();
    else if (ActName == QLatin1String("preview_zoom_hight")) bbZoomHClick();
    else if (ActName == QLatin1String("preview_zoom_normal")) bbZoomNormalClick();
    else if (ActName == QLatin1String("preview_zoom_width")) bbZoomWClick();
    else if (ActName == QLatin1String("preview_zoom_in")) bbZoomInClick(bbZoomIn);
    else if (ActName == QLatin1String("preview_zoom_out")) bbZoomInClick(bbZoomOut);
    else if (ActName == QLatin1String("preview_setup")) ToolButtonSetupClick();
    else if (ActName == QLatin1String("preview_print")) ToolButtonPrintClick(nullptr);
    else if (ActName == QLatin1String("preview_close")) ToolButtonCloseClick();
    else if (ActName == QLatin1String("preview_rotate")) ToolButtonRotateClick();
    else if (ActName == QLatin1String("preview_percent")) {
      const int32_t index = ActValue.toInt32();
      if (index < 0 || index >= ComboBoxPerCent->count()) return false;
      ComboBoxPerCent->setCurrentIndex(index);
      // Setting the index emits no activated signal, so the handler is called here to apply it.
      ComboBoxPerCentCloseUp();
    } else if (ActName == QLatin1String("preview_goto") || ActName == QLatin1String("preview_goskip")) {
      if (blPrinting) return false;
      TZVPrinter* p = myPreview->ZVPrinter();
      if (!p) return false;
      // 64 bits keep the sum below from overflowing for an extreme skip. On page 3, a skip of -1
      // goes to page 2, while -3 gives 0 and is refused without moving.
      int64_t page = ActValue.toInt32();
      if (ActName == QLatin1String("preview_goskip")) page += myPreview->PageNumber();
      if (page < 1 || page > p->PageCount()) return false;
      myPreview->SetPageNumber(int32_t(page));
      RefreshStatus();
    } else {
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TPrevStringForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for example on restoring a minimized window.
  // Running FormShow for them would undo what the user has changed since, such as a hidden tool
  // bar.
  if (e->spontaneous()) return;
  try {
    FormShow();
  } catch (const std::exception&) {
    // A show option that cannot be applied leaves the window as it is.
  }
}

void TPrevStringForm::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open, since its pages are still in use by the build.
  if (blPrinting) {
    e->ignore();
    return;
  }
  // The background picture is released with the window, so a later showing has it only if
  // SetBackground is called again.
  PrwBKBitmap = QImage();
  QDialog::closeEvent(e);
}

void TPrevStringForm::wheelEvent(QWheelEvent* e) {
  // A negative vertical delta means the wheel turned towards the user, which moves the page down,
  // or sideways with Ctrl held.
  FormMouseWheel(e->angleDelta().y() < 0, e->modifiers() & Qt::ControlModifier);
  e->accept();
}

bool TPrevStringForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == myPreview->viewport() && e->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(e);
    FormMouseWheel(w->angleDelta().y() < 0, w->modifiers() & Qt::ControlModifier);
    // The event ends here; passed on, the view would scroll a second time by its own step.
    return true;
  }
  // Keeps the embedded window as large as its control. The event is not consumed, so the control
  // still handles its own resize.
  if (watched == FControlParent && e->type() == QEvent::Resize && FInControl)
    setGeometry(FControlParent->rect());
  return QDialog::eventFilter(watched, e);
}

bool TPrevStringForm::event(QEvent* e) { return QDialog::event(e); }

}  // namespace zvox
