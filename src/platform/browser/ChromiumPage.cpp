/*
 * Drives one page target of the shared browser: makes it on demand, loads an address or HTML text
 * into it, runs functions in it and captures pictures. ensureTarget() comes before any page call;
 * closeTarget() forgets the ids, so the next call makes a new target. Commands go out through
 * pageCall(), which tells a slow page from a dead one after a timeout. Events come back through
 * onEvent(), which only updates flags, counters and the set of loading frames and posts replies.
 * waitLoaded() watches that state from the nested loop, and loadPage() turns the end of it into a
 * LoadOutcome.
 */
#include "platform/browser/ChromiumPage.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

#include "platform/browser/BrowserLog.h"

using nlohmann::json;

namespace zvo::browser {

namespace {

// window.print must not reach a printer dialog; the page keeps a harmless function.
const char* const printOff = "window.print = function () {};";

const char* const readyStateScript = "function () { return document.readyState; }";

Deadline earlier(Deadline a, Deadline b) { return std::min(a, b); }

BrowserProcess& process() { return BrowserProcess::instance(); }

}  // namespace

std::unique_ptr<BrowserPage> openPage() { return std::make_unique<ChromiumPage>(); }

// No target is made here: the first call that needs one gets it from ensureTarget(), so an unused
// page costs the browser nothing.
ChromiumPage::ChromiumPage() = default;

ChromiumPage::~ChromiumPage() {
  // An exception leaving a destructor would end the program, so a failed close is only logged.
  try {
    closeTarget();
  } catch (const std::exception& e) {
    qCDebug(lcBrowser) << "closing a page:" << e.what();
  }
}

// Handlers go first, so no later event reaches a page that has let go of its target. A second call
// finds both ids empty and sends nothing. crashed_ is left as it is; ensureTarget() resets it.
void ChromiumPage::closeTarget() {
  BrowserProcess& b = process();
  if (!session_.empty()) b.removeSessionHandler(session_);
  if (!targetId_.empty()) {
    b.forgetTarget(targetId_);
    // Ids belong to one start of the browser. After a restart the old target is gone already and
    // its id means nothing to the new process.
    if (generation_ == b.generation() && b.running()) b.post("Target.closeTarget", {{"targetId", targetId_}}, {});
  }
  session_.clear();
  targetId_.clear();
  context_ = 0;
}

// Makes the page usable, or keeps the target it has. A new target starts as about:blank, so
// whatever was loaded before is lost. The creation and all set-up calls share one deadline of
// callMs.
void ChromiumPage::ensureTarget() {
  BrowserProcess& b = process();
  b.ensureStarted();
  // ensureStarted() has to run before this check, since it may start a new browser and so raise
  // the generation that makes the old session stale.
  if (!session_.empty() && generation_ == b.generation() && !crashed_) return;
  closeTarget();
  const Deadline d = deadlineIn(limits().callMs);
  b.creatingTarget(true);
  try {
    targetId_ = b.call("Target.createTarget", {{"url", "about:blank"}}, {}, d).at("targetId").get<std::string>();
    // Adopted while creatingTarget is still on, so the target is known as ours before the mark is
    // taken back. The catch below takes it back too, or it would stay on after a failure.
    b.adoptTarget(targetId_, [this] { onCrashed(); });
  } catch (...) {
    b.creatingTarget(false);
    throw;
  }
  b.creatingTarget(false);
  generation_ = b.generation();
  // Has to be cleared before the set-up below, because pageCall() refuses every call while
  // crashed_ is set. A fresh target also runs scripts and has no loading frames, whatever the old
  // one had.
  crashed_ = false;
  scriptsPaused_ = false;
  loadingFrames_.clear();
  // A target left half set up is closed, so the next call makes a whole one.
  try {
    session_ = b.call("Target.attachToTarget", {{"targetId", targetId_}, {"flatten", true}}, {}, d)
                   .at("sessionId")
                   .get<std::string>();
    // Set before Page.enable, so the first events of the page already find their handler.
    b.setSessionHandler(session_, [this](const std::string& m, const json& p) { onEvent(m, p); });
    pageCall("Page.enable", {}, d);
    pageCall("Inspector.enable", {}, d);
    // Zero buffer sizes keep the browser from holding response bodies for us, and without the
    // cache each load fetches its files anew.
    pageCall("Network.enable", {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}}, d);
    pageCall("Network.setCacheDisabled", {{"cacheDisabled", true}}, d);
    // From here on every request stops until onRequestPaused() answers it, and every login
    // question until onEvent() does. Without an answer the load would hang.
    pageCall("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}, {"handleAuthRequests", true}}, d);
    const QSize v = viewport();
    pageCall("Emulation.setDeviceMetricsOverride",
             {{"width", v.width()}, {"height", v.height()}, {"deviceScaleFactor", 1}, {"mobile", false}}, d);
    // This covers documents yet to come; the evaluate call after it covers the blank one that is
    // already there.
    pageCall("Page.addScriptToEvaluateOnNewDocument", {{"source", printOff}}, d);
    pageCall("Runtime.evaluate", {{"expression", printOff}}, d);
    mainFrame_ = pageCall("Page.getFrameTree", {}, d).at("frameTree").at("frame").at("id").get<std::string>();
  } catch (...) {
    closeTarget();
    throw;
  }
}

// Reached from the target's crash callback and from the session's own events, so it may run twice
// for one crash. It must not wait: it sets the flag and fails the pending calls, which ends their
// waits. The dead target stays until the next ensureTarget() replaces it.
void ChromiumPage::onCrashed() {
  crashed_ = true;
  qCWarning(lcBrowser) << "a page's renderer crashed";
  process().failSession(session_, ErrorKind::Crashed, QStringLiteral("the page's renderer crashed"));
}

// Runs while a message is being handled and must not wait, so each reply is posted and never
// called.
void ChromiumPage::onEvent(const std::string& method, const json& params) {
  BrowserProcess& b = process();
  qCDebug(lcBrowser) << "event" << method.c_str()
                     << (method == "Network.loadingFailed" ? params.dump().c_str() : "");
  if (method == "Page.javascriptDialogOpening") {
    // Nobody can answer: every question is declined, and leaving a page is always allowed.
    const bool leave = params.value("type", std::string()) == "beforeunload";
    b.post("Page.handleJavaScriptDialog", {{"accept", leave}}, session_);
  } else if (method == "Page.loadEventFired") {
    ++loadEvents_;
  } else if (method == "Page.frameStartedLoading") {
    // The set keeps the counts right when an event repeats: a frame counts as started only when it
    // is newly inserted, and as finished only when it was in the set.
    if (loadingFrames_.insert(params.value("frameId", std::string())).second) ++framesStarted_;
  } else if (method == "Page.frameStoppedLoading") {
    if (loadingFrames_.erase(params.value("frameId", std::string()))) ++framesFinished_;
  } else if (method == "Page.frameDetached") {
    // A removed frame sends no stop event that could be relied on, so it leaves the set here
    // without counting as finished. With three frames started, one detached and two stopped, the
    // counts are 3 and 2 and the set is empty.
    loadingFrames_.erase(params.value("frameId", std::string()));
  } else if (method == "Page.frameNavigated") {
    const json& frame = params.at("frame");
    // Only the main frame has no parent. Its new document takes our isolated world with it, so the
    // context is made again at the next use.
    if (!frame.contains("parentId")) {
      mainFrame_ = frame.value("id", mainFrame_);
      context_ = 0;
    }
  } else if (method == "Fetch.requestPaused") {
    onRequestPaused(params);
  } else if (method == "Fetch.authRequired") {
    // Login questions are cancelled, since no one is there to type a name and password.
    b.post("Fetch.continueWithAuth",
           {{"requestId", params.value("requestId", std::string())},
            {"authChallengeResponse", {{"response", "CancelAuth"}}}},
           session_);
  } else if (method == "Inspector.targetCrashed" || method == "Inspector.detached") {
    onCrashed();
  }
}

// Each path through here posts exactly one answer: fulfil, fail or continue. A path without one
// would leave the request paused and its frame loading until the limit.
void ChromiumPage::onRequestPaused(const json& params) {
  BrowserProcess& b = process();
  const std::string id = params.value("requestId", std::string());
  const QUrl url(QString::fromStdString(params.at("request").value("url", std::string())));
  // Holds for one document request only: the address is cleared at once, so a later request for
  // the folder goes through the file check below.
  if (!blankAddress_.isEmpty() && url == QUrl(blankAddress_) &&
      params.value("resourceType", std::string()) == "Document") {
    // The empty document at the folder's address comes from us: the folder itself is not read.
    blankAddress_.clear();
    b.post("Fetch.fulfillRequest",
           {{"requestId", id},
            {"responseCode", 200},
            {"responseHeaders", json::array({{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}})},
            {"body", QByteArray("<!DOCTYPE html><html><head></head><body></body></html>").toBase64().toStdString()}},
           session_);
    return;
  }
  if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // Links are followed first, so no link inside the folder reaches a file outside it.
    const QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    // The added slash keeps neighbours with the same beginning out: for /a/b the file /a/b/x.png
    // is inside, /a/bc/x.png is not. With no folder set, every local file is refused.
    const bool inside = !folder_.isEmpty() &&
                        (real == folder_ || real.startsWith(folder_.endsWith(QLatin1Char('/')) ? folder_ : folder_ + QLatin1Char('/')));
    if (!inside) {
      // The path is noted as the page asked for it, not with its links resolved.
      if (!refused_.contains(path)) refused_.append(path);
      b.post("Fetch.failRequest", {{"requestId", id}, {"errorReason", "AccessDenied"}}, session_);
      return;
    }
  }
  b.post("Fetch.continueRequest", {{"requestId", id}}, session_);
}

// Goes to the process directly and not through pageCall(), whose timeout handling would start
// another stall check. Any BrowserError counts as no answer.
bool ChromiumPage::answers(int ms) {
  try {
    process().call("Runtime.evaluate", {{"expression", "1"}}, session_, deadlineIn(ms));
    return true;
  } catch (const BrowserError&) {
    return false;
  }
}

// Tells why a call timed out, in two steps. With answerMs at 3000 the page first gets 750 ms to
// answer; if it stays silent its script is ended and it gets the full 3000 ms. A page that is
// still silent loses its target.
ChromiumPage::Stall ChromiumPage::recoverFromStall() {
  if (crashed_ || session_.empty() || !process().running()) return Stall::Silent;
  const int quick = std::max(1, limits().answerMs / 4);
  if (answers(quick)) return Stall::Answering;
  // A script of the page still runs: end it, then the renderer answers again.
  process().post("Runtime.terminateExecution", {}, session_);
  if (answers(limits().answerMs)) return Stall::ScriptStopped;
  qCWarning(lcBrowser) << "a page stopped answering; its target is replaced";
  crashed_ = true;
  // Must come before closeTarget(), which clears the session id that the waiting calls are found
  // by.
  process().failSession(session_, ErrorKind::Crashed, QStringLiteral("the page stopped answering"));
  closeTarget();
  return Stall::Silent;
}

// Only a timeout leads to a stall check. If the page turns out alive, with or without a script
// ended, the Timeout itself goes on to the caller; if it is silent, the caller gets Crashed
// instead. The finding stays in lastStall_ for loadPage().
json ChromiumPage::pageCall(const std::string& method, const json& params, Deadline deadline) {
  if (crashed_) throw BrowserError(ErrorKind::Crashed, QStringLiteral("the page's renderer crashed"));
  try {
    return process().call(method, params, session_, deadline);
  } catch (const BrowserError& e) {
    // Waits let other work of the thread run, so another call may time out during a check. It then
    // passes its timeout on and starts no second check.
    if (e.kind() != ErrorKind::Timeout || inStallCheck_) throw;
    inStallCheck_ = true;
    const Stall stall = recoverFromStall();
    inStallCheck_ = false;
    lastStall_ = stall;
    if (stall == Stall::Silent) throw BrowserError(ErrorKind::Crashed, QStringLiteral("the page stopped answering"));
    throw;
  }
}

// Zero means there is no world yet, or that its document is gone. An isolated world shares the
// document with the page's scripts but has globals of its own. The odd spelling of the access
// parameter is the protocol's own.
int ChromiumPage::worldContext(Deadline deadline) {
  if (context_ == 0)
    context_ = pageCall("Page.createIsolatedWorld",
                        {{"frameId", mainFrame_}, {"worldName", "zelvo"}, {"grantUniveralAccess", false}}, deadline)
                   .at("executionContextId")
                   .get<int>();
  return context_;
}

// Arguments must be an array; each element becomes one parameter of the function. The result comes
// back as JSON by value, and a function that returns nothing gives null. Promises are not awaited.
// An exception in the function becomes a Script error.
json ChromiumPage::runInWorld(const QString& function, const json& arguments, Deadline deadline) {
  json args = json::array();
  for (const json& a : arguments) args.push_back({{"value", a}});
  const std::string fn = function.toStdString();
  for (int attempt = 0;; ++attempt) {
    const int context = worldContext(deadline);
    json answer;
    try {
      answer = pageCall("Runtime.callFunctionOn",
                        {{"functionDeclaration", fn}, {"arguments", args}, {"executionContextId", context},
                         {"returnByValue", true}, {"awaitPromise", false}},
                        deadline);
    } catch (const BrowserError& e) {
      // The document changed under the world: make it again once.
      if (e.kind() == ErrorKind::Protocol && attempt == 0 && e.message().contains(QLatin1String("context"))) {
        context_ = 0;
        continue;
      }
      throw;
    }
    if (auto ex = answer.find("exceptionDetails"); ex != answer.end()) {
      std::string text = ex->value("text", std::string("exception"));
      // The description names the error and is preferred; the plain text is often no more than
      // "Uncaught".
      if (ex->contains("exception")) text = (*ex)["exception"].value("description", text);
      throw BrowserError(ErrorKind::Script, QString::fromStdString(text));
    }
    const json& result = answer["result"];
    return result.contains("value") ? result["value"] : json();
  }
}

// The timeout starts after ensureTarget(), so making a target does not use it up. If the old
// target was lost, the function runs in the new blank page.
json ChromiumPage::callFunction(const QString& function, const json& arguments, int timeoutMs) {
  ensureTarget();
  return runInWorld(function, arguments, deadlineIn(timeoutMs));
}

void ChromiumPage::setScriptsPaused(bool paused) {
  ensureTarget();
  if (paused == scriptsPaused_) return;
  pageCall("Emulation.setScriptExecutionDisabled", {{"value", paused}}, deadlineIn(limits().callMs));
  // Noted only after the call succeeded, so a failed change is tried again next time.
  scriptsPaused_ = paused;
}

// Only closes the old target; the empty session id makes the next ensureTarget() build a new one.
void ChromiumPage::replaceTarget() {
  qCDebug(lcBrowser) << "a page's target is replaced";
  closeTarget();
}

void ChromiumPage::applyViewport(const QSize& size) {
  BrowserProcess& b = process();
  if (session_.empty() || generation_ != b.generation() || crashed_ || !b.running()) return;  // set when made
  pageCall("Emulation.setDeviceMetricsOverride",
           {{"width", size.width()}, {"height", size.height()}, {"deviceScaleFactor", 1}, {"mobile", false}},
           deadlineIn(limits().callMs));
}

// Compared as text with paths whose links are resolved, so the folder has to be given in its
// resolved form too.
void ChromiumPage::applyAllowedFolder(const QString& folder) { folder_ = folder; }

// Posted and not called, so it also works on a page that no longer answers.
void ChromiumPage::stopPage() {
  BrowserProcess& b = process();
  if (!session_.empty() && generation_ == b.generation() && b.running()) b.post("Page.stopLoading", {}, session_);
}

// The area is scrolled to first, because the capture does not reach beyond the viewport. The clip
// is in document pixels and the scale multiplies it: 100 by 50 at scale 2 gives an image of 200 by
// 100.
Picture ChromiumPage::captureArea(const QRect& docRect, double scale) {
  ensureTarget();
  const Deadline d = deadlineIn(limits().callMs);
  runInWorld(QStringLiteral("function (x, y) { window.scrollTo(x, y); }"), json::array({docRect.x(), docRect.y()}), d);
  const json shot = pageCall("Page.captureScreenshot",
                             {{"format", "png"},
                              {"clip", {{"x", docRect.x()}, {"y", docRect.y()}, {"width", docRect.width()},
                                        {"height", docRect.height()}, {"scale", scale}}},
                              {"fromSurface", true},
                              {"captureBeyondViewport", false}},
                             d);
  Picture picture;
  picture.docRect = docRect;
  picture.scale = scale;
  // The bytes are decoded in place without a copy, so shot has to live until loadFromData() is
  // done.
  const std::string& data = shot.at("data").get_ref<const std::string&>();
  picture.image.loadFromData(QByteArray::fromBase64(QByteArray::fromRawData(data.data(), qsizetype(data.size()))), "PNG");
  if (picture.image.isNull()) throw BrowserError(ErrorKind::Protocol, QStringLiteral("the picture is not readable"));
  return picture;
}

// Only sends the navigation. The flags are reset before it goes out, so waitLoaded() cannot take
// the previous answer for this one.
void ChromiumPage::startNavigation(const QString& url) {
  navigateAnswered_ = false;
  sameDocument_ = false;
  navigateError_.clear();
  std::weak_ptr<int> alive = life_;
  const int generation = generation_;
  process().post("Page.navigate", {{"url", url.toStdString()}}, session_,
                 [this, alive, generation](const json& result, const QString& error) {
                   // The answer may come after the page is destroyed or the browser restarted. The
                   // weak pointer is tested first, before any member is touched.
                   if (alive.expired() || generation != generation_) return;
                   navigateAnswered_ = true;
                   qCDebug(lcBrowser) << "navigated" << error << result.dump().c_str();
                   // A move within the document brings no load event.
                   if (error.isEmpty() && !result.contains("loaderId")) sameDocument_ = true;
                   if (!error.isEmpty())
                     navigateError_ = error;
                   else if (result.value("isDownload", false))
                     navigateError_ = QStringLiteral("the address is a download, which is refused");
                   else if (result.contains("errorText"))
                     navigateError_ = QString::fromStdString(result.value("errorText", std::string()));
                 });
}

// loadsBefore must be read before the load is set off: with 4 given, the wait needs the count to
// reach 5. A load is over when the navigation is answered, no frame is loading, the load event
// came and minimumMs has passed.
LoadResult ChromiumPage::waitLoaded(const LoadRequest& request, Deadline start, Deadline deadline, int loadsBefore) {
  BrowserProcess& b = process();
  const Deadline earliest = start + std::chrono::milliseconds(std::max(0, request.minimumMs));
  bool gaveUp = false;
  for (;;) {
    const bool settled = b.waitUntil(
        [&] {
          if (crashed_ || !b.running()) return true;
          if (request.giveUp && request.giveUp()) return gaveUp = true;
          if (navigateAnswered_ && !navigateError_.isEmpty()) return true;
          return navigateAnswered_ && loadingFrames_.empty() && (loadEvents_ > loadsBefore || sameDocument_) &&
                 Clock::now() >= earliest;
        },
        deadline);
    // A crash or an ended browser also ends the wait as settled, so both are ruled out before the
    // other results are looked at.
    if (crashed_) return LoadResult::Crashed;
    if (!b.running()) return LoadResult::BrowserDied;
    if (!settled) return LoadResult::TimedOut;
    if (gaveUp) {
      stopPage();
      return LoadResult::GaveUp;
    }
    if (!navigateError_.isEmpty()) return LoadResult::Failed;
    // A written document says "complete" while its pictures still load; its load event
    // comes after them.
    const json state = runInWorld(QString::fromLatin1(readyStateScript), json::array(),
                                  earlier(deadline, deadlineIn(limits().callMs)));
    if (state.is_string() && state.get<std::string>() == "complete") return LoadResult::Complete;
    // Complete documents follow their frames closely; look again shortly.
    b.waitUntil([&] { return crashed_ || !b.running(); }, earlier(deadline, deadlineIn(30)));
    if (Clock::now() >= deadline) return LoadResult::TimedOut;
  }
}

// Errors become results in the outcome, except WrongThread, which is thrown on as a mistake of the
// caller. HTML text takes two loads: an empty document first, then the text written into it.
LoadOutcome ChromiumPage::loadPage(const LoadRequest& request) {
  LoadOutcome out;
  LoadResult result = LoadResult::Failed;
  // Reset so that after a timeout it tells whether a call of this load has already found and ended
  // a stuck script.
  lastStall_ = Stall::Answering;
  try {
    try {
      ensureTarget();
    } catch (const BrowserError& e) {
      // A browser that ended under the first calls is started once more.
      if (e.kind() != ErrorKind::BrowserDied) throw;
      ensureTarget();
    }
  } catch (const json::exception& e) {
    out.result = LoadResult::Failed;
    out.errorText = QStringLiteral("unexpected answer: ") + QString::fromUtf8(e.what());
    return out;
  } catch (const BrowserError& e) {
    if (e.kind() == ErrorKind::WrongThread) throw;
    // A browser that could not be started counts as BrowserDied. A timeout here is Failed and not
    // TimedOut, since the request's own time has not begun.
    out.result = e.kind() == ErrorKind::BrowserDied || e.kind() == ErrorKind::StartFailed ? LoadResult::BrowserDied
                                                                                           : LoadResult::Failed;
    out.errorText = e.message();
    return out;
  }
  // The request's time starts once the page is there: starting the browser has a limit of
  // its own.
  const Deadline start = Clock::now();
  const Deadline deadline = start + std::chrono::milliseconds(std::max(0, request.limitMs));
  refused_.clear();
  // Not reset again between the empty document and the written one, so the counts cover both.
  framesStarted_ = framesFinished_ = 0;
  loadingFrames_.clear();
  try {
    // The setting belongs to the target and would otherwise carry over from the document before.
    setScriptsPaused(false);
    if (!request.html.isNull()) {
      // An empty document at the allowed folder's address, so relative file references
      // resolve there; it has ten seconds at most.
      const QString base = folder_.isEmpty() ? QStringLiteral("about:blank")
                                             : QUrl::fromLocalFile(folder_ + QLatin1Char('/')).toString();
      int loads = loadEvents_;
      blankAddress_ = folder_.isEmpty() ? QString() : base;
      startNavigation(base);
      // Takes over giveUp alone. minimumMs is left to the second wait, which measures it from the
      // same start.
      LoadRequest blank;
      blank.giveUp = request.giveUp;
      result = waitLoaded(blank, start, earlier(deadline, deadlineIn(limits().blankMs)), loads);
      if (result == LoadResult::Complete) {
        const Deadline d = deadline;
        // Read again before the document is opened, so the second wait needs the load event of the
        // written text and not that of the empty page.
        loads = loadEvents_;
        runInWorld(QStringLiteral("function () { document.open(); }"), json::array(), d);
        const int slice = std::max(1, limits().htmlSliceChars);
        const QString& html = request.html;
        for (qsizetype from = 0; from < html.size();) {
          qsizetype n = std::min<qsizetype>(slice, html.size() - from);
          // A character outside the basic plane takes two units, and cutting between them would
          // spoil it in the conversion to UTF-8. With slices of 4 and a pair at positions 3 and 4,
          // the first slice ends at 3 and the pair goes into the next.
          if (from + n < html.size() && html.at(from + n - 1).isHighSurrogate()) --n;
          // With slices of one unit the step back leaves nothing; without this the loop would
          // never advance.
          if (n <= 0) n = 1;
          runInWorld(QStringLiteral("function (s) { (globalThis.__zelvoHtml ||= []).push(s); }"),
                     json::array({html.mid(from, n).toStdString()}), d);
          from += n;
        }
        // Written in one call: a slice written by a call of its own would have the document
        // laid out again before the next, and a long table's layouts then grow with the square
        // of its rows.
        QString write = QStringLiteral("function (...args) { const h = globalThis.__zelvoHtml || [];"
                                       " delete globalThis.__zelvoHtml; for (const s of h) document.write(s);"
                                       " document.close();");
        if (!request.written.isEmpty()) write += QStringLiteral(" (") + request.written + QStringLiteral(")(...args);");
        runInWorld(write + QStringLiteral(" }"),
                   request.writtenArguments.is_array() ? request.writtenArguments : json::array(), d);
        // The navigation flags still hold the answer for the empty page, so this wait rests on the
        // load event and the frames.
        result = waitLoaded(request, start, deadline, loads);
      } else if (result == LoadResult::TimedOut) {
        // A page that cannot even show an empty document is not trusted with the next one.
        out.errorText = QStringLiteral("the empty page did not load");
        stopPage();
        closeTarget();
        result = LoadResult::Failed;
      }
    } else {
      const int loads = loadEvents_;
      startNavigation(request.url);
      result = waitLoaded(request, start, deadline, loads);
    }
  } catch (const json::exception& e) {
    out.errorText = QStringLiteral("unexpected answer: ") + QString::fromUtf8(e.what());
    result = LoadResult::Failed;
  } catch (const BrowserError& e) {
    if (e.kind() == ErrorKind::WrongThread) throw;
    out.errorText = e.message();
    switch (e.kind()) {
      case ErrorKind::Timeout: result = LoadResult::TimedOut; break;
      case ErrorKind::Crashed: result = LoadResult::Crashed; break;
      case ErrorKind::BrowserDied: result = LoadResult::BrowserDied; break;
      default: result = LoadResult::Failed; break;
    }
  }
  if (result == LoadResult::TimedOut) {
    // What the browser has stays; a script still running is ended. Found by the call that
    // timed out already, or looked for here.
    // Stopping comes first: while a navigation is under way the target takes no other call.
    stopPage();
    Stall stall = lastStall_;
    // Answering is also the starting value, so the page is asked now. A script that pageCall()
    // already ended is not looked for again.
    if (stall == Stall::Answering) stall = recoverFromStall();
    if (stall == Stall::ScriptStopped) out.scriptStopped = true;
    if (stall == Stall::Silent) {
      result = LoadResult::Crashed;
      out.errorText = QStringLiteral("the page stopped answering");
    } else if (out.errorText.isEmpty()) {
      out.errorText = QStringLiteral("the page did not finish loading in time");
    }
  }
  if (result == LoadResult::Failed && navigateError_.contains(QLatin1String("ERR_ABORTED"))) {
    // A renderer that crashes aborts its navigation; the crash is reported just after.
    BrowserProcess& b = process();
    b.waitUntil([&] { return crashed_ || !b.running(); }, deadlineIn(std::max(1, limits().answerMs / 4)));
    if (crashed_) {
      result = LoadResult::Crashed;
      out.errorText = QStringLiteral("the page's renderer crashed");
    } else if (!b.running()) {
      result = LoadResult::BrowserDied;
      out.errorText = QStringLiteral("the browser ended");
    }
  }
  // An outcome that did not complete gets a text here if none was set above; a refused address
  // brings the browser's own reason.
  if (result == LoadResult::Failed && out.errorText.isEmpty()) out.errorText = navigateError_;
  if (result == LoadResult::Crashed && out.errorText.isEmpty()) out.errorText = QStringLiteral("the page's renderer crashed");
  if (result == LoadResult::BrowserDied && out.errorText.isEmpty()) out.errorText = QStringLiteral("the browser ended");
  out.result = result;
  out.refusedFiles = refused_;
  out.framesStarted = framesStarted_;
  out.framesFinished = framesFinished_;
  out.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  return out;
}

}  // namespace zvo::browser
