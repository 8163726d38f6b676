// A watched file tells every change of its bytes, and nothing else, however quickly it changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/spooler/WatchedFile.h"

namespace zvo::spooler {
namespace {

class WatchedFileTest : public ::testing::Test {
 public:
  QTemporaryDir dir;
  QString path() const { return dir.filePath(QStringLiteral("watched.ini")); }

  // In place: the same inode, truncated and written again.
  void writeInPlace(const QByteArray& bytes) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // A new file renamed over the old one.
  void replace(const QByteArray& bytes) {
    QSaveFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    ASSERT_TRUE(f.commit());
  }
  // Both times of the file set back, as an old file that has not changed since would show
  // them (the change time cannot be set: it stays now).
  void backdate(time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), times, 0), 0);
  }
};

struct ChangeCase {
  int row;
  const char* what;
  std::function<void(WatchedFileTest&)> change;
  bool changed;
  bool exists;
  QByteArray bytes;
};

TEST_F(WatchedFileTest, EveryChangeIsSeenAndNoOther) {
  const std::vector<ChangeCase> rows = {
      {1, "nothing", [](WatchedFileTest&) {}, false, true, "[A]\nk=1\n"},
      {2, "rewritten in place, longer", [](WatchedFileTest& t) { t.writeInPlace("[A]\nk=12\n"); }, true, true,
       "[A]\nk=12\n"},
      {3, "rewritten in place, same size", [](WatchedFileTest& t) { t.writeInPlace("[A]\nk=34\n"); }, true, true,
       "[A]\nk=34\n"},
      {4, "rewritten in place with the same bytes", [](WatchedFileTest& t) { t.writeInPlace("[A]\nk=34\n"); }, false,
       true, "[A]\nk=34\n"},
      {5, "replaced by rename, same size", [](WatchedFileTest& t) { t.replace("[A]\nk=56\n"); }, true, true,
       "[A]\nk=56\n"},
      {6, "same size, times set back", [](WatchedFileTest& t) {
         t.writeInPlace("[A]\nk=78\n");
         t.backdate(1000000000);
       }, true, true, "[A]\nk=78\n"},
      {7, "removed", [](WatchedFileTest& t) { QFile::remove(t.path()); }, true, false, ""},
      {8, "still missing", [](WatchedFileTest&) {}, false, false, ""},
      {9, "back, empty", [](WatchedFileTest& t) { t.writeInPlace(""); }, true, true, ""},
      {10, "emptied file filled", [](WatchedFileTest& t) { t.writeInPlace("[B]\n"); }, true, true, "[B]\n"},
      {11, "unreadable", [](WatchedFileTest& t) { QFile::setPermissions(t.path(), {}); }, geteuid() != 0, true,
       geteuid() != 0 ? QByteArray() : QByteArray("[B]\n")},
  };
  writeInPlace("[A]\nk=1\n");
  WatchedFile file(path());
  ASSERT_TRUE(file.refresh());
  for (const ChangeCase& c : rows) {
    c.change(*this);
    EXPECT_EQ(file.refresh(), c.changed) << "row " << c.row << ": " << c.what;
    EXPECT_EQ(file.exists(), c.exists) << "row " << c.row;
    EXPECT_EQ(file.bytes(), c.bytes) << "row " << c.row;
  }
}

// A file system whose clock ticks in steps (whole seconds on some, milliseconds on others, where
// this machine's kernel gives every change a time of its own): rewrites of the same size within
// one step leave the file's stamp as it was, and each must be seen all the same.
WatchedFile::Stamp inSteps(const QByteArray& fileName, int64_t stepNs) {
  WatchedFile::Stamp s = WatchedFile::stampOf(fileName);
  auto down = [stepNs](int64_t& sec, int64_t& nsec) {
    const int64_t ns = (sec * 1000000000 + nsec) / stepNs * stepNs;
    sec = ns / 1000000000;
    nsec = ns % 1000000000;
  };
  down(s.mtimeSec, s.mtimeNsec);
  down(s.ctimeSec, s.ctimeNsec);
  return s;
}

TEST_F(WatchedFileTest, RewritesWithinOneTickAreSeen) {
  const int64_t steps[] = {1000000000, 2000000000, 4000000, 10000000};
  for (int64_t step : steps) {
    writeInPlace("[A]\nk=000\n");
    WatchedFile file(path(), [step](const QByteArray& f) { return inSteps(f, step); });
    ASSERT_TRUE(file.refresh());
    for (int i = 1; i <= 100; ++i) {
      const QByteArray bytes = "[A]\nk=" + QByteArray::number(i % 2 ? 111 : 222) + "\n";
      writeInPlace(bytes);
      ASSERT_TRUE(file.refresh()) << "step " << step << " ns, rewrite " << i;
      ASSERT_EQ(file.bytes(), bytes) << "step " << step << " ns, rewrite " << i;
      ASSERT_FALSE(file.refresh()) << "step " << step << " ns, rewrite " << i;
    }
  }
}

// And on this machine's own clock.
TEST_F(WatchedFileTest, RewritesInQuickSuccessionAreSeen) {
  writeInPlace("[A]\nk=000\n");
  WatchedFile file(path());
  ASSERT_TRUE(file.refresh());
  for (int i = 1; i <= 100; ++i) {
    const QByteArray bytes = "[A]\nk=" + QByteArray::number(i % 2 ? 111 : 222) + "\n";
    writeInPlace(bytes);
    ASSERT_TRUE(file.refresh()) << "rewrite " << i;
    ASSERT_EQ(file.bytes(), bytes) << "rewrite " << i;
  }
}

TEST_F(WatchedFileTest, AFileSeenForTheFirstTimeIsAChange) {
  WatchedFile missing(path());
  EXPECT_TRUE(missing.refresh());
  EXPECT_FALSE(missing.exists());
  writeInPlace("x");
  WatchedFile present(path());
  EXPECT_TRUE(present.refresh());
  EXPECT_FALSE(present.refresh());
  present.forget();
  EXPECT_TRUE(present.refresh());  // read again after the owner's own write
  EXPECT_EQ(present.bytes(), QByteArray("x"));
}

}  // namespace
}  // namespace zvo::spooler
