#pragma once
// Values the browser layer hands out: limits, load requests and outcomes, pictures, snapshots
// and the one error type.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zvo::browser {

// Every wait of the layer ends by one of these; tests lower them through setLimits().
struct Limits {
  int startMs = 20000;        // the browser process answering its first call
  int callMs = 30000;         // one protocol call
  int blankMs = 10000;        // the empty start page of an HTML text
  int snapshotMs = 180000;    // the snapshot script and the fetching of its result
  int answerMs = 3000;        // a renderer asked whether it still answers after a stall
  qint64 maxSnapshotBytes = 512LL * 1024 * 1024;  // a larger snapshot fails its request
  int htmlSliceChars = 1 << 20;                   // HTML goes to the page in slices this long
  int resultSliceChars = 4 << 20;                 // and the snapshot comes back in these
};
const Limits& limits();
void setLimits(const Limits& limits);

enum class ErrorKind {
  Busy,         // a request on a page that is already loading
  Timeout,      // a call or wait passed its deadline
  Crashed,      // the page's renderer crashed or stopped answering; its target is replaced
  BrowserDied,  // the browser process ended; the next call starts a new one
  StartFailed,  // the browser could not be started
  Protocol,     // the browser refused a call (its message is kept)
  Script,       // a script of ours threw in the page
  TooLarge,     // a snapshot beyond Limits::maxSnapshotBytes
  WrongThread,  // every call belongs to the thread that first used the browser
};

class BrowserError : public std::runtime_error {
 public:
  BrowserError(ErrorKind kind, const QString& message)
      : std::runtime_error(message.toStdString()), kind_(kind) {}
  ErrorKind kind() const { return kind_; }
  QString message() const { return QString::fromStdString(what()); }

 private:
  ErrorKind kind_;
};

// What a page loads: an address, or HTML text written into an empty document.
struct LoadRequest {
  QString url;           // used when html is null
  QString html;          // HTML text; wins when not null
  // A function text run in our world with writtenArguments as soon as the HTML text is
  // written, before the document is first laid out: settings made there cost no second layout.
  QString written;
  nlohmann::json writtenArguments = nlohmann::json::array();
  int limitMs = 300000;  // the whole request, from its start
  int minimumMs = 0;     // the request does not end as complete before this much time
  // Polled while waiting; true ends the wait at once with LoadResult::GaveUp.
  std::function<bool()> giveUp;
};

enum class LoadResult {
  Complete,  // the document and all its frames finished loading
  TimedOut,  // the limit passed: loading was stopped and a running script ended
  GaveUp,    // giveUp answered true: loading was stopped
  Failed,    // the browser refused the address (errorText says why)
  Crashed,   // the renderer crashed or stopped answering; the page has a new target
  BrowserDied,
};

struct LoadOutcome {
  LoadResult result = LoadResult::Failed;
  QString errorText;         // the browser's reason for Failed, or what stopped the wait
  QStringList refusedFiles;  // local files outside the allowed folder, by path, once each
  int framesStarted = 0;     // frames (the main one included) that began loading
  int framesFinished = 0;
  bool scriptStopped = false;  // a page script was still running at the limit and was ended
  qint64 elapsedMs = 0;
  bool complete() const { return result == LoadResult::Complete; }
};

// A raster capture of a document area at twice the page density: image pixels are
// docRect * scale.
struct Picture {
  QRect docRect;  // document pixels
  QImage image;
  double scale = 2.0;
};

// What the snapshot script found; see BrowserPage::snapshot() for its shape.
struct Snapshot {
  nlohmann::json doc;
  qint64 bytes = 0;  // the size of the JSON text the page returned
};

// A snapshot as it came over, before its text is parsed, with what its reader may want to know
// first (whether the page is still needed, for one).
struct SnapshotText {
  std::string text;
  std::vector<std::string> elementNames;  // every element name met, lower case, once each
  bool backgroundImages = false;          // some element's computed background-image is not none
};

}  // namespace zvo::browser
