// The tools: moving, sizes, fonts, colours, pens, script-set values,
// alignment and same sizes, page roles and locks, the background picture and
// the status texts of an item's role.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "common/BaseProcUnit.h"
#include "common/ContentSource.h"
#include "common/Messages.h"
#include "common/TextFont.h"
#include "design/DesignTrace.h"
#include "design/CodePanel.h"
#include "design/DesignWindow.h"
#include "design/GroundSetupForm.h"
#include "platform/emf/Metafile.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/MessageService.h"

namespace zvox::design {

namespace {

// Applies the window's tool buttons and menu entries to the selected items and manages the
// background picture. A typical command walks a copy of the selection, changes each item it suits,
// calls RepaintControl to mark and redisplay it, and ends with SyncViews. Setters take tenths of a
// pixel while Left(), Top(), Width() and Height() give whole pixels, hence the factors of 10.
// Apply, cancel, restore, print and preview are passed to the adjustments object through
// runAdjustment. The background picture is held both by the window and by the holder, and
// ShowBackImage brings the window in line with the holder.
std::vector<TModiControl*> selection(TPSetupForm* h) { return h->lstSelects; }

// Packs red into the lowest byte and blue into the third, and drops alpha. Red 255, green 128,
// blue 0 gives 255 + 128 * 256 = 33023.
TColor TColorOf(const QColor& c) { return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16)); }

}  // namespace

void DesignWindow::ButtonEnable(bool on) {
  if (adjustments) adjustments->ButtonEnable(on);
  MirrorButtons(on);
}

void DesignWindow::MirrorButtons(bool on) {
  // The adjustments object, when there is one, decides whether Apply and Cancel are enabled. The
  // argument counts only without it, so passing false does not by itself turn the buttons off.
  const bool apply = adjustments ? adjustments->applyEnabled() : on;
  ButtonApply->setEnabled(apply);
  ButtonCancel->setEnabled(apply);
  if (QAction* all = MenuEntry(QStringLiteral("NDefaultAll")))
    all->setEnabled(!adjustments || adjustments->restoreAllEnabled());
}

namespace {

// One of the adjustments' steps from a button or menu entry; a failure is traced and the views
// still follow the model.
template <typename Step>
void runAdjustment(DesignWindow& w, Step step, const char* where, bool mirror) {
  try {
    step();
  } catch (...) {
    zvo::trace::dropped(designTrace(), where);
  }
  // Print and preview pass mirror as false and leave the state of the buttons alone.
  if (mirror) w.MirrorButtons(false);
  w.SyncViews();
}

}  // namespace

void DesignWindow::ButtonApplyClick() {
  runAdjustment(*this, [this] { adjustments->apply(); }, "DesignWindow::ButtonApplyClick", true);
}

void DesignWindow::ButtonCancelClick() {
  runAdjustment(*this, [this] { adjustments->cancel(); }, "DesignWindow::ButtonCancelClick", true);
}

void DesignWindow::NDefaultAllClick() {
  runAdjustment(*this, [this] { adjustments->restoreAll(); }, "DesignWindow::NDefaultAllClick", true);
}

void DesignWindow::ButtonPrintClick() {
  runAdjustment(*this, [this] { adjustments->print(); }, "DesignWindow::ButtonPrintClick", false);
}

void DesignWindow::ButtonPreviewClick() {
  runAdjustment(*this, [this] { adjustments->preview(); }, "DesignWindow::ButtonPreviewClick", false);
}

void DesignWindow::NCreateCodeClick() {
  try {
    if (codePanel) codePanel->generate(true);
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::NCreateCodeClick");
  }
}

// The common end of an item edit. Call it after the setters, since it displays the item's current
// values; m must not be null, though its view may be missing.
void DesignWindow::RepaintControl(TModiControl* m) {
  dispControlPos(m);
  m->blChanged = true;
  m->PaintPoints();
  ButtonEnable(true);
  if (ItemView* v = viewOf(m)) v->update();
}

void DesignWindow::dispHeadFootCaption(TModiControl* m) {
  // The paper has no role text, so the panel is emptied for it just as for no item.
  if (!m || m == holder->PaperControl.get()) {
    StatusPanels[0]->clear();
    return;
  }
  const int group = LanguageGroup();
  StatusPanels[0]->setText(LockText(m->hnHorzOrnt(), m->hnVertOrnt(), group) +
                           RoleSuffix(m->ptPageType(), m->hnVertOrnt(), group));
}

void DesignWindow::BTRightClick(QObject* sender) {
  // One click moves by 10 tenths, which is 1 pixel, and with Ctrl by 10 pixels.
  const int step = input->ctrlDown() ? 100 : 10;
  for (TModiControl* m : selection(holder)) {
    if (sender == BTLeft) m->Seti10Left(m->i10Left() - step);
    if (sender == BTRight) m->Seti10Left(m->i10Left() + step);
    if (sender == BTUp) m->Seti10Top(m->i10Top() - step);
    if (sender == BTDown) m->Seti10Top(m->i10Top() + step);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::EditWidthEnter() {
  bool ok = false;
  const int v = EditWidth->text().trimmed().toInt(&ok);
  // Text that is not a whole number changes nothing, not even the items' changed marks.
  if (!ok) return;
  for (TModiControl* m : selection(holder)) {
    // The typed number is converted by getDspPXbyZVO first. Its result counts as whole pixels and
    // is multiplied by 10 for the setter.
    m->Seti10Width(holder->getDspPXbyZVO(v) * 10);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::EditHeightEnter() {
  bool ok = false;
  const int v = EditHeight->text().trimmed().toInt(&ok);
  if (!ok) return;
  for (TModiControl* m : selection(holder)) {
    m->Seti10Height(holder->getDspPXbyZVO(v) * 10);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::UpWidthButtonClick(QObject* sender) {
  // Both width buttons arrive here, and a sender other than UpWidthButton shrinks. The step of 10
  // is one pixel.
  const int d = sender == UpWidthButton ? 10 : -10;
  for (TModiControl* m : selection(holder)) {
    m->Seti10Width(m->i10Width() + d);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::UpHeightButtonClick(QObject* sender) {
  const int d = sender == UpHeightButton ? 10 : -10;
  for (TModiControl* m : selection(holder)) {
    m->Seti10Height(m->i10Height() + d);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::EditFontSizeEnter() {
  bool ok = false;
  // Read with the application's default locale, so where the decimal sign is a comma, "10,5" is
  // accepted.
  const double v = QLocale().toDouble(EditFontSize->text().trimmed(), &ok);
  // A size or pen width below 1 is ignored like a number that cannot be read.
  if (!ok || v < 1) return;
  for (TModiControl* m : selection(holder)) {
    // The same box serves two values: a font size for text and bar codes, which may have a
    // fraction, and a pen width for shapes, which is rounded, so 2.6 becomes 3.
    if (m->TextControl() || m->BarCodeControl()) {
      m->SetTextFontSize(v);
    } else if (ShapeData* s = m->ShapeControl()) {
      if (RoundInt(v) < 1) continue;
      s->Shape.Pen.Width = RoundInt(v);
    } else {
      continue;
    }
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::stepTextSize(TModiControl* m, double delta) {
  if (m->TextControl() || m->BarCodeControl()) {
    const double v = m->GetTextFontSize() + delta;
    // A step that would end below 1 is refused rather than cut to 1: 1.5 minus 1 leaves the size
    // at 1.5. The item is then not marked as changed either.
    if (v < 1) return;
    m->SetTextFontSize(v);
  } else if (ShapeData* s = m->ShapeControl()) {
    if (s->Shape.Pen.Width + delta < 1) return;
    s->Shape.Pen.Width += static_cast<int>(delta);
  } else {
    return;
  }
  RepaintControl(m);
}

void DesignWindow::UpFontSizeButtonClick(QObject* sender) {
  for (TModiControl* m : selection(holder)) stepTextSize(m, sender == UpFontSizeButton ? 1 : -1);
  SyncViews();
}

void DesignWindow::EditAngleEnter() {
  bool ok = false;
  const int v = EditAngle->text().trimmed().toInt(&ok);
  if (!ok) return;
  for (TModiControl* m : selection(holder)) {
    m->SetintAngle(v);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::UpAngleButtonClick(QObject* sender) {
  const int sign = sender == UpAngleButton ? 1 : -1;
  for (TModiControl* m : selection(holder)) {
    const TQBCode* code = m->BarCodeControl();
    // QR and PDF417 codes turn by quarter turns, so one that starts at 0 goes to 90 and then 180.
    // Other items turn by one degree.
    const int step = code && (code->IsQRCode() || code->IsPDF417()) ? 90 : 1;
    m->SetintAngle(m->GetintAngle() + sign * step);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::ToolBoldClick(QObject* sender) {
  const int bit = sender == ToolBold ? fsBold : sender == ToolItalic ? fsItalic : fsUnderline;
  for (TModiControl* m : selection(holder)) {
    TRichMemoEdit* edit = m->TextControl();
    if (!edit) continue;
    // Toggles the style for each item on its own. In a mixed selection the bold items become plain
    // and the plain ones bold.
    edit->FontStyle ^= bit;
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::TAligtLeftClick(QObject* sender) {
  // The three alignment buttons have a second meaning for images, where they choose crop, stretch
  // or proportional in the same order.
  const int which = sender == TAligtLeft ? 0 : sender == TAligtCenter ? 1 : 2;
  for (TModiControl* m : selection(holder)) {
    if (m->ObjectType() == cdtImage) {
      const TPRNImgMode mode = which == 0 ? cstCrop : which == 1 ? cstStretch : cstProport;
      // An item that already has the wanted mode is skipped before RepaintControl, so it is not
      // marked as changed.
      if (m->hnImgMode() == mode) continue;
      m->SethnImgMode(mode);
    } else if (TRichMemoEdit* edit = m->TextControl()) {
      const TAlignment a = which == 0 ? taLeftJustify : which == 1 ? taCenter : taRightJustify;
      if (edit->Alignment == a) continue;
      edit->Alignment = a;
    } else {
      continue;
    }
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::SpeedColorClick() {
  const std::optional<QColor> chosen = zvo::ui::messages().chooseColor(this, ColorDialogColor);
  // A cancelled dialog returns no colour. Nothing changes then, and the colour remembered for the
  // next opening stays as well.
  if (!chosen) return;
  ColorDialogColor = *chosen;
  const TColor c = TColorOf(*chosen);
  for (TModiControl* m : selection(holder)) {
    // The colour goes to whichever part the item has: the font, the pen or the bars. An item with
    // none of these is skipped and keeps its changed mark as it was.
    if (TRichMemoEdit* edit = m->TextControl())
      edit->FontColor = c;
    else if (ShapeData* s = m->ShapeControl())
      s->Shape.Pen.Color = c;
    else if (TQBCode* code = m->BarCodeControl())
      code->SetFrontColor(c);
    else
      continue;
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::ToolDshSolidClick(QObject* sender) {
  // The button carries the pen style in its Tag property. A sender without that property gives 0.
  const int style = sender->property("Tag").toInt();
  for (TModiControl* m : selection(holder)) {
    ShapeData* s = m->ShapeControl();
    if (!s || s->Shape.GetPenStyle() == style) continue;
    s->Shape.SetPenStyle(style);
    RepaintControl(m);
    // A style other than 0 brings a wider pen down to width 1. RepaintControl runs again because
    // its first call displayed the old width. An item that already had this style was skipped
    // above and keeps its width.
    if (style != 0 && s->Shape.Pen.Width > 1) {
      s->Shape.Pen.Width = 1;
      RepaintControl(m);
    }
  }
  SyncViews();
}

void DesignWindow::ComboBoxFontChange() {
  const QString name = ComboBoxFont->currentText();
  for (TModiControl* m : selection(holder)) {
    TRichMemoEdit* edit = m->TextControl();
    if (!edit) continue;
    edit->FontName = name;
    // The charset is derived from the font name, so the two have to be changed together, as
    // NDefaultFontClick also does.
    edit->FontCharset = CharsetForFont(name, ZvoMain);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::NDefaultPosClick() {
  for (TModiControl* m : selection(holder)) {
    m->Seti10Left(m->i10DefLeft());
    m->Seti10Top(m->i10DefTop());
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::NDefaultSizeClick() {
  TModiControl* last = nullptr;
  for (TModiControl* m : selection(holder)) {
    m->Seti10Width(m->i10DefWidth());
    m->Seti10Height(m->i10DefHeight());
    RepaintControl(m);
    last = m;
  }
  if (last) {
    dispControlPos(last);
    EnableLnkButton(last);
  }
  SyncViews();
}

void DesignWindow::NDefaultFontClick() {
  TModiControl* last = nullptr;
  for (TModiControl* m : selection(holder)) {
    // For text this restores more than the font: height and alignment go back to their defaults
    // too, while width and position stay.
    if (TRichMemoEdit* edit = m->TextControl()) {
      edit->FontName = m->strDefFontName();
      edit->FontCharset = CharsetForFont(m->strDefFontName(), ZvoMain);
      edit->FontColor = m->fcDefFontColor();
      m->SetTextFontSize(m->GetDefTextFontSize());
      edit->FontStyle = m->fsDefFontStyle();
      m->Seti10Height(m->i10DefHeight());
      edit->Alignment = m->alDefAlignment();
    } else if (ShapeData* s = m->ShapeControl()) {
      // A shape gets back its type and pen. Its default pen colour is kept in the same field as
      // the default font colour.
      s->Shape.SetShapeType(m->stDefShapeType());
      s->Shape.Pen.Width = m->intDefPenWidth();
      s->Shape.SetPenStyle(m->psDefPenStyle());
      s->Shape.Pen.Color = m->fcDefFontColor();
    } else {
      continue;
    }
    RepaintControl(m);
    last = m;
  }
  if (last) {
    dispControlPos(last);
    EnableLnkButton(last);
  }
  SyncViews();
}

// Serves both axes: vertical selects tops and heights instead of lefts and widths. The command is
// recognised by the action's object name, so renaming an action without changing the strings here
// disables it.
void DesignWindow::alignHorizontal(QAction* sender, bool vertical) {
  const QString n = sender->objectName();
  const bool toMin = n == QLatin1String(vertical ? "NGoTop" : "NGoLeft");
  const bool toMax = n == QLatin1String(vertical ? "NGoBottom" : "NGoRight");
  const bool centre = n == QLatin1String(vertical ? "NGoUDCenter" : "NGoLRCenter");
  const bool equal = n == QLatin1String(vertical ? "NGoUDEque" : "NGoLREque");
  const std::vector<TModiControl*> sel = selection(holder);
  auto pos = [vertical](TModiControl* m) { return vertical ? m->Top() : m->Left(); };
  auto size = [vertical](TModiControl* m) { return vertical ? m->Height() : m->Width(); };
  auto place = [vertical](TModiControl* m, int v) { vertical ? m->Seti10Top(v * 10) : m->Seti10Left(v * 10); };
  TModiControl* paper = holder->PaperControl.get();
  // The search for the smallest position starts at the paper's size, which therefore caps it. With
  // a paper 800 wide and all items at 900, aligning left puts them at 800.
  int smallest = vertical ? paper->Height() : paper->Width();
  const int paperSize = smallest;
  int greatestEnd = 0;
  for (TModiControl* m : sel) {
    smallest = std::min(smallest, pos(m));
    greatestEnd = std::max(greatestEnd, pos(m) + size(m));
  }
  if (toMin) {
    for (TModiControl* m : sel) place(m, smallest), RepaintControl(m);
  } else if (toMax) {
    if (greatestEnd >= 1)
      for (TModiControl* m : sel) place(m, greatestEnd - size(m)), RepaintControl(m);
  } else if (centre) {
    if (greatestEnd - smallest >= 0) {
      // Items are centred on the middle of the span they cover together. For a span from 100 to
      // 300, half is 100, and an item 60 wide goes to 100 + 100 - 30 = 170.
      const int half = RoundInt((greatestEnd - smallest) / 2.0);
      for (TModiControl* m : sel) place(m, smallest + half - RoundInt(size(m) / 2.0)), RepaintControl(m);
    }
  } else if (equal && sel.size() >= 3 && smallest < paperSize) {
    int greatest = 0;
    for (TModiControl* m : sel) greatest = std::max(greatest, pos(m));
    // The step is between left or top edges, not between the gaps. Four items with positions from
    // 0 to 300 give 300 / 3 = 100.
    const int step = RoundInt((greatest - smallest) / static_cast<double>(sel.size() - 1));
    int k = 0;
    for (TModiControl* m : sel) {
      // Items at either extreme stay put and use up no step. The others take their places in
      // selection order, not by position: with a step of 100, the first one met goes to 100 and
      // the next to 200.
      if (pos(m) == smallest || pos(m) == greatest) continue;
      ++k;
      place(m, smallest + step * k);
      RepaintControl(m);
    }
  }
  SyncViews();
}

void DesignWindow::NGoLeftClick(QAction* sender) { alignHorizontal(sender, false); }
void DesignWindow::NGoTopClick(QAction* sender) { alignHorizontal(sender, true); }

// Gives the selected items one common width or height. The action's name selects smallest or
// largest, and any other name means the average.
void DesignWindow::sameSize(QAction* sender, bool height) {
  const QString n = sender->objectName();
  const std::vector<TModiControl*> sel = selection(holder);
  auto size = [height](TModiControl* m) { return height ? m->Height() : m->Width(); };
  TModiControl* paper = holder->PaperControl.get();
  int target = 0;
  if (n == QLatin1String(height ? "NMinHigh" : "NMinWidth")) {
    // Starting from the paper's size means the smallest size found can never exceed the paper.
    target = height ? paper->Height() : paper->Width();
    for (TModiControl* m : sel) target = std::min(target, size(m));
  } else if (n == QLatin1String(height ? "NMaxhigh" : "NMaxWidth")) {
    for (TModiControl* m : sel) target = std::max(target, size(m));
  } else {
    // An empty selection has no average, and going on would divide by zero.
    if (sel.empty()) return;
    long long sum = 0;
    for (TModiControl* m : sel)
      if (size(m) > 0) sum += size(m);
    // The division is done in floating point and then rounded: widths 40, 60 and 110 give 210 / 3
    // = 70.
    target = RoundInt(static_cast<double>(sum) / sel.size());
  }
  for (TModiControl* m : sel) {
    height ? m->Seti10Height(target * 10) : m->Seti10Width(target * 10);
    RepaintControl(m);
  }
  SyncViews();
}

void DesignWindow::NMinWidthClick(QAction* sender) { sameSize(sender, false); }
void DesignWindow::NMinHighClick(QAction* sender) { sameSize(sender, true); }

void DesignWindow::NCenterHeadClick(QAction* sender) {
  const QString n = sender->objectName();
  TModiControl* paper = holder->PaperControl.get();
  // One row for each menu entry, found by the action's object name. A new entry needs only a row
  // here with the matching name.
  struct Role {
    const char* name;
    TPRNPageType role;
    int horz;  // -1 keeps the lock
    int vert;
  };
  static const Role kRoles[] = {
      {"NLongText", cptMulPage, -1, -1},       {"NNoHeadFoot", cptPageData, -1, -1},
      {"NPageNumber", cptPageNo, -1, -1},      {"NPageCount", cptPageCount, -1, -1},
      {"NLeftHead", cptHeadFoot, chnLeft, cvnTop},     {"NCenterHead", cptHeadFoot, chnCenter, cvnTop},
      {"NRightHead", cptHeadFoot, chnRight, cvnTop},   {"NClientHead", cptHeadFoot, chnClient, cvnTop},
      {"NLeftFoot", cptHeadFoot, chnLeft, cvnBottom},  {"NCenterFoot", cptHeadFoot, chnCenter, cvnBottom},
      {"NRightFoot", cptHeadFoot, chnRight, cvnBottom}, {"NClientFoot", cptHeadFoot, chnClient, cvnBottom},
  };
  const Role* r = nullptr;
  for (const Role& row : kRoles)
    if (n == QLatin1String(row.name)) r = &row;
  // A name that is not in the table leaves the selection as it is.
  if (!r) return;
  for (TModiControl* m : selection(holder)) {
    if (m == paper) continue;
    // Page number and page count need a text item. Other items are skipped with a warning each,
    // and the loop goes on to the rest of the selection.
    if ((r->role == cptPageNo || r->role == cptPageCount) && !m->TextControl()) {
      ShowWarning(LanguageText(u"\"页号属性\"只能对\"文本项\"！", u"\"PageNumber\" only in \"ADD_PRINT_TEXT\"!",
                               u"\"頁號屬性\"只能對\"文本項\"！"));
      continue;
    }
    m->SetptPageType(r->role);
    if (r->horz >= 0) m->SethnHorzOrnt(static_cast<TPRNHorzOrient>(r->horz));
    if (r->vert >= 0) m->SethnVertOrnt(static_cast<TPRNVertOrient>(r->vert));
    holder->DispHeadFootColor(m);
    dispHeadFootCaption(m);
    // Marks the item and refreshes its view without RepaintControl, as this command sets no
    // position or size.
    m->blChanged = true;
    ButtonEnable(true);
    if (ItemView* v = viewOf(m)) v->update();
  }
}

void DesignWindow::NPosLeftClick(QAction* sender) { setPositionLock(sender->data().toInt(), true); }

void DesignWindow::NPosTopClick(QAction* sender) { setPositionLock(sender->data().toInt(), false); }

// The tag is the enumerator from the action's data, and horizontal says which of the two
// enumerations it belongs to.
void DesignWindow::setPositionLock(int tag, bool horizontal) {
  TModiControl* paper = holder->PaperControl.get();
  for (TModiControl* m : selection(holder)) {
    if (m == paper) continue;
    if (horizontal) {
      m->SethnHorzOrnt(static_cast<TPRNHorzOrient>(tag));
      // Only centring moves the item at once. With a paper of 8000 tenths and an item of 2000, the
      // left becomes 3000. The other locks store the orientation and leave the position alone.
      if (tag == chnCenter) m->Seti10Left((paper->i10Width() - m->i10Width()) / 2);
    } else {
      m->SethnVertOrnt(static_cast<TPRNVertOrient>(tag));
      if (tag == cvnCenter) m->Seti10Top((paper->i10Height() - m->i10Height()) / 2);
    }
    // The centring lock has just changed the position, so only then is the full repaint with the
    // new values needed.
    if (tag == (horizontal ? int(chnCenter) : int(cvnCenter))) RepaintControl(m);
    holder->DispHeadFootColor(m);
    dispHeadFootCaption(m);
    m->blChanged = true;
    ButtonEnable(true);
  }
  SyncViews();
}

// ---- The background picture ----

QString DesignWindow::ShortenMiddle(const QString& text, int n) {
  if (text.size() <= n || n < 3) return text;
  // n counts the characters kept and the dots come on top. With n = 30 a long path keeps its first
  // 3 and last 27 characters, 33 in all with the dots, so the file name at the end stays readable.
  return text.left(3) + QStringLiteral("...") + text.right(n - 3);
}

// More than a query: when the path is not found and the menu is full, it also drops the oldest
// picture to make room. AddRecentBackground relies on this before it adds an entry.
bool DesignWindow::IsInRecentList(const QString& path) {
  if (!NLoadBKMenu) return false;
  const QList<QAction*> entries = NLoadBKMenu->actions();
  for (QAction* a : entries)
    if (a->toolTip() == path && a->property("recent").toBool()) return true;
  if (entries.size() > 30) {
    // Entries 0 and 1 are the load command and the separator, so index 2 is the oldest picture. A
    // menu of 31 entries falls to 30 here and returns to 31 when the caller adds the new one.
    QAction* oldest = entries.at(2);
    NLoadBKMenu->removeAction(oldest);
    // Removing an action from a menu does not delete it, so it is released separately, once
    // control is back in the event loop.
    oldest->deleteLater();
  }
  return false;
}

void DesignWindow::AddRecentBackground(const QString& path) {
  if (IsInRecentList(path)) return;
  QAction* load = MenuEntry(QStringLiteral("NLoadBK"));
  if (!NLoadBKMenu) {
    // The load command becomes a submenu: the command, a separator, then the pictures.
    const QString caption = load->text();
    QString shortened = caption;
    const int dots = shortened.indexOf(QStringLiteral("..."));
    // The entry that now opens a submenu loses its dots, while the command inside keeps the full
    // caption: "Load..." becomes "Load" outside only.
    if (dots >= 0) shortened.remove(dots, 3);
    NLoadBKMenu = new QMenu(this);
    NLoadBKMenu->setObjectName(QStringLiteral("NLoadBKMenu"));
    QAction* command = NLoadBKMenu->addAction(caption);
    command->setObjectName(QStringLiteral("NLoadBKCommand"));
    command->setToolTip(shortened);
    connect(command, &QAction::triggered, this, [this] { NLoadBKClick(); });
    NLoadBKMenu->addSeparator();
    // The old entry's trigger is disconnected because the command inside the submenu has taken
    // over NLoadBKClick.
    disconnect(load, &QAction::triggered, nullptr, nullptr);
    load->setText(shortened);
    load->setMenu(NLoadBKMenu);
  }
  QAction* recent = NLoadBKMenu->addAction(ShortenMiddle(path, 30));
  // The tooltip holds the full path, and both the duplicate test and reLoadImgClick read it from
  // there. The visible caption may be shortened and cannot be used for loading.
  recent->setToolTip(path);
  recent->setProperty("recent", true);
  connect(recent, &QAction::triggered, this, [this, recent] { reLoadImgClick(recent); });
}

// Reads the whole picture before touching any state, so a failure leaves the former background in
// place. It warns the user itself and then throws, so callers must catch.
void DesignWindow::loadBackground(const QString& path) {
  QImage picture;
  try {
    if (QFileInfo(path).suffix().compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0) {
      // A metafile is played onto a white picture of its own size.
      const zvo::emf::Metafile metafile = zvo::emf::Metafile::load(path);
      // Each side is limited on its own before the image is allocated. A metafile of 20000 by 5000
      // is played into 10000 by 5000 and so changes its proportions.
      const QSize size = metafile.size().boundedTo(QSize(10000, 10000));
      if (size.isEmpty()) throw std::runtime_error("an empty metafile");
      picture = QImage(size, QImage::Format_RGB32);
      // A new QImage has undefined content and a metafile paints only what its records draw, so
      // the rest must be filled first.
      picture.fill(Qt::white);
      zvo::gdi::PainterCanvas canvas(picture);
      zvo::emf::playMetafile(metafile, canvas, zvo::gdi::Rect{0, 0, size.width(), size.height()});
    } else {
      LoadPictureByType(picture, path, QFileInfo(path).suffix());
    }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::loadBackground");
    // Drops whatever a failed load may have left, because the null test below is the only sign of
    // failure.
    picture = QImage();
  }
  if (picture.isNull()) {
    // Nothing else changes: the path, the recent list and the bounds stay.
    ShowWarning(LanguageText(u"无法装载图片：", u"Cannot load the picture: ", u"無法裝載圖片：") + path);
    BackImage->update();
    // Tells the caller that loading failed, so that NLoadBKClick does not put the path into the
    // recent list.
    throw std::runtime_error("picture not loaded");
  }
  // Window and holder share one image and therefore one cache key, which ShowBackImage compares to
  // see that nothing is new.
  BackPicture = picture;
  holder->BackImagePicture = picture;
  BackImage->setPixmap(QPixmap::fromImage(picture));
  BackImage->setGeometry(1, 1, picture.width(), picture.height());
  BackImage->show();
  BackImage->lower();
  holder->strBKImgRAWContent = path;
  holder->strBKImgContent = path;
  // A freshly loaded picture starts at its natural size at (1, 1), and these bounds become both
  // the current and the default ones.
  holder->iBackImgDefLeft = holder->iBackImgLeft = BackImage->x();
  holder->iBackImgDefTop = holder->iBackImgTop = BackImage->y();
  holder->iBackImgDefWidth = holder->iBackImgWidth = BackImage->width();
  holder->iBackImgDefHeight = holder->iBackImgHeight = BackImage->height();
  holder->blBackImgByJS = false;
  BackImage->update();
}

void DesignWindow::NLoadBKClick() {
  // The background dialog edits the picture that is about to be replaced.
  if (GroundSetupForm) GroundSetupForm->close();
  holder->BackImageTag = 0;
  zvo::ui::OpenFileRequest request;
  request.title = OpenPictureDialogTitle;
  request.filter = QStringLiteral("Pictures|*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.ico;*.emf");
  request.picture = true;
  const QString path = zvo::ui::messages().openFileName(this, request);
  // An empty path means that no file was chosen, and the present background stays.
  if (path.isEmpty()) {
    BackImage->update();
    return;
  }
  try {
    // Loading comes first: if it throws, the next line is skipped and an unreadable file never
    // enters the recent list.
    loadBackground(path);
    AddRecentBackground(path);
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::NLoadBKClick");
  }
}

void DesignWindow::reLoadImgClick(QAction* sender) {
  if (!sender) return;
  if (GroundSetupForm) GroundSetupForm->close();
  holder->BackImageTag = 0;
  try {
    // The entry is already in the menu, so the recent list is not touched and its order stays as
    // it was.
    loadBackground(sender->toolTip());
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::reLoadImgClick");
  }
}

void DesignWindow::NClearBKClick() {
  BackPicture = QImage();
  // The holder's copy must go together with the window's. Otherwise the next ShowBackImage would
  // find it and show the picture again.
  holder->BackImagePicture = QImage();
  BackImage->clear();
  BackImage->hide();
  holder->blBackImgByJS = false;
  holder->strBKImgRAWContent.clear();
  holder->strBKImgContent.clear();
}

void DesignWindow::PlaceBackImage(const QRect& r) {
  BackImage->setGeometry(r);
  const QImage& picture = BackPicture;
  if (!picture.isNull()) {
    // A picture larger than this each way is stretched by the label instead of scaled here.
    constexpr int kMaxScaled = 16384;
    // The largest size of the same proportions that fits the rectangle: a picture of 400 by 200 in
    // 100 by 100 becomes 100 by 50. A negative width or height is first raised to 0.
    const QSize fitted = picture.size().scaled(r.size().expandedTo(QSize(0, 0)), Qt::KeepAspectRatio);
    if (BackImage->property("Proportional").toBool() && fitted.width() <= kMaxScaled &&
        fitted.height() <= kMaxScaled) {
      // Stretched inside the rectangle, keeping the picture's own proportions, from its top-left corner.
      BackImage->setScaledContents(false);
      BackImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // A rectangle without area leaves nothing to scale to, so the label gets an empty pixmap.
      BackImage->setPixmap(fitted.isEmpty() ? QPixmap()
                                            : QPixmap::fromImage(picture.scaled(fitted, Qt::IgnoreAspectRatio,
                                                                                Qt::SmoothTransformation)));
    } else {
      BackImage->setScaledContents(true);
      BackImage->setPixmap(QPixmap::fromImage(picture));
    }
  }
  // The holder keeps the picture's bounds for the generated code and the output.
  holder->iBackImgLeft = r.x();
  holder->iBackImgTop = r.y();
  holder->iBackImgWidth = r.width();
  holder->iBackImgHeight = r.height();
  BackImage->update();
}

void DesignWindow::ShowBackImage() {
  // The holder's picture is the source here, and the window's copy and label are brought in line
  // with it, including being cleared when the holder has none.
  const QImage& picture = holder->BackImagePicture;
  if (picture.isNull()) {
    if (BackPicture.isNull() && BackImage->isHidden()) return;
    BackPicture = QImage();
    BackImage->clear();
    BackImage->hide();
    return;
  }
  const QRect r(holder->iBackImgLeft, holder->iBackImgTop, holder->iBackImgWidth, holder->iBackImgHeight);
  // Nothing is done when the image data, the bounds and the visibility all match already, which
  // avoids scaling the picture again on repeated calls.
  if (picture.cacheKey() == BackPicture.cacheKey() && BackImage->geometry() == r && !BackImage->isHidden()) return;
  // Must come before PlaceBackImage, which draws from BackPicture.
  BackPicture = picture;
  PlaceBackImage(r);
  BackImage->show();
  // Sent to the bottom of the stack so that the picture does not cover its sibling widgets.
  BackImage->lower();
}

void DesignWindow::PanelToolTopMouseDown(QObject* sender) {
  // Remembered for any sender, while ClickSender and the timer are set only for the twelve buttons
  // that step a value.
  MouseSender = sender;
  for (QToolButton* b : {BTLeft, BTRight, BTUp, BTDown, UpFontSizeButton, DownFontSizeButton, UpAngleButton,
                         DownAngleButton, UpWidthButton, DownWidthButton, UpHeightButton, DownHeightButton})
    if (sender == b) {
      ClickSender = b;
      TimerClick->start();
    }
}

}  // namespace zvox::design
