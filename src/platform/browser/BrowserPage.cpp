/*
 * Puts the rules shared by all back ends in front of a page's virtual primitives: work that needs
 * a settled document is refused while a load runs, and answers of an unexpected shape become
 * Protocol errors. Waits run a nested event loop, so a second call can arrive in the middle of a
 * load, and the loading flag is what turns it away. A snapshot is built and kept inside the page,
 * fetched in slices, then dropped there; parsing it needs no page.
 */
#include "platform/browser/BrowserPage.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/browser/SnapshotScript.h"

using nlohmann::json;

namespace zvo::browser {

namespace {

// Resets the loading flag however a request ends.
struct LoadingFlag {
  // The flag is set to false at the end, not restored, so two of these must not nest; the loading
  // check before each use sees to that.
  explicit LoadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~LoadingFlag() { flag_ = false; }
  bool& flag_;
};

// An answer of the browser without the fields we read is the browser refusing the call.
template <typename F>
auto guarded(F&& f) -> decltype(f()) {
  // Only JSON exceptions are translated, such as a missing index in at() or a wrong type in get();
  // a BrowserError passes through with its own kind.
  try {
    return f();
  } catch (const json::exception& e) {
    throw BrowserError(ErrorKind::Protocol, QStringLiteral("unexpected answer: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

BrowserPage::~BrowserPage() = default;

const std::vector<std::string>& BrowserPage::snapshotStyleNames() {
  // What the style reader, the border reader and the builder read of each element.
  static const std::vector<std::string> names = {
      "background-color", "background-image", "border-collapse",
      "border-top-style", "border-right-style", "border-bottom-style", "border-left-style",
      "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
      "border-top-color", "border-right-color", "border-bottom-color", "border-left-color",
      "color", "display", "filter", "font-family", "font-size", "font-style", "font-weight",
      "letter-spacing", "line-height", "list-style-image", "list-style-position", "list-style-type",
      "margin-top", "margin-right", "margin-bottom", "margin-left", "overflow",
      "padding-top", "padding-right", "padding-bottom", "padding-left",
      "page-break-after", "page-break-before", "position", "table-layout", "text-align",
      "text-decoration", "text-overflow", "text-transform", "text-underline-position",
      "vertical-align", "visibility", "writing-mode", "z-index", "zoom"};
  return names;
}

const std::vector<std::string>& BrowserPage::snapshotInlineNames() {
  // The inline style facts the readers test: margins, font size, background and borders.
  static const std::vector<std::string> names = {
      "margin", "margin-top", "margin-right", "margin-bottom", "margin-left", "font-size", "background-color",
      "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
      "border-top-style", "border-right-style", "border-bottom-style", "border-left-style",
      "border-top-color", "border-right-color", "border-bottom-color", "border-left-color"};
  return names;
}

const std::vector<std::string>& BrowserPage::snapshotAttributes() {
  static const std::vector<std::string> names = {
      "id", "colspan", "rowspan", "valign", "tdata", "format", "tclass", "tindex", "borderthin", "xformat",
      "pagerows", "border", "bordercolor", "bordercolorlight", "bordercolordark", "cellspacing", "cellpadding",
      "transcolor", "type", "value", "size"};
  return names;
}

// The caller's phrase carries its own verb: "a script is" gives "the page is loading; a script is
// refused".
void BrowserPage::refuseWhileLoading(const char* what) const {
  if (loading_)
    throw BrowserError(ErrorKind::Busy, QStringLiteral("the page is loading; %1 refused").arg(QLatin1String(what)));
}

LoadOutcome BrowserPage::load(const LoadRequest& request) {
  // The check has to come before the flag is raised, or the load would refuse itself.
  refuseWhileLoading("a new request is");
  LoadingFlag flag(loading_);
  return loadPage(request);
}

// Has no loading check, since a running load is what it ends; the flag falls when loadPage()
// returns.
void BrowserPage::stop() { stopPage(); }

QString BrowserPage::readyState() {
  // Calls the script directly because evaluate() would refuse it during a load.
  return guarded([&] {
    return QString::fromStdString(callFunction(QStringLiteral("function () { return document.readyState; }"),
                                               json::array(), limits().callMs)
                                      .get<std::string>());
  });
}

bool BrowserPage::clear() {
  refuseWhileLoading("clearing is");
  LoadRequest request;
  request.url = QStringLiteral("about:blank");
  request.limitMs = limits().blankMs;
  LoadOutcome outcome;
  {
    // The inner block lowers the flag before a late page gets its new target.
    LoadingFlag flag(loading_);
    outcome = loadPage(request);
  }
  if (outcome.complete()) return true;
  replaceTarget();
  return false;
}

void BrowserPage::release() {
  refuseWhileLoading("letting the document go is");
  guarded([&] { replaceTarget(); });
}

void BrowserPage::setAllowedFolder(const QString& folder) {
  QString clean;
  if (!folder.isEmpty()) {
    const QFileInfo info(folder);
    // canonicalFilePath() resolves links but answers an empty string for a missing path, and empty
    // means no local files; a missing folder therefore keeps its cleaned absolute path.
    clean = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
  }
  allowedFolder_ = clean;
  applyAllowedFolder(clean);
}

void BrowserPage::setViewport(const QSize& size) {
  // Each side stays at least 1 because capture() steps by these sizes, and a step of 0 would never
  // end its loops.
  viewport_ = size.expandedTo(QSize(1, 1));
  applyViewport(viewport_);
}

json BrowserPage::evaluate(const QString& function, const json& arguments) {
  refuseWhileLoading("a script is");
  // A lone value becomes the single argument, so 5 is passed as [5]; an array is the argument list
  // itself, so one array argument must be given as [[1, 2]].
  return guarded(
      [&] { return callFunction(function, arguments.is_array() ? arguments : json::array({arguments}), limits().callMs); });
}

Snapshot BrowserPage::snapshot() { return parseSnapshot(snapshotText()); }

SnapshotText BrowserPage::snapshotText() {
  refuseWhileLoading("a snapshot is");
  return guarded([&] { return takeSnapshotText(); });
}

Snapshot BrowserPage::parseSnapshot(SnapshotText&& text) {
  Snapshot result;
  result.bytes = qint64(text.text.size());
  result.doc = json::parse(text.text, nullptr, false);
  if (result.doc.is_discarded()) throw BrowserError(ErrorKind::Script, QStringLiteral("the snapshot is not JSON"));
  // Swapping frees the buffer at once, where clear() may keep its capacity; the caller's text is
  // empty afterwards.
  std::string().swap(text.text);
  return result;
}

SnapshotText BrowserPage::takeSnapshotText() {
  // Nothing here lifts the pause, not even when a later step throws.
  setScriptsPaused(true);
  const Limits& lim = limits();
  const json request = {{"styles", snapshotStyleNames()},
                        {"inline", snapshotInlineNames()},
                        {"attributes", snapshotAttributes()}};
  const json made = callFunction(QString::fromLatin1(snapshotScript()), json::array({request}), lim.snapshotMs);
  const qint64 length = made.at(0).get<qint64>();
  const QString drop = QString::fromLatin1(snapshotDropScript());
  // This counts characters before anything is transferred. UTF-8 may need more bytes, so the loop
  // checks again: 1000 letters "é" arrive as 2000 bytes.
  if (length > lim.maxSnapshotBytes) {
    callFunction(drop, json::array(), lim.callMs);
    throw BrowserError(ErrorKind::TooLarge, QStringLiteral("the snapshot has %1 characters").arg(length));
  }
  SnapshotText out;
  out.elementNames = made.at(1).get<std::vector<std::string>>();
  out.backgroundImages = made.at(2).get<bool>();
  std::string& text = out.text;
  text.reserve(size_t(length));
  const QString slice = QString::fromLatin1(snapshotSliceScript());
  for (qint64 from = 0; from < length;) {
    json part = callFunction(slice, json::array({from, lim.resultSliceChars}), lim.snapshotMs);
    const qint64 taken = part.at(1).get<qint64>();
    if (taken <= 0) break;
    text += part.at(0).get_ref<const std::string&>();
    // Advances by the characters the script reports, not by the bytes received: answers of 1000,
    // 1000 and 500 bring a length of 2500 to its end.
    from += taken;
    if (qint64(text.size()) > lim.maxSnapshotBytes) {
      // The page still holds the whole text, so it is dropped before the throw.
      callFunction(drop, json::array(), lim.callMs);
      throw BrowserError(ErrorKind::TooLarge, QStringLiteral("the snapshot passes %1 bytes").arg(lim.maxSnapshotBytes));
    }
  }
  callFunction(drop, json::array(), lim.callMs);
  return out;
}

void BrowserPage::pauseScripts() {
  refuseWhileLoading("pausing scripts is");
  guarded([&] { setScriptsPaused(true); });
}

void BrowserPage::resumeScripts() {
  guarded([&] { setScriptsPaused(false); });
}

std::vector<Picture> BrowserPage::capture(const QRect& docRect) {
  refuseWhileLoading("a picture is");
  std::vector<Picture> tiles;
  if (docRect.isEmpty()) return tiles;
  const int w = viewport_.width(), h = viewport_.height();
  // bottom() and right() are the last pixels inside the area, hence <=. An area of 2000 x 1000 at
  // (0, 0) with a 1024 x 768 viewport gives four tiles, the last cut to 976 x 232.
  for (int y = docRect.top(); y <= docRect.bottom(); y += h)
    for (int x = docRect.left(); x <= docRect.right(); x += w) {
      const QRect tile = QRect(x, y, w, h) & docRect;
      tiles.push_back(guarded([&] { return captureArea(tile, 2.0); }));
    }
  return tiles;
}

}  // namespace zvo::browser
