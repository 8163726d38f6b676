#include "platform/browser/BrowserProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/browser/BrowserLog.h"
#include "platform/browser/DevToolsPipe.h"

using nlohmann::json;

namespace zvo::browser {

namespace {

Limits& limitsStore() {
  static Limits value;
  return value;
}

const QString profilePrefix = QStringLiteral("zelvo-browser-");

QString browserBinary() {
  // The program itself, not Debian's launcher script: the launcher adds flags, extensions and
  // keys of its own from /etc/chromium.d.
  const QString direct = QStringLiteral("/usr/lib/chromium/chromium");
  if (QFileInfo(direct).isExecutable()) return direct;
  return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

bool smallSharedMemory() {
  struct statvfs st {};
  if (statvfs("/dev/shm", &st) != 0) return true;
  return double(st.f_bavail) * double(st.f_frsize) < 1024.0 * 1024 * 1024;
}

int moveHigh(int fd) {
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 100);
  ::close(fd);
  return high;
}

bool isZombie(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close > 0 && text.size() > close + 2 && text[close + 2] == 'Z';
}

void shutdownAtExit() { BrowserProcess::instance().stop(); }

}  // namespace

const Limits& limits() { return limitsStore(); }
void setLimits(const Limits& value) { limitsStore() = value; }

BrowserProcess& BrowserProcess::instance() {
  static BrowserProcess process;
  return process;
}

BrowserProcess::BrowserProcess() = default;

BrowserProcess::~BrowserProcess() { stop(); }

void BrowserProcess::checkThread() const {
  if (thread_ && thread_ != QThread::currentThread())
    throw BrowserError(ErrorKind::WrongThread, QStringLiteral("the browser belongs to another thread"));
}

bool BrowserProcess::running() const { return !dead_ && pid_ > 0; }

void BrowserProcess::ensureStarted() {
  if (!thread_) thread_ = QThread::currentThread();
  checkThread();
  if (running()) reap(false);  // a browser killed meanwhile is noticed before its pipe says so
  if (running() && pid_ > 0) return;
  start();
}

void BrowserProcess::removeLeftoverProfiles() {
  // A profile is named after the process that made it; one whose process is gone is a leftover.
  QDir temp(QDir::tempPath());
  const QStringList names = temp.entryList({profilePrefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const QStringList parts = name.mid(profilePrefix.size()).split(QLatin1Char('-'));
    bool ok = false;
    const pid_t owner = pid_t(parts.value(0).toLongLong(&ok));
    if (!ok || owner <= 0) continue;
    const bool alive = owner != getpid() && (::kill(owner, 0) == 0 || errno == EPERM);
    if (alive) continue;
    if (QFileInfo(temp.filePath(name)).ownerId() != getuid()) continue;
    // A helper of the gone browser may still be writing its last files: look again shortly.
    for (int attempt = 0; attempt < 5 && !QDir(temp.filePath(name)).removeRecursively(); ++attempt) usleep(50000);
  }
}

void BrowserProcess::start() {
  stop();
  removeLeftoverProfiles();
  const QString binary = browserBinary();
  if (binary.isEmpty()) throw BrowserError(ErrorKind::StartFailed, QStringLiteral("chromium is not installed"));
  profile_ = QDir::tempPath() + QLatin1Char('/') + profilePrefix + QString::number(getpid()) + QLatin1Char('-') +
             QUuid::createUuid().toString(QUuid::Id128).left(12);
  if (!QDir().mkpath(profile_)) throw BrowserError(ErrorKind::StartFailed, QStringLiteral("cannot make ") + profile_);

  std::vector<std::string> args = {
      binary.toStdString(),
      "--headless",
      "--remote-debugging-pipe",
      "--user-data-dir=" + profile_.toStdString(),
      "--hide-scrollbars",
      "--force-device-scale-factor=1",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-sync",
      "--disable-extensions",
      "--disable-component-update",
      "--disable-default-apps",
      "--password-store=basic",
      "--mute-audio",
      // What a window-less browser never shows or needs costs memory all the same: the address
      // bar's popup is kept ready in a renderer of its own (about 60 MB), a spare renderer waits
      // for the next site, and the network service takes a process of its own though it runs
      // without a sandbox there anyway.
      "--disable-features=WebUIOmniboxPopup,WebUIOmniboxFullPopup,WebUIOmniboxAimPopup,"
      "SpareRendererForSitePerProcess",
      "--enable-features=NetworkServiceInProcess2",
  };
  if (smallSharedMemory()) args.push_back("--disable-dev-shm-usage");
  if (geteuid() == 0) {
    args.push_back("--no-sandbox");
    if (!sandboxLogged_) {
      qCWarning(lcBrowser) << "running as root: the browser runs without its sandbox";
      sandboxLogged_ = true;
    }
  }
  args.push_back("about:blank");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The browser keeps its crash reports and caches under the configuration and cache folders:
  // those are inside its profile, so nothing of it stays in the user's folders.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("XDG_CONFIG_HOME=" + (profile_ + QStringLiteral("/config")).toStdString());
  env.push_back("XDG_CACHE_HOME=" + (profile_ + QStringLiteral("/cache")).toStdString());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int toBrowser[2], fromBrowser[2];
  if (pipe2(toBrowser, O_CLOEXEC) != 0) throw BrowserError(ErrorKind::StartFailed, QStringLiteral("no pipe"));
  if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
    ::close(toBrowser[0]);
    ::close(toBrowser[1]);
    throw BrowserError(ErrorKind::StartFailed, QStringLiteral("no pipe"));
  }
  // The child's ends go above every low number first, so that putting them on 3 and 4 cannot
  // overwrite one with the other.
  const int childRead = moveHigh(toBrowser[0]);
  const int childWrite = moveHigh(fromBrowser[1]);
  const int devNull = moveHigh(::open("/dev/null", O_RDWR | O_CLOEXEC));
  const pid_t parent = getpid();

  const pid_t child = fork();
  if (child < 0) {
    for (int fd : {childRead, childWrite, devNull, toBrowser[1], fromBrowser[0]}) ::close(fd);
    throw BrowserError(ErrorKind::StartFailed, QStringLiteral("fork failed"));
  }
  if (child == 0) {
    // Only async-signal-safe calls until exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    // Its helpers share its process group, so ending it by its pid can end them too.
    setpgid(0, 0);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    dup2(childRead, 3);
    dup2(childWrite, 4);
    close_range(5, ~0U, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  for (int fd : {childRead, childWrite, devNull}) ::close(fd);
  pid_ = child;
  dead_ = false;
  initialTargetSeen_ = false;
  ++generation_;
  pipe_ = std::make_unique<DevToolsPipe>(toBrowser[1], fromBrowser[0]);
  pipe_->setMessageHandler([this](std::string&& text) { onMessage(std::move(text)); });
  pipe_->setClosedHandler([this] { onClosed(); });
  static bool routineAdded = false;
  if (!routineAdded && QCoreApplication::instance()) {
    qAddPostRoutine(shutdownAtExit);
    routineAdded = true;
  }
  try {
    call("Target.setDiscoverTargets", {{"discover", true}}, {}, deadlineIn(limits().startMs));
    call("Browser.setDownloadBehavior", {{"behavior", "deny"}}, {}, deadlineIn(limits().callMs));
    // Nothing may ask the user: every permission a page can request is refused beforehand.
    for (const char* name : {"geolocation", "notifications", "midi", "camera", "microphone",
                             "clipboard-read", "clipboard-write", "background-sync", "background-fetch",
                             "persistent-storage", "screen-wake-lock", "storage-access", "idle-detection",
                             "window-management", "local-fonts", "display-capture", "payment-handler",
                             "accelerometer", "gyroscope", "magnetometer", "ambient-light-sensor"})
      post("Browser.setPermission", {{"permission", {{"name", name}}}, {"setting", "denied"}}, {});
  } catch (const BrowserError& e) {
    stop();
    throw BrowserError(ErrorKind::StartFailed, QStringLiteral("the browser did not start: ") + e.message());
  }
}

void BrowserProcess::reap(bool wait) {
  if (pid_ <= 0) return;
  // Until it is reaped the pid (and with it the group id) cannot be taken by anyone else, so
  // its group's stragglers are ended first: no helper writes into the profile afterwards.
  const auto exited = [this] {
    siginfo_t info{};
    if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
    return info.si_pid == pid_;
  };
  const auto finish = [this] {
    ::kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    dead_ = true;
  };
  if (!wait) {
    // A killed browser whose threads are still going shows as a zombie a moment before
    // it can be waited for; then it is only a matter of waiting.
    if (exited() || isZombie(pid_)) {
      for (int i = 0; i < 500 && !exited(); ++i) usleep(2000);
      finish();
    }
    return;
  }
  ::kill(pid_, SIGTERM);
  for (int i = 0; i < 100 && !exited(); ++i) usleep(20000);
  ::kill(pid_, SIGKILL);
  finish();
}

void BrowserProcess::failPending() {
  for (auto& [id, p] : pending_) {
    p->done = p->failed = true;
    p->errorKind = ErrorKind::BrowserDied;
    p->error = QStringLiteral("the browser ended");
    if (p->loop) p->loop->quit();
  }
  pending_.clear();
  posted_.clear();
}

void BrowserProcess::stop() {
  const bool wasRunning = pid_ > 0;
  dead_ = true;
  if (wasRunning) reap(true);
  pipe_.reset();
  failPending();
  targets_.clear();
  strangers_.clear();
  if (!profile_.isEmpty()) {
    QDir(profile_).removeRecursively();
    profile_.clear();
  }
  wakeWaiters();
}

void BrowserProcess::onClosed() {
  // Called from inside the pipe: the pipe itself is dropped at the next start.
  qCWarning(lcBrowser) << "the browser's pipe closed";
  dead_ = true;
  reap(false);
  failPending();
  wakeWaiters();
}

json BrowserProcess::call(const std::string& method, const json& params, const std::string& session,
                          Deadline deadline) {
  checkThread();
  if (!running()) throw BrowserError(ErrorKind::BrowserDied, QStringLiteral("the browser is not running"));
  const long id = nextId_++;
  json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
  if (!session.empty()) message["sessionId"] = session;
  Pending pending;
  pending.session = session;
  QEventLoop loop;
  pending.loop = &loop;
  pending_[id] = &pending;
  pipe_->send(message.dump(-1, ' ', false, json::error_handler_t::replace));
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  while (!pending.done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    timer.start(int(std::min<long long>(left, 1 << 30)));
    loop.exec();
  }
  pending_.erase(id);
  if (!pending.done)
    throw BrowserError(ErrorKind::Timeout, QString::fromStdString(method) + QStringLiteral(" got no answer in time"));
  if (pending.failed) throw BrowserError(pending.errorKind, pending.error);
  return std::move(pending.result);
}

void BrowserProcess::post(const std::string& method, const json& params, const std::string& session,
                          Answered answered) {
  checkThread();
  if (!running()) return;
  const long id = nextId_++;
  json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
  if (!session.empty()) message["sessionId"] = session;
  posted_[id] = std::move(answered);
  pipe_->send(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void BrowserProcess::setSessionHandler(const std::string& session, EventHandler handler) {
  sessions_[session] = std::move(handler);
}

void BrowserProcess::removeSessionHandler(const std::string& session) { sessions_.erase(session); }

void BrowserProcess::failSession(const std::string& session, ErrorKind kind, const QString& message) {
  for (auto& [id, p] : pending_) {
    if (p->session != session || p->done) continue;
    p->done = p->failed = true;
    p->errorKind = kind;
    p->error = message;
    if (p->loop) p->loop->quit();
  }
  wakeWaiters();
}

void BrowserProcess::adoptTarget(const std::string& targetId, std::function<void()> crashed) {
  targets_[targetId] = std::move(crashed);
  strangers_.erase(targetId);
}

void BrowserProcess::forgetTarget(const std::string& targetId) { targets_.erase(targetId); }

void BrowserProcess::creatingTarget(bool creating) {
  creating_ += creating ? 1 : -1;
  if (creating_ == 0) {
    // Page targets that appeared meanwhile and did not turn out to be ours are new windows.
    for (const std::string& id : strangers_)
      if (!targets_.count(id)) post("Target.closeTarget", {{"targetId", id}}, {});
    strangers_.clear();
  }
}

void BrowserProcess::onMessage(std::string&& text) {
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded()) {
    qCWarning(lcBrowser) << "unreadable message from the browser";
    return;
  }
  if (auto idIt = message.find("id"); idIt != message.end() && idIt->is_number_integer()) {
    const long id = idIt->get<long>();
    if (auto posted = posted_.find(id); posted != posted_.end()) {
      Answered answered = std::move(posted->second);
      posted_.erase(posted);
      QString error;
      if (auto err = message.find("error"); err != message.end()) {
        error = QString::fromStdString(err->value("message", std::string("error")));
        qCDebug(lcBrowser) << "posted call failed:" << error;
      }
      if (answered) answered(message.contains("result") ? message["result"] : json::object(), error);
      wakeWaiters();
      return;
    }
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending* p = it->second;
    if (auto err = message.find("error"); err != message.end()) {
      p->failed = true;
      p->errorKind = ErrorKind::Protocol;
      p->error = QString::fromStdString(err->value("message", std::string("error")));
    } else {
      p->result = std::move(message["result"]);
    }
    p->done = true;
    if (p->loop) p->loop->quit();
    wakeWaiters();
    return;
  }
  const std::string method = message.value("method", std::string());
  const json& params = message.contains("params") ? message["params"] : json::object();
  const std::string session = message.value("sessionId", std::string());
  if (session.empty()) {
    if (method == "Target.targetCreated") {
      const json& info = params["targetInfo"];
      if (info.value("type", std::string()) == "page") {
        const std::string id = info.value("targetId", std::string());
        // A page with an opener, or any page while none of ours is being made, is a new window.
        const bool opened = !info.value("openerId", std::string()).empty();
        if (!targets_.count(id)) {
          if (opened || creating_ == 0) {
            if (initialTargetSeen_) post("Target.closeTarget", {{"targetId", id}}, {});
            initialTargetSeen_ = true;
          } else {
            strangers_.insert(id);
          }
        }
      }
    } else if (method == "Target.targetCrashed") {
      auto it = targets_.find(params.value("targetId", std::string()));
      if (it != targets_.end() && it->second) it->second();
    }
  } else if (auto it = sessions_.find(session); it != sessions_.end() && it->second) {
    it->second(method, params);
  }
  wakeWaiters();
}

void BrowserProcess::wakeWaiters() {
  // Each waiter looks at its condition in its own frame, never inside a message's dispatch.
  for (Waiter* w : waiters_) w->loop->quit();
}

bool BrowserProcess::waitUntil(const std::function<bool()>& done, Deadline deadline, int pollMs) {
  checkThread();
  if (done()) return true;
  QEventLoop loop;
  Waiter waiter{&loop};
  waiters_.push_back(&waiter);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(pollMs);
  bool ok = false;
  while (!(ok = done()) && Clock::now() < deadline) loop.exec();
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), &waiter), waiters_.end());
  return ok;
}

}  // namespace zvo::browser
