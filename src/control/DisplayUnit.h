#pragma once
// The control: the one class a script creates and drives through IZelvoX.
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "ActiveControl.h"
#include "SetupFormIntf.h"
#include "TypesUnit.h"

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

  QLabel* LabelCaption = nullptr;
  zvo::com::ConnectionPoint FEvents;
  TPSetupFormIntf* FPSetpForm = nullptr;
  QPointer<QWidget> FPrewForm;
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

  zvo::com::ClientSite* FClientSite = nullptr;
  int32_t FBorderStyle = 0;
  int32_t FCharset = 1;
  bool FEventsRouted = false;
  bool FPressed = false;
  std::vector<QPointer<QWidget>> FReleasedForms;  // let go of while busy; freed once idle
};

// Registers the control's class factory with the library's server object.
void RegisterZelvoXFactory();

}  // namespace zvox
