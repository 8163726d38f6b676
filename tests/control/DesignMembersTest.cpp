// PRINT_SETUP and PRINT_DESIGN: the task holder's window inside the control or
// modal, what the members answer, and what closes the window.
#include <QAction>
#include <QTimer>
#include <QToolButton>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include "design/GroundSetupForm.h"
#include "support/ControlFixture.h"
#include "support/KeyInput.h"
#include "support/PrinterTestEnv.h"
#include "support/SpoolerTestSupport.h"

using namespace zvox;
using zvo::com::Variant;

class DesignMembersTest : public TaskTest {
 protected:
  void text(const char* t) {
    call("ADD_PRINT_TEXT", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{100}), Variant(int32_t{20}),
                            Variant(t)});
  }
};

TEST_F(DesignMembersTest, AnEmbeddedWindowAnswersAtOnceAndStaysForLaterMembers) {
  struct Case {
    int row;
    const char* key;
    const char* member;
    Variant expected;
  };
  const Case cases[] = {{1, "SETUP_IN_BROWSE", "PRINT_SETUP", Variant(int32_t{0})},
                        {2, "DESIGN_IN_BROWSE", "PRINT_DESIGN", Variant(QString())}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    call("SET_SHOW_MODE", {Variant(c.key), Variant("1")});
    text("a");
    text("b");
    EXPECT_EQ(call(c.member), c.expected);
    design::DesignWindow* w = control->FDesignWindow;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsOpen());
    EXPECT_TRUE(holder()->blOnLineDesign);
    EXPECT_EQ(holder()->form()->parentWidget(), control.get());
    EXPECT_FALSE(holder()->form()->isWindow()) << "a child filling the control";
    EXPECT_EQ(holder()->form()->geometry(), control->rect());
    EXPECT_FALSE(w->CloseFormButton->isHidden());
    // A script's style member selects and recolours the item in the open window.
    call("SET_PRINT_STYLEA", {Variant(int32_t{2}), Variant("FontColor"), Variant("#FF0000")});
    EXPECT_TRUE(w->IsOpen()) << "the guard leaves an embedded window open";
    EXPECT_EQ(holder()->Item(1)->Color(), 0x0000FFu);
    // A new content is shown at once and makes its item the one selected.
    call("SET_PRINT_STYLEA", {Variant(int32_t{1}), Variant("Content"), Variant("new a")});
    ASSERT_EQ(holder()->lstSelects.size(), 1u);
    EXPECT_EQ(holder()->lstSelects.front(), holder()->Item(0));
    EXPECT_TRUE(holder()->Item(0)->Selected());
    EXPECT_FALSE(holder()->Item(1)->Selected());
    ASSERT_NE(holder()->Item(0)->TextControl(), nullptr);
    EXPECT_EQ(holder()->Item(0)->TextControl()->Text, QStringLiteral("new a"));
    // A new task closes it.
    call("PRINT_INIT", {Variant("next")});
    EXPECT_FALSE(w->IsOpen());
    EXPECT_TRUE(holder()->lstSelects.empty());
  }
}

TEST_F(DesignMembersTest, ItemsAddedAfterTheCloseButtonCauseNoFault) {
  call("SET_SHOW_MODE", {Variant("DESIGN_IN_BROWSE"), Variant("1")});
  text("a");
  call("PRINT_DESIGN");
  design::DesignWindow* w = control->FDesignWindow;
  w->CloseFormButton->click();
  EXPECT_FALSE(w->IsOpen());
  EXPECT_TRUE(holder()->blOnLineDesign) << "the task still counts as designed in the page";
  text("b");
  text("c");
  EXPECT_EQ(holder()->ItemCount(), 3);
  EXPECT_TRUE(holder()->Item(2)->Selected());
  // Shown again, the window shows every item.
  EXPECT_EQ(call("PRINT_DESIGN"), Variant(QString()));
  EXPECT_TRUE(w->IsOpen());
  EXPECT_NE(w->viewOf(holder()->Item(2)), nullptr);
}

TEST_F(DesignMembersTest, AModalWindowIsClosedByAScriptTimersGuardedMember) {
  text("a");
  bool wasOpen = false;
  QTimer::singleShot(50, [&] {
    wasOpen = control->FDesignWindow && control->FDesignWindow->IsOpen() && holder()->form()->isVisible();
    text("b");  // a guarded member closes the modal window
  });
  EXPECT_EQ(call("PRINT_SETUP"), Variant(int32_t{0})) << "no prints made from the window";
  EXPECT_TRUE(wasOpen);
  EXPECT_FALSE(control->FDesignWindow->IsOpen());
  EXPECT_TRUE(holder()->form()->isWindow());
}

TEST_F(DesignMembersTest, AModalWindowWithNobodyToAnswerClosesAtOnce) {
  control->ZvoRecX->Presence.set(false, false);
  text("a");
  EXPECT_EQ(call("PRINT_SETUP"), Variant(int32_t{0}));
  EXPECT_FALSE(control->FDesignWindow->IsOpen());
  // After a modal window the design member answers the layout as code, and so does the
  // setup member with PRINT_SETUP_PROGRAM: the code GET_VALUE answers too.
  const QString code = call("PRINT_DESIGN").toText();
  EXPECT_FALSE(code.isEmpty());
  EXPECT_EQ(code, call("GET_VALUE", {Variant("programcodes"), Variant(int32_t{0})}).toText());
  call("SET_PRINT_MODE", {Variant("PRINT_SETUP_PROGRAM"), Variant(true)});
  const Variant setup = call("PRINT_SETUP");
  EXPECT_TRUE(setup.isText());
  EXPECT_FALSE(setup.toText().isEmpty());
}

TEST_F(DesignMembersTest, AnEmbeddedWindowBecomesModalAgain) {
  control->ZvoRecX->Presence.set(false, false);
  call("SET_SHOW_MODE", {Variant("SETUP_IN_BROWSE"), Variant("1")});
  text("a");
  EXPECT_EQ(call("PRINT_SETUP"), Variant(int32_t{0}));
  EXPECT_FALSE(holder()->form()->isWindow());
  call("SET_SHOW_MODE", {Variant("SETUP_IN_BROWSE"), Variant("0")});
  EXPECT_EQ(call("PRINT_SETUP"), Variant(int32_t{0}));
  EXPECT_TRUE(holder()->form()->isWindow()) << "a window of its own again";
  EXPECT_FALSE(control->FDesignWindow->IsOpen());
}

namespace {

// The window's outputs over the embedded spooler's printers.
// The script's background member replaces the picture the background dialog of an embedded
// window is editing: the dialog goes first, as its close box would, so its Cancel cannot put a
// picture that is gone back over the new one.
TEST_F(DesignMembersTest, TheBackgroundMemberClosesAnOpenBackgroundDialogFirst) {
  QTemporaryDir dir;
  auto save = [&](const char* name, int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(picture.save(path));
    return path;
  };
  const QString first = save("first.png", 80, 40), second = save("second.png", 30, 60);
  const struct {
    int row;
    QString content;
    QString raw;  // the background's content afterwards
    QRect picture;
  } rows[] = {
      {1, second, second, QRect(1, 1, 30, 60)},
      // An empty content changes nothing, but the dialog is closed all the same: its move is undone.
      {2, QString(), first, QRect(1, 1, 80, 40)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    call("PRINT_INIT", {Variant("task")});
    call("SET_SHOW_MODE", {Variant("DESIGN_IN_BROWSE"), Variant("1")});
    text("a");
    call("PRINT_DESIGN");
    design::DesignWindow* w = control->FDesignWindow;
    ASSERT_TRUE(w && w->IsOpen());
    messages->openNames.push_back(first);
    (w->NLoadBKMenu ? w->NLoadBKMenu->actions().at(0) : w->MenuEntry(QStringLiteral("NLoadBK")))->trigger();
    w->MenuEntry(QStringLiteral("NSetupBK"))->trigger();
    QPointer<design::TGroundSetupForm> d = w->GroundSetupForm;
    ASSERT_TRUE(d);
    zvo::test::focusInto(d->LeftEdit);
    zvo::test::typeText(d->LeftEdit, QStringLiteral("20"));
    zvo::test::pressKey(d->LeftEdit, Qt::Key_Return);
    ASSERT_EQ(w->BackImage->x(), 20) << "moved live";
    call("ADD_PRINT_SETUP_BKIMG", {Variant(r.content)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d) << "closed and freed";
    EXPECT_FALSE(w->blGroundSetupFormShown);
    EXPECT_TRUE(w->IsOpen()) << "the window itself stays";
    EXPECT_EQ(holder()->strBKImgRAWContent, r.raw);
    EXPECT_EQ(w->BackImage->geometry(), r.picture);
    EXPECT_EQ(QRect(holder()->iBackImgLeft, holder()->iBackImgTop, holder()->iBackImgWidth, holder()->iBackImgHeight),
              r.picture);
  }
}

class DesignOutputTest : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    intLanguage = 1;
    control = std::make_unique<TZelvoX>();
    call("PRINT_INIT", {Variant("outputs")});
    call("ADD_PRINT_TEXT", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{300}), Variant(int32_t{30}),
                            Variant("page one")});
  }
  void TearDown() override {
    control.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrinterEnvTest::TearDown();
  }
  Variant call(const char* name, std::vector<Variant> args = {}) {
    return control->invoke(QString::fromLatin1(name), zvo::com::InvokeKind::Method, std::move(args));
  }
  std::unique_ptr<TZelvoX> control;
};

}  // namespace

TEST_F(DesignOutputTest, PrintsFromAModalSetupWindowAreItsAnswer) {
  usePrinters(kThreePrinters);
  const int before = static_cast<int>(spooledJobs().size());
  bool previewShown = false;
  QTimer::singleShot(50, [&] {
    design::DesignWindow* w = control->FDesignWindow;
    ASSERT_NE(w, nullptr);
    w->ButtonPrint->click();
    w->ButtonPrint->click();
    // The preview is modal too: a timer closes it, then the window.
    QTimer::singleShot(100, [&] {
      TPreviewFormIntf* preview = control->FPSetpForm->ModalPreview;
      previewShown = preview != nullptr;
      if (preview) preview->form()->close();
      QTimer::singleShot(50, [&] { control->FDesignWindow->Close(); });
    });
    w->ButtonPreview->click();
  });
  EXPECT_EQ(call("PRINT_SETUP"), Variant(int32_t{2}));
  EXPECT_TRUE(previewShown);
  EXPECT_EQ(static_cast<int>(spooledJobs().size()), before + 2);
}
