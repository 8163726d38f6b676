// The embedded spooler's printers file read through a build's questions: the same questions with
// 1, 50 and 1,000 printers in the file, and a 3-page print through the control, as a script makes
// it, to the embedded PDF printer. Reports questions per second and prints per second.
// Run by hand: spooler_bench [benchmark options] (its files go to a temporary folder).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "HeadlessBenchMain.h"
#include "ScriptHost.h"
#include "control/ZelvoModule.h"
#include "control/ZvoxTLB.h"
#include "platform/com/ClassFactory.h"
#include "platform/gdi/FontSubstitutes.h"
#include "platform/spooler/SettingsFolder.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/MessageService.h"

namespace {

namespace sp = zvo::spooler;

// count PDF printers "P1" .. "Pn", the first the default.
void writePrinters(int count) {
  QByteArray ini = "[Spooler]\nDefault=P1\n";
  for (int i = 1; i <= count; ++i) ini += "[Printer:P" + QByteArray::number(i) + "]\nKind=pdf\n";
  const QString folder = sp::spoolerSettingsFolder();
  QDir().mkpath(folder);
  QFile f(folder + QStringLiteral("/printers.ini"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ini) != ini.size()) std::abort();
}

// What a page build asks of its printer.
void BM_BuildQuestions(benchmark::State& state) {
  writePrinters(int(state.range(0)));
  sp::Spooler& spooler = sp::processSpooler();
  const QString printer = QStringLiteral("P1");
  for (auto _ : state) {
    benchmark::DoNotOptimize(spooler.printer(printer));
    benchmark::DoNotOptimize(spooler.defaultPrinter());
    const sp::DeviceSettings s = spooler.deviceSettings(printer);
    benchmark::DoNotOptimize(spooler.printableArea(printer, s));
    benchmark::DoNotOptimize(spooler.paperSizes(printer));
    benchmark::DoNotOptimize(spooler.resolution(printer));
  }
  state.counters["rounds/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildQuestions)->Arg(1)->Arg(50)->Arg(1000);

std::unique_ptr<zvo::com::ActiveControl> newControl() {
  void* factory = nullptr;
  if (DllGetClassObject(&zvox::CLASS_ZelvoX, &zvo::com::kIID_IClassFactory, &factory) != 0 || !factory) std::abort();
  return static_cast<zvo::com::ClassFactory*>(factory)->createInstance();
}

const char kThreePages[] = R"JS(
ZELVO.SET_SHOW_MODE("language", 1);
ZELVO.PRINT_INIT("three pages");
for (var p = 0; p < 3; p++) {
  for (var i = 0; i < 25; i++)
    ZELVO.ADD_PRINT_TEXT((20 + i * 8) + "mm", "15mm", "120mm", "6mm", "Line " + i + " of page " + (p + 1));
  if (p < 2) ZELVO.NewPage();
}
if (!ZELVO.PRINT()) throw new Error("not printed");
)JS";

void BM_ThreePagePrint(benchmark::State& state) {
  writePrinters(int(state.range(0)));
  for (auto _ : state) {
    auto control = newControl();
    {
      ScriptHost host(control.get(), QStringLiteral("ZELVO"));
      if (!host.evaluate(QString::fromLatin1(kThreePages), QStringLiteral("three.js")))
        state.SkipWithError("the print failed");
    }
    control.reset();
  }
  state.counters["prints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThreePagePrint)->Arg(1)->Arg(1000)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) { return runHeadlessBenchmarks(argc, argv); }
