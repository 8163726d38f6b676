// Printer and paper administration over the embedded spooler.
#include <QFile>

#include "printers/ExtraPrinterUnit.h"
#include "support/PrinterTestEnv.h"

using namespace zvox;

namespace {

// The printer object is shared by the whole process, so a selection made through it is what the
// functions under test see as the current printer.
PrinterObject& po() { return PrinterObject::instance(); }

TEST_F(PrinterEnvTest, PrinterIndexOfTakesPositionsNamesAndTheCurrentPrinter) {
  // The printers are Alpha, beta and zeta, with zeta current. "-1" means the current printer and 0
  // to 2 are positions. Names match in any case and with backslashes ignored, so both \\beta and
  // al\pha are found. An unknown reference gives -1.
  struct Case {
    const char* reference;
    int32_t index;
  } cases[] = {{"-1", 2},   {"0", 0},        {"2", 2},     {"3", -1},    {"5", -1},
               {"BETA", 1}, {"\\\\beta", 1}, {"al\\pha", 0}, {"gamma", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(PrinterIndexOf(QString::fromUtf8(c.reference)), c.index) << c.reference;
  po().setIndex(1);
  EXPECT_EQ(PrinterIndexOf(QStringLiteral("-1")), 1);
}

TEST_F(PrinterEnvTest, AnIntegerOutOfRangeFallsBackToTheName) {
  // The list is sorted, which puts the printer named 5 first. As a position 5 is beyond the three
  // printers, so it is looked up as a name and found at 0; 7 is neither.
  usePrinters("[Printer:Alpha]\n[Printer:5]\n[Printer:beta]\n");
  EXPECT_EQ(po().printers(), QStringList({"5", "Alpha", "beta"}));
  EXPECT_EQ(PrinterIndexOf(QStringLiteral("5")), 0);
  EXPECT_EQ(PrinterIndexOf(QStringLiteral("7")), -1);
}

TEST_F(PrinterEnvTest, ControlPrinterCommands) {
  // A bad command or an unknown printer is refused before the user is asked, so the answer in
  // those rows goes unused. The user's refusal is reported as 1025. The last row names beta by its
  // position.
  struct Case {
    const char* printer;
    const char* command;
    bool answer;
    const char* result;
    bool asked;
    bool pausedAfter;
  } cases[] = {
      {"beta", "pause", true, "ok", true, true},
      {"beta", "Resume", true, "ok", true, false},
      {"beta", "stop", true, "Invalid control parameter \"stop\"!", false, false},
      {"Gamma", "PAUSE", true, "Failed:Printer \"Gamma\" no exist", false, false},
      {"beta", "PAUSE", false, "Error code:1025", true, false},
      {"1", "pause", true, "ok", true, true},
  };
  for (const auto& c : cases) {
    // The questions start afresh for each row, but the printer's state does not: row 1 pauses beta
    // and row 2 resumes it, which is why rows 3 to 5 expect it running. Reordering the rows would
    // break them.
    messages->calls.clear();
    messages->answers = {c.answer};
    EXPECT_EQ(ControlPrinter(QString::fromUtf8(c.printer), QString::fromUtf8(c.command), QStringLiteral("shop.example")),
              QString::fromUtf8(c.result))
        << c.printer << " " << c.command;
    EXPECT_EQ(questions().size(), c.asked ? 1 : 0) << c.command;
    if (c.asked) {
      EXPECT_TRUE(questions()[0].contains(QStringLiteral("\"shop.example\""))) << questions()[0].toStdString();
      // The question shows the printer's listed name, even when the caller gave a position.
      EXPECT_TRUE(questions()[0].contains(QStringLiteral("\"beta\""))) << questions()[0].toStdString();
    }
    EXPECT_EQ(paused(QStringLiteral("beta")), c.pausedAfter) << c.command;
  }
}

TEST_F(PrinterEnvTest, PurgeEmptiesTheQueue) {
  auto doc = spooler().beginRawDocument(QStringLiteral("Alpha"), QStringLiteral("waiting"));
  doc->write("x");
  doc->end();
  // Without a waiting job the empty queue at the end would prove nothing.
  ASSERT_FALSE(spooler().jobs(QStringLiteral("Alpha")).empty());
  messages->answers = {true};
  EXPECT_EQ(ControlPrinter(QStringLiteral("alpha"), QStringLiteral("purge"), {}), QStringLiteral("ok"));
  EXPECT_TRUE(spooler().jobs(QStringLiteral("Alpha")).empty());
}

TEST_F(PrinterEnvTest, ASpoolerFailureReportsItsStatus) {
  auto acting = std::make_unique<ActingMessages>();
  // Runs between the question and its answer. The printer has then passed the name check, so the
  // failure comes from the spooler, as status 1030, and not as a name that does not exist.
  acting->beforeAnswer = [this] { usePrinters(kNoPrinters); };  // the printer goes away meanwhile
  auto previous = zvo::ui::setMessageService(std::move(acting));
  EXPECT_EQ(ControlPrinter(QStringLiteral("beta"), QStringLiteral("pause"), {}), QStringLiteral("Error code:1030"));
  // The hook removed the printers during the first call. They must be back for the second one to
  // get past its name check, after which the hook removes them again.
  usePrinters(kThreePrinters);
  EXPECT_EQ(SetPrinterDefaultPageSize(QStringLiteral("beta"), QStringLiteral("A5"), {}),
            QStringLiteral("Error code:1030"));
  // The service is process-wide, so the one in place before is put back for whatever runs next.
  zvo::ui::setMessageService(std::move(previous));
}

TEST_F(PrinterEnvTest, SetWindowsDefaultPrinter) {
  EXPECT_EQ(SetWindowsDefaultPrinter(QStringLiteral("  "), {}), QStringLiteral("Failed:Printer name null"));
  EXPECT_EQ(SetWindowsDefaultPrinter(QStringLiteral("Gamma"), {}), QStringLiteral("Failed:Printer \"Gamma\" no exist"));
  // Neither a blank name nor an unknown printer reaches the user.
  EXPECT_TRUE(questions().isEmpty());
  messages->answers = {false};
  EXPECT_EQ(SetWindowsDefaultPrinter(QStringLiteral("BETA"), QStringLiteral("shop.example")),
            QStringLiteral("Set WINDOW_DEFPRINTER error:refused by the user"));
  // A refusal changes neither the spooler's default nor the process's selection.
  EXPECT_EQ(spooler().defaultPrinter(), QStringLiteral("zeta"));
  EXPECT_EQ(po().index(), 2);
  messages->answers = {true};
  EXPECT_EQ(SetWindowsDefaultPrinter(QStringLiteral("BETA"), QStringLiteral("shop.example")), QStringLiteral("ok"));
  EXPECT_EQ(spooler().defaultPrinter(), QStringLiteral("beta"));
  EXPECT_EQ(po().index(), 1) << "the printer becomes the process's current printer";
  EXPECT_EQ(GetDefaultPrinterName(), QStringLiteral("beta"));
  // One question for the refused call and one for the accepted call.
  ASSERT_EQ(questions().size(), 2);
  EXPECT_TRUE(questions()[1].contains(QStringLiteral("WINDOW_DEFPRINTER"))) << questions()[1].toStdString();
}

TEST_F(PrinterEnvTest, SetPrinterDefaultPageSize) {
  // Checks run in order, printer before paper: an empty or unknown printer is reported even though
  // A4 is a good paper.
  struct Case {
    const char* printer;
    const char* paper;
    const char* result;
  } refused[] = {
      {"", "A4", "Failed:Printer name null"},
      {"Gamma", "A4", "Failed:Printer \"Gamma\" no exist"},
      {"beta", " ", "Failed:PageSize name null"},
      {"beta", "Nonsense", "Failed:PageSize \"Nonsense\" not created"},
  };
  for (const auto& c : refused)
    EXPECT_EQ(SetPrinterDefaultPageSize(QString::fromUtf8(c.printer), QString::fromUtf8(c.paper), {}),
              QString::fromUtf8(c.result))
        << c.paper;
  EXPECT_TRUE(questions().isEmpty());
  // Two answers for two calls: the refused one must leave the paper code at 9, and the accepted
  // one moves it to 11.
  messages->answers = {false, true};
  EXPECT_EQ(SetPrinterDefaultPageSize(QStringLiteral("beta"), QStringLiteral("a5"), {}),
            QStringLiteral("Set WINDOW_DEFPAGESIZE error:refused by the user"));
  EXPECT_EQ(spooler().defaultDeviceSettings(QStringLiteral("beta")).paperCode, 9);
  EXPECT_EQ(SetPrinterDefaultPageSize(QStringLiteral("beta"), QStringLiteral("a5"), {}), QStringLiteral("ok"));
  EXPECT_EQ(spooler().defaultDeviceSettings(QStringLiteral("beta")).paperCode, 11);
}

TEST_F(PrinterEnvTest, PrinterInfoFields) {
  // Fields 4, 12, 5 and 6 describe one paper: code 11, A5, 2100 by 1480 tenths of a millimetre,
  // the longer side first. Codes 0, 14 and 15 are not fields and give an empty text.
  struct Case {
    int code;
    const char* answer;
  } cases[] = {{1, "Zelvo raw output"}, {13, "Label printer"}, {3, "1"},   {4, "11"}, {5, "2100"}, {6, "1480"},
               {7, "1"},               {10, "1"},             {11, "1"},  {12, "A5"}, {0, ""},     {14, ""}, {15, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(GetPrinterInfoField(c.code, QStringLiteral("Alpha")), QString::fromUtf8(c.answer)) << c.code;
  // Tested by its ending, as the folder in front of the file name is not fixed by the test.
  EXPECT_TRUE(GetPrinterInfoField(2, QStringLiteral("Alpha")).endsWith(QStringLiteral("/alpha.bin")));
  // An unknown printer gives a null text even for a valid field.
  EXPECT_EQ(GetPrinterInfoField(1, QStringLiteral("Gamma")), QString());
}

TEST_F(PrinterEnvTest, PaperNamesAndCodes) {
  po().setIndex(1);
  const QString list = GetPaperNames(QStringLiteral("beta"), QStringLiteral(","));
  EXPECT_TRUE(list.startsWith(QStringLiteral("Letter,"))) << list.toStdString();
  EXPECT_TRUE(list.contains(QStringLiteral(",A4,"))) << list.toStdString();
  // With no separator given, the names are parted by a carriage return.
  EXPECT_EQ(GetPaperNames(QStringLiteral("beta"), {}), QString(list).replace(u',', u'\r'));
  EXPECT_EQ(po().index(), 1) << "the selection stays";
  EXPECT_EQ(PaperCodeOfName(QStringLiteral("a4")), 9);
  // An unknown name gives 0 and an unknown code gives an empty text; neither is an error.
  EXPECT_EQ(PaperCodeOfName(QStringLiteral("nope")), 0);
  EXPECT_EQ(PaperNameOfCode(11), QStringLiteral("A5"));
  EXPECT_EQ(PaperNameOfCode(9999), QString());
}

TEST_F(PrinterEnvTest, CurrentPrinterSettings) {
  po().setIndex(1);
  // Sizes are in tenths of a millimetre, so this is 100 by 200 mm. A size of the user's own is
  // held under paper code 256.
  ASSERT_TRUE(SetUserPaperSize(1000, 2000));
  EXPECT_EQ(po().settings().paperCode, 256);
  EXPECT_EQ(po().settings().paperWidthMM10, 1000);
  ASSERT_TRUE(SetPaperCode(11));
  EXPECT_EQ(po().settings().paperCode, 11);
  EXPECT_EQ(po().settings().paperWidthMM10, 1480) << "the user size is cleared";
  EXPECT_TRUE(SetUserPaperSize(0, 500)) << "a zero size changes nothing";
  EXPECT_EQ(po().settings().paperCode, 11);
  EXPECT_FALSE(SetPaperCode(9999)) << "a paper the printer does not offer";
  ASSERT_TRUE(SetCollate(false));
  EXPECT_FALSE(po().settings().collate);
  TPrintOption o;
  GetPrinterSnapshot(o);
  EXPECT_EQ(o.PrintIndex, 1);
  EXPECT_EQ(o.DefPageSize, 11);
  EXPECT_EQ(o.CurrentFormName, QStringLiteral("A5"));
  // Orient12 counts from 1. The snapshot also has Orient01, the same choice counted from 0.
  EXPECT_EQ(o.Orient12, 1);
}

TEST_F(PrinterEnvTest, ApplyPrintOptionWithACustomForm) {
  TPrintOption o;
  o.PrintIndex = 1;
  o.Orient01 = 1;
  o.Copies = 2;
  o.DefWidthMM10 = 2100;
  o.DefHeightMM10 = 2970;
  // This name is a request to create a form, not the form's name. With CreatePageName left unset,
  // the form is made as ZelvoCustomPage.
  o.CustomPageName = QStringLiteral("CreateCustomPage");
  messages->answers = {true};
  ASSERT_TRUE(ApplyPrintOption(o, QStringLiteral("shop.example")));
  const auto form = spooler().forms().form(QStringLiteral("beta"), QStringLiteral("ZelvoCustomPage"));
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->widthMM10, 2100);
  // The new form's own code is selected, not the 256 of a user size.
  EXPECT_EQ(po().settings().paperCode, form->code);
  // Orient01 of 1 becomes orientation 2 in the settings, and the snapshot below turns it back into
  // 1.
  EXPECT_EQ(po().settings().orientation, 2);
  EXPECT_EQ(po().copies(), 2);
  TPrintOption snapshot;
  GetPrinterSnapshot(snapshot);
  EXPECT_EQ(snapshot.Copies, 2);
  EXPECT_EQ(snapshot.Orient01, 1);
  EXPECT_EQ(questions().size(), 1);
  ASSERT_TRUE(ApplyPrintOption(o, QStringLiteral("shop.example")));
  EXPECT_EQ(questions().size(), 1) << "the same form again needs no question";

  // With the request gone the same measurements are applied as a user size, and no form is
  // involved.
  o.CustomPageName.clear();
  ASSERT_TRUE(ApplyPrintOption(o, {}));
  EXPECT_EQ(po().settings().paperCode, 256);
}

TEST_F(PrinterEnvTest, ARefusedFormFallsBackToTheUserSize) {
  TPrintOption o;
  o.PrintIndex = 1;
  o.DefWidthMM10 = 1000;
  o.DefHeightMM10 = 1500;
  // In lower case, to show that the request is recognised whatever its case.
  o.CustomPageName = QStringLiteral("createcustompage");
  o.CreatePageName = QStringLiteral("Label");
  messages->answers = {false};
  // Refusing the form does not fail the call: it returns true and the measurements are applied
  // without a form.
  ASSERT_TRUE(ApplyPrintOption(o, {}));
  EXPECT_FALSE(spooler().forms().form(QStringLiteral("beta"), QStringLiteral("Label")).has_value());
  EXPECT_EQ(po().settings().paperCode, 256);
  EXPECT_EQ(po().settings().paperLengthMM10, 1500);
}

TEST_F(PrinterEnvTest, NoPrinterInstalled) {
  // With no printers there is no current one either, so "-1" finds nothing, just like a position
  // or a name.
  usePrinters(kNoPrinters);
  EXPECT_EQ(po().count(), 0);
  EXPECT_EQ(po().index(), -1);
  EXPECT_EQ(PrinterIndexOf(QStringLiteral("-1")), -1);
  EXPECT_EQ(PrinterIndexOf(QStringLiteral("0")), -1);
  EXPECT_EQ(ControlPrinter(QStringLiteral("0"), QStringLiteral("pause"), {}), QStringLiteral("Failed:Printer \"0\" no exist"));
  EXPECT_EQ(SetWindowsDefaultPrinter(QStringLiteral("x"), {}), QStringLiteral("Failed:Printer \"x\" no exist"));
  EXPECT_EQ(GetDefaultPrinterName(), QString());
  EXPECT_EQ(GetPaperNames(QStringLiteral("-1"), QStringLiteral(",")), QString());
  // The setters report failure by returning false, where the administration calls above answer
  // with a text.
  EXPECT_FALSE(SetPaperCode(9));
  EXPECT_FALSE(AddOrSetForm(QStringLiteral("F"), 100, 100, {}));
  EXPECT_FALSE(ApplyPrintOption(TPrintOption(), {}));
  // Every call above gave up before asking the user anything.
  EXPECT_TRUE(questions().isEmpty());
}

}  // namespace
