// The page printer's joined image, the pages handed back, and text mode.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "platform/ui/MessageService.h"
#include "zvoPrintrTestSupport.h"

namespace zvox {
namespace {

// The suffix picks the format, in either case of letters, and a name without one gets a bitmap.
// Three pages of 794 x 1123 stacked give 794 x 3369.
TEST(SaveToMetaFileTest, WritesTheRangeAsOneImageRealToolsRead) {
  auto printer = Build(3);
  ASSERT_EQ(printer->PaperWidthPixs(), 794);
  ASSERT_EQ(printer->PaperHeightPixs(), 1123);
  QTemporaryDir dir;
  struct Case {
    const char* name;
    const char* format;  // as identify names it
  } cases[] = {{"pages.png", "PNG"}, {"PAGES.PNG", "PNG"}, {"pages.jpg", "JPEG"}, {"pages.gif", "GIF"},
               {"pages.bmp", "BMP3"}, {"pages", "BMP3"},    {"pages.jpeg", "JPEG"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QString::fromLatin1(c.name));
    EXPECT_TRUE(printer->SaveToMetaFile(file));
    // identify repeats its format string for each image in a file, so the exact comparison also
    // fails if the pages were stored as separate GIF frames.
    const QString seen = QString::fromUtf8(RunTool(QStringLiteral("identify"), {QStringLiteral("-format"),
                                                                           QStringLiteral("%m %w %h"), file}));
    EXPECT_EQ(seen, QStringLiteral("%1 794 3369").arg(QLatin1String(c.format)));
  }
  // Each page in its own band: page 2 begins at row 1123, page 3 at 2246.
  const QImage joined(dir.filePath(QStringLiteral("pages.png")));
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(MarkerOf(joined, QRect(0, (p - 1) * 1123, 794, 1123)), p) << p;

  printer->FirstPage = 2;
  const QString emf = dir.filePath(QStringLiteral("pages.emf"));
  const QString svg = dir.filePath(QStringLiteral("pages.svg"));
  EXPECT_TRUE(printer->SaveToMetaFile(emf));
  int exitCode = -1;
  RunTool(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg}, &exitCode);
  EXPECT_EQ(exitCode, 0);
  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svgFile.readAll().contains("<svg"));
}

// 59 x 1123 is 66257 rows. GIF keeps its height in 16 bits too, so both formats must refuse, leave
// no file behind and warn exactly once.
TEST(SaveToMetaFileTest, ARangeTallerThanTheFormatAllowsIsRefused) {
  auto printer = Build(59);  // 59 x 1123 rows, more than JPEG's 65535
  QTemporaryDir dir;
  struct Case {
    const char* name;
    bool saved;
  } cases[] = {{"tall.jpg", false}, {"tall.gif", false}};
  for (const Case& c : cases) {
    zvo::ui::ScopedRecordingMessages messages;
    const QString file = dir.filePath(QString::fromLatin1(c.name));
    EXPECT_EQ(printer->SaveToMetaFile(file), c.saved) << c.name;
    EXPECT_FALSE(QFile::exists(file)) << c.name;
    ASSERT_EQ(messages->calls.size(), 1u) << c.name;
    EXPECT_EQ(messages->calls[0].kind, zvo::ui::MessageKind::Warning);
  }
  // Within the limit the same format is written.
  printer->LastPage = 58;
  // 58 x 1123 is 65134 rows, so one page less brings the same document under 65535.
  EXPECT_TRUE(printer->SaveToMetaFile(dir.filePath(QStringLiteral("fits.jpg"))));
}

// The process's resident memory in kB: now (VmRSS) or at its peak (VmHWM).
long MemoryKB(const char* field) {
  // A line holds the field name with its colon, a tab, padding, the number and "kB". The field is
  // passed with the colon, so the substring starts behind the tab; stol skips the padding and
  // stops at the unit.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size() + 1));
  return -1;
}

// Page p of a joined picture as netpbm reads it: the file is decoded row by row and the
// page's rows cut out.
QImage PageOfJoined(const QString& file, const QString& decoder, int p, int pageHeight, const QTemporaryDir& dir) {
  const QString out = dir.filePath(QStringLiteral("page%1.png").arg(p));
  // The paths travel as $1 and $2, with the second "sh" filling $0, so they need no quoting of
  // their own in the script. Page 3 at 1123 rows a page becomes -top 2246 -height 1123.
  RunTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("%1 \"$1\" | pamcut -top %2 -height %3 | pnmtopng > \"$2\"")
                                                        .arg(decoder).arg((p - 1) * pageHeight).arg(pageHeight),
                                 QStringLiteral("sh"), file, out});
  return QImage(out);
}

TEST(SaveToMetaFileTest, ManyPagesAreWrittenInBoundedMemory) {
  // That is 178332400 pixels at four bytes each. The growth allowed below is 150 MB, so joining
  // the pages in memory would fail the test.
  constexpr int kPages = 200;  // 794 x 224600 pixels: 713 MB as one picture
  auto printer = Build(kPages);
  const int w = printer->PaperWidthPixs(), h = printer->PaperHeightPixs();
  QTemporaryDir dir;
  struct Case {
    const char* name;
    const char* decoder;  // netpbm's reader of the format
    int pages;
  } cases[] = {{"many.png", "pngtopnm", kPages}, {"many.bmp", "bmptopnm", kPages}, {"many.gif", "giftopnm", 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QString::fromLatin1(c.name));
    printer->LastPage = c.pages;  // a GIF holds 58 pages at most
    {
      // Writing 5 resets VmHWM to the present resident size; otherwise the peak of an earlier
      // format would still count. The braces close the stream, and so flush the write, before
      // memory is read.
      std::ofstream reset("/proc/self/clear_refs");  // the peak starts again from now
      reset << "5";
    }
    const long before = MemoryKB("VmRSS:");
    ASSERT_TRUE(printer->SaveToMetaFile(file));
    const long peak = MemoryKB("VmHWM:");
    ASSERT_GT(before, 0);
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer keeps freed memory in quarantine on purpose, so its peak says nothing.)
    EXPECT_LT(peak - before, 150 * 1024) << "kB above the start: a few pages at most";
#else
    (void)peak;
#endif
    // Past ImageMagick's default size policy: the header as file(1) reads it, every row
    // through netpbm's decoders, and the PNG's chunks and compressed rows by pngcheck.
    const QString header = QString::fromUtf8(RunTool(QStringLiteral("file"), {QStringLiteral("-b"), file}));
    EXPECT_TRUE(header.contains(QStringLiteral("%1 x %2").arg(w).arg(c.pages * h))) << header.toStdString();
    if (QLatin1String(c.decoder) == QLatin1String("pngtopnm")) {
      int exitCode = -1;
      RunTool(QStringLiteral("pngcheck"), {QStringLiteral("-q"), file}, &exitCode);
      EXPECT_EQ(exitCode, 0);
    }
    // Each page in its own band, the last one too.
    for (int p : {1, c.pages}) {
      const QImage page = PageOfJoined(file, QString::fromLatin1(c.decoder), p, h, dir);
      // The test must stop here on a wrong size: MarkerOf reads pixels without checking that the
      // image has any.
      ASSERT_EQ(page.size(), QSize(w, h)) << p;
      // Build repeats its six markers: page 200 shows 199 % 6 + 1 = 2, page 58 shows 4.
      EXPECT_EQ(MarkerOf(page, page.rect()), (p - 1) % 6 + 1) << p;
    }
  }
}

TEST(SaveToMetaFileTest, ABitmapPastItsFileSizeIsRefusedBeforeAnyWork) {
  // A row is 794 x 3 = 2382 bytes, padded to 2384. 1604 pages come to 4294280128 bytes and still
  // fit under 2^32; page 1605 brings 4296957360.
  auto printer = Build(1605);  // 1605 x 1123 rows of 2384 bytes: past a bitmap's 4 GB
  QTemporaryDir dir;
  zvo::ui::ScopedRecordingMessages messages;
  const QString file = dir.filePath(QStringLiteral("huge.bmp"));
  EXPECT_FALSE(printer->SaveToMetaFile(file));
  EXPECT_FALSE(QFile::exists(file));
  ASSERT_EQ(messages->calls.size(), 1u);
  EXPECT_EQ(messages->calls[0].kind, zvo::ui::MessageKind::Warning);
  EXPECT_TRUE(messages->calls[0].text.contains(QStringLiteral("BMP"))) << messages->calls[0].text.toStdString();
}

// A missing folder is not created: the save returns false in the three formats tried. The last
// check writes to a folder that exists, so the page range alone can make it fail.
TEST(SaveToMetaFileTest, AFileThatCannotBeWrittenIsNotSaved) {
  auto printer = Build(1);
  QTemporaryDir dir;
  for (const char* name : {"missing/folder/p.png", "missing/folder/p.emf", "missing/folder/p.bmp"})
    EXPECT_FALSE(printer->SaveToMetaFile(dir.filePath(QString::fromLatin1(name)))) << name;
  printer->LastPage = 2;  // past the stored pages
  EXPECT_FALSE(printer->SaveToMetaFile(dir.filePath(QStringLiteral("p.png"))));
}

TEST(PrintArrayResult, HandsBackTheRangeWithAnglesAndSizes) {
  TZVPrinter printer(TPrintOption{});
  printer.BeginDoc();
  for (int angle : {0, 90, 180}) {
    printer.NewPage();
    printer.setPageAngle(angle);
  }
  printer.EndDoc();
  // Set after EndDoc, which puts LastPage at the page count itself.
  printer.FirstPage = 2;
  printer.LastPage = 3;
  TPrintArrayResult result;
  result.blMustReturn = true;
  // Stale entries: the call must replace them, since appending would give five angles.
  result.ArrayPageAngles = {7, 7, 7};
  printer.getPrintArrayResult(result);
  EXPECT_EQ(result.ArrayPageAngles, (TArrayInteger{90, 180}));
  ASSERT_EQ(result.ArrayMetaFiles.size(), 2u);
  // Page 2 is turned by 90, so its width is the sheet's data height; page 3 at 180 keeps the
  // upright shape.
  EXPECT_EQ(result.ArrayMetaFiles[0]->Width(), printer.getDataHeightDevPixs());
  EXPECT_EQ(result.ArrayMetaFiles[1]->Width(), printer.getDataWidthDevPixs());
  EXPECT_EQ(result.PaperWidthPixs, 794);
  EXPECT_EQ(result.PaperHeightPixs, 1123);
  EXPECT_EQ(result.DataWidthPixs, printer.DataWidthScrPixs());
  EXPECT_TRUE(result.blMustReturn);
  EXPECT_EQ(result.lastPrintOption.PrintIndex, -1);
}

TTextPageRec TextPage(const QString& text) {
  TTextPageRec page;
  TPrntPt run;
  run.txtFontdata.blIsFont = true;
  run.txtFontdata.textFontName = QStringLiteral("DejaVu Sans");
  run.txtFontdata.textFontSize = 12;
  run.txtFontdata.textFontColor = 0;
  // The run ends in a carriage return, and the record after it gets no text, just a row count, so
  // printing has to cope with both kinds.
  run.strText = text + QLatin1Char('\r');
  page.txtList.push_back(run);
  TPrntPt blank;
  blank.iNextNullRows = 3;
  page.txtList.push_back(blank);
  return page;
}

TEST(TextMode, PrintsTheRangesLinesAsText) {
  TZVPrinter printer(TPrintOption{});
  printer.blPureTextMode = true;
  for (const char* t : {"alpha line", "beta line", "gamma line"}) printer.TextDataPages.push_back(TextPage(QString::fromLatin1(t)));
  printer.FirstPage = 2;
  printer.LastPage = 3;
  // Taken before printing, because NewJobs finds the job by comparing the folder's files with this
  // set.
  const auto before = SpooledPdfs();
  EXPECT_TRUE(printer.PrintTextMode(0));
  const QStringList jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 1);
  const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {jobs[0], QStringLiteral("-")}));
  EXPECT_FALSE(text.contains(QStringLiteral("alpha")));
  EXPECT_TRUE(text.contains(QStringLiteral("beta line")));
  EXPECT_TRUE(text.contains(QStringLiteral("gamma line")));
  // indexOf gives -1 for a missing text, which would count as earlier, so this order check relies
  // on the two contains checks above.
  EXPECT_LT(text.indexOf(QStringLiteral("beta")), text.indexOf(QStringLiteral("gamma")));
}

TEST(TextMode, FontRecordsRoundTrip) {
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPointSize(14);
  font.setBold(true);
  font.setUnderline(true);
  const TtxtFontdata d = TZVPrinter::TextFontDataOf(&font, 0x0000FF);
  EXPECT_TRUE(d.blIsFont);
  EXPECT_EQ(d.textFontStyle, 1 | 4);
  EXPECT_EQ(d.textFontSize, 14);
  // Without a font the record is marked as having none but still gets a size of 9 and 0xFFFFFF,
  // not the colour 0 passed in.
  const TtxtFontdata none = TZVPrinter::TextFontDataOf(nullptr, 0);
  EXPECT_FALSE(none.blIsFont);
  EXPECT_EQ(none.textFontSize, 9);
  EXPECT_EQ(none.textFontColor, 0xFFFFFF);
  QFont other;
  TColor color = 0;
  // Writes the record into a fresh font and a colour of 0, then reads both back into a record that
  // must equal the first.
  TZVPrinter::ApplyTextFontData(d, other, color);
  EXPECT_TRUE(TZVPrinter::SameTextFontData(TZVPrinter::TextFontDataOf(&other, color), d));
  EXPECT_FALSE(TZVPrinter::SameTextFontData(d, none));
}

}  // namespace
}  // namespace zvox
