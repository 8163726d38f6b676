// The CUPS back end against the private cupsd: printers, settings, paper and queues.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <atomic>
#include <thread>

#include "support/CupsTestSupport.h"
#include "platform/spooler/JobWatcher.h"
#include "platform/spooler/PaperTable.h"

namespace zvo::spooler {
namespace {

using namespace test;

// Fixture for tests that share the two server queues. The queues outlive a test, so whatever one
// test pauses or leaves queued is undone after it, before the next one looks at them.
class CupsSpoolerTest : public CupsTest {
 protected:
  void TearDown() override {
    // With no spooler there is nothing to clean up, and the calls below would go through a null
    // pointer.
    if (!spooler) return;
    // Leave the shared queues as the server started them.
    for (const QString& q : {kPdfQueue, kRawQueue}) {
      // The try sits inside the loop, so an error on the PDF queue still lets the raw queue be
      // restored.
      try {
        // Purging comes before resuming: the other way round, jobs held by a paused queue could
        // start to print.
        spooler->purgePrinter(q);
        spooler->resumePrinter(q);
      } catch (const SpoolerError&) {
      }
    }
  }
};

// Compares the spooler's answers with what lpstat reports, so both views must agree on names and
// on the device.
TEST_F(CupsSpoolerTest, PrintersAndTheirFactsAreTheServersQueues) {
  const auto printers = spooler->printers();
  QStringList names;
  for (const PrinterInfo& p : printers) names << p.name;
  EXPECT_EQ(names, (QStringList{kPdfQueue, kRawQueue}));
  // lpstat lists the same destinations.
  QStringList listed = lpstat({QStringLiteral("-e")}).split(u'\n', Qt::SkipEmptyParts);
  // The spooler's list is expected in name order, so lpstat's lines are sorted, ignoring case,
  // before the two are compared.
  listed.sort(Qt::CaseInsensitive);
  EXPECT_EQ(listed, names);

  // Index 0 for the PDF queue and 1 for the raw one rest on the order checked above.
  const PrinterInfo& pdf = printers[0];
  EXPECT_EQ(pdf.driver, QStringLiteral("Zelvo Test PDF"));
  EXPECT_EQ(pdf.comment, QStringLiteral("Zelvo PDF test queue"));
  EXPECT_EQ(pdf.location, QStringLiteral("Test bench"));
  // The port is the queue's device URI, the text lpstat -v prints after "device for <queue>: ".
  EXPECT_TRUE(lpstat({QStringLiteral("-v"), kPdfQueue}).contains(QStringLiteral("device for zelvo-pdf: ") + pdf.port));
  EXPECT_TRUE(pdf.port.startsWith(QStringLiteral("zelvotest:")));
  EXPECT_FALSE(pdf.textOnly);
  EXPECT_EQ(pdf.state, PrinterState::Idle);
  EXPECT_TRUE(pdf.acceptingJobs);
  const PrinterInfo& raw = printers[1];
  EXPECT_EQ(raw.driver, QStringLiteral("Local Raw Printer"));
  EXPECT_TRUE(raw.textOnly);
  // Asking for one printer by an unknown name gives an empty optional, while capabilities() in the
  // next test throws NotFound for the same name.
  EXPECT_EQ(spooler->printer(QStringLiteral("no-such-queue")), std::nullopt);
}

TEST_F(CupsSpoolerTest, ResolutionAndCapabilitiesComeFromTheQueue) {
  EXPECT_EQ(spooler->resolution(kPdfQueue), (Resolution{300, 300}));
  EXPECT_EQ(spooler->resolution(kRawQueue), (Resolution{600, 600}));  // a raw queue names none
  const Capabilities pdf = spooler->capabilities(kPdfQueue);
  EXPECT_TRUE(pdf.duplex);
  EXPECT_TRUE(pdf.collate);
  EXPECT_EQ(pdf.maxCopies, 9999);
  EXPECT_TRUE(pdf.color);
  EXPECT_FALSE(spooler->capabilities(kRawQueue).duplex);
  // ADD_FAILURE is reached only when the call returns. An exception of another type is not caught
  // here and fails the test by itself.
  try {
    spooler->capabilities(QStringLiteral("no-such-queue"));
    ADD_FAILURE() << "an unknown queue answered";
  } catch (const SpoolerError& e) {
    EXPECT_EQ(e.code(), ErrorCode::NotFound);
  }
}

TEST_F(CupsSpoolerTest, PapersAndPrintableAreasFollowTheDriver) {
  const auto papers = spooler->paperSizes(kPdfQueue);
  // Must stop the test on failure, because the lines below index the first three entries.
  ASSERT_EQ(papers.size(), 3u);
  // Sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
  EXPECT_EQ(papers[0], (PaperSize{9, QStringLiteral("A4"), QStringLiteral("iso_a4_210x297mm"), 2100, 2970}));
  EXPECT_EQ(papers[1].code, 1);
  EXPECT_EQ(papers[2].code, 11);
  // A queue without a driver offers the whole table.
  EXPECT_EQ(spooler->paperSizes(kRawQueue).size(), paperTable().size());

  // Width and length may stay 0 for papers known by code; only the user size, code 256, brings its
  // own.
  const auto with = [](int code, int orientation = Orientation::Portrait, int w = 0, int l = 0) {
    return paperSettings(code, orientation, w, l);
  };
  // The driver's imageable areas: A4 14.17 pt all round (5 mm, 4.94 mm after its own rounding),
  // Letter 0.25 in at the sides and 0.5 in at top and bottom; custom sizes get the smallest.
  struct Case {
    const char* what;
    QString queue;
    DeviceSettings s;
    // Paper width and length, then left and top offset, then printable width and length, in tenths
    // of a millimetre. For A4, 2100 - 50 - 49 = 2001 and 2970 - 50 - 49 = 2871. For Letter, 0.25
    // in is 63.5, kept as 64, so 2159 - 64 - 64 = 2031, and 2794 - 127 - 127 = 2540.
    PrintableArea area;
  } cases[] = {
      {"A4", kPdfQueue, with(9), {2100, 2970, 50, 49, 2001, 2871}},
      {"A4 landscape", kPdfQueue, with(9, Orientation::Landscape), {2970, 2100, 49, 49, 2871, 2001}},
      {"Letter", kPdfQueue, with(1), {2159, 2794, 64, 127, 2031, 2540}},
      {"user size", kPdfQueue, with(256, Orientation::Portrait, 1000, 1500), {1000, 1500, 50, 49, 901, 1401}},
      {"raw queue", kRawQueue, with(9), {2100, 2970, 0, 0, 2100, 2970}},
  };
  for (const Case& c : cases) EXPECT_EQ(spooler->printableArea(c.queue, c.s), c.area) << c.what;
  try {
    spooler->normalized(kPdfQueue, with(8));  // A3 is not among this driver's papers
    ADD_FAILURE() << "A3 accepted";
  } catch (const SpoolerError& e) {
    EXPECT_EQ(e.code(), ErrorCode::BadRequest);
  }
}

// Each change is checked from three sides: the spooler's own answer, lpstat -d run as another
// program, and the isDefault flags of both printers.
TEST_F(CupsSpoolerTest, TheDefaultPrinterIsTheUsersThroughLpoptions) {
  spooler->setDefaultPrinter(kRawQueue);
  EXPECT_EQ(spooler->defaultPrinter(), kRawQueue);
  EXPECT_TRUE(lpstat({QStringLiteral("-d")}).contains(QStringLiteral("destination: zelvo-raw")));
  EXPECT_TRUE(spooler->printer(kRawQueue)->isDefault);
  EXPECT_FALSE(spooler->printer(kPdfQueue)->isDefault);
  spooler->setDefaultPrinter(kPdfQueue);
  EXPECT_EQ(spooler->defaultPrinter(), kPdfQueue);
  EXPECT_TRUE(lpstat({QStringLiteral("-d")}).contains(QStringLiteral("destination: zelvo-pdf")));
  try {
    spooler->setDefaultPrinter(QStringLiteral("no-such-queue"));
    ADD_FAILURE() << "an unknown queue became the default";
  } catch (const SpoolerError& e) {
    EXPECT_EQ(e.code(), ErrorCode::NotFound);
  }
  // The refused name must leave the earlier default in place.
  EXPECT_EQ(spooler->defaultPrinter(), kPdfQueue);
}

TEST_F(CupsSpoolerTest, DefaultSettingsAndTheDefaultPaperAreTheQueues) {
  const DeviceSettings d = spooler->defaultDeviceSettings(kPdfQueue);
  EXPECT_EQ(d.paperCode, 9);
  EXPECT_EQ(d.orientation, Orientation::Portrait);
  EXPECT_EQ(d.copies, 1);
  EXPECT_EQ(d.duplex, Duplex::Simplex);
  EXPECT_EQ(d.color, ColorMode::Color);
  // The default quality is the queue's resolution in dpi, the 300 that resolution() gives for it.
  EXPECT_EQ(d.printQuality, 300);
  EXPECT_EQ(d.source, PaperSource::Auto);
  EXPECT_EQ(spooler->defaultDeviceSettings(kRawQueue).color, ColorMode::Monochrome);

  const QString lpoptions = QStringLiteral("lpoptions");
  spooler->setDefaultPaper(kPdfQueue, 11);
  // A separate program reads the stored option back, so the paper must have been saved under its
  // media name and not only remembered by the spooler.
  EXPECT_TRUE(runTool(lpoptions, {QStringLiteral("-p"), kPdfQueue}).out.contains("media=iso_a5_148x210mm"));
  EXPECT_EQ(spooler->defaultDeviceSettings(kPdfQueue).paperCode, 11);

  // 1000 by 500 tenths make 100 by 50 mm, and the form's name appears in lower case in the media
  // name checked below.
  const PaperForm form = spooler->forms().addOrSetForm(kRawQueue, QStringLiteral("Label"), 1000, 500);
  spooler->setDefaultPaper(kRawQueue, form.code);
  EXPECT_TRUE(runTool(lpoptions, {QStringLiteral("-p"), kRawQueue}).out.contains("media=custom_label_100x50mm"));
  // The way back: from the stored lower-case media name the spooler must find the form again, with
  // its code and its spelling "Label".
  const DeviceSettings raw = spooler->defaultDeviceSettings(kRawQueue);
  EXPECT_EQ(raw.paperCode, form.code);
  EXPECT_EQ(raw.formName, QStringLiteral("Label"));

  // TearDown only purges and resumes, so the test itself puts A4 back on both queues.
  spooler->setDefaultPaper(kPdfQueue, 9);
  spooler->setDefaultPaper(kRawQueue, 9);
  EXPECT_EQ(spooler->defaultDeviceSettings(kPdfQueue).paperCode, 9);
  EXPECT_TRUE(runTool(lpoptions, {QStringLiteral("-p"), kRawQueue}).out.contains("media=iso_a4_210x297mm"));
}

TEST_F(CupsSpoolerTest, PauseResumeAndPurgeChangeTheQueue) {
  // The pause comes first, so the job written next stays queued and can be looked at without a
  // race against the printer.
  spooler->pausePrinter(kRawQueue);
  EXPECT_TRUE(lpstat({QStringLiteral("-p"), kRawQueue}).contains(QStringLiteral("disabled")));
  EXPECT_EQ(spooler->printer(kRawQueue)->state, PrinterState::Paused);

  auto held = spooler->beginRawDocument(kRawQueue, QStringLiteral("held"));
  held->write("held bytes");
  const int heldId = held->end();
  ASSERT_EQ(spooler->jobs(kRawQueue).size(), 1u);
  // A status of 0 has no flag set: the job is handed over and waits.
  EXPECT_EQ(spooler->jobs(kRawQueue)[0].status, 0u);
  // The space after the number keeps a job such as 12 from matching when the id is 1.
  EXPECT_TRUE(lpstat({QStringLiteral("-o"), kRawQueue}).contains(QStringLiteral("zelvo-raw-%1 ").arg(heldId)));
  // No data file yet shows that nothing went to the device while the queue was paused.
  EXPECT_FALSE(QFile::exists(dataFile(kRawQueue, heldId)));

  spooler->resumePrinter(kRawQueue);
  EXPECT_FALSE(lpstat({QStringLiteral("-p"), kRawQueue}).contains(QStringLiteral("disabled")));
  ASSERT_TRUE(arrived(kRawQueue, heldId));
  EXPECT_TRUE(finished(kRawQueue, heldId, JobStatus::Printed));

  // Paused again so that both jobs are still waiting when the purge comes.
  spooler->pausePrinter(kRawQueue);
  std::vector<int> ids;
  for (int i = 0; i < 2; ++i) {
    auto raw = spooler->beginRawDocument(kRawQueue, QStringLiteral("purged %1").arg(i));
    raw->write("never printed");
    ids.push_back(raw->end());
  }
  EXPECT_EQ(spooler->jobs(kRawQueue).size(), 2u);
  spooler->purgePrinter(kRawQueue);
  EXPECT_TRUE(spooler->jobs(kRawQueue).empty());
  EXPECT_FALSE(lpstat({QStringLiteral("-o"), kRawQueue}).contains(QStringLiteral("zelvo-raw-")));
  for (int id : ids) {
    // A purged job has left the queue's list but can still be asked for by id, and then answers
    // Deleted.
    EXPECT_EQ(spooler->job(kRawQueue, id)->status, JobStatus::Deleted) << id;
    EXPECT_FALSE(QFile::exists(dataFile(kRawQueue, id))) << id;
  }
}

TEST_F(CupsSpoolerTest, AJobIsSpoolingWhileItsDocumentIsOpenAndEndsPrinted) {
  JobWatcher watcher(*spooler, kPdfQueue);
  // Takes the state before the job as the starting point, so the poll after beginDocument can only
  // report the new job.
  watcher.poll();
  auto doc = spooler->beginDocument(kPdfQueue, QStringLiteral("Watched job"), spooler->deviceSettings(kPdfQueue));
  const int id = doc->jobId();
  const auto queue = spooler->jobs(kPdfQueue);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].id, id);
  EXPECT_EQ(queue[0].status, JobStatus::Spooling);
  EXPECT_EQ(queue[0].documentName, QStringLiteral("Watched job"));
  EXPECT_EQ(queue[0].printer, kPdfQueue);
  EXPECT_LE(std::abs(queue[0].submitted.secsTo(QDateTime::currentDateTimeUtc())), 60);
  EXPECT_TRUE(lpstat({QStringLiteral("-o"), kPdfQueue}).contains(QStringLiteral("zelvo-pdf-%1 ").arg(id)));
  EXPECT_TRUE(watcher.poll());

  doc->addPage(markerPage(1));
  // The id given out when the document was opened stays the job's id to the end.
  EXPECT_EQ(doc->end(), id);
  EXPECT_TRUE(finished(kPdfQueue, id, JobStatus::Printed));
  // The watcher, on another thread as the monitor runs it, sees the queue empty again.
  std::atomic<bool> emptied = false;
  // The loop ends when the list is empty, or when waitForChange returns false after a stop
  // request. That is why request_stop comes before join. Until the join only this thread uses the
  // watcher, and the atomic flag carries the result across.
  std::jthread monitor([&](std::stop_token stop) {
    while (!emptied && watcher.waitForChange(stop)) emptied = watcher.jobs().empty();
  });
  EXPECT_TRUE(eventually([&] { return emptied.load(); }));
  monitor.request_stop();
  monitor.join();
  EXPECT_EQ(spooler->job(kPdfQueue, id)->documentName, QStringLiteral("Watched job"));
  EXPECT_FALSE(spooler->job(kRawQueue, id).has_value());  // the job is the PDF queue's
}

TEST_F(CupsSpoolerTest, AnAbortedDocumentCancelsItsJob) {
  auto doc = spooler->beginDocument(kPdfQueue, QStringLiteral("aborted"), DeviceSettings{});
  const int id = doc->jobId();
  // The page is added so that the abort drops a document with content, not an empty one.
  doc->addPage(markerPage(2));
  doc->abort();
  EXPECT_TRUE(finished(kPdfQueue, id, JobStatus::Deleted));
  EXPECT_FALSE(QFile::exists(dataFile(kPdfQueue, id)));
  EXPECT_TRUE(spooler->jobs(kPdfQueue).empty());
}

TEST(CupsBackendChoice, AnAnsweringServerIsChosen) {
  // A plain TEST has no fixture to set the server up, so it asks for the server itself and is
  // skipped without one.
  if (!CupsTest::useTestServer()) GTEST_SKIP() << "no test cupsd answers";
  // The variable belongs to the whole process, so its value is kept for putting back at the end.
  const QByteArray before = qgetenv("ZELVO_SPOOLER");
  qunsetenv("ZELVO_SPOOLER");
  EXPECT_EQ(chooseBackend(), Backend::Cups);
  qputenv("ZELVO_SPOOLER", "local");
  // A set variable wins over detection: the server still answers, yet the local back end is
  // chosen.
  EXPECT_EQ(chooseBackend(), Backend::Local);
  qputenv("ZELVO_SPOOLER", before);
}

}  // namespace
}  // namespace zvo::spooler
