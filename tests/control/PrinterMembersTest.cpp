// The printer members and the task holder's printer operations, with the
// printing layer installed over the embedded spooler.
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "control/DisplayUnit.h"
#include "common/Messages.h"
#include "common/WaitMessageUnit.h"
#include "printers/ExtraPrinterUnit.h"
#include "task/PSetupFormUnit.h"
#include "printers/PrintOptions.h"
#include "support/PrinterTestEnv.h"

using zvo::com::Variant;
using namespace zvox;

namespace {

// Tests go in through invoke by member name and check the outcome in the task record, the spooler
// and the recorded messages. The expectations rest on three printers in the order Alpha, beta,
// zeta (positions 0 to 2), with zeta as the system default.
class PrinterMembersTest : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    control = std::make_unique<TZelvoX>();
    // The page address supplies the host that the consent questions quote, which the
    // administration test looks for as "shop.example".
    control->ZvoRecX->URLfromNPPlugin = QStringLiteral("http://shop.example/order.html");
    call("PRINT_INIT", {Variant("task")});
  }
  void TearDown() override {
    control.reset();
    // Qt runs deleteLater only from an event loop, so the pending deletions are flushed here,
    // while the environment that the base class takes down still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrinterEnvTest::TearDown();
  }
  Variant call(const char* name, std::vector<Variant> args = {}) {
    return control->invoke(QString::fromLatin1(name), zvo::com::InvokeKind::Method, std::move(args));
  }
  // A reference into the live record, so a test can both read what a member stored and set flags
  // before the next call.
  TprnSetup& data() { return control->ZvoRecX->SData; }
  // Reads back the newest job on Alpha, so the caller must have made Alpha the selected printer
  // first. If the file cannot be opened, the marker text keeps that failure distinct from an empty
  // job.
  QByteArray rawSent(const char* encoding, const QString& text) {
    call("SET_PRINT_MODE", {Variant("SEND_RAW_DATA_ENCODE"), Variant(encoding)});
    EXPECT_EQ(call("SEND_PRINT_RAWDATA", {Variant(text)}), Variant(true)) << encoding;
    QFile f(spooler().jobDataFile(newestJob(QStringLiteral("Alpha"))));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no job data)");
  }

  std::unique_ptr<TZelvoX> control;
};

TEST_F(PrinterMembersTest, PrinterCount) {
  EXPECT_EQ(call("GET_PRINTER_COUNT"), Variant(int32_t{3}));
  // The printers change under a control that already exists, so the second count shows that the
  // first one was not kept.
  usePrinters(kNoPrinters);
  EXPECT_EQ(call("GET_PRINTER_COUNT"), Variant(int32_t{0}));
}

TEST_F(PrinterMembersTest, PrinterNamesAndProperties) {
  // The number -1, blank text and null all mean the current printer. The scope in the warning ends
  // at the count less one, and text after a single colon names a property in any letter case; a
  // second colon makes the whole argument invalid.
  struct Case {
    Variant argument;
    const char* answer;
    const char* warning;
  } cases[] = {
      {Variant(int32_t{-1}), "zeta", nullptr},
      {Variant(""), "zeta", nullptr},
      {Variant::null(), "zeta", nullptr},
      {Variant(int32_t{0}), "Alpha", nullptr},
      {Variant("2"), "zeta", nullptr},
      {Variant(int32_t{3}), "", "NO.3 printer no exist(number scope:-1..2)"},
      {Variant("-2"), "", "NO.-2 printer no exist(number scope:-1..2)"},
      {Variant("0:PaperSize"), "11", nullptr},
      {Variant("1:COMMENT"), "Office", nullptr},
      {Variant("0:printername"), "Alpha", nullptr},
      {Variant("0:papersize:copies"), "", "Invalid Parameter:0:papersize:copies"},
      {Variant("abc"), "", "Invalid Parameter:abc"},
      {Variant("5:copies"), "", "NO.5 printer no exist(number scope:-1..2)"},
  };
  for (const auto& c : cases) {
    // Warnings accumulate in the recorded calls, so without clearing them a row would also see
    // those of earlier rows.
    messages->calls.clear();
    EXPECT_EQ(call("GET_PRINTER_NAME", {c.argument}), Variant(QString::fromUtf8(c.answer))) << c.argument.toText().toStdString();
    EXPECT_EQ(warnings(), c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList())
        << c.argument.toText().toStdString();
  }
}

TEST_F(PrinterMembersTest, NoPrinterWarnsInTheLanguage) {
  usePrinters(kNoPrinters);
  struct Case {
    int language;
    const char* warning;
  } cases[] = {{1, "No printer!"}, {2, "無印表機！"}, {3, "無印表機！"}, {0, "无打印机！"}};
  for (const auto& c : cases) {
    messages->calls.clear();
    intLanguage = c.language;
    EXPECT_EQ(call("GET_PRINTER_NAME", {Variant(int32_t{0})}), Variant(QString()));
    EXPECT_EQ(warnings(), QStringList{QString::fromUtf8(c.warning)});
  }
}

TEST_F(PrinterMembersTest, SetPrinterIndexByNameOrPosition) {
  // The C++ literal is \\BETA at run time: leading backslashes and letter case do not matter. The
  // printer is at position 1, and the record stores position plus one, hence 2.
  EXPECT_EQ(call("SET_PRINTER_INDEX", {Variant("\\\\BETA")}), Variant(true));
  EXPECT_EQ(data().intPrintIndex, 2);
  EXPECT_FALSE(data().blPrintIndexCanModi);
  EXPECT_EQ(PrinterObject::instance().index(), 2) << "the probe leaves the selection";
  EXPECT_EQ(call("SET_PRINTER_INDEXA", {Variant("beta")}), Variant(true));
  EXPECT_TRUE(data().blPrintIndexCanModi);
  // Blank takes the current selection, still zeta at position 2, and not the beta recorded just
  // before, so 3 is stored.
  EXPECT_EQ(call("SET_PRINTER_INDEX", {Variant(" ")}), Variant(true)) << "blank: the current printer";
  EXPECT_EQ(data().intPrintIndex, 3);
  EXPECT_TRUE(warnings().isEmpty());
  EXPECT_EQ(call("SET_PRINTER_INDEX", {Variant("nope")}), Variant(false));
  EXPECT_EQ(call("SET_PRINTER_INDEXA", {Variant(" ")}), Variant(false)) << "the A form passes the blank text";
  EXPECT_EQ(warnings(), QStringList({"Printer\"nope\" is not exist!", "Printer\" \" is not exist!"}));
}

TEST_F(PrinterMembersTest, APrinterThatIsNotReadyAsksAndWaits) {
  QByteArray notReady = kThreePrinters;
  notReady.replace("[Printer:beta]\nKind=pdf\n", "[Printer:beta]\nKind=pdf\nAccepting=0\n");
  // Guards the text replacement: had it matched nothing, beta would still be ready and the test
  // would prove nothing.
  ASSERT_NE(notReady, kThreePrinters);
  usePrinters(notReady);
  data().blTryLinkPrinterNoAlert = true;
  EXPECT_EQ(call("SET_PRINTER_INDEX", {Variant("beta")}), Variant(false));
  EXPECT_TRUE(questions().isEmpty()) << "no question when told so";
  EXPECT_EQ(data().intPrintIndex, 2) << "kept also when the probe fails";
  // Waiting: the printer becomes ready while the wait window is up.
  data().blTryLinkPrinterNoAlert = false;
  messages->answers = {true};
  // The timer can fire only if the call below processes events while it waits. The call returns
  // true once beta is ready, so the timer has run by then.
  QTimer::singleShot(300, [this] { usePrinters(kThreePrinters); });
  EXPECT_EQ(call("SET_PRINTER_INDEX", {Variant("beta")}), Variant(true));
  EXPECT_EQ(questions(), QStringList{"Selected (network)Printer is not OK,now waiting?"});
  EXPECT_FALSE(control->ZvoRecX->WtMessage->Visible()) << "the wait window closes on success";
  usePrinters(notReady);
  messages->answers = {false};
  EXPECT_EQ(call("SET_PRINTER_INDEX", {Variant("beta")}), Variant(false));
}

TEST_F(PrinterMembersTest, SelectPrinterThroughThePrintDialog) {
  EXPECT_EQ(call("SELECT_PRINTER"), Variant(int32_t{-1})) << "the dialog cancelled";
  EXPECT_FALSE(data().blPrintIndexOnceSelected);
  // A choice holds position, copies and collation. The member returns the position as it is, 2,
  // the record keeps 3, and intNOCollate is the inverse of the collation flag.
  messages->printerChoices = {{2, 4, true}};
  EXPECT_EQ(call("SELECT_PRINTER"), Variant(int32_t{2})) << "the third printer";
  EXPECT_EQ(data().intPrintIndex, 3);
  EXPECT_EQ(data().intPrintCopies, 4);
  EXPECT_EQ(data().intNOCollate, 0);
  EXPECT_TRUE(data().blPrintIndexOnceSelected);
  const auto& shown = messages->calls.back();
  EXPECT_EQ(shown.kind, zvo::ui::MessageKind::PrintDialog);
  EXPECT_EQ(shown.text.split(QLatin1Char('\n')).size(), 3) << "every printer is offered";
  call("PRINT_INIT", {Variant("again")});
  EXPECT_EQ(data().intPrintIndex, 3) << "a chosen printer outlives the new task";
  messages->printerChoices = {{1, 3, false}};
  EXPECT_EQ(call("SELECT_PRINTER"), Variant(int32_t{1}));
  EXPECT_EQ(data().intPrintIndex, 2);
  EXPECT_EQ(data().intPrintCopies, 3);
  EXPECT_EQ(data().intNOCollate, 1);
  EXPECT_TRUE(data().blPrintIndexOnceSelected);
  // Unlike SET_PRINTER_INDEX, the dialog also moves the selection itself.
  EXPECT_EQ(PrinterObject::instance().index(), 1);
}

TEST_F(PrinterMembersTest, NewTaskTakesTheDefaultPrinterUnlessOneWasChosen) {
  PrinterObject& po = PrinterObject::instance();
  const int32_t alpha = int32_t(po.printers().indexOf(QStringLiteral("Alpha")));
  // Selecting directly does not count as a user's choice, so the next PRINT_INIT drops it. The
  // same printer taken through the dialog below stays.
  SelectPrinterIndexChecked(alpha);
  call("PRINT_INIT", {Variant("next")});
  EXPECT_EQ(po.name(), QStringLiteral("zeta")) << "a new task starts on the system default printer";
  messages->printerChoices = {{alpha, 1, true}};
  EXPECT_EQ(call("SELECT_PRINTER"), Variant(alpha));
  call("PRINT_INIT", {Variant("after the dialog")});
  EXPECT_EQ(po.name(), QStringLiteral("Alpha")) << "a printer chosen once outlives the new task";
}

TEST_F(PrinterMembersTest, PageSizeLists) {
  const Variant list = call("GET_PAGESIZES_LIST", {Variant("BETA"), Variant(",")});
  EXPECT_TRUE(list.toText().startsWith(QStringLiteral("Letter,"))) << list.toText().toStdString();
  // The current printer is zeta here, so this equality also needs zeta and beta to offer the same
  // sizes.
  EXPECT_EQ(call("GET_PAGESIZES_LIST", {Variant(""), Variant(",")}), list) << "blank: the current printer";
  EXPECT_EQ(call("GET_PAGESIZES_LIST", {Variant("gamma"), Variant(",")}), Variant(QString()));
  // A null separator gives carriage returns. The expected text is built by replacing commas, which
  // holds only while no size name contains one.
  EXPECT_EQ(call("GET_PAGESIZES_LIST", {Variant("beta"), Variant::null()}), Variant(list.toText().replace(u',', u'\r')));
}

TEST_F(PrinterMembersTest, RawDataInItsEncoding) {
  // The default would be zeta, while rawSent looks for the job on Alpha.
  ASSERT_EQ(call("SET_PRINTER_INDEX", {Variant("alpha")}), Variant(true));
  const QString text = QStringLiteral("AB中");
  // The last character is U+4E2D, so "unicode" gives 2D 4E, low byte first, with no byte order
  // mark. That row passes its length because the bytes contain zeros. Blank and unknown encodings
  // give the same bytes as gbk.
  struct Case {
    const char* encoding;
    QByteArray bytes;
  } cases[] = {
      {"unicode", QByteArray("A\0B\0\x2d\x4e", 6)},
      {"UTF-8", QByteArray("AB\xe4\xb8\xad")},
      {"", QByteArray("AB\xd6\xd0")},
      {"gbk", QByteArray("AB\xd6\xd0")},
      {"ansi", QByteArray("AB\xd6\xd0")},
      {"big5", QByteArray("AB\xa4\xa4")},
      {"no-such-encoding", QByteArray("AB\xd6\xd0")},
  };
  for (const auto& c : cases) EXPECT_EQ(rawSent(c.encoding, text).toHex(), c.bytes.toHex()) << c.encoding;
  const auto job = spooler().job(QStringLiteral("Alpha"), newestJob(QStringLiteral("Alpha")));
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->documentName, QStringLiteral("SendRawData:AB中"));
  EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(PrinterMembersTest, RawDataWithoutPrinter) {
  usePrinters(kNoPrinters);
  EXPECT_EQ(call("SEND_PRINT_RAWDATA", {Variant("x")}), Variant(false));
  EXPECT_EQ(warnings(), QStringList{"Selected printer no exist!ErrorID:1030"});
}

TEST_F(PrinterMembersTest, AdministrationThroughPrintMode) {
  struct Case {
    const char* type;
    const char* value;
    bool answer;
    const char* result;
  } cases[] = {
      {"CONTROL_PRINTER:beta", "pause", true, "ok"},
      {"control_printer:Gamma", "pause", true, "Failed:Printer \"Gamma\" no exist"},
      {"CONTROL_PRINTER:beta", "resume", false, "Error code:1025"},
      {"WINDOW_DEFPRINTER", "Beta", true, "ok"},
      {"WINDOW_DEFPRINTER", "", true, "Failed:Printer name null"},
      {"WINDOW_DEFPAGESIZE:Beta", "A5", true, "ok"},
      {"WINDOW_DEFPAGESIZE:Beta", "Nonsense", true, "Failed:PageSize \"Nonsense\" not created"},
  };
  for (const auto& c : cases) {
    // Replaced for each row, so an answer that one row leaves unused cannot be taken by the next.
    messages->answers = {c.answer};
    EXPECT_EQ(call("SET_PRINT_MODE", {Variant(c.type), Variant(c.value)}), Variant(QString::fromUtf8(c.result)))
        << c.type << " " << c.value;
  }
  EXPECT_TRUE(paused(QStringLiteral("beta"))) << "the refused resume changed nothing";
  EXPECT_EQ(spooler().defaultPrinter(), QStringLiteral("beta"));
  // The A5 row set this code, and the unknown size tried after it left it alone.
  EXPECT_EQ(spooler().defaultDeviceSettings(QStringLiteral("beta")).paperCode, 11);
  // Seven rows lead to four questions, as many as there are rows whose printer, name and page size
  // exist.
  ASSERT_EQ(questions().size(), 4);
  for (const QString& q : questions()) EXPECT_TRUE(q.contains(QStringLiteral("\"shop.example\""))) << q.toStdString();
}

}  // namespace
