/*
 * Answers registry lookups from the environment: one built-in key and name pair resolves to a
 * folder worked out afresh at each call, and everything else comes back empty.
 */
#include "platform/registry/Registry.h"

#include <QDir>

namespace zvo::registry {
namespace {

bool same(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString programFilesDir() {
  for (const char* variable : {"ZELVO_PROGRAM_FILES", "XDG_DATA_HOME"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value;
  }
  return QDir::homePath() + QStringLiteral("/.local/share");
}

}  // namespace

QString readValue(const QString& keyPath, const QString& name, bool* found) {
  QStringView key(keyPath);
  // Just one backslash is dropped, so a key that begins with two does not match.
  if (key.startsWith(u'\\')) key = key.mid(1);
  const bool known = same(key, u"Software\\Microsoft\\Windows\\CurrentVersion") && same(name, u"ProgramFilesDir");
  if (found) *found = known;
  return known ? programFilesDir() : QString();
}

}  // namespace zvo::registry
