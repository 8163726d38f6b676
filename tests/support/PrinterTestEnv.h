#pragma once
// The embedded spooler of the process, with printers each test writes itself,
// and recorded messages whose questions a test answers.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/spooler/LocalSpooler.h"
#include "platform/ui/MessageService.h"

// Alpha: raw, paused (jobs stay in the spool), paper A5; beta and zeta: pdf;
// zeta is the default printer.
extern const QByteArray kThreePrinters;
extern const QByteArray kNoPrinters;

class PrinterEnvTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static zvo::spooler::LocalSpooler& spooler();
  // Replaces the printers file and puts the process's selection on the default.
  void usePrinters(const QByteArray& ini);
  bool paused(const QString& printer);
  QStringList questions() const;
  QStringList warnings() const;
  // The newest job of a printer's queue, 0 when none.
  int newestJob(const QString& printer);
  // The ids of the jobs whose PDFs are in the spool folder, queued or already printed, in order.
  static QList<int> spooledJobs();

  zvo::ui::ScopedRecordingMessages messages;
};

// A message service whose questions run an action first (to change the world
// between the question and the command), then answer yes.
class ActingMessages : public zvo::ui::RecordingMessageService {
 public:
  std::function<void()> beforeAnswer;
  bool ask(zvo::ui::MessageKind kind, const QString& caption, const QString& text) override {
    if (beforeAnswer) beforeAnswer();
    RecordingMessageService::ask(kind, caption, text);
    return true;
  }
};
