/*
 * Compares each fresh read of a printer's queue with the list kept from the last one, position by
 * position.
 */
#include "platform/spooler/JobWatcher.h"

#include <condition_variable>
#include <mutex>

namespace zvo::spooler {
namespace {

bool same(const std::vector<JobInfo>& a, const std::vector<JobInfo>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Other fields, such as the document name, may differ unnoticed.
    if (a[i].id != b[i].id || a[i].status != b[i].status || a[i].totalPages != b[i].totalPages ||
        a[i].pagesPrinted != b[i].pagesPrinted)
      return false;
  }
  return true;
}

}  // namespace

JobWatcher::JobWatcher(Spooler& spooler, QString printer) : spooler_(spooler), printer_(std::move(printer)) {}

bool JobWatcher::poll() {
  std::vector<JobInfo> now = spooler_.jobs(printer_);
  // Compared before the move below replaces the old list.
  const bool changed = !same(now, jobs_);
  jobs_ = std::move(now);
  return changed;
}

bool JobWatcher::waitForChange(std::stop_token stop) {
  std::mutex m;
  std::condition_variable_any cv;
  while (!stop.stop_requested()) {
    try {
      if (poll()) return true;
    } catch (const SpoolerError&) {
    }
    std::unique_lock lock(m);
    // Nothing notifies cv and the predicate stays false, so only the timeout or a stop request
    // ends this sleep.
    cv.wait_for(lock, stop, kPollInterval, [] { return false; });
  }
  return false;
}

}  // namespace zvo::spooler
