#pragma once
// The control: the one class a script creates and drives through IZelvoX.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/com/ActiveControl.h"
#include "paging/PreviewForms.h"
#include "design/DesignWindow.h"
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
  void setClientSite(zvo::com::ClientSite* site) override;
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
  // The setup and design window of the current task holder, made at its first showing.
  design::DesignWindow* DesignWindowOf();
  QPointer<design::DesignWindow> FDesignWindow;

 protected:
  Variant invokeMember(const zvo::com::MemberInfo& member, zvo::com::InvokeKind kind,
                       std::vector<Variant>& args) override;
  // The record's presence follows the site: who can answer a modal window.
  void onSiteStateChanged() override;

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
  // The rule of a member of this control's own table, found once per member.
  static const MemberRule* ruleOf(const zvo::com::MemberInfo& member);

  void ActiveFormCreate();
  void Initialize();
  void fire(int dispid);
  Variant runMember(const MemberRule& rule, std::vector<Variant>& args);

  // The member bodies, one for each row of the member table that has one.
#define ZVOX_PROPERTY(name, dispid, kind, body) Variant body(bool get, const Variant& value);
#define ZVOX_METHOD(name, dispid, result, guard, preset, body, ...) Variant body(std::vector<Variant>& args);
#define ZVOX_PENDING(name, dispid, result, guard, preset, ...)
#include "control/MemberTable.h"
#undef ZVOX_PROPERTY
#undef ZVOX_METHOD
#undef ZVOX_PENDING

  // What the task and item members share.
  struct MemberBounds {
    TBDUnit4 units;
    TPoSize size;
  };
  MemberBounds VariantBounds(Variant top, Variant left, Variant width, Variant height, bool sortFarEdges = true);
  MemberBounds IntegerBounds(const std::vector<Variant>& args);
  QString BaseAddress();
  QString Resolve(ContentKind kind, const QString& content);
  Variant AddContent(const QString& name, TPRNClassType kind, const QString& content, const MemberBounds& b, bool designAdd);
  Variant AddContentMember(std::vector<Variant>& a, TPRNClassType kind, ContentKind prepare, bool named);
  Variant AddShape(int penStyle, int penWidth, TPRNShapeType type, const Variant& color, const MemberBounds& b, bool designAdd);
  Variant AddBarCodeMember(std::vector<Variant>& a, bool named);
  Variant AddBoxMember(std::vector<Variant>& a, TPRNShapeType type, const char* member);
  Variant AddIntegerShape(std::vector<Variant>& a, TPRNShapeType type, bool withColor);
  Variant NewPageMember(std::vector<Variant>& a, bool groupA);
  Variant StartedTaskResult();
  Variant PaperMember(std::vector<Variant>& a);
  // What the option members share.
  Variant ShowModeOption(const QString& type, const Variant& value);
  // What the output members share.
  Variant PrintMember(TPRNOutMode mode, bool defaultPrint);
  Variant PreviewMember(TPRNOutMode mode, bool defaultPrint);
  void ShowPreview(Variant& result, TPRNOutMode mode);
  // Shows the holder's window for setup or design, embedded or modal; true when embedded.
  bool ShowSetupWindow(bool design);
  void AfterOutput(Variant& result, bool withJobId);
  void FreePreviewInControl();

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
