#include "html/ContentLoading.h"

#include <algorithm>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/ContentSource.h"
#include "common/Messages.h"
#include "common/WaitMessageUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "html/HtmlTrace.h"
#include "html/RenderTreeBuilder.h"
#include "html/TrodeSnapshots.h"
#include "html/WebFormUnit.h"

namespace zvox {

namespace {

bool isAddressKind(TPRNClassType kind) { return kind == cdtUrl || kind == cdtTBUrl; }

bool isTreeKind(TPRNClassType kind) {
  return kind == cdtHtmText || kind == cdtUrl || kind == cdtTable || kind == cdtTBUrl || kind == cdtChart;
}

// The bitmap of the page's size; one the page is too large for is at most 1024 wide and about
// 16 million pixels in all, never higher than the page.
QSize bitmapSizeFor(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const QImage probe(width, height, QImage::Format_RGB32);
  if (!probe.isNull()) return {width, height};
  const int w = std::min(width, 1024);
  return {w, std::min(height, RoundInt(16000000.0 / w))};
}

// The render trees of a loaded document: the body's, or a table's three (the table without its
// head, the head, the foot). Element pictures come from the form's page. With mayLetPageGo a
// large document whose trees need nothing more of the page has its HTML read and the page let
// go before the snapshot is parsed, so that the browser's memory for it and zelvo's copy never
// stand together.
void buildTrees(TzvoWebForm& form, TPRNClassType kind, TWEBFormData& result, bool mayLetPageGo) {
  // Nothing reads the snapshot after the trees: the main build spends it as it goes, so that
  // the snapshot and the trees never stand in memory whole together, and it goes with them.
  std::optional<zvo::browser::Snapshot> snapshot = form.TakeSnapshot(mayLetPageGo, &result.strDocumentHTML);
  if (!snapshot) return;
  TreeSource source;
  source.ZvoWeb = form.ZvoWeb;
  source.snapshot = &snapshot->doc;
  source.spendable = &snapshot->doc;
  source.blDocType = form.blDocType;
  source.blFromURL = form.blFromURL;
  source.ftWebCharset = form.ftWebCharset;
  source.SnapshotElement = [&form](TPRNTrode& node) { SnapshotElement(&node, form.LoadedPage(), form.PageMetafile()); };
  // Text is measured on a screen canvas.
  QImage measure(1, 1, QImage::Format_RGB32);
  zvo::gdi::PainterCanvas canvas(measure);
  if (kind == cdtTable || kind == cdtTBUrl) {
    source.keep = TableHeadAndFootElements(snapshot->doc);
    result.MainTrode = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("table"),
                                       QStringLiteral("thead"), nullptr);
    source.spendable = nullptr;
    if (result.MainTrode) {
      result.HeadTrode = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("thead"), QString(),
                                         result.MainTrode.get());
      result.FootTrode = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("tfoot"), QString(),
                                         result.MainTrode.get());
    }
  } else {
    result.MainTrode = CreateRootTrode(&canvas, source, QStringLiteral("body"), QStringLiteral("body"), QString(), nullptr);
  }
  if (!result.MainTrode) form.AddProblem(QStringLiteral("the document has no %1 to print")
                                             .arg(kind == cdtTable || kind == cdtTBUrl ? QStringLiteral("table")
                                                                                       : QStringLiteral("body")));
}

}  // namespace

QString ContentWarningText(int itemNumber, const QString& address, const QStringList& causes) {
  QString head = itemNumber > 0 ? QStringLiteral("Item %1").arg(itemNumber) : QStringLiteral("The background picture");
  if (!address.isEmpty()) head += QStringLiteral(" (") + address + QLatin1Char(')');
  return head + QStringLiteral(": ") + causes.join(QStringLiteral("; ")) + QLatin1Char('.');
}

TWEBFormData GetWebFormData(TzvoWebForm& form, TPRNClassType kind, PictureControl& control, int browserWidth,
                            int browserHeight, const QString& content, bool drawPageInPicture, bool bodyTreeForImage,
                            bool contentIsAddress, int contentFrom, int itemNumber, int waitMs) {
  TWEBFormData result;
  QStringList causes;  // the item's own, besides the form's
  TWaitMessageForm* wait = form.ZvoWeb ? form.ZvoWeb->WtMessage : nullptr;
  const bool address = isAddressKind(kind) || contentIsAddress;
  const bool picture = kind == cdtImage && (contentFrom == 1 || contentFrom == 2);
  try {
    // 1. The wait window.
    if (wait) {
      wait->NormalClose();
      if (form.ZvoWeb) {
        const TShowOption& o = form.ZvoWeb->ShowModeOption;
        if (address) {
          if (!o.strWaitURLMessage1.trimmed().isEmpty() || !o.strWaitURLMessage2.trimmed().isEmpty())
            wait->ShowByID(o.strWaitURLMessage1, 30, 1, 0, itemNumber);
        } else if (!o.strWaitPrintMessage.trimmed().isEmpty() ||
                   form.ZvoWeb->SData.intDataByesCount > contentLimits().waitWindowBytes) {
          wait->ShowByID(o.strWaitPrintMessage, 30, 1, 0, itemNumber);
        }
      }
    }
    // 2. The form's size and an empty picture of the control's.
    if (control.Width <= 0 || control.Height <= 0) {
      control.Width = control.ParentWidth;
      control.Height = control.ParentHeight;
    }
    form.Width = browserWidth > 0 ? browserWidth : control.Width;
    form.Height = kind == cdtImage ? 1 : browserHeight > 0 ? browserHeight : control.Height;
    control.Picture = QImage();

    if (picture) {
      // A picture from a local file or from base64 data needs no browser; image items read
      // local pictures without asking.
      if (contentFrom == 2) {
        QImage bitmap;
        if (DataURLToBitmap(content, bitmap)) control.Picture = bitmap;
        else causes << QStringLiteral("Image base64 code invalid!(") + content.left(30) + QStringLiteral("...)");
      } else {
        try {
          LoadPictureByType(control.Picture, content, QString());
        } catch (const std::exception&) {
          control.Picture = QImage();
          causes << QStringLiteral("Read image file(") + content + QStringLiteral(") error!");
        }
      }
    } else {
      // 3. The page.
      const bool loaded = address ? form.RequestHtml(QString(), content, kind, waitMs)
                                  : form.RequestHtml(content, QString(), kind, waitMs);
      if (loaded) {
        // 4. The wait window's second part.
        if (wait && wait->Visible())
          wait->ShowByID(address && form.ZvoWeb ? form.ZvoWeb->ShowModeOption.strWaitURLMessage2 : QString(), 101, 2,
                         1, itemNumber);
        // 5., 6. The page's size and its picture, only where something draws it.
        // The bitmap's size is probed only where a bitmap is made: the probe is a bitmap of the
        // whole page.
        const bool pagePicture = kind == cdtHtml || kind == cdtImage || drawPageInPicture;
        const auto size = [&form] { return bitmapSizeFor(form.pBodyMetaFileWidth, form.pBodyMetaFileHeight); };
        if (pagePicture) result.BrowserMetafile = form.getBrowserMetafile();
        // 7. By kind.
        if (kind == cdtHtml || kind == cdtImage) {
          control.Picture = form.getPageBitmap(size());
          if (kind == cdtImage) {
            if (bodyTreeForImage) {
              // The picture is cut down to the body's content.
              buildTrees(form, kind, result, false);
              if (const TPRNTrode* body = result.MainTrode.get(); body && !control.Picture.isNull()) {
                const int w = body->intTrodeMaxRight > 0 ? std::min(control.Picture.width(), body->intTrodeMaxRight)
                                                         : control.Picture.width();
                const int h = body->intTrodeMaxBottom > 0
                                  ? std::min(control.Picture.height(), body->intTrodeMaxBottom)
                                  : control.Picture.height();
                control.Picture = control.Picture.copy(0, 0, w, h);
              }
            }
            control.Hint = form.ReadImageTransColor();
          }
        } else {
          buildTrees(form, kind, result, !drawPageInPicture);
          if (drawPageInPicture) control.Picture = form.getPageBitmap(size());
        }
        // 8.
        result.blExistData = result.MainTrode != nullptr;
        if (form.LoadedPage()) result.strDocumentHTML = form.getDocumentHTML();
      }
      form.WriteEmpty();
    }
  } catch (const std::exception& e) {
    causes << QString::fromUtf8(e.what());
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "GetWebFormData");
  }
  // 9.
  if (wait && wait->Visible()) wait->NormalClose();
  QStringList all = causes;
  if (!picture)
    for (const QString& p : form.Problems())
      if (!all.contains(p)) all << p;
  if (!all.isEmpty()) {
    QString shown = content;
    if (shown.left(4).compare(QLatin1String("url:"), Qt::CaseInsensitive) == 0) shown.remove(0, 4);
    ShowWarning(ContentWarningText(itemNumber, address ? shown : QString(), all));
  }
  return result;
}

}  // namespace zvox
