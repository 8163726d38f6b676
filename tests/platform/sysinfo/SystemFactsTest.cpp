// The readers against what other tools of the system show.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "SysinfoTestSupport.h"
#include "platform/sysinfo/SystemFacts.h"

using namespace zvo::sysinfo;
using zvo::test::toolOutput;

// Most expected values are taken from a tool at run time, so the test holds on different
// distributions and machines. Names that do not exist must give no value, not an empty one.
TEST(SystemFactsTest, ReadersAnswerWhatTheSystemToolsShow) {
  // Python's own os-release parser.
  struct Row {
    int row;
    QString key;
  };
  const Row keys[] = {{1, "PRETTY_NAME"}, {2, "NAME"}, {3, "ID"}, {4, "VERSION_ID"}};
  for (const Row& r : keys) {
    const QString expected = toolOutput("python3", {"-c", "import platform, sys; print(platform.freedesktop_os_release().get(sys.argv[1], '<none>'))", r.key}).trimmed();
    const auto value = osReleaseValue(r.key);
    EXPECT_EQ(value.value_or("<none>"), expected) << r.row;
  }
  EXPECT_FALSE(osReleaseValue("NO_SUCH_KEY").has_value());

  const QStringList free = toolOutput("free", {"-b"}).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(free.size(), 2);
  // The second line of free is the memory row and its second column the total. /proc/meminfo
  // counts in units of 1024 bytes, so the reader has to multiply to match.
  EXPECT_EQ(memInfoBytes("MemTotal"), std::optional<quint64>(free[1].simplified().split(' ').value(1).toULongLong()));
  EXPECT_FALSE(memInfoBytes("NoSuchField").has_value());

  EXPECT_EQ(hostName(), toolOutput("hostname", {}).trimmed());
  const KernelInfo k = kernelInfo();
  EXPECT_EQ(k.sysname, toolOutput("uname", {"-s"}).trimmed());
  EXPECT_EQ(k.release, toolOutput("uname", {"-r"}).trimmed());
  EXPECT_EQ(k.version, toolOutput("uname", {"-v"}).trimmed());
  EXPECT_EQ(k.machine, toolOutput("uname", {"-m"}).trimmed());

  // nproc counts the processors this process may run on, which can be fewer than the machine has.
  EXPECT_EQ(logicalProcessorCount(), toolOutput("nproc", {}).trimmed().toInt());
  // Some processors have no model name in lscpu; the comparison is then left out.
  const QString lscpuModel = toolOutput("lscpu", {}).split('\n').filter(QRegularExpression("^Model name:")).value(0).section(':', 1).trimmed();
  if (!lscpuModel.isEmpty()) {
    EXPECT_EQ(cpuInfoValue("model name"), std::optional<QString>(lscpuModel));
  }
  // Field names are matched without regard to case.
  EXPECT_EQ(cpuInfoValue("MODEL NAME"), cpuInfoValue("model name"));
  EXPECT_FALSE(cpuInfoValue("no such field").has_value());
}

// Some ARM kernels print a Serial line in /proc/cpuinfo; asking for it must look the same as
// asking for a field that is not there.
TEST(SystemFactsTest, SerialFieldsAreNotRead) {
  EXPECT_FALSE(cpuInfoValue("Serial").has_value());
  EXPECT_FALSE(cpuInfoValue("serial number").has_value());
}

TEST(SystemFactsTest, DmiFieldsAreTheFilesOrNothing) {
  struct Row {
    int row;
    DmiField field;
    QString file;
  };
  const Row rows[] = {
      {1, DmiField::BiosVendor, "bios_vendor"},   {2, DmiField::BiosVersion, "bios_version"},
      {3, DmiField::BiosDate, "bios_date"},       {4, DmiField::SystemVendor, "sys_vendor"},
      {5, DmiField::ProductName, "product_name"}, {6, DmiField::BoardName, "board_name"},
      {7, DmiField::ChassisType, "chassis_type"},
  };
  for (const Row& r : rows) {
    QFile f("/sys/class/dmi/id/" + r.file);
    // A file can be missing, or readable by root only, and both cases must give no value.
    if (!f.open(QIODevice::ReadOnly)) {
      EXPECT_FALSE(dmiValue(r.field).has_value()) << r.row;
      continue;
    }
    // The kernel ends each value with a newline, hence the trim. A file that opens but is blank
    // counts as an empty value, not as none.
    EXPECT_EQ(dmiValue(r.field), std::optional<QString>(QString::fromUtf8(f.readAll()).trimmed())) << r.row;
  }
}
