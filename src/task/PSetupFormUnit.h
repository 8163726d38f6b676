#pragma once
// The task holder: it holds the task's items, its paper and its settings, and
// is also the task's setup and design window.
#include <QWidget>
#include <memory>
#include <vector>

#include "task/ModiControls.h"
#include "task/PreviewFormIntf.h"
#include "platform/com/Variant.h"
#include "common/TypesUnit.h"

namespace zvox {

class TScaleBar;
class TzvoWebForm;

// The program name a chart's demo title carries: the script's, else a single blank.
inline QString ChartSuperLogo(const TZvoRec& rec) {
  return rec.strLogoProgramVarName.isEmpty() ? QStringLiteral(" ") : rec.strLogoProgramVarName;
}

// Marks a child widget that shows the holder's items (the design window): the
// holder deletes it before it frees its items.
inline constexpr const char* kHolderWindowProperty = "zelvoHolderWindow";

class TPSetupForm : public QWidget {
 public:
  // outputs makes the preview forms of this task's outputs (borrowed; may be null,
  // then an output that needs a form fails).
  static TPSetupForm* CreateByZvoRec(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset,
                                     PreviewFormMaker* outputs = nullptr);
  ~TPSetupForm() override;

  QWidget* form() { return this; }
  bool InitFormPrntSetup();

  // Item creation.
  bool newPage();
  bool newPageA();
  bool addPRNData(const QString& strItemName, TPRNClassType intOBJClass, const QString& strContent, bool blDesignAdd,
                  const TBDUnit4& p4fBound, const TPoSize& f960LoSize);
  bool addPRNShape(int intPenStyle, int intPenWidth, TPRNShapeType ShpType, const Variant& varColor, bool blDesignAdd,
                   const TBDUnit4& p4fBound, const TPoSize& f960LoSize);
  TModiControl* addPRNDataItem(const QString& strItemName, TPRNClassType intOBJClass, const QString& strContent,
                               bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f960LoSize);
  // A barcode item of the type and value; none when it could not be made.
  TModiControl* addPRNBarCode(const QString& strItemName, const QString& strCodeType, const QString& strCodeValue,
                              bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f10LoSize);
  // A chart item of the kind list and table; none when it could not be made.
  TModiControl* addPRNChart(const QString& strItemName, const QString& strChartType, const QString& strContent,
                            bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f10LoSize);
  TModiControl* addPRNShapeItem(int intPenStyle, int intPenWidth, TPRNShapeType ShpType, const Variant& varColor,
                                bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f960LoSize);
  void setConStyleDefault(TModiControl* mcon);
  void restoreStyleDefault();
  void LoadBackGroundIMG(const QString& content, const QString& rawContent);
  void setPRNPaper(const QString& strPrintName, const TBDUnit4& p4fBound, const TPoSize& f10LoSize);
  void setCustmPageSize(int intOrient, int intPageWidth, int intPageHeight, const QString& strPageName);
  int PaperWidth() const;
  int PaperHeight() const;
  // Printers, paper names and raw data.
  int getPrintersCount();
  QString getPrinterName(const Variant& oPrinterIndex);
  bool setPrinterIndex(const Variant& oIndexOrName);
  bool setPrinterIndexA(const Variant& oIndexOrName);
  bool tryNetPrinterSelect(int intIndex);
  int SelectPrinter();
  QString getPageSizeList(const Variant& oPrinterIndex, const QString& strPlit);
  bool PrintRawData(const QString& strCommand);

  // Task options.
  bool setPreviewMode(int mode);
  bool setPreviewWindow(int zoomMode, int toolMode, int width, int height, bool directPrint,
                        const QString& caption);
  bool setPrintCopies(int copies);
  bool SetShowMode(const QString& strType, const Variant& value);
  Variant SetPrintMode(const QString& strType, const Variant& value, QWidget* previewInPage);
  bool SetSaveMode(const QString& strName, const Variant& value);

  // Stored layout and item preparation (PrintItems.cpp).
  void SetPrintItems(bool blDefaultPrint, TPRNDesignSetupMode FDesignStupMode);
  // Renders the item's content again at the size of the paper's box.
  void repHtmControl(TModiControl* mcon);
  // The extent of the task's data over all items at the paper's position, into SData.
  void readDataMaxBottom();
  void RestoreItemDefaults(TModiControl* mcon);
  // The paper back to its script bounds (marked changed), the buffer-file counters
  // reset, and every item back to its script state and rendered again; a failing
  // item ends the loop silently.
  void RestoreAllDefaults();
  void WritePostionValue();
  void ReadPostionValue(bool blAll);
  void ReadOneConPostionValue(TModiControl* mcon);
  QString ReadFormSetups(const QString& strRegion, const QString& strIndent);
  void WriteFormSetups(const QString& strRegion, const QString& strIndent, const QString& strTheValue);

  // The output bridge (OutputBridge.cpp).
  int32_t NowQuickReport(TPRNOutMode outPrintMode, const QString& strToEmfFileName);
  bool AlertWhenNonePrinter();
  Variant SaveToFile(const QString& strFileName);
  // The spreadsheet road: the table item to export (none when the task has no table item), and
  // its workbook written under the name (".xls" added, or the name chosen in the dialog) once
  // the user agreed; false with the create error when it cannot be written.
  TModiControl* ExcelTableItem() const;
  bool SaveTableToExcel(TModiControl* table, QString& name);
  void ShowControls(QWidget* fForm);
  std::unique_ptr<TPreviewFormIntf> CreatePreviewForm(QWidget* owner);
  // The maker of this task's output windows; throws std::logic_error when none was given.
  PreviewFormMaker& outputs() const;
  QString PrintedLastExJobID() const { return strPrintedLastExJobID; }
  TPrintTaskPageMS PrintTaskPageMS;
  std::vector<std::unique_ptr<TModiControl>> ShownModiControls;

  // Task queries (TaskQuery.cpp).
  Variant getValue(const Variant& ValueType, const Variant& ValueIndex, TPreviewFormIntf* exstPreviewFrm);

  // Item copy (ItemCopy.cpp): the new item, or null.
  TModiControl* PasteOneMcontrol(TModiControl* source, int dx, int dy);

  // What the window offers the model.
  void ItemListAddRemove(bool add, TModiControl* item);
  void ClearSelects();
  // A new item on the paper: its script-set state, its content rendered, shown as the one
  // selection; marked changed when asked.
  void ShowNewItem(TModiControl* item, bool markChanged);
  // Shown, repainted while the window shows, and the one selection.
  void ShowSelectedAlone(TModiControl* item);
  bool ApplyTextShowBorder(TModiControl* item);
  void DispHeadFootColor(TModiControl* item);
  void SyncRulerZero();
  QString getLogoRootDir() const { return ZvoMain ? ZvoMain->strLogoRootDir : QString(); }
  std::vector<TModiControl*> ItemListLines;  // the window's item list, in order
  TScaleBar* topScaleBar = nullptr;
  TScaleBar* leftScaleBar = nullptr;
  int leftRulerPanelWidth = 0;

  // Item styles.
  void setDefaultStyle(const QString& strStyleType, const Variant& vrStyleValue);
  void setSingleStyle(const QString& strStyleType, const Variant& vrItemNorM, const Variant& vrStyleValue);
  bool setSingleStyleByNum(int intItemNO, const QString& strStyleType, const Variant& vrStyleValue);
  void setSingleStyleByCon(TModiControl* mcon, const QString& strStyleType, const Variant& vrStyleValue);
  void setPRNDataStyle(int intItemNO, const QString& strFontName, int intSize, int intBold, int intItalic,
                       int intUnderline, int intAlignment, const Variant& varColor);
  void setPRNDataStyleByName(const QString& strItemName, const QString& strFontName, int intSize, int intBold,
                             int intItalic, int intUnderline, int intAlignment, const Variant& varColor);
  void setPRNPropertyByName(const QString& strItemName, int intPageType, int intHorzOrient, int intVertOrient);
  TModiControl* getConByVisiIndexOrItemName(const Variant& vrIndexOrname);
  void deleteConInLstSelects(TModiControl* mcon);

  // The task model.
  bool ResetPaperControl();
  void RefreshLinkItemLevel();
  void RefreshVisibleIndex();
  void MarkVisibleIndexStale() { blNotRefreshVisible = false; }
  TModiControl* FirstOrLastVisibleItem(bool first);
  TModiControl* FindItemByVisibleIndexOrName(const QString& text);
  // The item-number rule: 0 and below count back from the last item.
  TModiControl* ItemByNumber(int n);
  std::vector<TModiControl*> ItemsByName(const QString& name);
  int VariantToDisplayPixels(const Variant& v) const;
  static QString QuoteScriptString(const QString& text, bool removeBase, const QString& baseAddress = {});
  int getDspPXbyZVO(double v) const;
  int getZvoPXbyDSP(double v) const;
  std::vector<TModiControl*> lstSelects;
  bool blMulSelected = false;
  int ItemCount() const { return static_cast<int>(ItemControls.size()); }
  TModiControl* Item(int index) const { return ItemControls.at(index).get(); }

  TZvoRec* ZvoMain;
  std::unique_ptr<TModiControl> PaperControl;
  std::vector<std::unique_ptr<TModiControl>> ItemControls;
  bool blNeedCreatePrintItems = true;
  bool blNotRefreshVisible = false;
  bool blBackImgByJS = false;
  bool blBKImgLeftChanged = false, blBKImgTopChanged = false, blBKImgWidthChanged = false, blBKImgHeightChanged = false;
  int iBackImgDefLeft = 0, iBackImgDefTop = 0, iBackImgDefWidth = 0, iBackImgDefHeight = 0;
  int iBackImgLeft = 0, iBackImgTop = 0, iBackImgWidth = 0, iBackImgHeight = 0;  // the picture's bounds now
  QString strBKImgRAWContent;
  QString strBKImgContent;  // resolved
  QImage BackImagePicture;  // the background picture as loaded
  // The picture's size mode in its dialog: 0 its own size, 1 the printable area, 2 a custom size.
  int BackImageTag = 0;
  TzvoWebForm* WebForm = nullptr;  // the hidden browser form of the task's items (a child)
  int iPrintedTimesInSetup = 0;
  QString strPrintedLastExJobID;
  QString strFromOwnerFontName;
  int iFromOwnerFontCharset = 1;
  int intJustX = 10, intJustY = 10;

  // The default style new items receive.
  TPRNPageType pDefaultPageType = cptPageData;
  TPRNHorzOrient pDefaultHorzOrnt = chnLeft;
  TPRNVertOrient pDefaultVertOrnt = cvnTop;
  TPRNImgMode pDefaultImgMode = cstCrop;
  int pDefaultAngle = 0;
  int pDefaultFontSize = 9;
  QString pDefaultFontName;
  TColor pDefaultFontColor = 0;
  TFontStyles pDefaultFontStyle = 0;
  TAlignment pDefaultAlignment = taLeftJustify;
  int pDefaultPenWidth = 1;
  TPenStyle pDefaultPenStyle = psSolid;
  bool pDefaultPreviewOnly = false;
  bool pDefaultReadOnly = true;

  bool blOuting = false;        // an output of the task is running
  bool blOnLineDesign = false;  // the window is embedded in the control
  bool blNeedInit = false;      // the next guarded member starts a new task
  TPreviewFormIntf* ModalPreview = nullptr;
  // The form of the last print or save of a kept task, and what its pages were
  // built from (the task's generation and the printer's facts).
  std::unique_ptr<TPreviewFormIntf> FKeptOutput;
  QString FKeptStamp;
  QString PagesStamp();  // the modal preview while it is shown

  // Outputs and modal windows hold the holder busy; a holder the control has let
  // go of while busy is freed once the last busy scope ends.
  int iBusyDepth = 0;
  bool blReleased = false;

 private:
  TPSetupForm(QWidget* owner, TZvoRec* rec, PreviewFormMaker* outputs);
  PreviewFormMaker* outputs_;
  void FormCreate();
  void setCreatedBounds(TModiControl* m, const TBDUnit4& b, const TPoSize& s);
  std::unique_ptr<TModiControl> newItem(TPRNClassType kind, const TBDUnit4& bound, const TPoSize& size);
  TModiControl* appendItem(std::unique_ptr<TModiControl> item, const QString& name, bool designAdd, bool showNow);
  QString checkedName(const QString& name);
  bool anyFlowingItem() const;
  bool setPagePercent(const QString& lowerValue);
};

// Fills the data extent fields of the record's task settings over the items: each item by its
// loaded content's extent where it has one (its picture, the wrapped lines of a multi-page
// text), else by its box; the paper's position added; the bottom also in tenths of a millimetre
// at the density given.
void GetDataMaxBound(TZvoRec& rec, const std::vector<TModiControl*>& items, int paperLeft, int paperTop,
                     int pixelsPerInch);

// Marks the holder busy for the lifetime of the object.
class SetupFormBusy {
 public:
  explicit SetupFormBusy(TPSetupForm* holder);
  ~SetupFormBusy();
  SetupFormBusy(const SetupFormBusy&) = delete;
  SetupFormBusy& operator=(const SetupFormBusy&) = delete;

 private:
  TPSetupForm* holder_;
};

// Frees the holder now, or once it is no longer busy.
void ReleaseSetupForm(TPSetupForm* holder);

}  // namespace zvox
