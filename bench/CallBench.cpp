// Member calls from a script: 100,000 ADD_PRINT_TEXT calls, each run by the script engine through
// the host's binding into the control, as `zelvo run` runs them; and the same calls made straight
// through the control's dispatch interface, which shows what the binding and the engine add.
// Reports member calls per second. Run by hand: call_bench [benchmark options]
// (the embedded spooler's files go to a temporary folder).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "HeadlessBenchMain.h"
#include "ScriptHost.h"
#include "control/ZelvoModule.h"
#include "control/ZvoxTLB.h"
#include "platform/com/ClassFactory.h"
#include "platform/gdi/FontSubstitutes.h"
#include "platform/ui/MessageService.h"

namespace {

constexpr int kCalls = 100000;

std::unique_ptr<zvo::com::ActiveControl> newControl() {
  void* factory = nullptr;
  if (DllGetClassObject(&zvox::CLASS_ZelvoX, &zvo::com::kIID_IClassFactory, &factory) != 0 || !factory) std::abort();
  return static_cast<zvo::com::ClassFactory*>(factory)->createInstance();
}

// The lengths as a script gives them: numbers (script pixels) or texts with units.
const char* const kScripts[] = {
    "ZELVO.PRINT_INIT('calls');\n"
    "for (var i = 0; i < %1; i++) ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, 't' + i);\n",
    "ZELVO.PRINT_INIT('calls');\n"
    "for (var i = 0; i < %1; i++) ZELVO.ADD_PRINT_TEXT('20mm', '15mm', '120mm', '6mm', 't' + i);\n",
};

void BM_ScriptCalls(benchmark::State& state) {
  const QString code = QString::fromLatin1(kScripts[state.range(0)]).arg(kCalls);
  for (auto _ : state) {
    state.PauseTiming();
    auto control = newControl();
    {
      ScriptHost host(control.get(), QStringLiteral("ZELVO"));
      state.ResumeTiming();
      if (!host.evaluate(code, QStringLiteral("calls.js"))) state.SkipWithError("the script failed");
      state.PauseTiming();
    }
    control.reset();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) == 0 ? "numbers" : "lengths in mm");
  state.counters["calls/s"] = benchmark::Counter(double(kCalls), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScriptCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same calls without the script: the control's own share of a call.
void BM_DispatchCalls(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto control = newControl();
    control->invoke(QStringLiteral("PRINT_INIT"), zvo::com::InvokeKind::Method, {zvo::com::Variant(QStringLiteral("calls"))});
    state.ResumeTiming();
    for (int i = 0; i < kCalls; ++i) {
      std::vector<zvo::com::Variant> args;
      if (state.range(0) == 0) {
        args = {zvo::com::Variant(int32_t{10}), zvo::com::Variant(int32_t{10}), zvo::com::Variant(int32_t{100}),
                zvo::com::Variant(int32_t{20})};
      } else {
        args = {zvo::com::Variant(QStringLiteral("20mm")), zvo::com::Variant(QStringLiteral("15mm")),
                zvo::com::Variant(QStringLiteral("120mm")), zvo::com::Variant(QStringLiteral("6mm"))};
      }
      args.emplace_back(QStringLiteral("t") + QString::number(i));
      control->invoke(QStringLiteral("ADD_PRINT_TEXT"), zvo::com::InvokeKind::Method, std::move(args));
    }
    state.PauseTiming();
    control.reset();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) == 0 ? "numbers" : "lengths in mm");
  state.counters["calls/s"] = benchmark::Counter(double(kCalls), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DispatchCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return runHeadlessBenchmarks(argc, argv); }
