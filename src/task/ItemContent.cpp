// Item contents through the HTML engine: an item's content loaded again, the background
// picture, and the extent the task's data reaches.
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/Color.h"
#include "common/ContentSource.h"
#include "common/RenderTreeRecords.h"
#include "html/ContentLoading.h"
#include "html/WebFormUnit.h"
#include "printers/PaperGeometry.h"
#include "task/PSetupFormUnit.h"
#include "task/TaskTrace.h"

namespace zvox {

namespace {

bool loadsThroughBrowser(TPRNClassType kind) {
  return kind == cdtHtml || kind == cdtHtmText || kind == cdtUrl || kind == cdtTable || kind == cdtTBUrl ||
         kind == cdtImage;
}

// The size the browser lays the item's content out at: 0 x 0 (the item's own) unless the item
// is locked to the paper's width or height or has a percent width or height.
QSize BrowserSizeOf(const TModiControl& m, int containerWidth, int containerHeight) {
  // Each axis is worked out on its own, and percent is tested before the lock to the paper. An
  // axis that is neither stays 0 even when the other gets a size.
  const bool percentW = m.p4BoundUnit4.iWidthUnit == luPercent, percentH = m.p4BoundUnit4.iHeightUnit == luPercent;
  const bool clientW = m.hnHorzOrnt() == chnClient, clientH = m.hnVertOrnt() == cvnClient;
  if (!percentW && !percentH && !clientW && !clientH) return {0, 0};
  const QSize printable = m.ZvoMCon ? GetPrinterDataScrPixs(*m.ZvoMCon) : QSize(0, 0);
  int w = 0, h = 0;
  // The item's share of the container is carried over to the printable area: an item 300 wide in a
  // container of 600 on a printable width of 800 gives 400. A container width of 0 skips this
  // division.
  if (percentW && containerWidth > 0) w = RoundInt(double(printable.width()) * m.Width() / containerWidth);
  else if (clientW) w = printable.width() + m.Width() - containerWidth;
  // The same rule for the height, with the container's height guarding the division.
  if (percentH && containerHeight > 0) h = RoundInt(double(printable.height()) * m.Height() / containerHeight);
  else if (clientH) h = printable.height() + m.Height() - containerHeight;
  return {w, h};
}

// The control the loader fills: the item's picture control, its size and its parent's.
PictureControl PictureControlOf(const TModiControl& m) {
  PictureControl c;
  // Without a data object or a paper item the matching pair of sizes keeps the defaults of
  // PictureControl.
  if (const DataControl* d = m.DataObject()) c.Width = d->Width, c.Height = d->Height;
  if (const TModiControl* paper = m.PaperItem) c.ParentWidth = paper->Width(), c.ParentHeight = paper->Height();
  return c;
}

}  // namespace

// Loads the item's content again and stores the render data in WEBFormData. Browser kinds and
// charts are handled; other kinds return with nothing changed. The container size matters only for
// percent sizes and locks to the paper, through BrowserSizeOf.
void TModiControl::RefreshConData(int containerWidth, int containerHeight) {
  try {
    if (!FDataObject || !WebFormHandle) return;
    const TPRNClassType kind = FClassType;
    const TPRNDesignSetupMode mode = ZvoMCon ? ZvoMCon->SData.DesignSetupMode : cdsNone;
    const bool drawPage = mode == cdsSetup || mode == cdsDesign;
    if (loadsThroughBrowser(kind)) {
      // Empty content leaves before the old render data is freed, so what was loaded earlier
      // stays. A chart differs: it frees first and is then built even without content.
      if (FstrContent.isEmpty()) return;
      if (WEBFormData.blExistData) FreeDataTrodes();
      const QSize size = BrowserSizeOf(*this, containerWidth, containerHeight);
      ImageData* image = ImageControl();
      // This is a local value that the loader fills, so the picture has to be copied to the item's
      // own image control after the call.
      PictureControl control = PictureControlOf(*this);
      WEBFormData = GetWebFormData(*WebFormHandle, kind, control, size.width(), size.height(), FstrContent, drawPage,
                                   false, blURLContent, iContentFrom, iAllIndex + 1, intWebWaitMSecs);
      if (image) {
        image->Picture = control.Picture;
        // For an image item the loader's hint is read as a colour and becomes the item's
        // transparent colour; an empty hint leaves that colour as it was.
        if (kind == cdtImage && !control.Hint.isEmpty())
          SetclTransColor(ValueToColor(Variant(control.Hint), clDefault, 1));
      }
    } else if (kind == cdtChart) {
      if (WEBFormData.blExistData) FreeDataTrodes();
      TZvoChart* chart = ChartControl();
      if (!FstrContent.isEmpty()) {
        const QSize size = BrowserSizeOf(*this, containerWidth, containerHeight);
        PictureControl control = PictureControlOf(*this);
        WEBFormData = GetWebFormData(*WebFormHandle, kind, control, size.width(), size.height(), FstrContent,
                                     drawPage, false, blURLContent, 0, iAllIndex + 1, intWebWaitMSecs);
      }
      // The series come from the table's cell grid; without a loaded table the demo chart.
      if (chart)
        chart->CreateChartSeries(WEBFormData.MainTrode ? &WEBFormData.MainTrode->TBCells : nullptr,
                                 ChartSuperLogo(*ZvoMCon));
    } else {
      return;
    }
    // Reached only when the load went through without an exception; the early returns leave the
    // flag as it was too.
    blNeedClearStatus = false;
  } catch (...) {
    // The item keeps what the loader left; the loader reported why.
    zvo::trace::dropped(taskTrace(), "TModiControl::RefreshConData");
  }
}

void TPSetupForm::repHtmControl(TModiControl* mcon) {
  if (!mcon || !PaperControl) return;
  mcon->RefreshConData(PaperControl->Width(), PaperControl->Height());
}

namespace {

// The bottoms the items along the link chain reach, at most as many steps as there are items.
int SumLinkedBottoms(const TModiControl* m, int steps) {
  // The step limit ends the walk even if the links form a ring. For a chain of two items with
  // stored bottoms 120 and 80 the sum is 200; the starting item's own bottom is not in it.
  int sum = 0;
  for (const TModiControl* l = m->linkedCon; l && steps > 0; l = l->linkedCon, --steps) sum += l->iConSelfDataMaxBottom;
  return sum;
}

}  // namespace

// Measures how far the items' data reaches and writes the bounds into rec.SData, and each item's
// own bottom into the item. A local bottom or right of 0 means no data extent was found, and the
// item's frame then stands in for it.
void GetDataMaxBound(TZvoRec& rec, const std::vector<TModiControl*>& items, int paperLeft, int paperTop,
                     int pixelsPerInch) {
  TprnSetup& d = rec.SData;
  d.iDataMaxBottom = d.iDataMaxRight = 0;
  bool first = true;
  for (TModiControl* m : items) {
    int bottom = 0, right = 0;
    const TPRNClassType kind = m->ObjectType();
    const TWEBFormData& data = m->WEBFormData;
    const bool treeKind =
        kind == cdtHtml || kind == cdtHtmText || kind == cdtUrl || kind == cdtTable || kind == cdtTBUrl;
    // An HTML item without a loaded tree falls through to the picture branch below; the other tree
    // kinds without one end up with their frame.
    if (treeKind && data.blExistData && data.MainTrode) {
      const TPRNTrode& main = *data.MainTrode;
      if (main.intTrodeMaxBottom > 0) bottom = m->Top() + main.intTrodeMaxBottom;
      if (main.intTrodeMaxRight > 0) right = m->Left() + main.intTrodeMaxRight;
      // Head and foot are stacked onto the body's height: top 100, body 250, head 30 and foot 20
      // give a bottom of 400. They do not widen the right edge.
      if (kind == cdtTable || kind == cdtTBUrl)
        for (const TPRNTrode* part : {data.HeadTrode.get(), data.FootTrode.get()})
          if (part && part->intTrodeMaxBottom > 0) bottom += part->intTrodeMaxBottom;
    } else if (kind == cdtHtml || kind == cdtImage) {
      if (const ImageData* image = m->ImageControl()) {
        if (image->Picture.height() > 0) bottom = m->Top() + image->Picture.height();
        if (image->Picture.width() > 0) right = m->Left() + image->Picture.width();
      }
    } else if (kind == cdtText && m->ptPageType() == cptMulPage) {
      if (const TRichMemoEdit* e = m->TextControl()) {
        QFont font(e->FontName);
        // The height may be negative, and Qt accepts only pixel sizes above 0, hence the absolute
        // value and the floor of 1.
        font.setPixelSize(std::max(1, std::abs(e->FontHeight)));
        font.setBold(e->FontStyle & fsBold);
        font.setItalic(e->FontStyle & fsItalic);
        const QFontMetrics metrics(font);
        const QStringList lines = e->Text.split(QLatin1Char('\n'));
        // A font height of 20 with a line spacing of 2 gives 28 + 2 = 30 per line, so five lines
        // take 150. Only line breaks in the text count, not wrapping, and an empty text still
        // counts as one line.
        const int lineHeight = RoundInt(std::abs(e->FontHeight) * 1.4) + m->intTextLineSpacing;
        m->intMulTextMaxHeght = int(lines.size()) * lineHeight;
        bottom = m->Top() + m->intMulTextMaxHeght;
        int widest = 0;
        for (QString line : lines) {
          // A carriage return left over from a CR LF pair would otherwise add one more letter
          // spacing to the line.
          line.remove(QLatin1Char('\r'));
          widest = std::max(widest, metrics.horizontalAdvance(line) + int(line.size()) * m->intLetterSpacing);
        }
        right = m->Left() + widest;
      }
    }
    // Only an item with a data extent of its own adds the bottoms of its link chain; one measured
    // by its frame does not.
    if (bottom != 0) {
      m->iConSelfDataMaxBottom = bottom;
      d.iDataMaxBottom = std::max(d.iDataMaxBottom, bottom + SumLinkedBottoms(m, int(items.size())));
    } else {
      m->iConSelfDataMaxBottom = m->Top() + m->Height();
      d.iDataMaxBottom = std::max(d.iDataMaxBottom, m->iConSelfDataMaxBottom);
    }
    // The right edge falls back to the frame separately from the bottom, so one may come from the
    // data and the other from the frame.
    d.iDataMaxRight = std::max(d.iDataMaxRight, right != 0 ? right : m->Left() + m->Width());
    // The first item sets the minimums outright, because the record may still hold values from an
    // earlier measurement.
    if (first || m->Left() < d.iDataMinLeft) d.iDataMinLeft = m->Left();
    if (first || m->Top() < d.iDataMinTop) d.iDataMinTop = m->Top();
    first = false;
  }
  // With no items the minimums would otherwise keep their old values.
  if (first) d.iDataMinLeft = d.iDataMinTop = 0;
  // The bounds so far are relative to the paper; the shift is applied once, after the loop. The
  // bottoms stored in the items stay without it.
  d.iDataMinLeft += paperLeft;
  d.iDataMaxRight += paperLeft;
  d.iDataMinTop += paperTop;
  d.iDataMaxBottom += paperTop;
  const int ppi = pixelsPerInch > 0 ? pixelsPerInch : 96;
  // Converts pixels to tenths of a millimetre, 254 to the inch: 480 pixels at 96 per inch give
  // 1270, which is 127 mm.
  d.intDataMaxBottomMM10 = RoundInt(d.iDataMaxBottom / double(ppi) * 254);
}

void TPSetupForm::readDataMaxBottom() {
  std::vector<TModiControl*> items;
  items.reserve(ItemControls.size());
  // The list borrows the pointers; ItemControls keeps the items.
  for (const auto& item : ItemControls) items.push_back(item.get());
  const TModiControl* p = PaperControl.get();
  GetDataMaxBound(*ZvoMain, items, p ? p->Left() : 0, p ? p->Top() : 0, ZvoMain->iPixelsPerInch);
}

void TPSetupForm::LoadBackGroundIMG(const QString& content, const QString& rawContent) {
  try {
    // Empty content leaves the present background untouched.
    if (content.isEmpty()) return;
    strBKImgContent = content;
    // The picture control starts at the paper's script size and then takes the picture's.
    iBackImgDefLeft = iBackImgDefTop = 1;
    // The stored sizes are in tenths and the integer division drops the remainder: 7945 becomes
    // 794.
    iBackImgDefWidth = PaperControl->i10DefWidth() / 10;
    iBackImgDefHeight = PaperControl->i10DefHeight() / 10;
    QString file = content;
    // 1 stands for an existing local file, 2 for a Base64 data URL and 0 for anything else; a file
    // wins over the other two.
    const int from = IsExistingLocalFile(file) ? 1 : IsBase64DataURL(content) ? 2 : 0;
    const bool address = content.left(4).compare(QLatin1String("url:"), Qt::CaseInsensitive) == 0;
    // Cleared before loading, so a load that fails does not leave the previous picture showing.
    BackImagePicture = QImage();
    if (WebForm) {
      WebForm->ZvoWeb = ZvoMain;
      PictureControl control;
      control.Width = iBackImgDefWidth, control.Height = iBackImgDefHeight;
      // Only the picture stays: the render data goes at once.
      GetWebFormData(*WebForm, cdtImage, control, 0, 0, from == 1 ? file : content, false, true, address, from, 0, 0);
      BackImagePicture = control.Picture;
    }
    // Without a picture the size stays that of the paper, set above.
    if (!BackImagePicture.isNull()) {
      iBackImgDefWidth = BackImagePicture.width();
      iBackImgDefHeight = BackImagePicture.height();
    }
    BackImageTag = 0;
    blBackImgByJS = true;
    // The working position and size start again from the defaults, so changes made to an earlier
    // background do not carry over.
    iBackImgLeft = iBackImgDefLeft, iBackImgTop = iBackImgDefTop;
    iBackImgWidth = iBackImgDefWidth, iBackImgHeight = iBackImgDefHeight;
    strBKImgRAWContent = rawContent;
  } catch (...) {
    // A bad background leaves an empty picture; the loader reported why.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::LoadBackGroundIMG");
  }
}

}  // namespace zvox
