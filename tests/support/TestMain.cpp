// Test entry: every suite runs headless, with the project's font substitutes and
// settings in temporary folders of its own, inside one QApplication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/gdi/FontSubstitutes.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  zvo::gdi::installFontSubstitutes();
  // Test programs run side by side: each gets settings, spool folders and user
  // configuration of its own, so one program's printers never meet another's.
  QTemporaryDir settings;
  for (const char* name : {"ZELVO_PROGRAM_FILES", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const QString dir = settings.path() + QLatin1Char('/') + QString::fromLatin1(name);
    QDir().mkpath(dir);
    qputenv(name, dir.toLocal8Bit());
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
