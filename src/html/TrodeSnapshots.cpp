/*
 * Takes pictures of page elements into tree nodes and draws them back from there. SnapshotElement
 * chooses the form: a name outside isBitmapName at zoom 100 goes to RenderElementMetafile, and the
 * rest becomes a bitmap filled from the page metafile or from captures. DrawTrodePicture later
 * looks for the metafile in memory, then the spilled file, then the bitmap, and draws the first it
 * finds. Both ways of taking a picture raise the same task counter, and its value names the spill
 * files.
 */
#include "html/TrodeSnapshots.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/BaseProcUnit.h"
#include "html/HtmlTrace.h"
#include "platform/browser/BrowserPage.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvox {

using namespace zvo::gdi;

namespace {

// Captures come at twice the page density.
constexpr int kCaptureScale = 2;

// Handed out by reference so that the setter below writes the same static. At 16 bytes per page
// pixel (2 x 2 device pixels of 4 bytes), the starting limit of 1073741824 bytes just admits 8192
// x 8192 page pixels.
qint64& bitmapLimit() {
  static qint64 limit = qint64(1) << 30;
  return limit;
}

// The element's bounding rectangle in page pixels, as the snapshot gives it.
TRect elementRect(const TPRNTrode* node) {
  if (node->ndNode && node->ndNode->is_object()) {
    const auto r = node->ndNode->find("r");
    if (r != node->ndNode->end() && r->is_array() && r->size() == 4)
      return TRect{(*r)[0].get<int>(), (*r)[1].get<int>(), (*r)[2].get<int>(), (*r)[3].get<int>()};
  }
  // Without a usable "r" the node's own rectangle serves, less the node's offsets: a left of 110
  // with pOffsetLeft 10 gives 100.
  const TRect& n = node->ndNodeRect;
  return TRect{n.left - node->pOffsetLeft, n.top - node->pOffsetTop, n.right - node->pOffsetLeft,
               n.bottom - node->pOffsetTop};
}

// A white bitmap for a picture of w x h page pixels at the capture scale; null when it cannot
// be made (no area, beyond the limit, or no memory).
QImage makeBitmap(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  // The first factor is widened to 64 bits, so the product cannot overflow int before it is
  // compared with the limit.
  const qint64 bytes = qint64(w) * kCaptureScale * qint64(h) * kCaptureScale * 4;
  if (bytes > bitmapLimit()) return {};
  QImage image(w * kCaptureScale, h * kCaptureScale, QImage::Format_RGB32);
  if (!image.isNull()) image.fill(Qt::white);
  return image;
}

// Puts the captures of the area (page pixels) onto a canvas whose origin is the area's corner,
// scale device pixels to a page pixel.
void paintCaptures(Canvas& canvas, zvo::browser::BrowserPage& page, const QRect& area, int scale) {
  for (const zvo::browser::Picture& p : page.capture(area)) {
    if (p.image.isNull()) continue;
    // Edges are built from left plus width, because QRect::right() is one less than that. With the
    // area at 100 and scale 2, a tile at 150 that is 40 wide covers 100 to 180.
    const Rect target{(p.docRect.left() - area.left()) * scale, (p.docRect.top() - area.top()) * scale,
                      (p.docRect.left() - area.left() + p.docRect.width()) * scale,
                      (p.docRect.top() - area.top() + p.docRect.height()) * scale};
    QImage image = p.image;
    image.setDevicePixelRatio(1);
    canvas.stretchBlt(target, image, Rect{0, 0, image.width(), image.height()});
  }
}

// These names are cropped out of the page metafile when there is one. "img" and "path" are bitmap
// names too but are missing here, so they normally come from captures.
bool isCroppedName(const QString& name) {
  static const QStringList names = {"canvas", "rect", "circle", "ellipse", "line", "polygon", "polyline", "svg"};
  return names.contains(name);
}

bool isBitmapName(const QString& name) {
  static const QStringList names = {"img",     "canvas",   "rect", "circle", "ellipse",
                                    "line",    "polygon",  "polyline", "path", "svg"};
  return names.contains(name);
}

}  // namespace

qint64 snapshotBitmapLimit() { return bitmapLimit(); }
void setSnapshotBitmapLimit(qint64 bytes) { bitmapLimit() = bytes; }

void SnapshotElement(TPRNTrode* node, zvo::browser::BrowserPage* page, const TZvoMetafile* pageMetafile) {
  if (!node) return;
  try {
    // The browser's rectangles already include CSS zoom: they are taken as they are.
    const TRect r = elementRect(node);
    if (!page) return;
    if (!isBitmapName(node->ndNodeName) && node->intZoom100 == 100) {
      RenderElementMetafile(r, page, node);
      return;
    }
    // Counted here only for bitmaps: the metafile way has already returned and does its own
    // counting, so no snapshot counts twice.
    if (node->ZvoTrode) ++node->ZvoTrode->SData.intMTBufFilesCount;
    // The old bitmap goes first, so a return further down leaves the node without one instead of
    // with a stale one.
    node->ndTrodeBitMap.reset();
    int w = r.width(), h = r.height();
    QImage bitmap = makeBitmap(w, h);
    if (bitmap.isNull() && w > 0 && h > 0) {
      // About sixteen million pixels, never taller than the element itself.
      w = std::min(w, 1000);
      // The smaller bitmap holds the element's top left part unscaled; the rest is cut off. An
      // element 500 wide and 200000 high exceeds the starting limit and is cut to 32000 high.
      h = std::min(h, RoundInt(16000000.0 / w));
      bitmap = makeBitmap(w, h);
    }
    if (bitmap.isNull()) return;
    const QSize screen = page->viewport();
    const bool wideOldBrowser = node->ZvoTrode && node->ZvoTrode->rIEBrowserVersion <= 8 &&
                                (w > screen.width() || h > screen.height());
    // The canvas lives only inside this block, so it is gone before the bitmap it draws on is
    // moved into the node.
    try {
      PainterCanvas canvas(bitmap);
      if ((wideOldBrowser || isCroppedName(node->ndNodeName)) && pageMetafile && !pageMetafile->Empty()) {
        // Points are translated first and scaled second: the element's corner lands on 0,0 and a
        // point 10 pixels to its right on 20.
        canvas.setWorldTransform(QTransform().scale(kCaptureScale, kCaptureScale).translate(-r.left, -r.top));
        DrawMetafileNatural(pageMetafile, canvas, 0, 0);
      } else {
        paintCaptures(canvas, *page, QRect(r.left, r.top, w, h), kCaptureScale);
      }
    } catch (...) {
      // A failed rendering leaves the picture empty.
      zvo::trace::dropped(htmlTrace(), "SnapshotElement capture");
    }
    // Set only after painting, which works in raw pixels; DrawTrodePicture reads the ratio back as
    // its source scale.
    bitmap.setDevicePixelRatio(kCaptureScale);
    node->ndTrodeBitMap = std::make_unique<QImage>(std::move(bitmap));
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "SnapshotElement");
  }
}

void RenderElementMetafile(const TRect& r, zvo::browser::BrowserPage* page, TPRNTrode* node) {
  if (!node) return;
  // An element without area still gets a metafile of at least 1 x 1, and the capture is skipped
  // for it.
  const int w = std::max(1, r.width()), h = std::max(1, r.height());
  auto metafile = std::make_unique<TZvoMetafile>(
      TZvoMetafile::CreateByWidthHeight(w, h, DeviceInfo::screen(QSize(w, h))));
  try {
    if (page && r.width() > 0 && r.height() > 0 && metafile->FMetaCanvas())
      paintCaptures(*metafile->FMetaCanvas(), *page, QRect(r.left, r.top, r.width(), r.height()), 1);
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "RenderElementMetafile capture");
  }
  metafile->StretchDrawTo(nullptr, Rect{});  // closes the recording
  node->ndTrodeMetafile = std::move(metafile);
  node->strBuffMetaFilename.clear();
  TZvoRec* rec = node->ZvoTrode;
  if (!rec) return;
  const int64_t count = ++rec->SData.intMTBufFilesCount;
  if (count <= 1999) return;
  try {
    const QString name = rec->SData.strMTBufFilePrename + QString::number(count);
    node->ndTrodeMetafile->SaveToFile(name);
    // The picture in memory is given up only once the file is found on disk. If saving throws or
    // leaves no file, the metafile stays and the name stays empty.
    if (QFile::exists(name)) {
      node->strBuffMetaFilename = name;
      node->ndTrodeMetafile.reset();
      ++rec->SData.intMTBufFilesOKCount;
    }
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "RenderElementMetafile spill");
  }
}

void DrawTrodePicture(Canvas& canvas, TPRNTrode* node, TRect S, TRect T) {
  if (!node) return;
  T.right += 1;
  T.bottom += 1;
  try {
    if (node->ndTrodeMetafile) {
      // A metafile is stretched whole into T; S matters only for bitmaps.
      node->ndTrodeMetafile->StretchDrawTo(&canvas, T);
      return;
    }
    if (!node->strBuffMetaFilename.isEmpty() && QFile::exists(node->strBuffMetaFilename)) {
      TZvoMetafile spilled;
      spilled.LoadFromFile(node->strBuffMetaFilename);
      spilled.StretchDrawTo(&canvas, T);
      return;
    }
    if (!node->ndTrodeBitMap || node->ndTrodeBitMap->isNull()) return;
    // A negative element offset moves the source window by that amount: with an offset of -5, a
    // top of 0 becomes 5. S is a copy, so the caller's rectangle stays as it was.
    if (node->iElementoffsetTop < 0) {
      S.top -= node->iElementoffsetTop;
      S.bottom -= node->iElementoffsetTop;
    }
    if (node->iElementoffsetLeft < 0) {
      S.left -= node->iElementoffsetLeft;
      S.right -= node->iElementoffsetLeft;
    }
    // The ratio is reset on a copy, since the node's bitmap must keep its own for the next
    // drawing. At scale 2 a source left of 10 becomes 20.
    QImage image = *node->ndTrodeBitMap;
    const double scale = image.devicePixelRatio();
    image.setDevicePixelRatio(1);
    const Rect source = ScaleRect(S, scale, scale);
    if (node->blImgTransColor)
      DrawBitmapTransparent(canvas, image, node->clImgTransColor, source, T);
    else
      canvas.stretchBlt(T, image, source);
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "DrawTrodePicture");
  }
}

}  // namespace zvox
