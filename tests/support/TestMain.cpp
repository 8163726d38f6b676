// Test entry: every suite runs headless, with the project's font substitutes and
// settings in a temporary folder, inside one QApplication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "FontSubstitutes.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  zvo::gdi::installFontSubstitutes();
  QTemporaryDir settings;
  if (qEnvironmentVariableIsEmpty("ZELVO_PROGRAM_FILES")) qputenv("ZELVO_PROGRAM_FILES", settings.path().toLocal8Bit());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
