// The property dialog's barcode tab.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "design/DialogWidgets.h"
#include "design/PropertyDialog.h"
#include "design/PropertyDialogTables.h"
#include "platform/trace/Trace.h"

namespace zvox::design {

namespace {

// A TColor keeps red in its lowest byte, then green, then blue, so 0x0000FF becomes QColor(255, 0,
// 0). Bits above the low 24 are dropped, which is why clDefault has to be sorted out before this
// call and not passed through it.
QColor QColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The reverse packing: QColor(255, 128, 0) gives 255 + 128 * 256 = 0x0080FF. Alpha is not carried
// over.
TColor TColorOf(const QColor& c) { return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// The three helpers set the object name along with the widget. Those names are also the keys in
// PropertyCaptionTable and PropertyHintTable, so a rename has to be made in both places.
QComboBox* list(QWidget* parent, const char* name, const QStringList& entries) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(entries);
  return c;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QCheckBox* check(QWidget* parent, const char* name) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

}  // namespace

// Builds the tab once, with its type-dependent parts hidden and its handlers connected last. It
// holds no item data: loadBarCode fills the widgets and shows the parts that fit the item, so this
// must run first.
void TSetPropertyStyleForm::createBarCode() {
  TabSheetBarCode = new QWidget;
  TabSheetBarCode->setObjectName(QStringLiteral("TabSheetBarCode"));
  // addTab takes over the parentless page as its child. The title starts empty; the text for this
  // tab is in PropertyCaptionTable.
  PageControl1->addTab(TabSheetBarCode, QString());
  QWidget* t = TabSheetBarCode;
  auto* g = new QGridLayout(t);
  LabelGroundColor = label(t, "LabelGroundColor");
  GroundColorColor = new ColorPanel(t);
  GroundColorColor->setObjectName(QStringLiteral("GroundColorColor"));
  BarTransparent = check(t, "BarTransparent");
  g->addWidget(LabelGroundColor, 0, 0);
  g->addWidget(GroundColorColor, 0, 1);
  g->addWidget(BarTransparent, 0, 2, 1, 2);
  LabelBarCode = label(t, "LabelBarCode");
  EditBarCode = new QLineEdit(t);
  EditBarCode->setObjectName(QStringLiteral("EditBarCode"));
  g->addWidget(LabelBarCode, 1, 0);
  g->addWidget(EditBarCode, 1, 1, 1, 3);

  // Serves both QR codes and the plain barcodes. loadBarCode hides or disables the controls that
  // don't apply to the item.
  PanelNormal_Qrcode = new QWidget(t);
  PanelNormal_Qrcode->setObjectName(QStringLiteral("PanelNormal_Qrcode"));
  auto* q = new QGridLayout(PanelNormal_Qrcode);
  CheckBoxShowBarText = check(PanelNormal_Qrcode, "CheckBoxShowBarText");
  LabelQrVersion = label(PanelNormal_Qrcode, "LabelQrVersion");
  ComboBoxQrVersion = list(PanelNormal_Qrcode, "ComboBoxQrVersion", QrVersionEntries());
  LabeCurQRVersion = label(PanelNormal_Qrcode, "LabeCurQRVersion");
  LabelQRCodeErrCorrect = label(PanelNormal_Qrcode, "LabelQRCodeErrCorrect");
  ComboBoxQRCodeErrCorrect = list(PanelNormal_Qrcode, "ComboBoxQRCodeErrCorrect", QrErrCorrectEntries());
  LabelQRNote = label(PanelNormal_Qrcode, "LabelQRNote", QStringLiteral("L:7%  M:15%  H:30%"));
  q->addWidget(CheckBoxShowBarText, 0, 0, 1, 3);
  q->addWidget(LabelQrVersion, 1, 0);
  q->addWidget(ComboBoxQrVersion, 1, 1);
  q->addWidget(LabeCurQRVersion, 1, 2);
  q->addWidget(LabelQRCodeErrCorrect, 2, 0);
  q->addWidget(ComboBoxQRCodeErrCorrect, 2, 1);
  q->addWidget(LabelQRNote, 2, 2);
  // The PDF417 panel takes the same place.
  PanelPDF417 = new QWidget(t);
  PanelPDF417->setObjectName(QStringLiteral("PanelPDF417"));
  auto* p = new QGridLayout(PanelPDF417);
  LabelPDF417Mode = label(PanelPDF417, "LabelPDF417Mode");
  ComboBoxPDF417Mode = list(PanelPDF417, "ComboBoxPDF417Mode", Pdf417ModeEntries());
  LabelPDF417ErrLevel = label(PanelPDF417, "LabelPDF417ErrLevel");
  ComboBoxPDF417ERRLevel = list(PanelPDF417, "ComboBoxPDF417ERRLevel", Pdf417ErrLevelEntries());
  LabelPDF417Cols = label(PanelPDF417, "LabelPDF417Cols");
  ComboBoxPDF417Cols = list(PanelPDF417, "ComboBoxPDF417Cols", Pdf417ColsEntries());
  LabelPDF417H_W = label(PanelPDF417, "LabelPDF417H_W");
  ComboBoxPDF417H_W = list(PanelPDF417, "ComboBoxPDF417H_W", Pdf417HWEntries());
  CheckBoxPDF417Short = check(PanelPDF417, "CheckBoxPDF417Short");
  p->addWidget(LabelPDF417Mode, 0, 0);
  p->addWidget(ComboBoxPDF417Mode, 0, 1);
  p->addWidget(LabelPDF417ErrLevel, 0, 2);
  p->addWidget(ComboBoxPDF417ERRLevel, 0, 3);
  p->addWidget(LabelPDF417Cols, 1, 0);
  p->addWidget(ComboBoxPDF417Cols, 1, 1);
  p->addWidget(LabelPDF417H_W, 1, 2);
  p->addWidget(ComboBoxPDF417H_W, 1, 3);
  p->addWidget(CheckBoxPDF417Short, 2, 0, 1, 2);
  // Both panels fill row 2 across all four columns. This works because loadBarCode shows one of
  // them at most, and a hidden widget takes no room in a grid.
  g->addWidget(PanelNormal_Qrcode, 2, 0, 1, 4);
  g->addWidget(PanelPDF417, 2, 0, 1, 4);
  LabelDataCharset = label(t, "LabelDataCharset");
  ComboBoxDataCharset = list(t, "ComboBoxDataCharset", DataCharsetEntries());
  CheckLowPrecision = check(t, "CheckLowPrecision");
  g->addWidget(LabelDataCharset, 3, 0);
  g->addWidget(ComboBoxDataCharset, 3, 1);
  g->addWidget(CheckLowPrecision, 4, 0, 1, 4);
  // Row 5 is empty and takes the spare height, which keeps rows 0 to 4 together at the top.
  g->setRowStretch(5, 1);
  // The casts give the list a single element type, QWidget*, which the loop needs. An explicitly
  // hidden child also stays hidden when its page is shown, so each of these needs its own show()
  // later.
  for (QWidget* w : {static_cast<QWidget*>(LabelDataCharset), static_cast<QWidget*>(ComboBoxDataCharset),
                     static_cast<QWidget*>(CheckLowPrecision), PanelNormal_Qrcode, PanelPDF417})
    w->hide();

  GroundColorColor->onClick = [this] { GroundColorColorClick(); };
  // clicked comes only from the user, not from setChecked, so filling the box in loadBarCode
  // doesn't write back to the item.
  connect(BarTransparent, &QCheckBox::clicked, this, [this] { BarTransparentClick(); });
  // Unlike clicked and activated, textChanged also fires on setText. The blShown test in
  // EditBarCodeChange keeps loadBarCode's own text from being written back while the dialog is
  // still loading.
  connect(EditBarCode, &QLineEdit::textChanged, this, [this] { EditBarCodeChange(); });
  for (QCheckBox* c : {CheckBoxShowBarText, CheckLowPrecision})
    connect(c, &QCheckBox::clicked, this, [this, c] { CheckBoxShowBarTextClick(c); });
  // activated fires when the user picks an entry, even the current one again, and not on
  // setCurrentIndex.
  connect(ComboBoxQrVersion, &QComboBox::activated, this, [this] { ComboBoxQrVersionCloseUp(); });
  connect(ComboBoxQRCodeErrCorrect, &QComboBox::activated, this, [this] { ComboBoxQRCodeErrCorrectCloseUp(); });
  connect(ComboBoxDataCharset, &QComboBox::activated, this, [this] { ComboBoxDataCharsetCloseUp(); });
  // The four lists share one handler, so each connection passes its own list as the sender.
  for (QComboBox* c : {ComboBoxPDF417Mode, ComboBoxPDF417ERRLevel, ComboBoxPDF417Cols, ComboBoxPDF417H_W})
    connect(c, &QComboBox::activated, this, [this, c] { ComboBoxPDF417CloseUp(c); });
  connect(CheckBoxPDF417Short, &QCheckBox::clicked, this, [this] { CheckBoxPDF417ShortClick(); });
}

// Copies the item's values into the widgets, then shows the part for its kind of code. It relies
// on createBarCode having hidden those parts, since it never hides the panel it doesn't choose.
void TSetPropertyStyleForm::loadBarCode() {
  TQBCode* b = curMCon->BarCodeControl();
  // A null control means the item is not a barcode. The tab is then hidden and its widgets are
  // left as they were.
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetBarCode), b != nullptr);
  if (!b) return;
  EditBarCode->setText(b->Value());
  CheckBoxShowBarText->setChecked(b->blShowText());
  CheckLowPrecision->setChecked(b->qbLowPrecision());
  // clDefault stands for a transparent ground and is no real colour, so the panel keeps the colour
  // it had. BarTransparentClick takes that colour when the box is unticked.
  if (b->BkColor() != clDefault) GroundColorColor->setColor(QColorOf(b->BkColor()));
  BarTransparent->setChecked(b->BkColor() == clDefault);
  // The values list has no "Auto", so a position found there is one less than the list entry:
  // version 7 is at position 4 and selects entry 5. A version that is not in the list, such as 4,
  // selects entry 0, "Auto".
  const std::vector<int>& versions = QrVersionValues();
  const auto at = std::find(versions.begin(), versions.end(), b->QRVersion());
  ComboBoxQrVersion->setCurrentIndex(at == versions.end() ? 0 : int(at - versions.begin()) + 1);
  const QString letter = b->QRErrorLevel();
  // The positions follow QrErrCorrectEntries. A letter other than L or H, an empty one included,
  // shows as M.
  ComboBoxQRCodeErrCorrect->setCurrentIndex(letter == QLatin1String("L") ? 0 : letter == QLatin1String("H") ? 2 : 1);
  // Letter case is ignored. A charset that is not in the list leaves the selection unchanged.
  for (int i = 0; i < ComboBoxDataCharset->count(); ++i)
    if (ComboBoxDataCharset->itemText(i).compare(b->Charset(), Qt::CaseInsensitive) == 0) {
      ComboBoxDataCharset->setCurrentIndex(i);
      break;
    }
  if (b->IsPDF417()) {
    LabelDataCharset->show();
    ComboBoxDataCharset->show();
    PanelPDF417->show();
    ComboBoxPDF417Mode->setCurrentIndex(b->PDF417Mode());
    // Levels start at -1 for automatic and entries at 0, so level 2 selects entry 3. Mode, columns
    // and height need no such shift.
    ComboBoxPDF417ERRLevel->setCurrentIndex(b->PDF417ERRLevel() + 1);
    ComboBoxPDF417Cols->setCurrentIndex(b->PDF417Cols());
    ComboBoxPDF417H_W->setCurrentIndex(b->PDF417H_W());
    CheckBoxPDF417Short->setChecked(b->PDF417Short());
  } else if (b->IsQRCode()) {
    PanelNormal_Qrcode->show();
    LabelDataCharset->show();
    ComboBoxDataCharset->show();
    CheckBoxShowBarText->hide();
    refreshCurrentVersion();
  } else {
    PanelNormal_Qrcode->show();
    LabeCurQRVersion->hide();
    // For other barcodes the QR settings stay visible but can't be used; the text check box above
    // them remains active.
    for (QWidget* w : {static_cast<QWidget*>(LabelQrVersion), static_cast<QWidget*>(ComboBoxQrVersion),
                       static_cast<QWidget*>(LabelQRCodeErrCorrect), static_cast<QWidget*>(ComboBoxQRCodeErrCorrect)})
      w->setEnabled(false);
  }
}

// Shows the version the control reports now, which can differ from the chosen entry, above all
// under "Auto". Handlers call it after a change of value, version, error level or charset, since
// each can affect the size of the symbol.
void TSetPropertyStyleForm::refreshCurrentVersion() {
  if (TQBCode* b = curMCon->BarCodeControl())
    LabeCurQRVersion->setText(QStringLiteral("Current:") + QString::number(b->CurVersion()));
}

void TSetPropertyStyleForm::GroundColorColorClick() {
  QColor c;
  // Cancelling the colour dialog changes neither the panel nor the item.
  if (!chooseColor(GroundColorColor->color(), &c)) return;
  GroundColorColor->setColor(c);
  if (TQBCode* b = curMCon->BarCodeControl()) b->SetBkColor(TColorOf(c));
  redrawItem();
}

void TSetPropertyStyleForm::BarTransparentClick() {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  if (!b) return;
  // Unticking brings back the panel's colour, so a colour survives being switched to transparent
  // and back.
  b->SetBkColor(BarTransparent->isChecked() ? clDefault : TColorOf(GroundColorColor->color()));
  redrawItem();
}

// Runs at every change of the text, so the control also receives half-typed values. If it throws,
// the error is traced, the typed text stays in the field and the item is still redrawn.
void TSetPropertyStyleForm::EditBarCodeChange() {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  if (!b) return;
  try {
    b->SetValue(EditBarCode->text());
    if (b->IsQRCode()) refreshCurrentVersion();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::EditBarCodeChange");
  }
  redrawItem();
}

void TSetPropertyStyleForm::CheckBoxShowBarTextClick(QObject* sender) {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  if (!b) return;
  // Two check boxes share this handler; any sender but CheckBoxShowBarText is taken as
  // CheckLowPrecision.
  if (sender == CheckBoxShowBarText) b->SetblShowText(CheckBoxShowBarText->isChecked());
  else b->SetqbLowPrecision(CheckLowPrecision->isChecked());
  redrawItem();
}

void TSetPropertyStyleForm::ComboBoxQrVersionCloseUp() {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  if (!b || !b->IsQRCode()) return;
  try {
    const int entry = ComboBoxQrVersion->currentIndex();
    // The version comes from the entry's text, not its position: entry 5 reads "7" and sets
    // version 7. Entry 0 sets 0 for automatic, and -1, no selection, sets nothing.
    if (entry == 0) b->SetQRVersion(0);
    else if (entry > 0) b->SetQRVersion(ComboBoxQrVersion->currentText().toInt());
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::ComboBoxQrVersionCloseUp");
  }
  refreshCurrentVersion();
  redrawItem();
}

void TSetPropertyStyleForm::ComboBoxQRCodeErrCorrectCloseUp() {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  if (!b || !b->IsQRCode()) return;
  // The list's text is itself the letter that the control takes.
  b->SetQRErrorLevel(ComboBoxQRCodeErrCorrect->currentText());
  refreshCurrentVersion();
  redrawItem();
}

void TSetPropertyStyleForm::ComboBoxDataCharsetCloseUp() {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  // The charset list is used for QR and PDF417 codes only, but just the QR code has a current
  // version to refresh.
  if (!b || !(b->IsQRCode() || b->IsPDF417())) return;
  b->SetCharset(ComboBoxDataCharset->currentText());
  if (b->IsQRCode()) refreshCurrentVersion();
  redrawItem();
}

void TSetPropertyStyleForm::ComboBoxPDF417CloseUp(QObject* sender) {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  if (!b || !b->IsPDF417()) return;
  // The cast holds because createBarCode connects only combo boxes here. An entry of -1 has to
  // leave before the level is worked out, or it would become level -2; entry 0 gives -1,
  // automatic.
  const int entry = static_cast<QComboBox*>(sender)->currentIndex();
  if (entry < 0) return;
  if (sender == ComboBoxPDF417Mode) b->SetPDF417Mode(entry);
  else if (sender == ComboBoxPDF417ERRLevel) b->SetPDF417ERRLevel(entry - 1);
  else if (sender == ComboBoxPDF417Cols) b->SetPDF417Cols(entry);
  else b->SetPDF417H_W(entry);
  redrawItem();
}

void TSetPropertyStyleForm::CheckBoxPDF417ShortClick() {
  if (!blShown) return;
  TQBCode* b = curMCon->BarCodeControl();
  if (!b || !b->IsPDF417()) return;
  b->SetPDF417Short(CheckBoxPDF417Short->isChecked());
  redrawItem();
}

// Puts back the values held in saved, and needs the current item to be a barcode. They are in the
// control's own units, so the entry shifts used for the lists must not be applied here. The
// widgets are not updated and nothing is redrawn.
void TSetPropertyStyleForm::restoreBarCode() {
  TQBCode* b = curMCon->BarCodeControl();
  const ItemPropertyRecord& r = saved;
  b->SetBkColor(r.barGround);
  b->SetValue(r.barValue);
  b->SetblShowText(r.barShowText);
  b->SetQRVersion(r.qrVersion);
  b->SetQRErrorLevel(r.qrErrCorrect);
  b->SetqbLowPrecision(r.barLowPrecision);
  b->SetCharset(r.charset);
  b->SetPDF417Mode(r.pdfMode);
  b->SetPDF417ERRLevel(r.pdfErrLevel);
  b->SetPDF417Cols(r.pdfCols);
  b->SetPDF417H_W(r.pdfHW);
  b->SetPDF417Short(r.pdfShort);
}

}  // namespace zvox::design
