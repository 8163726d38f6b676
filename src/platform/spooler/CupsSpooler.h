#pragma once
// The spooler over CUPS (libcups): the server that cupsServer() names ($CUPS_SERVER, client.conf,
// or the local socket). Each thread talks to it over its own connection.
//
// - Printers are the server's queues; facts come from its printer attributes (make and model,
//   device URI, location, info as the comment, state). A queue without a driver ("Local Raw
//   Printer", a text-only driver, or one that does not take PDF) is text-only.
// - Papers are the queue's media-supported, through our paper table; a queue that lists none
//   (raw queues) offers the whole table. Margins come from media-col-database; a custom size
//   gets the smallest margins the queue supports.
// - The default printer is the user's (lpoptions, through cupsSetDests2); a printer's default
//   paper is the queue's media-default, for every user.
// - Jobs are created with cupsCreateJob when a document begins, so their id is known exactly,
//   and receive their one document (PDF, or raw bytes) when it ends. Device settings become the
//   job's copies, multiple-document-handling, media (Custom.WxHmm for user sizes and forms),
//   sides, print-color-mode and media-source.
#include "platform/spooler/Spooler.h"

namespace zvo::spooler {

class CupsSpooler : public Spooler {
 public:
  explicit CupsSpooler(FormRegistry forms = FormRegistry());
  ~CupsSpooler() override;

  QString backendName() const override { return QStringLiteral("cups"); }
  std::vector<PrinterInfo> printers() override;
  QString defaultPrinter() override;
  void setDefaultPrinter(const QString& name) override;
  Resolution resolution(const QString& printer) override;
  Capabilities capabilities(const QString& printer) override;
  DeviceSettings defaultDeviceSettings(const QString& printer) override;
  std::vector<JobInfo> jobs(const QString& printer) override;
  std::optional<JobInfo> job(const QString& printer, int id) override;
  void pausePrinter(const QString& printer) override;
  void resumePrinter(const QString& printer) override;
  void purgePrinter(const QString& printer) override;

 protected:
  std::vector<PaperSize> printerPaperSizes(const QString& printer) override;
  Margins deviceMargins(const QString& printer, const PaperSize& paper) override;
  void writeDefaultPaper(const QString& printer, const PaperSize& paper) override;
  std::unique_ptr<JobSink> createJob(const QString& printer, const QString& title,
                                     const DeviceSettings* settings) override;
};

// Maps a job's IPP state and reasons to JobStatus bits.
quint32 jobStatusOf(int ippJobState, const QStringList& reasons);

}  // namespace zvo::spooler
