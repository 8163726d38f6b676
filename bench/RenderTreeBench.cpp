// The render tree builder over a recorded snapshot of a 5,000-row table (a head, a foot, five
// columns, the system's own cell attributes): the three trees of a table item (main, head,
// foot), as content loading builds them. The snapshot is taken once, before timing, by the
// browser (needs chromium); only the build is timed. Goal: at most 0.5 s for 5,000 rows.
//
// Figures (ms for the three trees; a shared machine at load 10 to 22, RelWithDebInfo):
//   5,000 rows: 1336, 1407, 1594 before number texts were scanned by hand; 943 to 1324 after;
//   20,000 rows: 5850 before, 4667 after (4.5 times 5,000).
// With the build's cache of style values, the ASCII characters of a text run asked their set
// once and face names resolved by the name as asked, against the build before, alternating
// (before, after, before, after; then after, before, after, before): 5,000 rows 1493/305, 1032/490, 1097/319,
// 911/293 (2.1 to 4.9 times faster); 20,000 rows 4426/1293, 4683/1510, 3741/1209, 4882/1204,
// 3.1 to 4.2 times the 5,000 figure. Where the time goes now (perf, 5,000 rows, share of the
// build's samples): the text line boxes 31 % (face choice 7 %, text widths 4 %), the element
// setup 22 % (the style readers 9 % of it), allocation 17 % (malloc); by the sampled function:
// Qt 25 % (string copies, lower case, list search), libc 11 %, page faults 10 %, nlohmann 8 %.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <nlohmann/json.hpp>

#include "common/TypesUnit.h"
#include "html/RenderTree.h"
#include "html/RenderTreeBuilder.h"
#include "platform/browser/BrowserPage.h"
#include "platform/gdi/PainterCanvas.h"
#include "RowsTable.h"
#include "BrowserBenchMain.h"

namespace {

const nlohmann::json& recorded(int rows) {
  static std::map<int, nlohmann::json> snapshots;
  auto it = snapshots.find(rows);
  if (it != snapshots.end()) return it->second;
  // A copy kept between runs (for profiling the build alone) when ZELVO_BENCH_SNAPSHOTS names a folder.
  const QString keep = qEnvironmentVariable("ZELVO_BENCH_SNAPSHOTS");
  const QString file = keep + QStringLiteral("/rows%1.json").arg(rows);
  if (!keep.isEmpty()) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) return snapshots[rows] = nlohmann::json::parse(f.readAll().toStdString());
  }
  auto page = zvo::browser::openPage();
  page->setViewport(QSize(800, 600));
  zvo::browser::LoadRequest r;
  r.html = rowsTable(rows);
  r.limitMs = 120000;
  page->load(r);
  nlohmann::json& doc = snapshots[rows] = page->snapshot().doc;
  if (!keep.isEmpty()) {
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::fromStdString(doc.dump()));
  }
  return doc;
}

void BM_TableTrees(benchmark::State& state) {
  const nlohmann::json& doc = recorded(int(state.range(0)));
  zvox::TZvoRec rec(nullptr);
  rec.rIEBrowserVersion = 11;
  rec.ScreenFontNamesArray = zvox::screenFontNames();
  QImage image(800, 600, QImage::Format_ARGB32);
  zvo::gdi::PainterCanvas canvas(image);
  zvox::TreeSource source;
  source.ZvoWeb = &rec;
  source.snapshot = &doc;
  source.blDocType = true;
  int64_t nodes = 0;
  for (auto _ : state) {
    auto main = zvox::CreateRootTrode(&canvas, source, "table", "table", "thead", nullptr);
    auto head = zvox::CreateRootTrode(&canvas, source, "table", "thead", {}, main.get());
    auto foot = zvox::CreateRootTrode(&canvas, source, "table", "tfoot", {}, main.get());
    benchmark::DoNotOptimize(main);
    nodes = main ? int64_t(main->TBCells.size()) : 0;
    state.PauseTiming();
    zvox::FreeTrode(main);
    zvox::FreeTrode(head);
    zvox::FreeTrode(foot);
    state.ResumeTiming();
  }
  state.counters["grid_rows"] = double(nodes);
}
BENCHMARK(BM_TableTrees)->Arg(5000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBrowserBenchmarks(argc, argv); }
