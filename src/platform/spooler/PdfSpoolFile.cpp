#include "platform/spooler/PdfSpoolFile.h"

#include <QDir>
#include <QFileInfo>

#include "platform/spooler/SettingsFolder.h"
#include <QPageLayout>
#include <cmath>
#include <zlib.h>

// Qt's PDF writer deflates every page's content stream at zlib's default level, a tenth of a long
// print's time, and offers no setting for it. This definition comes before zlib's in the process's
// lookup order, so the writer's streams are deflated at the fastest level: about a seventh larger,
// several times quicker. Callers that ask for a level of their own keep it.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
  if (level == Z_DEFAULT_COMPRESSION) level = Z_BEST_SPEED;
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8,
                       Z_DEFAULT_STRATEGY, version, streamSize);
}

namespace zvo::spooler {

PdfSpoolFile::PdfSpoolFile(const QString& title, const PrintableArea& area, bool landscape, const QString& paperName,
                           int dpi)
    : file_(spoolFileTemplate(QStringLiteral(".pdf"))), dpi_(dpi), area_(area) {
  if (!file_.open())
    throw SpoolerError(ErrorCode::Internal,
                       QStringLiteral("cannot make a spool file in %1: %2").arg(QFileInfo(file_.fileTemplate()).path(), file_.errorString()));
  cleanup_.reset(QFile::encodeName(file_.fileName()));
  writer_ = std::make_unique<QPdfWriter>(&file_);
  writer_->setResolution(dpi);
  writer_->setTitle(title);
  writer_->setCreator(QStringLiteral("Zelvo"));
  // The page size is the portrait paper; the layout turns it, and its margins (given in the
  // orientation printed) put the painter's origin at the printable area's top left.
  const int w = landscape ? area.paperLengthMM10 : area.paperWidthMM10;
  const int l = landscape ? area.paperWidthMM10 : area.paperLengthMM10;
  const QPageSize size(QSizeF(w / 10.0, l / 10.0), QPageSize::Millimeter, paperName, QPageSize::ExactMatch);
  const QMarginsF margins(area.leftMM10 / 10.0, area.topMM10 / 10.0,
                          (area.paperWidthMM10 - area.leftMM10 - area.widthMM10) / 10.0,
                          (area.paperLengthMM10 - area.topMM10 - area.heightMM10) / 10.0);
  const QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                           QPageLayout::Millimeter);
  if (!writer_->setPageLayout(layout))
    throw SpoolerError(ErrorCode::BadRequest, QStringLiteral("the paper layout cannot be used for a PDF page"));
}

PdfSpoolFile::~PdfSpoolFile() = default;

QPainter& PdfSpoolFile::newPage() {
  if (pages_ == 0) {
    if (!painter_.begin(writer_.get()))
      throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot start drawing the PDF pages"));
  } else if (!writer_->newPage()) {
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot start another PDF page"));
  }
  ++pages_;
  return painter_;
}

// Device pixels are counted from the tenths of a millimetre, as callers count them; the PDF's
// own pixel metrics go through whole points and can differ by one.
static int pixels(int mm10, int dpi) { return static_cast<int>(std::lround(mm10 / 254.0 * dpi)); }

QRect PdfSpoolFile::printableRect() const {
  return QRect(0, 0, pixels(area_.widthMM10, dpi_), pixels(area_.heightMM10, dpi_));
}

QSize PdfSpoolFile::paperSize() const {
  return QSize(pixels(area_.paperWidthMM10, dpi_), pixels(area_.paperLengthMM10, dpi_));
}

QPoint PdfSpoolFile::printableOffset() const { return QPoint(pixels(area_.leftMM10, dpi_), pixels(area_.topMM10, dpi_)); }

QFile& PdfSpoolFile::finish() {
  if (painter_.isActive() && !painter_.end())
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot complete the PDF"));
  if (!file_.flush() || file_.size() == 0 || !file_.seek(0))
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the spool file: %1").arg(file_.errorString()));
  return file_;
}

}  // namespace zvo::spooler
