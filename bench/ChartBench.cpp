// Drawing one chart onto a 600 ppi page metafile: a 3D bar chart of 4 series by 12 points
// with marks and legend, in a 480 x 320 screen-pixel item scaled to the page. Reports charts
// per second, the metafile's size and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>

#include "platform/gdi/FontSubstitutes.h"
#include "platform/chart/Chart.h"
#include "platform/emf/RecordingCanvas.h"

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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  gdi::installFontSubstitutes();
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
