#pragma once
// The control: the one class a script creates and drives through IZelvoX.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/com/ActiveControl.h"
#include "paging/PreviewForms.h"
#include "task/PSetupFormUnit.h"
#include "common/TypesUnit.h"

class QLabel;

namespace zvox {

using zvo::com::Variant;

// The interface language for a locale name such as "zh_TW" or "en_US".
int32_t DetectLanguage(const QString& localeName);

class TZelvoX : public QWidget, public zvo::com::ActiveControl {
 public:
  explicit TZelvoX(QWidget* parent = nullptr);
  ~TZelvoX() override;

  // ActiveControl
  const zvo::com::DispatchTable& dispatchTable() const override;
  QWidget* surface() override { return this; }
  zvo::com::ConnectionPoint& eventSource() override { return FEvents; }
  const zvo::com::DispatchTable& eventTable() const override;
  void setClientSite(zvo::com::ClientSite* site) override { FClientSite = site; }
  zvo::com::ClientSite* clientSite() const override { return FClientSite; }

  void ApplyLanguage();
  // True when the member is refused (an output of the task is running).
  bool EnsureSetupForm(int code);
  void AfterOneFuncOrProc();
  int32_t getDisp960PXs(const Variant& v) const;
  int32_t getDispPXs(const Variant& v) const;
  // Fires OnKeyPress; answers the key as the sink left it.
  int16_t DoKeyPress(int16_t key);
  // Frees the task holder (and a preview shown inside the control), at once
  // or, while an output or modal window runs, when that ends.
  void FreeSetupForm();

  int32_t BorderStyle() const { return FBorderStyle; }
  int32_t FontCharset() const { return FCharset; }

  // How an item's content is made ready against the host page.
  enum class ContentKind { None, Html, Address, Source };

  QLabel* LabelCaption = nullptr;
  zvo::com::ConnectionPoint FEvents;
  TPSetupForm* FPSetpForm = nullptr;
  PreviewForms FPreviewForms;  // the output windows of every task holder this control makes
  QPointer<QWidget> FPrewForm;
  // The preview shown inside the control while FPrewForm lives; null otherwise.
  TPreviewFormIntf* PreviewInControl() const { return FPrewForm ? FPrewFormIntf : nullptr; }
  uint32_t intSystemLastError = 0;
  QPointer<QWidget> ApplicationActiveFormHandle;
  TZvoRec* ZvoRecX = nullptr;

 protected:
  Variant invokeMember(const zvo::com::MemberInfo& member, zvo::com::InvokeKind kind,
                       std::vector<Variant>& args) override;

  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct MemberRule;
  static const MemberRule* ruleFor(const QString& name);

  void ActiveFormCreate();
  void Initialize();
  void fire(int dispid);
  Variant property(const QString& name, zvo::com::InvokeKind kind, const Variant& value);
  Variant runMember(const MemberRule& rule, std::vector<Variant>& args);
  Variant SET_SHOW_MODE(std::vector<Variant>& args);

  // Task and item members.
  struct TBounds {
    TBDUnit4 units;
    TPoSize size;
  };
  TBounds VariantBounds(Variant top, Variant left, Variant width, Variant height, bool sortFarEdges = true);
  TBounds IntegerBounds(const std::vector<Variant>& args);
  QString BaseAddress();
  QString Resolve(ContentKind kind, const QString& content);
  Variant AddContent(const QString& name, TPRNClassType kind, const QString& content, const TBounds& b, bool designAdd);
  Variant AddContentMember(std::vector<Variant>& a, TPRNClassType kind, ContentKind prepare, bool named);
  Variant AddShape(int penStyle, int penWidth, TPRNShapeType type, const Variant& color, const TBounds& b, bool designAdd);
  Variant AddBoxMember(std::vector<Variant>& a, TPRNShapeType type, const char* member);
  Variant AddIntegerShape(std::vector<Variant>& a, TPRNShapeType type, bool withColor);
  Variant NewPageMember(std::vector<Variant>& a, bool groupA);
  Variant StartedTaskResult();
  Variant PRINT_INIT(std::vector<Variant>& a);
  Variant PaperMember(std::vector<Variant>& a);
  Variant PRINT_INITA(std::vector<Variant>& a);
  Variant SET_PRINT_PAPER(std::vector<Variant>& a);
  Variant SET_PRINT_PAGESIZE(std::vector<Variant>& a);
  Variant NewPage(std::vector<Variant>& a);
  Variant NewPageA(std::vector<Variant>& a);
  Variant ADD_PRINT_TEXT(std::vector<Variant>& a);
  Variant ADD_PRINT_TEXTA(std::vector<Variant>& a);
  Variant ADD_PRINT_HTM(std::vector<Variant>& a);
  Variant ADD_PRINT_HTML(std::vector<Variant>& a);
  Variant ADD_PRINT_HTMLA(std::vector<Variant>& a);
  Variant ADD_PRINT_TABLE(std::vector<Variant>& a);
  Variant ADD_PRINT_URL(std::vector<Variant>& a);
  Variant ADD_PRINT_TBURL(std::vector<Variant>& a);
  Variant ADD_PRINT_IMAGE(std::vector<Variant>& a);
  Variant ADD_PRINT_RECT(std::vector<Variant>& a);
  Variant ADD_PRINT_ELLIPSE(std::vector<Variant>& a);
  Variant ADD_PRINT_RECTA(std::vector<Variant>& a);
  Variant ADD_PRINT_ELLIPSEA(std::vector<Variant>& a);
  Variant ADD_PRINT_UPLINE(std::vector<Variant>& a);
  Variant ADD_PRINT_UPLINEA(std::vector<Variant>& a);
  Variant ADD_PRINT_DNLINE(std::vector<Variant>& a);
  Variant ADD_PRINT_DNLINEA(std::vector<Variant>& a);
  Variant ADD_PRINT_SHAPE(std::vector<Variant>& a);
  Variant ADD_PRINT_LINE(std::vector<Variant>& a);
  Variant ADD_PRINT_SETUP_BKIMG(std::vector<Variant>& a);
  Variant BURL_HOST(std::vector<Variant>& a);
  Variant FormatMember(std::vector<Variant>& a);
  // Style members.
  Variant SET_PRINT_STYLE(std::vector<Variant>& a);
  Variant SET_PRINT_STYLEA(std::vector<Variant>& a);
  Variant SET_PRINT_TEXT_STYLE(std::vector<Variant>& a);
  Variant SET_PRINT_TEXT_STYLEA(std::vector<Variant>& a);
  Variant SET_PRINT_TEXT_STYLEB(std::vector<Variant>& a);
  Variant SET_PRINT_PROPERTY(std::vector<Variant>& a);
  Variant SET_PRINT_PROPERTYA(std::vector<Variant>& a);
  // Option members.
  Variant ShowModeOption(const QString& type, const Variant& value);
  Variant SET_PRINT_MODE(std::vector<Variant>& a);
  Variant SET_SAVE_MODE(std::vector<Variant>& a);
  Variant SET_PREVIEW_MODE(std::vector<Variant>& a);
  Variant SET_PREVIEW_WINDOW(std::vector<Variant>& a);
  Variant SET_PRINT_COPIES(std::vector<Variant>& a);
  Variant GET_PRINTER_COUNT(std::vector<Variant>& a);
  Variant GET_PRINTER_NAME(std::vector<Variant>& a);
  Variant SET_PRINTER_INDEX(std::vector<Variant>& a);
  Variant SET_PRINTER_INDEXA(std::vector<Variant>& a);
  Variant SELECT_PRINTER(std::vector<Variant>& a);
  Variant GET_PAGESIZES_LIST(std::vector<Variant>& a);
  Variant SEND_PRINT_RAWDATA(std::vector<Variant>& a);
  Variant FACE_IN_OUT(std::vector<Variant>& a);
  Variant GET_PRINT_INIFFNAME(std::vector<Variant>& a);
  // Output and query members.
  Variant PrintMember(TPRNOutMode mode, bool defaultPrint);
  Variant PreviewMember(TPRNOutMode mode, bool defaultPrint);
  void ShowPreview(Variant& result, TPRNOutMode mode);
  void AfterOutput(Variant& result, bool withJobId);
  void FreePreviewInControl();
  Variant PRINT(std::vector<Variant>& a);
  Variant PRINTA(std::vector<Variant>& a);
  Variant PRINTB(std::vector<Variant>& a);
  Variant PREVIEW(std::vector<Variant>& a);
  Variant PREVIEWA(std::vector<Variant>& a);
  Variant PREVIEWB(std::vector<Variant>& a);
  Variant SAVE_TO_FILE(std::vector<Variant>& a);
  Variant SHOW_CHART(std::vector<Variant>& a);
  Variant DO_ACTION(std::vector<Variant>& a);
  Variant GET_VALUE(std::vector<Variant>& a);

  zvo::com::ClientSite* FClientSite = nullptr;
  int32_t FBorderStyle = 0;
  int32_t FCharset = 1;
  bool FEventsRouted = false;
  bool FPressed = false;
  TPreviewFormIntf* FPrewFormIntf = nullptr;
  std::vector<QPointer<QWidget>> FReleasedForms;  // let go of while busy; freed once idle
};

// Registers the control's class factory with the library's server object.
void RegisterZelvoXFactory();

}  // namespace zvox
