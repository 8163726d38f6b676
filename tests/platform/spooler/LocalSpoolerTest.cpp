// The embedded spooler: printers from its file, settings, paper, jobs and queue control.
#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <tuple>
#include <stop_token>

#include <cstdio>

#include <sys/stat.h>

#include "platform/ini/IniFile.h"
#include "platform/spooler/JobWatcher.h"
#include "platform/spooler/LocalSpooler.h"
#include "platform/spooler/PaperTable.h"
#include "support/SpoolerTestSupport.h"

namespace zvo::spooler {
namespace {

using test::eventually;

// Gives each test an empty folder. A test either writes printers.ini before it opens a
// LocalSpooler, or leaves the file out to get the first-use printer. Several spoolers may be
// opened over the same folder, and they share only what is on disk.
class LocalSpoolerTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;

  // Truncates and rewrites the file in place. The file object closes on return, so the content is
  // complete before the caller's next question to a spooler.
  void writePrinters(const QByteArray& content) {
    QFile f(dir.filePath(QStringLiteral("printers.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // Three printers out of order, one raw, and a section that is no printer.
  void writeThreePrinters() {
    // Zeta names no resolution, Alpha is the raw one, Bogus has a kind the spooler does not know,
    // and Other lacks the "Printer:" prefix. Only the first three sections are expected as
    // printers.
    writePrinters(
        "[Printer:zeta]\nKind=pdf\n"
        "[Printer:Alpha]\nKind=raw\nOutput=out.bin\nLocation=Desk 4\nComment=Label printer\nResolution=203\n"
        "[Printer:beta]\nKind=pdf\nResolution=300\n"
        "[Printer:Bogus]\nKind=fax\n"
        "[Other]\nKind=pdf\n");
  }
  static QStringList names(const std::vector<PrinterInfo>& list) {
    QStringList n;
    for (const auto& p : list) n << p.name;
    return n;
  }
  // Runs the call and turns its outcome into a number: the SpoolerError's code, or 0 when nothing
  // was thrown. Other exceptions pass through and fail the test.
  template <typename F>
  static int errorCodeOf(F&& f) {
    try {
      f();
    } catch (const SpoolerError& e) {
      return e.code();
    }
    return 0;
  }
};

// Job records are written by hand before a spooler exists, and then one is opened to see which
// jobs it gives up. Only a job that is still spooling, and whose recorded writer no longer runs,
// may fail.
TEST_F(LocalSpoolerTest, JobsWhoseWriterIsGoneFailAtTheNextStart) {
  writeThreePrinters();
  // No spooler has run in this folder yet, so the test makes the folders its records go into.
  QDir().mkpath(dir.filePath(QStringLiteral("spool/done")));
  // Writes one job record as text. Only id, status and writer differ between the cases, so these
  // alone decide the outcome.
  auto record = [&](int id, quint32 status, const QByteArray& writer) {
    QFile f(dir.filePath(QStringLiteral("spool/%1.job").arg(id)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Job]\nPrinter=beta\nDocument=d\nUser=u\nStatus=" + QByteArray::number(status) +
            "\nPages=0\nSubmitted=2026-01-01T00:00:00Z\nData=\nWriter=" + writer + "\n");
  };
  // The start time of this process as the record keeps it.
  QFile stat(QStringLiteral("/proc/self/stat"));
  ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
  const QByteArray text = stat.readAll();
  // A writer is recorded as "pid:start time". The process name in the stat line may itself hold
  // blanks or brackets, so the text is cut after the last ")". The list then begins with field 3,
  // and index 19 is field 22, the start time.
  const QByteArray me = QByteArray::number(QCoreApplication::applicationPid()) + ':' +
                        text.mid(text.lastIndexOf(')') + 2).split(' ').value(19);
  const struct {
    int id;
    quint32 status;
    QByteArray writer;
    // True for 11 and 12 only. In 12 the pid is that of this running process but the start time is
    // wrong, so a pid alone must not count as a living writer.
    bool failed;
  } cases[] = {
      /*1*/ {11, JobStatus::Spooling, "999999999:1", true},  // the writer is gone
      /*2*/ {12, JobStatus::Spooling, QByteArray::number(QCoreApplication::applicationPid()) + ":1", true},  // pid reused
      /*3*/ {13, JobStatus::Spooling, me, false},                // still writing
      /*4*/ {14, JobStatus::Paused, "999999999:1", false},     // handed over: stays
      /*5*/ {15, JobStatus::Spooling, "", false},              // no writer known: left alone
  };
  // All records must be on disk before the spooler is opened, since opening it is what sorts them.
  for (const auto& c : cases) record(c.id, c.status, c.writer);
  LocalSpooler spooler(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // A failed job's record has left spool/, while the others stay where they were.
    EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("spool/%1.job").arg(c.id))), !c.failed);
    if (!c.failed) continue;
    const auto job = spooler.job(QStringLiteral("beta"), c.id);
    ASSERT_TRUE(job.has_value());
    // Tested as a bit, so other flags beside Error would not matter.
    EXPECT_TRUE(job->status & JobStatus::Error);
  }
}

TEST_F(LocalSpoolerTest, APrinterThatTakesNoJobsSaysSoAndRefusesThem) {
  // Gamma does not name the Accepting key, which shows that a printer takes jobs unless told
  // otherwise.
  writePrinters("[Printer:beta]\nKind=pdf\nAccepting=0\n[Printer:gamma]\nKind=raw\nOutput=g.bin\n");
  LocalSpooler spooler(dir.path());
  EXPECT_FALSE(spooler.printer(QStringLiteral("beta"))->acceptingJobs);
  EXPECT_TRUE(spooler.printer(QStringLiteral("gamma"))->acceptingJobs);
  // The refusal comes when the document is begun, before a job exists.
  EXPECT_EQ(errorCodeOf([&] { spooler.beginRawDocument(QStringLiteral("beta"), QStringLiteral("t")); }),
            ErrorCode::NotPossible);
  // A raw document ended without a byte is accepted. A drawn document without a page is not, as a
  // later test shows.
  EXPECT_EQ(errorCodeOf([&] { spooler.beginRawDocument(QStringLiteral("gamma"), QStringLiteral("t"))->end(); }), 0);
}

TEST_F(LocalSpoolerTest, FirstUseWritesOnePdfPrinter) {
  // The folder holds no printers.ini yet, and this is what makes the spooler write its own
  // printer.
  LocalSpooler spooler(dir.path());
  const auto printers = spooler.printers();
  ASSERT_EQ(printers.size(), 1u);
  const PrinterInfo& p = printers[0];
  EXPECT_EQ(p.name, QStringLiteral("Zelvo PDF"));
  EXPECT_EQ(p.driver, QStringLiteral("Zelvo PDF writer"));
  // A PDF printer has no device of its own: its port is the spool folder, where the output stays.
  EXPECT_EQ(p.port, spooler.spoolFolder());
  EXPECT_FALSE(p.textOnly);
  EXPECT_TRUE(p.isDefault);
  EXPECT_EQ(p.state, PrinterState::Idle);
  EXPECT_EQ(spooler.defaultPrinter(), QStringLiteral("Zelvo PDF"));
  EXPECT_EQ(spooler.resolution(p.name), (Resolution{600, 600}));
  const ini::IniFile file(spooler.printersFile());
  EXPECT_EQ(file.readString(QStringLiteral("Printer:Zelvo PDF"), QStringLiteral("Kind")), QStringLiteral("pdf"));
  // The default is written to the file as well, so it does not rest only on the fallback to the
  // first printer.
  EXPECT_EQ(file.readString(QStringLiteral("Spooler"), QStringLiteral("Default")), QStringLiteral("Zelvo PDF"));
}

TEST_F(LocalSpoolerTest, DefaultFolderIsTheSpoolerFolderOfTheSettingsTree) {
  const QByteArray before = qgetenv("ZELVO_PROGRAM_FILES");
  // The variable names the root of the settings tree and is read when a spooler is made without a
  // folder, so it must be set before the block below.
  qputenv("ZELVO_PROGRAM_FILES", dir.path().toLocal8Bit());
  {
    // Lives in a block of its own, so it is gone before the variable gets its former value back.
    LocalSpooler spooler;
    EXPECT_EQ(spooler.folder(), dir.path() + QStringLiteral("/Quillmarsh/Zelvo/spooler"));
    EXPECT_EQ(spooler.printers().size(), 1u);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Quillmarsh/Zelvo/spooler/printers.ini")));
  }
  qputenv("ZELVO_PROGRAM_FILES", before);
}

TEST_F(LocalSpoolerTest, NoPrinterInstalled) {
  // The file exists but has no printer section. That counts as a choice: no first-use printer is
  // added, and a default naming a missing printer is no default.
  writePrinters("[Spooler]\nDefault=Zelvo PDF\n");
  LocalSpooler spooler(dir.path());
  EXPECT_TRUE(spooler.printers().empty());
  EXPECT_TRUE(spooler.defaultPrinter().isEmpty());
  const QString pdf = QStringLiteral("Zelvo PDF");
  // Each call that needs a printer by name must report NotFound, whether it would print, list,
  // control or only read settings.
  EXPECT_EQ(errorCodeOf([&] { spooler.beginDocument(pdf, QStringLiteral("t"), DeviceSettings{}); }), ErrorCode::NotFound);
  EXPECT_EQ(errorCodeOf([&] { spooler.beginRawDocument(pdf, QStringLiteral("t")); }), ErrorCode::NotFound);
  EXPECT_EQ(errorCodeOf([&] { spooler.jobs(pdf); }), ErrorCode::NotFound);
  EXPECT_EQ(errorCodeOf([&] { spooler.pausePrinter(pdf); }), ErrorCode::NotFound);
  EXPECT_EQ(errorCodeOf([&] { spooler.setDefaultPrinter(pdf); }), ErrorCode::NotFound);
  EXPECT_EQ(errorCodeOf([&] { spooler.deviceSettings(pdf); }), ErrorCode::NotFound);
  // The file the test wrote stays as it was.
  EXPECT_FALSE(ini::IniFile(spooler.printersFile()).sectionExists(QStringLiteral("Printer:Zelvo PDF")));
}

TEST_F(LocalSpoolerTest, ConfiguredPrintersComeInAStableOrderWithTheirFacts) {
  writeThreePrinters();
  LocalSpooler spooler(dir.path());
  const auto printers = spooler.printers();
  // The list is sorted by name, not in file order, which was zeta, Alpha, beta. Bogus and Other
  // are left out.
  EXPECT_EQ(names(printers), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
  EXPECT_EQ(names(spooler.printers()), names(printers));
  const PrinterInfo& alpha = printers[0];
  EXPECT_EQ(alpha.driver, QStringLiteral("Zelvo raw output"));
  // A relative Output is taken from the spooler's folder.
  EXPECT_EQ(alpha.port, dir.filePath(QStringLiteral("out.bin")));
  EXPECT_EQ(alpha.location, QStringLiteral("Desk 4"));
  EXPECT_EQ(alpha.comment, QStringLiteral("Label printer"));
  EXPECT_TRUE(alpha.textOnly);
  EXPECT_FALSE(printers[1].textOnly);
  EXPECT_EQ(spooler.resolution(QStringLiteral("Alpha")), (Resolution{203, 203}));
  EXPECT_EQ(spooler.resolution(QStringLiteral("beta")), (Resolution{300, 300}));
  // Without a Resolution key a printer gets 600 dpi.
  EXPECT_EQ(spooler.resolution(QStringLiteral("zeta")), (Resolution{600, 600}));
  EXPECT_FALSE(spooler.printer(QStringLiteral("alpha")).has_value());  // names are exact here
  const Capabilities caps = spooler.capabilities(QStringLiteral("beta"));
  EXPECT_FALSE(caps.duplex);
  // This limit is why copies are cut to 1 when settings are normalized.
  EXPECT_EQ(caps.maxCopies, 1);
  EXPECT_FALSE(caps.collate);
}

// The spooler reads its printers file once and again when it changed: every change a person or
// another process makes is in the next answer, also when the rewrite keeps the file's size and
// falls within the same tick of the clock.
TEST_F(LocalSpoolerTest, EveryChangeOfThePrintersFileIsInTheNextAnswer) {
  // One change of the file and the answers expected right after it. The rows share one spooler and
  // run in order, each starting from the file the last one left.
  struct Row {
    int row;
    const char* what;
    std::function<void()> change;
    QStringList printers;
    QString defaultName;
    int betaDpi;  // 0: beta is not there
  };
  const QString file = dir.filePath(QStringLiteral("printers.ini"));
  // Replaces the file in one step, as an editor that saves by renaming does, so the path then
  // leads to a different file. The new file is closed first, so it is complete when it takes the
  // name.
  auto renameOver = [&](const QByteArray& content) {
    const QString other = dir.filePath(QStringLiteral("printers.new"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
  };
  const QStringList none;
  const QStringList ab{QStringLiteral("Alpha"), QStringLiteral("beta")};
  // Rows 4 to 6 keep the size of the file: 300 becomes 400, "beta" becomes "Alph", and beta
  // becomes Beta. No printer is called "Alph", so the default in rows 5 and 6 falls to the first
  // in the list, Alpha. In row 8 the unknown kind drops beta, and the default falls back the same
  // way.
  const std::vector<Row> rows = {
      {1, "as written", [] {}, ab, QStringLiteral("beta"), 300},
      {2, "a printer added",
       [&] { writePrinters("[Spooler]\nDefault=beta\n[Printer:Alpha]\n[Printer:beta]\nResolution=300\n[Printer:gamma]\n"); },
       {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}, QStringLiteral("beta"), 300},
      {3, "a printer removed",
       [&] { writePrinters("[Spooler]\nDefault=beta\n[Printer:Alpha]\n[Printer:beta]\nResolution=300\n"); }, ab,
       QStringLiteral("beta"), 300},
      // The same size, in place: nothing but the bytes tells it from the last one.
      {4, "a key changed", [&] { writePrinters("[Spooler]\nDefault=beta\n[Printer:Alpha]\n[Printer:beta]\nResolution=400\n"); },
       ab, QStringLiteral("beta"), 400},
      {5, "the default changed",
       [&] { writePrinters("[Spooler]\nDefault=Alph\n[Printer:Alpha]\n[Printer:beta]\nResolution=400\n"); }, ab,
       QStringLiteral("Alpha"), 400},
      {6, "a printer renamed",
       [&] { writePrinters("[Spooler]\nDefault=Alph\n[Printer:Alpha]\n[Printer:Beta]\nResolution=400\n"); },
       {QStringLiteral("Alpha"), QStringLiteral("Beta")}, QStringLiteral("Alpha"), 0},
      {7, "replaced by rename",
       [&] { renameOver("[Spooler]\nDefault=beta\n[Printer:Alpha]\n[Printer:beta]\nResolution=500\n"); }, ab,
       QStringLiteral("beta"), 500},
      {8, "a printer that became no printer",
       [&] { writePrinters("[Spooler]\nDefault=beta\n[Printer:Alpha]\n[Printer:beta]\nKind=fax\n"); },
       {QStringLiteral("Alpha")}, QStringLiteral("Alpha"), 0},
      {9, "emptied", [&] { writePrinters(""); }, none, QString(), 0},
      // Gone: the next question writes the first-use printer again.
      {10, "removed", [&] { QFile::remove(file); }, {LocalSpooler::kDefaultPrinterName}, LocalSpooler::kDefaultPrinterName, 0},
      {11, "written again",
       [&] { writePrinters("[Spooler]\nDefault=beta\n[Printer:Alpha]\n[Printer:beta]\nResolution=300\n"); }, ab,
       QStringLiteral("beta"), 300},
  };
  // Row 1 changes nothing, so this content is what its expected answers describe.
  writePrinters("[Spooler]\nDefault=beta\n[Printer:Alpha]\n[Printer:beta]\nResolution=300\n");
  LocalSpooler spooler(dir.path());
  for (const Row& r : rows) {
    // Nothing tells the spooler about the change; it has to notice by itself at the next question.
    r.change();
    EXPECT_EQ(names(spooler.printers()), r.printers) << "row " << r.row << ": " << r.what;
    EXPECT_EQ(spooler.printerNames(), r.printers) << "row " << r.row;
    EXPECT_EQ(spooler.defaultPrinter(), r.defaultName) << "row " << r.row;
    // A dpi of 0 marks rows where no printer is called exactly "beta", and there the question must
    // throw. In row 6 the name differs only in its first letter.
    if (r.betaDpi)
      EXPECT_EQ(spooler.resolution(QStringLiteral("beta")), (Resolution{r.betaDpi, r.betaDpi})) << "row " << r.row;
    else
      EXPECT_EQ(errorCodeOf([&] { spooler.resolution(QStringLiteral("beta")); }), ErrorCode::NotFound) << "row " << r.row;
    // One printer asked by name answers as the list does.
    for (const PrinterInfo& p : spooler.printers()) {
      const std::optional<PrinterInfo> one = spooler.printer(p.name);
      ASSERT_TRUE(one.has_value()) << "row " << r.row;
      // The facts are compared as one tuple, so an answer by name that was put together
      // differently from the list would show.
      EXPECT_EQ(std::tie(one->driver, one->port, one->state, one->isDefault, one->acceptingJobs, one->textOnly),
                std::tie(p.driver, p.port, p.state, p.isDefault, p.acceptingJobs, p.textOnly))
          << "row " << r.row << " " << p.name.toStdString();
    }
    // The blank at the end makes it another name; a lookup does not trim what it is asked for.
    EXPECT_FALSE(spooler.printer(QStringLiteral("beta ")).has_value()) << "row " << r.row;
    // A spooler opened now reads the file afresh: both answer alike.
    LocalSpooler fresh(dir.path());
    EXPECT_EQ(names(fresh.printers()), r.printers) << "row " << r.row;
    EXPECT_EQ(fresh.defaultPrinter(), r.defaultName) << "row " << r.row;
  }
}

// A rewrite of the same size right after the last one, again and again: each is seen at once.
TEST_F(LocalSpoolerTest, RewritesInQuickSuccessionAreEachSeen) {
  writePrinters("[Printer:A]\nResolution=300\n");
  LocalSpooler spooler(dir.path());
  // Makes the spooler read the file once, so the loop tests re-reading and not the first read.
  ASSERT_EQ(spooler.resolution(QStringLiteral("A")).x, 300);
  for (int i = 0; i < 200; ++i) {
    // Begins with 400 after the 300 above and then alternates, so every rewrite changes the value
    // while the file keeps its size.
    const int dpi = i % 2 ? 300 : 400;
    writePrinters("[Printer:A]\nResolution=" + QByteArray::number(dpi) + "\n");
    ASSERT_EQ(spooler.resolution(QStringLiteral("A")).x, dpi) << "rewrite " << i;
  }
}

// Duplicate names keep the answers they had: the first section of a name, the first printer of
// a name answers for it, and both are listed.
TEST_F(LocalSpoolerTest, RepeatedNamesAnswerAsBefore) {
  // Sections and keys match without regard to case, and the first one wins: Default is B and the
  // resolution of A is 300, not 200. "[printer:a]" is therefore taken as a repeat of "[Printer:A]"
  // and not listed. "[Printer: A]" is a section of its own whose name becomes A once the blank is
  // dropped, which gives the second A.
  writePrinters("[Spooler]\nDefault=B\n[spooler]\nDefault=A\n[Printer:A]\nResolution=300\nresolution=200\n"
                "[printer:a]\nResolution=100\n[Printer: A]\nResolution=150\n[Printer:B]\n");
  LocalSpooler spooler(dir.path());
  EXPECT_EQ(names(spooler.printers()), (QStringList{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(spooler.printerNames(), names(spooler.printers()));
  EXPECT_EQ(spooler.defaultPrinter(), QStringLiteral("B"));
  EXPECT_EQ(spooler.resolution(QStringLiteral("A")).x, 300);
}

TEST_F(LocalSpoolerTest, DefaultPrinterIsTheFilesOrTheFirstAndCanBeSet) {
  writeThreePrinters();
  LocalSpooler spooler(dir.path());
  // The file names no default here, so the first printer in sorted order stands in.
  EXPECT_EQ(spooler.defaultPrinter(), QStringLiteral("Alpha"));
  spooler.setDefaultPrinter(QStringLiteral("zeta"));
  EXPECT_EQ(spooler.defaultPrinter(), QStringLiteral("zeta"));
  // Read straight from the file, to show that the choice is saved and not only held by this
  // spooler.
  EXPECT_EQ(ini::IniFile(spooler.printersFile()).readString(QStringLiteral("Spooler"), QStringLiteral("Default")),
            QStringLiteral("zeta"));
  for (const PrinterInfo& p : spooler.printers()) EXPECT_EQ(p.isDefault, p.name == QStringLiteral("zeta")) << p.name.toStdString();
  // Bogus has a section in the file, but its kind makes it no printer, so it cannot become the
  // default.
  EXPECT_EQ(errorCodeOf([&] { spooler.setDefaultPrinter(QStringLiteral("Bogus")); }), ErrorCode::NotFound);
  EXPECT_EQ(LocalSpooler(dir.path()).defaultPrinter(), QStringLiteral("zeta"));
}

TEST_F(LocalSpoolerTest, PapersAreTheTableThenOurForms) {
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  std::vector<PaperSize> papers = spooler.paperSizes(p);
  // Stops here on failure, since the next line indexes into the list.
  ASSERT_EQ(papers.size(), paperTable().size());
  EXPECT_EQ(papers[6], (PaperSize{9, QStringLiteral("A4"), QStringLiteral("iso_a4_210x297mm"), 2100, 2970}));
  spooler.forms().addOrSetForm(p, QStringLiteral("ZelvoCustomPage"), 1000, 1500);
  papers = spooler.paperSizes(p);
  ASSERT_EQ(papers.size(), paperTable().size() + 1);
  // Forms follow the table, the first with FirstFormCode. The media name is built from the size in
  // whole millimetres: 1000 by 1500 tenths become 100x150mm.
  EXPECT_EQ(papers.back(), (PaperSize{FirstFormCode, QStringLiteral("ZelvoCustomPage"),
                                      QStringLiteral("Custom.100x150mm"), 1000, 1500}));
  // Forms are kept in a file of their own beside printers.ini.
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("forms.ini"))));
}

// One row of the table below. When error is not 0 the call must throw, and the remaining fields
// are not looked at.
struct NormalizeCase {
  const char* what;
  DeviceSettings in;
  int error = 0;  // 0: accepted
  int code = 0, width = 0, length = 0;
  const char* name = "";
  int copies = 0, duplex = 0;
};

TEST_F(LocalSpoolerTest, SettingsAreNormalizedForThePrinter) {
  writePrinters("[Printer:P]\nKind=pdf\nResolution=300\n");
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("P");
  const PaperForm form = spooler.forms().addOrSetForm(p, QStringLiteral("Label"), 1000, 500);
  // Starts from default settings and changes only what the row names, so every other field has its
  // default, such as paper 9 in the copies row.
  auto with = [](auto change) {
    DeviceSettings s;
    change(s);
    return s;
  };
  // Two kinds of outcome meet here. Values that are valid but beyond this printer are adjusted: 5
  // copies become 1, and long-edge duplex becomes 1, simplex. Values with no meaning, such as
  // orientation 3 or 0 copies, are refused. A known code also overrides the size given with it, so
  // the width of 1 in the first row becomes 2100.
  const NormalizeCase cases[] = {
      {"a4", with([](DeviceSettings& s) { s.paperCode = 9; s.paperWidthMM10 = 1; }), 0, 9, 2100, 2970, "A4", 1, 1},
      {"a5", with([](DeviceSettings& s) { s.paperCode = 11; }), 0, 11, 1480, 2100, "A5", 1, 1},
      {"user size", with([](DeviceSettings& s) { s.paperCode = 256; s.paperWidthMM10 = 1000; s.paperLengthMM10 = 1500; }),
       0, 256, 1000, 1500, "", 1, 1},
      {"form", with([&](DeviceSettings& s) { s.paperCode = form.code; }), 0, form.code, 1000, 500, "Label", 1, 1},
      {"copies cut to the device's", with([](DeviceSettings& s) { s.copies = 5; }), 0, 9, 2100, 2970, "A4", 1, 1},
      {"no duplex here", with([](DeviceSettings& s) { s.duplex = Duplex::LongEdge; }), 0, 9, 2100, 2970, "A4", 1, 1},
      {"user size without size", with([](DeviceSettings& s) { s.paperCode = 256; s.paperWidthMM10 = 0; }),
       ErrorCode::BadRequest},
      {"unknown code", with([](DeviceSettings& s) { s.paperCode = 999; }), ErrorCode::BadRequest},
      {"orientation 3", with([](DeviceSettings& s) { s.orientation = 3; }), ErrorCode::BadRequest},
      {"no copies", with([](DeviceSettings& s) { s.copies = 0; }), ErrorCode::BadRequest},
      {"duplex 4", with([](DeviceSettings& s) { s.duplex = 4; }), ErrorCode::BadRequest},
      {"colour 0", with([](DeviceSettings& s) { s.color = 0; }), ErrorCode::BadRequest},
  };
  for (const NormalizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.error) {
      EXPECT_EQ(errorCodeOf([&] { spooler.normalized(p, c.in); }), c.error);
      // There are no settings to compare after a refusal.
      continue;
    }
    const DeviceSettings s = spooler.normalized(p, c.in);
    EXPECT_EQ(s.paperCode, c.code);
    EXPECT_EQ(s.paperWidthMM10, c.width);
    EXPECT_EQ(s.paperLengthMM10, c.length);
    EXPECT_EQ(s.formName, QString::fromLatin1(c.name));
    EXPECT_EQ(s.copies, c.copies);
    EXPECT_EQ(s.duplex, c.duplex);
    // The quality is filled in from the printer's resolution, whatever the row asked for.
    EXPECT_EQ(s.printQuality, 300);
  }
}

TEST_F(LocalSpoolerTest, DeviceSettingsArePerPrinterAndStartFromTheDefaults) {
  writeThreePrinters();
  LocalSpooler spooler(dir.path());
  // These are the printer's own defaults. The settings changed further down are a separate set
  // that starts as a copy of them, normalized.
  const DeviceSettings defaults = spooler.defaultDeviceSettings(QStringLiteral("beta"));
  EXPECT_EQ(defaults.paperCode, 9);
  EXPECT_EQ(defaults.orientation, Orientation::Portrait);
  EXPECT_EQ(defaults.copies, 1);
  EXPECT_EQ(defaults.color, ColorMode::Color);
  EXPECT_EQ(spooler.defaultDeviceSettings(QStringLiteral("Alpha")).color, ColorMode::Monochrome);
  EXPECT_EQ(spooler.deviceSettings(QStringLiteral("beta")), spooler.normalized(QStringLiteral("beta"), defaults));

  DeviceSettings a5 = spooler.deviceSettings(QStringLiteral("beta"));
  a5.paperCode = 11;
  a5.orientation = Orientation::Landscape;
  const DeviceSettings stored = spooler.setDeviceSettings(QStringLiteral("beta"), a5);
  // The stored settings come back completed: the A5 width is filled in from the code. It stays the
  // upright sheet's 1480 although the orientation is landscape, because the two are kept apart.
  EXPECT_EQ(stored.paperWidthMM10, 1480);
  EXPECT_EQ(spooler.deviceSettings(QStringLiteral("beta")), stored);
  // Another printer of the same spooler keeps its own settings.
  EXPECT_EQ(spooler.deviceSettings(QStringLiteral("zeta")).paperCode, 9);
  // Settings belong to the process; the printer's defaults are untouched.
  EXPECT_EQ(spooler.defaultDeviceSettings(QStringLiteral("beta")).paperCode, 9);
  // A second spooler over the folder does not see the change, so it was not written to disk.
  EXPECT_EQ(LocalSpooler(dir.path()).deviceSettings(QStringLiteral("beta")).paperCode, 9);
}

TEST_F(LocalSpoolerTest, DefaultPaperIsWrittenForThePrinter) {
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  spooler.setDefaultPaper(p, 11);
  EXPECT_EQ(spooler.defaultDeviceSettings(p).paperCode, 11);
  // The default paper is saved by its code in the printer's own section.
  EXPECT_EQ(ini::IniFile(spooler.printersFile()).readString(QStringLiteral("Printer:Zelvo PDF"), QStringLiteral("Paper")),
            QStringLiteral("11"));
  const PaperForm form = spooler.forms().addOrSetForm(p, QStringLiteral("Label"), 1000, 500);
  spooler.setDefaultPaper(p, form.code);
  // A new spooler has only the files to go by. It must find the form's code in printers.ini and
  // the size belonging to it in forms.ini.
  const DeviceSettings s = LocalSpooler(dir.path()).deviceSettings(p);
  EXPECT_EQ(s.paperCode, form.code);
  EXPECT_EQ(s.paperLengthMM10, 500);
  EXPECT_EQ(errorCodeOf([&] { spooler.setDefaultPaper(p, 999); }), ErrorCode::BadRequest);
  // Only a code is passed, and the user size has no fixed width and length behind its code, so it
  // cannot be a default.
  EXPECT_EQ(errorCodeOf([&] { spooler.setDefaultPaper(p, UserPaperCode); }), ErrorCode::BadRequest);
}

TEST_F(LocalSpoolerTest, PrintableAreaFollowsOrientationAndFormImageableArea) {
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  // The last four numbers are the left, top, right and bottom edges, not margins: 100, 200, 1900
  // and 2800 on a sheet of 2000 by 3000.
  const PaperForm form = spooler.forms().addOrSetForm(
      p, PaperForm{QStringLiteral("Framed"), 0, 2000, 3000, 100, 200, 1900, 2800});
  struct Case {
    const char* what;
    int code, orientation;
    // The area holds a size, not edges: 1900 - 100 = 1800 and 2800 - 200 = 2600. Landscape swaps
    // each pair. Opposite margins of this form are equal, so it makes no difference which way the
    // sheet is turned.
    PrintableArea area;
  } cases[] = {
      {"A4 portrait", 9, Orientation::Portrait, {2100, 2970, 0, 0, 2100, 2970}},
      {"A4 landscape", 9, Orientation::Landscape, {2970, 2100, 0, 0, 2970, 2100}},
      {"form portrait", form.code, Orientation::Portrait, {2000, 3000, 100, 200, 1800, 2600}},
      {"form landscape", form.code, Orientation::Landscape, {3000, 2000, 200, 100, 2600, 1800}},
  };
  for (const Case& c : cases) {
    DeviceSettings s;
    s.paperCode = c.code;
    s.orientation = c.orientation;
    EXPECT_EQ(spooler.printableArea(p, s), c.area) << c.what;
  }
}

TEST_F(LocalSpoolerTest, JobsGoFromSpoolingThroughQueuedToPrinted) {
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  // A second of slack on either side allows for a submission time kept in whole seconds.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  auto doc = spooler.beginDocument(p, QStringLiteral("Quarterly report"), spooler.deviceSettings(p));
  // The id is known as soon as the document is open, and the job is already in the queue as
  // Spooling.
  const int id = doc->jobId();
  EXPECT_GT(id, 0);
  auto queue = spooler.jobs(p);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].id, id);
  EXPECT_EQ(queue[0].status, JobStatus::Spooling);
  EXPECT_EQ(queue[0].documentName, QStringLiteral("Quarterly report"));
  EXPECT_EQ(queue[0].printer, p);
  EXPECT_FALSE(queue[0].user.isEmpty());
  EXPECT_GE(queue[0].submitted, before);
  EXPECT_LE(queue[0].submitted, QDateTime::currentDateTimeUtc().addSecs(1));
  for (int n = 1; n <= 3; ++n) doc->addPage(test::markerPage(n));
  EXPECT_EQ(doc->end(), id);
  // The optional is checked before it is used, so a moment without an answer would count as "not
  // yet" and not crash the test.
  ASSERT_TRUE(eventually([&] { return spooler.job(p, id) && spooler.job(p, id)->status == JobStatus::Printed; }));
  // A printed job leaves the queue's list, but the lines below still get its record by id.
  EXPECT_TRUE(spooler.jobs(p).empty());
  const JobInfo done = *spooler.job(p, id);
  EXPECT_EQ(done.totalPages, 3);
  EXPECT_EQ(done.pagesPrinted, 3);
  EXPECT_EQ(done.documentName, QStringLiteral("Quarterly report"));
  EXPECT_FALSE(spooler.job(p, id + 100).has_value());

  // Ids keep growing, also for another spooler over the same folder.
  auto next = spooler.beginRawDocument(p, QStringLiteral("x"));
  // The aborted job has used up its number as well: the other spooler goes on with id + 2, not id
  // + 1.
  EXPECT_EQ(next->jobId(), id + 1);
  next->abort();
  LocalSpooler other(dir.path());
  auto third = other.beginRawDocument(p, QStringLiteral("y"));
  EXPECT_EQ(third->jobId(), id + 2);
}

TEST_F(LocalSpoolerTest, AJobReadWhileItsRecordMovesIsWhole) {
  // The worker rewrites a job's record when it starts printing it and moves it to done/ after;
  // a reader at any moment sees the whole record, before or after, never part of each.
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  // Thirty jobs give the reader many chances to ask just while a record is being rewritten or
  // moved.
  for (int n = 1; n <= 30; ++n) {
    const QString title = QStringLiteral("job %1").arg(n);
    auto raw = spooler.beginRawDocument(p, title);
    raw->write("bytes");
    const int id = raw->end();
    std::optional<JobInfo> j;
    // Reads without a pause, to hit the short moments of change. A missing job or an unexpected
    // status ends the test at once, so the loop cannot go on waiting for a job that failed.
    do {
      j = spooler.job(p, id);
      ASSERT_TRUE(j.has_value()) << id;
      ASSERT_EQ(j->documentName, title);
      // Only queued, printing and printed are allowed in between; another value would mean a
      // record read in part.
      ASSERT_TRUE(j->status == 0 || j->status == JobStatus::Printing || j->status == JobStatus::Printed)
          << id << ": " << j->status;
      ASSERT_FALSE(spooler.jobDataFile(id).isEmpty()) << id << ": a pdf printer keeps the data";
    } while (j->status != JobStatus::Printed);
  }
}

// Three ways to end without output: an explicit abort, a document destroyed before end(), and a
// drawn document with no page. All must leave a Deleted record and no data.
TEST_F(LocalSpoolerTest, AbortedAndEmptyDocumentsEndAsDeleted) {
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  int aborted, dropped, empty;
  {
    auto doc = spooler.beginDocument(p, QStringLiteral("a"), DeviceSettings{});
    aborted = doc->jobId();
    doc->addPage(test::markerPage(1));
    doc->abort();
    // An aborted document takes no more pages.
    EXPECT_EQ(errorCodeOf([&] { doc->addPage(test::markerPage(2)); }), ErrorCode::NotPossible);
    dropped = spooler.beginRawDocument(p, QStringLiteral("b"))->jobId();  // destroyed unfinished
    auto none = spooler.beginDocument(p, QStringLiteral("c"), DeviceSettings{});
    empty = none->jobId();
    // end() refuses a document without pages, and the job is then deleted, not left spooling.
    EXPECT_EQ(errorCodeOf([&] { none->end(); }), ErrorCode::BadRequest);
  }
  // By now the block has closed and all three documents are destroyed, which must not change how
  // their jobs ended.
  for (int id : {aborted, dropped, empty}) {
    ASSERT_TRUE(spooler.job(p, id).has_value()) << id;
    EXPECT_EQ(spooler.job(p, id)->status, JobStatus::Deleted) << id;
    EXPECT_TRUE(spooler.jobDataFile(id).isEmpty());
  }
  EXPECT_TRUE(spooler.jobs(p).empty());
}

TEST_F(LocalSpoolerTest, PausedQueuesHoldTheirJobsUntilResumed) {
  writeThreePrinters();
  LocalSpooler spooler(dir.path());
  const QString held = QStringLiteral("beta"), running = QStringLiteral("zeta");
  // Paused before anything is queued, so the worker cannot take the job in between.
  spooler.pausePrinter(held);
  EXPECT_EQ(spooler.printer(held)->state, PrinterState::Paused);
  auto a = spooler.beginRawDocument(held, QStringLiteral("held"));
  a->write("held bytes");
  const int heldId = a->end();
  // Queued after the held job on purpose. Once this one has printed, the other is known to be held
  // back and not merely waiting its turn.
  auto b = spooler.beginRawDocument(running, QStringLiteral("runs"));
  b->write("other bytes");
  const int runningId = b->end();
  // The later job on the running printer prints, so the worker went past the held one.
  ASSERT_TRUE(eventually([&] { return spooler.job(running, runningId)->status == JobStatus::Printed; }));
  auto queue = spooler.jobs(held);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].id, heldId);
  EXPECT_EQ(queue[0].status, 0u);
  // Another spooler over the folder sees the pause.
  EXPECT_EQ(LocalSpooler(dir.path()).printer(held)->state, PrinterState::Paused);

  spooler.resumePrinter(held);
  EXPECT_NE(spooler.printer(held)->state, PrinterState::Paused);  // idle, or already printing
  ASSERT_TRUE(eventually([&] { return spooler.job(held, heldId)->status == JobStatus::Printed; }));
  // The held job must print exactly what was written before the pause ended.
  EXPECT_EQ(test::readFile(spooler.jobDataFile(heldId)), QByteArray("held bytes"));
}

TEST_F(LocalSpoolerTest, ASpoolerDeliversItsQueuedJobsBeforeItGoes) {
  // Paused from the start, so the job below is surely still queued when the block ends.
  writePrinters("[Printer:Raw]\nKind=raw\nOutput=out.bin\nPaused=1\n");
  int id = 0;
  {
    LocalSpooler spooler(dir.path());
    auto raw = spooler.beginRawDocument(QStringLiteral("Raw"), QStringLiteral("last words"));
    raw->write("delivered on the way out");
    // The id is kept outside the block, since the job is looked up again through another spooler.
    id = raw->end();
    ASSERT_EQ(spooler.jobs(QStringLiteral("Raw")).size(), 1u);
    // Resumed behind this spooler's back: nothing wakes its worker but its end.
    ASSERT_TRUE(ini::IniFile(spooler.printersFile()).writeString(QStringLiteral("Printer:Raw"), QStringLiteral("Paused"),
                                                                  QStringLiteral("0")));
  }
  // Read without waiting: the spooler's destructor must not return before the queued job is on the
  // device.
  EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("out.bin"))), QByteArray("delivered on the way out"));
  EXPECT_EQ(LocalSpooler(dir.path()).job(QStringLiteral("Raw"), id)->status, JobStatus::Printed);
}

TEST_F(LocalSpoolerTest, PurgeCancelsEveryJobOfTheQueue) {
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  // The pause keeps the two finished documents in the queue, so the purge has something to cancel.
  spooler.pausePrinter(p);
  std::vector<int> ids;
  for (int i = 0; i < 2; ++i) {
    auto raw = spooler.beginRawDocument(p, QStringLiteral("queued %1").arg(i));
    raw->write("bytes");
    ids.push_back(raw->end());
  }
  // The third job is still being written, so the purge meets both waiting and spooling jobs.
  auto open = spooler.beginDocument(p, QStringLiteral("still spooling"), DeviceSettings{});
  open->addPage(test::markerPage(1));
  ids.push_back(open->jobId());
  ASSERT_EQ(spooler.jobs(p).size(), 3u);
  // The path has to be asked for now, because a deleted job no longer gives one.
  const QString firstData = spooler.jobDataFile(ids[0]);
  ASSERT_TRUE(QFile::exists(firstData));

  spooler.purgePrinter(p);
  EXPECT_TRUE(spooler.jobs(p).empty());
  for (int id : ids) EXPECT_EQ(spooler.job(p, id)->status, JobStatus::Deleted) << id;
  EXPECT_FALSE(QFile::exists(firstData));
  // The document whose job was purged cannot be sent any more.
  EXPECT_EQ(errorCodeOf([&] { open->end(); }), ErrorCode::NotPossible);
  // The queue stays paused.
  EXPECT_EQ(spooler.printer(p)->state, PrinterState::Paused);
}

TEST_F(LocalSpoolerTest, AJobIsPrintingWhileItsDeviceTakesTheBytes) {
  // A named pipe takes the place of a slow device: opening it for writing blocks until somebody
  // opens it for reading, so the test decides how long the job prints.
  const QString fifo = dir.filePath(QStringLiteral("device"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  writePrinters("[Printer:Device]\nKind=raw\nOutput=device\n");
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Device");
  QByteArray bytes;
  // 300000 bytes are more than a pipe holds by default on Linux, 65536, so the worker needs
  // several rounds with the reader. Steps of 7 run through all 256 byte values before the pattern
  // repeats.
  for (int i = 0; i < 300000; ++i) bytes += char(i * 7);
  auto raw = spooler.beginRawDocument(p, QStringLiteral("to the device"));
  raw->write(bytes);
  const int id = raw->end();
  // Nobody reads the device yet, so the worker waits on it with the job printing.
  ASSERT_TRUE(eventually([&] { return spooler.job(p, id)->status == JobStatus::Printing; }));
  EXPECT_EQ(spooler.printer(p)->state, PrinterState::Printing);
  QFile device(fifo);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  // Reads until the worker closes its end of the pipe, so a short result would mean that bytes
  // were lost.
  const QByteArray received = device.readAll();
  EXPECT_EQ(received, bytes);
  ASSERT_TRUE(eventually([&] { return spooler.job(p, id)->status == JobStatus::Printed; }));
  // The printer's state follows its job: once it is printed, the printer is idle again.
  EXPECT_EQ(spooler.printer(p)->state, PrinterState::Idle);
  // A raw printer's spooled copy is dropped once the device has it.
  EXPECT_TRUE(spooler.jobDataFile(id).isEmpty());
}

TEST_F(LocalSpoolerTest, ARawPrinterWithoutOutputShowsTheErrorInItsQueue) {
  writePrinters("[Printer:Nowhere]\nKind=raw\n");
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Nowhere");
  // The missing Output shows in the printer's state before any job is sent.
  EXPECT_FALSE(spooler.printer(p)->stateMessage.isEmpty());
  auto raw = spooler.beginRawDocument(p, QStringLiteral("lost"));
  raw->write("x");
  const int id = raw->end();
  // The job is accepted and fails only when the worker finds no device for it.
  ASSERT_TRUE(eventually([&] { return spooler.job(p, id)->status == JobStatus::Error; }));
  // Unlike a printed job, a failed one stays in the queue, where it can be seen until a purge
  // removes it.
  ASSERT_EQ(spooler.jobs(p).size(), 1u);
  spooler.purgePrinter(p);
  EXPECT_EQ(spooler.job(p, id)->status, JobStatus::Deleted);
}

TEST_F(LocalSpoolerTest, WatcherNoticesQueueChanges) {
  LocalSpooler spooler(dir.path());
  const QString p = QStringLiteral("Zelvo PDF");
  // A paused queue changes only when the test does something, so each poll has one known answer.
  spooler.pausePrinter(p);
  JobWatcher watcher(spooler, p);
  // An empty queue that stays empty is no change.
  EXPECT_FALSE(watcher.poll());
  auto raw = spooler.beginRawDocument(p, QStringLiteral("watched"));
  EXPECT_TRUE(watcher.poll());
  ASSERT_EQ(watcher.jobs().size(), 1u);
  EXPECT_EQ(watcher.jobs()[0].status, JobStatus::Spooling);
  // A change is reported once; asking again with nothing new gives false.
  EXPECT_FALSE(watcher.poll());
  raw->write("b");
  const int id = raw->end();
  std::stop_source source;
  // The job was ended before the wait began, so the watcher must compare with the state it saw
  // last and not wait for something still to come.
  EXPECT_TRUE(watcher.waitForChange(source.get_token()));
  EXPECT_EQ(watcher.jobs()[0].status, 0u);
  spooler.resumePrinter(p);
  // Printed jobs leave the queue.
  ASSERT_TRUE(eventually([&] { return watcher.poll() && watcher.jobs().empty(); }));
  EXPECT_EQ(spooler.job(p, id)->status, JobStatus::Printed);
  source.request_stop();
  // With a stop already requested the wait returns false at once, which is how a loop around it
  // ends.
  EXPECT_FALSE(watcher.waitForChange(source.get_token()));
}

}  // namespace
}  // namespace zvo::spooler
