#pragma once
// A fresh settings base and home folder for each test, both inside one sandbox
// with a third folder "out" that is neither, so even a refused root that were
// wrongly made stays in the sandbox. The variables come back afterwards.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <optional>

class SettingsEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVariables)
      saved_.push_back(qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt);
    ASSERT_TRUE(sandbox_.isValid());
    const QString root = QDir::cleanPath(sandbox_.path());
    base = root + QStringLiteral("/base");
    home = root + QStringLiteral("/home");
    out = root + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(base) && QDir().mkpath(home));
    qputenv("ZELVO_PROGRAM_FILES", base.toLocal8Bit());
    qputenv("HOME", home.toLocal8Bit());
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i])
        qputenv(kVariables[i], *saved_[i]);
      else
        qunsetenv(kVariables[i]);
    }
  }
  QString defaultFolder() const { return base + QStringLiteral("/Quillmarsh/Zelvo"); }

  QString base, home, out;

 private:
  static constexpr const char* kVariables[] = {"ZELVO_PROGRAM_FILES", "HOME"};
  QTemporaryDir sandbox_;
  std::vector<std::optional<QByteArray>> saved_;
};
