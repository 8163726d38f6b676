// Drawing one chart onto a 600 ppi page metafile: a 3D bar chart of 4 series by 12 points
// with marks and legend, in a 480 x 320 screen-pixel item scaled to the page. Reports charts
// per second, the metafile's size and the peak memory of the process.
// Then a task of 500 pages with one chart item on each, built from its table's cell grid and
// styled by its keys, built into pages: charts (pages) per second and the peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>


#include "support/BuilderTestTask.h"
#include "codes/ChartUnit.h"
#include "platform/chart/Chart.h"
#include "platform/emf/RecordingCanvas.h"
#include "HeadlessBenchMain.h"

namespace {

using namespace zvo;

void fill(chart::Chart& c) {
  c.title.visible = true;
  c.title.text = {QStringLiteral("Monthly figures")};
  c.screenSize = QSize(480, 320);
  for (int s = 0; s < 4; ++s) {
    chart::Series& series = c.addSeries(chart::SeriesKind::Bar);
    series.title = QStringLiteral("Region %1").arg(s + 1);
    series.marks.visible = true;
    for (int m = 0; m < 12; ++m) series.add(100 + (s * 37 + m * 53) % 400, QStringLiteral("M%1").arg(m + 1));
  }
}

void BM_ChartOnA600PpiPage(benchmark::State& state) {
  chart::Chart c;
  fill(c);
  const QSize page(4960, 7016);  // A4 at 600 ppi
  const gdi::DeviceInfo device = gdi::DeviceInfo::printer(page, 600, 600, page, {});
  qint64 bytes = 0;
  for (auto _ : state) {
    emf::RecordingCanvas canvas(page, device);
    c.drawToMetaCanvas(canvas, {600, 600, 600 + 3000, 600 + 2000});
    bytes = canvas.finish().nBytes();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["charts_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["emf_bytes"] = double(bytes);
  state.counters["peak_rss_kb"] = double(usage.ru_maxrss);
}
BENCHMARK(BM_ChartOnA600PpiPage)->Unit(benchmark::kMillisecond);

zvox::TtableCell cell(const QString& text) {
  zvox::TtableCell c;
  c.strTBCellValue = text;
  return c;
}

// The table of every chart item: 4 regions by 12 months.
zvox::TableCells salesTable() {
  zvox::TableCells g(5);
  g[0].push_back(cell(QStringLiteral("Monthly figures")));
  for (int m = 0; m < 12; ++m) g[0].push_back(cell(QStringLiteral("M%1").arg(m + 1)));
  for (int s = 1; s <= 4; ++s) {
    g[size_t(s)].push_back(cell(QStringLiteral("Region %1").arg(s)));
    for (int m = 0; m < 12; ++m) g[size_t(s)].push_back(cell(QString::number(100 + (s * 37 + m * 53) % 400)));
  }
  return g;
}

void BM_TaskOfChartPages(benchmark::State& state) {
  const int pages = int(state.range(0));
  const zvox::TableCells table = salesTable();
  int built = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zvox::test::BuilderTask task;
    state.ResumeTiming();
    // The task's side: one chart item per page, its series built and its style applied.
    for (int p = 0; p < pages; ++p) {
      zvox::TModiControl* m = task.Add(zvox::cdtChart, 40, 60, 480, 320, zvox::cptPageData);
      m->intBeginPage = p;
      zvox::TZvoChart* c = m->ChartControl();
      c->strSerieTypeSS = QStringLiteral("1");
      c->setChartStyle(QStringLiteral("----1-1---"));
      c->CreateChartSeries(&table, QStringLiteral(" "));
    }
    if (!task.form.BuildPages(true)) {
      state.SkipWithError("the build failed");
      break;
    }
    built = task.form.ZVPrinter()->PageCount();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pages"] = built;
  state.counters["pages_per_s"] = benchmark::Counter(double(built), benchmark::Counter::kIsRate);
  state.counters["charts_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  state.counters["peak_rss_kb"] = double(usage.ru_maxrss);
}
BENCHMARK(BM_TaskOfChartPages)->Arg(500)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runHeadlessBenchmarks(argc, argv); }
