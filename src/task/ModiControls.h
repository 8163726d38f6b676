#pragma once
// One print item of a task (also the paper itself): its script state, its
// current state, its content and the data control that shows the content.
#include <QImage>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <type_traits>

#include "codes/QBCode.h"
#include "task/PRNShape.h"
#include "common/RenderTreeRecords.h"
#include "common/TypesUnit.h"
#include "platform/com/Variant.h"
#include "codes/ChartUnit.h"

namespace zvox {

class TzvoWebForm;
using zvo::com::Variant;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The kinds of data control, so that asking an item for one of them is one comparison.
enum class DataKind : uint8_t { Text, Image, Chart, Paper, Shape, BarCode };

// The data controls, as models: what a window shows mirrors these.
struct DataControl {
  explicit DataControl(DataKind k) : Kind(k) {}
  virtual ~DataControl() = default;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  const DataKind Kind;
};

// A text item's edit: plain text in one font.
struct TRichMemoEdit final : DataControl {
  static constexpr DataKind kKind = DataKind::Text;
  TRichMemoEdit() : DataControl(kKind) {}
  QString Text;
  QString FontName;
  int FontHeight = -12;  // negative: character height in pixels
  int FontPixelsPerInch = 96;
  int FontCharset = 1;
  TColor FontColor = 0;
  TFontStyles FontStyle = 0;
  TAlignment Alignment = taLeftJustify;
  bool ReadOnly = true;
  int BorderLook = 0;           // 1 three-dimensional, 2 single line, 3 none
  TColor BackColor = 0x00FFFFFF;
};

// An HTML, URL, table or image item's picture.
struct ImageData final : DataControl {
  static constexpr DataKind kKind = DataKind::Image;
  ImageData() : DataControl(kKind) {}
  QImage Picture;
  bool Stretch = false;
  bool Proportional = false;
  bool Transparent = false;
  TColor TransparentColor = clDefault;
};

// A chart item's control: a live widget. Whoever shows it may parent it; a parent that goes
// first takes the widget with it.
struct ChartData final : DataControl {
  static constexpr DataKind kKind = DataKind::Chart;
  ChartData() : DataControl(kKind) {}
  QPointer<TZvoChart> Chart = new TZvoChart;
  ~ChartData() override { delete Chart.data(); }
};

// The paper: a white scroll box that holds every item.
struct PaperArea final : DataControl {
  static constexpr DataKind kKind = DataKind::Paper;
  PaperArea() : DataControl(kKind) {}
  TColor Color = clWhite;
  int HorzScrollPosition = 0, VertScrollPosition = 0;
};

struct ShapeData final : DataControl {
  static constexpr DataKind kKind = DataKind::Shape;
  ShapeData() : DataControl(kKind) {}
  TPRNShape Shape;
};

// A barcode item's control.
struct BarCodeData final : DataControl {
  static constexpr DataKind kKind = DataKind::BarCode;
  BarCodeData() : DataControl(kKind) {}
  TQBCode Code;
};

// Who received a mouse-down: the item, its data control or one of its handles (0..7).
enum DragSender { dsNone = -3, dsItem = -2, dsDataControl = -1 };

// Where a resize handle stands, and whether it shows.
struct DragPointPlace {
  int Left = 0, Top = 0;
  bool Visible = false;
  Qt::CursorShape Cursor = Qt::ArrowCursor;
};

// An event of an item: empty, or one function kept out of line, so an item that nobody
// listens to carries a pointer per event instead of a whole function.
template <class Signature>
class ItemEvent {
 public:
  ItemEvent() = default;
  ItemEvent(const ItemEvent& o) : f_(o.f_ ? std::make_unique<std::function<Signature>>(*o.f_) : nullptr) {}
  ItemEvent& operator=(const ItemEvent& o) {
    if (this != &o) f_ = o.f_ ? std::make_unique<std::function<Signature>>(*o.f_) : nullptr;
    return *this;
  }
  ItemEvent& operator=(std::nullptr_t) {
    f_.reset();
    return *this;
  }
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ItemEvent> &&
                                              !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  ItemEvent& operator=(F&& f) {
    std::function<Signature> made(std::forward<F>(f));
    if (made)
      f_ = std::make_unique<std::function<Signature>>(std::move(made));
    else
      f_.reset();
    return *this;
  }
  explicit operator bool() const { return f_ != nullptr; }
  template <class... Args>
  auto operator()(Args&&... args) const {
    return (*f_)(std::forward<Args>(args)...);
  }

 private:
  std::unique_ptr<std::function<Signature>> f_;
};

class TModiControl {
 public:
  explicit TModiControl(TZvoRec* rec = nullptr);
  ~TModiControl();
  TModiControl(const TModiControl&) = delete;
  TModiControl& operator=(const TModiControl&) = delete;

  // The control's own bounds in display pixels.
  void SetBounds(int left, int top, int width, int height);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  void Update();

  TPRNClassType ObjectType() const { return FClassType; }
  void SetObjectType(TPRNClassType kind);
  DataControl* DataObject() const { return FDataObject.get(); }
  TZvoChart* ChartControl() const;
  TRichMemoEdit* TextControl() const;
  ImageData* ImageControl() const;
  ShapeData* ShapeControl() const;
  TQBCode* BarCodeControl() const;
  PaperArea* PaperBox() const;

  bool Selected() const { return Fselected; }
  void SetSelected(bool v);
  bool PermitDrag() const { return FPermitDrag; }
  void SetPermitDrag(bool v);
  bool EReadOnly() const { return FReadOnly; }
  void SetEReadOnly(bool v);

  // Bounds in tenths of a display pixel: script state and current state.
  int i10Left() const { return F10Left; }
  int i10Top() const { return F10Top; }
  int i10Width() const { return F10Width; }
  int i10Height() const { return F10Height; }
  void Seti10Left(int v);
  void Seti10Top(int v);
  void Seti10Width(int v);
  void Seti10Height(int v);
  int i10DefLeft() const { return F10DefLeft; }
  int i10DefTop() const { return F10DefTop; }
  int i10DefWidth() const { return F10DefWidth; }
  int i10DefHeight() const { return F10DefHeight; }
  void Seti10DefLeft(int v);
  void Seti10DefTop(int v);
  void Seti10DefWidth(int v);
  void Seti10DefHeight(int v);
  int iDefLeft() const { return FDefLeft; }
  int iDefTop() const { return FDefTop; }
  int iDefWidth() const { return FDefWidth; }
  int iDefHeight() const { return FDefHeight; }

  TPRNPageType ptDefPageType() const { return FptDefPageType; }
  TPRNPageType ptPageType() const { return FptPageType; }
  void SetptDefPageType(TPRNPageType v) { blNeedPrepare = true, FptDefPageType = FptPageType = v; }
  void SetptPageType(TPRNPageType v) { FptPageType = v; }
  TPRNHorzOrient hnDefHorzOrnt() const { return FhnDefHorzOrnt; }
  TPRNHorzOrient hnHorzOrnt() const { return FhnHorzOrnt; }
  void SethnDefHorzOrnt(TPRNHorzOrient v) { blNeedPrepare = true, FhnDefHorzOrnt = FhnHorzOrnt = v; }
  void SethnHorzOrnt(TPRNHorzOrient v) { FhnHorzOrnt = v; }
  TPRNVertOrient hnDefVertOrnt() const { return FhnDefVertOrnt; }
  TPRNVertOrient hnVertOrnt() const { return FhnVertOrnt; }
  void SethnDefVertOrnt(TPRNVertOrient v) { blNeedPrepare = true, FhnDefVertOrnt = FhnVertOrnt = v; }
  void SethnVertOrnt(TPRNVertOrient v) { FhnVertOrnt = v; }
  TPRNImgMode hnDefImgMode() const { return FhnDefImgMode; }
  TPRNImgMode hnImgMode() const { return FhnImgMode; }
  void SethnDefImgMode(TPRNImgMode v);
  void SethnImgMode(TPRNImgMode v);
  int intDefAngle() const { return FintDefAngle; }
  void SetintDefAngle(int v);
  int GetintAngle() const;
  void SetintAngle(int v);

  double GetDefTextFontSize() const { return FDefTextSize; }
  void SetDefTextFontSize(double v);
  double GetTextFontSize() const;
  void SetTextFontSize(double v);
  QString strDefFontName() const { return FstrDefFontName; }
  void SetstrDefFontName(const QString& v);
  TColor fcDefFontColor() const { return FfcDefFontColor; }
  void SetfcDefFontColor(TColor v);
  TFontStyles fsDefFontStyle() const { return FfsDefFontStyle; }
  void SetfsDefFontStyle(TFontStyles v);
  TAlignment alDefAlignment() const { return FalDefAlignment; }
  void SetalDefAlignment(TAlignment v);
  int intDefPenWidth() const { return FintDefPenWidth; }
  void SetintDefPenWidth(int v);
  TPenStyle psDefPenStyle() const { return FpsDefPenStyle; }
  void SetpsDefPenStyle(TPenStyle v);
  TPRNShapeType stDefShapeType() const { return FstDefShapeType; }
  void SetstDefShapeType(TPRNShapeType v);
  int GetintAlignJustify() const { return FintAlignJustify; }
  void SetintAlignJustify(int v);
  TColor clTransColor() const { return FclTransColor; }
  bool blTransColorImg() const { return FblTransColorImg; }
  void SetclTransColor(TColor v);
  QString strContent() const { return FstrContent; }
  void SetstrContent(const QString& v);
  QString ContentVPName() const { return FstrContentVPName; }
  void SetContentVPName(const QString& v);

  // Readers of the current state.
  TColor Color() const;
  QString FontName() const;
  TAlignment Alignment() const;
  int PenWidth() const;
  TPenStyle PenStyle() const;
  bool FontBold() const;
  bool FontItalic() const;
  bool FontUnderline() const;
  QString getTypeName() const;
  Variant getOleBound(const QString& index, int unit) const;
  QString getClassNameForProgramm() const;

  // Mouse handling of the item, its data control and its handles.
  void MouseDown(int sender, QPoint screenPos);
  void MouseMove(int sender, bool onlyLeftButton, QPoint screenPos);
  void MouseUp(int sender);
  void PaintPoints();
  void CheckWidthHeight();
  void CalRotateBound();
  void FreeDataTrodes();
  // Loads the item's content again through its browser form, for a container (the paper) of
  // that size: the old trees freed, the content data and picture replaced, a chart's series
  // rebuilt. Nothing is raised; a failure is reported by the loader and the item keeps what
  // the loader left.
  void RefreshConData(int containerWidth, int containerHeight);
  // The handles' places; all hidden with the arrow cursor before the item is first selected or locked.
  const std::array<DragPointPlace, 8>& Points() const;
  bool PointsCreated() const { return FPointsCreated; }

  // The paper this item lies on (its size serves percentages and far edges).
  TModiControl* PaperItem = nullptr;

  // Events. Only a design window sets these, so each keeps its function out of line.
  ItemEvent<void()> onMessage;
  ItemEvent<void(TModiControl*)> onBounds;
  ItemEvent<void(TModiControl*, bool)> OnSelect;
  ItemEvent<void(TModiControl*, int, int, int, int)> onModied;
  ItemEvent<void(TModiControl*)> onMouseDown, onMouseMove, onMouseUp, onDblClick;
  // Any change of visibility: the holder's visible numbering goes out of date (every item has it).
  std::function<void()> onVisibilityChanged;

  // Identity, content, links and page settings; grouped by size, so that an item, of which a
  // long task holds a hundred thousand, wastes nothing on padding.
  TZvoRec* ZvoMCon = nullptr;
  TzvoWebForm* WebFormHandle = nullptr;  // the task's hidden browser form (the holder's)
  TModiControl* linkedCon = nullptr;
  TWEBFormData WEBFormData;
  QString strDefEnCNSpace;
  QString strItemClassName;
  QString strPageIndex, strPageUnIndex;
  TOffUnit2 pSecondOffUnit2;
  TRotateBound FRotateBound;
  TBDUnit4 p4BoundUnit4;
  int iContentFrom = 0;
  int intTextFrame = 0, intSpacePatch = 0;
  int intTextLineSpacing = 0, intLetterSpacing = 0, iRichDefEditCharset = 1;
  int iAllIndex = 0, iTmpVisibleIndex = 0;
  int intLinkItemLevel = 0, intLinkNewpage = 0;
  int intBeginPage = 0, intBeginPageA = 0, intBeginPageA_PageNO = 0;
  int intNumberStartPage = 1, intStartNumberValue = 1, intTextLinesByPage = 0, intMulTextMaxHeght = 0;
  int intTableHeightScope = 0, intWebWaitMSecs = 0, intAngleOfPageInside = 0, intTableRowThickNess = 20;
  int intPointWidth = 7;
  bool blChanged = false;
  bool blDesignAdded = false;
  bool blDefDeleted = false;  // hidden by the script's "deleted" style
  // The item still has to be put into its script state, adjusted and rendered
  // before an output: set at creation and by every change of the script state,
  // cleared by the preparation (so items added to a kept task are prepared too).
  bool blNeedPrepare = true;
  bool blURLContent = false;
  bool blDefBarTextShow = true, blBarCheckSum = false, blDefLowPrecision = false;
  bool blLinkSetOK = false, blSomeLinksForProgram = false, blLinkOtherForProgram = false;
  bool blPreviewOnly = false, blRepeat = false, blOverflowOnePage = false, blTextNeatRow = false;
  bool blPrevPageNothing = false, blNeedClearStatus = false;
  // Working fields of one page build.
  bool blPrintedOK = false;
  int intPrnLeft = 0, intPrnTop = 0, intPrnWidth = 0, intPrnHeight = 0, intPrintedStartNO = 0, intPrintedEndNO = 0;
  int intBasePageNumberForTop = 0, intPrn10Left = 0, intPrn10Top = 0, intPrn10Width = 0, intPrn10Height = 0;
  int intPrintedBottom = 0, iPrintedTrID = -1, iTablePageNO = 0, iTablePageCount = 0, intPassedBreakPages = 0;
  int iConSelfDataMaxBottom = 0;
  QRect rtPrintedRectBypage;
  QStringList tmpTextAreass;

 private:
  void layDataControl();
  void classifyImageContent();
  int paperWidth10() const;
  int paperHeight10() const;
  std::array<DragPointPlace, 8>& points();

  std::unique_ptr<DataControl> FDataObject;
  // The handles exist once a design window selects or locks the item.
  std::unique_ptr<std::array<DragPointPlace, 8>> FPoints;
  QString FstrDefFontName;
  QString FstrContent, FstrContentVPName;
  double FDefTextSize = 0, FTextSize = 0;
  QPoint ptPrevP, ptNextP;
  int FLeft = 0, FTop = 0, FWidth = 100, FHeight = 100;
  TPRNClassType FClassType = cdtPanel;
  int FDragSender = dsNone;
  int F10DefLeft = 0, F10DefTop = 0, F10DefWidth = 0, F10DefHeight = 0;
  int F10Left = 0, F10Top = 0, F10Width = 0, F10Height = 0;
  int FDefLeft = 0, FDefTop = 0, FDefWidth = 0, FDefHeight = 0;
  TPRNPageType FptDefPageType = cptPageData, FptPageType = cptPageData;
  TPRNHorzOrient FhnDefHorzOrnt = chnLeft, FhnHorzOrnt = chnLeft;
  TPRNVertOrient FhnDefVertOrnt = cvnTop, FhnVertOrnt = cvnTop;
  TPRNImgMode FhnDefImgMode = cstCrop, FhnImgMode = cstCrop;
  int FintDefAngle = 0, FintAngle = 0;
  TColor FfcDefFontColor = 0;
  TFontStyles FfsDefFontStyle = 0;
  TAlignment FalDefAlignment = taLeftJustify;
  int FintDefPenWidth = 0;
  TPenStyle FpsDefPenStyle = psSolid;
  TPRNShapeType FstDefShapeType = cstUpLine;
  int FintAlignJustify = 0;
  TColor FclTransColor = clDefault;
  bool FVisible = true;
  bool FClassSet = false;
  bool FPointsCreated = false;
  bool Fselected = false, FPermitDrag = false, FReadOnly = true;
  bool FblTransColorImg = false;
};

// Converters from a script value to a setting; anything unreadable gives the first value.
TPRNPageType PageTypeOf(const Variant& v);
TPRNHorzOrient HorzOrientOf(const Variant& v);
TPRNVertOrient VertOrientOf(const Variant& v);
TAlignment AlignmentOf(const Variant& v);
int AlignmentToScriptValue(TAlignment a);
TPenStyle PenStyleOf(const Variant& v);
TPRNImgMode ImgModeOf(const Variant& v);

// An angle folded into -359..359.
int FoldAngle(int angle);

}  // namespace zvox
