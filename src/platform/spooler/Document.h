#pragma once
// A document of drawn pages. The job exists from the start (jobId() is the spooler's id for it);
// the pages reach the spooler as one PDF when the document ends.
//
// A page is a callback that draws on a QPainter over the PDF at the printer's resolution: one
// device pixel is one printer dot, (0, 0) is the printable area's top left and printableRect is
// the printable area. Vector drawing stays vector (a canvas over the painter can replay a
// metafile page unchanged), which a finished picture or a bitmap per page would not give.
#include <QPainter>
#include <functional>
#include <memory>

#include "platform/spooler/JobSink.h"
#include "platform/spooler/PdfSpoolFile.h"
#include "platform/spooler/SpoolerTypes.h"

namespace zvo::spooler {

class Document {
 public:
  using PagePainter = std::function<void(QPainter& painter, const QRect& printableRect)>;

  Document(std::unique_ptr<JobSink> sink, const QString& title, const DeviceSettings& settings,
           const PrintableArea& area, const QString& paperName);
  // A document that was not ended is cancelled.
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  int jobId() const { return sink_->id(); }
  const DeviceSettings& settings() const { return settings_; }
  const PrintableArea& printableArea() const { return area_; }
  int resolution() const { return settings_.printQuality; }
  QRect printableRect() const { return pdf_.printableRect(); }  // device pixels
  QSize paperSize() const { return pdf_.paperSize(); }          // device pixels
  QPoint printableOffset() const { return pdf_.printableOffset(); }
  int pageCount() const { return pdf_.pageCount(); }

  // Draws one more page. The painter's state is restored after each page.
  void addPage(const PagePainter& paint);
  // Sends the pages and answers the job id. A document without pages is cancelled and refused.
  int end();
  // Withdraws the job.
  void abort() noexcept;

 private:
  void requireOpen() const;

  std::unique_ptr<JobSink> sink_;
  DeviceSettings settings_;
  PrintableArea area_;
  PdfSpoolFile pdf_;
  bool open_ = true;
};

}  // namespace zvo::spooler
