#pragma once
// Facts about the machine and its system, each read from where Linux keeps it. These are the
// readers for the class properties a page may ask about; which property maps to which reader is
// the caller's table. Machine serial numbers and UUIDs, user names and other personal data have
// no reader here on purpose.
//
// Nothing throws: a fact that is not there (no DMI in a virtual machine, a field the kernel does
// not show) has no value. Each call reads afresh; any thread.
#include <QString>
#include <optional>

namespace zvo::sysinfo {

// The readable, non-identifying fields of /sys/class/dmi/id.
enum class DmiField {
  BiosVendor,      // bios_vendor
  BiosVersion,     // bios_version
  BiosDate,        // bios_date
  SystemVendor,    // sys_vendor
  ProductName,     // product_name
  ProductVersion,  // product_version
  ProductFamily,   // product_family
  BoardVendor,     // board_vendor
  BoardName,       // board_name
  BoardVersion,    // board_version
  ChassisVendor,   // chassis_vendor
  ChassisType,     // chassis_type (the SMBIOS number)
};
std::optional<QString> dmiValue(DmiField field);

// A field of the first processor in /proc/cpuinfo ("model name", "vendor_id", "cpu MHz",
// "cpu cores"), compared without case. Serial-number fields (some boards show one) answer none.
std::optional<QString> cpuInfoValue(const QString& field);
// Logical processors online.
int logicalProcessorCount();

// A field of /proc/meminfo in bytes ("MemTotal", "MemAvailable", "SwapTotal").
std::optional<quint64> memInfoBytes(const QString& field);

// A key of /etc/os-release (else /usr/lib/os-release), unquoted: "PRETTY_NAME", "NAME",
// "VERSION_ID", "VERSION", "ID".
std::optional<QString> osReleaseValue(const QString& key);

struct KernelInfo {
  QString sysname;  // "Linux"
  QString release;  // "6.1.0-18-amd64"
  QString version;  // "#1 SMP PREEMPT_DYNAMIC Debian ..."
  QString machine;  // "x86_64"
};
KernelInfo kernelInfo();

// The machine's host name (the computer's name on the network).
QString hostName();

}  // namespace zvo::sysinfo
