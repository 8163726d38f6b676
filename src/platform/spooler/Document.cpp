/*
 * Collects drawn pages in a PDF and hands it to the job's sink at the end. While open_ is true,
 * pages can be added; end() submits the PDF, and abort() or the destructor cancels the job. Both
 * ways clear open_, so later calls to addPage() or end() throw.
 */
#include "platform/spooler/Document.h"

namespace zvo::spooler {

Document::Document(std::unique_ptr<JobSink> sink, const QString& title, const DeviceSettings& settings,
                   const PrintableArea& area, const QString& paperName)
    : sink_(std::move(sink)),
      settings_(settings),
      area_(area),
      pdf_(title, area, settings.orientation == Orientation::Landscape, paperName, settings.printQuality) {}

Document::~Document() {
  if (open_) abort();
}

void Document::requireOpen() const {
  if (!open_) throw SpoolerError(ErrorCode::NotPossible, QStringLiteral("the document has ended"));
}

void Document::addPage(const PagePainter& paint) {
  requireOpen();
  QPainter& painter = pdf_.newPage();
  painter.save();
  try {
    paint(painter, pdf_.printableRect());
  } catch (...) {
    painter.restore();
    throw;
  }
  painter.restore();
}

int Document::end() {
  requireOpen();
  if (pdf_.pageCount() == 0) {
    abort();
    throw SpoolerError(ErrorCode::BadRequest, QStringLiteral("a document without pages is not printed"));
  }
  try {
    sink_->submit(pdf_.finish(), DataFormat::Pdf, pdf_.pageCount());
  } catch (...) {
    // Needs open_ to be still true, or the job would not be cancelled; that is why it is cleared
    // after the submit.
    abort();
    throw;
  }
  open_ = false;
  return sink_->id();
}

void Document::abort() noexcept {
  if (!open_) return;
  open_ = false;
  sink_->cancel();
}

}  // namespace zvo::spooler
