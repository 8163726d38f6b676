#pragma once
// A file read again only when it changed: a question costs one stat() while the file stays as it
// was, and the bytes are read and compared only when its stamp moved or cannot be trusted yet.
//
// The stamp is the device, inode, size, and modification and change times in nanoseconds, so a
// rewrite in place, a file renamed over it and a removal are all seen. A file system keeps its
// times in ticks (a few milliseconds here, whole seconds on some), so a second rewrite of the
// same size within the tick of the first leaves the stamp as it was. A stamp is therefore trusted
// only once both its times lie a safe distance behind the clock; until then every look compares
// the bytes themselves. The distance is taken on this machine's clock: a file served by a machine
// whose clock runs behind it by more than the distance could keep a same-tick rewrite unseen.
//
// Not thread-safe: the owner serialises its looks.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace zvo::spooler {

class WatchedFile {
 public:
  struct Stamp {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const Stamp&) const = default;
  };
  // The file's stamp as stat() gives it (the name as the file system spells it).
  static Stamp stampOf(const QByteArray& encodedName);
  static Stamp stampOf(const QString& fileName);
  using StampReader = std::function<Stamp(const QByteArray& encodedName)>;

  // stamps: how the file's stamp is read (a test stands in a file system with a coarser clock).
  explicit WatchedFile(QString fileName, StampReader stamps = {});

  const QString& fileName() const { return fileName_; }

  // Looks at the file; true when its bytes (or whether it exists) differ from the last look, and
  // on the first look. A file that exists but cannot be read reads as empty.
  bool refresh();
  // As of the last look.
  bool exists() const { return stamp_.exists; }
  const QByteArray& bytes() const { return bytes_; }
  // Forgets what was seen: the next look reads the file (after the owner wrote it itself).
  void forget() { looked_ = false; }

 private:
  // Whether a later rewrite could still leave this stamp unchanged, seen at nowNs (ns since 1970).
  static bool settled(const Stamp& stamp, int64_t nowNs);

  QString fileName_;
  QByteArray encodedName_;  // for stat()
  StampReader stamps_;
  bool looked_ = false;
  bool trusted_ = false;
  Stamp stamp_;
  QByteArray bytes_;
};

}  // namespace zvo::spooler
