// Temporary files registered for removal go also when a signal ends the process.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "platform/spooler/TemporaryFiles.h"
#include "support/ChildProcess.h"

namespace zvo::spooler {
namespace {

// Runs in the separate process that the next test starts, and skips itself in an ordinary run.
// Both files are created before "ready" is reported, so the parent's later check for "kept" means
// something.
TEST(TemporaryFiles, Child) {
  if (!test::inChildRun()) GTEST_SKIP() << "run by the signal tests";
  const QByteArray kept = qgetenv("ZELVO_TEST_FOLDER") + "/kept", gone = qgetenv("ZELVO_TEST_FOLDER") + "/gone";
  for (const QByteArray& name : {kept, gone}) QFile(QString::fromLocal8Bit(name)).open(QIODevice::WriteOnly);
  const int slot = registerTemporaryFile(kept);
  unregisterTemporaryFile(slot);  // given back to its owner, who keeps it
  // The guard is still in scope while the process waits. A process ended by a signal runs no
  // destructors, so the removal of "gone" has to come from the registration.
  TemporaryFileGuard guard(gone);
  test::reportAndWait("ready");
}

TEST(TemporaryFiles, RemovedWhenASignalEndsTheProcess) {
  if (test::inChildRun()) GTEST_SKIP();
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QTemporaryDir dir;
    qputenv("ZELVO_TEST_FOLDER", QFile::encodeName(dir.path()));
    const test::ChildResult r = test::runChildAndSignal(QStringLiteral("TemporaryFiles.Child"), signal);
    EXPECT_EQ(r.line, QByteArray("ready"));
    // A handler that removed the files and then left through a normal exit would fail here.
    EXPECT_TRUE(r.killed) << "the process still ends by the signal";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("kept"))));
  }
}

}  // namespace
}  // namespace zvo::spooler
