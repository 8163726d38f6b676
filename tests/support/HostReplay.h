#pragma once
// Layout code run again through the host program, headless, in a folder of its own: the code the
// replayed task generates comes back, so a test can tell that an edit survives the round trip.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zvo::test {

struct HostReplay {
  QString code;    // the replayed task's "programcodes"; empty when the run printed none
  QString errors;  // the host's standard error, for the failure message
};

inline HostReplay replayThroughHost(const QString& hostProgram, const QString& code) {
  HostReplay r;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("replay.js"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    r.errors = QStringLiteral("cannot write ") + path;
    return r;
  }
  f.write((code + QStringLiteral("console.log(\"CODE \" + JSON.stringify(ZELVO.GET_VALUE(\"programcodes\")));\n")).toUtf8());
  f.close();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZELVO_PROGRAM_FILES"), dir.filePath(QStringLiteral("pf")));
  p.setProcessEnvironment(env);
  p.start(hostProgram, {QStringLiteral("run"), path, QStringLiteral("--headless")});
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    r.errors = QStringLiteral("the host program did not finish in 60 s\n");
  }
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("CODE ")))
      r.code = QJsonDocument::fromJson("[" + line.mid(5).toUtf8() + "]").array().at(0).toString();
  r.errors += QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace zvo::test
