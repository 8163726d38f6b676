/*
 * Runs the control between its host and the print task. A member call enters at invokeMember,
 * finds its rule, and goes either straight to a property body or through runMember, which takes
 * the preset, applies the guard and calls the method body. The guard, EnsureSetupForm, creates the
 * task holder FPSetpForm when it is first needed and resets it when the member's code asks for
 * that. Holder, preview and members share the record ZvoRecX, so it is created before them and
 * deleted after them. Window, mouse and key events go out to the host through fire and DoKeyPress,
 * which pass nothing on once destruction has switched routing off.
 */
#include "control/DisplayUnit.h"

#include <QHash>
#include <algorithm>

#include "printers/ExtraPrinterUnit.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <cerrno>

#include "common/BaseProcUnit.h"
#include "platform/com/ClassFactory.h"
#include "common/Color.h"
#include "platform/com/ComError.h"
#include "common/Messages.h"
#include "common/NotAvailable.h"
#include "common/SpokenOutput.h"
#include "common/SystemInfoUnit.h"
#include "common/TextFont.h"
#include "common/WaitMessageUnit.h"
#include "control/ZvoxTLB.h"
#include "control/ControlTrace.h"

namespace zvox {

using zvo::com::ComError;
using zvo::com::InvokeKind;

namespace {

// The answer of a method that the guard stops; presetValue turns it into the Variant handed back.
enum Preset { presetEmpty, presetFalse, presetMinusOne, presetEmptyText };

// A method with this code skips EnsureSetupForm, so calling it neither creates, closes nor resets
// the task holder.
constexpr int kNoGuard = -1;

// The guard column of the member table: the task holder's guard code, and
// whether the member still runs while an output of the task runs.
struct MemberGuard {
  // EnsureSetupForm treats two codes specially: 0 resets the task every time, and 5 leaves a
  // pending reset undone.
  int code;
  bool runsRegardless;
};

constexpr MemberGuard Guard(int code) { return {code, false}; }
constexpr MemberGuard GuardEvenOuting(int code) { return {code, true}; }
constexpr MemberGuard NoGuard{kNoGuard, false};

Variant presetValue(Preset p) {
  switch (p) {
    case presetFalse: return Variant(false);
    case presetMinusOne: return Variant(int32_t{-1});
    case presetEmptyText: return Variant(QString());
    default: return Variant();
  }
}

// Red goes into the low byte, so pure red is 255 and pure blue 255 * 65536 = 16711680.
TColor toTColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// StrToInt: optional blanks before, a sign, decimal digits, nothing after.
bool readInteger(const QString& text, int32_t* out) {
  const QString t = text.trimmed();
  // trimmed() strips both ends, so the trailing space has to be looked for in the original text: "
  // 12" reads as 12, "12 " is refused.
  if (t.isEmpty() || text.endsWith(QLatin1Char(' '))) return false;
  bool ok = false;
  const int v = t.toInt(&ok, 10);
  // On failure *out is left alone, so callers must test the answer before using the number.
  if (ok) *out = v;
  return ok;
}

// The texts of one language. ApplyLanguage copies the first three into the record's default show
// options and the caption into the label.
struct LanguageTexts {
  const char16_t* wait1;
  const char16_t* wait2;
  const char16_t* propertyRefused;
  const char16_t* caption;
};

const LanguageTexts& languageTexts(int32_t language) {
  static const LanguageTexts kEnglish{u"Downloading(limited 5minutes)...", u"Download OK,Now Printing...",
                                      u"Set property only in design mode!", u"Dudidaro Control installed"};
  static const LanguageTexts kSimplified{u"正打开页面下载数据(限时5分钟)...", u"下载结束,正在准备打印数据...",
                                         u"只能在设计模式才能设置属性！", u"打印控件已安装好"};
  static const LanguageTexts kTraditional{u"正打開頁面下載數據(限時5分鍾)...", u"下載結束,正在准備列印數據...",
                                          u"只能在設計模式下才能設置屬性", u"列印控件安裝好"};
  // 1 is English, 2 and 3 share the traditional texts, and 0 or an unknown number falls through to
  // the simplified ones.
  if (language == 1) return kEnglish;
  if (language == 2 || language == 3) return kTraditional;
  return kSimplified;
}

}  // namespace

// How a member passes the guard, what it answers when refused and what does its
// work, read from its row of the member table. A member without a body is one
// whose work comes with a later part of the system: it answers a script error
// naming itself.
struct TZelvoX::MemberRule {
  const char* name;
  MemberGuard guard;
  Preset preset;
  // Null for properties and for pending methods. Since invokeMember handles properties first, a
  // null seen by runMember means a pending method.
  Variant (TZelvoX::*body)(std::vector<Variant>&);
  Variant (TZelvoX::*propertyBody)(bool get, const Variant& value);  // properties only
};

const TZelvoX::MemberRule* TZelvoX::ruleFor(const QString& name) {
  // The table is included once with three macros that each shape one kind of row. Rows are filled
  // by position, so the order of values in the macros must match the fields of MemberRule. The
  // array is static, so the pointers handed out stay valid.
  static const MemberRule kRules[] = {
#define ZVOX_PROPERTY(name, dispid, kind, body) {#name, NoGuard, presetEmpty, nullptr, &TZelvoX::body},
#define ZVOX_METHOD(name, dispid, result, guard, preset, body, ...) {#name, guard, preset, &TZelvoX::body, nullptr},
#define ZVOX_PENDING(name, dispid, result, guard, preset, ...) {#name, guard, preset, nullptr, nullptr},
#include "control/MemberTable.h"
#undef ZVOX_PROPERTY
#undef ZVOX_METHOD
#undef ZVOX_PENDING
  };
  // Every call finds its rule: by upper-case name (the table's own spelling, so no copy is made),
  // the first rule of each; names beyond ASCII (none of ours) by comparison without regard to case.
  static const QHash<QString, const MemberRule*> byUpperName = [] {
    QHash<QString, const MemberRule*> index;
    for (const auto& r : kRules) {
      const QString upper = QString::fromLatin1(r.name).toUpper();
      // insert() would replace an earlier entry of the same name, hence the test that keeps the
      // first.
      if (!index.contains(upper)) index.insert(upper, &r);
    }
    return index;
  }();
  if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 128; }))
    return byUpperName.value(name.toUpper(), nullptr);
  for (const auto& r : kRules)
    if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

// Answers the language number used by languageTexts. Hyphens become underscores first, so
// "zh-Hant-TW" matches "zh_hant" and gives 2, "zh_CN" gives 0 and "en_US" gives 1.
int32_t DetectLanguage(const QString& localeName) {
  const QString n = localeName.toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
  if (!n.startsWith(QLatin1String("zh"))) return 1;
  for (const char* traditional : {"zh_tw", "zh_hk", "zh_mo", "zh_hant"})
    if (n.startsWith(QLatin1String(traditional))) return 2;
  return 0;
}

TZelvoX::TZelvoX(QWidget* parent)
    : QWidget(parent), FEvents(DIID_IZelvoXEvents) {
  resize(463, 240);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  setFont(f);
  setAutoFillBackground(true);
  // The label must exist before ActiveFormCreate, whose ApplyLanguage call writes the caption into
  // it.
  LabelCaption = new QLabel(this);
  QFont lf(QStringLiteral("宋体"));
  lf.setPixelSize(11);
  LabelCaption->setFont(lf);
  LabelCaption->move(168, 120);
  ActiveFormCreate();
  Initialize();
}

TZelvoX::~TZelvoX() {
  // Fired first, while the record and the forms still exist for a sink that calls back. Routing is
  // then switched off so that the deletions below send no events.
  fire(DISPID_OnDestroy);
  FEventsRouted = false;
  // The holder and the preview are children; free them before the record they use.
  delete FPrewForm.data();
  if (FPSetpForm) delete FPSetpForm->form();
  FPSetpForm = nullptr;
  // Forms let go of by FreeSetupForm may have been destroyed already; their QPointer is then null
  // and the delete does nothing.
  for (const QPointer<QWidget>& released : FReleasedForms) delete released.data();
  // Must come before the delete, because it is given the record's pointer.
  StopSpeechOf(ZvoRecX);
  delete ZvoRecX;
  ZvoRecX = nullptr;
}

const zvo::com::DispatchTable& TZelvoX::dispatchTable() const { return IZelvoXTable(); }

void TZelvoX::setClientSite(zvo::com::ClientSite* site) {
  FClientSite = site;
  onSiteStateChanged();
}

void TZelvoX::onSiteStateChanged() {
  // The site can be set or change state at a time when there is no record to inform.
  if (!ZvoRecX) return;
  // Without a site nothing is known of the container: a person may answer, as ever.
  ZvoRecX->Presence.set(FClientSite ? FClientSite->personPresent() : true,
                        FClientSite ? FClientSite->scriptPending() : false);
}

const zvo::com::DispatchTable& TZelvoX::eventTable() const { return IZelvoXEventsTable(); }

void TZelvoX::ActiveFormCreate() {
  // Read before anything else, since the calls below can change errno.
  intSystemLastError = static_cast<uint32_t>(errno);
  ApplicationActiveFormHandle = QApplication::activeWindow();
  // A standard exception in here ends in a warning and the control is still constructed, so later
  // code cannot take a complete record for granted.
  try {
    ZvoRecX = new TZvoRec(this);
    // The record starts with the task settings reset, and so with the system default printer.
    SelectDefaultPrinter();
    ZvoRecX->ActiveOcxForm = this;
    // The system's locale decides just as long as no language is fixed; SET_SHOW_MODE sets the
    // flag.
    if (!blLanguageFixed) intLanguage = DetectLanguage(QLocale::system().name());
    ZvoRecX->clGroundColor = toTColor(palette().color(QPalette::Window));
    ZvoRecX->iPixelsPerInch = logicalDpiX();
    // Comes last because it writes into the record created above.
    ApplyLanguage();
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("ActiveX Create Error:") + QString::fromUtf8(e.what()));
  }
}

void TZelvoX::Initialize() {
  FEventsRouted = true;
  fire(DISPID_OnCreate);
}

void TZelvoX::ApplyLanguage() {
  try {
    QFont f = font();
    f.setFamily(intLanguage == 1 || intLanguage == 2 || intLanguage == 3 ? QStringLiteral("tahoma")
                                                                          : QStringLiteral("宋体"));
    setFont(f);
    // Family and charset reach a setup form just when EnsureSetupForm creates one. A form that
    // already exists is not changed here.
    FCharset = CharsetForFont(f.family(), ZvoRecX);
    const LanguageTexts& t = languageTexts(intLanguage);
    if (ZvoRecX) {
      // These go into the default options; the current ShowModeOption is not written here.
      ZvoRecX->defShowModeOption.strWaitURLMessage1 = QString::fromUtf16(t.wait1);
      ZvoRecX->defShowModeOption.strWaitURLMessage2 = QString::fromUtf16(t.wait2);
      ZvoRecX->defShowModeOption.strPropertyDisbleMessage = QString::fromUtf16(t.propertyRefused);
    }
    LabelCaption->setText(QString::fromUtf16(t.caption));
    LabelCaption->adjustSize();
    LabelCaption->update();
    if (ZvoRecX) {
      // The message window is replaced at every language change, so a pointer to the old one must
      // not be kept across this call.
      delete ZvoRecX->WtMessage;
      ZvoRecX->WtMessage = new TWaitMessageForm(this);
      ZvoRecX->WtMessage->iLanguage = intLanguage;
    }
  } catch (...) {
    // Applying the language is best effort.
    zvo::trace::dropped(controlTrace(), "TZelvoX::ApplyLanguage");
  }
}

// Makes sure a task holder exists and is in the state the member's guard code asks for. True means
// that an output of the task is running, which makes runMember answer the preset unless the rule
// lets the member run regardless.
bool TZelvoX::EnsureSetupForm(int code) {
  if (!FPSetpForm) FPSetpForm = TPSetupForm::CreateByZvoRec(this, ZvoRecX, font().family(), FCharset, &FPreviewForms);
  // Returns before anything is closed or reset, so a running output keeps its window and its task.
  if (FPSetpForm->blOuting) return true;
  QWidget* w = FPSetpForm->form();
  // An embedded window counts as shown even while the control itself is not on screen.
  const bool shown = w->isVisible() || (FDesignWindow && FDesignWindow->holder == FPSetpForm && FDesignWindow->IsOpen());
  // A window marked blOnLineDesign stays open while members change its task, and closes just for
  // code 0. Without that mark a shown window closes for every guard code.
  if (shown && (!FPSetpForm->blOnLineDesign || code == 0)) {
    w->close();
    w->hide();
    if (FDesignWindow && FDesignWindow->holder == FPSetpForm) FDesignWindow->Close();
  }
  // Code 0 starts a new task in any case. Other codes do so when blNeedInit is set, except 5,
  // which works on the task as it stands.
  if (code == 0 || (FPSetpForm->blNeedInit && code != 5)) {
    // A preview inside the control borrows the task's items: it goes with the task.
    FreePreviewInControl();
    FPSetpForm->InitFormPrntSetup();
    intSystemLastError = 0;
  }
  return false;
}

// Members call this as their last step, so that the error number kept is the one their own work
// left in errno.
void TZelvoX::AfterOneFuncOrProc() { intSystemLastError = WindowsErrorCode(errno); }

int32_t TZelvoX::getDisp960PXs(const Variant& v) const { return zvox::getDisp960PXs(v, ZvoRecX->iPixelsPerInch); }

int32_t TZelvoX::getDispPXs(const Variant& v) const { return zvox::getDispPXs(v, ZvoRecX->iPixelsPerInch); }

void TZelvoX::FreePreviewInControl() {
  if (FPrewForm) {
    // Hidden at once but destroyed later by the event loop, so a preview whose own handler led
    // here is not deleted while it runs. Clearing the pointer now makes the rest of the code see
    // no preview.
    FPrewForm->hide();
    FPrewForm->deleteLater();
    FPrewForm.clear();
  }
  // Cleared even when the widget was already gone, so the interface pointer cannot outlive it.
  FPrewFormIntf = nullptr;
}

// Lets go of the holder, so that the next guarded member creates a new one with the current font
// and charset.
void TZelvoX::FreeSetupForm() {
  FreePreviewInControl();
  TPSetupForm* holder = FPSetpForm;
  // Cleared before the release, so code that runs during it cannot reach the old holder through
  // this member.
  FPSetpForm = nullptr;
  if (!holder) return;
  // Remembered before the release, so the destructor can delete the form if it still exists by
  // then.
  FReleasedForms.emplace_back(holder->form());
  ReleaseSetupForm(holder);
}

const TZelvoX::MemberRule* TZelvoX::ruleOf(const zvo::com::MemberInfo& member) {
  // Every call comes with a row of the table: its place in the table finds the rule without
  // looking the name up again.
  static const std::vector<const MemberRule*> byPlace = [] {
    // Filled in the order of members(), so a rule has the same index as its row; a row without a
    // rule gets null.
    std::vector<const MemberRule*> rules;
    for (const auto& m : IZelvoXTable().members()) rules.push_back(ruleFor(m.name));
    return rules;
  }();
  const auto& members = IZelvoXTable().members();
  // The address is used as an index just when it lies inside the table: the third row gives 2. A
  // MemberInfo held elsewhere, such as a copy, is looked up by name.
  if (!members.empty() && &member >= members.data() && &member < members.data() + members.size())
    return byPlace[size_t(&member - members.data())];
  return ruleFor(member.name);
}

Variant TZelvoX::invokeMember(const zvo::com::MemberInfo& member, InvokeKind kind, std::vector<Variant>& args) {
  try {
    const MemberRule* rule = ruleOf(member);
    if (!rule) throw ComError(zvo::com::Disp_E_MemberNotFound, member.name + QStringLiteral(" has no body"));
    // Properties bypass runMember: no guard, no preset and no new task generation. A call without
    // an argument hands the body an empty Variant.
    if (rule->propertyBody)
      return (this->*rule->propertyBody)(kind == InvokeKind::PropertyGet, args.empty() ? Variant() : args[0]);
    return runMember(*rule, args);
  } catch (const ComError&) {
    // Passed on unchanged, so its own error code is not replaced by E_Unexpected below.
    throw;
  } catch (const std::exception& e) {
    throw ComError(zvo::com::E_Unexpected, QString::fromUtf8(e.what()));
  }
}

namespace {

// Members that leave a task's pages as they are: outputs, queries, and the
// output range and keeping modes. Every other member call may change the pages.
bool LeavesThePages(const char* name, const std::vector<Variant>& args) {
  // Compared with the table's spelling of the name, not the caller's, so an exact match is enough.
  // A member not listed counts as changing the pages, so a new query has to be added here to avoid
  // that.
  static const char* const kOutputsAndQueries[] = {"PRINT", "SAVE_TO_FILE", "GET_VALUE", "GET_PRINTER_COUNT",
                                                   "GET_PRINTER_NAME"};
  for (const char* n : kOutputsAndQueries)
    if (qstrcmp(name, n) == 0) return true;
  if (qstrcmp(name, "SET_PRINT_MODE") == 0 && !args.empty() && !args[0].isEmptyOrNull()) {
    // Trimmed and upper-cased, so " print_start_page " counts too. With an empty or null mode the
    // call is taken as one that changes the pages.
    const QString mode = args[0].toText().trimmed().toUpper();
    return mode == QLatin1String("PRINT_START_PAGE") || mode == QLatin1String("PRINT_END_PAGE") ||
           mode == QLatin1String("NOCLEAR_AFTER_PRINT");
  }
  if (qstrcmp(name, "SET_SAVE_MODE") == 0 && !args.empty() && !args[0].isEmptyOrNull()) {
    const QString mode = args[0].toText().trimmed().toUpper();
    return mode == QLatin1String("FILE_PROMPT") || mode == QLatin1String("RETURN_FILE_NAME");
  }
  return false;
}

}  // namespace

Variant TZelvoX::runMember(const MemberRule& rule, std::vector<Variant>& args) {
  // Counted before the guard, so a call that is then refused raises the number as well.
  if (ZvoRecX && !LeavesThePages(rule.name, args)) ++ZvoRecX->intTaskGeneration;
  // Steps 1 and 2 of the frame: the preset, then the guard; the body does the rest.
  Variant result = presetValue(rule.preset);
  // EnsureSetupForm is called first and runsRegardless tested after it, so members allowed during
  // an output still get their holder created or reset when none is running.
  if (rule.guard.code != kNoGuard && EnsureSetupForm(rule.guard.code) && !rule.guard.runsRegardless) return result;
  // Tested after the guard: while an output runs, a pending member that the guard stops answers
  // its preset and not this error.
  if (!rule.body) throw NotAvailable(QString::fromLatin1(rule.name));
  // If the body throws, the views below are not synchronised and the exception goes on to
  // invokeMember.
  result = (this->*rule.body)(args);
  // An open window shows what the member changed.
  if (FDesignWindow && FDesignWindow->IsOpen() && FPSetpForm && FDesignWindow->holder == FPSetpForm)
    FDesignWindow->SyncViews();
  return result;
}

Variant TZelvoX::SET_SHOW_MODE(std::vector<Variant>& args) {
  // Two arguments are needed, since both are read without a look at the count; null ones become
  // empty text.
  const QString type = args[0].isEmptyOrNull() ? QString() : args[0].toText();
  const QString value = args[1].isEmptyOrNull() ? QString() : args[1].toText();
  if (type.toLower() == QLatin1String("language")) {
    int32_t n = 0;
    // A value that is no integer changes nothing, but the call still counts as handled and does
    // not go on to ShowModeOption.
    if (readInteger(value, &n)) {
      try {
        const int32_t previous = intLanguage;
        // 3 is stored as 2, as both stand for the same texts.
        intLanguage = n == 3 ? 2 : n;
        blLanguageFixed = true;
        // Changing to 0 from another language drops the holder, because font and charset are given
        // to it at creation. Other changes keep the holder and its task.
        if (intLanguage == 0 && previous != 0 && FPSetpForm) FreeSetupForm();
        ApplyLanguage();
      } catch (...) {
        // The language branch swallows its failures.
        zvo::trace::dropped(controlTrace(), "TZelvoX::SET_SHOW_MODE");
      }
    }
    AfterOneFuncOrProc();
    return Variant();
  }
  // The raw argument is passed on, not its text, so a number or flag keeps its type.
  return ShowModeOption(type, args[1]);
}

Variant TZelvoX::Caption(bool get, const Variant& value) {
  if (get) return Variant(LabelCaption->text());
  LabelCaption->setText(value.textValue());
  LabelCaption->adjustSize();
  return Variant();
}

Variant TZelvoX::Color(bool get, const Variant& value) {
  const TColor current = toTColor(palette().color(QPalette::Window));
  if (get) return Variant(int32_t{current});
  // The value goes through its text form, with the present colour handed along as the default.
  const TColor c = ValueToColor(Variant(value.toText()), current, 1);
  QPalette pal = palette();
  // Reverse of toTColor: 255 has just its low byte set and becomes pure red.
  pal.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  setPalette(pal);
  // The record holds its own copy of the background colour, which must follow the palette.
  ZvoRecX->clGroundColor = c;
  return Variant();
}

Variant TZelvoX::Border(bool get, const Variant& value) {
  if (get) return Variant(FBorderStyle);
  const int32_t v = static_cast<int32_t>(value.integerValue());
  // Values outside 0 to 3 are ignored and the old border stays. paintEvent draws none for 0, a
  // plain line for 1, a sunken edge for 2 and a raised one for 3.
  if (v >= 0 && v <= 3) {
    FBorderStyle = v;
    update();
  }
  return Variant();
}

Variant TZelvoX::Inbrowse(bool get, const Variant& value) {
  if (get) return Variant(ZvoRecX->iInbrowse);
  if (value.isEmptyOrNull() || value.toText().trimmed().isEmpty()) return Variant();
  int32_t n = 0;
  // A text that is no integer is ignored, like a blank one, and the earlier flags stay.
  if (!readInteger(value.toText(), &n)) return Variant();
  ZvoRecX->iInbrowse = n;
  // The number is a set of bits: 5 is 4 + 1 and puts preview and design into the page but not
  // setup. Both the current and the default options are written, so the choice also holds in the
  // defaults.
  for (TShowOption* o : {&ZvoRecX->ShowModeOption, &ZvoRecX->defShowModeOption}) {
    o->blPreviewInBrowse = n & 1;
    o->blSetupInBrowse = n & 2;
    o->blDesignInBrowse = n & 4;
  }
  return Variant();
}

Variant TZelvoX::Version(bool get, const Variant&) { return get ? Variant(GetVersionText()) : Variant(); }

Variant TZelvoX::intVersion(bool get, const Variant&) {
  if (!get) return Variant();
  // The dots are dropped and the digits read as one number: "1.2.3" would give 123. A text that
  // still is no number gives 0.
  return Variant(static_cast<int32_t>(GetVersionText().remove(QLatin1Char('.')).toInt()));
}

void TZelvoX::fire(int dispid) {
  if (!FEventsRouted || !FEvents.hasSinks()) return;
  std::vector<Variant> none;
  try {
    FEvents.fire(dispid, none);
  } catch (...) {
    // A sink's failure is the host's to report; it must not unwind through the window system.
    zvo::trace::dropped(controlTrace(), "TZelvoX::fire");
  }
}

int16_t TZelvoX::DoKeyPress(int16_t key) {
  if (!FEventsRouted || !FEvents.hasSinks()) return key;
  // The key travels as a 16-bit Variant that a sink may overwrite; the value is read back after
  // the call. If a sink fails, the original key is returned.
  std::vector<Variant> args{Variant::fromInteger(zvo::com::VarType::I2, key)};
  try {
    FEvents.fire(DISPID_OnKeyPress, args);
    return static_cast<int16_t>(args[0].changeType(zvo::com::VarType::I2).integerValue());
  } catch (...) {
    zvo::trace::dropped(controlTrace(), "TZelvoX::DoKeyPress");
    return key;
  }
}

bool TZelvoX::event(QEvent* e) {
  // The host hears of the change before QWidget handles it; the event itself is passed on in
  // either case.
  if (e->type() == QEvent::WindowActivate) fire(DISPID_OnActivate);
  if (e->type() == QEvent::WindowDeactivate) fire(DISPID_OnDeactivate);
  return QWidget::event(e);
}

void TZelvoX::mousePressEvent(QMouseEvent* e) {
  FPressed = e->button() == Qt::LeftButton;
  QWidget::mousePressEvent(e);
}

void TZelvoX::mouseReleaseEvent(QMouseEvent* e) {
  // A click needs the left button both pressed on the control and released inside it; dragging out
  // before letting go cancels it.
  if (FPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) fire(DISPID_OnClick);
  FPressed = false;
  QWidget::mouseReleaseEvent(e);
}

void TZelvoX::mouseDoubleClickEvent(QMouseEvent* e) {
  fire(DISPID_OnDblClick);
  // QWidget's default handler calls mousePressEvent, which sets FPressed again, so releasing the
  // button after OnDblClick also fires OnClick.
  QWidget::mouseDoubleClickEvent(e);
}

void TZelvoX::keyPressEvent(QKeyEvent* e) {
  // Keys without text, such as the arrows, skip OnKeyPress, and of a longer text just the first
  // UTF-16 unit is offered. An answer of 0 swallows the key; after any other answer QWidget gets
  // the original event, even if the sink changed the number.
  if (!e->text().isEmpty()) {
    const int16_t key = DoKeyPress(static_cast<int16_t>(e->text().at(0).unicode()));
    if (key == 0) return e->accept();
  }
  QWidget::keyPressEvent(e);
}

void TZelvoX::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (FBorderStyle != 0) {
    QPainter p(this);
    // drawRect with a thin pen reaches one pixel beyond the rectangle's width and height. Shrunk
    // by 1, the plain border of a 463 pixel wide control has its right line in column 462, the
    // last visible one.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    if (FBorderStyle == 1) {
      p.setPen(palette().color(QPalette::WindowText));
      p.drawRect(r);
    } else {
      // Dark lines at the top and left with light ones at the bottom and right look sunken; style
      // 3 swaps the two.
      const bool sunken = FBorderStyle == 2;
      p.setPen(sunken ? dark : light);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(sunken ? light : dark);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    }
  }
  fire(DISPID_OnPaint);
}

void TZelvoX::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Fired before the label is placed, so a caption that a sink sets here is already included in
  // the centring below.
  fire(DISPID_OnResize);
  // Integer division rounds toward zero, as the label's place has always been computed.
  LabelCaption->move((width() - LabelCaption->width()) / 2, height() / 2);
  // An embedded setup or design window fills the control.
  if (FPSetpForm && FPSetpForm->form()->parentWidget() == this && !FPSetpForm->form()->isWindow())
    FPSetpForm->form()->setGeometry(rect());
}

// Hands the module a factory that creates parentless controls; the unique_ptr gives each new
// control to the caller.
void RegisterZelvoXFactory() {
  zvo::com::ClassInfo info;
  info.clsid = CLASS_ZelvoX;
  info.progId = QStringLiteral("Zelvo.ZelvoX");
  info.className = QStringLiteral("ZelvoX");
  info.libraryId = LIBID_Zelvo;
  info.libraryName = QStringLiteral("Zelvo");
  info.version = QStringLiteral("1.0");
  // Apartment threading keeps the calls to a control on the thread that created it, which its
  // widgets depend on.
  info.threading = zvo::com::ThreadingModel::Apartment;
  info.miscStatus = 0x12000;  // simple frame, acts like a label
  zvo::com::ServerModule::instance().registerFactory(std::make_unique<zvo::com::ClassFactory>(
      std::move(info), []() -> std::unique_ptr<zvo::com::ActiveControl> { return std::make_unique<TZelvoX>(); }));
}

}  // namespace zvox
