#pragma once
// The main of benchmarks that drive the hidden browser directly: offscreen, the fonts'
// substitutes, and the browser stopped while the application still runs.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/browser/BrowserProcess.h"
#include "platform/gdi/FontSubstitutes.h"

inline int runBrowserBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  zvo::gdi::installFontSubstitutes();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zvo::browser::BrowserProcess::instance().stop();
  return 0;
}
