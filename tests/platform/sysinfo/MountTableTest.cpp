/*
 * Gives parseMountInfo a made-up table in the format of /proc/self/mountinfo and compares the
 * entries field by field, then reads the table of the running process. The first test does not
 * depend on the machine, and the second asks only for a mount at "/".
 */
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include "platform/sysinfo/MountTable.h"

using namespace zvo::sysinfo;

TEST(MountTableTest, LinesParseWithTheirEscapesAndOptionalFields) {
  // The number of fields before the lone dash varies: the first line has none after the options,
  // the second one, the third two. The file system must therefore be found from the dash. Escapes
  // are octal: \040 is 32, a space, and \134 is 92, a backslash.
  const QByteArray text =
      "26 32 0:24 / /proc rw,relatime - proc proc rw\n"
      "32 2 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
      "40 32 8:17 / /media/My\\040Disk rw master:3 shared:9 - vfat /dev/sdb1 rw\n"
      "41 32 8:1 /sub/dir /srv/back\\134slash rw - btrfs /dev/sda1 rw\n"
      "broken line\n"
      "42 32 x:1 / /bad rw - ext4 /dev/sdc rw\n"
      "43 32 8:2 / /nodash rw ext4 /dev/sdd rw\n"
      "\n";
  const auto mounts = parseMountInfo(text);
  // The short line, the device x:1, the line without a dash and the empty line must all be
  // dropped, which leaves four.
  ASSERT_EQ(mounts.size(), 4u);
  struct Row {
    int row;
    int id;
    unsigned major, minor;
    QString root, mountPoint, fileSystem, source;
  };
  const Row rows[] = {
      {1, 26, 0, 24, "/", "/proc", "proc", "proc"},
      {2, 32, 254, 0, "/", "/", "ext4", "/dev/vda"},
      {3, 40, 8, 17, "/", "/media/My Disk", "vfat", "/dev/sdb1"},
      {4, 41, 8, 1, "/sub/dir", "/srv/back\\slash", "btrfs", "/dev/sda1"},
  };
  for (const Row& r : rows) {
    const MountEntry& m = mounts[size_t(r.row - 1)];
    EXPECT_EQ(m.id, r.id) << r.row;
    EXPECT_EQ(major(m.device), r.major) << r.row;
    EXPECT_EQ(minor(m.device), r.minor) << r.row;
    EXPECT_EQ(m.root, r.root) << r.row;
    EXPECT_EQ(m.mountPoint, r.mountPoint) << r.row;
    EXPECT_EQ(m.fileSystem, r.fileSystem) << r.row;
    EXPECT_EQ(m.source, r.source) << r.row;
  }
}

TEST(MountTableTest, ThisProcessHasMounts) {
  const auto mounts = readMountTable();
  ASSERT_FALSE(mounts.empty());
  EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [](const MountEntry& m) { return m.mountPoint == "/"; }));
}
