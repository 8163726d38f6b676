// The member frame: the guard's presets and refusals, new tasks, the window
// rule, members that never create the task holder, and the last system error;
// the control hands its client site to the record's address.
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <cerrno>

#include "support/ControlFixture.h"
#include "common/TypesUnit.h"
#include "common/HttpHeader.h"
#include "common/Messages.h"
#include "platform/com/ActiveControl.h"

using zvo::com::Variant;

TEST_F(ControlTest, RefusedWhileAnOutputRunsWithPresets) {
  holder()->blOuting = true;
  control->ZvoRecX->SData.strInitTaskName = QStringLiteral("kept");
  struct Case {
    const char* member;
    Variant preset;
  } refused[] = {
      {"PREVIEW", Variant(int32_t{-1})}, {"PREVIEWA", Variant(int32_t{-1})}, {"PREVIEWB", Variant(int32_t{-1})},
      {"PRINT_SETUP", Variant(int32_t{-1})}, {"PRINT_DESIGN", Variant(QString())}, {"PRINT_INIT", Variant(false)},
      {"PRINT_INITA", Variant(false)}, {"SET_PRINT_PAPER", Variant(false)}, {"PRINT", Variant()},
      {"SAVE_TO_FILE", Variant()}, {"ADD_PRINT_TEXT", Variant()}, {"SET_PRINT_STYLE", Variant()},
      {"SET_PRINTER_INDEX", Variant()}, {"NewPage", Variant()},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(errorOf(c.member), QString()) << c.member;
    EXPECT_EQ(call(c.member), c.preset) << c.member;
  }
  // The task is untouched: PRINT_INIT was refused before it could reset it.
  EXPECT_EQ(control->ZvoRecX->SData.strInitTaskName, QStringLiteral("kept"));
  // Option, printer, port and query members still run.
  for (const char* member : {"SET_PRINT_MODE", "SET_SAVE_MODE", "SET_SHOW_MODE"})
    EXPECT_EQ(call(member, {Variant("NO_SUCH_OPTION"), Variant("1")}), Variant(false)) << member;
  EXPECT_EQ(call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant("true")}), Variant(true));
  EXPECT_TRUE(control->ZvoRecX->SData.blNoClearAfterPrint) << "an option set while an output runs";
  for (const char* member : {"GET_PRINTER_COUNT", "GET_PRINTER_NAME", "GET_PAGESIZES_LIST"})
    EXPECT_EQ(errorOf(member), QString()) << member << " runs while an output runs";
  EXPECT_EQ(call("GET_VALUE", {Variant("printtaskname"), Variant()}), Variant(QStringLiteral("kept")))
      << "the query runs while an output runs";
  // The port member's body runs: it reads the name and warns of it.
  EXPECT_EQ(call("READ_PORT_DATA", {Variant("USB1")}), Variant(QString()));
  EXPECT_EQ(warnings().value(warnings().size() - 1), QStringLiteral("the port \"USB1\" can not found!"));
}

TEST_F(ControlTest, TimerDuringAnOutputIsRefused) {
  holder()->blOuting = true;
  Variant fromTimer;
  QString error = QStringLiteral("not run");
  QEventLoop loop;  // the nested loop an output runs while it waits
  QTimer::singleShot(0, &loop, [&] {
    try {
      fromTimer = call("PREVIEW");
      error.clear();
    } catch (const zvo::com::ComError& e) {
      error = e.description();
    }
    loop.quit();
  });
  loop.exec();
  EXPECT_EQ(error, QString());
  EXPECT_EQ(fromTimer, Variant(int32_t{-1}));
}

TEST_F(ControlTest, NewTaskStartsForCodeZeroOrAfterAnOutputButNotForGetValue) {
  zvox::TPSetupForm* h = holder();
  auto& data = control->ZvoRecX->SData;

  data.strInitTaskName = QStringLiteral("old");
  h->blNeedInit = true;
  errorOf("GET_VALUE");
  EXPECT_EQ(data.strInitTaskName, QStringLiteral("old"));
  EXPECT_TRUE(h->blNeedInit);

  control->intSystemLastError = 77;
  EXPECT_FALSE(control->EnsureSetupForm(1));  // code 1 with a pending new task
  EXPECT_EQ(data.strInitTaskName, QString());
  EXPECT_FALSE(h->blNeedInit);
  EXPECT_EQ(control->intSystemLastError, 0u);

  data.strInitTaskName = QStringLiteral("again");
  errorOf("ADD_PRINT_TEXT");  // no pending task: nothing is reset
  EXPECT_EQ(data.strInitTaskName, QStringLiteral("again"));
  errorOf("PRINT_INIT");  // code 0 always starts a new task
  EXPECT_EQ(data.strInitTaskName, QString());
}

TEST_F(ControlTest, GuardClosesTheWindowUnlessEmbedded) {
  QWidget* form = holder()->form();
  form->show();
  errorOf("ADD_PRINT_TEXT");
  EXPECT_FALSE(form->isVisible());

  form->show();
  holder()->blOnLineDesign = true;
  errorOf("ADD_PRINT_TEXT");
  EXPECT_TRUE(form->isVisible()) << "an embedded window stays for codes other than 0";
  errorOf("SET_PRINT_PAPER");
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ControlTest, UnguardedMembersNeverCreateTheTaskHolder) {
  for (const char* member : {"DO_ACTION", "GET_FILE_TEXT", "WRITE_FILE_TEXT", "IS_FILE_EXIST", "GET_FILE_TIME",
                             "GET_PRINT_INIFFNAME", "BURL_HOST", "GET_SYSTEM_INFO", "FORMAT", "GET_DIALOG_VALUE",
                             "FACE_IN_OUT"}) {
    errorOf(member);
    EXPECT_EQ(control->FPSetpForm, nullptr) << member;
  }
  call("SET_SHOW_MODE", {Variant("language"), Variant(int32_t{1})});
  get("Version");
  put("Border", Variant(int32_t{1}));
  EXPECT_EQ(control->FPSetpForm, nullptr);
  errorOf("GET_VALUE");
  EXPECT_NE(control->FPSetpForm, nullptr);
}

TEST_F(ControlTest, ArgumentsOfTheWrongKindFailAsScriptErrors) {
  // I4 parameters take numbers or numeric texts; anything else is a type mismatch.
  const QString e = errorOf("ADD_PRINT_RECTA", {Variant("abc")});
  EXPECT_TRUE(e.startsWith(QStringLiteral("Type mismatch"))) << e.toStdString();
  EXPECT_TRUE(e.contains(QStringLiteral("intTop")));
  EXPECT_TRUE(errorOf("ADD_PRINT_RECTA", {Variant::null()}).startsWith(QStringLiteral("Type mismatch")));
  // Too many arguments.
  EXPECT_TRUE(errorOf("PREVIEW", {Variant(int32_t{1})}).startsWith(QStringLiteral("Invalid number of parameters")));
  // Too few: the missing ones are Empty and the member runs.
  EXPECT_EQ(errorOf("ADD_PRINT_RECTA", {Variant("12")}), QString());
}

TEST_F(ControlTest, LastSystemErrorIsKeptAfterAMember) {
  errno = ENOENT;
  call("SET_SHOW_MODE", {Variant("language"), Variant(int32_t{1})});
  EXPECT_EQ(control->intSystemLastError, static_cast<uint32_t>(ENOENT));
}

TEST(HttpHeaderControl, TheRecordReachesItsControlsClientSite) {
  using namespace zvox;
  using zvo::com::FixedClientSite;
  blLanguageFixed = true;
  {
    TZelvoX control;
    FixedClientSite site(QStringLiteral("http://host.example:81/dir/page.htm"));
    control.setClientSite(&site);
    ASSERT_NE(control.ZvoRecX, nullptr);
    EXPECT_EQ(GetHttpHeader(*control.ZvoRecX).strURI, QStringLiteral("http://host.example:81/dir/"));
    EXPECT_EQ(BURL_HOST_Value(*control.ZvoRecX, control.clientSite()).toText(),
              QStringLiteral("http://host.example:81"));
  }
  QObject owner;
  TZvoRec detached(&owner);  // no control: no site
  detached.URLfromNPPlugin = QStringLiteral("http://p/q/");
  EXPECT_EQ(GetHttpHeader(detached).strHost, QStringLiteral("p"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  blLanguageFixed = false;
}
