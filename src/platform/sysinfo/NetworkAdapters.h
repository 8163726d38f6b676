#pragma once
// Network adapters as the system's IPv4 adapter list would show them: every interface but the
// loopback, in interface index order, with its hardware address and its first IPv4 address.
//
// Nothing here throws: when the interfaces cannot be listed the answer is empty. Reads the
// system afresh each call; any thread.
#include <QByteArray>
#include <QString>
#include <vector>

namespace zvo::sysinfo {

struct NetworkAdapter {
  QString name;      // "eth0"
  int index = 0;     // the kernel's interface index
  QByteArray hardwareAddress;  // its bytes (addr_len of /sys/class/net/<name>), empty when none
  // The first IPv4 address and its mask in dotted form; "0.0.0.0" for both when it has none, as
  // the system's list shows an adapter without address.
  QString ipAddress = QStringLiteral("0.0.0.0");
  QString subnetMask = QStringLiteral("0.0.0.0");
};

std::vector<NetworkAdapter> networkAdapters();

}  // namespace zvo::sysinfo
