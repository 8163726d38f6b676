/*
 * Presents the mounted file systems as lettered drives starting at C. driveMounts picks the mounts
 * that get a letter, and drives then fills in each one: the block device number leads through /sys
 * to the disk and its type, and through the udev link folders to label and UUID. statvfs adds the
 * sizes. What cannot be found out keeps its default, and the drive is still listed.
 */
#include "platform/sysinfo/Drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

namespace zvo::sysinfo {

namespace {

// The block device behind a mount, or 0.
dev_t blockDeviceOf(const MountEntry& m) {
  // The source node's own number goes first, because some file systems, btrfs among them, give
  // their mounts an unnamed device with major 0. Without such a node, major 0 counts as no block
  // device, as for tmpfs or a network share.
  if (m.source.startsWith(QLatin1String("/dev/"))) {
    struct stat st {};
    if (::stat(QFile::encodeName(m.source).constData(), &st) == 0 && S_ISBLK(st.st_mode)) return st.st_rdev;
  }
  return major(m.device) != 0 ? m.device : 0;
}

QString readLine(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readLine()).trimmed();
}

// The whole disk a block device belongs to, as /sys names it ("sda" for sda1), and the
// removable flag of that disk.
std::pair<QString, bool> diskOf(dev_t device) {
  const QString node = QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device));
  // The /sys entry is a link into the device tree, where a partition's folder lies inside its
  // disk's: .../sda/sda1 has a "partition" file, so the parent sda is taken. The removable flag
  // exists only on the disk.
  QString path = QFileInfo(node).canonicalFilePath();
  if (path.isEmpty()) return {};
  if (QFileInfo::exists(path + QStringLiteral("/partition"))) path = QFileInfo(path).path();
  return {QFileInfo(path).fileName(), readLine(path + QStringLiteral("/removable")) == QLatin1String("1")};
}

// udev's link names keep valid UTF-8 and write other bytes (blanks, slashes ...) as \xHH.
QString unescapeUdev(const QString& name) {
  // Works on bytes and decodes at the end, since one character may be spread over several escapes.
  // My\x20Disk becomes "My Disk"; a backslash without two hex digits after the x stays as it is.
  const QByteArray in = QFile::encodeName(name);
  QByteArray out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
      bool ok = false;
      const int v = in.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        out.append(char(v));
        i += 3;
        continue;
      }
    }
    out.append(in[i]);
  }
  return QString::fromUtf8(out);
}

// The name in the folder whose link leads to the device.
QString diskLinkName(const QString& folder, dev_t device) {
  if (device == 0) return {};
  const QDir dir(folder);
  // QDir::System is needed for entries that lead to device nodes, which Files alone leaves out.
  // stat() follows the link, so st_rdev is the number of the node it points to.
  for (const QString& name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    struct stat st {};
    if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device)
      return name;
  }
  return {};
}

}  // namespace

std::vector<MountEntry> driveMounts(const std::vector<MountEntry>& mounts) {
  std::vector<MountEntry> out;
  std::set<dev_t> seen;
  // C is the last mount on "/" (the one in force); the others follow in mount order.
  for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
    if (it->mountPoint == QLatin1String("/")) {
      // The root gets its letter even without a block device, as on an overlay; other mounts need
      // one.
      out.push_back(*it);
      if (const dev_t d = blockDeviceOf(*it)) seen.insert(d);
      break;
    }
  }
  for (const MountEntry& m : mounts) {
    if (out.size() >= 24) break;  // C..Z
    const dev_t d = blockDeviceOf(m);
    // A device already listed is skipped, so a bind mount or a second subvolume of the same disk
    // gets no letter of its own; the first mount in the table wins.
    if (d == 0 || seen.count(d)) continue;
    seen.insert(d);
    out.push_back(m);
  }
  return out;
}

DriveType driveTypeOf(const QString& diskName, bool removable, const QString& fileSystem) {
  // Tested before the removable flag, which optical drives usually set as well.
  if (fileSystem == QLatin1String("iso9660") || fileSystem == QLatin1String("udf") || diskName.startsWith(QLatin1String("sr")))
    return DriveType::CdRom;
  if (removable) return DriveType::Removable;
  if (diskName.startsWith(QLatin1String("ram")) || diskName.startsWith(QLatin1String("zram")) ||
      fileSystem == QLatin1String("tmpfs") || fileSystem == QLatin1String("ramfs"))
    return DriveType::RamDisk;
  return DriveType::Fixed;
}

std::optional<quint32> volumeSerialFromUuid(const QString& uuid, const QString& fileSystem) {
  QString hex;
  for (QChar c : uuid)
    if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) hex.append(c);
    else if (c != QLatin1Char('-')) return std::nullopt;
  if (hex.size() < 8) return std::nullopt;
  // Eight hex digits fill the 32 bits exactly. A FAT id such as 1234-ABCD gives 0x1234ABCD. NTFS
  // has 16 digits and the low half is used, so 0123456789ABCDEF gives 0x89ABCDEF.
  const QString digits = fileSystem == QLatin1String("ntfs") || fileSystem == QLatin1String("ntfs3") ? hex.right(8) : hex.left(8);
  bool ok = false;
  const quint32 serial = digits.toUInt(&ok, 16);
  return ok ? std::optional<quint32>(serial) : std::nullopt;
}

std::vector<Drive> drives(const QString& diskLinks) {
  std::vector<Drive> out;
  char letter = 'C';
  for (const MountEntry& m : driveMounts(readMountTable())) {
    Drive d;
    // driveMounts returns at most 24 entries, so the letter does not run past Z.
    d.letter = QLatin1Char(letter++);
    d.mountPoint = m.mountPoint;
    d.source = m.source;
    d.fileSystem = m.fileSystem;
    d.device = blockDeviceOf(m);
    const auto [disk, removable] = d.device ? diskOf(d.device) : std::pair<QString, bool>{};
    d.type = driveTypeOf(disk, removable, m.fileSystem);
    d.label = unescapeUdev(diskLinkName(diskLinks + QStringLiteral("/by-label"), d.device));
    const QString uuid = diskLinkName(diskLinks + QStringLiteral("/by-uuid"), d.device);
    if (!uuid.isEmpty()) d.serial = volumeSerialFromUuid(uuid, m.fileSystem);
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(m.mountPoint).constData(), &vfs) == 0) {
      d.totalBytes = quint64(vfs.f_blocks) * vfs.f_frsize;
      // Free counts the blocks reserved for the superuser too; available is what other users can
      // still fill.
      d.freeBytes = quint64(vfs.f_bfree) * vfs.f_frsize;
      d.availableBytes = quint64(vfs.f_bavail) * vfs.f_frsize;
      // Only a fallback when the UUID gave no serial; low 32 bits of zero are taken as no id.
      if (!d.serial && (vfs.f_fsid & 0xFFFFFFFFu) != 0) d.serial = quint32(vfs.f_fsid & 0xFFFFFFFFu);
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace zvo::sysinfo
