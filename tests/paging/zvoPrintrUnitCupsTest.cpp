// The page printer against the private cupsd: what a job asks of the queue (its copies and
// collation, read back from the server's job attributes) and what two-sided passes send.
#include <cups/cups.h>

#include <QPainter>

#include "support/CupsTestSupport.h"
#include "printers/ExtraPrinterUnit.h"
#include "paging/zvoPrintrUnit.h"
#include "platform/ui/MessageService.h"

namespace zvox {
namespace {

namespace sp = zvo::spooler;
using namespace zvo::spooler::test;

// The job's own attributes as the server keeps them.
struct JobAttributes {
  int copies = 0;
  QString handling;
};

JobAttributes jobAttributes(int id) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  const char* names[] = {"copies", "multiple-document-handling"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, names);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  JobAttributes a;
  if (!response) return a;
  if (ipp_attribute_t* c = ippFindAttribute(response, "copies", IPP_TAG_INTEGER)) a.copies = ippGetInteger(c, 0);
  if (ipp_attribute_t* h = ippFindAttribute(response, "multiple-document-handling", IPP_TAG_KEYWORD))
    a.handling = QString::fromUtf8(ippGetString(h, 0, nullptr));
  ippDelete(response);
  return a;
}

class PagePrinterCupsTest : public CupsTest {
 protected:
  void SetUp() override {
    // The process's printer object uses the test server (the spooler opens on first use).
    qputenv("ZELVO_SPOOLER", "cups");
    CupsTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(sp::processSpooler().backendName(), QStringLiteral("cups"));
    queueIndex = int32_t(PrinterObject::instance().printers().indexOf(kPdfQueue));
    ASSERT_GE(queueIndex, 0);
  }
  void TearDown() override {
    if (queueIndex >= 0) SelectDefaultPrinter();
  }

  // A page printer on the PDF queue whose page n reads "Sheet n".
  std::unique_ptr<TZVPrinter> build(int pages, TPrintOption option) {
    option.PrintIndex = queueIndex;
    auto printer = std::make_unique<TZVPrinter>(option);
    printer->BeginDoc();
    for (int n = 1; n <= pages; ++n) {
      printer->NewPage();
      zvo::gdi::LogFont font;
      font.height = -80;
      font.faceName = QStringLiteral("Arial");
      printer->Canvas()->setFont(font);
      printer->Canvas()->textOut(200, 200, QStringLiteral("Sheet %1").arg(n));
    }
    printer->EndDoc();
    printer->FirstPage = 1;
    printer->LastPage = pages;
    return printer;
  }
  // Our jobs on the PDF queue after `after`, in id order.
  std::vector<int> jobsAfter(int after) {
    std::vector<int> ids;
    for (int id = after + 1; id < after + 50; ++id)
      if (spooler->job(kPdfQueue, id)) ids.push_back(id);
    return ids;
  }
  // The newest job id of the whole server, finished ones included.
  static int lastJob() {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    int last = 0;
    for (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER); a;
         a = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
      last = std::max(last, ippGetInteger(a, 0));
    ippDelete(response);
    return last;
  }
  // The sheet numbers a job's pages show, 0 for a page without one.
  std::vector<int> sheetsOf(int id) {
    std::vector<int> sheets;
    if (!arrived(kPdfQueue, id)) return {-1};
    const QString pdf = dataFile(kPdfQueue, id);
    for (int p = 1; p <= pdfPageCount(pdf); ++p) {
      const QString text = pdfPageText(pdf, p).simplified();
      sheets.push_back(text.startsWith(QStringLiteral("Sheet ")) ? text.mid(6).toInt() : 0);
    }
    return sheets;
  }

  int32_t queueIndex = -1;
};

TEST_F(PagePrinterCupsTest, TheQueueMakesTheCopiesAndCollatesAsAsked) {
  struct Case {
    int copies;
    int noCollate;
    int wantCopies;
    const char* wantHandling;
  } cases[] = {
      /*1*/ {2, 0, 2, "separate-documents-collated-copies"},
      /*2*/ {3, 1, 3, "separate-documents-uncollated-copies"},
      /*3*/ {1, 0, 1, "separate-documents-collated-copies"},
      // More than the queue makes (its copies-supported ends at 9999): held at its most, and
      // then at what the page limit lets one page have.
      /*4*/ {100000, 0, TZVPrinter::MaxJobPages, "separate-documents-collated-copies"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++row);
    TPrintOption option;
    option.Copies = c.copies;
    option.intNOCollate = c.noCollate;
    auto printer = build(c.copies > 10 ? 1 : 3, option);
    const int before = lastJob();
    EXPECT_TRUE(printer->DirectPrintData(false, {}));
    const std::vector<int> jobs = jobsAfter(before);
    ASSERT_EQ(jobs.size(), 1u);
    const JobAttributes a = jobAttributes(jobs[0]);
    EXPECT_EQ(a.copies, c.wantCopies);
    EXPECT_EQ(a.handling, QString::fromLatin1(c.wantHandling));
    ASSERT_TRUE(arrived(kPdfQueue, jobs[0]));
    EXPECT_EQ(argsOf(kPdfQueue, jobs[0]).value(3), QString::number(c.wantCopies)) << "the copies the device gets";
    // The device makes the copies: each page once in the job.
    EXPECT_EQ(pdfPageCount(dataFile(kPdfQueue, jobs[0])), c.copies > 10 ? 1 : 3);
  }
}

TEST_F(PagePrinterCupsTest, TwoSidedPassesSendOddThenEvenPagesAsTheEmbeddedSpoolerDoes) {
  struct Case {
    int pages, copies;
    std::vector<std::vector<int>> want;  // the sheets of each job
  } cases[] = {
      /*1*/ {5, 1, {{1, 3, 5}, {2, 4}}},
      /*2*/ {4, 1, {{1, 3}, {2, 4}}},
      /*3*/ {3, 2, {{1, 3}, {2}, {1, 3}, {2}}},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++row);
    TPrintOption option;
    option.Copies = c.copies;
    auto printer = build(c.pages, option);
    zvo::ui::ScopedRecordingMessages messages;
    const int before = lastJob();
    EXPECT_TRUE(printer->DirectPrintData(true, QStringLiteral("Turn the sheets over")));
    const std::vector<int> jobs = jobsAfter(before);
    ASSERT_EQ(jobs.size(), c.want.size());
    for (size_t j = 0; j < jobs.size(); ++j) {
      EXPECT_EQ(sheetsOf(jobs[j]), c.want[j]) << "job " << j + 1;
      EXPECT_EQ(jobAttributes(jobs[j]).copies, 1) << "every round is one copy";
    }
    EXPECT_EQ(messages->calls.size(), size_t(c.copies));
  }
}

}  // namespace
}  // namespace zvox
