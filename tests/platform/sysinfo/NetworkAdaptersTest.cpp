// This machine's adapters against what `ip` shows.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "SysinfoTestSupport.h"
#include "platform/sysinfo/NetworkAdapters.h"

using namespace zvo::sysinfo;
using zvo::test::toolOutput;

// Both lists are compared by position, so networkAdapters() must keep the order in which ip prints
// the links.
TEST(NetworkAdaptersTest, AdaptersAreTheLinksButLoopbackWithTheirAddresses) {
  struct Link {
    int index;
    QString name;
    QString mac;  // as ip prints it, "" when it prints none
  };
  std::vector<Link> links;
  // With -o, ip puts each link on one line and marks the old line breaks with a backslash. The
  // name ends before "@", so "eth0@if5" is captured as eth0. The last group is optional because
  // some links print no address.
  static const QRegularExpression linkLine(R"(^(\d+): ([^:@ ]+)[^\\]*\\\s+link/(\S+)(?: ([0-9a-f:]+))?)");
  for (const QString& line : toolOutput("ip", {"-o", "link"}).split('\n', Qt::SkipEmptyParts)) {
    const auto m = linkLine.match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    if (m.captured(3) == "loopback") continue;
    // A link of type "none" must have an empty hardware address, whose hex text is empty too.
    links.push_back({m.captured(1).toInt(), m.captured(2), m.captured(3) == "none" ? QString() : m.captured(4)});
  }
  const auto adapters = networkAdapters();
  ASSERT_EQ(adapters.size(), links.size());
  for (size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(adapters[i].index, links[i].index) << i;
    EXPECT_EQ(adapters[i].name, links[i].name) << i;
    EXPECT_EQ(QString::fromLatin1(adapters[i].hardwareAddress.toHex(':')), links[i].mac) << i;
  }

  // The first IPv4 address of each, with the mask of its prefix; none gives 0.0.0.0.
  std::map<QString, std::pair<QString, QString>> firstAddress;
  static const QRegularExpression addrLine(R"(^\d+: (\S+)\s+inet (\d+\.\d+\.\d+\.\d+)/(\d+))");
  for (const QString& line : toolOutput("ip", {"-o", "-4", "addr"}).split('\n', Qt::SkipEmptyParts)) {
    const auto m = addrLine.match(line);
    // The first line for a name wins, and further addresses of the same adapter are passed over.
    if (!m.hasMatch() || firstAddress.count(m.captured(1))) continue;
    const int prefix = m.captured(3).toInt();
    // Shifting a 32-bit value by 32 is undefined in C++, so prefix 0 is handled apart. Prefix 20
    // shifts by 12 and gives 0xFFFFF000, which is 255.255.240.0.
    const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    firstAddress[m.captured(1)] = {m.captured(2), QStringLiteral("%1.%2.%3.%4")
                                                      .arg(mask >> 24).arg((mask >> 16) & 255).arg((mask >> 8) & 255).arg(mask & 255)};
  }
  for (const NetworkAdapter& a : adapters) {
    const auto it = firstAddress.find(a.name);
    EXPECT_EQ(a.ipAddress, it == firstAddress.end() ? QStringLiteral("0.0.0.0") : it->second.first) << a.name.toStdString();
    EXPECT_EQ(a.subnetMask, it == firstAddress.end() ? QStringLiteral("0.0.0.0") : it->second.second) << a.name.toStdString();
  }
}
