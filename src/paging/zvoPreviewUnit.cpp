// The preview view: the sheet, its margins and rulers, zoom and page loading.
#include "zvoPreviewUnit.h"

#include <stdexcept>

#include "zvoPrintrUnit.h"

namespace zvox {

namespace {
[[noreturn]] void pending() { throw std::logic_error("preview view: being written"); }
}  // namespace

TzvoViewImage::TzvoViewImage(QWidget* parent) : QWidget(parent) {}
TzvoViewImage::~TzvoViewImage() = default;
void TzvoViewImage::SetMetafile(std::unique_ptr<TZvoMetafile> m) { FMetafile = std::move(m); }
void TzvoViewImage::paintEvent(QPaintEvent*) {}
TzvoPreview::TzvoPreview(QWidget* aOwner) : QScrollArea(aOwner) {}
TzvoPreview::~TzvoPreview() = default;
void TzvoPreview::SetZVPrinter(TZVPrinter* p) { FZVPrinter = p; }
void TzvoPreview::SetPageNumber(int32_t v) { FPageNumber = v; }
void TzvoPreview::SetZoomState(TZoomState s) { FZoomState = s; }
void TzvoPreview::ZoomIn() { pending(); }
void TzvoPreview::ZoomOut() { pending(); }
void TzvoPreview::RotateImageDisplay() { pending(); }
void TzvoPreview::HidePaperBoard() { pending(); }
void TzvoPreview::setScaleBarZeroPos() { pending(); }
void TzvoPreview::OnPageReady(int32_t) { pending(); }
void TzvoPreview::ReFitZoom() { pending(); }
int32_t TzvoPreview::ZoomValueOf(TZoomState) { pending(); }
void TzvoPreview::CalcFitZoom() { pending(); }
void TzvoPreview::LoadPreviewPage() { pending(); }
void TzvoPreview::LayoutPreviewPaper() { pending(); }
TColor TzvoPreview::DarkerColor(TColor c) { return c; }
void TzvoPreview::resizeEvent(QResizeEvent* e) { QScrollArea::resizeEvent(e); }
void TzvoPreview::focusInEvent(QFocusEvent* e) { QScrollArea::focusInEvent(e); }
void TzvoPreview::scrollContentsBy(int dx, int dy) { QScrollArea::scrollContentsBy(dx, dy); }
bool TzvoPreview::eventFilter(QObject* w, QEvent* e) { return QScrollArea::eventFilter(w, e); }

}  // namespace zvox
