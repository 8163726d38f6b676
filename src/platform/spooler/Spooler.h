#pragma once
// The spooler: printers, their paper and settings, documents, jobs and queue control. Two back
// ends implement it: CUPS (CupsSpooler) and the embedded spooler (LocalSpooler).
//
// Failures throw SpoolerError. A printer is named exactly as printers() lists it; an unknown
// name fails with ErrorCode::NotFound. jobs(), job(), printers(), printer() and printerNames()
// may be called from other threads (the job monitor's); everything else belongs to the thread
// that uses the spooler.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/spooler/Document.h"
#include "platform/spooler/FormRegistry.h"
#include "platform/spooler/JobSink.h"
#include "platform/spooler/RawDocument.h"
#include "platform/spooler/SpoolerTypes.h"
#include "platform/spooler/TextDocument.h"

namespace zvo::spooler {

class Spooler {
 public:
  virtual ~Spooler();
  Spooler(const Spooler&) = delete;
  Spooler& operator=(const Spooler&) = delete;

  virtual QString backendName() const = 0;  // "cups" or "local"

  // ---- printers
  // By name, letter case ignored (then exact order), so positions are stable.
  virtual std::vector<PrinterInfo> printers() = 0;
  std::optional<PrinterInfo> printer(const QString& name);
  // The names of printers() in its order, where a back end can tell them without the states.
  virtual QStringList printerNames();
  // Empty when there is none.
  virtual QString defaultPrinter() = 0;
  virtual void setDefaultPrinter(const QString& name) = 0;
  virtual Resolution resolution(const QString& printer) = 0;
  virtual Capabilities capabilities(const QString& printer) = 0;

  // ---- paper
  // The printer's own papers in its order, then our paper forms for it.
  std::vector<PaperSize> paperSizes(const QString& printer);
  // The paper and printable area the settings give on the printer, in their orientation.
  PrintableArea printableArea(const QString& printer, const DeviceSettings& settings);
  FormRegistry& forms() { return forms_; }

  // ---- device settings
  // What the spooler holds as the printer's defaults.
  virtual DeviceSettings defaultDeviceSettings(const QString& printer) = 0;
  // The printer's paper for everyone; the code is one of paperSizes(). Throws on failure with
  // the spooler's status as the code.
  void setDefaultPaper(const QString& printer, int paperCode);
  // The settings this process uses on the printer: its defaults until set.
  DeviceSettings deviceSettings(const QString& printer);
  // Stores the settings as normalized() makes them and answers them.
  DeviceSettings setDeviceSettings(const QString& printer, const DeviceSettings& settings);
  // The settings as the printer can take them: the paper's size and name filled in from its
  // code (a code the printer does not offer is refused; 256 needs a positive width and length),
  // copies cut to what the device makes itself, no duplex on a device without it, the print
  // quality the printer's resolution. Refuses values outside their ranges.
  DeviceSettings normalized(const QString& printer, const DeviceSettings& settings);

  // ---- output
  // The job exists once these return; its id is the document's jobId().
  std::unique_ptr<Document> beginDocument(const QString& printer, const QString& title,
                                          const DeviceSettings& settings);
  std::unique_ptr<RawDocument> beginRawDocument(const QString& printer, const QString& title);
  std::unique_ptr<TextDocument> beginTextDocument(const QString& printer, const QString& title,
                                                  const DeviceSettings& settings);

  // ---- jobs and queues
  // The printer's queue: jobs not yet finished, by id.
  virtual std::vector<JobInfo> jobs(const QString& printer) = 0;
  // One job of the printer, also after it finished while the spooler still knows it.
  virtual std::optional<JobInfo> job(const QString& printer, int id) = 0;
  virtual void pausePrinter(const QString& printer) = 0;
  virtual void resumePrinter(const QString& printer) = 0;
  // Cancels every job of the queue.
  virtual void purgePrinter(const QString& printer) = 0;

 protected:
  explicit Spooler(FormRegistry forms);

  // printer(): the one of printers() of that name (a back end may find it without the list).
  virtual std::optional<PrinterInfo> findPrinter(const QString& name);

  virtual std::vector<PaperSize> printerPaperSizes(const QString& printer) = 0;
  // What the device cannot print on around that paper (portrait; a code 256 paper stands for
  // any custom size).
  virtual Margins deviceMargins(const QString& printer, const PaperSize& paper) = 0;
  virtual void writeDefaultPaper(const QString& printer, const PaperSize& paper) = 0;
  // Creates the job. settings is null for raw documents.
  virtual std::unique_ptr<JobSink> createJob(const QString& printer, const QString& title,
                                             const DeviceSettings* settings) = 0;

  // Throws NotFound unless the printer exists.
  PrinterInfo requirePrinter(const QString& name);
  static void sortPrinters(std::vector<PrinterInfo>& printers);

 private:
  FormRegistry forms_;
  std::mutex mutex_;
  std::map<QString, DeviceSettings> settings_;
};

enum class Backend { Cups, Local };

// ZELVO_SPOOLER=cups or =local decides; otherwise CUPS when a CUPS server answers.
Backend chooseBackend();
bool cupsServerAnswers();
std::unique_ptr<Spooler> openSpooler(Backend backend);
// The process's spooler, opened on first use with chooseBackend(). Its device settings are the
// ones every control of the process shares.
Spooler& processSpooler();

}  // namespace zvo::spooler
