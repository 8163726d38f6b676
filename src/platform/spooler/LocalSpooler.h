#pragma once
// The embedded spooler, for machines without a CUPS server.
//
// Its printers are described in printers.ini in its folder (the spooler settings folder unless
// given). When that file does not exist it is written with one printer, "Zelvo PDF". The file:
//
//   [Spooler]
//   Default=Zelvo PDF            the default printer (else the first one)
//   [Printer:Zelvo PDF]          one section per printer
//   Kind=pdf                     pdf: each job stays in the spool folder as <id>.pdf
//                                raw: each job's bytes are written to Output (replacing it)
//   Output=/dev/usb/lp0          raw printers only; a relative path is taken in the folder
//   Location=  Comment=          facts shown as they are
//   Resolution=600               dots per inch of the pages made for it
//   Paper=9                      its default paper code
//   Paused=0                     1 while its queue is paused
//   Accepting=1                  0 while it takes no jobs (not ready: selecting it fails)
//
// The file is read once and again only when it changed (see WatchedFile), so a question about a
// printer costs the same with one printer or a thousand. A file with no printer sections means no
// printer is installed. Every printer offers the
// papers of our table (no device margins) and our forms; none makes copies or prints two-sided
// itself, so the caller repeats pages for copies.
//
// Jobs live in the spool folder (spool/): <id>.job records the job, its data sits beside it.
// A job is Spooling while its document is open, then queued (no status bit), Printing while it
// is written to its printer and Printed after; finished records move to spool/done/ and stay
// readable through job(). Delivery runs on a thread of this spooler, in id order, skipping
// paused printers; on destruction the queued jobs of running printers are delivered first.
// Another process using the same folder sees the same printers and jobs.
#include <condition_variable>
#include <stop_token>
#include <thread>

#include "platform/spooler/Spooler.h"
#include "platform/spooler/WatchedFile.h"

namespace zvo::spooler {

class LocalSpooler : public Spooler {
 public:
  static inline const QString kDefaultPrinterName = QStringLiteral("Zelvo PDF");

  explicit LocalSpooler(QString folder = {});
  ~LocalSpooler() override;

  const QString& folder() const { return folder_; }
  QString printersFile() const;
  QString spoolFolder() const;
  // Where a job's data is (pdf printers keep it there as their output).
  QString jobDataFile(int id) const;

  QString backendName() const override { return QStringLiteral("local"); }
  std::vector<PrinterInfo> printers() override;
  QStringList printerNames() override;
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
  std::optional<PrinterInfo> findPrinter(const QString& name) override;
  std::vector<PaperSize> printerPaperSizes(const QString& printer) override;
  Margins deviceMargins(const QString& printer, const PaperSize& paper) override;
  void writeDefaultPaper(const QString& printer, const PaperSize& paper) override;
  std::unique_ptr<JobSink> createJob(const QString& printer, const QString& title,
                                     const DeviceSettings* settings) override;

 private:
  class Job;
  struct Config;
  struct Record;
  class Lock;
  struct Printers;

  // The printers file as it is now; firstUse: write the first printers file when there is none.
  std::shared_ptr<const Printers> readPrinters(bool firstUse = true);
  static std::shared_ptr<const Printers> parsePrinters(const QByteArray& bytes, const QString& folder);
  const Config& requireConfig(const Printers& printers, const QString& name) const;
  // The printer's config as the file has it now.
  Config requireConfig(const QString& name);
  // After our own write: the next question reads the file.
  void forgetPrinters();
  void writePrinterValue(const QString& printer, const QString& key, const QString& value);
  static void requireWritableOutput(const Config& config);

  std::optional<Record> readRecord(const QString& file) const;
  void writeRecord(const QString& file, const Record& record) const;
  QString activeRecordFile(int id) const;
  QString doneRecordFile(int id) const;
  std::vector<Record> activeRecords() const;
  // At start: jobs still spooling whose writing process has ended (killed while
  // it wrote them) leave the queue as failed; jobs already handed over stay.
  void failOrphanedJobs() noexcept;
  void finishRecord(Record record, quint32 status);
  static JobInfo infoOf(const Record& record);
  PrinterInfo infoOf(const Config& config, const std::vector<Record>& active, const QString& defaultName) const;

  void submitJob(int id, QFile& data, DataFormat format, int pages);
  void cancelJob(int id) noexcept;
  std::optional<Record> claimNextJob();
  void deliver(Record record);
  void deliveryLoop(std::stop_token stop);
  void wakeWorker();

  QString folder_;
  std::mutex printersMutex_;  // the worker reads the printers too
  WatchedFile printersFile_;
  std::shared_ptr<const Printers> printers_;
  std::mutex lockMutex_;  // with the lock file, one writer of the spool at a time
  std::mutex wakeMutex_;
  std::condition_variable_any wake_;
  bool wakePending_ = true;
  std::jthread worker_;
};

}  // namespace zvo::spooler
