// The preview window: controls, captions, status bar and the window's commands.
#include <QEvent>
#include <stdexcept>

#include "PrevStringFormUnit.h"

namespace zvox {

namespace {
[[noreturn]] void pending() { throw std::logic_error("preview window: being written"); }
}  // namespace

void TPrevStringForm::FormCreate() {}
void TPrevStringForm::FormShow() { pending(); }
void TPrevStringForm::ApplyCaptions() { pending(); }
void TPrevStringForm::SyncPercentCombo() { pending(); }
void TPrevStringForm::RebuildForDisplay() { pending(); }
void TPrevStringForm::RefreshStatus() { pending(); }
void TPrevStringForm::ShowProcessingStatusOn(bool) { pending(); }
void TPrevStringForm::WriteSetups(const QString&, const QString&, const QString&) { pending(); }
void TPrevStringForm::setPreviewZoom() { pending(); }
void TPrevStringForm::ToolButtonCloseClick() { pending(); }
void TPrevStringForm::bbZoomHClick() { pending(); }
void TPrevStringForm::bbZoomNormalClick() { pending(); }
void TPrevStringForm::bbZoomWClick() { pending(); }
void TPrevStringForm::bbZoomInClick(QObject*) { pending(); }
void TPrevStringForm::NFirstClick() { pending(); }
void TPrevStringForm::NPRIORClick() { pending(); }
void TPrevStringForm::NNextClick() { pending(); }
void TPrevStringForm::NLastClick() { pending(); }
void TPrevStringForm::ToolButtonRotateClick() { pending(); }
void TPrevStringForm::ComboBoxPerCentCloseUp() { pending(); }
void TPrevStringForm::CheckThenCloseClick(QObject*) { pending(); }
void TPrevStringForm::ScrlMouseMove(QWidget*, const QPoint&) { pending(); }
int32_t TPrevStringForm::ShownPageNumber() const { pending(); }
int32_t TPrevStringForm::ShownZoomState() const { pending(); }
void TPrevStringForm::SetOptionChecks(bool, bool) { pending(); }
void TPrevStringForm::SetBackground(const QImage&, const QRect&) { pending(); }
void TPrevStringForm::ShowInControl(QWidget*) { pending(); }
int32_t TPrevStringForm::ShowModal(bool, bool) { pending(); }
bool TPrevStringForm::Doact(const QString&, const Variant&) { pending(); }
void TPrevStringForm::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
void TPrevStringForm::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }
void TPrevStringForm::wheelEvent(QWheelEvent* e) { QDialog::wheelEvent(e); }
bool TPrevStringForm::event(QEvent* e) { return QDialog::event(e); }

}  // namespace zvox
