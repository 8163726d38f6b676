#pragma once
// Notices changes of a printer's queue by reading it every 200 ms: a job added, gone, or with
// other status bits or page counts.
#include <chrono>
#include <stop_token>
#include <vector>

#include "platform/spooler/Spooler.h"

namespace zvo::spooler {

class JobWatcher {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{200};

  // The spooler must outlive the watcher; the watcher may run on another thread.
  JobWatcher(Spooler& spooler, QString printer);

  // Reads the queue once. True when it differs from the previous read; the first read differs
  // from an empty queue. A failed read throws and keeps the previous jobs.
  bool poll();
  // Polls every kPollInterval until the queue changes (true) or stop is requested (false).
  // A failed read counts as no change.
  bool waitForChange(std::stop_token stop);
  // The jobs as last read.
  const std::vector<JobInfo>& jobs() const { return jobs_; }
  const QString& printer() const { return printer_; }

 private:
  Spooler& spooler_;
  QString printer_;
  std::vector<JobInfo> jobs_;
};

}  // namespace zvo::spooler
