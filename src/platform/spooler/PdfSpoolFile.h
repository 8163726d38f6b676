#pragma once
// Pages drawn into a PDF in a temporary file, at the printer's resolution, with the painter's
// origin at the printable area's top left.
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <memory>

#include "platform/spooler/TemporaryFiles.h"
#include "platform/spooler/SpoolerTypes.h"

namespace zvo::spooler {

class PdfSpoolFile {
 public:
  // area is in the orientation printed. Throws SpoolerError when the temporary file cannot be made.
  PdfSpoolFile(const QString& title, const PrintableArea& area, bool landscape, const QString& paperName, int dpi);
  ~PdfSpoolFile();

  // Starts the next page and answers the painter to draw it with.
  QPainter& newPage();
  QPainter& painter() { return painter_; }
  QPaintDevice* device() const { return writer_.get(); }
  int pageCount() const { return pages_; }
  // The printable area in device pixels, from (0, 0).
  QRect printableRect() const;
  QSize paperSize() const;       // device pixels
  QPoint printableOffset() const;  // device pixels from the paper's top left
  // Completes the PDF and answers its file, positioned at the start. Throws SpoolerError.
  QFile& finish();

 private:
  QTemporaryFile file_;
  TemporaryFileGuard cleanup_;  // removed also when a signal ends the process
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  int pages_ = 0;
  int dpi_;
  PrintableArea area_;
};

}  // namespace zvo::spooler
