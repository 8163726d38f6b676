// The item list, the insert menu, double clicks, the position display in the
// status bar, held tool buttons and the background check entries.
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include "common/BaseProcUnit.h"
#include "common/Messages.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "design/GroundSetupForm.h"
#include "design/PaperPropertyForm.h"
#include "common/ZvoMetafile.h"
#include "design/SetChartStyleUnit.h"

namespace zvox::design {

namespace {

// Keeps the item list, the status bar and the tool edits in step with the holder's items, and
// inserts new ones. A list line carries its item's address as a number, and handlers that turn it
// back into an item ask IsLive first, because the item may be gone. A click on the list selects
// items in the holder, while reIndexList carries an item back to its line; dispControlPos fills
// the edits and the status text from one item. Held tool buttons repeat through one timer, which
// steps whichever button ClickSender names.
QString shortened(const QString& text) { return text.size() < 50 ? text : text.left(48) + QStringLiteral("..."); }

}  // namespace

// Builds the line from the one-based index, a type word, the bounds and, for most types, the
// content. An image with index 0 at 10,20 sized 100 by 30 gives "1IMAGE:10,20,100,30 " and its
// content. Content of 50 characters or more is cut to the first 48 plus three dots.
QString DesignWindow::ItemListCaption(TModiControl* m) {
  const QString bounds = QStringLiteral("%1,%2,%3,%4").arg(m->Left()).arg(m->Top()).arg(m->Width()).arg(m->Height());
  const QString number = QString::number(m->iAllIndex + 1);
  auto withContent = [&](const char* word) {
    return number + QString::fromLatin1(word) + QLatin1Char(':') + bounds + QLatin1Char(' ') + shortened(m->strContent());
  };
  switch (m->ObjectType()) {
    case cdtPanel: return number + QStringLiteral("PAPER:") + bounds;
    case cdtHtml: return withContent("HTML");
    case cdtText: {
      // The control's own text comes first, then the stored content, then the class name unless
      // that contains "item". Text lines show no bounds.
      QString text = m->TextControl() ? m->TextControl()->Text : QString();
      if (text.isEmpty()) text = m->strContent();
      if (text.isEmpty() && !m->strItemClassName.contains(QLatin1String("item"))) text = m->strItemClassName;
      return number + QStringLiteral("TEXT:") + shortened(text);
    }
    case cdtShape: {
      static const char* const kWords[] = {"LINE", "LINE", "RECT", "ELLIPSE", "RECT_ZONE", "ELLIPSE_ZONE"};
      // Types 0 and 1 are both lines. An item without a shape control, or with a type outside 0 to
      // 5, is listed as RECT.
      const int t = m->ShapeControl() ? m->ShapeControl()->Shape.ShapeType() : 2;
      return number + QString::fromLatin1(kWords[t >= 0 && t <= 5 ? t : 2]) + QLatin1Char(':') + bounds;
    }
    case cdtHtmText: return withContent("HTM");
    case cdtUrl: return withContent("URL");
    case cdtTable: return withContent("TABLE");
    case cdtTBUrl: return withContent("URL_TABLE");
    case cdtImage: return withContent("IMAGE");
    case cdtBarCode: return withContent("BARCODE");
    case cdtChart: return withContent("CHART");
  }
  return number;
}

// Rebuilds the list from the holder, leaving out invisible items. ItemListLines holds bare
// pointers; the items stay owned by ItemControls.
void DesignWindow::ListTopPanelDblClick() {
  holder->ItemListLines.clear();
  for (auto& m : holder->ItemControls)
    if (m->Visible()) holder->ItemListLines.push_back(m.get());
  LeftListBox->clear();  // every caption is made anew
  syncList();
}

// Makes the holder's selection match the selected lines: everything is deselected first, then each
// live, visible item is selected again. The last live item among them feeds the status display.
void DesignWindow::LeftListBoxClick() {
  try {
    MainScrollFocus = false;
    ClearSelects();
    if (LeftListBox->count() == 0) return;
    TModiControl* last = nullptr;
    for (int i = 0; i < LeftListBox->count(); ++i) {
      QListWidgetItem* line = LeftListBox->item(i);
      if (!line->isSelected()) continue;
      auto* m = reinterpret_cast<TModiControl*>(line->data(Qt::UserRole).value<quintptr>());
      if (!IsLive(m)) continue;
      // Set before the visibility test, so a hidden item can still be the one shown in the status
      // bar.
      last = m;
      if (m->Visible()) {
        if (!m->Selected()) m->SetSelected(true);
        // Dragging is permitted exactly when the move tools are disabled.
        m->SetPermitDrag(!MoveToolsEnabled());
      }
    }
    if (last) {
      dispControlPos(last);
      EnableLnkButton(last);
      holder->blMulSelected = true;
    }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::LeftListBoxClick");
  }
  SyncViews();
}

// Makes the item's line the current and only selected one and renews its caption. An item without
// a line leaves every line deselected.
void DesignWindow::reIndexList(TModiControl* item) {
  try {
    if (DataListPanel->isHidden() || LeftListBox->count() == 0) return;
    QListWidgetItem* focused = LeftListBox->currentItem();
    // When the item's line is already current, the list stays as it is, which preserves a
    // selection of several lines.
    if (focused && focused->data(Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(item)) return;
    for (int i = 0; i < LeftListBox->count(); ++i) {
      QListWidgetItem* line = LeftListBox->item(i);
      const bool mine = line->data(Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(item);
      if (mine) {
        line->setText(ItemListCaption(item));
        // NoUpdate moves the current line without touching the selection, which this loop sets
        // line by line.
        LeftListBox->setCurrentItem(line, QItemSelectionModel::NoUpdate);
      }
      line->setSelected(mine);
    }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::reIndexList");
  }
}

// Works on the current line, not on the selected ones, and takes the same path as a double click
// on the item.
void DesignWindow::SetItemNameClick() {
  if (LeftListBox->count() == 0 || !LeftListBox->currentItem()) return;
  auto* m = reinterpret_cast<TModiControl*>(LeftListBox->currentItem()->data(Qt::UserRole).value<quintptr>());
  if (IsLive(m)) conOnDblClick(m);
}

void DesignWindow::MenuBringtoFrontClick() {
  for (QListWidgetItem* line : LeftListBox->selectedItems()) {
    auto* m = reinterpret_cast<TModiControl*>(line->data(Qt::UserRole).value<quintptr>());
    if (ItemView* v = IsLive(m) ? viewOf(m) : nullptr) v->raise();
  }
  // Each raise puts a view on top, so the outline goes last to stay above them.
  ShapeSelect->raise();
}

// Serves three kinds of closing: the code panel's button is known by its object name, the list's
// by its pointer, and any other sender, null included, closes the window.
void DesignWindow::CloseFormButtonClick(QObject* sender) {
  if (sender && sender->objectName() == QLatin1String("ClosePanelButton")) {
    if (RichEditPanel) RichEditPanel->hide();
  } else if (sender == CloseDataList) {
    // The width is remembered for DataListOpenClick only while the panel is really laid out; a
    // hidden panel or window would give a meaningless value.
    if (!DataListPanel->isHidden() && DataListPanel->width() > 0 && isVisible())
      DataListPanel->setProperty("StoredWidth", DataListPanel->width());
    DataListPanel->hide();
    DataListOpen->show();
    LeftListBoxTag = 1;
  } else {
    Close();
  }
}

void DesignWindow::DataListOpenClick() {
  if (!DataListPanel->isHidden()) return;
  // An unset property reads as 0, so a list that was never measured opens 75 wide.
  if (DataListPanel->property("StoredWidth").toInt() == 0) DataListPanel->setProperty("StoredWidth", 75);
  DataListOpen->hide();
  LeftListBoxTag = 1;
  DataListPanel->show();
  const int w = DataListPanel->property("StoredWidth").toInt();
  const QList<int> sizes = Splitter1->sizes();
  // The list gets its stored width and the other pane the rest: panes adding up to 600 with a
  // width of 75 become 75 and 525. The lower limit of 1 keeps the second size positive.
  Splitter1->setSizes({w, std::max(1, sizes.value(0) + sizes.value(1) - w)});
  update();
}

// Looks up the table row for the kind, adds an item of the row's class at the holder's insertion
// point, then shows it and loads the tools from it. Nothing happens outside design mode or for a
// kind without a row.
void DesignWindow::NInsertTxtClick(InsertKind kind) {
  try {
    if (!Designing()) return;
    const InsertEntry* e = nullptr;
    for (const InsertEntry& row : InsertTable())
      if (row.kind == kind) e = &row;
    if (!e) return;
    TModiControl* paper = holder->PaperControl.get();
    // The insertion point is pulled back from the right and bottom edges and stored in the holder:
    // on a paper 800 wide, 750 becomes 700.
    holder->intJustX = std::min(holder->intJustX, paper->Width() - 100);
    holder->intJustY = std::min(holder->intJustY, paper->Height() - 60);
    TPoSize size;
    // The holder's bounds are in tenths, so an insertion point of 70 is passed as 700.
    size.iTop = holder->intJustY * 10;
    size.iLeft = holder->intJustX * 10;
    size.iWidth = e->width * 10;
    size.iHeight = e->height * 10;
    const TBDUnit4 units;
    TModiControl* made = nullptr;
    switch (e->classType) {
      case cdtText: {
        const QString word = LanguageGroup() == 1 ? QStringLiteral("new text") : QStringLiteral("新加文本");
        made = holder->addPRNDataItem(QString(), cdtText, word + QString::number(holder->ItemCount() + 1), true, units,
                                      size);
        break;
      }
      case cdtHtmText: made = holder->addPRNDataItem(QString(), cdtHtmText, DemoHtmlContent(), true, units, size); break;
      case cdtTable: made = holder->addPRNDataItem(QString(), cdtTable, DemoTableContent(), true, units, size); break;
      case cdtUrl:
      case cdtTBUrl:
        made = holder->addPRNDataItem(QString(), e->classType, QStringLiteral("about:URL"), true, units, size);
        break;
      case cdtImage: made = holder->addPRNDataItem(QString(), cdtImage, DemoImageContent(), true, units, size); break;
      case cdtShape:
        made = holder->addPRNShapeItem(holder->pDefaultPenStyle, holder->pDefaultPenWidth, e->shapeType,
                                       Variant(static_cast<int32_t>(holder->pDefaultFontColor)), true, units, size);
        break;
      case cdtBarCode:
        // The new code takes the type currently shown in the bar code combo box.
        made = holder->addPRNBarCode(QString(), BarComboBox->currentText(), QStringLiteral("123456789012"), true,
                                     units, size);
        break;
      case cdtChart: {
        const QString type = chartTypePicker ? chartTypePicker() : QString();
        // An empty choice leaves before anything is added, so the paper stays unchanged.
        if (type.isEmpty()) return;
        made = holder->addPRNChart(QString(), type, QString(), true, units, size);
        break;
      }
      default: break;
    }
    // Also covers table rows whose class has no case above.
    if (!made) return;
    // The holder shows items added while the window is embedded; a modal window shows them here.
    if (!holder->blOnLineDesign || !made->Selected()) holder->ShowNewItem(made, true);
    made->blChanged = true;
    SyncViews();
    attach(made);
    made->SetPermitDrag(!MoveToolsEnabled());
    dispControlPos(made);
    EnableLnkButton(made);
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::NInsertTxtClick");
  }
}

// Chooses the dialog for an item. The paper's dialog opens in any mode; other items need design
// mode, and outside it the configured message appears unless it is blank.
void DesignWindow::conOnDblClick(TModiControl* item) {
  if (!item) return;
  if (item == holder->PaperControl.get()) {
    // An open paper dialog is cancelled first; a new one takes its place.
    if (PaperPropertyForm) PaperPropertyForm->ButtonOKClick(PaperPropertyForm->ButtonCancel);
    PaperPropertyForm = new TPaperPropertyForm(this);
    blPaperPropertyFormShown = true;
    PaperPropertyForm->setWindowIcon(GetHostIcon());
    QPalette p = PaperPropertyForm->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Window));
    PaperPropertyForm->setPalette(p);
    PaperPropertyForm->setAutoFillBackground(true);
    PaperPropertyForm->Open();
    return;
  }
  if (!Designing()) {
    const QString text = ZvoMain->ShowModeOption.strPropertyDisbleMessage;
    if (!text.trimmed().isEmpty()) ShowWarning(text);
    return;
  }
  if (TZvoChart* chart = item->ChartControl()) {
    // One chart style dialog at a time: an open one is cancelled first.
    if (SetChartStyleForm) SetChartStyleForm->ButtonOKClick(SetChartStyleForm->ButtonCancel);
    auto* form = new TSetChartStyleForm(this);
    SetChartStyleForm = form;
    blSetChartStyleShown = true;
    form->setWindowIcon(GetHostIcon());
    form->curSetupForm = this;
    form->curMCon = item;
    form->selZvoChart = chart;
    form->Open();
    return;
  }
  // A chart item without a chart control opens nothing, rather than falling through to the general
  // property dialog.
  if (item->ObjectType() == cdtChart) return;
  ShowPropertyDialog(item);
}

// Loads the edits, the status text and the tools from one item. The code panel is hidden first,
// even when the item is null.
void DesignWindow::dispControlPos(TModiControl* m) {
  if (RichEditPanel) RichEditPanel->hide();
  if (!m || !ZvoMain) return;
  EditWidth->setText(QString::number(holder->getZvoPXbyDSP(m->Width())));
  EditHeight->setText(QString::number(holder->getZvoPXbyDSP(m->Height())));
  EditAngle->setText(QString::number(m->GetintAngle()));
  TModiControl* paper = holder->PaperControl.get();
  const int ppi = ZvoMain->iPixelsPerInch;
  const TBDUnit4& u = m->p4BoundUnit4;
  // Each value is formatted in the item's own unit for that side, with the paper's extent on the
  // same axis as its base: height for top and height, width for left and width.
  auto fmt = [&](int value, int unit, int base) { return FormatLengthWithUnit(value, unit, base, ppi, true); };
  const QString text = QStringLiteral("Top:") + fmt(m->i10Top(), u.iTopUnit, paper->i10Height()) +
                       QStringLiteral("   Left:") + fmt(m->i10Left(), u.iLeftUnit, paper->i10Width()) +
                       QStringLiteral("   Width:") + fmt(m->i10Width(), u.iWidthUnit, paper->i10Width()) +
                       QStringLiteral("   Height:") + fmt(m->i10Height(), u.iHeightUnit, paper->i10Height());
  StatusPanels[1]->setText(text);
  if (isVisible()) {
    const int needed = StatusPanels[1]->fontMetrics().horizontalAdvance(text) + 8;
    // The minimum only grows, so the panel does not jump back and forth as the text changes
    // length.
    if (StatusPanels[1]->minimumWidth() < needed) StatusPanels[1]->setMinimumWidth(needed);
  }
  // Restored each time, because the shape branch below relabels it.
  LabelSize->setText(LanguageGroup() == 1 ? QStringLiteral("Size") : QStringLiteral("大小"));
  if (m->TextControl()) {
    EditFontSize->setText(QString::number(m->GetTextFontSize()));
    ComboBoxFont->setEditText(m->FontName());
    // The colour holds red in its lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    ColorDialogColor = QColor(m->Color() & 0xFF, (m->Color() >> 8) & 0xFF, (m->Color() >> 16) & 0xFF);
    ComboBoxFont->setVisible(layout.groupVisible[1]);
    BarComboBox->hide();
  } else if (m->ChartControl()) {
    EditFontSize->setText(QString::number(RoundInt(m->GetTextFontSize())));
    ComboBoxFont->setEditText(m->FontName());
  } else if (m->ShapeControl()) {
    // For shapes the font size edit shows the pen width, and its label changes to match.
    EditFontSize->setText(QString::number(m->PenWidth()));
    ColorDialogColor = QColor(m->Color() & 0xFF, (m->Color() >> 8) & 0xFF, (m->Color() >> 16) & 0xFF);
    LabelSize->setText(LanguageText(u"线宽", u"Thick", u"線寬"));
  } else if (const TQBCode* code = m->BarCodeControl(); code && isVisible()) {
    const int index = code->intCodeType();
    // The code type serves directly as the combo index; one outside the list leaves the choice as
    // it was.
    if (index >= 0 && index < BarComboBox->count()) BarComboBox->setCurrentIndex(index);
    if (layout.groupVisible[1]) BarComboBox->show();
    ComboBoxFont->hide();
    EditFontSize->setText(QString::number(m->GetTextFontSize()));
    ColorDialogColor = QColor(code->FrontColor() & 0xFF, (code->FrontColor() >> 8) & 0xFF,
                              (code->FrontColor() >> 16) & 0xFF);
  }
  dispHeadFootCaption(m);
}

void DesignWindow::BTRightMouseMove(QWidget* sender) {
  try {
    if (!sender) return;
    StatusPanels[2]->setText(sender->toolTip());
    // Paints at once instead of waiting for the event loop.
    StatusPanels[2]->repaint();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::BTRightMouseMove");
  }
}

void DesignWindow::TimerClickTimer() {
  if (!ClickSender) return;
  // An interval of 500 marks the first tick of a held button. That tick only shortens the interval
  // to 80; stepping starts with the next one, so a short press does not repeat.
  if (TimerClick->interval() == 500) {
    TimerClick->setInterval(80);
    return;
  }
  QObject* b = ClickSender;
  if (b == BTLeft || b == BTRight || b == BTUp || b == BTDown)
    BTRightClick(b);
  else if (b == UpFontSizeButton || b == DownFontSizeButton)
    UpFontSizeButtonClick(b);
  else if (b == UpAngleButton || b == DownAngleButton)
    UpAngleButtonClick(b);
  else if (b == UpWidthButton || b == DownWidthButton)
    UpWidthButtonClick(b);
  else if (b == UpHeightButton || b == DownHeightButton)
    UpHeightButtonClick(b);
}

void DesignWindow::BTRightMouseUp() {
  TimerClick->stop();
  // The long interval must be put back, since TimerClickTimer recognises the first tick of the
  // next press by it.
  TimerClick->setInterval(500);
}

void DesignWindow::BarComboBoxCloseUp() {
  // Loops over a copy, so changes to the selection during the work cannot upset the iteration.
  // Items that are not bar codes are passed over.
  for (TModiControl* m : std::vector<TModiControl*>(holder->lstSelects))
    if (TQBCode* code = m->BarCodeControl()) {
      code->SetCodeType(BarComboBox->currentText());
      RepaintControl(m);
    }
}

void DesignWindow::BKCheckItemClick() {
  // The entry is checkable: Qt has already toggled its mark.
  QAction* a = MenuEntry(QStringLiteral("BKCheckItem"));
  int& v = ZvoMain->ShowModeOption.intBkImageInPrew;
  // Clearing the mark stores 0. Setting it keeps a positive value and lifts others to 1: 2 stays
  // 2, while 0 or -1 becomes 1.
  if (!a->isChecked())
    v = 0;
  else if (v <= 0)
    v = 1;
}

// Follows the rule of BKCheckItemClick, but for the printing option.
void DesignWindow::BKPrintCheckItemClick() {
  QAction* a = MenuEntry(QStringLiteral("BKPrintCheckItem"));
  int& v = ZvoMain->ShowModeOption.intBkImagePrint;
  if (!a->isChecked())
    v = 0;
  else if (v <= 0)
    v = 1;
}

// The guarded pointer turns null when the dialog is destroyed, and the next call then builds a new
// one. The skin colour is read only at creation, so a dialog that is shown again keeps its colour.
void DesignWindow::NSetupBKClick() {
  try {
    // Created when none exists; shown again while it exists.
    if (!GroundSetupForm) {
      GroundSetupForm = new TGroundSetupForm(this);
      GroundSetupForm->setWindowIcon(GetHostIcon());
      const TColor c =
          GetSkinColor(ZvoMain->ShowModeOption.fineColor, ZvoMain->defShowModeOption.fineColor.clCustomColor);
      QPalette p = GroundSetupForm->palette();
      p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      GroundSetupForm->setPalette(p);
      GroundSetupForm->setAutoFillBackground(true);
      blGroundSetupFormShown = true;
    }
    GroundSetupForm->Open();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::NSetupBKClick");
  }
}

}  // namespace zvox::design
