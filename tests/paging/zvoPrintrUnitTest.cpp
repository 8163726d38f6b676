// The page printer: geometry, the document protocol, turned pages, print
// passes into the embedded spooler's PDF printer (read back with poppler),
// joined images (read with ImageMagick and emf2svg-conv) and text mode.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <set>

#include "support/Tools.h"
#include "printers/ExtraPrinterUnit.h"
#include "support/OnePdfPrinter.h"
#include "support/SpoolerTestSupport.h"
#include "platform/spooler/LocalSpooler.h"
#include "platform/ui/MessageService.h"
#include "platform/spooler/SettingsFolder.h"
#include "zvoPrintrTestSupport.h"

namespace zvox {
namespace {

namespace sp = zvo::spooler;
namespace gdi = zvo::gdi;

}  // namespace

namespace sp = zvo::spooler;
namespace gdi = zvo::gdi;

// Output comes back even when the program failed; a caller learns of the failure through exitCode,
// which may be null.
QByteArray RunTool(const QString& program, const QStringList& args, int* exitCode) {
  const zvo::test::ToolResult r = zvo::test::runTool(program, args);
  if (exitCode) *exitCode = r.exitCode;
  return r.out;
}

// The variable exists for its initialiser: GoogleTest needs environments registered before the
// tests are run, and static initialisation comes before that. GoogleTest then owns the object and
// deletes it.
const auto* const environment [[maybe_unused]] =
    ::testing::AddGlobalTestEnvironment(new zvox::test::OnePdfPrinterEnvironment);

// A cast to a reference, so a process running with another kind of spooler ends in std::bad_cast
// rather than a null pointer.
sp::LocalSpooler& Local() { return dynamic_cast<sp::LocalSpooler&>(PrinterObject::instance().spooler()); }

// Takes a snapshot of bare file names. A test holds one from before printing and NewJobs subtracts
// it, so jobs left by earlier tests do not count.
std::set<QString> SpooledPdfs() {
  const auto list = QDir(Local().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  return {list.begin(), list.end()};
}

// The PDFs of the jobs printed since `before`, in job order, once each job is printed.
QStringList NewJobs(const std::set<QString>& before) {
  // Job data files are named by job id, so "12.pdf" gives 12.
  QList<int> ids;
  for (const QString& f : SpooledPdfs())
    if (!before.count(f)) ids << QFileInfo(f).completeBaseName().toInt();
  // The set is in text order, where "10.pdf" comes before "9.pdf"; sorting the numbers restores
  // job order, on which the per-job checks depend.
  std::sort(ids.begin(), ids.end());
  QStringList files;
  for (int id : ids) {
    // Up to 2000 waits of 10 ms, about 20 seconds a job. When the time runs out the path is still
    // returned, and the caller's own checks decide.
    for (int i = 0; i < 2000; ++i) {
      const auto j = Local().job(QStringLiteral("Zelvo PDF"), id);
      if (j && j->status == sp::JobStatus::Printed) break;
      QThread::msleep(10);
    }
    files << Local().jobDataFile(id);
  }
  return files;
}

int PdfPages(const QString& pdf) { return zvo::spooler::test::pdfPageCount(pdf); }

QImage RenderPage(const QString& pdf, int page) { return zvo::spooler::test::renderPdfPage(pdf, page, 24); }

// Page n shows one black square in cell n of a 3 x 2 grid.
QRectF CellOf(int n) { return QRectF(((n - 1) % 3) / 3.0, ((n - 1) / 3) / 2.0, 1 / 3.0, 1 / 2.0); }

// Page 1 at 794 x 1123 gets a square from (33, 70) to (231, 350). MarkerOf probes the cell's
// centre, here (132, 280), so the offsets and size must keep covering that point.
void DrawMarker(gdi::Canvas& canvas, int n, int w, int h) {
  // CellOf gives fractions: n = 5 lies in column 4 % 3 = 1 and row 4 / 3 = 1, so it starts at
  // (1/3, 1/2). One definition serves drawing and reading at any picture size.
  const QRectF c = CellOf(n);
  const int l = int(c.left() * w) + w / 24, t = int(c.top() * h) + h / 16;
  canvas.fillRect(gdi::Rect{l, t, l + w / 4, t + h / 4}, gdi::Brush{gdi::BS_SOLID, gdi::rgb(0, 0, 0)});
}

// The cell whose square the picture (or a part of it) shows; 0 blank, -1 several.
int MarkerOf(const QImage& image, const QRect& area) {
  // One pixel per cell centre is read, so the image must not be null and the area must lie inside
  // it.
  int found = 0;
  for (int n = 1; n <= 6; ++n) {
    const QRectF c = CellOf(n);
    const QPoint probe(area.left() + int((c.left() + c.width() / 2) * area.width()),
                       area.top() + int((c.top() + c.height() / 2) * area.height()));
    // -1 is not zero, so once two cells are dark a further dark one keeps it at -1.
    if (qGray(image.pixel(probe)) < 64) found = found ? -1 : n;
  }
  return found;
}

// The markers of the job's pages in order; 0 for a blank page.
std::vector<int> Markers(const QString& pdf) {
  std::vector<int> out;
  for (int p = 1; p <= PdfPages(pdf); ++p) {
    const QImage img = RenderPage(pdf, p);
    out.push_back(img.isNull() ? -2 : MarkerOf(img, img.rect()));
  }
  return out;
}

// Runs the whole protocol: BeginDoc, NewPage before a page is drawn, EndDoc, then the range over
// all pages. The caller's PrintIndex is replaced by -1. Markers repeat after six, so page 7 shows
// 1 again.
std::unique_ptr<TZVPrinter> Build(int pages, TPrintOption option, std::shared_ptr<PagePrinterDevice> device) {
  option.PrintIndex = -1;
  auto printer = std::make_unique<TZVPrinter>(option, device);
  printer->BeginDoc();
  for (int n = 1; n <= pages; ++n) {
    printer->NewPage();
    if (printer->Canvas())
      DrawMarker(*printer->Canvas(), (n - 1) % 6 + 1, printer->getDataWidthDevPixs(), printer->getDataHeightDevPixs());
  }
  printer->EndDoc();
  printer->FirstPage = 1;
  printer->LastPage = pages;
  return printer;
}

// A printer that makes copies, collates and prints two-sided itself.
class CopyingDevice : public SpoolerPrinterDevice {
 public:
  // The second value is the most copies the device takes; the two copies its test asks for stay
  // below 99.
  sp::Capabilities Capabilities() override { return {true, 99, true, true}; }
  int32_t Copies() override { return copies; }
  void SetCopies(int32_t c) override { copies = c; }
  int32_t copies = 1;
};

// The process's printer, counting the questions asked of it.
class CountingDevice : public SpoolerPrinterDevice {
 public:
  PrinterDeviceCaps DeviceCaps() override {
    ++capsAsked;
    return SpoolerPrinterDevice::DeviceCaps();
  }
  QString DriverName() override {
    ++driverAsked;
    return SpoolerPrinterDevice::DriverName();
  }
  int capsAsked = 0, driverAsked = 0;
};

namespace {

// ---- geometry

TEST(PaperGeometry, MeasuresThePrintersDeviceValues) {
  struct Case {
    const char* what;
    // In order: printable width and height in mm, resolution across and down, paper width and
    // height in pixels, left and top offset in pixels. In the A4 row 4961 / 600 x 25.4 = 210 mm
    // gives 2100, and an offset of 94 gives 40.
    PrinterDeviceCaps caps;
    // Custom paper size in tenths of a millimetre; 0 means none.
    int w, h;
    PaperMetrics want;
  } cases[] = {
      // A4 at 600 dpi with 4 mm margins; whole millimetres without a custom size.
      {"a4", {202, 289, 600, 600, 4961, 7016, 94, 94}, 0, 0, {2100, 2970, 40, 40, 2020, 2890}},
      // 210.4 mm paper: 2100 without a custom size, 2104 with one.
      {"whole mm", {200, 280, 600, 600, 4970, 7016, 0, 0}, 0, 0, {2100, 2970, 0, 0, 2000, 2800}},
      {"tenths", {200, 280, 600, 600, 4970, 7016, 0, 0}, 2104, 2970, {2104, 2970, 0, 0, 2000, 2800}},
      // Printable 0.5 mm wider than the paper becomes the paper width; 1.1 mm stays.
      {"0.5 mm over", {210, 280, 600, 600, 4949, 7016, 0, 0}, 2095, 2970, {2095, 2970, 0, 0, 2095, 2800}},
      {"1.1 mm over", {210, 280, 600, 600, 4935, 7016, 0, 0}, 2089, 2970, {2089, 2970, 0, 0, 2100, 2800}},
      // A roll 200 mm long and 80 mm wide is cut to a custom length of 100 mm; 150 mm long is not.
      {"roll cut", {80, 200, 200, 200, 630, 1575, 0, 0}, 800, 1000, {800, 1000, 0, 0, 800, 1000}},
      {"roll kept", {80, 150, 200, 200, 630, 1181, 0, 0}, 800, 1000, {800, 1500, 0, 0, 800, 1500}},
      // A paper far longer than offset and printable height is cut to them.
      {"long paper", {200, 100, 600, 600, 4961, 7016, 0, 236}, 0, 0, {2100, 1100, 0, 100, 2000, 1000}},
      // Without a resolution the paper is the printable area.
      {"no dpi", {200, 280, 0, 0, 0, 0, 0, 0}, 0, 0, {2000, 2800, 0, 0, 2000, 2800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes plain values, so rolls and odd resolutions are measured without a printer. In the long
    // paper row 236 pixels are 10 mm, and 100 + 1000 tenths cut the 2970 paper to 1100.
    const PaperMetrics g = MeasurePaperGeometry(c.caps, c.w, c.h);
    EXPECT_EQ(g.PaperWidthMM10, c.want.PaperWidthMM10);
    EXPECT_EQ(g.PaperHeightMM10, c.want.PaperHeightMM10);
    EXPECT_EQ(g.LeftMM10, c.want.LeftMM10);
    EXPECT_EQ(g.TopMM10, c.want.TopMM10);
    EXPECT_EQ(g.WidthMM10, c.want.WidthMM10);
    EXPECT_EQ(g.HeightMM10, c.want.HeightMM10);
  }
}

TEST(PaperGeometry, CreateMeasuresTheSelectedPrinter) {
  TZVPrinter printer(TPrintOption{});
  EXPECT_EQ(printer.iDevDPI_X, 96);
  EXPECT_EQ(printer.PaperWidthMM10(), 2100);
  EXPECT_EQ(printer.PaperHeightMM10(), 2970);
  // At 96 dpi, 210 mm is 793.7 pixels and 297 mm is 1122.5, rounded to 794 and 1123. The device
  // has the screen's resolution, hence the rate of 1.0 below.
  EXPECT_EQ(printer.PaperWidthPixs(), 794);
  EXPECT_EQ(printer.PaperHeightPixs(), 1123);
  EXPECT_EQ(printer.getDataWidthDevPixs(), 794);
  EXPECT_DOUBLE_EQ(double(printer.rFactScreenRateX), 1.0);
  EXPECT_EQ(printer.Status(), mpReady);
}

TEST(PaperGeometry, PropertyWritesSetTheScreenTwins) {
  TZVPrinter printer(TPrintOption{});
  struct Case {
    int value, wantMM10, wantPixs;
  } cases[] = {{1000, 1000, 378}, {-5, 1000, 378}, {0, 0, 0}, {2970, 2970, 1123}};
  // The rows share one printer and depend on their order: -5 is ignored and leaves the 1000 of the
  // row before, while 0 is accepted as a width. 1000 tenths at 96 dpi are 377.95, so 378 pixels.
  for (const Case& c : cases) {
    printer.SetDWidthMM10(c.value);
    EXPECT_EQ(printer.DWidthMM10(), c.wantMM10) << c.value;
    EXPECT_EQ(printer.DataWidthScrPixs(), c.wantPixs) << c.value;
  }
}

// The result lists where the page's top left, top right, bottom left and bottom right corners
// land. At 90 the top left goes to the box's bottom left. Angles wrap, so -90 equals 270 and 450
// equals 90.
TEST(PageParallelogramTest, RightAnglesMoveTheCorners) {
  const QPoint TL(10, 20), TR(110, 20), BL(10, 70), BR(110, 70);
  struct Case {
    int n;
    std::array<QPoint, 4> want;
  } cases[] = {{0, {TL, TR, BL, BR}},   {90, {BL, TL, BR, TR}},  {180, {BR, BL, TR, TL}},
               {270, {TR, BR, TL, BL}}, {-90, {TR, BR, TL, BL}}, {450, {BL, TL, BR, TR}}};
  for (const Case& c : cases) EXPECT_EQ(PageParallelogram(10, 20, 100, 50, c.n), c.want) << c.n;
  // A box without width cannot be turned; even at 45 degrees the corners come back unturned.
  EXPECT_EQ(PageParallelogram(10, 20, 0, 50, 45), (std::array<QPoint, 4>{TL, QPoint(10, 20), BL, QPoint(10, 70)}));
}

// A page at a slant is fitted into the box instead of sticking out. Opposite corners must add up
// to exactly (200, 100), twice the centre, so rounding may not shift one corner alone.
TEST(PageParallelogramTest, OtherAnglesStayInsideTheBox) {
  for (int n : {30, 45, 135, 200, 315}) {
    const auto p = PageParallelogram(0, 0, 200, 100, n);
    for (const QPoint& q : p) {
      EXPECT_GE(q.x(), 0) << n;
      EXPECT_LE(q.x(), 200) << n;
      EXPECT_GE(q.y(), 0) << n;
      EXPECT_LE(q.y(), 100) << n;
    }
    // Opposite corners lie symmetric about the centre.
    EXPECT_EQ(p[0] + p[3], QPoint(200, 100)) << n;
    EXPECT_EQ(p[1] + p[2], QPoint(200, 100)) << n;
  }
}

// ---- document protocol

TEST(DocumentProtocol, PagesAreStoredAndThePreviewIsTold) {
  TZVPrinter printer(TPrintOption{});
  std::vector<int> told;
  // Set before BeginDoc so that no page is missed. A page is stored and reported when it is
  // closed, by the next NewPage or, for the last one, by EndDoc.
  printer.PreviewControl = [&](int32_t n) { told.push_back(n); };
  printer.BeginDoc();
  EXPECT_EQ(printer.Status(), mpBusy);
  printer.NewPage();
  ASSERT_NE(printer.Canvas(), nullptr);
  EXPECT_EQ(printer.GetPage(1), nullptr);  // still open
  printer.NewPage();
  QCoreApplication::processEvents();
  EXPECT_EQ(told, std::vector<int>{1});
  ASSERT_NE(printer.GetPage(1), nullptr);
  EXPECT_EQ(printer.GetPage(1)->Width(), printer.getDataWidthDevPixs());
  EXPECT_EQ(printer.GetPage(1)->Height(), printer.getDataHeightDevPixs());
  EXPECT_EQ(printer.GetPage(2), nullptr);
  printer.NewPage();
  printer.EndDoc();
  EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(printer.Status(), mpFinished);
  EXPECT_EQ(printer.PageCount(), 3);
  EXPECT_EQ(printer.LastPage, 3);
  EXPECT_EQ(printer.PageList()->PageCount(), 3);
  for (int n : {0, 4, -1}) EXPECT_EQ(printer.GetPage(n), nullptr) << n;
  EXPECT_NE(printer.GetPage(3), nullptr);
  EXPECT_EQ(printer.Canvas(), nullptr);
}

// The device's values are asked a few times for a build and its print pass, however many
// pages there are, and the pages come out right.
TEST(DocumentProtocol, TheDeviceIsAskedAsOftenForOnePageAsForMany) {
  const int rows[] = {/* 1 */ 1, /* 2 */ 3, /* 3 */ 40};
  std::vector<std::pair<int, int>> asked;  // device values, driver
  for (const int pages : rows) {
    SCOPED_TRACE(pages);
    auto device = std::make_shared<CountingDevice>();
    auto printer = Build(pages, TPrintOption{}, device);
    const auto before = SpooledPdfs();
    ASSERT_TRUE(printer->PrintPagesPass(0));
    const QStringList jobs = NewJobs(before);
    ASSERT_EQ(jobs.size(), 1);
    const std::vector<int> markers = Markers(jobs[0]);
    ASSERT_EQ(int(markers.size()), pages);
    for (int n = 1; n <= pages; ++n) EXPECT_EQ(markers[size_t(n - 1)], (n - 1) % 6 + 1) << "page " << n;
    asked.emplace_back(device->capsAsked, device->driverAsked);
    EXPECT_LE(device->capsAsked, 4);
  }
  // Compares one page with 40: a question asked per page would make the pairs differ.
  EXPECT_EQ(asked.front(), asked.back());
}

TEST(DocumentProtocol, PageShapeFollowsTheAngle) {
  TZVPrinter printer(TPrintOption{});
  EXPECT_FALSE(printer.setPageAngle(90));  // no page open
  printer.BeginDoc();
  printer.NewPage();
  const int w = printer.getDataWidthDevPixs(), h = printer.getDataHeightDevPixs();
  struct Step {
    int angle;
    int wantW, wantH;
  } steps[] = {{90, h, w}, {90, h, w}, {270, h, w}, {180, w, h}, {0, w, h}};
  for (const Step& s : steps) {
    EXPECT_TRUE(printer.setPageAngle(s.angle));
    EXPECT_EQ(printer.getPageAngle(), s.angle);
    auto* recording = dynamic_cast<zvo::emf::RecordingCanvas*>(printer.Canvas());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->pictureSize(), QSize(s.wantW, s.wantH)) << s.angle;
  }
  // What was drawn survives a turn that keeps the shape.
  printer.setPageAngle(90);
  // Width and height are swapped because the page is turned; going from 90 to 270 keeps that h x w
  // shape, so the drawing has to stay.
  DrawMarker(*printer.Canvas(), 1, h, w);
  printer.setPageAngle(270);
  printer.NewPage();
  printer.EndDoc();
  EXPECT_EQ(printer.getPageAngleByNumber(1), 270);
  EXPECT_EQ(printer.getPageAngleByNumber(2), 0);
  EXPECT_EQ(printer.GetPage(1)->Width(), h);
  // Page 2 is empty, so more records on page 1 show that the square outlived the turn.
  EXPECT_GT(printer.GetPage(1)->Metafile().recordCount(), printer.GetPage(2)->Metafile().recordCount());
}

// ---- print passes

TEST(PrintPasses, CopiesAreRepeatedPagesInCollatedOrUncollatedOrder) {
  struct Case {
    const char* what;
    int noCollate;
    std::vector<int> want;
  } cases[] = {{"collated", 0, {1, 2, 3, 1, 2, 3}}, {"uncollated", 1, {1, 1, 2, 2, 3, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPrintOption option;
    option.Copies = 2;
    option.intNOCollate = c.noCollate;
    auto printer = Build(3, option);
    // Read first, because DirectPrintData must leave the device's own copy count as it found it.
    const int copiesBefore = printer->Device().Copies();
    const auto before = SpooledPdfs();
    EXPECT_TRUE(printer->DirectPrintData(false, {}));
    const QStringList jobs = NewJobs(before);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(Markers(jobs[0]), c.want);
    EXPECT_EQ(printer->Device().Copies(), copiesBefore);
  }
}

// The pass hands the count of 2 to the device and puts each page in the job once; repeating the
// pages as well would give four copies.
TEST(PrintPasses, ADeviceMakingCopiesGetsEachPageOnce) {
  auto device = std::make_shared<CopyingDevice>();
  TPrintOption option;
  option.Copies = 2;
  auto printer = Build(3, option, device);
  const auto before = SpooledPdfs();
  EXPECT_TRUE(printer->PrintPagesPass(0));
  const QStringList jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(Markers(jobs[0]), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(device->copies, 2);
}

TEST(PrintPasses, ManualTwoSidedPrintingPausesBetweenOddAndEvenPages) {
  struct Case {
    const char* what;
    int pages, copies;
    std::vector<std::vector<int>> want;  // per job
  } cases[] = {
      // The even pass holds the even pages only, as on CUPS.
      {"five pages", 5, 1, {{1, 3, 5}, {2, 4}}},
      {"four pages", 4, 1, {{1, 3}, {2, 4}}},
      {"two copies", 3, 2, {{1, 3}, {2}, {1, 3}, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPrintOption option;
    option.Copies = c.copies;
    auto printer = Build(c.pages, option);
    zvo::ui::ScopedRecordingMessages messages;
    const auto before = SpooledPdfs();
    // Each copy is two jobs, odd pages then even, with one message in between. Two copies of three
    // pages give four jobs and two messages, none of them between the copies.
    EXPECT_TRUE(printer->DirectPrintData(true, QStringLiteral("Turn the sheets over")));
    const QStringList jobs = NewJobs(before);
    ASSERT_EQ(size_t(jobs.size()), c.want.size());
    for (size_t j = 0; j < c.want.size(); ++j) EXPECT_EQ(Markers(jobs[int(j)]), c.want[j]) << j;
    ASSERT_EQ(messages->calls.size(), size_t(c.copies));
    EXPECT_EQ(messages->calls[0].text, QStringLiteral("Turn the sheets over"));
    EXPECT_EQ(messages->calls[0].kind, zvo::ui::MessageKind::Information);
  }
}

// A printer with capabilities of the test's choosing.
class CapsDevice : public SpoolerPrinterDevice {
 public:
  explicit CapsDevice(sp::Capabilities c) : caps(c) {}
  sp::Capabilities Capabilities() override { return caps; }
  int32_t Copies() override { return copies; }
  void SetCopies(int32_t c) override { copies = c; }
  sp::Capabilities caps;
  int32_t copies = 1;
};

// Two limits apply: the printer's most copies, and 2000 pages for the job, rounded down to whole
// copies, so 2000 / 3 = 666 copies make 1998 pages. Where the device makes the copies they still
// count: four pages allow 500, though the job itself holds four.
TEST(PrintPasses, CopiesAreHeldAtThePrintersMostAndThePageLimitCountsTheWholeJob) {
  const sp::Capabilities embedded{};  // repeats pages, up to 9999 copies
  const sp::Capabilities makesFive{true, 5, true, true};
  const sp::Capabilities makesMany{true, 9999, true, true};
  struct Case {
    const char* what;
    sp::Capabilities caps;
    int pages, copies;
    int wantJobPages, wantDeviceCopies;  // device copies: -1 when the pass repeats pages
    // Set by the page limit alone: going from 100000 copies to a device's five does not count as a
    // cut.
    bool cut;
  } cases[] = {
      /*1*/ {"one page, 10000 copies", embedded, 1, 10000, 2000, -1, true},
      /*2*/ {"two pages, 2147483647 copies", embedded, 2, 2147483647, 2000, -1, true},
      /*3*/ {"three pages, 700 copies", embedded, 3, 700, 1998, -1, true},
      /*4*/ {"three pages, two copies", embedded, 3, 2, 6, -1, false},
      /*5*/ {"a device making five at most", makesFive, 1, 100000, 1, 5, false},
      /*6*/ {"a device making copies of four pages", makesMany, 4, 1000, 4, 500, true},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << ++row << " " << c.what);
    auto device = std::make_shared<CapsDevice>(c.caps);
    TPrintOption option;
    option.Copies = c.copies;
    auto printer = Build(c.pages, option, device);
    const auto before = SpooledPdfs();
    EXPECT_TRUE(printer->DirectPrintData(false, {}));
    const QStringList jobs = NewJobs(before);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(PdfPages(jobs[0]), c.wantJobPages);
    if (c.wantDeviceCopies > 0) {
      EXPECT_EQ(device->copies, c.wantDeviceCopies);
    }
    EXPECT_EQ(printer->JobCut, c.cut);
  }
}

TEST(PrintPasses, APassWithNothingToPrintIsNotBegun) {
  auto printer = Build(1);
  const auto before = SpooledPdfs();
  // Pass 2 finds no page in a document of one, so it returns false and sends no job to the
  // spooler, not even an empty one.
  EXPECT_FALSE(printer->PrintPagesPass(2));
  EXPECT_TRUE(NewJobs(before).isEmpty());
}

TEST(PrintPasses, TextStaysTextInThePrintedJob) {
  TPrintOption option;
  option.PrintIndex = -1;
  TZVPrinter printer(option);
  printer.BeginDoc();
  printer.NewPage();
  zvo::gdi::LogFont font;
  font.height = -60;
  font.faceName = QStringLiteral("Arial");
  printer.Canvas()->setFont(font);
  printer.Canvas()->textOut(100, 100, QStringLiteral("Invoice 4711"));
  printer.EndDoc();
  printer.FirstPage = printer.LastPage = 1;
  const auto before = SpooledPdfs();
  ASSERT_TRUE(printer.PrintPagesPass(0));
  const QStringList jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 1);
  // Outlines instead of glyphs would leave nothing for pdftotext and no font in the job.
  EXPECT_TRUE(QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {jobs[0], QStringLiteral("-")})).contains(QStringLiteral("Invoice 4711")));
  EXPECT_TRUE(QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {jobs[0]})).contains(QStringLiteral("Liberation")));
  EXPECT_LT(QFileInfo(jobs[0]).size(), 200000);
}

TEST(PrintPasses, TurnedPagesPrintTurned) {
  TZVPrinter printer(TPrintOption{});
  printer.BeginDoc();
  printer.NewPage();
  printer.setPageAngle(90);
  // The turned page's top left corner goes to the sheet's bottom left, its top
  // edge runs up the sheet's left edge.
  DrawMarker(*printer.Canvas(), 1, printer.getDataHeightDevPixs(), printer.getDataWidthDevPixs());
  printer.EndDoc();
  const auto before = SpooledPdfs();
  EXPECT_TRUE(printer.PrintPagesPass(0));
  const QStringList jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 1);
  const QImage page = RenderPage(jobs[0], 1);
  ASSERT_FALSE(page.isNull());
  // On the turned page, 1123 wide, the square spans 46 to 326 across and 49 to 247 down. Turned by
  // 90, its centre lies about 18 % across and 83 % down the sheet.
  EXPECT_LT(qGray(page.pixel(page.width() * 18 / 100, page.height() * 83 / 100)), 64);
  // Light here means the square is not where an unturned page would show it; the next probe does
  // the same for a page turned by 180.
  EXPECT_GT(qGray(page.pixel(page.width() * 18 / 100, page.height() * 15 / 100)), 192);
  EXPECT_GT(qGray(page.pixel(page.width() * 80 / 100, page.height() * 83 / 100)), 192);
}

}  // namespace
}  // namespace zvox
