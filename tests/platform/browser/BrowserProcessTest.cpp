// The process's browser: its profile, its end by pid and its restart.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserProcess.h"

using namespace zvo::browser;

namespace {

bool alive(pid_t pid) {
  // A zombie is not alive: look at its state.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const int close = text.lastIndexOf(')');
  return close > 0 && text.size() > close + 2 && text[close + 2] != 'Z';
}

// Processes of the group the pid leads (the browser and its helpers).
int groupMembers(pid_t group) {
  int n = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool ok = false;
    const int pid = entry.toInt(&ok);
    if (!ok) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (rest.size() > 2 && rest[0] != "Z" && rest[2].toInt() == group) ++n;
  }
  return n;
}

pid_t deadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

LoadOutcome loadText(BrowserPage& page, const QString& html) {
  LoadRequest r;
  r.html = html;
  r.limitMs = 20000;
  return page.load(r);
}

TEST(BrowserProcessTest, ALeftoverProfileOfAGoneProcessIsRemovedAtTheNextStart) {
  BrowserProcess& b = BrowserProcess::instance();
  b.stop();
  const QString leftover = QDir::tempPath() + QStringLiteral("/zelvo-browser-%1-leftover").arg(deadPid());
  ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/Default")));
  // A live process's profile stays.
  const QString living = QDir::tempPath() + QStringLiteral("/zelvo-browser-%1-living").arg(getppid());
  ASSERT_TRUE(QDir().mkpath(living));
  b.ensureStarted();
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_TRUE(QFileInfo::exists(living));
  QDir(living).removeRecursively();
  EXPECT_TRUE(QFileInfo(b.profileDir()).isDir());
  // The browser's own configuration (crash reports) is in its profile, not the user's.
  EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/chromium")));
  EXPECT_TRUE(QFileInfo(b.profileDir()).fileName().startsWith(QStringLiteral("zelvo-browser-%1-").arg(getpid())));
}

TEST(BrowserProcessTest, StoppingEndsTheBrowserByItsPidAndRemovesItsProfile) {
  BrowserProcess& b = BrowserProcess::instance();
  b.ensureStarted();
  const pid_t pid = b.pid();
  const QString profile = b.profileDir();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(alive(pid));
  ASSERT_GT(groupMembers(pid), 1) << "the browser leads a group with its helpers";
  b.stop();
  EXPECT_FALSE(alive(pid));
  // Its helpers were killed; on a loaded machine their ends can take a moment to show.
  for (int i = 0; i < 1000 && groupMembers(pid) > 0; ++i) usleep(20000);
  EXPECT_EQ(groupMembers(pid), 0);
  EXPECT_FALSE(QFileInfo::exists(profile));
  EXPECT_FALSE(b.running());
}

TEST(BrowserProcessTest, ABrowserKilledByPidIsRestartedByTheNextRequest) {
  auto page = openPage();
  ASSERT_TRUE(loadText(*page, QStringLiteral("<p>one</p>")).complete());
  BrowserProcess& b = BrowserProcess::instance();
  const pid_t first = b.pid();
  const int generation = b.generation();
  const QString profile = b.profileDir();
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  for (int i = 0; i < 100 && alive(first); ++i) usleep(20000);
  ASSERT_FALSE(alive(first));
  const LoadOutcome out = loadText(*page, QStringLiteral("<p id='two'>two</p>"));
  EXPECT_TRUE(out.complete()) << out.errorText.toStdString();
  EXPECT_NE(b.pid(), first);
  EXPECT_GT(b.generation(), generation);
  EXPECT_FALSE(QFileInfo::exists(profile)) << "the dead browser's profile went with it";
  EXPECT_EQ(page->evaluate(QStringLiteral("function () { return document.getElementById('two').textContent; }")),
            "two");
}

TEST(BrowserProcessTest, AKillDuringARequestFailsThatRequestOnly) {
  auto page = openPage();
  ASSERT_TRUE(loadText(*page, QStringLiteral("<p>one</p>")).complete());
  BrowserProcess& b = BrowserProcess::instance();
  const pid_t pid = b.pid();
  LoadRequest r;
  r.html = QStringLiteral("<p>slow</p>");
  r.minimumMs = 5000;
  r.limitMs = 20000;
  bool killed = false;
  r.giveUp = [&] {
    if (!killed) killed = ::kill(pid, SIGKILL) == 0;
    return false;
  };
  const LoadOutcome out = page->load(r);
  EXPECT_TRUE(killed);
  EXPECT_EQ(out.result, LoadResult::BrowserDied) << out.errorText.toStdString();
  EXPECT_LT(out.elapsedMs, 5000);
  EXPECT_TRUE(loadText(*page, QStringLiteral("<p>three</p>")).complete());
}

TEST(BrowserProcessTest, TheBrowserRunsHeadlessOnItsPipesWithItsOwnProfile) {
  auto page = openPage();
  ASSERT_TRUE(loadText(*page, QStringLiteral("<p>flags</p>")).complete());
  BrowserProcess& b = BrowserProcess::instance();
  QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(b.pid()));
  ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
  const QList<QByteArray> args = cmdline.readAll().split('\0');
  const QByteArray profile = "--user-data-dir=" + b.profileDir().toLocal8Bit();
  struct Row {
    int row;
    QByteArray flag;
    bool present;
  } rows[] = {
      {1, "--headless", true},
      {2, "--remote-debugging-pipe", true},
      {3, profile, true},
      {4, "--hide-scrollbars", true},
      {5, "--force-device-scale-factor=1", true},
      {6, "--no-first-run", true},
      {7, "--disable-background-networking", true},
      {8, "--disable-sync", true},
      {9, "--disable-extensions", true},
      {10, "--disable-component-update", true},
      {11, "--no-sandbox", geteuid() == 0},  // only as root
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(args.contains(row.flag), row.present) << row.flag.constData();
  }
  // The protocol runs on its descriptors 3 and 4, which are pipes.
  for (int fd : {3, 4}) {
    char target[256] = {};
    const QByteArray link = QStringLiteral("/proc/%1/fd/%2").arg(b.pid()).arg(fd).toLocal8Bit();
    ASSERT_GT(readlink(link.constData(), target, sizeof target - 1), 0) << fd;
    EXPECT_EQ(QByteArray(target).left(5), "pipe:") << fd;
  }
  EXPECT_EQ(page->evaluate(QStringLiteral("function () { return window.devicePixelRatio; }")), 1);
}

// Run by the two tests below as a program of its own: loads a page, tells its browser's pid
// and profile, then ends normally ("exit") or waits to be killed ("wait").
TEST(BrowserProcessTest, ChildHoldsABrowser) {
  const QByteArray mode = qgetenv("ZELVO_BROWSER_CHILD");
  if (mode.isEmpty()) GTEST_SKIP() << "run by the tests that end it";
  auto page = openPage();
  ASSERT_TRUE(loadText(*page, QStringLiteral("<p>child</p>")).complete());
  std::printf("browser %d %s %s\n", int(BrowserProcess::instance().pid()),
              qPrintable(BrowserProcess::instance().profileDir()),
              qPrintable(QFileInfo(QString::fromLocal8Bit(qgetenv("ZELVO_PROGRAM_FILES"))).path()));
  std::fflush(stdout);
  if (mode == "wait") QThread::sleep(60);
}

struct Child {
  QProcess process;
  pid_t browser = 0;
  QString profile;
  QString settings;  // the program's temporary settings folder
  // The child's temporary folder is its own: any other test starting a browser meanwhile would
  // take the killed child's profile for a leftover and remove it.
  QTemporaryDir temp;
  explicit Child(const char* mode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVO_BROWSER_CHILD"), QString::fromLatin1(mode));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=BrowserProcessTest.ChildHoldsABrowser")});
    for (int i = 0; i < 600 && browser == 0; ++i) {
      process.waitForReadyRead(100);
      while (process.canReadLine()) {
        const QStringList parts = QString::fromLocal8Bit(process.readLine()).trimmed().split(QLatin1Char(' '));
        if (parts.size() == 4 && parts[0] == QLatin1String("browser")) {
          browser = pid_t(parts[1].toInt());
          profile = parts[2];
          settings = parts[3];
        }
      }
      if (process.state() == QProcess::NotRunning) break;
    }
  }
};

// Waits up to 20 s: a loaded machine can take seconds to end a browser's processes.
bool gone(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    if (!alive(pid)) return true;
    usleep(20000);
  }
  return false;
}

TEST(BrowserProcessTest, AProgramThatEndsTakesItsBrowserAndProfileWithIt) {
  Child child("exit");
  ASSERT_GT(child.browser, 0);
  ASSERT_TRUE(child.process.waitForFinished(30000));
  EXPECT_EQ(child.process.exitCode(), 0);
  EXPECT_TRUE(gone(child.browser));
  EXPECT_FALSE(QFileInfo::exists(child.profile));
}

TEST(BrowserProcessTest, AKilledProgramsBrowserDiesAndItsProfileGoesAtTheNextStart) {
  Child child("wait");
  ASSERT_GT(child.browser, 0);
  ASSERT_TRUE(alive(child.browser));
  ASSERT_TRUE(QFileInfo(child.profile).isDir());
  ::kill(pid_t(child.process.processId()), SIGKILL);
  ASSERT_TRUE(child.process.waitForFinished(10000));
  EXPECT_TRUE(gone(child.browser)) << "the browser dies with the program that started it";
  // Its helpers notice on their own, a moment later.
  for (int i = 0; i < 1000 && groupMembers(child.browser) > 0; ++i) usleep(20000);
  EXPECT_EQ(groupMembers(child.browser), 0);
  EXPECT_TRUE(QFileInfo(child.profile).isDir()) << "nobody was left to remove it";
  // The next browser started over that temporary folder removes it.
  const QByteArray tmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", child.temp.path().toLocal8Bit());
  BrowserProcess::instance().stop();
  BrowserProcess::instance().ensureStarted();
  EXPECT_FALSE(QFileInfo::exists(child.profile));
  BrowserProcess::instance().stop();
  qputenv("TMPDIR", tmp);
  // What the killed test program could not remove of its own.
  QDir(child.settings).removeRecursively();
}

}  // namespace
