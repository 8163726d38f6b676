#include "platform/spooler/SettingsFolder.h"

#include "platform/registry/Registry.h"

namespace zvo::spooler {

QString spoolerSettingsFolder() {
  const QString base = registry::readValue(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion"),
                                           QStringLiteral("ProgramFilesDir"));
  return base + QStringLiteral("/Quillmarsh/Zelvo/spooler");
}

}  // namespace zvo::spooler
