// What the embedded spooler's printers put out, read back with poppler.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/spooler/LocalSpooler.h"
#include "support/SpoolerTestSupport.h"

namespace zvo::spooler {
namespace {

using test::eventually;
using test::paperSettings;

// Fixture with three printers in a folder of its own: a PDF one at 300 dpi, a PDF one that names
// no resolution and gets 600, and a raw one whose device is a plain file the tests can read.
class LocalOutputTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::unique_ptr<LocalSpooler> spooler;

  void SetUp() override {
    QFile f(dir.filePath(QStringLiteral("printers.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Printer:PDF]\nKind=pdf\nResolution=300\n"
            "[Printer:PDF600]\nKind=pdf\n"
            "[Printer:Raw]\nKind=raw\nOutput=raw-out.bin\n");
    // Closing writes out the buffered text, so the spooler created next finds the complete file.
    f.close();
    spooler = std::make_unique<LocalSpooler>(dir.path());
  }

  // Waits for the job to be printed and answers its spooled file.
  QString printedFile(const QString& printer, int id) {
    // Printing happens on the spooler's worker, so the status is polled. If the job is not printed
    // in time, the caller gets an empty path.
    const bool printed = eventually([&] {
      const auto j = spooler->job(printer, id);
      return j && j->status == JobStatus::Printed;
    });
    return printed ? spooler->jobDataFile(id) : QString();
  }

  DeviceSettings settings(int code, int orientation = Orientation::Portrait, int w = 0, int l = 0) {
    return paperSettings(code, orientation, w, l);
  }
};

TEST_F(LocalOutputTest, ThreeDrawnPagesBecomeOnePdfShowingThemInOrder) {
  auto doc = spooler->beginDocument(QStringLiteral("PDF"), QStringLiteral("Three pages"), settings(9));
  EXPECT_EQ(doc->resolution(), 300);
  // A4 at 300 dpi, no margins on this printer.
  EXPECT_EQ(doc->printableRect(), QRect(0, 0, 2480, 3508));
  for (int n = 1; n <= 3; ++n) doc->addPage(test::markerPage(n));
  const int id = doc->end();
  const QString pdf = printedFile(QStringLiteral("PDF"), id);
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
  ASSERT_EQ(test::pdfPageCount(pdf), 3);
  const QSizeF size = test::pdfPageSizePoints(pdf, 1);
  // The same sheet in points: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9.
  EXPECT_NEAR(size.width(), 595.3, 0.5);
  EXPECT_NEAR(size.height(), 841.9, 0.5);
  for (int n = 1; n <= 3; ++n) {
    const QImage page = test::renderPdfPage(pdf, n, 30);
    ASSERT_FALSE(page.isNull());
    // Marker and text are both read back for each page, so a swapped, lost or repeated page shows
    // up.
    EXPECT_EQ(test::markerOf(page, page.rect()), n) << "page " << n;
    EXPECT_TRUE(test::pdfPageText(pdf, n).contains(QStringLiteral("Page %1").arg(n))) << "page " << n;
  }
  // The job's document name is carried into the information of the PDF.
  EXPECT_TRUE(test::runTool(QStringLiteral("pdfinfo"), {pdf}).out.contains("Three pages"));
}

TEST_F(LocalOutputTest, PagesAreMadeAtThePrintersResolution) {
  // Both documents are open at once, which shows that the resolution belongs to each document's
  // printer.
  auto doc300 = spooler->beginDocument(QStringLiteral("PDF"), QStringLiteral("a"), settings(11));
  auto doc600 = spooler->beginDocument(QStringLiteral("PDF600"), QStringLiteral("b"), settings(11));
  // A5, 148 x 210 mm.
  EXPECT_EQ(doc300->printableRect().size(), QSize(1748, 2480));
  EXPECT_EQ(doc300->paperSize(), QSize(1748, 2480));
  EXPECT_EQ(doc300->printableOffset(), QPoint(0, 0));
  // Worked out from the millimetres, not by doubling the 300 dpi pixels: 210 / 25.4 * 600 =
  // 4960.6, so 4961 and not 2 * 2480 = 4960.
  EXPECT_EQ(doc600->printableRect().size(), QSize(3496, 4961));
  QRect seen;
  int dpi = 0;
  // Draws nothing. It notes what the painter is given, and the checks right after rely on addPage
  // calling it before it returns.
  doc600->addPage([&](QPainter& painter, const QRect& rect) {
    seen = rect;
    dpi = painter.device()->logicalDpiX();
  });
  EXPECT_EQ(seen, doc600->printableRect());
  EXPECT_EQ(dpi, 600);
}

TEST_F(LocalOutputTest, OrientationAndCustomSizesGiveThePdfPageSize) {
  const PaperForm form = spooler->forms().addOrSetForm(QStringLiteral("PDF"), QStringLiteral("Ticket"), 800, 2000);
  struct Case {
    const char* what;
    DeviceSettings s;
    // Tenths of a millimetre become points by / 254 * 72: 1000 gives 283.5 and 1500 gives 425.2.
    // Landscape swaps the two, and the 80 by 200 mm form gives 226.8 by 566.9.
    double w, h;  // points
  } cases[] = {
      {"A4 landscape", settings(9, Orientation::Landscape), 841.9, 595.3},
      {"user size", settings(256, Orientation::Portrait, 1000, 1500), 283.5, 425.2},
      {"user size landscape", settings(256, Orientation::Landscape, 1000, 1500), 425.2, 283.5},
      {"form", settings(form.code), 226.8, 566.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = spooler->beginDocument(QStringLiteral("PDF"), QString::fromLatin1(c.what), c.s);
    doc->addPage(test::markerPage(5));
    const QString pdf = printedFile(QStringLiteral("PDF"), doc->end());
    ASSERT_FALSE(pdf.isEmpty());
    const QSizeF size = test::pdfPageSizePoints(pdf, 1);
    EXPECT_NEAR(size.width(), c.w, 0.5);
    EXPECT_NEAR(size.height(), c.h, 0.5);
    const QImage page = test::renderPdfPage(pdf, 1, 30);
    EXPECT_EQ(test::markerOf(page, page.rect()), 5);
  }
}

TEST_F(LocalOutputTest, RawBytesReachTheDeviceUnchanged) {
  QByteArray bytes;
  // Every byte value occurs, sixteen times over, so a conversion of line ends or characters on the
  // way would show.
  for (int i = 0; i < 4096; ++i) bytes += char(i % 256);
  bytes += "\r\n\x1b@\x00\x0c";
  auto raw = spooler->beginRawDocument(QStringLiteral("Raw"), QStringLiteral("SendRawData:label"));
  // Split over two writes to show that the pieces are joined with nothing between them.
  raw->write(bytes.left(1000));
  raw->write(bytes.mid(1000));
  const int id = raw->end();
  ASSERT_TRUE(eventually([&] { return spooler->job(QStringLiteral("Raw"), id)->status == JobStatus::Printed; }));
  EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("raw-out.bin"))), bytes);
  EXPECT_EQ(spooler->job(QStringLiteral("Raw"), id)->documentName, QStringLiteral("SendRawData:label"));

  // The next job replaces what the device file held.
  auto second = spooler->beginRawDocument(QStringLiteral("Raw"), QStringLiteral("again"));
  second->write("short");
  const int secondId = second->end();
  ASSERT_TRUE(eventually([&] { return spooler->job(QStringLiteral("Raw"), secondId)->status == JobStatus::Printed; }));
  // The second job is far shorter than the first, so bytes left over from the first would be seen
  // here.
  EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("raw-out.bin"))), QByteArray("short"));

  // On a PDF printer raw bytes are kept as they came.
  auto kept = spooler->beginRawDocument(QStringLiteral("PDF"), QStringLiteral("kept"));
  kept->write(bytes);
  const QString file = printedFile(QStringLiteral("PDF"), kept->end());
  // The suffix tells the two kinds of spooled file apart: .pdf for drawn pages, .prn for raw
  // bytes.
  EXPECT_TRUE(file.endsWith(QStringLiteral(".prn")));
  EXPECT_EQ(test::readFile(file), bytes);
}

TEST_F(LocalOutputTest, TextModeOnAPdfPrinterSetsLinesAndStartsNewSheets) {
  auto text = spooler->beginTextDocument(QStringLiteral("PDF"), QStringLiteral("text"), settings(11));
  EXPECT_FALSE(text->isPlainText());
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPointSize(24);
  text->setFont(font);
  // write() leaves the line open and the writeLine() after it completes it, so "Hello World" must
  // come out as one line.
  text->write(QStringLiteral("Hello "));
  text->writeLine(QStringLiteral("World"));
  // A5 is 210 mm tall; 24 pt lines are about 10 mm, so sixty lines need several sheets.
  for (int i = 1; i <= 60; ++i) text->writeLine(QStringLiteral("Line %1").arg(i));
  // Taken before end() and compared below with the page count of the finished PDF.
  const int pages = text->pageCount();
  // 61 lines of about 10 mm make some 610 mm, which does not fit on two sheets of 210 mm.
  EXPECT_GE(pages, 3);
  const QString pdf = printedFile(QStringLiteral("PDF"), text->end());
  ASSERT_FALSE(pdf.isEmpty());
  ASSERT_EQ(test::pdfPageCount(pdf), pages);
  const QString first = test::pdfPageText(pdf, 1);
  EXPECT_TRUE(first.contains(QStringLiteral("Hello World")));
  EXPECT_TRUE(first.contains(QStringLiteral("Line 1\n")));
  EXPECT_FALSE(first.contains(QStringLiteral("Line 60")));
  EXPECT_TRUE(test::pdfPageText(pdf, pages).contains(QStringLiteral("Line 60")));
  // Every line is on exactly one page, in order.
  QStringList lines;
  for (int p = 1; p <= pages; ++p)
    for (const QString& line : test::pdfPageText(pdf, p).split(u'\n'))
      if (line.startsWith(QStringLiteral("Line "))) lines << line;
  QStringList expected;
  for (int i = 1; i <= 60; ++i) expected << QStringLiteral("Line %1").arg(i);
  // Comparing the whole list catches a line lost at a page break, printed twice or out of order.
  EXPECT_EQ(lines, expected);
}

TEST_F(LocalOutputTest, TextModeOnARawPrinterIsPlainTextWithFormFeeds) {
  auto text = spooler->beginTextDocument(QStringLiteral("Raw"), QStringLiteral("plain"), settings(9));
  ASSERT_TRUE(text->isPlainText());
  // A4: 297 mm of printable height at six lines per inch.
  EXPECT_EQ(text->linesPerPage(), 70);
  text->write(QStringLiteral("Größe "));
  text->writeLine(QStringLiteral("一"));
  QByteArray expected = QStringLiteral("Größe 一\r\n").toUtf8();
  for (int i = 2; i <= 72; ++i) {
    text->writeLine(QStringLiteral("line %1").arg(i));
    if (i == 71) expected += '\f';
    expected += QStringLiteral("line %1\r\n").arg(i).toUtf8();
  }
  EXPECT_EQ(text->pageCount(), 2);
  const int id = text->end();
  ASSERT_TRUE(eventually([&] { return spooler->job(QStringLiteral("Raw"), id)->status == JobStatus::Printed; }));
  EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("raw-out.bin"))), expected);
  // The page count worked out from the form feeds is also kept in the job's record.
  EXPECT_EQ(spooler->job(QStringLiteral("Raw"), id)->totalPages, 2);
}

}  // namespace
}  // namespace zvo::spooler
