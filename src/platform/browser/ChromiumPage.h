#pragma once
// BrowserPage on a page target of the process's browser (BrowserProcess), over the DevTools
// protocol. Dialogs and leave-page questions are dismissed, downloads, permissions and logins
// refused, window.print does nothing, and local files outside the allowed folder are refused
// by request interception.
#include <QStringList>
#include <memory>
#include <set>
#include <string>

#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserProcess.h"

namespace zvo::browser {

class ChromiumPage : public BrowserPage {
 public:
  ChromiumPage();
  ~ChromiumPage() override;

  // The target's id in the browser; empty before the first call.
  QString targetId() const { return QString::fromStdString(targetId_); }
  // Its session, for callers that speak the protocol to the target directly (the browser
  // tests and the snapshot benchmark); empty before the first call.
  std::string sessionId() const { return session_; }

 protected:
  LoadOutcome loadPage(const LoadRequest& request) override;
  void stopPage() override;
  void applyViewport(const QSize& size) override;
  void applyAllowedFolder(const QString& folder) override;
  nlohmann::json callFunction(const QString& function, const nlohmann::json& arguments, int timeoutMs) override;
  void setScriptsPaused(bool paused) override;
  void replaceTarget() override;
  Picture captureArea(const QRect& docRect, double scale) override;

 private:
  void ensureTarget();
  void closeTarget();
  void onEvent(const std::string& method, const nlohmann::json& params);
  void onRequestPaused(const nlohmann::json& params);
  void onCrashed();
  // A call on the page's session. A call that passes its deadline asks whether the renderer
  // still answers; one that does not is replaced (Crashed).
  nlohmann::json pageCall(const std::string& method, const nlohmann::json& params, Deadline deadline);
  bool answers(int ms);
  enum class Stall { Answering, ScriptStopped, Silent };
  // After a call passed its deadline: ends a running page script; a renderer that still does
  // not answer gets its target replaced.
  Stall recoverFromStall();
  void startNavigation(const QString& url);
  int worldContext(Deadline deadline);
  nlohmann::json runInWorld(const QString& function, const nlohmann::json& arguments, Deadline deadline);
  // Waits for the load begun: the navigation answered, no frame loading, a load event after
  // loadsBefore of them, the minimum time passed and the document complete.
  LoadResult waitLoaded(const LoadRequest& request, Deadline start, Deadline deadline, int loadsBefore);

  std::string targetId_;
  std::string session_;
  int generation_ = 0;
  bool crashed_ = false;
  std::string mainFrame_;
  int context_ = 0;
  std::set<std::string> loadingFrames_;
  int framesStarted_ = 0;
  int framesFinished_ = 0;
  int loadEvents_ = 0;
  bool navigateAnswered_ = true;
  bool sameDocument_ = false;
  QString navigateError_;
  QStringList refused_;
  QString folder_;
  QString blankAddress_;  // the folder address whose request gets an empty document
  bool scriptsPaused_ = false;
  bool inStallCheck_ = false;
  Stall lastStall_ = Stall::Answering;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // answers that come late check it
};

}  // namespace zvo::browser
