#pragma once
// The one headless browser of the process, driven over --remote-debugging-pipe. It starts on
// first use and is kept; it runs with a temporary profile of its own (its configuration and cache
// folders too), which is removed when it ends (a profile left by a killed process is removed at the next start). The browser dies with
// the thread that started it (the user-interface thread, which lives as long as the process) and
// is ended by its pid; its helpers, in the process group it leads, go with it. As root it runs
// without its sandbox, which is logged once.
//
// Pages (ChromiumPage) use it; system code uses BrowserPage instead.
//
// Needs a QCoreApplication (the pipe is watched by the event loop); the browser is ended when
// it goes, or at exit.
// Thread contract: everything belongs to the thread of the first call; calls from another
// thread throw BrowserError(WrongThread). Waits run a nested QEventLoop on the pipe, so timers
// and other work of that thread go on while a call waits.
// Errors: call() throws BrowserError: Timeout past its deadline, Protocol when the browser
// answers with an error, BrowserDied when the process ends (the next call starts a new one),
// StartFailed when it cannot be started, Crashed when the session's target crashed.
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <sys/types.h>

#include "platform/browser/BrowserTypes.h"

class QEventLoop;

namespace zvo::browser {

class DevToolsPipe;

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;
inline Deadline deadlineIn(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

class BrowserProcess {
 public:
  using EventHandler = std::function<void(const std::string& method, const nlohmann::json& params)>;

  static BrowserProcess& instance();
  ~BrowserProcess();
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;

  // Starts the browser when it is not running.
  void ensureStarted();
  bool running() const;
  pid_t pid() const { return pid_; }
  // Counts starts; a page whose target belongs to an older start makes a new one.
  int generation() const { return generation_; }
  QString profileDir() const { return profile_; }

  // One call; session empty for the browser itself. Answers the call's result.
  nlohmann::json call(const std::string& method, const nlohmann::json& params, const std::string& session,
                      Deadline deadline);
  // A call whose answer is not awaited. answered, when given, gets the result or the error text
  // (empty on success) when the answer comes; it must not wait.
  using Answered = std::function<void(const nlohmann::json& result, const QString& error)>;
  void post(const std::string& method, const nlohmann::json& params, const std::string& session,
            Answered answered = {});

  // Events of one session go to its handler, which must not wait.
  void setSessionHandler(const std::string& session, EventHandler handler);
  void removeSessionHandler(const std::string& session);
  // Pending calls of the session fail with the kind given (a crashed or replaced target).
  void failSession(const std::string& session, ErrorKind kind, const QString& message);

  // A page target of ours: new windows that are not ours are closed. crashed runs when the
  // browser reports the target crashed.
  void adoptTarget(const std::string& targetId, std::function<void()> crashed);
  void forgetTarget(const std::string& targetId);
  // While a target of ours is being created, a new page target may be it.
  void creatingTarget(bool creating);

  // Runs the nested loop until done() answers true (checked after every message and every
  // pollMs, outside the message's handling, so done() may itself call) or the deadline
  // passes; answers whether done() did.
  bool waitUntil(const std::function<bool()>& done, Deadline deadline, int pollMs = 25);

  // Ends the browser by its pid and removes its profile.
  void stop();

 private:
  BrowserProcess();
  void start();
  void checkThread() const;
  void onMessage(std::string&& text);
  void onClosed();
  // Every call still waiting fails as the browser ended.
  void failPending();
  void reap(bool wait);
  void removeLeftoverProfiles();
  void wakeWaiters();

  struct Pending {
    bool done = false;
    nlohmann::json result;
    ErrorKind errorKind = ErrorKind::Protocol;
    QString error;
    bool failed = false;
    std::string session;
    QEventLoop* loop = nullptr;
  };
  struct Waiter {
    QEventLoop* loop;
  };

  pid_t pid_ = 0;
  int generation_ = 0;
  QString profile_;
  std::unique_ptr<DevToolsPipe> pipe_;
  bool dead_ = true;
  long nextId_ = 1;
  std::map<long, Pending*> pending_;
  std::map<long, Answered> posted_;
  std::map<std::string, EventHandler> sessions_;
  std::map<std::string, std::function<void()>> targets_;
  std::set<std::string> strangers_;  // new page targets seen while one of ours was being made
  int creating_ = 0;
  std::vector<Waiter*> waiters_;
  const void* thread_ = nullptr;
  bool sandboxLogged_ = false;
  bool initialTargetSeen_ = false;  // the browser's own first tab is left alone
};

}  // namespace zvo::browser
