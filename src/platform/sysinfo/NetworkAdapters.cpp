/*
 * Lists the network interfaces by merging the several entries getifaddrs returns for one
 * interface, usually one per address, into one NetworkAdapter per kernel index. The hardware
 * address comes from sysfs when it can be read there, else from the packet-socket entry. IPv4
 * address and mask come from the first AF_INET entry met.
 */
#include "platform/sysinfo/NetworkAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <QFile>
#include <algorithm>
#include <map>
#include <optional>

namespace zvo::sysinfo {

namespace {

QString readLine(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readLine()).trimmed();
}

// From /sys/class/net/<name>/address, cut to addr_len bytes ("00:00:00:00:00:00" of a device
// without hardware address has addr_len 0).
std::optional<QByteArray> sysHardwareAddress(const QString& name) {
  const QString base = QStringLiteral("/sys/class/net/") + name;
  bool ok = false;
  const int length = readLine(base + QStringLiteral("/addr_len")).toInt(&ok);
  if (!ok) return std::nullopt;
  const QByteArray bytes = QByteArray::fromHex(readLine(base + QStringLiteral("/address")).remove(QLatin1Char(':')).toLatin1());
  return bytes.left(std::max(0, length));
}

QString dotted(const sockaddr* address) {
  if (!address || address->sa_family != AF_INET) return QStringLiteral("0.0.0.0");
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  return QString::fromLatin1(text);
}

}  // namespace

std::vector<NetworkAdapter> networkAdapters() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::map<int, NetworkAdapter> byIndex;
  std::map<int, bool> haveAddress;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
    const QString name = QString::fromLocal8Bit(a->ifa_name);
    const int index = int(::if_nametoindex(a->ifa_name));
    if (index == 0) continue;  // an alias or an interface that went away meanwhile
    // Creates the record at the first entry of an index and finds the same one again for later
    // entries.
    NetworkAdapter& adapter = byIndex[index];
    if (adapter.name.isEmpty()) {
      adapter.name = name;
      adapter.index = index;
      if (const auto sys = sysHardwareAddress(name)) adapter.hardwareAddress = *sys;
    }
    if (!a->ifa_addr) continue;
    // Asking sysfs again keeps an address that is empty because addr_len is 0 from being filled
    // with the packet entry's bytes.
    if (a->ifa_addr->sa_family == AF_PACKET && adapter.hardwareAddress.isEmpty() && !sysHardwareAddress(name)) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
      // sll_addr is declared with 8 bytes, while sll_halen may state more.
      adapter.hardwareAddress = QByteArray(reinterpret_cast<const char*>(ll->sll_addr), std::min<int>(ll->sll_halen, 8));
    } else if (a->ifa_addr->sa_family == AF_INET && !haveAddress[index]) {
      haveAddress[index] = true;
      adapter.ipAddress = dotted(a->ifa_addr);
      adapter.subnetMask = dotted(a->ifa_netmask);
    }
  }
  ::freeifaddrs(list);
  // The map is ordered by key, which yields the interface index order.
  std::vector<NetworkAdapter> out;
  for (auto& [index, adapter] : byIndex) out.push_back(std::move(adapter));
  return out;
}

}  // namespace zvo::sysinfo
