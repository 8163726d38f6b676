// Building a long task into pages: a header, a footer, a page number with the
// page count and a multi-page text of N lines (100,000 lines make about 2,000
// pages). Reports pages per second and the peak memory of the process; the page
// store moves finished pages to its temporary file, so memory should stay flat
// however many pages are built.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QStringList>
#include <algorithm>
#include <unistd.h>
#include <cstdio>
#include <vector>

#include "support/BuilderTestTask.h"
#include "HeadlessBenchMain.h"

namespace {

using namespace zvox;

double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

double CurrentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

struct LongTask : test::BuilderTask {
  TModiControl* Text(int l, int t, int w, int h, const QString& text, TPRNPageType type, int fontHeight) {
    TModiControl* m = Add(cdtText, l, t, w, h, type);
    TRichMemoEdit* e = m->TextControl();
    e->Text = text;
    e->FontName = QStringLiteral("Arial");
    e->FontHeight = fontHeight;
    return m;
  }

  // lines: the text's lines; pageHeight: the page box height in display pixels.
  LongTask(int lines, int pageHeight) {
    Text(40, 5, 600, 30, QStringLiteral("Zelvo Trading Ltd. - statement of account"), cptHeadFoot, -16);
    Text(500, 35, 150, 20, QStringLiteral("Page # of &"), cptPageNo, -12);
    // A footer rule at the bottom of every page.
    TModiControl* rule = Add(cdtShape, 40, 1000, 600, 2, cptHeadFoot);
    rule->SethnVertOrnt(cvnBottom);
    rule->ShapeControl()->Shape.SetShapeType(cstSolidRect);
    QStringList rows;
    rows.reserve(lines);
    for (int i = 1; i <= lines; ++i)
      rows << QStringLiteral("%1  2026-12-%2  invoice %3  goods delivered  %4.%5")
                  .arg(i, 6).arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(4711 + i).arg(i % 997).arg(i % 100, 2, 10, QLatin1Char('0'));
    // 50 lines a page at a step of 18 pixels (a page holds its room / step + 1
    // lines): 100,000 lines fill 2,000 pages.
    const int room = 49 * 18 + 9, top = std::max(60, pageHeight - 18 - room);
    Text(40, top, 620, 1000000, rows.join(QLatin1Char('\n')), cptMulPage, -13);
  }
};

// The page box height of the process's printer, from a one-page build.
int PageHeight() {
  LongTask probe(1, 1000);
  return probe.form.BuildPages(true) ? probe.form.ZVPrinter()->DataHeightScrPixs() : 0;
}

void BM_BuildLongTask(benchmark::State& state) {
  const int lines = int(state.range(0));
  static const int height = PageHeight();
  state.counters["page_height_px"] = height;
  int pages = 0;
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LongTask task(lines, height);
    before = CurrentMiB();  // the task's own text is in memory before the build starts
    state.ResumeTiming();
    if (!task.form.BuildPages(true)) {
      state.SkipWithError("the build failed");
      break;
    }
    pages = task.form.ZVPrinter()->PageCount();
    after = CurrentMiB();
    if (task.form.OutputCut()) state.counters["cut"] = 1;
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
  state.counters["rss_task_MiB"] = before;
  state.counters["rss_built_MiB"] = after;
  state.counters["peak_MiB"] = PeakMiB();
}
// The short run first: the peak of the long one shows whether memory grows with the pages.
BENCHMARK(BM_BuildLongTask)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runHeadlessBenchmarks(argc, argv); }
