/*
 * Finds the device path of a port: the name is parsed, the port map file is asked, and only
 * without an entry there is the path computed from the number.
 */
#include "platform/ports/PortMap.h"

#include "platform/ini/IniFile.h"
#include "platform/ports/PortError.h"
#include "platform/registry/Registry.h"

namespace zvo::ports {

QString portMapFile() {
  const QString base = registry::readValue(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion"),
                                           QStringLiteral("ProgramFilesDir"));
  return base + QStringLiteral("/Quillmarsh/Zelvo/Ports.ini");
}

PortMap::PortMap(QString fileName) : fileName_(std::move(fileName)) {}

QString PortMap::devicePath(const QString& name) const {
  const auto port = parsePortName(name);
  if (!port) throw PortError(PortErrorCode::InvalidName, QStringLiteral("\"%1\" is no port name").arg(name));
  // The key keeps the digits as written, so COM01 does not find an entry for COM1, though both
  // have the same default device.
  const QString mapped = ini::IniFile(fileName_).readString(QStringLiteral("Ports"), port->text);
  if (!mapped.isEmpty()) {
    if (!mapped.startsWith(QLatin1Char('/')))
      throw PortError(PortErrorCode::FileNotFound,
                      QStringLiteral("%1: the port map gives \"%2\", which is no absolute path").arg(port->text, mapped));
    return mapped;
  }
  bool ok = false;
  const qulonglong n = port->number.toULongLong(&ok);
  // Zero is refused before n - 1, which would wrap round in unsigned arithmetic; digits too many
  // for 64 bits leave ok false.
  if (!ok || n == 0 || n > 1000000)
    throw PortError(PortErrorCode::FileNotFound, QStringLiteral("%1 has no device").arg(port->text));
  const QString stem = port->kind == PortKind::Serial ? QStringLiteral("/dev/ttyS") : QStringLiteral("/dev/lp");
  return stem + QString::number(n - 1);
}

}  // namespace zvo::ports
