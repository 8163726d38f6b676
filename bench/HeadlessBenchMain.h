#pragma once
// The main of benchmarks that drive the control headless: offscreen, the embedded spooler, a
// settings folder of their own, the fonts' substitutes, and questions nobody answers.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "platform/gdi/FontSubstitutes.h"
#include "platform/ui/MessageService.h"

inline int runHeadlessBenchmarks(int argc, char** argv) {
  QTemporaryDir settings;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("ZELVO_SPOOLER", "local");
  qputenv("ZELVO_PROGRAM_FILES", settings.path().toUtf8());
  zvo::gdi::installFontSubstitutes();
  QApplication app(argc, argv);
  zvo::ui::setMessageService(std::make_unique<zvo::ui::HeadlessMessageService>(false));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
