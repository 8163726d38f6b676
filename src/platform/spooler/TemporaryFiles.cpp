/*
 * Keeps the paths of temporary files in a fixed static table, so that a signal handler can unlink
 * them when SIGTERM, SIGINT or SIGHUP arrives without allocating memory. Registration fills a free
 * slot and unregistration only clears its flag. Both take a lock, which the handler must not do,
 * so it relies on the atomic flags alone.
 */
#include "platform/spooler/TemporaryFiles.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace zvo::spooler {
namespace {

constexpr int kSlots = 256;
constexpr size_t kPathBytes = 4096;

struct Slot {
  std::atomic<bool> used{false};
  char path[kPathBytes] = {};
};

Slot g_slots[kSlots];
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[3];

// The signal is blocked while its handler runs, so the raised one is delivered after the return,
// under the restored action.
void removeAll(int signal) {
  for (Slot& s : g_slots)
    if (s.used.load(std::memory_order_acquire)) ::unlink(s.path);
  // Then as the signal would have done before us.
  for (size_t i = 0; i < std::size(kSignals); ++i)
    if (kSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
  ::raise(signal);
}

void installOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = removeAll;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
  });
}

std::mutex g_lock;  // between registrations; the handler only reads

}  // namespace

int registerTemporaryFile(const QByteArray& path) {
  if (path.isEmpty() || size_t(path.size()) >= kPathBytes) return -1;
  installOnce();
  std::lock_guard lock(g_lock);
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = g_slots[i];
    if (s.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(s.path, path.constData(), size_t(path.size()));
    s.path[path.size()] = '\0';
    // Set last, with release order, so a handler that sees the flag also sees the whole path.
    s.used.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void unregisterTemporaryFile(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard lock(g_lock);
  g_slots[slot].used.store(false, std::memory_order_release);
}

}  // namespace zvo::spooler
