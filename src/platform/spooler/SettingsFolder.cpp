#include "platform/spooler/SettingsFolder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/registry/Registry.h"
#include "platform/spooler/SpoolerTypes.h"

namespace zvo::spooler {

QString spoolerSettingsFolder() {
  const QString base = registry::readValue(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion"),
                                           QStringLiteral("ProgramFilesDir"));
  return base + QStringLiteral("/Quillmarsh/Zelvo/spooler");
}

QString temporaryFolder() {
  const QString folder = QDir::tempPath();  // empty when TMPDIR names no folder
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("the temporary folder \"%1\" (TMPDIR) does not exist")
                                                .arg(qEnvironmentVariable("TMPDIR")));
  return folder;
}

QString spoolFileTemplate(const QString& suffix) {
  return temporaryFolder() + QStringLiteral("/zelvo-spool-XXXXXX") + suffix;
}

}  // namespace zvo::spooler
