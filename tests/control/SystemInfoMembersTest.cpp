// GET_SYSTEM_INFO through the control: the key forms, and the drive and
// adapter answers against what /proc/self/mountinfo and `ip -o link` show.
#include <gtest/gtest.h>

#include <cerrno>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "support/ControlFixture.h"

using zvo::com::Variant;
using zvo::com::VarType;

namespace {

class SystemInfoTest : public ControlTest {
 protected:
  // The raw Variant goes back to the test, so one check can expect a number and another a text;
  // tests that only need the characters call toText() on it.
  Variant info(const QString& key) { return call("GET_SYSTEM_INFO", {Variant(key)}); }
};

TEST_F(SystemInfoTest, KeyForms) {
  // Two kinds of refusal are told apart. A key with no usable class and member, an index that is
  // not a number or is out of range, or a numbered entry's unknown member gives an empty text. A
  // well-formed key that is not answered gives the four letters "null", as does a class or member
  // name holding a space or a quote. Rows 8 and 9 need a machine with fewer than 99 adapters and
  // fewer than 9 disk drives.
  const struct {
    const char* key;
    const char* answer;  // nullptr: not a fixed text
  } rows[] = {
      /*1*/ {"drive", ""},                      /*2*/ {".count", ""},
      /*3*/ {"drive.", ""},                     /*4*/ {"", ""},
      /*5*/ {"networkadapter.0.ipaddress", ""}, /*6*/ {"networkadapter.x.ipaddress", ""},
      /*7*/ {"networkadapter.1.speed", ""},     /*8*/ {"networkadapter.99.ipaddress", ""},
      /*9*/ {"diskdrive.9.label", ""},          /*10*/ {"diskdrive.1.size", ""},
      /*11*/ {"diskdrive.model", "null"},       /*12*/ {"networkadapter.macaddress", "null"},
      /*13*/ {"no_such_class.name", "null"},    /*14*/ {"bios.serialnumber", "null"},
      /*15*/ {"bios man.name", "null"},         /*16*/ {"bios'.name", "null"},
      /*17*/ {"bios.na\"me", "null"},           /*18*/ {"computersystemproduct.uuid", "null"},
      /*19*/ {"operatingsystem.serialnumber", "null"}, /*20*/ {"computersystem.username", "null"},
      /*21*/ {"baseboard.serialnumber", "null"},
  };
  int row = 0;
  for (const auto& r : rows) {
    // The counter goes up before it is printed, so the first failure reads "row 1" and matches the
    // numbers written beside the table's entries.
    SCOPED_TRACE(testing::Message() << "row " << ++row << ": " << r.key);
    EXPECT_EQ(info(QString::fromUtf8(r.key)), Variant(QString::fromUtf8(r.answer)));
  }
  // The host name and the system's name come from their tables.
  QFile hostname(QStringLiteral("/proc/sys/kernel/hostname"));
  ASSERT_TRUE(hostname.open(QIODevice::ReadOnly));
  // The kernel ends this file with a newline, which trimmed() removes before the comparison.
  EXPECT_EQ(info(QStringLiteral("ComputerSystem.Name")), Variant(QString::fromLatin1(hostname.readAll()).trimmed()));
  // This expectation holds only where the system is 64-bit x86.
  EXPECT_EQ(info(QStringLiteral("operatingsystem.osarchitecture")), Variant(QStringLiteral("x86_64")));
  // The processor: 32 hexadecimal digits, the same on every call.
  const QString cpuid = info(QStringLiteral("Processor.CPUID")).toText();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(cpuid).hasMatch()) << cpuid.toStdString();
  // The key is in lower case here and in mixed case above, so the loop also shows that the
  // spelling of the key does not change the answer.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(info(QStringLiteral("processor.cpuid")).toText(), cpuid);
}

TEST_F(SystemInfoTest, LastErrorForms) {
  // With nothing stored, the answers below can only come from errno.
  control->intSystemLastError = 0;
  for (const char* key : {"getlasterror", "GetLastError", "GETLASTERROR.anything"}) {
    // errno is set again right before each query, because library calls in between may change it.
    errno = ENOENT;
    EXPECT_EQ(info(QString::fromLatin1(key)), Variant(QStringLiteral("2"))) << key;
    errno = EACCES;
    // EACCES is 13 on Linux but the answer is "5", the Windows code for access denied, so errno is
    // translated. ENOENT cannot show this, since it is 2 in both systems.
    EXPECT_EQ(info(QString::fromLatin1(key)), Variant(QStringLiteral("5"))) << key;
  }
  // No current error: the stored one, as a number; asking keeps it.
  control->intSystemLastError = 87;
  errno = 0;
  // The stored error comes back as a number, while a current errno above comes back as text.
  EXPECT_EQ(info(QStringLiteral("getlasterror")), Variant(int32_t{87}));
  EXPECT_EQ(control->intSystemLastError, 87u);
  // Another key stores the error it ends with.
  errno = EACCES;
  // This query starts with errno at EACCES and has to store 5 when it ends. Clearing errno
  // afterwards makes the next query fall back to that stored value.
  info(QStringLiteral("diskdrive.model"));
  errno = 0;
  EXPECT_EQ(info(QStringLiteral("getlasterror")), Variant(int32_t{5}));
}

// Waits at most ten seconds and returns whatever reached standard output, which is an empty text
// if the program did not start.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(SystemInfoTest, DrivesAsTheMountTableShows) {
  // Block-device mounts in mount order, one drive per device, "/" first.
  QFile f(QStringLiteral("/proc/self/mountinfo"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList mountPoints;
  QSet<QString> devices;
  for (const QByteArray& line : f.readAll().split('\n')) {
    // The number of optional fields before the lone "-" varies, so the source is found from the
    // dash, while the device and the mount point have fixed places. In "25 1 8:2 / / rw shared:1 -
    // ext4 /dev/sda2 rw" the dash is field 7, the source field 9, the device field 2 and the mount
    // point field 4.
    const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(' '));
    const int dash = int(fields.indexOf(QStringLiteral("-")));
    // The text after the last newline is empty and has no dash, so it is dropped here before any
    // field is read.
    if (dash < 0 || dash + 2 >= fields.size()) continue;
    const QString point = fields[4], device = fields[2], source = fields[dash + 2];
    // The root counts whatever its source is, so one that does not start with /dev/ still becomes
    // the first drive.
    if (point == QLatin1String("/")) {
      mountPoints.prepend(point);
      devices.insert(device);
    } else if (source.startsWith(QLatin1String("/dev/")) && !devices.contains(device)) {
      devices.insert(device);
      mountPoints << point;
    }
  }
  ASSERT_FALSE(mountPoints.isEmpty());
  // Letters run from C to Z, which leaves room for 24 drives; further mounts get none.
  const int expected = int(std::min<qsizetype>(mountPoints.size(), 24));
  EXPECT_EQ(info(QStringLiteral("drive.count")), Variant(int32_t(expected)));
  QString letters;
  for (int i = 0; i < expected; ++i) letters += QChar('C' + i);
  // The labels are one text without separators: three drives give "CDE".
  EXPECT_EQ(info(QStringLiteral("Drive.Labels")), Variant(letters));
  // Every drive of a type is numbered from 1 with a letter; past the last none.
  int typed = 0;
  for (const char* cls : {"diskdrive", "cdromdrive", "removabledrive"}) {
    // An empty or non-numeric count turns into 0, so the inner loop is skipped and the check after
    // it expects no drive number 1.
    const int count = info(QStringLiteral("%1.count").arg(QLatin1String(cls))).toText().toInt();
    typed += count;
    for (int n = 1; n <= count; ++n) {
      const QString letter = info(QStringLiteral("%1.%2.label").arg(QLatin1String(cls)).arg(n)).toText();
      EXPECT_EQ(letter.size(), 1);
      EXPECT_TRUE(letters.contains(letter)) << letter.toStdString();
      const QString serial = info(QStringLiteral("%1.%2.serialnumber").arg(QLatin1String(cls)).arg(n)).toText();
      if (!serial.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{1,10}$")).match(serial).hasMatch()) << serial.toStdString();
        // Ten digits can still exceed 32 bits, as 9999999999 does, so the range is checked apart
        // from the pattern.
        EXPECT_LE(serial.toULongLong(), 4294967295ull);
      }
    }
    EXPECT_EQ(info(QStringLiteral("%1.%2.label").arg(QLatin1String(cls)).arg(count + 1)), Variant(QString()));
  }
  // Not equality, because a drive may belong to none of the three types.
  EXPECT_LE(typed, expected);
  // "/" is C, and a fixed drive on this machine; "01" is the first.
  EXPECT_EQ(info(QStringLiteral("diskdrive.1.label")), Variant(QStringLiteral("C")));
  EXPECT_EQ(info(QStringLiteral("diskdrive.01.label")), Variant(QStringLiteral("C")));
}

TEST_F(SystemInfoTest, AdaptersAsIpLinkShows) {
  // Every link but the loopback, in index order, with its hardware address.
  QStringList macs;
  for (const QString& line : run(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link")}).split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty() || line.contains(QLatin1String("link/loopback"))) continue;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("link/\\S+ ([0-9a-f:]+)")).match(line);
    // "link/ether 52:54:00:ab:cd:ef" becomes "52-54-00-AB-CD-EF". A link that shows no address,
    // such as "link/none", is expected as zeros rather than left out, or the numbering after it
    // would shift.
    macs << (m.hasMatch() ? m.captured(1).toUpper().replace(QLatin1Char(':'), QLatin1Char('-')) : QStringLiteral("00-00-00-00-00-00"));
  }
  if (macs.isEmpty()) {
    // Without adapters the count is an empty text, not the number 0.
    EXPECT_EQ(info(QStringLiteral("networkadapter.count")), Variant(QString()));
    return;
  }
  EXPECT_EQ(info(QStringLiteral("NetworkAdapter.Count")), Variant(int32_t(macs.size())));
  for (int n = 1; n <= macs.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(info(QStringLiteral("networkadapter.%1.physicaladdress").arg(n)), Variant(macs[n - 1]));
    const QString ip = info(QStringLiteral("networkadapter.%1.ipaddress").arg(n)).toText();
    // An adapter without an IPv4 address must still answer in dotted form, since an empty text
    // fails this pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(ip).hasMatch()) << ip.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(info(QStringLiteral("networkadapter.%1.subnetmask").arg(n)).toText()).hasMatch());
  }
  // Two digits are read as one number: "03" is the third adapter, and there is
  // no adapter 12 here unless there are twelve.
  EXPECT_EQ(info(QStringLiteral("networkadapter.0%1.physicaladdress").arg(macs.size())), Variant(macs.last()));
  EXPECT_EQ(info(QStringLiteral("networkadapter.12.physicaladdress")),
            macs.size() >= 12 ? Variant(macs[11]) : Variant(QString()));
  EXPECT_EQ(info(QStringLiteral("networkadapter.%1.physicaladdress").arg(macs.size() + 1)), Variant(QString()));
}

}  // namespace
