// Which spooler the process uses.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>

#include "platform/spooler/Spooler.h"

namespace zvo::spooler {
namespace {

// libcups reads the server's name once per thread, so each choice runs on a new thread.
Backend chooseOnNewThread() {
  Backend b = Backend::Local;
  // The join makes it sound to capture b by reference: the thread has finished writing before b is
  // read and goes out of scope.
  std::thread([&] { b = chooseBackend(); }).join();
  return b;
}

// Saves both variables as the fixture is constructed, before SetUp changes CUPS_SERVER, and puts
// them back after each test so that one test's choice doesn't leak into the next.
class BackendChoiceTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QByteArray spooler = qgetenv("ZELVO_SPOOLER");
  QByteArray server = qgetenv("CUPS_SERVER");
  void SetUp() override {
    // A socket path where no server listens.
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("none.sock")).toLocal8Bit());
  }
  void TearDown() override {
    qputenv("ZELVO_SPOOLER", spooler);
    qputenv("CUPS_SERVER", server);
  }
};

TEST_F(BackendChoiceTest, TheVariableForcesABackEnd) {
  struct Case {
    const char* value;
    // Case and surrounding blanks must not matter. The Cups rows expect that back end even though
    // no server listens at the fixture's path.
    Backend backend;
  } cases[] = {{"local", Backend::Local}, {"LOCAL", Backend::Local}, {" cups ", Backend::Cups}, {"Cups", Backend::Cups}};
  for (const Case& c : cases) {
    qputenv("ZELVO_SPOOLER", c.value);
    EXPECT_EQ(chooseOnNewThread(), c.backend) << c.value;
  }
}

TEST_F(BackendChoiceTest, WithoutAnAnsweringServerTheEmbeddedSpoolerServes) {
  for (const char* value : {"", "other"}) {
    qputenv("ZELVO_SPOOLER", value);
    // Starts as true so that the check below passes only if the call really returned false.
    bool answers = true;
    std::thread([&] { answers = cupsServerAnswers(); }).join();
    EXPECT_FALSE(answers);
    EXPECT_EQ(chooseOnNewThread(), Backend::Local) << value;
  }
}

TEST_F(BackendChoiceTest, TheProcessSpoolerIsTheChosenOne) {
  // Both variables are set before the spooler is requested, so the choice and its folder don't
  // depend on the machine running the test.
  qputenv("ZELVO_SPOOLER", "local");
  const QByteArray files = qgetenv("ZELVO_PROGRAM_FILES");
  qputenv("ZELVO_PROGRAM_FILES", dir.path().toLocal8Bit());
  Spooler& s = processSpooler();
  EXPECT_EQ(s.backendName(), QStringLiteral("local"));
  // Repeated calls must return the same object, not just an equal one.
  EXPECT_EQ(&s, &processSpooler());
  EXPECT_EQ(s.defaultPrinter(), QStringLiteral("Zelvo PDF"));
  // Restored here because TearDown covers only the other two variables.
  qputenv("ZELVO_PROGRAM_FILES", files);
}

}  // namespace
}  // namespace zvo::spooler
