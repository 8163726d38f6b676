#pragma once
// Temporary files that must not outlive the process: page files and spool
// files are removed also when the process is ended by SIGTERM, SIGINT or
// SIGHUP (their owners remove them on every normal way out). The first
// registration installs the signal handlers, which remove every registered
// file and then end the process as the signal's earlier action would.
// Registration and removal are thread-safe and async-signal-safe to race with.
#include <QByteArray>

namespace zvo::spooler {

// The slot of the file, or -1 when every slot is taken (the file then is only
// removed by its owner). Paths longer than the slots hold are not registered.
int registerTemporaryFile(const QByteArray& path);
// The file is its owner's again (it removes or keeps it).
void unregisterTemporaryFile(int slot);

// Keeps one file registered for its lifetime; declare it after the file's owner
// so it lets go of the name before the owner removes the file.
class TemporaryFileGuard {
 public:
  TemporaryFileGuard() = default;
  explicit TemporaryFileGuard(const QByteArray& path) : slot_(registerTemporaryFile(path)) {}
  ~TemporaryFileGuard() { unregisterTemporaryFile(slot_); }
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;
  // Registers path instead (nothing for an empty one).
  void reset(const QByteArray& path = {}) {
    unregisterTemporaryFile(slot_);
    slot_ = path.isEmpty() ? -1 : registerTemporaryFile(path);
  }

 private:
  int slot_ = -1;
};

}  // namespace zvo::spooler
