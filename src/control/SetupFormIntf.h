#pragma once
// What the control needs of its task holder. The holder lives in the task
// library, which builds on this one; the library wires the creator at load.
#include <QString>
#include <functional>
#include <memory>

#include "PreviewFormIntf.h"
#include "TypesUnit.h"
#include "Variant.h"

class QWidget;

namespace zvox {

class TZvoRec;

class TPSetupFormIntf {
 public:
  virtual ~TPSetupFormIntf() = default;

  // The holder's own window (also its setup and design window).
  virtual QWidget* form() = 0;
  // The task reset; false when it failed.
  virtual bool InitFormPrntSetup() = 0;

  // Items and the start-page counters.
  virtual bool newPage() = 0;
  virtual bool newPageA() = 0;
  // False when the item could not be made.
  virtual bool addPRNData(const QString& strItemName, TPRNClassType intOBJClass, const QString& strContent,
                          bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f960LoSize) = 0;
  virtual bool addPRNShape(int intPenStyle, int intPenWidth, TPRNShapeType ShpType, const zvo::com::Variant& varColor,
                           bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f960LoSize) = 0;
  virtual void LoadBackGroundIMG(const QString& content, const QString& rawContent) = 0;
  // The task's paper area, and the paper size in tenths of a millimetre.
  virtual void setPRNPaper(const QString& strPrintName, const TBDUnit4& p4fBound, const TPoSize& f10LoSize) = 0;
  virtual void setCustmPageSize(int intOrient, int intPageWidth, int intPageHeight, const QString& strPageName) = 0;
  // Task options: one keyword per call.
  virtual bool setPreviewMode(int mode) = 0;
  virtual bool setPreviewWindow(int zoomMode, int toolMode, int width, int height, bool directPrint,
                                const QString& caption) = 0;
  virtual bool setPrintCopies(int copies) = 0;
  virtual bool SetShowMode(const QString& strType, const zvo::com::Variant& value) = 0;
  virtual zvo::com::Variant SetPrintMode(const QString& strType, const zvo::com::Variant& value,
                                         QWidget* previewInPage) = 0;
  virtual bool SetSaveMode(const QString& strName, const zvo::com::Variant& value) = 0;
  // Item styles; a failure that ends a style is thrown to the member.
  virtual void setDefaultStyle(const QString& strStyleType, const zvo::com::Variant& vrStyleValue) = 0;
  virtual void setSingleStyle(const QString& strStyleType, const zvo::com::Variant& vrItemNorM,
                              const zvo::com::Variant& vrStyleValue) = 0;
  virtual bool setSingleStyleByNum(int intItemNO, const QString& strStyleType, const zvo::com::Variant& vrStyleValue) = 0;
  virtual void setPRNDataStyle(int intItemNO, const QString& strFontName, int intSize, int intBold, int intItalic,
                               int intUnderline, int intAlignment, const zvo::com::Variant& varColor) = 0;
  virtual void setPRNDataStyleByName(const QString& strItemName, const QString& strFontName, int intSize, int intBold,
                                     int intItalic, int intUnderline, int intAlignment,
                                     const zvo::com::Variant& varColor) = 0;
  virtual void setPRNPropertyByName(const QString& strItemName, int intPageType, int intHorzOrient,
                                    int intVertOrient) = 0;
  // The paper's size in display pixels.
  virtual int PaperWidth() const = 0;
  virtual int PaperHeight() const = 0;
  // Printers, paper names and raw data; printers are shared by the process.
  virtual int getPrintersCount() = 0;
  virtual QString getPrinterName(const zvo::com::Variant& oPrinterIndex) = 0;
  virtual bool setPrinterIndex(const zvo::com::Variant& oIndexOrName) = 0;
  virtual bool setPrinterIndexA(const zvo::com::Variant& oIndexOrName) = 0;
  virtual int SelectPrinter() = 0;
  virtual QString getPageSizeList(const zvo::com::Variant& oPrinterIndex, const QString& strPlit) = 0;
  virtual bool PrintRawData(const QString& strCommand) = 0;

  // Outputs: the preparation of the items, the output bridge and the query.
  virtual void SetPrintItems(bool blDefaultPrint, TPRNDesignSetupMode mode) = 0;
  virtual int32_t NowQuickReport(TPRNOutMode outPrintMode, const QString& strToEmfFileName) = 0;
  virtual bool AlertWhenNonePrinter() = 0;
  virtual zvo::com::Variant SaveToFile(const QString& strFileName) = 0;
  virtual void ShowControls(QWidget* fForm) = 0;
  virtual zvo::com::Variant getValue(const zvo::com::Variant& ValueType, const zvo::com::Variant& ValueIndex,
                                     TPreviewFormIntf* exstPreviewFrm) = 0;
  // A preview form lent the task's items, set up as the output bridge sets up its own.
  virtual std::unique_ptr<TPreviewFormIntf> CreatePreviewForm(QWidget* owner) = 0;
  // The job id of the last print when the task captures the print status.
  virtual QString PrintedLastExJobID() const = 0;

  bool blOuting = false;        // an output of the task is running
  bool blOnLineDesign = false;  // the window is embedded in the control
  bool blNeedInit = false;      // the next guarded member starts a new task
  TPreviewFormIntf* ModalPreview = nullptr;  // the modal preview while it is shown

  // Outputs and modal windows hold the holder busy; a holder the control has let
  // go of while busy is freed once the last busy scope ends.
  int iBusyDepth = 0;
  bool blReleased = false;
};

// Marks the holder busy for the lifetime of the object.
class TSetupFormBusy {
 public:
  explicit TSetupFormBusy(TPSetupFormIntf* holder);
  ~TSetupFormBusy();
  TSetupFormBusy(const TSetupFormBusy&) = delete;
  TSetupFormBusy& operator=(const TSetupFormBusy&) = delete;

 private:
  TPSetupFormIntf* holder_;
};

using TSetupFormCreator =
    std::function<TPSetupFormIntf*(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset)>;

void SetSetupFormCreator(TSetupFormCreator creator);
// Throws std::logic_error when no task library has installed its creator.
TPSetupFormIntf* CreateSetupForm(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset);
// Frees the holder now, or once it is no longer busy.
void ReleaseSetupForm(TPSetupFormIntf* holder);

}  // namespace zvox
