#include "html/WebFormUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "common/RegexHelpers.h"
#include "common/TextFont.h"
#include "common/WaitMessageUnit.h"
#include "common/ZvoMetafile.h"
#include "html/HtmlTrace.h"
#include "html/RenderTreeBuilder.h"

using nlohmann::json;
using zvo::browser::BrowserError;
using zvo::browser::LoadOutcome;
using zvo::browser::LoadRequest;
using zvo::browser::LoadResult;

namespace zvox {

namespace {

ContentLimits& limitsNow() {
  static ContentLimits limits;
  return limits;
}

// The page is laid out as wide as the form but stays one screen high: a viewport as tall as
// the content would make the browser paint all of it at once. Rectangles are document pixels.
constexpr int kScreenHeight = 768;

// The version the engine reads: the browser has no zoom commands to guard.
constexpr double kBrowserVersion = 11;

// The page's normal form: the document element does not scroll, the body has no border, an
// image item's body no padding, and a body without inline margins gets 2 pixels.
const char* const normalisePage = R"JS(
  const d = document, b = d.body, h = d.documentElement;
  if (!b) return null;
  b.setAttribute('scroll', 'no');
  if (h) h.style.overflow = 'hidden';
  b.style.borderStyle = 'none';
  b.style.borderWidth = '0px';
  if (image) b.style.padding = '0px';
  const s = b.style;
  if (!s.margin && !s.marginTop && !s.marginRight && !s.marginBottom && !s.marginLeft) s.margin = '2px';
)JS";

// Given to the load of HTML text: its document takes the normal form before its first layout,
// so that the form's layout is the only one. What the page's scripts change while loading is
// normalised again after the load.
const QString& normaliseWrittenScript() {
  static const QString script = QStringLiteral("function (image) {") + QLatin1String(normalisePage) + QLatin1Char('}');
  return script;
}

// Normalises the page and measures it, in one call. The size is the body's scroll size, its
// margins included (the page's picture must hold all of it); in quirks mode the body stretches
// to the viewport and scrolls the document, so its content is measured instead.
const char* const measurePage = R"JS(
  const quirks = d.compatMode === 'BackCompat';
  const cs = getComputedStyle(b), r = b.getBoundingClientRect();
  const range = d.createRange();
  range.selectNodeContents(b);
  const c = range.getBoundingClientRect();
  const right = Math.max(quirks ? 0 : r.right, c.right), bottom = Math.max(quirks ? 0 : r.bottom, c.bottom);
  let w = Math.ceil(right + window.scrollX + (parseFloat(cs.marginRight) || 0));
  let ht = Math.ceil(bottom + window.scrollY + (parseFloat(cs.marginBottom) || 0));
  w = Math.max(w, b.scrollWidth);
  if (!quirks) ht = Math.max(ht, b.scrollHeight);
  return {compatMode: d.compatMode || '', charset: d.characterSet || '', userAgent: navigator.userAgent,
          width: w, height: ht};
})JS";

const QString& normaliseScript() {
  static const QString script =
      QStringLiteral("function (image) {") + QLatin1String(normalisePage) + QLatin1String(measurePage);
  return script;
}

// The document type and comments ahead of the root element, then the root.
const char* const documentHtmlScript = R"JS(function () {
  let out = '';
  for (const n of document.childNodes) {
    if (n.nodeType === 10) out += new XMLSerializer().serializeToString(n);
    else if (n.nodeType === 8) out += '<!--' + n.data + '-->';
    else if (n.nodeType === 1) { out += n.outerHTML; break; }
  }
  return out;
})JS";

const char* const transColorScript = R"JS(function () {
  const i = document.images[0];
  return i ? (i.getAttribute('transcolor') || '') : '';
})JS";

// The local folder of a file address; empty for any other.
QString folderOfFileUrl(const QString& address, bool addressIsFolder) {
  const QUrl url(address.trimmed());
  if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return {};
  const QString path = url.toLocalFile();
  if (path.isEmpty()) return {};
  if (addressIsFolder || path.endsWith(QLatin1Char('/'))) return QDir::cleanPath(path);
  return QFileInfo(path).absolutePath();
}

}  // namespace

const ContentLimits& contentLimits() { return limitsNow(); }

void setContentLimits(const ContentLimits& limits) {
  limitsNow() = limits;
  zvo::browser::setLimits(limits.browser);
}

TzvoWebForm::TzvoWebForm(QObject* owner) : QObject(owner) {}

TzvoWebForm::~TzvoWebForm() {
  restoreFontZoom();
  try {
    page_.reset();
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "TzvoWebForm::~TzvoWebForm");
  }
}

zvo::browser::BrowserPage& TzvoWebForm::page() {
  if (!page_) page_ = zvo::browser::openPage();
  return *page_;
}

QString TzvoWebForm::AllowedFolder() const { return page_ ? page_->allowedFolder() : QString(); }

void TzvoWebForm::AddProblem(const QString& problem) {
  if (!problem.isEmpty() && !problems_.contains(problem)) problems_.append(problem);
}

bool TzvoWebForm::RequestHtml(const QString& strHTML, QString strUrl, TPRNClassType fOClassType, int iWaitSecs) {
  if (requesting_) {
    AddProblem(QStringLiteral("a load was asked for while another one was running"));
    return false;
  }
  requesting_ = true;
  bool ok = false;
  try {
    ok = request(strHTML, strUrl, fOClassType, iWaitSecs);
  } catch (const BrowserError& e) {
    AddProblem(e.message());
  } catch (const std::exception& e) {
    AddProblem(QString::fromUtf8(e.what()));
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "TzvoWebForm::RequestHtml");
  }
  requesting_ = false;
  return ok;
}

void TzvoWebForm::noteOutcome(const LoadOutcome& outcome) {
  const int seconds = (contentLimits().requestMs + 999) / 1000;
  switch (outcome.result) {
    case LoadResult::Complete:
    case LoadResult::GaveUp: break;
    case LoadResult::TimedOut:
      AddProblem(QStringLiteral("the content did not finish loading within %1 s; what had loaded is used").arg(seconds));
      break;
    case LoadResult::Failed:
      AddProblem(QStringLiteral("the content could not be loaded (%1)").arg(outcome.errorText));
      break;
    case LoadResult::Crashed:
      AddProblem(QStringLiteral("the browser's page crashed or stopped answering (%1)").arg(outcome.errorText));
      break;
    case LoadResult::BrowserDied:
      AddProblem(QStringLiteral("the browser ended while loading (%1); it is started again for the next item")
                     .arg(outcome.errorText));
      break;
  }
  if (outcome.scriptStopped) AddProblem(QStringLiteral("a script of the content did not end and was stopped"));
  if (!outcome.refusedFiles.isEmpty())
    AddProblem(QStringLiteral("local files outside the folder %1 were refused: %2")
                   .arg(AllowedFolder().isEmpty() ? QStringLiteral("(none)") : AllowedFolder(),
                        outcome.refusedFiles.join(QStringLiteral(", "))));
}

bool TzvoWebForm::request(const QString& strHTML, const QString& urlGiven, TPRNClassType kind, int waitMs) {
  problems_.clear();
  snapshot_.reset();
  snapshotTried_ = false;
  pictures_.clear();
  picturesTried_ = false;
  pageMetafile_ = TZvoMetafile();
  ftWebCharset = 1;
  iFrameBeginCount = iFrameOkCount = 0;
  blProgressOK = false;

  QString url = urlGiven;
  if (url.left(4).compare(QLatin1String("url:"), Qt::CaseInsensitive) == 0) url.remove(0, 4);
  blFromURL = !url.isEmpty();

  zvo::browser::BrowserPage& p = page();
  p.setViewport(QSize(std::max(1, Width), kScreenHeight));
  LoadRequest r;
  r.limitMs = contentLimits().requestMs;
  r.minimumMs = std::max(0, waitMs);
  LoadOutcome outcome;
  if (blFromURL) {
    p.setAllowedFolder(folderOfFileUrl(url, false));
    r.url = url;
    // Closing the wait window ends only an address's wait.
    TZvoRec* rec = ZvoWeb;
    r.giveUp = [rec] { return rec && rec->WtMessage && rec->WtMessage->ClosedByUser(); };
    outcome = p.load(r);
  } else {
    if (strHTML.trimmed().isEmpty()) return false;
    // The folder of the base element the host page's address gave the text, else the host
    // page's own folder.
    QString folder;
    const QString base = RegExFirstMatch(strHTML, QStringLiteral("<base +href *= *\"[^\"]*\""));
    if (!base.isEmpty()) {
      const int q = base.indexOf(QLatin1Char('"'));
      folder = folderOfFileUrl(base.mid(q + 1, base.size() - q - 2), true);
    } else if (ZvoWeb) {
      folder = folderOfFileUrl(ZvoWeb->fHttpHeader.strURI, true);
    }
    p.setAllowedFolder(folder);
    r.html = strHTML;
    r.written = normaliseWrittenScript();
    r.writtenArguments = json::array({kind == cdtImage});
    outcome = p.load(r);
  }
  blHasDocument = outcome.result != LoadResult::Crashed && outcome.result != LoadResult::BrowserDied;
  iFrameBeginCount = outcome.framesStarted;
  iFrameOkCount = outcome.framesFinished;
  blProgressOK = outcome.complete();
  noteOutcome(outcome);
  if (outcome.result == LoadResult::TimedOut && ZvoWeb && ZvoWeb->WtMessage && ZvoWeb->WtMessage->Visible())
    ZvoWeb->WtMessage->SetCaptionText(QStringLiteral("打开页面超时，正中断下载..."));
  if (outcome.result != LoadResult::Complete && outcome.result != LoadResult::TimedOut &&
      outcome.result != LoadResult::GaveUp)
    return false;

  const json page = p.evaluate(normaliseScript(), json::array({kind == cdtImage}));
  if (!page.is_object()) {
    AddProblem(QStringLiteral("the content has no body"));
    return false;
  }
  blDocType = IsStandardsMode(QString::fromStdString(page.value("compatMode", std::string())));
  ftWebCharset = uint8_t(CharsetToFontCharset(QString::fromStdString(page.value("charset", std::string()))));
  getScreenDPI();
  if (ZvoWeb && ZvoWeb->IEBrowserVersion.isEmpty())
    getIEuserAgent(QString::fromStdString(page.value("userAgent", std::string())));

  if (!blBrowserZoomed) {
    // The browser has no text size or zoom commands: it shows text at the middle size and
    // pages at 100 %, and nothing needs restoring.
    blBrowserZoomed = true;
    if (ZvoWeb) {
      ZvoWeb->BrowserFontZoom = cbfMiddle;
      ZvoWeb->BrowserOpticalZoom = 100;
    }
  }

  const int sw = page.value("width", 0), sh = page.value("height", 0);
  if (Width < sw) Width = sw;
  if (Height < sh) Height = sh;
  else if (Height > sh + 20) Height = sh + 20;
  if (p.viewport().width() != Width) p.setViewport(QSize(std::max(1, Width), kScreenHeight));
  pBodyMetaFileWidth = Width;
  pBodyMetaFileHeight = Height;
  return true;
}

void TzvoWebForm::WriteEmpty() {
  pageMetafile_ = TZvoMetafile();
  snapshot_.reset();
  snapshotTried_ = false;
  pictures_.clear();
  picturesTried_ = false;
  if (!page_ || !blHasDocument) return;
  try {
    // A page that does not empty in time gets a new target.
    page_->clear();
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "TzvoWebForm::WriteEmpty");
  }
  blHasDocument = false;
}

void TzvoWebForm::ReleaseDocument() {
  if (!page_ || !blHasDocument) return;
  blHasDocument = false;
  pictures_.clear();
  try {
    page_->release();
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "TzvoWebForm::ReleaseDocument");
  }
}

QString TzvoWebForm::getDocumentHTML() {
  if (!page_ || !blHasDocument) return {};
  try {
    const json v = page_->evaluate(QString::fromLatin1(documentHtmlScript));
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "TzvoWebForm::getDocumentHTML");
    return {};
  }
}

template <typename F>
void TzvoWebForm::readingSnapshot(F&& step) {
  try {
    step();
  } catch (const BrowserError& e) {
    if (e.kind() == zvo::browser::ErrorKind::TooLarge)
      AddProblem(QStringLiteral("the document is too large to be read (%1)").arg(e.message()));
    else
      AddProblem(QStringLiteral("the document could not be read (%1)").arg(e.message()));
  } catch (const std::exception& e) {
    AddProblem(QStringLiteral("the document could not be read (%1)").arg(QString::fromUtf8(e.what())));
  }
}

const zvo::browser::Snapshot* TzvoWebForm::getSnapshot() {
  if (!snapshotTried_ && page_ && blHasDocument) {
    snapshotTried_ = true;
    readingSnapshot([&] { snapshot_ = page_->snapshot(); });
  }
  return snapshot_ ? &*snapshot_ : nullptr;
}

std::optional<zvo::browser::Snapshot> TzvoWebForm::TakeSnapshot(bool letPageGo, QString* documentHTML) {
  if (letPageGo && !snapshotTried_ && page_ && blHasDocument) {
    snapshotTried_ = true;
    std::optional<zvo::browser::SnapshotText> text;
    readingSnapshot([&] { text = page_->snapshotText(); });
    if (text) {
      // The browser's memory for a large document goes back before zelvo's copy of it grows.
      if (qint64(text->text.size()) >= contentLimits().releaseSnapshotBytes &&
          !NeedsElementPictures(text->elementNames, text->backgroundImages)) {
        if (documentHTML) *documentHTML = getDocumentHTML();
        ReleaseDocument();
      }
      readingSnapshot([&] { snapshot_ = zvo::browser::BrowserPage::parseSnapshot(std::move(*text)); });
    }
  }
  getSnapshot();
  std::optional<zvo::browser::Snapshot> taken = std::move(snapshot_);
  snapshot_.reset();
  return taken;
}

const json* TzvoWebForm::getHTML_Element() {
  const zvo::browser::Snapshot* s = getSnapshot();
  if (!s) return nullptr;
  const auto root = s->doc.find("root");
  if (root == s->doc.end() || !root->is_object() || root->value("n", std::string()) != "html") return nullptr;
  return &*root;
}

std::vector<zvo::browser::Picture>& TzvoWebForm::pictures() {
  if (!picturesTried_ && page_ && blHasDocument && pBodyMetaFileWidth > 0 && pBodyMetaFileHeight > 0) {
    picturesTried_ = true;
    try {
      // What the pictures show stays as it is while they are taken.
      page_->pauseScripts();
      pictures_ = page_->capture(QRect(0, 0, pBodyMetaFileWidth, pBodyMetaFileHeight));
    } catch (const std::exception& e) {
      pictures_.clear();
      AddProblem(QStringLiteral("the page's picture could not be taken (%1)").arg(QString::fromUtf8(e.what())));
    }
  }
  return pictures_;
}

QByteArray TzvoWebForm::getBrowserMetafile() {
  const int w = pBodyMetaFileWidth, h = pBodyMetaFileHeight;
  if (w <= 0 || h <= 0) return {};
  try {
    std::vector<zvo::browser::Picture>& tiles = pictures();
    TZvoMetafile metafile = TZvoMetafile::CreateByWidthHeight(w, h, zvo::gdi::DeviceInfo::screen(QSize(w, h)));
    zvo::gdi::Canvas* canvas = metafile.FMetaCanvas();
    for (const zvo::browser::Picture& t : tiles) {
      const QRect& d = t.docRect;
      canvas->stretchBlt(zvo::gdi::Rect{d.left(), d.top(), d.left() + d.width(), d.top() + d.height()}, t.image,
                         zvo::gdi::Rect{0, 0, t.image.width(), t.image.height()});
    }
    if (blDocType) {
      // The page edge the browser draws in standards mode is painted over.
      canvas->setPen(zvo::gdi::Pen{zvo::gdi::PS_SOLID, 2, zvo::gdi::ColorRef(0x00FFFFFF)});
      canvas->setBrush(zvo::gdi::Brush{zvo::gdi::BS_NULL, zvo::gdi::ColorRef(0)});
      canvas->rectangle(zvo::gdi::Rect{1, 1, w, h});
    }
    metafile.StretchDrawTo(nullptr, zvo::gdi::Rect{});
    pageMetafile_ = TZvoMetafile::FromBytes(metafile.Bytes());
    return metafile.Bytes();
  } catch (const std::exception& e) {
    AddProblem(QStringLiteral("the page's picture could not be made (%1)").arg(QString::fromUtf8(e.what())));
    return {};
  }
}

QImage TzvoWebForm::getPageBitmap(QSize size) {
  const int w = pBodyMetaFileWidth, h = pBodyMetaFileHeight;
  if (w <= 0 || h <= 0 || size.isEmpty()) return {};
  std::vector<zvo::browser::Picture>& tiles = pictures();
  QImage bitmap(size, QImage::Format_RGB32);
  if (bitmap.isNull()) return {};
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const zvo::browser::Picture& t : tiles) painter.drawImage(t.docRect, t.image);
  if (blDocType) {
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(1, 1, w - 1, h - 1));
  }
  return bitmap;
}

QString TzvoWebForm::ReadImageTransColor() {
  if (!page_ || !blHasDocument) return {};
  try {
    const json v = page_->evaluate(QString::fromLatin1(transColorScript));
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "TzvoWebForm::ReadImageTransColor");
    return {};
  }
}

void TzvoWebForm::restoreFontZoom() {
  // Nothing was changed: the browser has no text size or zoom commands.
  blFontZoomChanged = false;
  blOpticalZoomChanged = false;
}

void TzvoWebForm::getScreenDPI() {
  // The browser lays pages out at 96 pixels per inch, at device scale 1.
  if (ZvoWeb) ZvoWeb->iHTMLScreenLogicalYDPI = 96;
}

void TzvoWebForm::getIEuserAgent(const QString& userAgent) {
  if (!ZvoWeb) return;
  ZvoWeb->IEBrowserVersion = userAgent;
  QString version;
  const QString lower = userAgent.toLower();
  if (userAgent.contains(QLatin1String("MSIE"))) {
    version = RegExFirstMatch(lower, QStringLiteral("msie *[\\d]+.[\\d]+"));
    version.remove(QLatin1String("msie"));
  } else if (userAgent.contains(QLatin1String(" rv:"))) {
    version = RegExFirstMatch(lower, QStringLiteral("rv: *[\\d]+.[\\d]+"));
    version.remove(QLatin1String("rv:"));
  }
  version.remove(QLatin1Char(' '));
  bool ok = false;
  const double v = version.toDouble(&ok);
  // A browser that names no such version is read as version 11.
  ZvoWeb->rIEBrowserVersion = ok ? v : kBrowserVersion;
}

bool TzvoWebForm::IsStandardsMode(const QString& compatMode) {
  if (compatMode.isEmpty()) return false;
  return compatMode.toLower() != QLatin1String("backcompat");
}

int TzvoWebForm::CharsetToFontCharset(const QString& charset) {
  static const std::pair<const char*, int> kParts[] = {
      {"unicode", 0},       {"utf-", 1},           {"windows-1252", 0}, {"shift_jis", 128},    {"ks_c_5601-1987", 129},
      {"euc-kr", 129},      {"gb2312", 134},       {"gbk", 134},        {"gb18030", 134},      {"big5", 136},
      {"windows-1253", 161}, {"windows-1254", 162}, {"windows-1255", 177}, {"windows-1256", 178}, {"windows-1257", 186},
      {"windows-1251", 204}, {"windows-874", 222},  {"windows-1250", 238}};
  const QString lower = charset.toLower();
  for (const auto& [part, set] : kParts)
    if (lower.contains(QLatin1String(part))) return set;
  return SystemDefaultCharset();
}

}  // namespace zvox
