#pragma once
// The preview form of one output: it builds the task's pages on a new page
// printer, shows them (modally, inside the control, or not at all for a print
// or a save) and prints, sets up and saves them.
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "task/ModiControls.h"
#include "task/PreviewFormIntf.h"
#include "common/TypesUnit.h"
#include "paging/zvoPrintrUnit.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zvox {

using zvo::com::Variant;

// Scale factors of the page box and the page-percent type in force.
struct PageScale {
  double rX = 1, rY = 1;
  int32_t iPercentType = 0;
  bool blTypeChanged = false;  // an overflow switch chose the type
};

// dataW, dataH: the task's data extent; areaW, areaH: the printable area (display pixels).
PageScale CalcPageScale(const TZMPercentage& percent, int32_t dataW, int32_t dataH, int32_t areaW, int32_t areaH);

// The every-page, page-number and page-count types.
bool IsEveryPageItem(const TModiControl& item);

class TzvoPreview;

class TPrevStringForm : public QDialog, public TPreviewFormIntf {
 public:
  explicit TPrevStringForm(TZvoRec* rec, QWidget* owner = nullptr);
  ~TPrevStringForm() override;
  TPrevStringForm(const TPrevStringForm&) = delete;
  TPrevStringForm& operator=(const TPrevStringForm&) = delete;

  // ---- TPreviewFormIntf
  QWidget* form() override { return this; }
  void zvpreview(bool blToAsk) override;
  bool zvoPrint(bool blToAsk, const QString& strToEmfFileName) override;
  void ReuseLastBuild() override { FReuseBuild = true; }
  bool Doact(const QString& ActName, const Variant& ActValue) override;
  TPrintTaskPageMS getTaskPageMessage() override;
  int32_t PrintedTimes() const override { return iPrintedTimesInView; }
  QString PrintedJobID() const override { return strPrintedExJobID; }
  int32_t ShownPageNumber() const override;
  int32_t ShownZoomState() const override;
  void SetOptionChecks(bool doubleSided, bool closeAfterPrint) override;
  void SetBackground(const QImage& picture, const QRect& rect) override;
  void SetPixelsPerInch(int32_t ppi) override { PixelsPerInch = ppi; }
  void ShowInControl(QWidget* parent) override;
  int32_t ShowModal(bool noMinimize, bool stayOnTop) override;

  // ---- printing, setup and saving (PrevStringFormPrint.cpp)
  bool zvoPrint(bool blToAsk, const QString& strToEmfFileName, TPrintArrayResult& PrintArrayResult);
  bool DirectPrint();
  struct SetupResult {
    bool accepted = false;
    bool changed = false;  // the paper code or the orientation changed
  };
  SetupResult PrintSetup();
  void ToolButtonSetupClick();
  // sender: ToolButtonPrint, PrintButton, or null (from Doact: never closes).
  void ToolButtonPrintClick(QObject* sender);
  void NSaveAsClick();

  // ---- the window (PrevStringFormWindow.cpp)
  void RefreshStatus();
  void ShowProcessingStatusOn(bool on);
  void WriteSetups(const QString& strRegion, const QString& strIndent, const QString& strTheValue);
  void setPreviewZoom();
  void ToolButtonCloseClick();
  // A modal window that no one can answer any more closes as if cancelled.
  void CloseIfUnanswered();
  void bbZoomHClick();
  void bbZoomNormalClick();
  void bbZoomWClick();
  void bbZoomInClick(QObject* sender);
  void NFirstClick();
  void NPRIORClick();
  void NNextClick();
  void NLastClick();
  void ToolButtonRotateClick();
  void ComboBoxPerCentCloseUp();
  // sender: the option item that was triggered (the menu items and the check
  // box have already toggled themselves).
  void CheckThenCloseClick(QObject* sender);
  void ScrlMouseMove(QWidget* sender, const QPoint& pos);
  // down: the wheel turned towards the user; ctrl: move sideways.
  void FormMouseWheel(bool down, bool ctrl);
  // Tool buttons sit in tool bars, which show and hide them through their actions.
  void SetToolButtonShown(QToolButton* button, bool shown);
  bool ToolButtonShown(QToolButton* button) const;

  bool blSelfWEBShow = false;
  double rOldPageWpercentValue = 1.0, rOldPageHpercentValue = 1.0;
  int32_t iPrintedTimesInView = 0;
  int32_t PixelsPerInch = 96;
  QString strPrintedExJobID;
  TzvoPreview* myPreview = nullptr;

  // Controls (Qt parents own them).
  QWidget* ToolPanel = nullptr;
  QToolBar *ToolBar01 = nullptr, *ToolBar02 = nullptr;
  QToolButton *bbZoomH = nullptr, *bbZoomNormal = nullptr, *bbZoomW = nullptr, *bbZoomIn = nullptr,
              *bbZoomOut = nullptr;
  QToolButton *NFirst = nullptr, *NPRIOR = nullptr, *NNext = nullptr, *NLast = nullptr;
  QWidget* PanelPerCent = nullptr;
  QComboBox* ComboBoxPerCent = nullptr;
  QAction* ToolButtonPerSep = nullptr;
  QToolButton *ToolButtonSetup = nullptr, *ToolButtonPrint = nullptr, *ToolButtonClose = nullptr;
  QAction* ToolButton18 = nullptr;
  QWidget* PanelXZ = nullptr;
  QToolButton* ToolButtonRotate = nullptr;
  QWidget* BootPanel = nullptr;
  QCheckBox* CheckThenClose = nullptr;
  QPushButton *PrintButton = nullptr, *PrintCanelButton = nullptr;
  QWidget* MainPanel = nullptr;
  QStatusBar* StatusBarPW = nullptr;
  std::array<QLabel*, 3> StatusPanels{};
  QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr;
  QAction *PopDoubleSideCheck = nullptr, *NtextMode = nullptr, *PopMenuCheck = nullptr, *PopMenuDToolbar = nullptr,
          *NScalebar = nullptr, *NSaveAs = nullptr, *pop2DoubleSideCheck = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow, once per showing
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  void reject() override;  // Escape and the close box are refused while pages are built

 private:
  void FormCreate();
  void FormShow();
  void ApplyCaptions();
  void SyncPercentCombo();
  // Rebuilds the pages for display and shows page 1.
  void RebuildForDisplay();
  // Runs the action now, or once the running build has ended: a build
  // processes window events while it ends, so a command that builds again (or
  // reads the pages) must not run beneath it.
  void RunWhenBuilt(std::function<void()> action);
  QToolBar* ToolBarOf(QToolButton* button) const;

  bool FZoomTag = false;      // the first build's zoom was set
  bool FInControl = false;    // shown inside the control
  bool FNoMinimize = false;   // modal with a fixed frame
  QWidget* FControlParent = nullptr;
  QWidget *ToolBar2 = nullptr, *ToolBar3 = nullptr;
 public:

  // Builds all pages; true when the page loop or the text-mode builder completed.
  bool BuildPages(bool forPrint);
  // Sets the item's rectangle fields for a page box of bw x bh; the offsets are
  // the page printer's TopPixs and LeftPixs.
  void CalcItemPageRect(TModiControl* item, int32_t bw, int32_t bh, int32_t topOff, int32_t leftOff) const;

  // The page printer of the last build (owned here until the view takes over).
  TZVPrinter* ZVPrinter() const { return FPrinter.get(); }

  TZvoRec* ZvoPrev = nullptr;
  std::vector<TModiControl*> PrwItems;
  TModiControl* PrwPapercon = nullptr;
  QImage PrwBKBitmap;
  QRect PrwBKBitmapRect;
  bool blPrinting = false;

  // Where pages go; null means the process's printer.
  std::shared_ptr<PagePrinterDevice> PrinterDevice;
  // Window hooks (all optional). The view is given each new page printer before
  // the previous one is freed, so it never holds a freed printer.
  std::function<void(TZVPrinter*)> SetViewPrinter;
  std::function<void(bool)> ShowProcessingStatus;
  std::function<void()> SetPreviewZoom;
  std::function<void()> OnRefreshStatus;

  // Facts of the last build.
  int32_t PageCountOfDryRun() const { return FPageCount; }
  bool OutputCut() const { return FOutputCut; }  // the page limit cut the output
  static constexpr int32_t MaxPages = TZVPrinter::MaxJobPages;
  static QString PageLimitWarning();

 private:
  struct PageBuild;
  bool RunBuild(PageBuild& b);
  void ItemPass(PageBuild& b);
  void DryRun(PageBuild& b);
  bool PageLoop(PageBuild& b);
  void ResetAfterDryRun();
  void StartVisits(PageBuild& b);
  void WakeSleepers(PageBuild& b);
  // After the item's visit on this page: true to visit it on the next page.
  bool KeepVisiting(PageBuild& b, int32_t position);
  void DryRunVisit(PageBuild& b, TModiControl* m);
  void PageVisit(PageBuild& b, TModiControl* m);
  void DrawBackground(PageBuild& b);
  int32_t DecidePageAngle(PageBuild& b);
  bool DrawItemToPage(PageBuild& b, TModiControl* item, bool draw);
  bool ContinueLinkedItem(PageBuild& b, TModiControl* item, bool& advance);
  int32_t PageListResult(PageBuild& b, TModiControl* item) const;
  void EndBuildPages(PageBuild& b, bool ok);
  bool BuildTextModePages(TZVPrinter& p, int32_t countNeeded);
  bool PageCountNeeded(const TModiControl& item) const;

  std::unique_ptr<TZVPrinter> FPrinter;
  bool FReuseBuild = false;
  // The job-noting device of the last build for printing: its page printer prints through it.
  std::shared_ptr<PagePrinterDevice> FBuiltThrough;
  int32_t FPageCount = 0;
  bool FOutputCut = false;
};

// Installs the preview form creator and the page-facts measurer of the output bridge.
void InstallPreviewForms();

// The page count, range and the six sizes of a page printer.
TPrintTaskPageMS PageFactsOf(const TZVPrinter& printer);
// The paper name of an option: "Custom" for a custom size, else its paper name,
// else the name of its paper code, else the printer's current form (snapshot).
QString FormNameOf(const TPrintOption& option, const TPrintOption& snapshot);

}  // namespace zvox
