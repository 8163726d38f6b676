/*
 * Reads machine and system facts from sysfs, /proc, the os-release file and a few system calls.
 * The file-based readers share readAll, and the two /proc readers also share colonField to pick
 * one line by name. No state is kept between calls, and a missing file or field ends as an empty
 * optional.
 */
#include "platform/sysinfo/SystemFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QFile>

namespace zvo::sysinfo {

namespace {

struct DmiRow {
  DmiField field;
  const char* file;
};

// Each enumerator needs a row here; dmiValue answers none for a field without one.
constexpr DmiRow dmiRows[] = {
    {DmiField::BiosVendor, "bios_vendor"},       {DmiField::BiosVersion, "bios_version"},
    {DmiField::BiosDate, "bios_date"},           {DmiField::SystemVendor, "sys_vendor"},
    {DmiField::ProductName, "product_name"},     {DmiField::ProductVersion, "product_version"},
    {DmiField::ProductFamily, "product_family"}, {DmiField::BoardVendor, "board_vendor"},
    {DmiField::BoardName, "board_name"},         {DmiField::BoardVersion, "board_version"},
    {DmiField::ChassisVendor, "chassis_vendor"}, {DmiField::ChassisType, "chassis_type"},
};

// Keeps a file that cannot be opened (no value) apart from one that is merely empty.
std::optional<QByteArray> readAll(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// "name<blanks>:<blanks>value" lines; the first of a name wins. For cpuinfo that is the first
// processor's.
std::optional<QString> colonField(const QByteArray& text, const QString& field) {
  for (const QByteArray& line : text.split('\n')) {
    // Only the first colon separates, so a value may contain colons itself.
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    if (QString::fromUtf8(line.left(colon)).trimmed().compare(field, Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(line.mid(colon + 1)).trimmed();
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> dmiValue(DmiField field) {
  for (const DmiRow& row : dmiRows) {
    if (row.field != field) continue;
    const auto bytes = readAll(QStringLiteral("/sys/class/dmi/id/") + QLatin1String(row.file));
    if (!bytes) return std::nullopt;
    // The kernel ends the value with a newline, which trimming removes. A blank entry gives an
    // empty string, not a missing value.
    return QString::fromUtf8(*bytes).trimmed();
  }
  return std::nullopt;
}

std::optional<QString> cpuInfoValue(const QString& field) {
  // Refused before the file is read, for any name containing "serial" in either case.
  if (field.contains(QLatin1String("serial"), Qt::CaseInsensitive)) return std::nullopt;
  const auto text = readAll(QStringLiteral("/proc/cpuinfo"));
  if (!text) return std::nullopt;
  return colonField(*text, field.trimmed());
}

int logicalProcessorCount() {
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure; callers can count on at least 1.
  return n > 0 ? int(n) : 1;
}

std::optional<quint64> memInfoBytes(const QString& field) {
  const auto text = readAll(QStringLiteral("/proc/meminfo"));
  if (!text) return std::nullopt;
  const auto value = colonField(*text, field.trimmed());
  if (!value) return std::nullopt;
  const QStringList parts = value->split(QLatin1Char(' '), Qt::SkipEmptyParts);
  bool ok = false;
  // value(0) yields an empty string for an empty list, which then fails to convert instead of
  // reading out of range.
  const quint64 number = parts.value(0).toULongLong(&ok);
  if (!ok) return std::nullopt;
  // "16384 kB" gives 16384 * 1024 = 16777216. Fields without a unit, such as the huge page counts,
  // are returned as the plain number.
  return parts.value(1) == QLatin1String("kB") ? number * 1024 : number;
}

std::optional<QString> osReleaseValue(const QString& key) {
  auto text = readAll(QStringLiteral("/etc/os-release"));
  if (!text) text = readAll(QStringLiteral("/usr/lib/os-release"));
  if (!text) return std::nullopt;
  for (const QByteArray& raw : text->split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq <= 0 drops lines without "=" and lines with nothing before it. Keys are compared with
    // case, unlike the /proc fields.
    if (eq <= 0 || line.startsWith(QLatin1Char('#')) || line.left(eq) != key) continue;
    QString value = line.mid(eq + 1);
    // Shell quoting as the file's format allows: one pair of quotes, backslash escapes inside.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
      const QChar quote = value.front();
      value = value.mid(1, value.size() - 2);
      // Only double quotes have escapes: "a\"b" in the file becomes a"b. Between single quotes a
      // backslash stays literal.
      if (quote == QLatin1Char('"')) {
        QString out;
        for (qsizetype i = 0; i < value.size(); ++i) {
          // Steps onto the escaped character, which is then copied as it is; a lone backslash at
          // the end is kept.
          if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) ++i;
          out.append(value[i]);
        }
        value = out;
      }
    }
    return value;
  }
  return std::nullopt;
}

KernelInfo kernelInfo() {
  utsname u {};
  if (::uname(&u) != 0) return {};
  return {QString::fromLocal8Bit(u.sysname), QString::fromLocal8Bit(u.release), QString::fromLocal8Bit(u.version),
          QString::fromLocal8Bit(u.machine)};
}

QString hostName() {
  // The zeroed buffer and the length one short of it guarantee a terminator, even where a
  // truncated name is stored without one.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return QString::fromLocal8Bit(name);
}

}  // namespace zvo::sysinfo
