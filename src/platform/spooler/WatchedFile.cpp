#include "platform/spooler/WatchedFile.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace zvo::spooler {
namespace {

constexpr int64_t kNsPerSec = 1000000000;

// How far behind the clock a time must lie before no rewrite can share its tick any more. Times
// with a fraction of a second come from file systems that count at most in milliseconds (the
// kernel's coarse clock); whole seconds may come from one that counts in two-second steps.
constexpr int64_t kFineMarginNs = 100 * 1000 * 1000;
constexpr int64_t kCoarseMarginNs = 3 * kNsPerSec;

int64_t clockNowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * kNsPerSec + now.tv_nsec;
}

bool timeSettled(int64_t sec, int64_t nsec, int64_t nowNs) {
  const int64_t margin = nsec != 0 ? kFineMarginNs : kCoarseMarginNs;
  return sec * kNsPerSec + nsec + margin < nowNs;
}

}  // namespace

WatchedFile::WatchedFile(QString fileName, StampReader stamps)
    : fileName_(std::move(fileName)), encodedName_(QFile::encodeName(fileName_)), stamps_(std::move(stamps)) {}

WatchedFile::Stamp WatchedFile::stampOf(const QString& fileName) { return stampOf(QFile::encodeName(fileName)); }

WatchedFile::Stamp WatchedFile::stampOf(const QByteArray& encodedName) {
  Stamp s;
  struct stat st{};
  if (::stat(encodedName.constData(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.mtimeSec = st.st_mtim.tv_sec;
  s.mtimeNsec = st.st_mtim.tv_nsec;
  s.ctimeSec = st.st_ctim.tv_sec;
  s.ctimeNsec = st.st_ctim.tv_nsec;
  return s;
}

bool WatchedFile::settled(const Stamp& s, int64_t nowNs) {
  // A missing file has no tick to share: it comes back with a stamp of its own.
  return !s.exists || (timeSettled(s.mtimeSec, s.mtimeNsec, nowNs) && timeSettled(s.ctimeSec, s.ctimeNsec, nowNs));
}

bool WatchedFile::refresh() {
  const Stamp stamp = stamps_ ? stamps_(encodedName_) : stampOf(encodedName_);
  if (looked_ && trusted_ && stamp == stamp_) return false;
  // The clock before the bytes: a rewrite after this moment is either in the bytes read or, if it
  // shares the stamp's tick, keeps the stamp untrusted.
  const int64_t now = clockNowNs();
  QByteArray bytes;
  if (stamp.exists) {
    QFile file(fileName_);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) bytes.clear();
  }
  const bool changed = !looked_ || stamp.exists != stamp_.exists || bytes != bytes_;
  looked_ = true;
  stamp_ = stamp;
  trusted_ = settled(stamp, now);
  if (changed) bytes_ = std::move(bytes);
  return changed;
}

}  // namespace zvo::spooler
