#pragma once
// One page of the browser, as a hidden browser form uses it: loading an address or HTML text
// with deadlines, the document's snapshot, pictures of document areas, scripts of our own in
// a world the page's scripts cannot reach. ChromiumPage is the one back end; openPage() makes
// one. Each page has a target of its own in the process's browser.
//
// What the HTML engine uses of a browser, and where it finds it here:
//   navigating an address (no history, no cache), the ready state, busy, stop, frames
//     -> load(url), readyState(), stop(); a load ends when the document and all its frames
//        are complete (LoadOutcome counts the frames); the cache is off for every page
//   writing HTML text into a document -> load(html), in slices, never as script
//   script dialogs, new windows, downloads -> dismissed, closed, refused (ChromiumPage)
//   text size and optical zoom commands -> none: pages show at the middle size and 100 %
//   the document's body, all its elements in order, tag names, attributes (own ones too),
//     inline and computed styles, rectangles and client rectangles, offsets, inner text,
//     form control values, table spacing -> snapshot() (one JSON document, shared styles)
//   text ranges and their client rectangles per line box -> snapshot()'s "l" per text node
//   charset, compatibility mode, user agent, screen density -> snapshot()'s "doc", or
//     evaluate() of our own scripts
//   property puts on the body and the document element -> evaluate() in our own world
//   drawing the whole page or one element into a device -> capture() of a document area
//
// Thread contract: every call belongs to the thread of the first browser call (the
// user-interface thread). Waits run a nested event loop, so timers and script calls of that
// thread run meanwhile; a load, snapshot, script or picture asked for while this page is
// loading is refused (BrowserError Busy), never nested.
// Errors: load() answers its outcome and throws only Busy or WrongThread. Every other call
// throws BrowserError: Timeout past its deadline, Crashed when the renderer crashed or
// stopped answering (the page then gets a new target, and an empty document, at its next
// call), BrowserDied when the browser ended (its next call starts a new one), Script when one
// of our scripts threw, TooLarge for a snapshot beyond Limits::maxSnapshotBytes.
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/browser/BrowserTypes.h"

namespace zvo::browser {

class BrowserPage {
 public:
  virtual ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // ---- loading
  // Loads the request and waits until the document and all its frames are complete and
  // request.minimumMs has passed, until request.giveUp answers true, or until request.limitMs
  // has passed (loading is then stopped and a script still running is ended); the time counts
  // from when the page is ready to load (a browser being started has Limits::startMs). HTML
  // text goes into an empty document whose address is the allowed folder (about:blank without one), so
  // that its relative file references resolve there; it is written as call arguments in
  // slices of Limits::htmlSliceChars, never as script text. Page scripts run while loading.
  LoadOutcome load(const LoadRequest& request);
  bool loading() const { return loading_; }
  // Stops loading: the state the browser has stays.
  void stop();
  // "loading", "interactive" or "complete".
  QString readyState();
  // Replaces the document by an empty one within Limits::blankMs; a page that does not get
  // there in time is given a new target (which starts empty). Answers whether the empty
  // document came in time.
  bool clear();
  // Lets the document go with its target: the next call starts in a new, empty one. Unlike
  // clear(), the memory the document held goes back at once (its renderer ends when nothing
  // else is shown in it), at the cost of a new target for the next load.
  void release();

  // ---- local files
  // The one folder whose files (and subfolders') the page may read; any other local file is
  // refused and named in the load's refusedFiles. Empty: no local file at all.
  void setAllowedFolder(const QString& folder);
  QString allowedFolder() const { return allowedFolder_; }

  // ---- geometry
  // The layout viewport in document pixels, at device scale 1. 1024 x 768 until set.
  void setViewport(const QSize& size);
  QSize viewport() const { return viewport_; }

  // ---- our own scripts
  // Calls the function text with the arguments (each JSON value one argument, passed as a
  // value, never spliced into the text) in a world of our own: it shares the document with the
  // page but none of the page's script objects. Answers the function's result as JSON.
  nlohmann::json evaluate(const QString& function, const nlohmann::json& arguments = nlohmann::json::array());

  // ---- snapshot
  // Pauses the page's scripts (until resumeScripts() or the next load) and answers the laid-out
  // document. Shape (document pixels, each edge rounded to the nearest integer, halves up):
  //   {"doc": {"url", "compatMode", "characterSet", "userAgent", "dpi": 96,
  //            "scroll": [x, y], "viewport": [w, h],
  //            "bodyScroll": [w, h], "htmlScroll": [w, h]},
  //    "styles": [ {property: value, ...}, ... ],   the shared style table
  //    "root": node of the html element}
  // node, element: {"t": 1, "n": lower-case name, "s": index of its computed style,
  //   "i": index of its inline style (of snapshotInlineNames() only those it sets, as the
  //   browser writes them; absent without any),
  //   "a": {attribute: text} (only those of snapshotAttributes() it has),
  //   "r": [l, t, r, b] bounding rectangle, "cr": [[l, t, r, b], ...] client rectangles
  //   (absent when there is exactly one and it equals "r"), "o": [offsetLeft, offsetTop]
  //   (absent when both are 0), "e": 1 when its inner text is empty (no non-blank text with
  //   line boxes below it); an element without boxes has "r" [0, 0, 0, 0] and "cr" [],
  //   form controls: "type", "value" (input), "value", "rows" (textarea), "size",
  //   "multiple", "selectedIndex", "options": [{"text", "selected"}] (select),
  //   "c": [children, one per DOM child]}
  // node, text: {"t": 3, "v": its text, "l": [{"r": [l, t, r, b], "s": first, "e": end}, ...]
  //   (its line boxes and the characters [s, e) each holds; absent for blank or unrendered
  //   text),
  //   "ch": [[l, t, r, b] or null per character] (only under justified text)}
  // node, other: {"t": node type}.
  // Computed styles hold snapshotStyleNames(): colours "#rrggbb" or "transparent",
  // "writing-mode" "lr-tb", "tb-rl" or "tb-lr", "text-decoration" the decoration lines of the
  // element and its ancestors ("none" without any), "text-align" "left", "center", "right" or
  // "justify", lengths in px, "font-weight" a number.
  Snapshot snapshot();
  // The same in two steps: the text as it comes over (the page can be let go before the text
  // is parsed), then the text parsed (Script when it is no JSON).
  SnapshotText snapshotText();
  static Snapshot parseSnapshot(SnapshotText&& text);
  // Pauses the page's scripts (until resumeScripts() or the next load), so that what a
  // snapshot or a picture shows stays as it is.
  void pauseScripts();
  void resumeScripts();

  // ---- pictures
  // The document area as pictures at twice the page density, in tiles no larger than the
  // viewport, each scrolled into view and clipped to its part of the area (left to right,
  // top to bottom).
  std::vector<Picture> capture(const QRect& docRect);

  static const std::vector<std::string>& snapshotStyleNames();
  static const std::vector<std::string>& snapshotInlineNames();
  static const std::vector<std::string>& snapshotAttributes();

 protected:
  BrowserPage() = default;

  virtual LoadOutcome loadPage(const LoadRequest& request) = 0;
  virtual void stopPage() = 0;
  virtual void applyViewport(const QSize& size) = 0;
  virtual void applyAllowedFolder(const QString& folder) = 0;
  // Runs the function in our world within timeoutMs.
  virtual nlohmann::json callFunction(const QString& function, const nlohmann::json& arguments, int timeoutMs) = 0;
  virtual void setScriptsPaused(bool paused) = 0;
  // Drops the page's target; the next call makes a new one. A back end without targets has
  // nothing to drop.
  virtual void replaceTarget() {}
  // One picture of an area no larger than the viewport.
  virtual Picture captureArea(const QRect& docRect, double scale) = 0;

 private:
  void refuseWhileLoading(const char* what) const;
  SnapshotText takeSnapshotText();

  bool loading_ = false;
  QString allowedFolder_;
  QSize viewport_{1024, 768};
};

std::unique_ptr<BrowserPage> openPage();

}  // namespace zvo::browser
