#pragma once
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zvo::test {

// The standard output of a real tool; the test fails when it does not run.
inline QString toolOutput(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace zvo::test
