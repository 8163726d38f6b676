/*
 * Answers questions about the machine from keys of the form "class.item", such as
 * "diskdrive.2.label". GetSystemInfoValue lowercases and splits the key, sends drives, network
 * adapters and the processor id to their own routines, and passes what is left to a fixed property
 * table. The special routines answer an empty string where they find nothing, whereas the table
 * lookup answers the text "null". A separate function maps errno values to Windows error numbers.
 */
#include "common/SystemInfoUnit.h"

#include <cerrno>
#include <functional>
#include <optional>

#include "platform/sysinfo/NetworkAdapters.h"
#include "platform/sysinfo/ProcessorId.h"
#include "platform/sysinfo/SystemFacts.h"

namespace zvox {

using zvo::com::Variant;
using zvo::sysinfo::DriveType;

namespace {

// The leading digits of an item such as "12.label": the index, or 0.
int itemIndex(const QString& item) {
  // Only ASCII digits count, since isDigit also accepts digits of other scripts. More than six
  // digits give 0, which keeps the number well inside int; callers take 0 as no index.
  qsizetype i = 0;
  while (i < item.size() && item.at(i).isDigit() && item.at(i).unicode() < 128) ++i;
  if (i == 0 || i > 6) return 0;
  return item.left(i).toInt();
}

// A missing value stays missing through these three helpers, so GetWmiValue can answer "null" for
// it instead of a made-up zero.
std::optional<QString> text(std::optional<quint64> n) {
  return n ? std::optional(QString::number(*n)) : std::nullopt;
}
std::optional<QString> kilobytes(std::optional<quint64> n) {
  return n ? std::optional(QString::number(*n / 1024)) : std::nullopt;
}
std::optional<QString> wholeMegahertz(std::optional<QString> mhz) {
  if (!mhz) return std::nullopt;
  bool ok = false;
  const double v = mhz->toDouble(&ok);
  // The fraction is cut, not rounded: "2400.9" gives "2400". Text that is no number counts as
  // missing.
  return ok ? std::optional(QString::number(qint64(v))) : std::nullopt;
}

// One row per class property a page may ask; no serial numbers, UUIDs, user
// names or other personal data.
struct PropertyRow {
  const char* className;
  const char* property;
  // A function rather than a value, so a source is read only when its row is asked for and each
  // request reads it again.
  std::function<std::optional<QString>()> read;
};

const std::vector<PropertyRow>& propertyTable() {
  using namespace zvo::sysinfo;
  // Built once, on first use. It is the full list of what GetWmiValue can answer: a property
  // without a row gives "null". Units differ between rows: totalphysicalmemory is in bytes, the
  // two operatingsystem memory sizes are divided by 1024.
  static const std::vector<PropertyRow> rows = {
      {"bios", "manufacturer", [] { return dmiValue(DmiField::BiosVendor); }},
      {"bios", "smbiosbiosversion", [] { return dmiValue(DmiField::BiosVersion); }},
      {"bios", "version", [] { return dmiValue(DmiField::BiosVersion); }},
      {"bios", "releasedate", [] { return dmiValue(DmiField::BiosDate); }},
      {"computersystem", "manufacturer", [] { return dmiValue(DmiField::SystemVendor); }},
      {"computersystem", "model", [] { return dmiValue(DmiField::ProductName); }},
      {"computersystem", "systemfamily", [] { return dmiValue(DmiField::ProductFamily); }},
      {"computersystem", "name", [] { return std::optional(hostName()); }},
      {"computersystem", "dnshostname", [] { return std::optional(hostName()); }},
      {"computersystem", "numberoflogicalprocessors", [] { return std::optional(QString::number(logicalProcessorCount())); }},
      {"computersystem", "totalphysicalmemory", [] { return text(memInfoBytes(QStringLiteral("MemTotal"))); }},
      {"computersystemproduct", "name", [] { return dmiValue(DmiField::ProductName); }},
      {"computersystemproduct", "vendor", [] { return dmiValue(DmiField::SystemVendor); }},
      {"computersystemproduct", "version", [] { return dmiValue(DmiField::ProductVersion); }},
      {"baseboard", "manufacturer", [] { return dmiValue(DmiField::BoardVendor); }},
      {"baseboard", "product", [] { return dmiValue(DmiField::BoardName); }},
      {"baseboard", "version", [] { return dmiValue(DmiField::BoardVersion); }},
      {"systemenclosure", "manufacturer", [] { return dmiValue(DmiField::ChassisVendor); }},
      {"systemenclosure", "chassistypes", [] { return dmiValue(DmiField::ChassisType); }},
      {"processor", "name", [] { return cpuInfoValue(QStringLiteral("model name")); }},
      {"processor", "manufacturer", [] { return cpuInfoValue(QStringLiteral("vendor_id")); }},
      {"processor", "currentclockspeed", [] { return wholeMegahertz(cpuInfoValue(QStringLiteral("cpu MHz"))); }},
      {"processor", "numberofcores", [] { return cpuInfoValue(QStringLiteral("cpu cores")); }},
      {"processor", "numberoflogicalprocessors", [] { return std::optional(QString::number(logicalProcessorCount())); }},
      {"operatingsystem", "caption", [] { return osReleaseValue(QStringLiteral("PRETTY_NAME")); }},
      {"operatingsystem", "version", [] { return osReleaseValue(QStringLiteral("VERSION_ID")); }},
      {"operatingsystem", "buildnumber", [] { return std::optional(kernelInfo().release); }},
      {"operatingsystem", "osarchitecture", [] { return std::optional(kernelInfo().machine); }},
      {"operatingsystem", "csname", [] { return std::optional(hostName()); }},
      {"operatingsystem", "totalvisiblememorysize", [] { return kilobytes(memInfoBytes(QStringLiteral("MemTotal"))); }},
      {"operatingsystem", "freephysicalmemory", [] { return kilobytes(memInfoBytes(QStringLiteral("MemAvailable"))); }},
  };
  return rows;
}

// Accepts ASCII letters, digits and underscores only; an empty name fails.
bool plainName(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name)
    if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_')))) return false;
  return true;
}

}  // namespace

// A positive n wins over count and gives the letter of the n-th drive of the type, counted from 1.
// With C and E fixed and D a CD-ROM, n = 2 and Fixed gives "E", a count of Fixed gives 2, and the
// list for Unknown is "CDE". Unknown matches every drive. The list is not filtered by type.
Variant GetDriveInfo(bool count, DriveType type, int n) {
  QString letters;
  int all = 0, ofType = 0;
  for (const zvo::sysinfo::Drive& d : zvo::sysinfo::drives()) {
    letters += d.letter;
    ++all;
    if (type == DriveType::Unknown || d.type == type) {
      ++ofType;
      if (n > 0 && n == ofType) return Variant(QString(d.letter));
    }
  }
  // Reached with a positive n only when there are fewer matching drives than n.
  if (n > 0) return Variant(QString());
  if (count) return Variant(int32_t(type == DriveType::Unknown ? all : ofType));
  return Variant(letters);
}

QString GetVolumeSerial(QChar letter) {
  // The letter is compared exactly, case included. GetSystemInfoValue passes a letter taken from
  // the drive list itself, not from the lowercased key. The serial is given in decimal, and a
  // drive without one gives empty text.
  for (const zvo::sysinfo::Drive& d : zvo::sysinfo::drives())
    if (d.letter == letter) return d.serial ? QString::number(*d.serial) : QString();
  return {};
}

Variant GetAdapterInfoValue(int n, int kind) {
  const std::vector<zvo::sysinfo::NetworkAdapter> adapters = zvo::sysinfo::networkAdapters();
  // Comes before the count, so without adapters even a count request gets an empty string, not 0.
  if (adapters.empty()) return Variant(QString());
  // Answered before the range check because the count is requested with n = 0.
  if (kind == 0) return Variant(int32_t(adapters.size()));
  if (n < 1 || n > int(adapters.size())) return Variant(QString());
  // n counts from 1, the vector from 0.
  const zvo::sysinfo::NetworkAdapter& a = adapters[size_t(n - 1)];
  switch (kind) {
    case 1: return Variant(FormatMacAddress(a.hardwareAddress));
    case 2: return Variant(a.ipAddress);
    case 3: return Variant(a.subnetMask);
    default: return Variant(QString());
  }
}

QString FormatMacAddress(const QByteArray& address) {
  // A missing address still gets six zero pairs, so the answer keeps the usual shape. Otherwise
  // the bytes 00 1A 2B give "00-1A-2B".
  if (address.isEmpty()) return QStringLiteral("00-00-00-00-00-00");
  return QString::fromLatin1(address.toHex('-').toUpper());
}

QString GetCpuId() {
  const std::optional<zvo::sysinfo::ProcessorId> id = zvo::sysinfo::processorId();
  return id ? id->hex() : QString();
}

QString GetWmiValue(const QString& className, const QString& property) {
  if (!plainName(className) || !plainName(property)) return QStringLiteral("null");
  // Both names must match, without regard to case; the first matching row answers, even when its
  // value turns out to be missing.
  for (const PropertyRow& row : propertyTable()) {
    if (className.compare(QLatin1String(row.className), Qt::CaseInsensitive) != 0 ||
        property.compare(QLatin1String(row.property), Qt::CaseInsensitive) != 0)
      continue;
    const std::optional<QString> value = row.read();
    return value ? *value : QStringLiteral("null");
  }
  return QStringLiteral("null");
}

Variant GetSystemInfoValue(const QString& keyText) {
  const QString key = keyText.toLower();
  const qsizetype dot = key.indexOf(QLatin1Char('.'));
  // Rejects a key without a dot, with nothing before the first dot or with nothing after it. Later
  // dots stay in the item: "diskdrive.2.label" splits into "diskdrive" and "2.label".
  if (dot <= 0 || dot == key.size() - 1) return Variant(QString());
  const QString cls = key.left(dot), item = key.mid(dot + 1);
  // Other items of this class fall through to the table, which has no such class, and so end as
  // "null".
  if (cls == QLatin1String("drive")) {
    if (item == QLatin1String("count")) return GetDriveInfo(true, DriveType::Unknown);
    if (item == QLatin1String("labels")) return GetDriveInfo(false, DriveType::Unknown);
  }
  const struct {
    const char* name;
    DriveType type;
  } driveClasses[] = {{"diskdrive", DriveType::Fixed}, {"cdromdrive", DriveType::CdRom}, {"removabledrive", DriveType::Removable}};
  for (const auto& dc : driveClasses) {
    if (cls != QLatin1String(dc.name)) continue;
    if (item == QLatin1String("count")) return GetDriveInfo(true, dc.type);
    // An item without a second dot, such as "diskdrive.model", leaves the loop and goes on to the
    // table lookup.
    if (!item.contains(QLatin1Char('.'))) break;
    const int n = itemIndex(item);
    // Index 0 must not reach GetDriveInfo, where it would select the list of all letters instead
    // of one drive. With no index the letter stays empty, and so does the answer.
    const QString letter = n > 0 ? GetDriveInfo(false, dc.type, n).toText() : QString();
    if (item.contains(QLatin1String(".label"))) return Variant(letter);
    if (item.contains(QLatin1String(".serialnumber")) && !letter.isEmpty()) return Variant(GetVolumeSerial(letter.at(0)));
    return Variant(QString());
  }
  if (cls == QLatin1String("networkadapter")) {
    if (item == QLatin1String("count")) return GetAdapterInfoValue(0, 0);
    if (item.contains(QLatin1Char('.'))) {
      const int n = itemIndex(item);
      // Unlike the drive classes, a bad index is settled here at once; an index that is too high
      // is left to GetAdapterInfoValue, which answers empty.
      if (n < 1) return Variant(QString());
      if (item.contains(QLatin1String(".physicaladdress"))) return GetAdapterInfoValue(n, 1);
      if (item.contains(QLatin1String(".ipaddress"))) return GetAdapterInfoValue(n, 2);
      if (item.contains(QLatin1String(".subnetmask"))) return GetAdapterInfoValue(n, 3);
      return Variant(QString());
    }
  }
  // Handled ahead of the table, which has no cpuid row; the other processor items go on to it.
  if (cls == QLatin1String("processor") && item == QLatin1String("cpuid")) return Variant(GetCpuId());
  return Variant(GetWmiValue(cls, item));
}

// Several errno values can share one result, as EACCES and EPERM both give 5, so the mapping
// cannot be reversed. A value without a case is returned unchanged.
uint32_t WindowsErrorCode(int e) {
  switch (e) {
    case 0: return 0;
    case ENOENT: return 2;    // file not found
    case ENOTDIR: return 3;   // path not found
    case EMFILE: return 4;    // too many open files
    case EACCES:
    case EPERM: return 5;     // access denied
    case EBADF: return 6;     // invalid handle
    case ENOMEM: return 8;    // not enough memory
    case EROFS: return 19;    // write protected
    case EBUSY: return 32;    // sharing violation
    case EEXIST: return 80;   // file exists
    case EINVAL: return 87;   // invalid parameter
    case ENOSPC: return 112;  // disk full
    case ETIMEDOUT: return 121;
    case ENAMETOOLONG: return 206;
    default: return uint32_t(e);
  }
}

}  // namespace zvox
