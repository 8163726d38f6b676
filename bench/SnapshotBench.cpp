// Two ways of taking the snapshot of a laid-out 5,000-row table, alternating in one run
// (A B A B ...): the injected snapshot script (BrowserPage::snapshot), and the browser's native
// DOMSnapshot.captureSnapshot with the same computed styles, turned into the same shape, with
// a script filling only what the native snapshot lacks. Reports each way's time per snapshot
// and their ratio. Both give the same snapshot: "differ" counts the elements (name, rectangle,
// client rectangles, attributes, computed style, empty text) and text line boxes that differ.
//
// Figures (5,000 rows, 35,018 elements, 4.4 MB of snapshot; a shared machine at load 30 to 46,
// five alternating rounds each, ms per snapshot, injected / native / native's call alone):
//   3195 / 3161 / -      ratio 0.99
//   3686 / 3687 / 3239   ratio 1.00
//   3375 / 3176 / 2648   ratio 0.94
//   4046 / 4027 / 3208   ratio 1.00
//   6914 / 7561 / 5822   ratio 1.09 (beside the browser test suite)
//   3696 / 4057 / 3158   ratio 1.10 (the final script)
// The native call alone takes 80 % of the whole native way (it sends 20 MB: every requested
// style of every layout object, text included). Neither way is faster beyond the noise; the
// injected script is kept: one mechanism, character offsets into the node's own text, and no
// matching of the native node order with the document's (pseudo elements, shadow roots,
// template contents).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

#include "platform/browser/BrowserPage.h"
#include "platform/browser/ChromiumPage.h"
#include "NativeSnapshot.h"
#include "RowsTable.h"
#include "BrowserBenchMain.h"

using namespace zvo::browser;

namespace {

// Elements whose name, rectangle, client rectangles, attributes or computed style differ
// between the two ways, and text nodes whose line boxes differ.
void compare(const Snapshot& a, const Snapshot& b, const nlohmann::json& x, const nlohmann::json& y, int& elements,
             int& differ) {
  if (x.value("t", 0) == 1) {
    ++elements;
    const auto style = [](const Snapshot& s, const nlohmann::json& n) {
      return n.value("s", -1) < 0 ? nlohmann::json() : s.doc["styles"][n["s"].get<size_t>()];
    };
    bool same = x["n"] == y["n"] && x["r"] == y["r"] && x.value("cr", nlohmann::json()) == y.value("cr", nlohmann::json()) &&
                x.value("a", nlohmann::json()) == y.value("a", nlohmann::json()) && style(a, x) == style(b, y) &&
                x.contains("e") == y.contains("e");
    if (!same && differ < 3) std::fprintf(stderr, "differ: %s\n%s\n", x.dump().substr(0, 300).c_str(), y.dump().substr(0, 300).c_str());
    if (!same) ++differ;
  } else if (x.value("t", 0) == 3) {
    const auto rects = [](const nlohmann::json& n) {
      nlohmann::json r = nlohmann::json::array();
      for (const auto& l : n.value("l", nlohmann::json::array())) r.push_back(l["r"]);
      return r;
    };
    if (rects(x) != rects(y)) ++differ;
  }
  const auto& cx = x.value("c", nlohmann::json::array());
  const auto& cy = y.value("c", nlohmann::json::array());
  if (cx.size() != cy.size()) {
    ++differ;
    return;
  }
  for (size_t i = 0; i < cx.size(); ++i) compare(a, b, cx[i], cy[i], elements, differ);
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
  double injectedMs = 0, nativeMs = 0, captureMs = 0;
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
    t.restart();
    benchmark::DoNotOptimize(nativeCaptureOnly(fixture.page));
    captureMs += t.nsecsElapsed() / 1e6;
    if (runs == 0) {
      int elements = 0, differ = 0;
      compare(a, b, a.doc["root"], b.doc["root"], elements, differ);
      state.counters["elements"] = elements;
      state.counters["differ"] = differ;
    }
    benchmark::DoNotOptimize(b);
    ++runs;
  }
  fixture.page.resumeScripts();
  state.counters["injected_ms"] = injectedMs / runs;
  state.counters["native_ms"] = nativeMs / runs;
  state.counters["native_call_only_ms"] = captureMs / runs;
  state.counters["native_per_injected"] = nativeMs / injectedMs;
  state.counters["injected_MB"] = injectedBytes / 1048576.0;
  state.counters["native_MB"] = nativeBytes / 1048576.0;
}
BENCHMARK(BM_SnapshotWays)->Arg(5000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBrowserBenchmarks(argc, argv); }
