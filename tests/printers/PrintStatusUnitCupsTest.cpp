// The job monitor against the private cupsd: our job followed through to printed.
#include <QPainter>
#include <QThread>

#include "support/CupsTestSupport.h"
#include "printers/PrintStatusUnit.h"

using namespace zvo::spooler;
using namespace zvo::spooler::test;

// The job number exists only once end() has returned, so the monitor may hear of a job that cupsd
// has already printed. The test therefore waits for the final "ok" and asks for no state in
// between.
TEST_F(CupsTest, TheMonitorFollowsOurJobToPrinted) {
  zvox::PrintStatusMonitor monitor(*spooler);
  auto doc = spooler->beginDocument(kPdfQueue, QStringLiteral("monitored"), spooler->deviceSettings(kPdfQueue));
  doc->addPage([](QPainter& p, const QRect& r) { p.fillRect(r.adjusted(100, 100, -100, -100), Qt::black); });
  const int id = doc->end();
  const QString key = monitor.AddSubmittedJob(kPdfQueue, id);
  ASSERT_TRUE(key.endsWith(QStringLiteral("_") + QString::number(id))) << key.toStdString();
  bool printed = false;
  // At most 400 tries with 25 ms between them, about 10 seconds plus the time the queries take.
  for (int i = 0; i < 400 && !printed; ++i) {
    printed = monitor.GetPrintStatusValue(key, QStringLiteral("ok")) == zvo::com::Variant(int32_t{1});
    if (!printed) QThread::msleep(25);
  }
  // On failure the message carries the last status text, which tells a stuck job from an unknown
  // one.
  EXPECT_TRUE(printed) << monitor.GetPrintStatusValue(key, QStringLiteral("text")).toText().toStdString();
  EXPECT_TRUE(arrived(kPdfQueue, id));
  // Another program's job number answers nothing.
  EXPECT_EQ(monitor.GetPrintStatusValue(key.left(key.indexOf(u'_') + 1) + QString::number(id + 1000),
                                        QStringLiteral("ok")),
            zvo::com::Variant(QString()));
}
