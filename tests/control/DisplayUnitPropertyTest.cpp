// Properties, the interface language and the events.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "support/ControlFixture.h"
#include "task/PSetupFormUnit.h"
#include "common/TypesUnit.h"
#include "control/ZvoxTLB.h"

using zvo::com::Variant;

// Inbrowse is a bit mask. 5 is 1 + 4 and switches on preview and design; 10 is 8 + 2 and leaves
// setup alone switched on. The value must reach both the current options and the defaults, so both
// structures are checked.
TEST_F(ControlTest, InbrowseBitsAndUnreadableValues) {
  put("Inbrowse", Variant(int32_t{5}));
  // These references stay bound while later writes change the property, so the checks after each
  // put read the live record and not a copy.
  const auto& o = control->ZvoRecX->ShowModeOption;
  const auto& d = control->ZvoRecX->defShowModeOption;
  EXPECT_TRUE(o.blPreviewInBrowse && o.blDesignInBrowse && !o.blSetupInBrowse);
  EXPECT_TRUE(d.blPreviewInBrowse && d.blDesignInBrowse && !d.blSetupInBrowse);
  // Empty text, text that is no number, Empty, Null and blanks must all leave the previous 5 in
  // place; none of them may be read as 0.
  for (const Variant& unchanged : {Variant(""), Variant("abc"), Variant(), Variant::null(), Variant("  ")}) {
    put("Inbrowse", unchanged);
    EXPECT_EQ(get("Inbrowse"), Variant(int32_t{5}));
  }
  put("Inbrowse", Variant("10"));  // bit 3 is kept but means nothing
  // The number reads back whole: bit 3 is not masked off, although no flag follows it.
  EXPECT_EQ(get("Inbrowse"), Variant(int32_t{10}));
  EXPECT_TRUE(o.blSetupInBrowse && !o.blPreviewInBrowse && !o.blDesignInBrowse);
}

TEST_F(ControlTest, BorderTakesOnlyZeroToThree) {
  for (int v : {0, 1, 2, 3}) {
    put("Border", Variant(int32_t{v}));
    EXPECT_EQ(get("Border"), Variant(int32_t{v}));
  }
  // The last accepted value was 3. Clamping would also turn 4 into 3, but it would turn -1 into 0,
  // so the -1 case shows that values out of range are ignored and not clamped.
  for (int v : {4, -1}) {
    put("Border", Variant(int32_t{v}));
    EXPECT_EQ(get("Border"), Variant(int32_t{3}));
  }
}

TEST_F(ControlTest, VersionAndIntVersionIgnoreWrites) {
  const Variant version = get("Version"), number = get("intVersion");
  EXPECT_EQ(version.toText().count(QLatin1Char('.')), 3);
  EXPECT_EQ(number.toText(), version.toText().remove(QLatin1Char('.')));
  put("Version", Variant("9.9.9.9"));
  put("intVersion", Variant(int32_t{1}));
  EXPECT_EQ(get("Version"), version);
  EXPECT_EQ(get("intVersion"), number);
}

TEST_F(ControlTest, ColorKeepsTheCurrentColourForUnreadableValues) {
  put("Color", Variant("#FF0000"));
  // Page text is written red first, while the stored number has red in its lowest byte: "#FF0000"
  // becomes 0x0000FF.
  EXPECT_EQ(get("Color"), Variant(int32_t{0x0000FF}));
  EXPECT_EQ(control->ZvoRecX->clGroundColor, 0x0000FF);
  put("Color", Variant("no colour at all"));
  EXPECT_EQ(get("Color"), Variant(int32_t{0x0000FF}));
  // A number is accepted as well as text. Green is the middle byte, so this value is the same in
  // either byte order.
  put("Color", Variant(int32_t{0x00FF00}));
  EXPECT_EQ(get("Color"), Variant(int32_t{0x00FF00}));
}

TEST_F(ControlTest, CaptionReadsAndWrites) {
  EXPECT_EQ(get("Caption"), Variant("Dudidaro Control installed"));
  put("Caption", Variant("hello"));
  EXPECT_EQ(control->LabelCaption->text(), QStringLiteral("hello"));
}

TEST(Language, DetectedFromTheLocale) {
  // The region decides between the two Chinese scripts: Taiwan, Hong Kong and Macau give 2, other
  // Chinese locales in the table give 0, and a locale that is not Chinese gives 1.
  const std::pair<const char*, int> cases[] = {{"zh_TW", 2}, {"zh_HK", 2}, {"zh_MO", 2}, {"zh_CN", 0}, {"zh_SG", 0},
                                               {"zh", 0},    {"en_US", 1}, {"de_DE", 1}, {"C", 1}};
  for (const auto& [locale, language] : cases) EXPECT_EQ(zvox::DetectLanguage(QString::fromLatin1(locale)), language) << locale;
}

TEST_F(ControlTest, LanguageSwitchValues) {
  auto setLanguage = [&](const Variant& type, const Variant& value) { return call("SET_SHOW_MODE", {type, value}); };
  // 3 is stored as 2, so both numbers select traditional Chinese. An accepted language switch
  // returns an empty result, unlike the false that an unknown option gives below.
  EXPECT_TRUE(setLanguage(Variant("language"), Variant(int32_t{3})).isEmpty());
  EXPECT_EQ(zvox::intLanguage, 2);
  EXPECT_EQ(control->LabelCaption->text(), QStringLiteral("列印控件安裝好"));
  EXPECT_EQ(control->ZvoRecX->defShowModeOption.strWaitURLMessage1, QStringLiteral("正打開頁面下載數據(限時5分鍾)..."));
  setLanguage(Variant("language"), Variant("x"));
  EXPECT_EQ(zvox::intLanguage, 2);
  setLanguage(Variant("language"), Variant());  // a missing value is no integer
  EXPECT_EQ(zvox::intLanguage, 2);
  // The option name matches in any case, and a numeric text counts as a number.
  setLanguage(Variant("Language"), Variant("0"));
  EXPECT_EQ(zvox::intLanguage, 0);
  EXPECT_EQ(control->LabelCaption->text(), QStringLiteral("打印控件已安装好"));
  EXPECT_EQ(control->font().family(), QStringLiteral("宋体"));
  EXPECT_TRUE(zvox::blLanguageFixed);
  // A leading blank makes it an option for the task holder.
  EXPECT_EQ(call("SET_SHOW_MODE", {Variant(" language"), Variant(int32_t{1})}), Variant(false));
  // The name with the blank did not match the language option, so the language is still 0 and not
  // 1.
  EXPECT_EQ(zvox::intLanguage, 0);
}

TEST_F(ControlTest, SwitchingToSimplifiedChineseFreesTheTask) {
  // A QPointer turns null when its widget is destroyed, so the test can ask whether the form is
  // gone without touching freed memory.
  QPointer<QWidget> first = holder()->form();
  call("SET_SHOW_MODE", {Variant("language"), Variant(int32_t{2})});
  EXPECT_EQ(holder()->form(), first.data()) << "switching away from simplified Chinese keeps the task";
  // The language goes from 2 to 0 here. With no output running the form is destroyed within the
  // call, so no posted events need to be run before the checks.
  call("SET_SHOW_MODE", {Variant("language"), Variant(int32_t{0})});
  EXPECT_EQ(control->FPSetpForm, nullptr);
  EXPECT_TRUE(first.isNull());
  // holder() creates a task holder when there is none, so this check has to come after the one
  // that expects a null FPSetpForm.
  EXPECT_NE(holder(), nullptr) << "the next guarded member makes a fresh holder";
}

TEST_F(ControlTest, FreeingTheTaskWaitsForARunningOutput) {
  zvox::TPSetupForm* busy = holder();
  QPointer<QWidget> form = busy->form();
  {
    // While this scope lives the holder counts as in use. The control lets go of it at once, but
    // the form may only be hidden, since code further up the stack could still be using it.
    zvox::SetupFormBusy scope(busy);  // a modal window or an output is running
    call("SET_SHOW_MODE", {Variant("language"), Variant(int32_t{0})});
    EXPECT_EQ(control->FPSetpForm, nullptr);
    // No event loop runs in the test, so pending deletions are carried out by hand. The form must
    // survive this, which shows that no deletion has been posted yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull()) << "freed while still in use";
    EXPECT_FALSE(form->isVisible());
    // A guarded member makes the control create a new holder. The old one is still alive here, so
    // the two addresses cannot coincide.
    errorOf("ADD_PRINT_TEXT");
    EXPECT_NE(control->FPSetpForm, busy) << "new members get a new task";
  }
  // Leaving the scope releases the holder; the deletion then still has to be delivered before the
  // form is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

TEST_F(ControlTest, ASecondControlKeepsTheFixedLanguage) {
  call("SET_SHOW_MODE", {Variant("language"), Variant(int32_t{2})});
  // The second control is built after the language was set by hand. Its constructor must leave the
  // 2 in place and use it for its own caption.
  zvox::TZelvoX second;
  EXPECT_EQ(zvox::intLanguage, 2);
  EXPECT_EQ(second.LabelCaption->text(), QStringLiteral("列印控件安裝好"));
}

TEST_F(ControlTest, LabelIsCentredAcrossWithItsTopAtHalfHeight) {
  control->show();  // a hidden widget gets its resize only when shown
  control->resize(463, 241);
  QLabel* label = control->LabelCaption;
  EXPECT_EQ(label->x(), (463 - label->width()) / 2);
  // Half of 241 in whole numbers is 120. This is the top edge of the label, not its middle.
  EXPECT_EQ(label->y(), 120);
  // The control is 11 narrower than its label, so the left edge is -11 / 2. Integer division cuts
  // towards zero and gives -5, not -6.
  control->resize(label->width() - 11, 41);
  EXPECT_EQ(label->x(), -5) << "a narrow control places its label to the left of its edge";
  EXPECT_EQ(label->y(), 20);
}

namespace {
// Records the id of each event in order. The arguments arrive by reference, so a sink can change
// them and the control reads the change back; here 'a' becomes 'B' and other keys pass unchanged.
class RecordingSink : public zvo::com::EventSink {
 public:
  // The control asks this before it connects a sink; answering false makes advise throw, as the
  // last test shows.
  bool supportsInterface(const zvo::com::Guid& iid) const override { return iid == zvox::DIID_IZelvoXEvents; }
  void invokeEvent(int dispid, std::vector<Variant>& args) override {
    fired.push_back(dispid);
    if (dispid == zvox::DISPID_OnKeyPress && args.at(0) == Variant::fromInteger(zvo::com::VarType::I2, 'a'))
      args[0] = Variant::fromInteger(zvo::com::VarType::I2, 'B');
  }
  std::vector<int> fired;
};
}  // namespace

TEST_F(ControlTest, EventsReachTheSinkAndKeyPressWritesBack) {
  EXPECT_EQ(control->DoKeyPress('a'), 'a') << "no sink, no event";
  RecordingSink sink;
  control->eventSource().advise(&sink);
  EXPECT_EQ(control->DoKeyPress('a'), 'B');
  EXPECT_EQ(control->DoKeyPress('x'), 'x');

  // A real key event must take the same path as the direct DoKeyPress calls.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(control.get(), &key);
  control->show();
  control->resize(300, 200);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(control.get(), &press);
  QCoreApplication::sendEvent(control.get(), &release);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(control.get(), &dbl);

  auto count = [&](int id) { return std::count(sink.fired.begin(), sink.fired.end(), id); };
  // The three are the direct calls with 'a' and 'x' and the key event. The first call of the test
  // came before the sink was connected and is not counted.
  EXPECT_EQ(count(zvox::DISPID_OnKeyPress), 3);
  // Showing the control may deliver a resize of its own, so the exact number is left open.
  EXPECT_GE(count(zvox::DISPID_OnResize), 1);
  // The press and release make one click; the double-click event sent afterwards must not add
  // another.
  EXPECT_EQ(count(zvox::DISPID_OnClick), 1);
  EXPECT_EQ(count(zvox::DISPID_OnDblClick), 1);

  // The control is destroyed while the sink is still in scope, because its destruction fires one
  // more event into the sink.
  control.reset();
  EXPECT_EQ(count(zvox::DISPID_OnDestroy), 1);
}

TEST_F(ControlTest, ASinkWithoutTheEventInterfaceCannotConnect) {
  class Other : public zvo::com::EventSink {
   public:
    bool supportsInterface(const zvo::com::Guid&) const override { return false; }
    void invokeEvent(int, std::vector<Variant>&) override {}
  } other;
  EXPECT_THROW(control->eventSource().advise(&other), zvo::com::ComError);
}
