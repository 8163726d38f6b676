/*
 * Stores what is known of a class as a small text file and deletes it again. Writing and removing
 * both get the path from classRecordPath(), so a record is found again only with the same class
 * id, the same perUser choice and the same configuration folder.
 */
#include "platform/com/Registration.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/com/ComError.h"

namespace zvo::com {
namespace {

QString configRoot(bool perUser) {
  if (!perUser) {
    // An empty variable counts as unset.
    const QString dir = qEnvironmentVariable("ZELVO_SYSTEM_CONFIG_DIR");
    return dir.isEmpty() ? QStringLiteral("/etc/zelvo") : dir;
  }
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/zelvo");
}

QString threadingName(ThreadingModel t) {
  switch (t) {
    case ThreadingModel::Apartment: return QStringLiteral("Apartment");
    case ThreadingModel::Free: return QStringLiteral("Free");
    case ThreadingModel::Both: return QStringLiteral("Both");
  }
  return {};
}

}  // namespace

QString classRecordPath(const Guid& clsid, bool perUser) {
  return configRoot(perUser) + QStringLiteral("/classes/") + clsid.toString() + QStringLiteral(".ini");
}

void writeClassRecord(const ClassInfo& info, const QString& libraryPath, bool perUser) {
  const QString path = classRecordPath(info.clsid, perUser);
  // The result is not tested here: without the folder, the open below fails and reports it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the record in commit(), so a failure leaves
  // an earlier record as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    throw ComError(SelfReg_E_Class, QStringLiteral("Cannot write the class record %1: %2").arg(path, file.errorString()));
  // One arg() call fills all places in a single pass; chained calls would also replace a "%1" that
  // came in with a name or path.
  const QString text = QStringLiteral(
                           "[%1]\nProgID=%2\nClass=%3\nInprocServer=%4\nThreadingModel=%5\nMiscStatus=%6\n"
                           "TypeLib=%7\nTypeLibName=%8\nVersion=%9\n")
                           .arg(info.clsid.toString(), info.progId, info.className, libraryPath,
                                threadingName(info.threading), QString::number(info.miscStatus),
                                info.libraryId.toString(), info.libraryName, info.version);
  file.write(text.toUtf8());
  // Also reports a failed write(), whose own result is not tested.
  if (!file.commit())
    throw ComError(SelfReg_E_Class, QStringLiteral("Cannot write the class record %1: %2").arg(path, file.errorString()));
}

void removeClassRecord(const Guid& clsid, bool perUser) {
  const QString path = classRecordPath(clsid, perUser);
  if (QFile::exists(path) && !QFile::remove(path))
    throw ComError(SelfReg_E_Class, QStringLiteral("Cannot remove the class record %1").arg(path));
}

}  // namespace zvo::com
