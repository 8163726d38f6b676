// The preview view: fit values and the zoom ladder, page loading and the
// page-ready hook, landscape pages shown lying or upright, margin hints, the
// sheet's layout and a painted page grabbed from the screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/MessageService.h"
#include "common/ScaleBarUnit.h"
#include "platform/spooler/SettingsFolder.h"
#include "paging/zvoPreviewUnit.h"
#include "support/OnePdfPrinter.h"
#include "paging/zvoPrintrUnit.h"

namespace zvox {
namespace {

namespace sp = zvo::spooler;
namespace gdi = zvo::gdi;

const auto* const environment [[maybe_unused]] =
    ::testing::AddGlobalTestEnvironment(new zvox::test::OnePdfPrinterEnvironment);

// The ink of every page: a black block in the upper-left part of the printable area.
QRectF InkOf() { return QRectF(0.1, 0.1, 0.25, 1.0 / 6); }

void DrawInk(gdi::Canvas& canvas, int w, int h) {
  const QRectF r = InkOf();
  canvas.fillRect(gdi::Rect{int(r.left() * w), int(r.top() * h), int(r.right() * w), int(r.bottom() * h)},
                  gdi::Brush{gdi::BS_SOLID, gdi::rgb(0, 0, 0)});
}

TPrintOption Option(int orient01) {
  TPrintOption o;
  o.PrintIndex = -1;
  o.Orient01 = orient01;
  return o;
}

// Lets posted messages run (the page printer's and the view's); bounded, no timing.
void DeliverPosted() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A page printer that has stored `pages` pages; handed to the view before its
// pages are recorded, as a page build does.
std::unique_ptr<TZVPrinter> Record(int pages, int orient01 = 0, TzvoPreview* view = nullptr) {
  auto printer = std::make_unique<TZVPrinter>(Option(orient01));
  if (view) view->SetZVPrinter(printer.get());
  printer->BeginDoc();
  for (int n = 1; n <= pages; ++n) {
    printer->NewPage();
    if (printer->Canvas()) DrawInk(*printer->Canvas(), printer->getDataWidthDevPixs(), printer->getDataHeightDevPixs());
  }
  printer->EndDoc();
  DeliverPosted();
  return printer;
}

QColor Board() { return QColor(128, 160, 192); }

// A view of 1000 x 800 client pixels, shown, without scroll bars (so its client size stays put).
class PreviewView : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.resize(1100, 900);
    view = new TzvoPreview(&owner);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, Board());
    view->setPalette(p);
    view->setGeometry(20, 20, 1000, 800);
    owner.show();
    DeliverPosted();
    ASSERT_EQ(view->viewport()->size(), QSize(1000, 800));
  }
  void TearDown() override {
    // The window frees the page printer after the view lets go of it.
    delete view;
    printer.reset();
  }

  // A paper and printable area without a page printer (screen pixels at 100 %).
  void Paper(double w, double h, int left = 0, int top = 0, int dw = 0, int dh = 0) {
    view->FPaperWidth = w;
    view->FPaperHeight = h;
    view->FDLeft = left;
    view->FDTop = top;
    view->FDWidth = dw;
    view->FDHeight = dh;
  }

  QWidget owner;
  TzvoPreview* view = nullptr;
  std::unique_ptr<TZVPrinter> printer;
  zvo::ui::ScopedRecordingMessages messages;
};

TEST(PreviewDarkerColor, EachChannelOverOnePointThreeHighByteKept) {
  struct Case {
    TColor in, out;
  } cases[] = {
      {0x00F0F0F0, 0x00B9B9B9},                    // 240 / 1.3 = 184.6
      {TColor(0x80FF8040u), TColor(0x80C46231u)},  // 64 -> 49, 128 -> 98, 255 -> 196
      {0x00000000, 0x00000000},
      {0x00010203, 0x00010202},  // 3 / 1.3 = 2.31, 2 / 1.3 = 1.54, 1 / 1.3 = 0.77
  };
  for (const Case& c : cases) EXPECT_EQ(TzvoPreview::DarkerColor(c.in), c.out) << std::hex << c.in;
}

TEST_F(PreviewView, StartsAtHundredWithItsParts) {
  EXPECT_EQ(view->ZoomState(), cZoom100);
  EXPECT_EQ(view->ZoomValue(), 100);
  EXPECT_EQ(view->PageNumber(), 1);
  EXPECT_EQ(view->ZVPrinter(), nullptr);
  EXPECT_EQ(view->FPaperWidth, 400);
  EXPECT_EQ(view->FPaperHeight, 600);
  // The ruler panels live in the owner, hidden until the window shows them.
  EXPECT_EQ(view->TopScalPanel->parentWidget(), &owner);
  EXPECT_EQ(view->LeftScalPanel->parentWidget(), &owner);
  EXPECT_TRUE(view->TopScalPanel->isHidden());
  EXPECT_EQ(view->TopScalPanel->height(), 20);
  EXPECT_EQ(view->LeftScalPanel->width(), 20);
  EXPECT_TRUE(view->topScaleBar->IsHorizonBar());
  EXPECT_FALSE(view->leftScaleBar->IsHorizonBar());
  EXPECT_TRUE(view->toolTip().isEmpty());
}

TEST_F(PreviewView, FitValuesOfAThousandPixelView) {
  Paper(794, 1123);
  view->CalcFitZoom();
  EXPECT_EQ(view->fZmWidth, 118);  // Round(1000 / 794 * 94)
  // Round(1000 / 794 * 96) = 121 and Round(800 / 1123 * 96) = 68: the smaller.
  EXPECT_EQ(view->fZmHeight, 68);
  Paper(794, 300);
  view->CalcFitZoom();
  EXPECT_EQ(view->fZmHeight, 121);
  view->SetZoomState(cZoomWidth);
  EXPECT_EQ(view->ZoomValue(), 118);
  view->SetZoomState(cZoomHeight);
  EXPECT_EQ(view->ZoomValue(), 121);
  // A resize drops the fit values and a fit state follows the new size.
  view->resize(500, 800);
  DeliverPosted();
  EXPECT_EQ(view->ZoomValue(), std::min(int(std::nearbyint(500.0 / 794 * 96)), int(std::nearbyint(800.0 / 300 * 96))));
}

// Paper sizes whose fit values in the 1000 x 800 view are fitWidth and fitPage.
struct Ladder {
  int fitWidth, fitPage;
  TZoomState start;
  std::vector<std::tuple<bool, TZoomState, int>> steps;  // (zoom in?, expected state, expected value)
};

TEST_F(PreviewView, ZoomLadderWithFitValues) {
  const Ladder ladders[] = {
      {118, 80, cZoom100, {{true, cZoomWidth, 118}, {true, cZoom150, 150}, {true, cZoom200, 200}}},
      {118, 80, cZoom100, {{false, cZoomHeight, 80}, {false, cZoom75, 75}, {false, cZoom50, 50}, {false, cZoom25, 25}}},
      // Ties: the ladder step wins over a fit value, fit width over fit page.
      {150, 150, cZoom100, {{true, cZoom150, 150}}},
      {130, 130, cZoom100, {{true, cZoomWidth, 130}}},
      {75, 75, cZoom100, {{false, cZoom75, 75}}},
      {180, 180, cZoom200, {{false, cZoomWidth, 180}, {false, cZoom150, 150}}},
      {160, 120, cZoom100, {{true, cZoomHeight, 120}, {true, cZoom150, 150}, {true, cZoomWidth, 160}}},
      {400, 390, cZoom300, {{true, cZoomHeight, 390}, {true, cZoomWidth, 400}, {true, cZoom500, 500}}},
      // Nothing happens at the ends of the ladder.
      {118, 80, cZoom500, {{true, cZoom500, 500}, {false, cZoom300, 300}}},
      {118, 80, cZoom25, {{false, cZoom25, 25}, {true, cZoom50, 50}}},
      {22, 20, cZoomWidth, {{false, cZoomWidth, 22}, {true, cZoom25, 25}}},
      {24, 23, cZoomHeight, {{true, cZoomWidth, 24}, {true, cZoom25, 25}, {false, cZoom25, 25}}},
  };
  int row = 0;
  for (const Ladder& l : ladders) {
    SCOPED_TRACE(row++);
    Paper(94000.0 / l.fitWidth, 800.0 * 96 / l.fitPage);
    view->SetZoomState(l.start);
    view->CalcFitZoom();
    ASSERT_EQ(view->fZmWidth, l.fitWidth);
    ASSERT_EQ(view->fZmHeight, l.fitPage);
    for (const auto& [in, state, value] : l.steps) {
      view->fZmWidth = view->fZmHeight = 0;  // the operations compute what is missing
      in ? view->ZoomIn() : view->ZoomOut();
      EXPECT_EQ(view->ZoomState(), state) << (in ? "in" : "out");
      EXPECT_EQ(view->ZoomValue(), value) << (in ? "in" : "out");
    }
  }
}

TEST_F(PreviewView, LayoutAtFiftyPercent) {
  Paper(794, 1123, 38, 57, 718, 1009);
  view->SetZoomState(cZoom50);
  // Halves go to the even neighbour: 561.5 -> 562, 28.5 -> 28, 504.5 -> 504, 301.5 -> 302.
  EXPECT_EQ(view->MainScrl->geometry(), QRect(302, 119, 397, 562));
  EXPECT_EQ(view->VImage->geometry(), QRect(19, 28, 359, 504));
  EXPECT_EQ(view->LeftScrl->geometry(), QRect(0, 28, 19, 504));
  EXPECT_EQ(view->TopScrl->geometry(), QRect(19, 0, 359, 28));
  EXPECT_EQ(view->RightScrl->geometry(), QRect(378, 28, 19, 504));
  EXPECT_EQ(view->BottomScrl->geometry(), QRect(19, 532, 359, 30));
  EXPECT_EQ(view->RightShadow->geometry(), QRect(699, 119, 2, 564));
  EXPECT_EQ(view->BottomShadow->geometry(), QRect(302, 681, 397, 2));
  // Vertical bevels every Trunc(1000 / 14) = 71 pixels from Trunc(800 / 20) = 40 down.
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    const QFrame* b = view->Bevels[size_t(i)];
    EXPECT_EQ(b->geometry(), QRect(71 * (i + 1), 40, 3, 720));
    EXPECT_EQ(b->frameShadow(), QFrame::Raised);
    EXPECT_EQ(b->isHidden(), i == 2 || i == 5 || i == 8 || i == 11);
  }
  // Ruler zero at the printable area's corner, the left panel's width to the right.
  EXPECT_EQ(view->topScaleBar->ZeroPos(), 302 + 20 + 19 - 1);
  EXPECT_EQ(view->leftScaleBar->ZeroPos(), 119 + 28 - 1);
  view->blPosBaseOnPaper = true;
  view->setScaleBarZeroPos();
  EXPECT_EQ(view->topScaleBar->ZeroPos(), 302 + 20);
  EXPECT_EQ(view->leftScaleBar->ZeroPos(), 119);
  // The margin lines and the shadow take the darker colour of the board.
  const TColor shadow = TzvoPreview::DarkerColor(TColor(gdi::fromQColor(Board())));
  EXPECT_EQ(view->FShadowColor, shadow);

  view->HidePaperBoard();
  for (const QFrame* b : view->Bevels) EXPECT_TRUE(b->isHidden());
  view->SetZoomState(cZoom100);
  for (const QFrame* b : view->Bevels) EXPECT_TRUE(b->isHidden());
  // Larger than the view: the sheet starts at the corner.
  EXPECT_EQ(view->MainScrl->geometry(), QRect(103, 0, 794, 1123));
}

TEST_F(PreviewView, UprightLandscapeBevelsLieAcross) {
  Paper(1123, 794, 57, 38, 1009, 718);
  view->VImage->LandScaped = true;
  view->VImage->blRotatOkDisplay = true;
  view->SetZoomState(cZoom50);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    const QFrame* b = view->Bevels[size_t(i)];
    EXPECT_EQ(b->geometry(), QRect(50, 71 * (i + 1), 900, 3));
    // Below the view's height (800) or every third one: hidden.
    EXPECT_EQ(b->isHidden(), i == 2 || i == 5 || i == 8 || i == 11 || 71 * (i + 1) > 800);
  }
  EXPECT_TRUE(view->Bevels[12]->isHidden());
  EXPECT_FALSE(view->Bevels[10]->isHidden());
}

TEST_F(PreviewView, PageNumberRefusalsAndLoading) {
  printer = Record(3);
  view->SetZVPrinter(printer.get());
  ASSERT_NE(view->VImage->Metafile(), nullptr);
  EXPECT_EQ(view->FPaperWidth, printer->PaperWidthPixs());
  EXPECT_EQ(view->FDWidth, printer->DataWidthScrPixs());
  view->SetPageNumber(2);
  EXPECT_EQ(view->PageNumber(), 2);
  // Refused: 0, past the last page, and the page already shown with its picture.
  view->FPaperWidth = 1;  // a reload would put the printer's value back
  for (int refused : {0, -1, 4, 2}) {
    view->SetPageNumber(refused);
    EXPECT_EQ(view->PageNumber(), 2) << refused;
    EXPECT_EQ(view->FPaperWidth, 1) << refused;
  }
  view->SetPageNumber(3);
  EXPECT_EQ(view->PageNumber(), 3);
  EXPECT_EQ(view->FPaperWidth, printer->PaperWidthPixs());
  // Without a page printer nothing is accepted.
  TzvoPreview bare(nullptr);
  bare.SetPageNumber(2);
  EXPECT_EQ(bare.PageNumber(), 1);
}

TEST_F(PreviewView, PageBeingBuiltStaysWhiteUntilItIsStored) {
  printer = std::make_unique<TZVPrinter>(Option(0));
  printer->BeginDoc();
  printer->NewPage();
  DrawInk(*printer->Canvas(), printer->getDataWidthDevPixs(), printer->getDataHeightDevPixs());
  view->SetZVPrinter(printer.get());
  EXPECT_EQ(view->VImage->Metafile(), nullptr);  // page 1 is still open
  const QRect image(view->VImage->mapTo(view, QPoint(0, 0)), view->VImage->size());
  const QRectF ink = InkOf();
  const QPoint inkAt(image.left() + int((ink.left() + ink.width() / 2) * image.width()),
                     image.top() + int((ink.top() + ink.height() / 2) * image.height()));
  EXPECT_EQ(view->grab().toImage().pixelColor(inkAt), QColor(Qt::white));

  // A page-ready message for another page changes nothing.
  view->OnPageReady(2);
  EXPECT_EQ(view->VImage->Metafile(), nullptr);

  printer->NewPage();  // stores page 1 and posts its message
  EXPECT_EQ(view->VImage->Metafile(), nullptr);  // posted, not yet delivered
  DeliverPosted();
  ASSERT_NE(view->VImage->Metafile(), nullptr);
  EXPECT_LT(qGray(view->grab().toImage().pixel(inkAt)), 64);
  printer->EndDoc();
  DeliverPosted();
}

TEST_F(PreviewView, HookIsClearedOnlyWhenTheViewSetIt) {
  printer = Record(1);
  auto second = Record(1);
  view->SetZVPrinter(printer.get());
  EXPECT_TRUE(bool(printer->PreviewControl));
  view->SetZVPrinter(second.get());
  EXPECT_FALSE(bool(printer->PreviewControl));
  EXPECT_TRUE(bool(second->PreviewControl));

  // Someone else's hook stays.
  int called = 0;
  second->PreviewControl = [&called](int32_t) { ++called; };
  view->SetZVPrinter(printer.get());
  ASSERT_TRUE(bool(second->PreviewControl));
  second->PreviewControl(1);
  EXPECT_EQ(called, 1);

  // The view's hook delivers later and never to a view that is gone.
  auto hook = printer->PreviewControl;
  view->SetZVPrinter(nullptr);
  EXPECT_EQ(view->ZVPrinter(), nullptr);
  delete view;
  view = nullptr;
  hook(1);
  DeliverPosted();  // would crash on a freed view
  SUCCEED();
}

TEST_F(PreviewView, MarginHintsInMillimetres) {
  printer = Record(1);
  printer->SetPaperWidthMM10(2100);
  printer->SetPaperHeightMM10(2970);
  printer->SetLeftMM10(63);
  printer->SetTopMM10(50);
  printer->SetDWidthMM10(1900);
  printer->SetDHeightMM10(2800);
  view->SetZVPrinter(printer.get());
  EXPECT_EQ(view->LeftScrl->statusTip(), QStringLiteral("LeftMargin:6.3mm"));
  EXPECT_EQ(view->TopScrl->statusTip(), QStringLiteral("TopMargin:5mm"));
  EXPECT_EQ(view->RightScrl->statusTip(), QStringLiteral("RightMargin:13.7mm"));
  EXPECT_EQ(view->BottomScrl->statusTip(), QStringLiteral("BottomMargin:12mm"));
  EXPECT_EQ(view->MainScrl->statusTip(), QString::fromUtf8("Size:190.0mm\u00D7280.0mm"));
  EXPECT_TRUE(view->LeftScrl->toolTip().isEmpty());
}

TEST_F(PreviewView, LandscapeLiesUntilTurnedUpright) {
  printer = Record(1, 1);
  // Distinct values on every side so that an exchange shows.
  printer->SetPaperWidthMM10(2970);
  printer->SetPaperHeightMM10(2100);
  printer->SetLeftMM10(63);
  printer->SetTopMM10(50);
  printer->SetDWidthMM10(2800);
  printer->SetDHeightMM10(1900);
  view->SetZoomState(cZoom50);
  view->SetZVPrinter(printer.get());
  ASSERT_TRUE(view->VImage->LandScaped);
  EXPECT_FALSE(view->VImage->blRotatOkDisplay);
  EXPECT_EQ(view->FPaperWidth, printer->PaperHeightPixs());
  EXPECT_EQ(view->FPaperHeight, printer->PaperWidthPixs());
  EXPECT_EQ(view->FDWidth, printer->DataHeightScrPixs());
  EXPECT_EQ(view->FDHeight, printer->DataWidthScrPixs());
  EXPECT_EQ(view->FDLeft, printer->TopPixs());
  EXPECT_EQ(view->FDTop, printer->LeftPixs());
  EXPECT_EQ(view->LeftScrl->statusTip(), QStringLiteral("TopMargin:5mm"));
  EXPECT_EQ(view->TopScrl->statusTip(), QStringLiteral("LeftMargin:6.3mm"));
  EXPECT_EQ(view->RightScrl->statusTip(), QStringLiteral("BottomMargin:15mm"));  // 2100 - 50 - 1900
  EXPECT_EQ(view->BottomScrl->statusTip(), QStringLiteral("RightMargin:10.7mm"));  // 2970 - 63 - 2800
  const double mainW = view->MainScrl->width(), mainH = view->MainScrl->height();
  EXPECT_DOUBLE_EQ(view->topScaleBar->PixelsPerMM(), mainW / 2100 * 10);
  EXPECT_DOUBLE_EQ(view->leftScaleBar->PixelsPerMM(), mainH / 2970 * 10);

  view->RotateImageDisplay();
  EXPECT_TRUE(view->VImage->blRotatOkDisplay);
  EXPECT_EQ(view->FPaperWidth, printer->PaperWidthPixs());
  EXPECT_EQ(view->FPaperHeight, printer->PaperHeightPixs());
  EXPECT_EQ(view->FDLeft, printer->LeftPixs());
  EXPECT_EQ(view->FDTop, printer->TopPixs());
  EXPECT_EQ(view->LeftScrl->statusTip(), QStringLiteral("LeftMargin:6.3mm"));
  EXPECT_EQ(view->BottomScrl->statusTip(), QStringLiteral("BottomMargin:15mm"));
  EXPECT_DOUBLE_EQ(view->topScaleBar->PixelsPerMM(), view->MainScrl->width() / 2970.0 * 10);
  EXPECT_DOUBLE_EQ(view->leftScaleBar->PixelsPerMM(), view->MainScrl->height() / 2100.0 * 10);
  EXPECT_EQ(view->MainScrl->width(), int(std::nearbyint(printer->PaperWidthPixs() / 2.0)));

  view->RotateImageDisplay();
  EXPECT_EQ(view->FPaperWidth, printer->PaperHeightPixs());
}

// Where a point of the page (fractions of its width and height) shows in the image box.
QPoint Shown(const QRect& box, int angle, double u, double v) {
  const auto p = PageParallelogram(box.left() + 1, box.top() + 1, box.width(), box.height(), angle);
  const QPointF a(p[0]), b(p[1]), c(p[2]);
  return (a + (b - a) * u + (c - a) * v).toPoint();
}

TEST_F(PreviewView, PaintedPageInItsPlaceOnTheBoard) {
  struct Case {
    int orient01;
    bool upright;
    int angle;  // how the ink is seen turned
  } cases[] = {{0, false, 0}, {1, false, 90}, {1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orient01 * 10 + c.upright);
    auto previous = std::move(printer);
    printer = Record(1, c.orient01, view);
    previous.reset();  // the window frees the old printer after the view took the new one
    ASSERT_EQ(view->VImage->LandScaped, c.orient01 == 1);
    // Margins on every side (the PDF printer has none), the picture squeezed into what is left.
    const int paperW = printer->PaperWidthMM10(), paperH = printer->PaperHeightMM10();
    printer->SetLeftMM10(63);
    printer->SetTopMM10(100);
    printer->SetDWidthMM10(paperW - 63 - 150);
    printer->SetDHeightMM10(paperH - 100 - 120);
    view->VImage->blRotatOkDisplay = c.upright;
    view->SetZoomState(cZoom50);
    view->LoadPreviewPage();
    ASSERT_NE(view->VImage->Metafile(), nullptr);
    const QImage shot = view->grab().toImage();
    // A point of the board moved right past any bevel it falls on.
    auto OffBevels = [this](QPoint p) {
      for (bool moved = true; moved;) {
        moved = false;
        for (const QFrame* b : view->Bevels)
          if (!b->isHidden() && QRect(b->mapTo(view, QPoint(0, 0)), b->size()).adjusted(-1, -1, 1, 1).contains(p)) {
            p.rx() += 5;
            moved = true;
          }
      }
      return p;
    };
    const QRect image(view->VImage->mapTo(view, QPoint(0, 0)), view->VImage->size());
    const QRectF ink = InkOf();
    const double cu = ink.left() + ink.width() / 2, cv = ink.top() + ink.height() / 2;
    const QPoint inkAt = c.angle ? Shown(image, c.angle, cu, cv)
                                 : QPoint(image.left() + int(cu * image.width()), image.top() + int(cv * image.height()));
    EXPECT_LT(qGray(shot.pixel(inkAt)), 64) << inkAt.x() << "," << inkAt.y();
    // The rest of the page and the margins are white.
    const QPoint blank = c.angle ? Shown(image, c.angle, 0.75, 0.75)
                                 : QPoint(image.left() + image.width() * 3 / 4, image.top() + image.height() * 3 / 4);
    EXPECT_EQ(shot.pixelColor(blank), QColor(Qt::white));
    const QRect left(view->LeftScrl->mapTo(view, QPoint(0, 0)), view->LeftScrl->size());
    ASSERT_GT(left.width(), 2);
    EXPECT_EQ(shot.pixelColor(left.center() - QPoint(1, 0)), QColor(Qt::white));
    // The board around the sheet, and its shadow in the darker colour.
    const QRect sheet(view->MainScrl->mapTo(view, QPoint(0, 0)), view->MainScrl->size());
    EXPECT_EQ(shot.pixelColor(OffBevels(QPoint(sheet.left() - 5, sheet.top() + 3))), Board());
    const QColor shadow = gdi::toQColor(gdi::ColorRef(view->FShadowColor));
    EXPECT_EQ(shot.pixelColor(sheet.right() + 1, sheet.center().y()), shadow);
    EXPECT_EQ(shot.pixelColor(sheet.center().x(), sheet.bottom() + 2), shadow);
    EXPECT_EQ(shot.pixelColor(OffBevels(QPoint(sheet.right() + 3, sheet.center().y()))), Board());
    // The dashed margin line along the top box's bottom row: dashes, not a solid line.
    const QRect top(view->TopScrl->mapTo(view, QPoint(0, 0)), view->TopScrl->size());
    ASSERT_GT(top.height(), 1);
    int dashed = 0;
    for (int x = top.left(); x <= top.right(); ++x) dashed += shot.pixelColor(x, top.bottom()) == shadow;
    EXPECT_GT(dashed, top.width() / 3);
    EXPECT_LT(dashed, top.width() * 9 / 10);
  }
}

TEST_F(PreviewView, RulersFollowScrollingAndMouseMovesAreReported) {
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DeliverPosted();
  printer = Record(1);
  view->SetZVPrinter(printer.get());
  view->SetZoomState(cZoom200);
  DeliverPosted();
  ASSERT_GT(view->horizontalScrollBar()->maximum(), 100);
  const int zeroX = view->topScaleBar->ZeroPos(), zeroY = view->leftScaleBar->ZeroPos();
  view->horizontalScrollBar()->setValue(60);
  view->verticalScrollBar()->setValue(40);
  EXPECT_EQ(view->topScaleBar->ZeroPos(), zeroX - 60);
  EXPECT_EQ(view->leftScaleBar->ZeroPos(), zeroY - 40);
  // A new layout scrolls back to the start.
  view->SetZoomState(cZoom200);
  EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(view->topScaleBar->ZeroPos(), zeroX);

  QWidget* sender = nullptr;
  QPoint at;
  view->onMouseMove = [&](QWidget* s, const QPoint& p) {
    sender = s;
    at = p;
  };
  for (QWidget* part : {view->LeftScrl, view->TopScrl, view->RightScrl, view->BottomScrl, view->MainScrl,
                        static_cast<QWidget*>(view->VImage)}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), QPointF(3, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(part, &move);
    EXPECT_EQ(sender, part);
    EXPECT_EQ(at, QPoint(3, 4));
  }
  // Over the board the view itself reports, in its own coordinates.
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), QPointF(3, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->widget(), &move);
  EXPECT_EQ(sender, view);
  EXPECT_EQ(at, view->widget()->mapTo(view, QPoint(3, 4)));
}

}  // namespace
}  // namespace zvox

namespace zvox {
namespace {

// A new page printer (a rebuild) starts on page 1 and never shows the old page.
TEST_F(PreviewView, NewPrinterStartsOnPageOne) {
  printer = Record(3, 0, view);
  view->SetPageNumber(3);
  ASSERT_EQ(view->PageNumber(), 3);
  auto stored = Record(3);
  view->SetZVPrinter(stored.get());
  EXPECT_EQ(view->PageNumber(), 1);
  ASSERT_NE(view->VImage->Metafile(), nullptr) << "page 1 of the new printer is stored: shown at once";
  auto empty = std::make_unique<TZVPrinter>(Option(0));
  view->SetZVPrinter(empty.get());
  EXPECT_EQ(view->PageNumber(), 1);
  EXPECT_EQ(view->VImage->Metafile(), nullptr) << "nothing stored yet: a white sheet, not the old page";
  view->SetZVPrinter(nullptr);
}

}  // namespace
}  // namespace zvox

namespace zvox {
namespace {

// Where the test's pictures go: $ZELVO_TEST_OUTPUT_DIR, else test-output in the working folder.
QString OutputFolder() {
  const QByteArray env = qgetenv("ZELVO_TEST_OUTPUT_DIR");
  const QString folder = env.isEmpty() ? QDir::current().filePath(QStringLiteral("test-output")) : QString::fromLocal8Bit(env);
  QDir().mkpath(folder);
  return folder;
}

// Along a line of pixels: how many carry the colour, and how many runs of it there are.
struct Ink {
  int length = 0, inked = 0, runs = 0;
};

Ink InkAlong(const QImage& shot, QPoint from, QPoint step, int n, const QColor& colour, const QRect& within) {
  Ink ink;
  bool previous = false;
  for (int i = 0; i < n; ++i, from += step) {
    if (!within.contains(from)) continue;
    ++ink.length;
    const bool on = shot.pixelColor(from) == colour;
    ink.inked += on;
    ink.runs += on && !previous;
    previous = on;
  }
  return ink;
}

// The sheet as the view shows it at every zoom, in a view whose scroll bars come as
// needed (as in the preview window), for an A4 page with 10 mm margins: the four
// dash-dot-dot margin lines on the paper along the printable area's edges, the shadow
// right of and below the sheet, and on the board nothing but its bevels. A fitting zoom
// fits: at the page's height no scroll bar, at its width no horizontal one.
TEST_F(PreviewView, SheetMarginLinesShadowAndBoardAtEveryZoom) {
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  printer = Record(1, 0, view);
  const int paperW = printer->PaperWidthMM10(), paperH = printer->PaperHeightMM10();
  ASSERT_EQ(paperW, 2100);
  ASSERT_EQ(paperH, 2970);
  printer->SetLeftMM10(100);
  printer->SetTopMM10(100);
  printer->SetDWidthMM10(paperW - 200);
  printer->SetDHeightMM10(paperH - 200);
  view->LoadPreviewPage();
  const QColor shadow = gdi::toQColor(gdi::ColorRef(view->FShadowColor));
  const QString folder = OutputFolder();
  for (int state = cZoomHeight; state <= cZoom500; ++state) {
    SCOPED_TRACE(state);
    view->SetZoomState(TZoomState(state));
    DeliverPosted();
    const QImage shot = view->grab().toImage();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/preview-view-zoom%1.png").arg(state)));
    const QRect port(view->viewport()->mapTo(view, QPoint(0, 0)), view->viewport()->size());
    const QRect sheet(view->MainScrl->mapTo(view, QPoint(0, 0)), view->MainScrl->size());
    const QRect area(view->VImage->mapTo(view, QPoint(0, 0)), view->VImage->size());
    if (state == cZoomHeight) {
      EXPECT_FALSE(view->verticalScrollBar()->isVisible()) << "the whole page fits";
      EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "the whole page fits";
    }
    if (state == cZoomWidth) EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "the page's width fits";

    // The printable area lies 10 mm in from every edge of the sheet.
    const double across = sheet.width() / 210.0, down = sheet.height() / 297.0;
    EXPECT_NEAR(area.left() - sheet.left(), 10 * across, 1.0);
    EXPECT_NEAR(area.top() - sheet.top(), 10 * down, 1.0);
    // The far margins take what the rounded sheet, image and near margin leave.
    EXPECT_NEAR(sheet.right() - area.right(), 10 * across, 2.0);
    EXPECT_NEAR(sheet.bottom() - area.bottom(), 10 * down, 2.0);

    // Dashed lines just outside the printable area, where the view shows them.
    struct Line {
      const char* name;
      QPoint from, step;
      int n;
    } lines[] = {
        {"top", QPoint(area.left(), area.top() - 1), QPoint(1, 0), area.width()},
        {"bottom", QPoint(area.left(), area.bottom() + 1), QPoint(1, 0), area.width()},
        {"left", QPoint(area.left() - 1, area.top()), QPoint(0, 1), area.height()},
        {"right", QPoint(area.right() + 1, area.top()), QPoint(0, 1), area.height()},
    };
    for (const Line& l : lines) {
      const Ink ink = InkAlong(shot, l.from, l.step, l.n, shadow, port);
      if (ink.length < 40) continue;  // scrolled out of the view
      EXPECT_GT(ink.inked, ink.length / 3) << l.name;
      EXPECT_LT(ink.inked, ink.length * 9 / 10) << l.name;
      EXPECT_GT(ink.runs, ink.length / 20) << l.name << ": dashes and dots, not one stroke";
      // Inside the line the margin is white paper.
      const QPoint in = l.from - l.step.transposed() * (l.name[0] == 't' || l.name[0] == 'l' ? 2 : -2) +
                        l.step * (l.n / 2);
      if (port.contains(in) && sheet.contains(in)) EXPECT_EQ(shot.pixelColor(in), QColor(Qt::white)) << l.name;
    }

    // The shadow: two pixels right of the sheet and two below it.
    const QRect right(sheet.right() + 1, sheet.top(), 2, sheet.height() + 2);
    const QRect below(sheet.left(), sheet.bottom() + 1, sheet.width(), 2);
    int shadowSeen = 0, shadowWrong = 0;
    for (const QRect& r : {right, below})
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (port.contains(x, y)) shot.pixelColor(x, y) == shadow ? ++shadowSeen : ++shadowWrong;
    EXPECT_EQ(shadowWrong, 0);
    if (sheet.right() + 2 <= port.right()) EXPECT_GT(shadowSeen, 0);

    // The board: its own colour everywhere but the sheet, the shadow and the bevels.
    std::vector<QRect> bevels;
    for (const QFrame* b : view->Bevels)
      if (!b->isHidden()) bevels.emplace_back(b->mapTo(view, QPoint(0, 0)), b->size());
    int stray = 0;
    QPoint firstStray;
    for (int y = port.top(); y <= port.bottom(); ++y)
      for (int x = port.left(); x <= port.right(); ++x) {
        const QPoint p(x, y);
        if (sheet.contains(p) || right.contains(p) || below.contains(p)) continue;
        if (std::any_of(bevels.begin(), bevels.end(), [&](const QRect& b) { return b.contains(p); })) continue;
        if (shot.pixelColor(p) != Board() && !stray++) firstStray = p;
      }
    EXPECT_EQ(stray, 0) << "first at " << firstStray.x() << "," << firstStray.y();
  }
}

}  // namespace
}  // namespace zvox
