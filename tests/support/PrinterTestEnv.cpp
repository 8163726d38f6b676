/*
 * Gives printer tests a private settings folder and a known set of printers. The environment is
 * set during static initialisation, SetUp then resets the language, forms and printers file before
 * a test body runs, and the query helpers read the results back from the spooler, its spool folder
 * and the recorded messages.
 */
#include "support/PrinterTestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "printers/ExtraPrinterUnit.h"
#include "common/Messages.h"
#include "platform/spooler/Spooler.h"

namespace {
// Before main: this binary's own settings folder and the embedded spooler.
const bool kEnvironment = [] {
  // Static, so the folder outlives this lambda and is removed only when the process exits.
  static QTemporaryDir dir;
  qputenv("ZELVO_PROGRAM_FILES", dir.path().toLocal8Bit());
  qputenv("ZELVO_SPOOLER", "local");
  return true;
}();
}  // namespace

const QByteArray kThreePrinters =
    "[Spooler]\nDefault=zeta\n"
    "[Printer:zeta]\nKind=pdf\nComment=Second floor\n"
    "[Printer:Alpha]\nKind=raw\nOutput=alpha.bin\nComment=Label printer\nPaper=11\nPaused=1\n"
    "[Printer:beta]\nKind=pdf\nComment=Office\n";
const QByteArray kNoPrinters = "[Spooler]\n";

void PrinterEnvTest::SetUp() {
  zvox::blQuietAlerts = false;
  zvox::blLanguageFixed = true;
  zvox::intLanguage = 1;
  // Forms added by an earlier test would otherwise still be on disk for this one.
  QFile::remove(spooler().forms().fileName());
  usePrinters(kThreePrinters);
}

void PrinterEnvTest::TearDown() { zvox::blLanguageFixed = false; }

zvo::spooler::LocalSpooler& PrinterEnvTest::spooler() {
  // The reference cast throws std::bad_cast if the process runs another kind of spooler, so the
  // helpers cannot go on with a wrong one.
  return dynamic_cast<zvo::spooler::LocalSpooler&>(zvo::spooler::processSpooler());
}

void PrinterEnvTest::usePrinters(const QByteArray& ini) {
  QDir().mkpath(spooler().folder());
  QFile f(spooler().printersFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ini);
  // Closed before the selection is reset, so the new text is on disk when the printers are read
  // again.
  f.close();
  zvox::PrinterObject::instance().setIndex(-1);
}

bool PrinterEnvTest::paused(const QString& printer) {
  const auto p = spooler().printer(printer);
  // An unknown printer counts as not paused.
  return p && p->state == zvo::spooler::PrinterState::Paused;
}

QStringList PrinterEnvTest::questions() const {
  QStringList q;
  for (const auto& c : messages->calls)
    if (c.kind == zvo::ui::MessageKind::QuestionYesNo || c.kind == zvo::ui::MessageKind::QuestionOkCancel) q << c.text;
  return q;
}

QStringList PrinterEnvTest::warnings() const {
  QStringList w;
  for (const auto& c : messages->calls)
    if (c.kind == zvo::ui::MessageKind::Warning) w << c.text;
  return w;
}

QList<int> PrinterEnvTest::spooledJobs() {
  QList<int> ids;
  for (const QString& f : QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
    ids << QFileInfo(f).completeBaseName().toInt();
  // The folder lists by name, which puts 10.pdf before 9.pdf; sorting the numbers gives 9, 10.
  std::sort(ids.begin(), ids.end());
  return ids;
}

int PrinterEnvTest::newestJob(const QString& printer) {
  int id = 0;
  for (const auto& j : spooler().jobs(printer)) id = std::max(id, j.id);
  return id;
}
