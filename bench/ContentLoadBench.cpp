// Loading a table item's content through the hidden browser form, by phase, for 5,000 and
// 20,000 rows: starting the browser (once, cold), loading the HTML text (RequestHtml: writing,
// waiting, normalising, measuring), extracting the snapshot, and the memory afterwards (ours
// and the browser's processes, resident). Each iteration loads the table anew on a warm browser.
//
// The tree build makes the table's three trees (the table without its head, the head, the foot)
// from the snapshot, as content loading does.
//
// Figures (a shared machine at load 10 to 19, three rounds each, ms per round; memory resident
// after the trees, the browser's summed over its processes, shared pages counted in each):
//   rows    start   load   extract   trees   snapshot   ours     browser
//   5,000   386     1302   3991      1381    4.4 MB     237 MB   1.50 GB
//   20,000  (warm)  4689   12766     5446    18.2 MB    860 MB   2.43 GB
// For 4 times the rows load grows 3.6 times, extraction 3.2 and the trees 3.9: linear. The
// tree build of 5,000 rows is above its 0.5-s goal (the style reader's share; see its bench).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <unistd.h>

#include "common/TypesUnit.h"
#include "html/RenderTreeBuilder.h"
#include "html/WebFormUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/browser/BrowserProcess.h"
#include "RowsTable.h"
#include "BrowserBenchMain.h"

using namespace zvox;
using zvo::browser::BrowserProcess;

namespace {

// Resident kilobytes of a process, 0 when it is gone.
long residentKB(pid_t pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The browser and its helpers: the process group it leads.
long browserResidentKB() {
  const pid_t leader = BrowserProcess::instance().pid();
  long sum = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const pid_t pid = entry.toInt(&ok);
    if (ok && getpgid(pid) == leader) sum += residentKB(pid);
  }
  return sum;
}

void BM_LoadTable(benchmark::State& state) {
  const int rows = int(state.range(0));
  const QString html = rowsTable(rows);
  static double startMs = -1;
  if (startMs < 0) {
    QElapsedTimer t;
    t.start();
    BrowserProcess::instance().ensureStarted();
    startMs = double(t.nsecsElapsed()) / 1e6;
  }
  TZvoRec rec(nullptr);
  TzvoWebForm form;
  form.ZvoWeb = &rec;
  double loadMs = 0, extractMs = 0, buildMs = 0, megabytes = 0;
  QImage measure(1, 1, QImage::Format_RGB32);
  zvo::gdi::PainterCanvas canvas(measure);
  int runs = 0;
  for (auto _ : state) {
    form.Width = 800;
    form.Height = 600;
    QElapsedTimer t;
    t.start();
    if (!form.RequestHtml(html, QString(), cdtTable, 0)) state.SkipWithError("the table did not load");
    loadMs += double(t.nsecsElapsed()) / 1e6;
    t.restart();
    const zvo::browser::Snapshot* s = form.getSnapshot();
    if (!s) state.SkipWithError("no snapshot");
    extractMs += double(t.nsecsElapsed()) / 1e6;
    megabytes = s ? s->bytes / 1048576.0 : 0;
    t.restart();
    if (s) {
      TreeSource source;
      source.ZvoWeb = &rec;
      source.snapshot = &s->doc;
      source.blDocType = form.blDocType;
      auto main = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("table"),
                                  QStringLiteral("thead"), nullptr);
      auto head = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("thead"), QString(), main.get());
      auto foot = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("tfoot"), QString(), main.get());
      buildMs += double(t.nsecsElapsed()) / 1e6;
      if (!main) state.SkipWithError("no tree");
    }
    state.counters["ours_MB"] = residentKB(getpid()) / 1024.0;
    state.counters["browser_MB"] = browserResidentKB() / 1024.0;
    form.WriteEmpty();
    ++runs;
  }
  state.counters["start_ms"] = startMs;
  state.counters["load_ms"] = loadMs / runs;
  state.counters["extract_ms"] = extractMs / runs;
  state.counters["build_ms"] = buildMs / runs;
  state.counters["snapshot_MB"] = megabytes;
  state.counters["page_height"] = form.pBodyMetaFileHeight;
}
BENCHMARK(BM_LoadTable)->Arg(5000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBrowserBenchmarks(argc, argv); }
