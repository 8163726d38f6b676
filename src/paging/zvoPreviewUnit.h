#pragma once
// The preview view: one page of a page printer shown as a sheet of paper on a
// grey board, with its printable area, dashed margin lines, a shadow, the
// board's bevels and millimetre rulers, at a zoom percentage.
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/TypesUnit.h"
#include "common/ZvoMetafile.h"

class QFrame;

namespace zvox {

class TScaleBar;
class TZVPrinter;

enum TZoomState { cZoomHeight, cZoomWidth, cZoom25, cZoom50, cZoom75, cZoom100, cZoom150, cZoom200, cZoom300, cZoom500 };

// The page image: paints the page metafile, turned when the page or the paper is.
class TzvoViewImage : public QWidget {
 public:
  explicit TzvoViewImage(QWidget* parent);
  ~TzvoViewImage() override;

  TZvoMetafile* Metafile() const { return FMetafile.get(); }
  void SetMetafile(std::unique_ptr<TZvoMetafile> metafile);

  bool LandScaped = false;
  bool blRotatOkDisplay = false;
  int32_t iPageAngle = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<TZvoMetafile> FMetafile;
};

// Hints of the margin boxes and the sheet are kept as each widget's status tip
// (the preview window shows them in its status bar; the view shows no tooltips).
class TzvoPreview : public QScrollArea {
 public:
  // The ruler panels are made in aOwner (aligned top and left, hidden at first).
  explicit TzvoPreview(QWidget* aOwner);
  ~TzvoPreview() override;  // lets go of the page printer without freeing it

  TZVPrinter* ZVPrinter() const { return FZVPrinter; }
  void SetZVPrinter(TZVPrinter* printer);
  int32_t PageNumber() const { return FPageNumber; }
  void SetPageNumber(int32_t value);
  TZoomState ZoomState() const { return FZoomState; }
  void SetZoomState(TZoomState value);
  int32_t ZoomValue() const { return FZoomValue; }

  void ZoomIn();
  void ZoomOut();
  void RotateImageDisplay();
  void HidePaperBoard();
  void setScaleBarZeroPos();
  // The page printer stored that many pages.
  void OnPageReady(int32_t storedPages);
  void ReFitZoom();

  int32_t ZoomValueOf(TZoomState state);
  void CalcFitZoom();
  void LoadPreviewPage();
  void LayoutPreviewPaper();
  static TColor DarkerColor(TColor color);

  // Mouse moves over the view, its sheet, the page image and the margin boxes
  // (sender, position in the sender).
  std::function<void(QWidget* sender, const QPoint& pos)> onMouseMove;

  int32_t fZmHeight = 0, fZmWidth = 0;
  double FPaperWidth = 400, FPaperHeight = 600;
  int32_t FDLeft = 0, FDTop = 0, FDWidth = 0, FDHeight = 0;
  TColor FShadowColor = 8421504;
  bool FblBevelVisible = true;
  bool blPosBaseOnPaper = false;

  TzvoViewImage* VImage = nullptr;
  QWidget* MainScrl = nullptr;
  QWidget *LeftScrl = nullptr, *TopScrl = nullptr, *RightScrl = nullptr, *BottomScrl = nullptr;
  QWidget *LeftShape = nullptr, *TopShape = nullptr, *RightShape = nullptr, *BottomShape = nullptr;
  QWidget *RightShadow = nullptr, *BottomShadow = nullptr;
  std::array<QFrame*, 13> Bevels{};
  QWidget *TopScalPanel = nullptr, *LeftScalPanel = nullptr;
  TScaleBar *topScaleBar = nullptr, *leftScaleBar = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TZVPrinter* FZVPrinter = nullptr;
  bool FLinked = false;  // this view set the printer's page-ready hook
  int32_t FPageNumber = 1;
  int32_t FZoomValue = 100;
  TZoomState FZoomState = cZoom100;
};

}  // namespace zvox
