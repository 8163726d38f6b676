/*
 * The same executable plays both parts: the parent starts it again with one test selected and an
 * environment variable set, reads its output up to a marked line, then signals it and records how
 * it ended.
 */
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace zvo::test {

bool inChildRun() { return qEnvironmentVariableIsSet("ZELVO_TEST_CHILD"); }

void reportAndWait(const QByteArray& line) {
  std::printf("CHILD:%s\n", line.constData());
  // Output to a pipe is fully buffered, so an unflushed line would be lost when the signal ends
  // the process.
  std::fflush(stdout);
  QThread::sleep(30);
  std::_Exit(3);  // never killed: the parent sees no signal
}

ChildResult runChildAndSignal(const QString& filter, int signal) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVO_TEST_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  ChildResult result;
  if (!child.waitForStarted(10000)) return result;
  QByteArray out;
  while (!out.contains('\n') || !out.contains("CHILD:")) {
    if (!child.waitForReadyRead(20000)) break;
    out += child.readAllStandardOutput();
  }
  const qsizetype at = out.indexOf("CHILD:");
  // For "CHILD:ready" with its newline at 11 and the marker at 0, 11 - 0 - 6 = 5 characters are
  // kept.
  if (at >= 0) result.line = out.mid(at + 6, out.indexOf('\n', at) - at - 6);
  ::kill(pid_t(child.processId()), signal);
  child.waitForFinished(20000);
  result.killed = child.exitStatus() == QProcess::CrashExit;
  return result;
}

}  // namespace zvo::test
