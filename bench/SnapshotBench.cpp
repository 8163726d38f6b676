// Two ways of taking the snapshot of a laid-out 5,000-row table, alternating in one run
// (A B A B ...): the injected snapshot script (BrowserPage::snapshot), and the browser's native
// DOMSnapshot.captureSnapshot with the same computed styles, turned into the same shape, with
// a script filling only what the native snapshot lacks. Reports each way's time per snapshot
// and their ratio.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>

#include "FontSubstitutes.h"
#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserProcess.h"
#include "platform/browser/ChromiumPage.h"
#include "NativeSnapshot.h"

using namespace zvo::browser;

namespace {

// A bordered table with a head, a foot and the system's own cell attributes.
QString rowsTable(int rows) {
  QString html = QStringLiteral(
      "<!DOCTYPE html><html><head><style>td,th{border:1px solid #808080;padding:2px}"
      ".n{text-align:right}</style></head><body><table border=1 cellspacing=0 style='border-collapse:collapse'>"
      "<thead><tr><th>No</th><th>Name</th><th>Place</th><th>Amount</th><th>Note</th></tr></thead><tbody>");
  html.reserve(rows * 160);
  for (int i = 1; i <= rows; ++i)
    html += QStringLiteral("<tr><td class=n>%1</td><td>Name %1</td><td><b>Place</b> %2</td>"
                           "<td class=n tindex=amount>%3.50</td><td>note for row %1 of the table</td></tr>")
                .arg(i)
                .arg(i % 97)
                .arg(i * 7 % 1000);
  html += QStringLiteral("</tbody><tfoot><tr><td tdata=pageno colspan=3>#</td><td tdata=subsum tindex=amount>#</td>"
                         "<td></td></tr></tfoot></table></body></html>");
  return html;
}

struct Fixture {
  ChromiumPage page;
  explicit Fixture(int rows) {
    page.setViewport(QSize(1024, 768));
    LoadRequest r;
    r.html = rowsTable(rows);
    r.limitMs = 300000;
    const LoadOutcome out = page.load(r);
    if (!out.complete()) std::fprintf(stderr, "load failed: %s\n", qPrintable(out.errorText));
  }
};

void BM_SnapshotWays(benchmark::State& state) {
  static Fixture fixture(int(state.range(0)));
  double injectedMs = 0, nativeMs = 0;
  qint64 injectedBytes = 0, nativeBytes = 0;
  int runs = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    Snapshot a = fixture.page.snapshot();
    injectedMs += t.nsecsElapsed() / 1e6;
    injectedBytes = a.bytes;
    benchmark::DoNotOptimize(a);
    t.restart();
    Snapshot b = nativeSnapshot(fixture.page);
    nativeMs += t.nsecsElapsed() / 1e6;
    nativeBytes = b.bytes;
    benchmark::DoNotOptimize(b);
    ++runs;
  }
  fixture.page.resumeScripts();
  state.counters["injected_ms"] = injectedMs / runs;
  state.counters["native_ms"] = nativeMs / runs;
  state.counters["native_per_injected"] = nativeMs / injectedMs;
  state.counters["injected_MB"] = injectedBytes / 1048576.0;
  state.counters["native_MB"] = nativeBytes / 1048576.0;
}
BENCHMARK(BM_SnapshotWays)->Arg(5000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  zvo::gdi::installFontSubstitutes();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  BrowserProcess::instance().stop();
  return 0;
}
