#pragma once
// Drives as the system's drive letters would show them, made from the block-device mounts:
// "/" is C; every other mounted block device follows in mount order as D, E ... Z (more get no
// letter). A device mounted more than once is one drive, at its first mount; file systems that
// are no block device (proc, tmpfs, network file systems) are no drives, except "/" which is C
// whatever it is (a container's root, say).
//
// Nothing here throws: a fact that cannot be read is left empty (no label, no serial, sizes 0).
// The calls read the system afresh each time and may come from any thread.
#include <sys/types.h>

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

#include "platform/sysinfo/MountTable.h"

namespace zvo::sysinfo {

// Numbered as the system's drive types.
enum class DriveType { Unknown = 0, NoRootDirectory = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct Drive {
  QChar letter;
  QString mountPoint;
  QString source;      // "/dev/sda1"
  QString fileSystem;  // "ext4"
  dev_t device = 0;    // the block device, 0 for a root that is none
  DriveType type = DriveType::Unknown;
  QString label;       // the file system's label, from /dev/disk/by-label
  // The volume serial: from the file system's UUID in /dev/disk/by-uuid (see
  // volumeSerialFromUuid), else the low word of statvfs()'s file-system id; none when neither
  // gives one.
  std::optional<quint32> serial;
  quint64 totalBytes = 0;
  quint64 freeBytes = 0;
  quint64 availableBytes = 0;  // what an unprivileged user may still use
};

// The mounts that become drives, in letter order (first C). Pure: no system reads but the
// stat() of a source named "/dev/..." (to find the block device of a file system such as btrfs
// whose mount shows another device number).
std::vector<MountEntry> driveMounts(const std::vector<MountEntry>& mounts);

// What a drive is: a CD or DVD file system or an optical disk (sr*) is CdRom; a disk whose
// /sys/block/<disk>/removable says 1 is Removable; a RAM disk (ram*, zram*) or a RAM file system
// is RamDisk; anything else Fixed.
DriveType driveTypeOf(const QString& diskName, bool removable, const QString& fileSystem);

// FAT and exFAT UUIDs are their serial ("ABCD-1234"), NTFS's the serial in its low 8 digits;
// other UUIDs give their first 8 hexadecimal digits. None for a text without 8 digits.
std::optional<quint32> volumeSerialFromUuid(const QString& uuid, const QString& fileSystem);

// The drives of this system now. Labels and UUIDs are looked up in the by-label and by-uuid
// folders of diskLinks (udev's links to the devices; none without udev).
std::vector<Drive> drives(const QString& diskLinks = QStringLiteral("/dev/disk"));

}  // namespace zvo::sysinfo
