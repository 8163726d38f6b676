#pragma once
// The hidden browser form: one per task holder, holding one browser page. Every HTML, table,
// address and image item of the task is loaded through it, one at a time: RequestHtml loads the
// item's HTML text or address and waits (the item's extra wait, the request limit, the user
// closing the wait window), normalises the page, sizes the form to it and measures it; then the
// document's snapshot, its HTML text and a metafile of the page as the browser paints it can be
// taken, until WriteEmpty empties the page for the next item.
//
// The browser reads local files only inside one folder: an address's own folder, or, for HTML
// text, the folder of its base element (the host page's folder). Other local files are refused
// and named among the request's problems.
//
// Thread contract: the user-interface thread only. RequestHtml waits in a nested event loop, so
// script calls and timers run meanwhile; a request while one runs answers false.
// Errors: no call throws. A request that fails answers false; what went wrong with the last
// request (a failure, a time-out, a stopped script, refused files, a snapshot too large) is in
// Problems(), for the item's one warning.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "common/TypesUnit.h"
#include "common/ZvoMetafile.h"
#include "platform/browser/BrowserPage.h"

namespace zvox {

// The limits of content loading, in one place (tests lower them).
struct ContentLimits {
  int requestMs = 300000;          // one request, counted from its start
  int32_t waitWindowBytes = 50000;  // a task whose content is longer shows the wait window
  // A document whose snapshot is longer lets its browser target go before the snapshot is parsed
  // when its trees need no pictures from the page: the renderer's memory goes back before
  // zelvo's grows. Shorter ones keep it, so that the next item needs no new renderer.
  qint64 releaseSnapshotBytes = qint64(1) << 20;
  zvo::browser::Limits browser;    // the browser layer's own deadlines and sizes
};
const ContentLimits& contentLimits();
// Sets these and the browser layer's limits.
void setContentLimits(const ContentLimits& limits);

class TzvoWebForm : public QObject {
 public:
  explicit TzvoWebForm(QObject* owner = nullptr);
  ~TzvoWebForm() override;

  // Loads HTML text (strHTML) or an address (strUrl, "url:" in front dropped) and waits;
  // fOClassType is the item's kind, iWaitSecs its extra wait in milliseconds. The caller sets
  // Width and Height first. True when the page is loaded and measured.
  bool RequestHtml(const QString& strHTML, QString strUrl, TPRNClassType fOClassType, int iWaitSecs);
  // Replaces the document by an empty one.
  void WriteEmpty();
  // Lets the loaded document go with its browser target, so that the memory the browser held
  // for it goes back before the trees are built; nothing of the document can be read after.
  void ReleaseDocument();
  // The document's HTML: the document type and comments ahead of the root, then the root.
  QString getDocumentHTML();
  // The document's snapshot (taken once per request, on first use; the page's scripts are
  // paused from then on); null when there is no document or it cannot be taken (Problems()).
  const zvo::browser::Snapshot* getSnapshot();
  // The document's snapshot taken as getSnapshot takes it, handed over: the form keeps none,
  // and getSnapshot answers null until the next request. Empty when getSnapshot is null.
  // With letPageGo, a document whose snapshot reaches releaseSnapshotBytes and whose trees take
  // no pictures from the page has its HTML read into documentHTML and is let go
  // (ReleaseDocument) before the snapshot's text is parsed.
  std::optional<zvo::browser::Snapshot> TakeSnapshot(bool letPageGo = false, QString* documentHTML = nullptr);
  // The html element of the snapshot; null when there is none.
  const nlohmann::json* getHTML_Element();
  // The page as the browser paints it, pBodyMetaFileWidth x pBodyMetaFileHeight: as EMF bytes,
  // and drawn at its natural size into a white bitmap of the size given (the part that fits).
  // Empty (null) when it cannot be taken or the bitmap cannot be made.
  QByteArray getBrowserMetafile();
  QImage getPageBitmap(QSize size);
  // The browser page holding the loaded document, for pictures of single elements; null when
  // no document is loaded. The page metafile of the last getBrowserMetafile(), null before.
  zvo::browser::BrowserPage* LoadedPage() { return page_ && blHasDocument ? page_.get() : nullptr; }
  const TZvoMetafile* PageMetafile() const { return pageMetafile_.Empty() ? nullptr : &pageMetafile_; }
  // The transcolor attribute of the document's first image; empty when there is none.
  QString ReadImageTransColor();
  void restoreFontZoom();
  void getScreenDPI();
  void getIEuserAgent(const QString& userAgent);

  static bool IsStandardsMode(const QString& compatMode);
  static int CharsetToFontCharset(const QString& charset);

  // What went wrong with the last request, one cause a line; empty when nothing did.
  const QStringList& Problems() const { return problems_; }
  void AddProblem(const QString& problem);
  // The folder whose local files the last request could read; empty for none.
  QString AllowedFolder() const;

  // The form's size; the page is laid out this wide.
  int Width = 368;
  int Height = 111;

  TZvoRec* ZvoWeb = nullptr;
  bool blProgressOK = false;
  bool blBrowserZoomed = false;
  bool blFontZoomChanged = false;
  bool blOpticalZoomChanged = false;
  int32_t iFrameBeginCount = 0;
  int32_t iFrameOkCount = 0;
  int32_t pBodyMetaFileWidth = 0;
  int32_t pBodyMetaFileHeight = 0;
  uint8_t ftWebCharset = 1;
  bool blDocType = false;
  bool blFromURL = false;
  bool blHasDocument = false;  // a request has loaded a document that is still there

 private:
  zvo::browser::BrowserPage& page();
  bool request(const QString& html, const QString& url, TPRNClassType kind, int waitMs);
  void noteOutcome(const zvo::browser::LoadOutcome& outcome);
  std::vector<zvo::browser::Picture>& pictures();

  std::unique_ptr<zvo::browser::BrowserPage> page_;
  TZvoMetafile pageMetafile_;
  QStringList problems_;
  // Runs a step of reading the snapshot; a failure becomes a problem.
  template <typename F>
  void readingSnapshot(F&& step);

  std::optional<zvo::browser::Snapshot> snapshot_;
  bool snapshotTried_ = false;
  std::vector<zvo::browser::Picture> pictures_;
  bool picturesTried_ = false;
  bool requesting_ = false;
};

}  // namespace zvox
