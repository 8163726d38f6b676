#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include "MessageService.h"

namespace zvo::ui {
namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Information: return QMessageBox::Information;
    default: return QMessageBox::Question;
  }
}

int runBox(MessageKind kind, const QString& caption, const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(iconOf(kind), caption, text, buttons, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec();
}

// The wait window: a tool window holding one progress bar.
class ProgressWaitIndicator : public WaitIndicator {
 public:
  explicit ProgressWaitIndicator(QWidget* owner) : window_(new QWidget(owner, Qt::Tool | Qt::WindowCloseButtonHint)) {
    bar_ = new QProgressBar(window_);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    window_->resize(379, 14);
    if (owner) window_->setFont(owner->font());
  }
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
    if (bar_) bar_->setValue(p);
  }
  int position() const override { return bar_ ? bar_->value() : 0; }
  void step() override {
    if (!bar_) return;
    bar_->setValue(std::min(bar_->value() + 1, bar_->maximum()));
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

}  // namespace

void QtMessageService::show(MessageKind kind, const QString& caption, const QString& text) {
  runBox(kind, caption, text, QMessageBox::Ok);
}

bool QtMessageService::ask(MessageKind kind, const QString& caption, const QString& text) {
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
  if (printers.isEmpty() || dialog.exec() != QDialog::Accepted) return {};
  return {printer->currentIndex(), copies->value(), collate->isChecked()};
}

std::unique_ptr<WaitIndicator> QtMessageService::createWaitIndicator(QWidget* owner) {
  return std::make_unique<ProgressWaitIndicator>(owner);
}

}  // namespace zvo::ui
