/*
 * Checks readValue for the one key and name used here, whose value comes from environment
 * variables instead of a real registry. The fixture saves those variables before each test and
 * restores them afterwards, so a test may change them freely through set. The tests cover the
 * order of the fallbacks, comparison without case, and keys or names that must be reported as not
 * found.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <optional>

using zvo::registry::readValue;

namespace {

const QString kKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion");
const QString kName = QStringLiteral("ProgramFilesDir");

// Sets or clears the variables the value comes from, and puts them back afterwards.
class RegistryValue : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable is saved as nullopt and an empty one as an empty array, so both can be
    // restored exactly.
    for (const char* v : kVariables) saved_.push_back(qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt);
  }
  void TearDown() override {
    // Pairs by index: saved_ holds its entries in the order of kVariables.
    for (size_t i = 0; i < std::size(kVariables); ++i) set(kVariables[i], saved_[i]);
  }
  // nullopt removes the variable, while an empty value leaves it set but empty.
  static void set(const char* name, const std::optional<QByteArray>& value) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  static constexpr const char* kVariables[] = {"ZELVO_PROGRAM_FILES", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<QByteArray>> saved_;
};

TEST_F(RegistryValue, ProgramFilesDirFallsBackThroughTheEnvironment) {
  // The order is ZELVO_PROGRAM_FILES, then XDG_DATA_HOME, then ".local/share" under HOME. An empty
  // variable counts like an unset one, so {"", "/data/home"} gives "/data/home". Each case sets
  // both variables, so nothing carries over from the case before.
  const struct {
    std::optional<QByteArray> programFiles, dataHome;
    QString expected;
  } cases[] = {
      {"/opt/zelvo-files", "/data/home", "/opt/zelvo-files"},
      {std::nullopt, "/data/home", "/data/home"},
      {"", "/data/home", "/data/home"},
      {std::nullopt, std::nullopt, "/home/tester/.local/share"},
      {"", "", "/home/tester/.local/share"},
  };
  set("HOME", "/home/tester");
  for (const auto& c : cases) {
    set("ZELVO_PROGRAM_FILES", c.programFiles);
    set("XDG_DATA_HOME", c.dataHome);
    // Starts false here and true in the test for missing values, so the call has to write it
    // either way.
    bool found = false;
    EXPECT_EQ(readValue(kKey, kName, &found), c.expected);
    EXPECT_TRUE(found);
  }
}

TEST_F(RegistryValue, KeyAndNameCompareWithoutCase) {
  set("ZELVO_PROGRAM_FILES", "/pf");
  // One leading backslash may be present or missing; two are refused in the test below.
  for (const char* key : {"\\Software\\Microsoft\\Windows\\CurrentVersion", "Software\\Microsoft\\Windows\\CurrentVersion",
                          "\\SOFTWARE\\microsoft\\WINDOWS\\currentversion"}) {
    bool found = false;
    EXPECT_EQ(readValue(key, "programfilesdir", &found), "/pf") << key;
    EXPECT_TRUE(found) << key;
  }
  EXPECT_EQ(readValue(kKey, kName), "/pf");  // found is optional
}

TEST_F(RegistryValue, AnythingElseIsNotFound) {
  set("ZELVO_PROGRAM_FILES", "/pf");
  // Near misses: another name, an empty name, the parent key, a subkey, a doubled leading
  // backslash and an empty key. The variable is set, so a value would be there to return if the
  // comparison were too loose.
  const struct {
    const char* key;
    const char* name;
  } cases[] = {
      {"\\Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir"},
      {"\\Software\\Microsoft\\Windows\\CurrentVersion", ""},
      {"\\Software\\Microsoft\\Windows", "ProgramFilesDir"},
      {"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "ProgramFilesDir"},
      {"\\\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"},
      {"", "ProgramFilesDir"},
  };
  for (const auto& c : cases) {
    bool found = true;
    EXPECT_TRUE(readValue(c.key, c.name, &found).isEmpty()) << c.key << " " << c.name;
    EXPECT_FALSE(found) << c.key << " " << c.name;
  }
}

}  // namespace
