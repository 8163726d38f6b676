#pragma once
// The private cupsd of the tests (tools/cups-test-server): its queues and what its backend kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/spooler/CupsSpooler.h"
#include "support/SpoolerTestSupport.h"

namespace zvo::spooler::test {

inline const QString kPdfQueue = QStringLiteral("zelvo-pdf");
inline const QString kRawQueue = QStringLiteral("zelvo-raw");

class CupsTest : public ::testing::Test {
 protected:
  QTemporaryDir settings;  // our paper forms
  std::unique_ptr<CupsSpooler> spooler;
  QString jobsFolder;

  void SetUp() override {
    if (!useTestServer())
      GTEST_SKIP() << "no test cupsd answers (CUPS_SERVER=" << qgetenv("CUPS_SERVER").constData() << ")";
    jobsFolder = serverFolder() + QStringLiteral("/jobs");
    spooler = std::make_unique<CupsSpooler>(FormRegistry(settings.filePath(QStringLiteral("forms.ini"))));
  }

 public:
  // The folder tools/cups-test-server made: the one holding the socket CUPS_SERVER names.
  static QString serverFolder() {
    const QString socket = qEnvironmentVariable("CUPS_SERVER");
    return socket.startsWith(u'/') ? QFileInfo(socket).absolutePath() : QString();
  }
  // Points this process's client side (libcups reads it on first use, the tools inherit it) at
  // the server's folder, and answers whether the server is there.
  static bool useTestServer() {
    const QString folder = serverFolder();
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/jobs"))) return false;
    qputenv("CUPS_SERVERROOT", QFile::encodeName(folder + QStringLiteral("/client")));
    qputenv("HOME", QFile::encodeName(folder + QStringLiteral("/home")));
    return cupsServerAnswers();
  }

 protected:

  // What the backend kept of a job: its bytes, and its arguments (job id, user, title, copies,
  // options).
  QString dataFile(const QString& queue, int id) const {
    return jobsFolder + QStringLiteral("/%1-%2.data").arg(queue).arg(id);
  }
  bool arrived(const QString& queue, int id) const {
    return eventually([&] { return QFile::exists(dataFile(queue, id)); });
  }
  QStringList argsOf(const QString& queue, int id) const {
    return QString::fromUtf8(readFile(jobsFolder + QStringLiteral("/%1-%2.args").arg(queue).arg(id)))
        .split(u'\n', Qt::SkipEmptyParts);
  }
  QStringList optionsOf(const QString& queue, int id) const {
    const QStringList args = argsOf(queue, id);
    return args.size() >= 5 ? args[4].split(u' ', Qt::SkipEmptyParts) : QStringList();
  }
  bool finished(const QString& queue, int id, quint32 status) {
    return eventually([&] {
      const auto j = spooler->job(queue, id);
      return j && j->status == status;
    });
  }
  QString lpstat(const QStringList& args) const { return QString::fromUtf8(runTool(QStringLiteral("lpstat"), args).out); }
};

}  // namespace zvo::spooler::test
