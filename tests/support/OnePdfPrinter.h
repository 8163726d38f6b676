#pragma once
// One PDF printer at 96 dpi for a test program, so device pixels and screen pixels agree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/spooler/SettingsFolder.h"

namespace zvox::test {

class OnePdfPrinterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("ZELVO_SPOOLER", "local");
    QDir().mkpath(zvo::spooler::spoolerSettingsFolder());
    QFile f(zvo::spooler::spoolerSettingsFolder() + QStringLiteral("/printers.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Spooler]\nDefault=Zelvo PDF\n[Printer:Zelvo PDF]\nKind=pdf\nResolution=96\n");
  }
};

}  // namespace zvox::test
