/*
 * Shows the service's messages as real Qt windows. Boxes and dialogs are built on the stack, run
 * with exec() and read out only after they were accepted, so each call blocks until the person
 * answers and a cancelled one returns a default value. The small helpers at the top give them
 * their shared buttons, printer list and top-most, application-modal state. The wait window is the
 * exception: it is shown without blocking and lives until its indicator or its owner is destroyed.
 * The consent question builds no window here but runs the function carried by the request.
 */
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QPixmap>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/MessageService.h"

namespace zvo::ui {
namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Information: return QMessageBox::Information;
    // The question kinds land here, as would any dialog kind passed to a message box.
    default: return QMessageBox::Question;
  }
}

// Blocks until a button is pressed and returns that button's value, which ask() compares with the
// agreeing one. Closing the box with Escape counts as Cancel or No, so it never reads as
// agreement.
int runBox(MessageKind kind, const QString& caption, const QString& text, QMessageBox::StandardButtons buttons) {
  // The parent is whichever window is active at this moment; it may be null, and then the box has
  // no parent.
  QMessageBox box(iconOf(kind), caption, text, buttons, QApplication::activeWindow());
  // Without this Qt guesses the format, and a text that looks like markup would be rendered
  // instead of shown as written.
  box.setTextFormat(Qt::PlainText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec();
}

// The wait window: a tool window holding one progress bar.
class ProgressWaitIndicator : public WaitIndicator {
 public:
  // The window is a child of the owner, so Qt destroys it with the owner even while this indicator
  // still exists. That is why each method below tests its pointer first: afterwards setters do
  // nothing and getters return an empty text, 0 or false.
  explicit ProgressWaitIndicator(QWidget* owner) : window_(new QWidget(owner, Qt::Tool | Qt::WindowCloseButtonHint)) {
    bar_ = new QProgressBar(window_);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(window_);
    // Without margins the bar fills the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    window_->resize(379, 14);
    // A separate window doesn't take over its parent's font by itself, so it is copied, once, at
    // creation.
    if (owner) window_->setFont(owner->font());
  }
  // If the owner has already destroyed the window, the pointer is null and the delete does
  // nothing. The bar is a child of the window and goes with it.
  ~ProgressWaitIndicator() override { delete window_.data(); }
  void setCaption(const QString& c) override {
    if (window_) window_->setWindowTitle(c);
  }
  QString caption() const override { return window_ ? window_->windowTitle() : QString(); }
  void setMaximum(int m) override {
    if (bar_) bar_->setMaximum(m);
  }
  int maximum() const override { return bar_ ? bar_->maximum() : 0; }
  void setPosition(int p) override {
    // QProgressBar ignores a value outside its range, so set the maximum before a position that
    // needs it: 150 is dropped while the maximum is still 100.
    if (bar_) bar_->setValue(p);
  }
  int position() const override { return bar_ ? bar_->value() : 0; }
  void step() override {
    if (!bar_) return;
    // Limited to the maximum: at 100 of 100 the next step gives min(101, 100) and the bar stays
    // full.
    bar_->setValue(std::min(bar_->value() + 1, bar_->maximum()));
    // Paints now instead of queuing an update, since the caller is usually busy and may not return
    // to the event loop between steps.
    bar_->repaint();
  }
  void showModeless() override {
    if (!window_) return;
    window_->show();
    window_->raise();
  }
  void hide() override {
    if (window_) window_->hide();
  }
  bool isVisible() const override { return window_ && window_->isVisible(); }

 private:
  // The owner may free the window first.
  QPointer<QWidget> window_;
  QPointer<QProgressBar> bar_;
};

// Looks the text up in the "PrintDialog" context; a text without a translation comes back
// unchanged.
QString tr(const char* text) { return QApplication::translate("PrintDialog", text); }

// The dialogs stay above every other window, like the message boxes.
void makeTopMost(QDialog& dialog) {
  // Call this before the dialog is shown, because changing window flags hides a window that is
  // already visible.
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  dialog.setWindowModality(Qt::ApplicationModal);
}

QComboBox* printerCombo(QDialog& dialog, const QStringList& printers, int current) {
  auto* combo = new QComboBox(&dialog);
  combo->setObjectName(QStringLiteral("printer"));
  combo->addItems(printers);
  // A position outside the list falls back to the first printer: with three printers, both -1 and
  // 3 select 0.
  combo->setCurrentIndex(current >= 0 && current < printers.size() ? current : 0);
  return combo;
}

// Closing through these buttons ends exec() with Accepted or Rejected, which is all the callers
// test. The dialog owns the button box.
QDialogButtonBox* okCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

void QtMessageService::show(MessageKind kind, const QString& caption, const QString& text) {
  runBox(kind, caption, text, QMessageBox::Ok);
}

bool QtMessageService::ask(MessageKind kind, const QString& caption, const QString& text) {
  // Only this kind gets OK and Cancel; every other kind passed in is asked with Yes and No.
  if (kind == MessageKind::QuestionOkCancel)
    return runBox(kind, caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  return runBox(kind, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

PrinterChoice QtMessageService::choosePrinter(QWidget* owner, const QStringList& printers, int current) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QApplication::translate("PrintDialog", "Print"));
  auto* form = new QFormLayout(&dialog);
  auto* printer = new QComboBox(&dialog);
  printer->addItems(printers);
  printer->setCurrentIndex(current >= 0 && current < printers.size() ? current : 0);
  auto* copies = new QSpinBox(&dialog);
  copies->setRange(1, 999);
  auto* collate = new QCheckBox(&dialog);
  collate->setChecked(true);
  form->addRow(QApplication::translate("PrintDialog", "Printer"), printer);
  form->addRow(QApplication::translate("PrintDialog", "Copies"), copies);
  form->addRow(QApplication::translate("PrintDialog", "Collate"), collate);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // With no printers the dialog is never run, because the test on the left ends the condition. The
  // empty result has printer -1, so an accepted answer always names a real position.
  if (printers.isEmpty() || dialog.exec() != QDialog::Accepted) return {};
  return {printer->currentIndex(), copies->value(), collate->isChecked()};
}

PrintDialogAnswer QtMessageService::printDialog(QWidget* owner, const PrintDialogRequest& request) {
  // Leaving early on an empty list guarantees that the printer position of an accepted answer is a
  // valid one.
  if (request.printers.isEmpty()) return {};
  QDialog dialog(owner);
  dialog.setWindowTitle(tr("Print"));
  makeTopMost(dialog);
  auto* form = new QFormLayout(&dialog);
  auto* printer = printerCombo(dialog, request.printers, request.current);
  auto* copies = new QSpinBox(&dialog);
  copies->setObjectName(QStringLiteral("copies"));
  copies->setRange(1, 9999);
  // The range is set first, and the spin box then fits the value into it: a request for 0 copies
  // starts at 1.
  copies->setValue(request.copies);
  auto* collate = new QCheckBox(&dialog);
  collate->setObjectName(QStringLiteral("collate"));
  collate->setChecked(request.collate);
  form->addRow(tr("Printer"), printer);
  form->addRow(tr("Copies"), copies);
  form->addRow(tr("Collate"), collate);

  // The page range: the spin boxes keep to the pages there are.
  const int minPage = request.minPage;
  // Keeps the range in order when the request has its last page before its first: 5 and 3 become 5
  // to 5.
  const int maxPage = std::max(request.minPage, request.maxPage);
  auto* range = new QGroupBox(tr("Page range"), &dialog);
  auto* rangeLayout = new QVBoxLayout(range);
  // Both radio buttons have the group box as parent, which makes them exclude each other without a
  // button group.
  auto* all = new QRadioButton(tr("All pages"), range);
  all->setObjectName(QStringLiteral("allPages"));
  auto* pages = new QRadioButton(tr("Pages from"), range);
  pages->setObjectName(QStringLiteral("pageRange"));
  auto* from = new QSpinBox(range);
  from->setObjectName(QStringLiteral("fromPage"));
  auto* to = new QSpinBox(range);
  to->setObjectName(QStringLiteral("toPage"));
  // Must come before the values are set. A new spin box runs from 0 to 99, so page 150 of 200
  // would be cut to 99 if it were set first.
  for (QSpinBox* box : {from, to}) box->setRange(minPage, maxPage);
  from->setValue(request.fromPage);
  to->setValue(request.toPage);
  auto* pagesRow = new QHBoxLayout;
  pagesRow->addWidget(pages);
  pagesRow->addWidget(from);
  pagesRow->addWidget(new QLabel(tr("to"), range));
  pagesRow->addWidget(to);
  rangeLayout->addWidget(all);
  rangeLayout->addLayout(pagesRow);
  (request.rangeSelected ? pages : all)->setChecked(true);
  // Copies the widget pointers, not references to the local variables. The connection ends with
  // the dialog, which also owns the widgets.
  auto enableRange = [=] {
    from->setEnabled(pages->isChecked());
    to->setEnabled(pages->isChecked());
  };
  QObject::connect(pages, &QRadioButton::toggled, &dialog, enableRange);
  // The starting radio button was checked before the connection existed, so no signal has run this
  // yet. Without the call, the page boxes would be enabled although "All pages" is chosen.
  enableRange();
  form->addRow(range);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted) return {};

  PrintDialogAnswer answer;
  answer.accepted = true;
  answer.printer = printer->currentIndex();
  answer.copies = copies->value();
  answer.collate = collate->isChecked();
  // The page numbers below are filled in even when all pages were chosen, so callers must look at
  // this flag before using them.
  answer.rangeSelected = pages->isChecked();
  // A range typed backwards means the same pages.
  answer.fromPage = std::min(from->value(), to->value());
  // Entering 7 to 3 gives fromPage 3 and toPage 7.
  answer.toPage = std::max(from->value(), to->value());
  return answer;
}

PrinterSetupAnswer QtMessageService::printerSetupDialog(QWidget* owner, const PrinterSetupRequest& request) {
  if (request.printers.isEmpty()) return {};
  QDialog dialog(owner);
  dialog.setWindowTitle(tr("Print Setup"));
  makeTopMost(dialog);
  auto* form = new QFormLayout(&dialog);
  auto* printer = printerCombo(dialog, request.printers, request.current);
  auto* paper = new QComboBox(&dialog);
  paper->setObjectName(QStringLiteral("paper"));
  // A new printer brings its own papers; the chosen paper stays when it has it.
  auto refreshPapers = [&request, paper](int index) {
    // Read before clear(), which would lose the selection. On the first run the list is still
    // empty, so the requested paper is used; later it is whatever the person has selected.
    const QString chosen = paper->count() ? paper->currentText() : request.paper;
    paper->clear();
    if (request.papersOf && index >= 0) paper->addItems(request.papersOf(index));
    const int at = paper->findText(chosen);
    // With "A4" chosen, a new printer offering Letter and A4 selects position 1; one without A4
    // falls back to its first paper. If there are no papers at all, the list has no selection and
    // the answer's paper is empty.
    paper->setCurrentIndex(at >= 0 ? at : 0);
  };
  // The printer was selected before the connection below, so the first list has to be filled by
  // hand.
  refreshPapers(printer->currentIndex());
  QObject::connect(printer, &QComboBox::currentIndexChanged, &dialog, refreshPapers);
  // Portrait and landscape exclude each other because both have the dialog as parent. Any
  // orientation other than 2 starts as portrait.
  auto* portrait = new QRadioButton(tr("Portrait"), &dialog);
  portrait->setObjectName(QStringLiteral("portrait"));
  auto* landscape = new QRadioButton(tr("Landscape"), &dialog);
  landscape->setObjectName(QStringLiteral("landscape"));
  (request.orientation == 2 ? landscape : portrait)->setChecked(true);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(portrait);
  orientation->addWidget(landscape);
  form->addRow(tr("Printer"), printer);
  form->addRow(tr("Paper"), paper);
  form->addRow(tr("Orientation"), orientation);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted) return {};

  PrinterSetupAnswer answer;
  answer.accepted = true;
  answer.printer = printer->currentIndex();
  answer.paper = paper->currentText();
  answer.orientation = landscape->isChecked() ? 2 : 1;
  return answer;
}

QString QtMessageService::saveFileName(QWidget* owner, const SaveFileRequest& request) {
  QFileDialog dialog(owner, request.title);
  // Qt's own dialog, so that it can stay on top like every other dialog here.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Allows a name that doesn't exist yet. In save mode Qt itself asks before an existing file is
  // replaced, so callers need no question of their own.
  dialog.setFileMode(QFileDialog::AnyFile);
  makeTopMost(dialog);
  const QString filter = qtFileFilter(request.filter);
  // qtFileFilter() joins its entries with ";;", and splitting there gives one entry per filter. An
  // empty filter leaves the dialog's own default in place.
  if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  QString suffix = request.defaultExtension;
  // ".emf" becomes "emf". Qt adds the point itself and appends the suffix only to a name typed
  // without one, so "plan" is returned as "plan.emf".
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

QString QtMessageService::openFileName(QWidget* owner, const OpenFileRequest& request) {
  QFileDialog dialog(owner, request.title);
  // Set before the other properties, since the preview below also relies on it: only Qt's own
  // dialog has a layout that a widget can be added to.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  makeTopMost(dialog);
  const QString filter = qtFileFilter(request.filter);
  if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  if (request.picture) {
    // A preview of the picture under the cursor, as the picture dialog shows.
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    // Adds a column to the right of the existing ones: with three columns, 0 to 2, the preview
    // goes into column 3. The row span of -1 stretches it to the bottom edge.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(preview, 0, grid->columnCount(), -1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
      // A folder or a file Qt can't read as a picture gives a null pixmap, which clears the
      // preview instead of leaving the previous picture there. A 320 by 240 picture is shown at
      // 160 by 120, and smaller pictures are enlarged to fit.
      const QPixmap picture(path);
      preview->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
  }
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

std::optional<QColor> QtMessageService::chooseColor(QWidget* owner, const QColor& initial) {
  QColorDialog dialog(initial, owner);
  // Qt's own dialog is used so that the window flag set next takes effect on it.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  makeTopMost(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

ConsentAnswer QtMessageService::askConsent(QWidget*, const ConsentRequest& request) {
  // Calling an empty function would throw, so a request without one is answered as refused. The
  // function's answer is passed on unchanged.
  return request.dialog ? request.dialog() : ConsentAnswer{};
}

std::unique_ptr<WaitIndicator> QtMessageService::createWaitIndicator(QWidget* owner) {
  // The window starts hidden; the caller sets it up and then calls showModeless().
  return std::make_unique<ProgressWaitIndicator>(owner);
}

}  // namespace zvo::ui
