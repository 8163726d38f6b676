/*
 * Turns the kernel's mount listing for this process into MountEntry records. readMountTable only
 * fetches the text; parseMountInfo does the rest, without system access, so it can be given any
 * text. It splits each line at blanks first and decodes the name fields afterwards, because an
 * escaped blank must not count as a separator.
 */
#include "platform/sysinfo/MountTable.h"

#include <sys/sysmacros.h>

#include <QFile>
#include <QList>

namespace zvo::sysinfo {

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes in names as three octal digits.
QString unescape(const QByteArray& field) {
  QByteArray out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    // Three characters must follow the backslash: "\040" has size 4, so at i = 0 the test is 3 <
    // 4. Otherwise the backslash is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int value = field.mid(i + 1, 3).toInt(&ok, 8);
      // Three octal digits reach 511, more than a byte holds.
      if (ok && value < 256) {
        out.append(char(value));
        i += 3;
        continue;
      }
    }
    out.append(field[i]);
  }
  return QString::fromUtf8(out);
}

}  // namespace

std::vector<MountEntry> parseMountInfo(const QByteArray& text) {
  std::vector<MountEntry> out;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    // id parent major:minor root mount-point options [optional fields...] - type source options
    const qsizetype dash = f.indexOf("-", 6);
    // The number of optional fields varies, so type and source are found relative to the dash.
    if (f.size() < 10 || dash < 0 || dash + 2 >= f.size()) continue;
    MountEntry e;
    bool ok = false;
    e.id = f[0].toInt(&ok);
    if (!ok) continue;
    const QList<QByteArray> mm = f[2].split(':');
    if (mm.size() != 2) continue;
    bool okMajor = false, okMinor = false;
    const unsigned major = mm[0].toUInt(&okMajor), minor = mm[1].toUInt(&okMinor);
    if (!okMajor || !okMinor) continue;
    e.device = makedev(major, minor);
    e.root = unescape(f[3]);
    e.mountPoint = unescape(f[4]);
    e.fileSystem = unescape(f[dash + 1]);
    e.source = unescape(f[dash + 2]);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<MountEntry> readMountTable() {
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return parseMountInfo(file.readAll());
}

}  // namespace zvo::sysinfo
