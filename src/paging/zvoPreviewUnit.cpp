// The preview view: the sheet, its margins and rulers, zoom and page loading.
#include "paging/zvoPreviewUnit.h"

#include <QEvent>
#include <QFrame>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <exception>

#include "common/NumberFormat.h"
#include "platform/gdi/PainterCanvas.h"
#include "common/ScaleBarUnit.h"
#include "paging/zvoPrintrUnit.h"

namespace zvox {

namespace gdi = zvo::gdi;

namespace {

// Nearest whole number, halves to the even neighbour.
int32_t RoundEven(double x) { return int32_t(std::nearbyint(x)); }

// A plain child widget does not paint its own background, so the palette colour shows only with
// autoFillBackground switched on.
void SetWhite(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// A margin line (dash-dot-dot, along the longer side) or a shadow (filled).
class ShapeLineWidget : public QWidget {
 public:
  // Ignoring the mouse lets moves over a line reach the margin box beneath, whose events the view
  // filters.
  ShapeLineWidget(QWidget* parent, bool filled) : QWidget(parent), filled_(filled) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(1, 1);
  }
  void SetColor(TColor c) {
    // The layout sets the colour on each pass, so an unchanged colour must not cause a repaint.
    if (c == color_) return;
    color_ = c;
    update();
  }
  TColor Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    gdi::PainterCanvas canvas(painter, gdi::DeviceInfo::screen(size()));
    const auto c = gdi::ColorRef(color_);
    if (filled_) {
      canvas.fillRect(gdi::Rect{0, 0, width(), height()}, gdi::Brush{gdi::BS_SOLID, c});
      return;
    }
    canvas.setPen(gdi::Pen{gdi::PS_DASHDOTDOT, 0, c});
    canvas.setBkColor(gdi::rgb(255, 255, 255));
    canvas.moveTo(0, 0);
    // The longer side gives the direction: a widget of 600 by 1 draws across, one of 1 by 800
    // draws down.
    if (width() >= height())
      canvas.lineTo(width(), 0);
    else
      canvas.lineTo(0, height());
  }

 private:
  bool filled_;
  TColor color_ = 8421504;
};

// The cast is unchecked and valid only for the four margin lines and two shadows, which the view
// creates as ShapeLineWidget but holds as QWidget.
ShapeLineWidget* ShapeOf(QWidget* w) { return static_cast<ShapeLineWidget*>(w); }

// The hook the page printer calls when it stores pages: delivered later, like a
// posted message, and only while the view lives.
struct PageReadyHook {
  QPointer<TzvoPreview> view;
  void operator()(int32_t storedPages) const {
    // The view is tested here and again on delivery, because it may be destroyed while the call
    // waits in the event queue.
    if (!view) return;
    QPointer<TzvoPreview> target = view;
    QMetaObject::invokeMethod(
        target.data(), [target, storedPages] {
          if (target) target->OnPageReady(storedPages);
        },
        Qt::QueuedConnection);
  }
};

// target() gives null when the printer holds a different kind of callable or none. This lets a
// view remove its own hook without disturbing one that another view has installed since.
bool HookIsOf(const TZVPrinter* printer, const TzvoPreview* view) {
  const auto* hook = printer->PreviewControl.target<PageReadyHook>();
  return hook && hook->view == view;
}

// mm10 counts tenths of a millimetre, so 254 is formatted as 25.4.
QString MarginHint(const char* label, int32_t mm10) {
  return QString::fromLatin1(label) + FormatFloatText(QString(), mm10 / 10.0) + QStringLiteral("mm");
}

}  // namespace

// ---- the page image

TzvoViewImage::TzvoViewImage(QWidget* parent) : QWidget(parent) { setGeometry(0, 0, 100, 100); }

TzvoViewImage::~TzvoViewImage() = default;

// Takes ownership and frees the previous metafile; null leaves the image empty.
void TzvoViewImage::SetMetafile(std::unique_ptr<TZvoMetafile> m) {
  FMetafile = std::move(m);
  update();
}

void TzvoViewImage::paintEvent(QPaintEvent*) {
  // Nothing is painted without a metafile, so the white sheet behind shows through.
  if (!FMetafile) return;
  QPainter painter(this);
  gdi::PainterCanvas canvas(painter, gdi::DeviceInfo::screen(size()));
  const int w = width(), h = height();
  canvas.fillRect(gdi::Rect{0, 0, w, h}, gdi::Brush{gdi::BS_SOLID, gdi::rgb(255, 255, 255)});
  // A landscape page is turned by 90 degrees on top of its own angle unless blRotatOkDisplay is
  // set: an angle of 90 then gives 180. With the flag set only the page's own angle counts, and a
  // page with angle 0 is simply stretched to fit.
  if ((LandScaped || iPageAngle != 0) && !blRotatOkDisplay)
    DrawRotated(canvas, 0, 0, w, h, *FMetafile, iPageAngle + (LandScaped ? 90 : 0));
  else if (blRotatOkDisplay && iPageAngle != 0)
    DrawRotated(canvas, 0, 0, w, h, *FMetafile, iPageAngle);
  else
    FMetafile->StretchDrawTo(&canvas, gdi::Rect{0, 0, w, h});
}

// ---- the view

TzvoPreview::TzvoPreview(QWidget* aOwner) : QScrollArea(aOwner) {
  setFrameShape(QFrame::NoFrame);
  // The board's size is set by LayoutPreviewPaper, so the scroll area must not resize it to the
  // viewport.
  setWidgetResizable(false);
  auto* board = new QWidget;
  // Without tracking, moves would arrive only while a button is held, and eventFilter would miss
  // the rest.
  board->setMouseTracking(true);
  board->installEventFilter(this);

  // The rulers sit beside the view, in its owner (the owner lays them out).
  QWidget* rulerParent = aOwner ? aOwner : this;
  TopScalPanel = new QWidget(rulerParent);
  TopScalPanel->setFixedHeight(20);
  TopScalPanel->hide();
  topScaleBar = new TScaleBar(TopScalPanel);
  topScaleBar->SetIsHorizonBar(true);
  LeftScalPanel = new QWidget(rulerParent);
  LeftScalPanel->setFixedWidth(20);
  LeftScalPanel->hide();
  leftScaleBar = new TScaleBar(LeftScalPanel);
  leftScaleBar->SetIsHorizonBar(false);

  // The board's decoration lies beneath the sheet.
  for (auto& bevel : Bevels) {
    bevel = new QFrame(board);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Raised);
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    bevel->setGeometry(0, 0, 3, 1);
  }
  RightShadow = new ShapeLineWidget(board, true);
  BottomShadow = new ShapeLineWidget(board, true);

  MainScrl = new QWidget(board);
  SetWhite(MainScrl);
  LeftScrl = new QWidget(MainScrl);
  TopScrl = new QWidget(MainScrl);
  RightScrl = new QWidget(MainScrl);
  BottomScrl = new QWidget(MainScrl);
  for (QWidget* box : {LeftScrl, TopScrl, RightScrl, BottomScrl}) SetWhite(box);
  TopShape = new ShapeLineWidget(TopScrl, false);
  BottomShape = new ShapeLineWidget(BottomScrl, false);
  LeftShape = new ShapeLineWidget(LeftScrl, false);
  RightShape = new ShapeLineWidget(RightScrl, false);
  VImage = new TzvoViewImage(MainScrl);
  // Each part reports its own mouse moves; they do not travel on to the parts beneath.
  board->setAttribute(Qt::WA_NoMousePropagation);
  for (QWidget* w : {MainScrl, LeftScrl, TopScrl, RightScrl, BottomScrl, static_cast<QWidget*>(VImage)}) {
    w->setAttribute(Qt::WA_NoMousePropagation);
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  // The scroll area now owns the board, and widget() returns it, which LayoutPreviewPaper and
  // eventFilter depend on.
  setWidget(board);
  for (QWidget* shape : {TopShape, BottomShape, LeftShape, RightShape, RightShadow, BottomShadow})
    ShapeOf(shape)->SetColor(FShadowColor);
  resize(250, 250);
}

// The page printer belongs to the preview window; its hook checks that the view lives.
TzvoPreview::~TzvoPreview() { FZVPrinter = nullptr; }

void TzvoPreview::SetZVPrinter(TZVPrinter* printer) {
  // Only this view's own hook is taken off the old printer; one set by another view stays in
  // place.
  if (FZVPrinter && HookIsOf(FZVPrinter, this)) FZVPrinter->PreviewControl = nullptr;
  FLinked = false;
  FZVPrinter = printer;
  if (FZVPrinter) {
    FZVPrinter->PreviewControl = PageReadyHook{QPointer<TzvoPreview>(this)};
    FLinked = true;
  }
  // A new printer starts on its first page; the old page must not stay on show.
  FPageNumber = 1;
  // Dropping the image also matters for the call below: SetPageNumber skips a page that is already
  // current and has a metafile, and the page number is already 1.
  VImage->SetMetafile(nullptr);
  VImage->update();
  // Does nothing while the printer has no pages; page 1 is then loaded by OnPageReady once it has
  // been stored.
  SetPageNumber(1);
}

void TzvoPreview::SetPageNumber(int32_t value) {
  // A number outside the stored pages is ignored and the current page stays.
  if (value < 1 || !FZVPrinter || value > FZVPrinter->PageCount()) return;
  // The current page is loaded again only when it has no image, for instance because an earlier
  // attempt to read it failed.
  if (value == FPageNumber && VImage->Metafile()) return;
  FPageNumber = value;
  LoadPreviewPage();
}

// The common path for zoom changes: it stores the state, derives the percentage and lays out the
// sheet again. The shadow colour is taken from the palette on each call, so it follows a changed
// palette.
void TzvoPreview::SetZoomState(TZoomState value) {
  FZoomState = value;
  FZoomValue = ZoomValueOf(value);
  FShadowColor = DarkerColor(TColor(gdi::fromQColor(palette().color(QPalette::Window))));
  LayoutPreviewPaper();
}

// For the two fit states the percentage is recomputed from the viewport and paper on each call, so
// setting the same state again adapts it to a new size.
int32_t TzvoPreview::ZoomValueOf(TZoomState state) {
  switch (state) {
    case cZoomHeight: CalcFitZoom(); return fZmHeight;
    case cZoomWidth: CalcFitZoom(); return fZmWidth;
    case cZoom25: return 25;
    case cZoom50: return 50;
    case cZoom75: return 75;
    case cZoom100: return 100;
    case cZoom150: return 150;
    case cZoom200: return 200;
    case cZoom300: return 300;
    case cZoom500: return 500;
  }
  // Reached only by a value outside the enumeration.
  return 100;
}

void TzvoPreview::CalcFitZoom() {
  const double W = viewport()->width(), H = viewport()->height();
  // A paper without size has nothing to fit; it stays at its natural size.
  if (FPaperWidth <= 0 || FPaperHeight <= 0) {
    fZmWidth = fZmHeight = 100;
    return;
  }
  // The factors below 100 leave a border around the sheet. With a viewport of 940 by 800 and a
  // paper of 800 by 1100, fit width is 110; fit page is the smaller of 113 and 70, so 70.
  fZmWidth = RoundEven(W / FPaperWidth * 94);
  fZmHeight = std::min(RoundEven(W / FPaperWidth * 96), RoundEven(H / FPaperHeight * 96));
}

namespace {

struct Choice {
  int32_t value;
  TZoomState state;
};

// The callers pass only steps of the ladder, so the default case stands for 500.
TZoomState StateOfStep(int32_t step) {
  switch (step) {
    case 25: return cZoom25;
    case 50: return cZoom50;
    case 75: return cZoom75;
    case 100: return cZoom100;
    case 150: return cZoom150;
    case 200: return cZoom200;
    case 300: return cZoom300;
    default: return cZoom500;
  }
}

}  // namespace

// Moves to the nearest larger choice among the fixed steps and the two fit values. With fit width
// 110 and fit page 70, zooming in from 50 gives 70, then 75, 100, 110 and 150.
void TzvoPreview::ZoomIn() {
  if (FZoomState == cZoom500) return;
  // ReFitZoom sets both to zero to mark them as out of date, and at a fixed zoom they stay so
  // until needed here.
  if (fZmHeight == 0 || fZmWidth == 0) CalcFitZoom();
  const int32_t v = FZoomValue;
  int32_t step;
  if (v <= 24) step = 25;
  else if (v < 50) step = 50;
  else if (v <= 74) step = 75;
  else if (v < 100) step = 100;
  else if (v < 150) step = 150;
  else if (v < 200) step = 200;
  else if (v < 300) step = 300;
  else if (v < 500) step = 500;
  else return;
  // The ladder wins ties, then fit width, then fit page.
  Choice best{step, StateOfStep(step)};
  // A fit value must lie strictly between the current zoom and the best choice so far, so the
  // result is larger than v and equal values keep the earlier choice.
  if (fZmWidth > v && fZmWidth < best.value) best = {fZmWidth, cZoomWidth};
  if (fZmHeight > v && fZmHeight < best.value) best = {fZmHeight, cZoomHeight};
  SetZoomState(best.state);
}

// The mirror of ZoomIn: the tests run from the top down and the fit values must lie below the
// current zoom. With fit width 110 and fit page 70, zooming out from 100 gives 75, then 70, then
// 50.
void TzvoPreview::ZoomOut() {
  if (FZoomState == cZoom25) return;
  if (fZmHeight == 0 || fZmWidth == 0) CalcFitZoom();
  const int32_t v = FZoomValue;
  int32_t step;
  if (v > 500) step = 500;
  else if (v > 300) step = 300;
  else if (v > 200) step = 200;
  else if (v > 150) step = 150;
  else if (v > 100) step = 100;
  else if (v >= 76) step = 75;
  else if (v > 50) step = 50;
  else if (v >= 26) step = 25;
  else return;
  Choice best{step, StateOfStep(step)};
  // Here the larger candidate is the nearer one, so a fit value wins only when it lies above the
  // step and below v.
  if (fZmWidth < v && fZmWidth > best.value) best = {fZmWidth, cZoomWidth};
  if (fZmHeight < v && fZmHeight > best.value) best = {fZmHeight, cZoomHeight};
  SetZoomState(best.state);
}

void TzvoPreview::RotateImageDisplay() {
  VImage->blRotatOkDisplay = !VImage->blRotatOkDisplay;
  // The flag decides which paper sides, margins and hints apply, and those are set while loading,
  // so a repaint alone would not do.
  LoadPreviewPage();
}

void TzvoPreview::HidePaperBoard() {
  FblBevelVisible = false;
  LayoutPreviewPaper();
}

void TzvoPreview::setScaleBarZeroPos() {
  // Mapped to the viewport, the corner includes the scroll offset and turns negative when the
  // sheet is scrolled past the edge.
  const QPoint sheet = MainScrl->mapTo(viewport(), QPoint(0, 0));
  // Here top is a horizontal position, meant for the top ruler, and left a vertical one for the
  // left ruler. The left panel's width is added to the horizontal one: a sheet at 30 beside a
  // 20-pixel panel gives 50.
  int top = sheet.x() + LeftScalPanel->width();
  int left = sheet.y();
  // The margin lines lie in the last column of the left box and the last row of the top box, hence
  // the subtraction of one in both directions.
  if (!blPosBaseOnPaper) {
    // Zero marks the printable area's corner.
    top += LeftScrl->width() - 1;
    left += TopScrl->height() - 1;
  }
  topScaleBar->SetZeroPos(top);
  leftScaleBar->SetZeroPos(left);
}

void TzvoPreview::OnPageReady(int32_t storedPages) {
  // Pages stored in the background leave the view alone unless they are the one on show.
  if (storedPages == FPageNumber) LoadPreviewPage();
}

// Discards the fit values, which depend on the viewport. A fit zoom is computed again at once; a
// fixed zoom keeps its percentage and is only laid out anew.
void TzvoPreview::ReFitZoom() {
  fZmHeight = 0;
  fZmWidth = 0;
  if (FZoomState == cZoomHeight || FZoomState == cZoomWidth)
    SetZoomState(FZoomState);
  else
    LayoutPreviewPaper();
}

// Fetches the current page, takes its paper, margin and data sizes from the printer and ends in
// SetZoomState, which does the layout. The sizes must be in place before that call, since the fit
// zoom is computed from them.
void TzvoPreview::LoadPreviewPage() {
  if (!FZVPrinter) return;
  TZVPrinter& p = *FZVPrinter;
  VImage->SetMetafile(nullptr);
  VImage->LandScaped = p.PrintOption.Orient01 == 1;
  std::unique_ptr<TZvoMetafile> page;
  try {
    page = p.GetPage(FPageNumber);
  } catch (const std::exception&) {
    // A page that cannot be read shows as a white sheet.
    page.reset();
  }
  VImage->SetMetafile(std::move(page));
  VImage->iPageAngle = p.getPageAngleByNumber(FPageNumber);

  const int32_t leftMM10 = p.LeftMM10(), topMM10 = p.TopMM10();
  // What is left of the paper after the near margin and the data: 2100 wide with a left margin of
  // 200 and data of 1700 leaves 200, shown as 20 mm.
  const int32_t rightMM10 = p.PaperWidthMM10() - p.LeftMM10() - p.DWidthMM10();
  const int32_t bottomMM10 = p.PaperHeightMM10() - p.TopMM10() - p.DHeightMM10();
  // Must stay in step with the rotation in TzvoViewImage::paintEvent: whenever that adds 90
  // degrees, width and height and the margins change places here.
  if (!VImage->LandScaped || VImage->blRotatOkDisplay) {
    FPaperWidth = p.PaperWidthPixs();
    FPaperHeight = p.PaperHeightPixs();
    FDWidth = p.DataWidthScrPixs();
    FDHeight = p.DataHeightScrPixs();
    FDLeft = p.LeftPixs();
    FDTop = p.TopPixs();
    LeftScrl->setStatusTip(MarginHint("LeftMargin:", leftMM10));
    TopScrl->setStatusTip(MarginHint("TopMargin:", topMM10));
    RightScrl->setStatusTip(MarginHint("RightMargin:", rightMM10));
    BottomScrl->setStatusTip(MarginHint("BottomMargin:", bottomMM10));
  } else {
    // A landscape page shown lying: the paper is seen turned.
    FPaperWidth = p.PaperHeightPixs();
    FPaperHeight = p.PaperWidthPixs();
    FDWidth = p.DataHeightScrPixs();
    FDHeight = p.DataWidthScrPixs();
    FDLeft = p.TopPixs();
    FDTop = p.LeftPixs();
    LeftScrl->setStatusTip(MarginHint("TopMargin:", topMM10));
    TopScrl->setStatusTip(MarginHint("LeftMargin:", leftMM10));
    RightScrl->setStatusTip(MarginHint("BottomMargin:", bottomMM10));
    BottomScrl->setStatusTip(MarginHint("RightMargin:", rightMM10));
  }
  const QString size = QStringLiteral("Size:") + FormatFloatText(QStringLiteral("0.0"), p.DWidthMM10() / 10.0) +
                       QString::fromUtf8("mm\u00D7") + FormatFloatText(QStringLiteral("0.0"), p.DHeightMM10() / 10.0) +
                       QStringLiteral("mm");
  // The size text keeps the printer's width and height order, also when the sheet is shown turned.
  MainScrl->setStatusTip(size);
  VImage->setStatusTip(size);
  // Setting the same state again recomputes a fit zoom for this page's paper and lays out the
  // sheet.
  SetZoomState(FZoomState);
  VImage->update();
}

// Places the parts from the outside in: the sheet on the board, then image and margin boxes within
// the sheet, then the lines within those boxes. The board's size and the rulers come last because
// they depend on the sheet's geometry.
void TzvoPreview::LayoutPreviewPaper() {
  const int W = viewport()->width(), H = viewport()->height();
  const double z = FZoomValue;
  // Turns a size at 100 percent into screen pixels: 800 at a zoom of 75 becomes 600.
  auto s = [z](double x) { return RoundEven(x / 100 * z); };

  // 1. The sheet, centred when it is smaller than the view.
  const int mainW = s(FPaperWidth), mainH = s(FPaperHeight);
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  // A sheet as large as the view or larger starts at 0, so that scrolling can reach its edge. A
  // sheet of 600 in a view of 1000 starts at 200.
  const int mainLeft = mainW < W ? RoundEven((W - mainW) / 2.0) : 0;
  const int mainTop = mainH < H ? RoundEven((H - mainH) / 2.0) : 0;
  MainScrl->setGeometry(mainLeft, mainTop, mainW, mainH);

  // 2, 3. The page image and the margin boxes around it.
  const int imageW = s(FDWidth), imageH = s(FDHeight);
  const int leftW = s(FDLeft), topH = s(FDTop);
  // The parts are rounded separately and can add up to more than the sheet. At 33 percent a paper
  // of 104, margin of 5 and image of 99 become 34, 2 and 33, leaving -1, which is raised to 0.
  const int rightW = std::max(0, mainW - leftW - imageW);
  const int bottomH = std::max(0, mainH - topH - imageH);
  LeftScrl->setGeometry(0, topH, leftW, imageH);
  TopScrl->setGeometry(leftW, 0, imageW, topH);
  VImage->setGeometry(leftW, topH, imageW, imageH);
  RightScrl->setGeometry(leftW + imageW, topH, rightW, imageH);
  BottomScrl->setGeometry(leftW, topH + imageH, imageW, bottomH);
  // Each line lies at the edge of its box that touches the image: the last row or column for top
  // and left, the first for bottom and right.
  TopShape->setGeometry(0, topH - 1, imageW, 1);
  BottomShape->setGeometry(0, 0, imageW, 1);
  LeftShape->setGeometry(leftW - 1, 0, 1, imageH);
  RightShape->setGeometry(0, 0, 1, imageH);

  // 4. Margin lines and the shadow.
  for (QWidget* shape : {TopShape, BottomShape, LeftShape, RightShape, RightShadow, BottomShadow})
    ShapeOf(shape)->SetColor(FShadowColor);
  // The shadows are children of the board, so they use the sheet's position on it. The right one
  // is two pixels longer and fills the corner where both meet.
  RightShadow->setGeometry(mainLeft + mainW, mainTop, 2, mainH + 2);
  BottomShadow->setGeometry(mainLeft, mainTop + mainH, mainW, 2);

  // 5. The board's bevels.
  const bool upright = VImage->LandScaped && VImage->blRotatOkDisplay;
  // Spacing comes from the view's width in both orientations; at 700 the bevels stand 50 pixels
  // apart, starting at 50.
  const int d = W / 14;
  for (int i = 0; i < int(Bevels.size()); ++i) {
    QFrame* bevel = Bevels[size_t(i)];
    // Leaving out every third bevel makes the rest appear in pairs.
    const bool skipped = i == 2 || i == 5 || i == 8 || i == 11;
    if (upright) {
      const int left = W / 20, top = d * (i + 1);
      bevel->setFrameShape(QFrame::HLine);
      bevel->setGeometry(left, top, std::max(mainW, W - 2 * left), 3);
      // These bevels are stacked downwards at a spacing taken from the width, so in a wide, low
      // view the last ones would fall below the bottom edge.
      bevel->setVisible(FblBevelVisible && !skipped && top <= H);
    } else {
      const int top = H / 20, left = d * (i + 1);
      bevel->setFrameShape(QFrame::VLine);
      bevel->setGeometry(left, top, 3, std::max(mainH, H - 2 * top));
      bevel->setVisible(FblBevelVisible && !skipped);
    }
  }

  // The board is as large as the sheet and its shadow, and at least the view. The bevels are
  // decoration: where they run past the view they are cut off, not scrolled to, so a page
  // that fits the view brings no scroll bar.
  QRect extent(0, 0, W, H);
  // isHidden is also false before the view is first shown, so the sheet counts in an early layout.
  // The shadows are not QFrame objects and therefore count too, unlike the bevels.
  for (QObject* child : widget()->children())
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden() && !qobject_cast<QFrame*>(w))
      extent |= w->geometry();
  // QRect::right() and bottom() name the last pixel inside, so a view 250 wide gives 249 and needs
  // the one added.
  widget()->resize(extent.right() + 1, extent.bottom() + 1);
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  widget()->move(0, 0);

  // 6. The rulers' scales follow the sheet.
  if (FZVPrinter) {
    double paperW = FZVPrinter->PaperWidthMM10(), paperH = FZVPrinter->PaperHeightMM10();
    // The sheet's sides were exchanged on loading in this case, so the millimetres must be too, or
    // each ruler would divide by the wrong side.
    if (VImage->LandScaped && !VImage->blRotatOkDisplay) std::swap(paperW, paperH);
    // The paper size is in tenths of a millimetre, hence the factor 10: 794 pixels for 2100 give
    // about 3.78 pixels per millimetre. A size of zero leaves the old scale and avoids a division
    // by zero.
    if (paperW > 0) topScaleBar->SetPixelsPerMM(mainW / paperW * 10);
    if (paperH > 0) leftScaleBar->SetPixelsPerMM(mainH / paperH * 10);
  }
  setScaleBarZeroPos();
}

// Divides each of the three low bytes by 1.3 and keeps the top byte: 255 becomes 196 and 240
// becomes 185. The channels are treated alike, so their order does not matter.
TColor TzvoPreview::DarkerColor(TColor color) {
  const auto c = uint32_t(color);
  uint32_t out = c & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double channel = double((c >> shift) & 0xFF) / 1.3;
    out |= uint32_t(std::clamp(RoundEven(channel), 0, 255)) << shift;
  }
  return TColor(out);
}

void TzvoPreview::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  ReFitZoom();
}

void TzvoPreview::focusInEvent(QFocusEvent* e) {
  QScrollArea::focusInEvent(e);
  ReFitZoom();
}

// The rulers follow scrolling.
void TzvoPreview::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  // The base class has to move the board first, since the zero positions are read from where the
  // sheet now lies. With the bars hidden nothing is done here; LayoutPreviewPaper sets the
  // positions itself.
  if ((dx != 0 && horizontalScrollBar()->isVisible()) || (dy != 0 && verticalScrollBar()->isVisible()))
    setScaleBarZeroPos();
}

bool TzvoPreview::eventFilter(QObject* w, QEvent* e) {
  // Reports moves over the board, the sheet, the margin boxes and the image. Positions are
  // relative to the part named in the call, except for the board, whose positions are converted to
  // the view's coordinates.
  if (e->type() == QEvent::MouseMove && onMouseMove) {
    auto* widget = qobject_cast<QWidget*>(w);
    const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
    if (widget == this->widget())
      onMouseMove(this, widget->mapTo(this, pos));  // the board is the view itself
    else if (widget)
      onMouseMove(widget, pos);
  }
  // The event is passed on in each case, so reporting a move does not consume it.
  return QScrollArea::eventFilter(w, e);
}

}  // namespace zvox
