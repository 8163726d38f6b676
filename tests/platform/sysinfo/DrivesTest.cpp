// Drives: the lettering rules on mount tables made for the case, then this machine's drives
// against what findmnt, lsblk, df and stat show.
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <set>

#include "SysinfoTestSupport.h"
#include "platform/sysinfo/Drives.h"

using namespace zvo::sysinfo;
using zvo::test::toolOutput;

namespace {

// Makes one row of a mount table. The kernel gives major number 0 to file systems without a block
// device of their own, so mount(0, 24, "/proc", "proc") stands for a virtual one and mount(8, 1,
// "/boot") for a partition.
MountEntry mount(unsigned maj, unsigned min, const char* point, const char* fs = "ext4", const char* source = "src") {
  MountEntry m;
  m.device = makedev(maj, min);
  m.root = QStringLiteral("/");
  m.mountPoint = QString::fromLatin1(point);
  m.fileSystem = QString::fromLatin1(fs);
  m.source = QString::fromLatin1(source);
  return m;
}

QStringList pointsOf(const std::vector<MountEntry>& mounts) {
  QStringList out;
  for (const auto& m : mounts) out << m.mountPoint;
  return out;
}

}  // namespace

// Every row is a table in mount order, and driveMounts must return the mounts that get a letter,
// in letter order. An empty table gives an empty list.
TEST(DrivesTest, RootIsCAndBlockDevicesFollowInMountOrder) {
  struct Row {
    int row;
    std::vector<MountEntry> mounts;
    QStringList drives;
  };
  // 31 devices: 8:0 at "/" and 8:1 to 8:30 at /m1 to /m30. C to Z are 24 letters, so the root and
  // /m1 to /m23 are kept and /m24 to /m30 get none.
  std::vector<MountEntry> many{mount(8, 0, "/")};
  for (unsigned i = 1; i <= 30; ++i) many.push_back(mount(8, i, qPrintable(QStringLiteral("/m%1").arg(i))));
  QStringList first24{"/"};
  for (int i = 1; i <= 23; ++i) first24 << QStringLiteral("/m%1").arg(i);
  const Row rows[] = {
      // "/" comes after the virtual file systems: still C.
      {1, {mount(0, 24, "/proc", "proc"), mount(0, 9, "/dev", "devtmpfs"), mount(254, 0, "/"), mount(8, 1, "/boot")},
       {"/", "/boot"}},
      // The same device again (a bind mount, a second mount point) is no new drive.
      {2, {mount(254, 0, "/"), mount(8, 1, "/data"), mount(254, 0, "/etc/hosts"), mount(8, 1, "/again"), mount(8, 2, "/media/usb", "vfat")},
       {"/", "/data", "/media/usb"}},
      // A root that is no block device (a container's overlay) is C all the same.
      {3, {mount(0, 50, "/", "overlay"), mount(0, 51, "/tmp", "tmpfs"), mount(8, 3, "/work")}, {"/", "/work"}},
      // Mounted over "/": the last one is the root in force.
      {4, {mount(0, 2, "/", "rootfs"), mount(8, 4, "/"), mount(8, 5, "/home")}, {"/", "/home"}},
      // Only C..Z.
      {5, many, first24},
      {6, {}, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(pointsOf(driveMounts(r.mounts)), r.drives) << r.row;
  // rows[3] is row 4, where two mounts share the point "/". Their paths look alike in the list
  // above, so only the device number shows that 8:4 was taken and not the rootfs at 0:2.
  EXPECT_EQ(driveMounts(rows[3].mounts).front().device, makedev(8, 4));
}

// The order of the rules matters where they compete. In row 3 the name sr0 wins over the removable
// flag, in row 4 the file system udf makes a plain disk optical, and in row 5 the name is enough
// without any file system. With no disk at all, tmpfs is a RAM disk but overlay counts as fixed.
TEST(DrivesTest, TypeFollowsTheDiskAndTheFileSystem) {
  struct Row {
    int row;
    QString disk;
    bool removable;
    QString fs;
    DriveType type;
  };
  const Row rows[] = {
      {1, "sda", false, "ext4", DriveType::Fixed},     {2, "sdb", true, "vfat", DriveType::Removable},
      {3, "sr0", true, "iso9660", DriveType::CdRom},   {4, "sdc", false, "udf", DriveType::CdRom},
      {5, "sr1", false, "", DriveType::CdRom},         {6, "ram0", false, "ext2", DriveType::RamDisk},
      {7, "zram1", false, "ext4", DriveType::RamDisk}, {8, "", false, "tmpfs", DriveType::RamDisk},
      {9, "", false, "overlay", DriveType::Fixed},     {10, "nvme0n1", false, "btrfs", DriveType::Fixed},
      {11, "mmcblk0", true, "exfat", DriveType::Removable},
  };
  for (const Row& r : rows) EXPECT_EQ(driveTypeOf(r.disk, r.removable, r.fs), r.type) << r.row;
  // The numbers themselves are pinned, so reordering the enumerators fails here even when the rows
  // above still pass.
  EXPECT_EQ(int(DriveType::Removable), 2);
  EXPECT_EQ(int(DriveType::Fixed), 3);
  EXPECT_EQ(int(DriveType::CdRom), 5);
}

// Which digits are used depends on the file system. The short vfat and exfat form joins both
// halves, NTFS takes the last eight of its sixteen digits, and the long form takes the first
// eight. A text that is too short, not hexadecimal or empty gives no serial, which is different
// from a serial of 0.
TEST(DrivesTest, SerialsComeFromUuids) {
  struct Row {
    int row;
    QString uuid, fs;
    std::optional<quint32> serial;
  };
  const Row rows[] = {
      {1, "ABCD-1234", "vfat", 0xABCD1234u},
      {2, "5E2B-9F10", "exfat", 0x5E2B9F10u},
      {3, "0123456789ABCDEF", "ntfs", 0x89ABCDEFu},
      {4, "0123456789ABCDEF", "ntfs3", 0x89ABCDEFu},
      {5, "f81d4fae-7dec-11d0-a765-00a0c91e6bf6", "ext4", 0xF81D4FAEu},
      {6, "FFFFFFFF-0000-0000-0000-000000000000", "xfs", 0xFFFFFFFFu},  // above the signed range
      {7, "1234", "vfat", std::nullopt},
      {8, "not-a-uuid", "ext4", std::nullopt},
      {9, "", "ext4", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(volumeSerialFromUuid(r.uuid, r.fs), r.serial) << r.row;
}

// Builds the expected drives from findmnt by the rules tested above, root first and then each new
// block device once, and compares them with drives() position by position.
TEST(DrivesTest, ThisMachinesDrivesAreItsBlockDeviceMounts) {
  // findmnt lists /proc/self/mountinfo in its order.
  const QStringList lines = toolOutput("findmnt", {"-rno", "TARGET,MAJ:MIN,FSTYPE,SOURCE"}).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  struct Seen {
    QString target, majMin, fs;
  };
  std::vector<Seen> expected;
  std::set<QString> devices;
  for (const QString& line : lines) {  // the root first
    const QStringList f = line.split(' ');
    // Assigning instead of appending means a later mount over "/" replaces an earlier one, so the
    // root in force remains and the size stays 1.
    if (f.value(0) == "/") expected = {{"/", f.value(1), f.value(2)}};
  }
  ASSERT_EQ(expected.size(), 1u);
  devices.insert(expected[0].majMin);
  for (const QString& line : lines) {
    const QStringList f = line.split(' ');
    const QString source = f.value(3);
    // Major 0 alone does not rule a mount out: btrfs reports such an anonymous number although its
    // source is a real disk. A source under /dev that exists and is neither a file nor a folder
    // therefore counts as a block device too.
    const bool block = !f.value(1).startsWith("0:") || (source.startsWith("/dev/") && QFileInfo(source).exists() &&
                                                        !QFileInfo(source).isFile() && !QFileInfo(source).isDir());
    // The root's number is already in the set, so bind mounts from the root device drop out here,
    // as do second mounts of other devices.
    if (!block || devices.count(f.value(1))) continue;
    devices.insert(f.value(1));
    // In raw mode findmnt writes a space in a path as \x20, while drives() gives the real path.
    expected.push_back({QString(f.value(0)).replace("\\x20", " "), f.value(1), f.value(2)});
  }
  const auto found = drives();
  ASSERT_EQ(found.size(), std::min<size_t>(expected.size(), 24));
  for (size_t i = 0; i < found.size(); ++i) {
    const Drive& d = found[i];
    // Index 0 is C and index 23 is Z, so the letters have no gaps.
    EXPECT_EQ(d.letter, QChar('C' + int(i))) << i;
    EXPECT_EQ(d.mountPoint, expected[i].target) << i;
    EXPECT_EQ(d.fileSystem, expected[i].fs) << i;
    if (d.device) {
      // lsblk reads the removable flag of the disk itself.
      QString rm;
      // lsblk is searched by device number, since the source name of a mount can be an alias of
      // the name lsblk prints.
      const QString majMin = QStringLiteral("%1:%2").arg(major(d.device)).arg(minor(d.device));
      for (const QString& line : toolOutput("lsblk", {"-rno", "MAJ:MIN,RM"}).split('\n', Qt::SkipEmptyParts))
        if (line.section(' ', 0, 0) == majMin) rm = line.section(' ', 1, 1);
      EXPECT_FALSE(rm.isEmpty()) << i;
      // Optical and RAM drives are recognised by disk name or file system, so the removable flag
      // says nothing about their type.
      if (!rm.isEmpty() && d.type != DriveType::CdRom && d.type != DriveType::RamDisk) {
        EXPECT_EQ(d.type, rm == "1" ? DriveType::Removable : DriveType::Fixed) << i;
      }
    }
    // df and stat read the same volume through their own calls.
    const QStringList df = toolOutput("df", {"-B1", "--output=size,avail", d.mountPoint}).split('\n', Qt::SkipEmptyParts);
    // One heading line and one line of values. The check must stop the test, because df[1] is read
    // next.
    ASSERT_EQ(df.size(), 2) << i;
    const QStringList sizes = df[1].simplified().split(' ');
    EXPECT_EQ(d.totalBytes, sizes.value(0).toULongLong()) << i;
    EXPECT_GT(d.totalBytes, 0u) << i;
    // Free space includes the blocks reserved for the superuser and available space does not, so
    // the two may differ on ext4.
    EXPECT_LE(d.availableBytes, d.freeBytes) << i;
    const bool haveUuid = QDir("/dev/disk/by-uuid").exists() && !QDir("/dev/disk/by-uuid").isEmpty();
    // Where UUID links exist the serial can come from them, so it is compared with the file-system
    // id only when there are none.
    if (!haveUuid) {
      // stat prints the two words of the file-system id, first word first.
      const quint64 fsid = toolOutput("stat", {"-f", "-c", "%i", d.mountPoint}).trimmed().toULongLong(nullptr, 16);
      // The first word is the upper half: an id printed as 1234567800000001 gives the serial
      // 0x12345678. When that word is 0, nothing is compared.
      if (quint32(fsid >> 32) != 0) {
        EXPECT_EQ(d.serial, std::optional<quint32>(quint32(fsid >> 32))) << i;
      }
    }
  }
  EXPECT_EQ(found.front().mountPoint, "/");
}

TEST(DrivesTest, LabelAndSerialComeFromTheDiskLinks) {
  // A link folder that does not exist gives the baseline: no label, and the serial a drive has
  // without links. The rows below are measured against it.
  const auto plain = drives(QStringLiteral("/nonexistent"));
  ASSERT_FALSE(plain.empty());
  const Drive& root = plain.front();
  // The test links to the root's own device node, so it needs a root that has one.
  if (!root.device || !root.source.startsWith("/dev/")) GTEST_SKIP() << "the root is no block device here";
  struct Row {
    int row;
    QString labelLink, uuidLink;
    QString label;
    std::optional<quint32> serial;  // none: the file-system id as without links
  };
  // Link names cannot hold a slash and carry special characters as \x and two hex digits: \x20
  // must come back as a space and \x2f as a slash. Row 3 has no UUID link, so a label must not
  // disturb the serial.
  const Row rows[] = {
      {1, "My\\x20Disk", "ABCD-1234", "My Disk", 0xABCD1234u},
      {2, QString::fromUtf8("数据"), "f81d4fae-7dec-11d0-a765-00a0c91e6bf6", QString::fromUtf8("数据"), 0xF81D4FAEu},
      {3, "a\\x2fb", "", "a/b", std::nullopt},
  };
  for (const Row& r : rows) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("by-label"));
    QDir().mkpath(dir.filePath("by-uuid"));
    // Links to other devices are not this drive's.
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("by-label/Other")));
    // If the link targets were not compared with the drive's device, this one could show up as the
    // serial 0x11112222.
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("by-uuid/1111-2222")));
    ASSERT_TRUE(QFile::link(root.source, dir.filePath("by-label/" + r.labelLink))) << r.row;
    if (!r.uuidLink.isEmpty()) {
      ASSERT_TRUE(QFile::link(root.source, dir.filePath("by-uuid/" + r.uuidLink))) << r.row;
    }
    const Drive d = drives(dir.path()).front();
    EXPECT_EQ(d.label, r.label) << r.row;
    // Without an expected serial the drive must keep the one it had in the baseline.
    EXPECT_EQ(d.serial, r.serial ? r.serial : root.serial) << r.row;
  }
  EXPECT_TRUE(root.label.isEmpty());
}
