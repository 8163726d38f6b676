#pragma once
// The setup and design window of a print task. It is handed the task holder,
// which stays the truth (bounds in tenths, the selection, the item list); the
// window's widgets mirror it. It fills the holder's own form, which the control
// shows modally or embedded; Open, ShowModal and Close run the window's show,
// close and destroy steps (never Qt's show events, which also fire on a
// re-layout or a change of parent).
//
// Errors: handlers catch what they raise and report it through the design trace
// category; nothing escapes into Qt's event loop. Thread: the UI thread only.
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "design/DesignInput.h"
#include "design/DesignOptions.h"
#include "design/DesignTables.h"
#include "design/LayoutAdjustments.h"
#include "task/PSetupFormUnit.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QScrollArea;
class QSplitter;
class QToolButton;

namespace zvox {
class CodePanel;
}

namespace zvox::design {

class DesignWindow;
class TGroundSetupForm;
class TPaperPropertyForm;
class TSetChartStyleForm;
class TSetPropertyStyleForm;

// One item (or the paper) on the paper area.
class ItemView : public QWidget {
 public:
  ItemView(DesignWindow* window, TModiControl* item, QWidget* parent);
  TModiControl* item() const { return item_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  DesignWindow* window_;
  TModiControl* item_;
};

// One of an item's eight resize handles.
class HandleView : public QWidget {
 public:
  HandleView(DesignWindow* window, TModiControl* item, int index, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  DesignWindow* window_;
  TModiControl* item_;
  int index_;
};

// The dotted outline: the rubber band and the drag-copy outline. Its width and
// height may be negative while a band is drawn up or to the left.
class BandView : public QWidget {
 public:
  explicit BandView(QWidget* parent);
  int bandLeft = 0, bandTop = 0, bandWidth = 0, bandHeight = 0;
  void place(int left, int top, int width, int height);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class DesignWindow : public QWidget {
 public:
  // input: the keyboard, cursor and timer source (the real one when null).
  explicit DesignWindow(TPSetupForm* holder, std::unique_ptr<DesignInput> input = nullptr);
  ~DesignWindow() override;

  // Opening and closing: each runs FormShow or FormClose once.
  void Open();       // shown modeless (embedded windows: the caller has parented the holder)
  void ShowModal();  // returns when the window closes
  void Close();
  bool IsOpen() const { return blOpen; }
  // Brings the widgets in line with the holder: item views, handles, the list.
  void SyncViews();

  // Show, close, destroy.
  void FormShow();
  void FormClose();
  void FormDestroy();
  void EnableLnkButton(TModiControl* item);
  bool ApplyTextShowBorder(TModiControl* item);
  void TextShow3DClick(QAction* sender);
  void readCustmShowOption();
  void ShowSkinAndCustmSetup();
  void WriteCustomShowOptions();
  void SyncRulerZero();
  void ApplyCaptions();
  bool Designing() const;
  bool MoveToolsEnabled() const;

  // Item list, insertion and status display.
  static QString ItemListCaption(TModiControl* item);
  void ListTopPanelDblClick();
  void LeftListBoxClick();
  void reIndexList(TModiControl* item);
  void SetItemNameClick();
  void MenuBringtoFrontClick();
  void CloseFormButtonClick(QObject* sender);
  void DataListOpenClick();
  void NInsertTxtClick(InsertKind kind);
  void conOnDblClick(TModiControl* item);
  void dispControlPos(TModiControl* item);
  void BTRightMouseMove(QWidget* sender);
  void TimerClickTimer();
  void BTRightMouseUp();
  void BarComboBoxCloseUp();
  void BKCheckItemClick();
  void BKPrintCheckItemClick();
  void NSetupBKClick();
  // The item property dialog on an item: an open one is cancelled first.
  void ShowPropertyDialog(TModiControl* item);
  // Cancels the open property dialog, which puts its item back.
  void CancelPropertyDialog();

  // Selection, dragging and keys.
  void conMouseDown(TModiControl* item);
  void conMouseMove(TModiControl* item);
  void conMouseUp(TModiControl* item);
  void onModied(TModiControl* item, int dl, int dt, int dw, int dh);
  void onBounds(TModiControl* item);
  void OnSelect(TModiControl* item, bool selected);
  void ClearSelects();
  void RefreshSelection();
  void NCtrlDelClick();
  void NSelAllClick();
  void EditFocusKeyDown(int key, Qt::KeyboardModifiers shift);
  void FormMouseWheel(bool down);

  // Tools and menus.
  void RepaintControl(TModiControl* item);
  void dispHeadFootCaption(TModiControl* item);
  void BTRightClick(QObject* sender);
  void EditWidthEnter();
  void EditHeightEnter();
  void UpWidthButtonClick(QObject* sender);
  void UpHeightButtonClick(QObject* sender);
  void EditFontSizeEnter();
  void UpFontSizeButtonClick(QObject* sender);
  void EditAngleEnter();
  void UpAngleButtonClick(QObject* sender);
  void ToolBoldClick(QObject* sender);
  void TAligtLeftClick(QObject* sender);
  void SpeedColorClick();
  void ToolDshSolidClick(QObject* sender);
  void ComboBoxFontChange();
  void NDefaultPosClick();
  void NDefaultSizeClick();
  void NDefaultFontClick();
  void NGoLeftClick(QAction* sender);
  void NGoTopClick(QAction* sender);
  void NMinWidthClick(QAction* sender);
  void NMinHighClick(QAction* sender);
  void NCenterHeadClick(QAction* sender);
  void NPosLeftClick(QAction* sender);
  void NPosTopClick(QAction* sender);
  void NLoadBKClick();
  void reLoadImgClick(QAction* sender);
  void NClearBKClick();
  // The background picture at a rectangle (display pixels), drawn by its mode; the holder's bounds follow.
  void PlaceBackImage(const QRect& r);
  // Shows the holder's background picture where the holder has it (the script's, or none).
  void ShowBackImage();
  void AddRecentBackground(const QString& path);
  bool IsInRecentList(const QString& path);
  static QString ShortenMiddle(const QString& text, int n);
  void PanelToolTopMouseDown(QObject* sender);
  // Apply and Cancel follow the changes (the buttons' own handlers are elsewhere).
  void ButtonEnable(bool on);
  // The buttons show the adjustments' state (on: the state without adjustments).
  void MirrorButtons(bool on);
  // The buttons' own commands.
  void ButtonApplyClick();
  void ButtonCancelClick();
  void NDefaultAllClick();
  void ButtonPrintClick();
  void ButtonPreviewClick();
  void NCreateCodeClick();

  // The mouse event an item's handler is running for.
  struct MouseEventState {
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers shift;
    QPoint pos;     // in the item's coordinates
    QPoint global;  // on the screen
  };
  void itemMouse(TModiControl* item, int sender, QEvent::Type type, QMouseEvent* e);
  ItemView* viewOf(TModiControl* item) const { return views.value(item); }
  // One of the item's eight handles; null before the item was first selected.
  HandleView* handleOf(TModiControl* item, int index) const {
    return handles.contains(item) ? handles.value(item)[index] : nullptr;
  }
  bool IsLive(const TModiControl* item) const;
  QWidget* Component(const QString& name) const;
  QAction* MenuEntry(const QString& name) const;

  TPSetupForm* holder;
  TZvoRec* ZvoMain;
  std::unique_ptr<DesignInput> input;
  // Chooses the chart kinds of an inserted chart; empty inserts nothing. The chart type picker
  // unless replaced.
  std::function<QString()> chartTypePicker;
  // The chart style dialog while it exists.
  QPointer<TSetChartStyleForm> SetChartStyleForm;
  bool blSetChartStyleShown = false;

  // The tool area.
  QWidget *PanelToolTop, *PanelBarMove, *ToolBarMove, *Panel2, *UpDownFontSizePanel, *UpDownAnglePanel;
  QWidget *PanelWidthHeight, *UpDownWidthPanel, *UpDownHeightPanel, *PanelBIUAL, *ToolBarBIUAL, *PanelDashDot;
  QWidget *ToolBarDashDot, *PanelLRTB, *ToolBarLRTB, *Panel8, *ToolBar2, *PanelApp, *ToolBarApp, *PanelClose;
  QLabel *Label8, *LabelFont, *LabelSize, *LabelAngle, *LabelWidth, *Labelheight;
  QToolButton *BTRight, *BTLeft, *BTUp, *BTDown, *SpeedColor;
  QComboBox *ComboBoxFont, *BarComboBox;
  QLineEdit *EditFontSize, *EditAngle, *EditWidth, *EditHeight, *EditFocus;
  QToolButton *UpFontSizeButton, *DownFontSizeButton, *UpAngleButton, *DownAngleButton;
  QToolButton *UpWidthButton, *DownWidthButton, *UpHeightButton, *DownHeightButton;
  QToolButton *ToolBold, *ToolItalic, *ToolUnderline, *TAligtLeft, *TAligtCenter, *TAligtRight;
  std::array<QToolButton*, 5> PenStyleButtons{};  // ToolDshSolid .. ToolDshDashDotDot, Tag = index
  QToolButton *ToolBnLeftRight, *ToolBnUpDown, *ToolBnWidth, *ToolBnHeight;
  QToolButton *ToolButtonGrandImage, *ToolButtonDesign, *ToolButtonHeadFoot;
  QToolButton *ButtonApply, *ButtonCancel, *ToolButtonDefault, *ButtonPreview, *ButtonPrint, *CloseFormButton;
  QWidget *ToolButton6, *ToolButton7, *ToolButton8, *ToolButton2;
  // The status bar's three panels.
  std::array<QLabel*, 3> StatusPanels{};
  // The item list.
  QSplitter* Splitter1;
  QWidget *DataListPanel, *ListTopPanel;
  QToolButton *CloseDataList, *DataListOpen;
  QListWidget* LeftListBox;
  int LeftListBoxTag = 0;
  // The paper area.
  QWidget *PanelClient, *TopScalPanel, *LeftScalPanel;
  QScrollArea* MainScrollBox;
  QWidget* PaperHost;  // the scroll box's content
  ItemView* PaperScrollBox = nullptr;
  QWidget* PanelLock;
  QToolButton* LockButton;
  BandView* ShapeSelect;
  QLabel* BackImage;
  QImage BackPicture;
  QWidget* RichEditPanel = nullptr;  // the code panel
  zvox::CodePanel* codePanel = nullptr;
  // Apply, Cancel, restore-all, print and preview over the holder; the buttons mirror it.
  std::unique_ptr<LayoutAdjustments> adjustments;
  // Menus.
  QMenu *PopMenuDefault, *PopMenuLoadImage, *PopMenuDesign, *PopMenuHeadFoot, *PopMenuLeftRight, *PopMenuUpDown;
  QMenu *PopMenuSameWidth, *PopMenuSameheight, *PopupMenuList, *PopupMenuHtml;
  QMenu *NLoadBKMenu = nullptr;  // NLoadBK once it holds the recent pictures
  int TextShowTag = 0;
  QString OpenPictureDialogTitle;
  QColor ColorDialogColor;
  std::unique_ptr<RepeatTimer> TimerClick;
  QObject* ClickSender = nullptr;
  QObject* MouseSender = nullptr;
  // The open property dialog, and the last state of its HTML "Wrap" box.
  QPointer<TSetPropertyStyleForm> SetPropertyStyleForm;
  bool blSetPropertyStyleFormShown = false;
  bool blSetPropertyStyleForm_CheckBoxTextWrap = false;

  // The paper and background dialogs: at most one each; a dialog clears its flag as it goes.
  QPointer<TPaperPropertyForm> PaperPropertyForm;
  QPointer<TGroundSetupForm> GroundSetupForm;
  bool blPaperPropertyFormShown = false, blGroundSetupFormShown = false;

  // Window fields.
  bool MainScrollFocus = false;
  QPoint ptMouseDownPoint;
  MouseEventState lastMouse;
  ToolLayout layout;
  bool blOpen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createTools();
  // The horizontal or vertical position lock of the selected items (a tag of the lock menus).
  void setPositionLock(int tag, bool horizontal);
  void createMenus();
  void createClient();
  QToolButton* toolButton(const char* name, QWidget* parent, const QString& text = {}, bool checkable = false);
  QAction* entry(QMenu* menu, const char* name, bool checkable = false);
  QMenu* submenu(QMenu* menu, const char* name);
  void attach(TModiControl* item);
  void syncHandles(TModiControl* item);
  void syncList();
  void placePaper();
  QWidget* surfaceOf(TModiControl* item) const;
  bool listLine(TModiControl* item) const;
  void alignHorizontal(QAction* sender, bool vertical);
  void sameSize(QAction* sender, bool height);
  void loadBackground(const QString& path);
  void stepTextSize(TModiControl* m, double delta);

  QHash<QString, QObject*> components;
  QHash<TModiControl*, ItemView*> views;
  QHash<QObject*, TModiControl*> chartViews;  // a chart's drawing widget and its item
  QHash<TModiControl*, std::array<HandleView*, 8>> handles;
  QPoint pinGrab;  // where the pin was taken, relative to its corner
  bool pinDragging = false;
  bool ready = false;  // every part exists (filters see events while the parts are made)
  bool destroyed = false;
  bool inClose = false;
};

}  // namespace zvox::design
