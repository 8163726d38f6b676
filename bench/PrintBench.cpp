// Turning recorded pages into one PDF job on the embedded spooler's PDF printer:
// 500 pages of 60 text lines, the time of the print pass and the job's size.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include "platform/gdi/Canvas.h"
#include "printers/ExtraPrinterUnit.h"
#include "platform/gdi/FontSubstitutes.h"
#include "platform/spooler/LocalSpooler.h"
#include "paging/zvoPrintrUnit.h"

namespace {

namespace sp = zvo::spooler;

// The reference cast throws std::bad_cast if the process runs on another kind of spooler, which is
// why main sets ZELVO_SPOOLER before the benchmarks run.
sp::LocalSpooler& local() { return dynamic_cast<sp::LocalSpooler&>(zvox::PrinterObject::instance().spooler()); }

// Records the document once, outside the timed loop. Lines are 110 units apart, so the 60th has y
// = 100 + 59 * 110 = 6590.
std::unique_ptr<zvox::TZVPrinter> recordPages(int pages) {
  zvox::TPrintOption option;
  option.PrintIndex = -1;
  auto printer = std::make_unique<zvox::TZVPrinter>(option);
  zvo::gdi::LogFont font;
  font.height = -40;
  font.faceName = QStringLiteral("Arial");
  printer->BeginDoc();
  for (int page = 1; page <= pages; ++page) {
    printer->NewPage();
    zvo::gdi::Canvas* c = printer->Canvas();
    c->setFont(font);
    for (int line = 0; line < 60; ++line)
      c->textOut(100, 100 + line * 110, QStringLiteral("Page %1, line %2: invoice 4711 total 1,234.56").arg(page).arg(line));
  }
  printer->EndDoc();
  // The range is inclusive and counts from 1, so it covers every page recorded above.
  printer->FirstPage = 1;
  printer->LastPage = pages;
  return printer;
}

void BM_PrintPdfJob(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  auto printer = recordPages(pages);
  qint64 bytes = 0;
  for (auto _ : state) {
    // The names present before the pass tell the new job's file from PDFs already in the folder,
    // such as one left by the 20-page run.
    const auto before = QDir(local().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (!printer->PrintPagesPass(0)) state.SkipWithError("the print pass did not start");
    // Finding the new file and reading its size stay out of the measured time.
    state.PauseTiming();
    for (const QString& f : QDir(local().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
      if (!before.contains(f)) bytes = QFileInfo(QDir(local().spoolFolder()).filePath(f)).size();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  // The spool folder goes away with the process, so a PDF to look at must be copied out here.
  // QFile::copy does not overwrite: a file already at that path stays.
  if (const char* keep = std::getenv("ZELVO_BENCH_KEEP_PDF"))
    for (const QString& f : QDir(local().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::copy(QDir(local().spoolFolder()).filePath(f), QString::fromLocal8Bit(keep));
  state.counters["job_MiB"] = bytes / 1048576.0;
}
// One iteration prints one job per size; wall time also counts waiting on the disk, which CPU time
// would miss.
BENCHMARK(BM_PrintPdfJob)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is built, so this must come first; a
  // value already set wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  zvo::gdi::installFontSubstitutes();
  // Deleted with its contents when main returns, so it must outlive the benchmarks.
  QTemporaryDir settings;  // the embedded spooler and its spool folder live here
  qputenv("ZELVO_PROGRAM_FILES", settings.path().toLocal8Bit());
  qputenv("ZELVO_SPOOLER", "local");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
