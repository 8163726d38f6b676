// What reaches the private cupsd's backend: PDF jobs, their options, raw bytes and text.
#include <gtest/gtest.h>

#include <cmath>

#include "support/CupsTestSupport.h"

namespace zvo::spooler {
namespace {

using namespace test;

// Each test sends a document through the spooler, waits until the backend has it, then reads the
// arguments, options and data that were received. Sizes here are in tenths of a millimetre unless
// a name says otherwise.
class CupsOutputTest : public CupsTest {
 protected:
  // Width and length matter for a custom size, code 256 in these tests; the named papers and the
  // added form are chosen by their code alone.
  DeviceSettings settings(int code, int orientation = Orientation::Portrait, int w = 0, int l = 0) {
    return paperSettings(code, orientation, w, l);
  }
  // An inch is 254 tenths of a millimetre, so 2001 at 300 dpi is 2363.4 and rounds to 2363.
  static int px(int mm10, int dpi) { return static_cast<int>(std::lround(mm10 / 254.0 * dpi)); }
  // The printable area on a page rendered at dpi.
  static QRect printableIn(const PrintableArea& a, int dpi) {
    // Each value is rounded on its own, so the offset and the size do not depend on each other.
    return QRect(px(a.leftMM10, dpi), px(a.topMM10, dpi), px(a.widthMM10, dpi), px(a.heightMM10, dpi));
  }
};

TEST_F(CupsOutputTest, ThreeDrawnPagesArriveAsOnePdfJob) {
  auto doc = spooler->beginDocument(kPdfQueue, QStringLiteral("Three pages"), settings(9));
  // Taken before any page is added, so the test can show that end() returns the same number and
  // the backend receives it.
  const int id = doc->jobId();
  // The driver's 300 dpi, inside its A4 margins.
  EXPECT_EQ(doc->resolution(), 300);
  // Drawing starts at 0,0 inside the margins; the distance from the paper's edge is given apart,
  // as printableOffset, here 59 and 58 pixels.
  EXPECT_EQ(doc->printableRect(), QRect(0, 0, px(2001, 300), px(2871, 300)));
  EXPECT_EQ(doc->printableOffset(), QPoint(px(50, 300), px(49, 300)));
  for (int n = 1; n <= 3; ++n) doc->addPage(markerPage(n));
  EXPECT_EQ(doc->end(), id);
  // The job is handled outside this process, so the arguments and data can be read only after it
  // has arrived.
  ASSERT_TRUE(arrived(kPdfQueue, id));
  const QStringList args = argsOf(kPdfQueue, id);
  // Guards the indexes below: 0 is the job id, 2 the title and 3 the number of copies.
  ASSERT_EQ(args.size(), 5);
  EXPECT_EQ(args[0].toInt(), id);  // the id the document had from its start
  EXPECT_EQ(args[2], QStringLiteral("Three pages"));
  EXPECT_EQ(args[3], QStringLiteral("1"));
  EXPECT_TRUE(optionsOf(kPdfQueue, id).contains(QStringLiteral("media=iso_a4_210x297mm")));

  const QString pdf = dataFile(kPdfQueue, id);
  EXPECT_TRUE(readFile(pdf).startsWith("%PDF-"));
  ASSERT_EQ(pdfPageCount(pdf), 3);
  for (int n = 1; n <= 3; ++n) {
    // Rendered at 30 dpi, a tenth of the printer's, so the printable area has to be scaled to 30
    // as well before the marker is looked for.
    const QImage page = renderPdfPage(pdf, n, 30);
    ASSERT_FALSE(page.isNull());
    // The marker shows that page n is in place n; a right page count would not notice swapped
    // pages.
    EXPECT_EQ(markerOf(page, printableIn(doc->printableArea(), 30)), n) << "page " << n;
    EXPECT_TRUE(pdfPageText(pdf, n).contains(QStringLiteral("Page %1").arg(n)));
  }
  EXPECT_TRUE(finished(kPdfQueue, id, JobStatus::Printed));
}

// Three pages in two and in three copies, collated and not, so copies and page count cannot be
// confused with each other in the first case.
TEST_F(CupsOutputTest, CopiesAndCollationReachTheQueue) {
  struct Case {
    int copies;
    bool collate;
    const char* handling;
  } cases[] = {
      {2, true, "multiple-document-handling=separate-documents-collated-copies"},
      {3, false, "multiple-document-handling=separate-documents-uncollated-copies"},
  };
  for (const Case& c : cases) {
    DeviceSettings s = settings(9);
    s.copies = c.copies;
    s.collate = c.collate;
    auto doc = spooler->beginDocument(kPdfQueue, QStringLiteral("copies"), s);
    for (int n = 1; n <= 3; ++n) doc->addPage(markerPage(n));
    const int id = doc->end();
    ASSERT_TRUE(arrived(kPdfQueue, id));
    // value(3) gives an empty string when there are too few arguments, so the check fails instead
    // of reading past the list.
    EXPECT_EQ(argsOf(kPdfQueue, id).value(3), QString::number(c.copies));
    EXPECT_TRUE(optionsOf(kPdfQueue, id).contains(QString::fromLatin1(c.handling))) << optionsOf(kPdfQueue, id).join(u' ').toStdString();
    // The device makes the copies; the document holds each page once.
    EXPECT_EQ(pdfPageCount(dataFile(kPdfQueue, id)), 3);
  }
}

TEST_F(CupsOutputTest, PaperOrientationDuplexAndColourBecomeJobOptions) {
  // 800 by 2000 tenths of a millimetre, so the job must ask for Custom.80x200mm. The form's own
  // code then selects it, with no size given.
  const PaperForm form = spooler->forms().addOrSetForm(kPdfQueue, QStringLiteral("Ticket"), 800, 2000);
  DeviceSettings duplexMono = settings(9);
  duplexMono.duplex = Duplex::LongEdge;
  duplexMono.color = ColorMode::Monochrome;
  DeviceSettings lowerTray = settings(9);
  lowerTray.source = PaperSource::Lower;
  DeviceSettings envelopeFeed = settings(9);
  // A source that is not there must be left out of the options, and the job still goes through on
  // its paper.
  envelopeFeed.source = PaperSource::Envelope;  // this driver has none
  struct Case {
    const char* what;
    DeviceSettings s;
    QStringList options;
    // A point is 1/72 inch, so 100 mm is 100 / 25.4 * 72 = 283.5. Landscape swaps the sides of the
    // PDF page, 595.3 by 419.5 for A5, while the media name stays the upright one.
    double w, h;  // PDF page, points
    // Options that must not appear; most rows leave it empty.
    QStringList absent = {};
  } cases[] = {
      {"custom size", settings(256, Orientation::Portrait, 1000, 1500), {QStringLiteral("media=Custom.100x150mm")}, 283.5, 425.2},
      {"paper form", settings(form.code), {QStringLiteral("media=Custom.80x200mm")}, 226.8, 566.9},
      {"A5 landscape", settings(11, Orientation::Landscape), {QStringLiteral("media=iso_a5_148x210mm")}, 595.3, 419.5},
      {"two-sided, monochrome", duplexMono,
       {QStringLiteral("sides=two-sided-long-edge"), QStringLiteral("print-color-mode=monochrome")}, 595.3, 841.9},
      {"lower tray", lowerTray, {QStringLiteral("media-source=bottom")}, 595.3, 841.9},
      {"a source the driver lacks", envelopeFeed, {QStringLiteral("media=iso_a4_210x297mm")}, 595.3, 841.9,
       {QStringLiteral("media-source=envelope")}},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to each failure below, which would otherwise look alike for all
    // rows.
    SCOPED_TRACE(c.what);
    auto doc = spooler->beginDocument(kPdfQueue, QString::fromLatin1(c.what), c.s);
    doc->addPage(markerPage(4));
    const int id = doc->end();
    ASSERT_TRUE(arrived(kPdfQueue, id));
    const QStringList options = optionsOf(kPdfQueue, id);
    for (const QString& o : c.options) EXPECT_TRUE(options.contains(o)) << o.toStdString() << " in " << options.join(u' ').toStdString();
    for (const QString& o : c.absent) EXPECT_FALSE(options.contains(o)) << o.toStdString();
    const QSizeF size = pdfPageSizePoints(dataFile(kPdfQueue, id), 1);
    // One point of tolerance, about a third of a millimetre, for rounding in the page size.
    EXPECT_NEAR(size.width(), c.w, 1.0);
    EXPECT_NEAR(size.height(), c.h, 1.0);
  }
}

TEST_F(CupsOutputTest, RawBytesArriveByteForByte) {
  QByteArray bytes;
  // 31 is odd, so the values run through all 256 bytes before they repeat, and a byte that was
  // changed or dropped on the way shows.
  for (int i = 0; i < 70000; ++i) bytes += char((i * 31) % 256);
  // The length is given because the text holds a zero byte, where a plain C string would end.
  bytes += QByteArray("\x1b@\r\n\x00\xff", 6);
  // Raw data must pass unchanged on the PDF queue too, where drawn documents arrive as PDF.
  for (const QString& queue : {kRawQueue, kPdfQueue}) {
    auto raw = spooler->beginRawDocument(queue, QStringLiteral("SendRawData:bytes"));
    // Two writes of unequal size must join into one job without a gap or a separator.
    raw->write(bytes.left(12345));
    raw->write(bytes.mid(12345));
    const int id = raw->end();
    ASSERT_TRUE(arrived(queue, id)) << queue.toStdString();
    EXPECT_EQ(readFile(dataFile(queue, id)), bytes) << queue.toStdString();
    EXPECT_EQ(argsOf(queue, id).value(2), QStringLiteral("SendRawData:bytes"));
    EXPECT_TRUE(finished(queue, id, JobStatus::Printed));
  }
}

// The same calls give two results, chosen by the queue: UTF-8 text with "\r\n" line ends on the
// raw queue, and a laid-out PDF page on the other.
TEST_F(CupsOutputTest, TextModeIsPlainTextOnARawQueueAndSetTextOnAPdfQueue) {
  auto plain = spooler->beginTextDocument(kRawQueue, QStringLiteral("text"), settings(9));
  ASSERT_TRUE(plain->isPlainText());
  plain->write(QStringLiteral("Total: "));
  plain->writeLine(QStringLiteral("12.50"));
  // Without an argument it ends the line, which here leaves an empty one.
  plain->writeLine();
  plain->writeLine(QStringLiteral("合计"));
  const int plainId = plain->end();
  ASSERT_TRUE(arrived(kRawQueue, plainId));
  // write adds no line end, so "Total: " and "12.50" share a line, and each writeLine closes one.
  EXPECT_EQ(readFile(dataFile(kRawQueue, plainId)), QStringLiteral("Total: 12.50\r\n\r\n合计\r\n").toUtf8());

  auto set = spooler->beginTextDocument(kPdfQueue, QStringLiteral("text"), settings(9));
  ASSERT_FALSE(set->isPlainText());
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(11);
  // Set before the first write, so the whole text uses it.
  set->setFont(font);
  set->write(QStringLiteral("Total: "));
  set->writeLine(QStringLiteral("12.50"));
  const int setId = set->end();
  ASSERT_TRUE(arrived(kPdfQueue, setId));
  EXPECT_EQ(pdfPageCount(dataFile(kPdfQueue, setId)), 1);
  // The two parts were written apart but must stand on one line, in order, to be read back as one
  // piece of text.
  EXPECT_TRUE(pdfPageText(dataFile(kPdfQueue, setId), 1).contains(QStringLiteral("Total: 12.50")));
}

}  // namespace
}  // namespace zvo::spooler
