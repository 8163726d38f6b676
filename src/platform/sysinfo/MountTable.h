#pragma once
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <vector>

namespace zvo::sysinfo {

// One line of /proc/self/mountinfo.
struct MountEntry {
  int id = 0;
  dev_t device = 0;     // major:minor as the kernel gives it
  QString root;         // the part of the file system mounted, "/" for all of it
  QString mountPoint;   // octal escapes (\040 ...) decoded
  QString fileSystem;   // "ext4", "vfat", "overlay"
  QString source;       // "/dev/sda1", or what a virtual file system names
};

// Lines in file order; a line that does not parse is skipped.
std::vector<MountEntry> parseMountInfo(const QByteArray& text);
// This process's mounts; empty when /proc is not there.
std::vector<MountEntry> readMountTable();

}  // namespace zvo::sysinfo
