// The output members and the output bridge over the embedded spooler: results,
// renewal of the task, warnings, file names and the in-control preview.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

#include "control/DisplayUnit.h"
#include "common/Messages.h"
#include "task/PSetupFormUnit.h"
#include "support/SpoolerTestSupport.h"
#include "support/PrinterTestEnv.h"
#include "support/PageTrace.h"
#include "paging/zvoPreviewUnit.h"
#include "support/CodeReaders.h"

using zvo::com::Variant;
using namespace zvox;

namespace {

// A left-button drag over a chart's plot, from near its top left corner to its centre: a zoom.
void dragOverPlot(QWidget& view, const QRectF& plot) {
  const QPoint from = plot.topLeft().toPoint() + QPoint(10, 10), to = plot.center().toPoint();
  // sendEvent delivers at once, so the chart has handled each step before the next is sent and the
  // caller can check the zoom straight after the drag.
  auto send = [&view](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &e);
  };
  // Qt wants the button that changed and the buttons held afterwards: a press names the left
  // button in both, a move names no changed button, and the release leaves none held.
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Fixture for the output members. Each test starts with a new control, language 1, an open task
// named "output" holding one text item, and a temporary folder as the current one. Tests drive the
// control by member name through call() and judge it by return values, recorded messages, and
// files spooled or saved.
class OutputMembersTest : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    // The language is a global shared by the whole test program, so it is kept here and put back
    // in TearDown; the warning texts compared below depend on it.
    previousLanguage = intLanguage;
    intLanguage = 1;
    control = std::make_unique<TZelvoX>();
    // The host of this address, shop.example, is what the consent request must name when a script
    // wants to write a file.
    control->ZvoRecX->URLfromNPPlugin = QStringLiteral("http://shop.example/order.html");
    // Item and page counts in the tests start from this one text on one page.
    call("PRINT_INIT", {Variant("output")});
    call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page one")});
    // Makes bare names such as "a.png" given to SAVE_TO_FILE land in the temporary folder, where
    // the tests look for them.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
  }
  void TearDown() override {
    // The control goes first, while its folder and printers still exist. Objects it left to
    // deleteLater need the explicit delivery below, because no event loop is running here to do
    // it.
    control.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    intLanguage = previousLanguage;
    PrinterEnvTest::TearDown();
  }
  // Calls a member as a script would, by its name through invoke, so name lookup and argument
  // conversion are tested along with the member itself.
  Variant call(const char* name, std::vector<Variant> args = {}) {
    return control->invoke(QString::fromLatin1(name), zvo::com::InvokeKind::Method, std::move(args));
  }
  // Spooled jobs appear as PDF files named by job number. Tests list them before and after an
  // output and take the difference to find the new job.
  static QStringList spooledPdfs() {
    return QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  }
  // The task form behind the control, for state that no member reports. The reference is good only
  // while the control lives.
  TPSetupForm& holder() { return *static_cast<TPSetupForm*>(control->FPSetpForm); }
  // The files the consent dialog named, in order.
  QStringList consents() const {
    QStringList shown;
    for (const auto& c : messages->calls)
      if (c.kind == zvo::ui::MessageKind::ConsentDialog) shown << c.text;
    return shown;
  }
  // Counts the items of the current task. A result that is no number would read as 0.
  int itemCount() { return call("GET_VALUE", {Variant("itemcounths"), Variant()}).toText().toInt(); }

  // Reset by hand in TearDown, since members are destroyed in reverse order and the folder below
  // would otherwise vanish before the control.
  std::unique_ptr<TZelvoX> control;
  QTemporaryDir dir;
  int32_t previousLanguage = 0;
};

TEST_F(OutputMembersTest, PrintAnswersAndRenewsTheTask) {
  // Jobs of earlier output may still lie in the spool folder, so only files not in this list count
  // as made by this PRINT.
  const QStringList before = spooledPdfs();
  EXPECT_EQ(call("PRINT"), Variant(true));
  // The job on zeta, queued or already printed (the spooler may be quicker than this check).
  QStringList made = spooledPdfs();
  for (const QString& f : before) made.removeAll(f);
  ASSERT_EQ(made.size(), 1);
  // The file's base name is the job number: 12.pdf is job 12 of the printer zeta.
  EXPECT_TRUE(spooler().job(QStringLiteral("zeta"), QFileInfo(made[0]).completeBaseName().toInt()).has_value());
  // Printing only marks the task as used up. The items stay readable until the next item member
  // sees the mark and starts afresh.
  EXPECT_TRUE(holder().blNeedInit);
  EXPECT_EQ(itemCount(), 1) << "a query reads the old task";
  call("ADD_PRINT_TEXT", {Variant(10), Variant(50), Variant(300), Variant(30), Variant("next task")});
  EXPECT_EQ(itemCount(), 1) << "the item member started a new task";
  EXPECT_EQ(call("GET_VALUE", {Variant("itemcontent"), Variant(1)}), Variant(QStringLiteral("next task")))
      << "the new task's item, not the printed one";
}

TEST_F(OutputMembersTest, ANewTaskForgetsThePageFactsAndCopiesOfTheLastOutput) {
  // The jobs of this test, in job order (the spooler may have finished them already).
  auto jobsSoFar = [this] {
    QList<int> jobs;
    for (const QString& f : QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
      jobs << QFileInfo(f).completeBaseName().toInt();
    // Sorted as numbers, because the folder lists names as text and would put 10.pdf before 9.pdf.
    std::sort(jobs.begin(), jobs.end());
    return jobs;
  };
  // The number of jobs already there; skipping that many in the sorted list later leaves the two
  // made by this test.
  const qsizetype before = jobsSoFar().size();
  call("NewPage");
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page two")});
  call("SET_PRINT_COPIES", {Variant(2)});
  ASSERT_EQ(call("PRINT"), Variant(true));
  // The page count leaves copies out: two pages printed twice still report 2.
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_page_count"), Variant()}), Variant(int32_t{2}));

  call("PRINT_INIT", {Variant("b")});
  call("SET_PRINT_PAGESIZE", {Variant(1), Variant("8.5in"), Variant("11in"), Variant("")});
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_page_count"), Variant()}), Variant(int32_t{0}))
      << "no output of the new task yet";
  // Widths are in tenths of a millimetre: 8.5 inches are 215.9 mm, hence 2159.
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_page_width"), Variant()}), Variant(int32_t{2159}));
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_copies"), Variant()}), Variant(int32_t{1}))
      << "the copies of the last task stay with it";

  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("task b")});
  ASSERT_EQ(call("PRINT"), Variant(true));
  const QList<int> jobs = jobsSoFar().mid(before);
  ASSERT_EQ(jobs.size(), 2);
  // Copies are written out as pages of the job file, so two copies of two pages make four.
  EXPECT_EQ(zvo::spooler::test::pdfPageCount(spooler().jobDataFile(jobs[0])), 4) << "two copies of two pages";
  EXPECT_EQ(zvo::spooler::test::pdfPageCount(spooler().jobDataFile(jobs[1])), 1) << "one copy of its one page";
}

TEST_F(OutputMembersTest, NoTemporaryFolderFailsWithAMessageAndWritesNothingElsewhere) {
  const QByteArray saved = qgetenv("TMPDIR");
  const QString gone = dir.filePath(QStringLiteral("gone"));
  // Only the PRINT call may see the missing folder. The old value is put back before the first
  // check, so a failed assertion cannot leave it set for later tests.
  qputenv("TMPDIR", gone.toLocal8Bit());  // a folder that does not exist
  // The root is listed because a spool name joined to an empty folder path would land there; the
  // list must be the same after the failure.
  const QStringList before = QDir(QStringLiteral("/")).entryList({QStringLiteral("zelvo-spool-*")});
  const Variant printed = call("PRINT");
  qputenv("TMPDIR", saved);
  EXPECT_EQ(printed, Variant(false));
  ASSERT_EQ(warnings().size(), 1) << "the failure is said";
  EXPECT_TRUE(warnings()[0].contains(QStringLiteral("temporary folder"))) << warnings()[0].toStdString();
  EXPECT_EQ(QDir(QStringLiteral("/")).entryList({QStringLiteral("zelvo-spool-*")}), before);
}

// The limit of 2000 pages covers pages times copies and not copies alone. 1500 copies of two pages
// would be 3000 pages, so 1000 copies go out, which is 2000 pages. The print still succeeds, with
// one warning. Three copies of two pages are 6 and pass without a word.
TEST_F(OutputMembersTest, CopiesAreHeldToThePageLimitOfTheWholeJob) {
  struct Case {
    const char* what;
    int pages;
    const char* copies;      // SET_PRINT_COPIES, or none
    const char* storedCopies;  // PAPECOPIES in the task's layout file, or none
    // Pages in the spooled PDF, with the copies counted in.
    int wantJobPages;
    bool warned;
  } cases[] = {
      /*1*/ {"10000 copies of one page", 1, "10000", nullptr, 2000, true},
      /*2*/ {"2147483647 copies of one page", 1, "2147483647", nullptr, 2000, true},
      /*3*/ {"a layout file asking 100000 copies", 1, nullptr, "100000", 2000, true},
      /*4*/ {"1500 copies of two pages", 2, "1500", nullptr, 2000, true},
      /*5*/ {"three copies of two pages", 2, "3", nullptr, 6, false},
  };
  // The layout file belongs to the task name, so the rows must start their task as "output" again
  // for the stored copies to apply.
  const QString layout = call("GET_PRINT_INIFFNAME", {Variant("output")}).toText();
  ASSERT_FALSE(layout.isEmpty());
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << ++row << " " << c.what);
    // Each row starts without a layout file; otherwise the 100000 copies stored for row 3 would
    // carry over into rows 4 and 5.
    QFile::remove(layout);
    if (c.storedCopies) {
      // The folder of the layout file may not exist yet, and opening a file for writing does not
      // create it.
      QDir().mkpath(QFileInfo(layout).path());
      // Closed at the end of this block, so the text is on disk before PRINT_INIT starts the task.
      QFile f(layout);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("[PRNSETUP]\nPAPECOPIES=") + c.storedCopies + "\n");
    }
    call("PRINT_INIT", {Variant("output")});
    for (int p = 1; p <= c.pages; ++p) {
      // The first page is there from the start; a page break before it would add one page too
      // many.
      if (p > 1) call("NewPage");
      call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant(QStringLiteral("page %1").arg(p))});
    }
    if (c.copies) call("SET_PRINT_COPIES", {Variant(QString::fromLatin1(c.copies))});
    const QStringList before = spooledPdfs();
    // Drops what the setup may have said, so the warning count is that of PRINT alone.
    messages->calls.clear();
    EXPECT_EQ(call("PRINT"), Variant(true));
    QStringList made = spooledPdfs();
    for (const QString& f : before) made.removeAll(f);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(zvo::spooler::test::pdfPageCount(spooler().spoolFolder() + u'/' + made[0]), c.wantJobPages);
    // Exactly one warning for the whole job, however far the copies exceed the limit.
    EXPECT_EQ(warnings().size(), c.warned ? 1 : 0) << warnings().join(u'|').toStdString();
    if (c.warned) {
      EXPECT_TRUE(warnings().value(0).contains(QStringLiteral("2000 pages"))) << warnings().value(0).toStdString();
    }
  }
  QFile::remove(layout);
}

// Each row breaks the output at another place: no output set, an output folder that is missing, an
// output that is itself a folder, and a spool folder that takes no file. PRINT must answer false
// each time, with a single warning that names the cause.
TEST_F(OutputMembersTest, ASpoolerThatCannotTakeThePrintIsSaid) {
  const QString spool = spooler().spoolFolder();
  const struct {
    const char* what;
    // The printer settings for the row, as the text of an ini file.
    QByteArray printers;
    bool spoolIsAFile;  // the spool folder cannot hold files
    QString cause;      // a part of the warning naming why
  } cases[] = {
      /*1*/ {"a raw printer without output", "[Spooler]\nDefault=R\n[Printer:R]\nKind=raw\n", false,
             QStringLiteral("no output")},
      /*2*/ {"a raw printer whose output folder is missing",
             "[Spooler]\nDefault=R\n[Printer:R]\nKind=raw\nOutput=missing/out.bin\n", false,
             QStringLiteral("its folder does not exist")},
      /*3*/ {"a raw printer whose output is a folder", "[Spooler]\nDefault=R\n[Printer:R]\nKind=raw\nOutput=.\n", false,
             QStringLiteral("it is a folder")},
      /*4*/ {"a spool folder that takes no file", kThreePrinters, true, QStringLiteral("cannot write in the spool folder")},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << ++row << " " << c.what);
    usePrinters(c.printers);
    const QString moved = spool + QStringLiteral(".kept");
    if (c.spoolIsAFile) {
      // The real spool folder is moved aside and an empty file takes its name. No path below a
      // plain file can be opened, whatever rights the user has, which removing write permission
      // would not ensure.
      ASSERT_TRUE(QDir().rename(spool, moved));
      QFile f(spool);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Each row starts its own task, so the item printed does not depend on how the last row ended.
    call("PRINT_INIT", {Variant("output")});
    call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page one")});
    messages->calls.clear();
    const Variant printed = call("PRINT");
    // Put back before the checks; the next row and the fixture's cleanup need a working spool
    // folder. The file must go first, as a rename does not replace it.
    if (c.spoolIsAFile) {
      QFile::remove(spool);
      ASSERT_TRUE(QDir().rename(moved, spool));
    }
    EXPECT_EQ(printed, Variant(false));
    EXPECT_EQ(warnings().size(), 1) << "the failure is said once";
    EXPECT_TRUE(warnings().value(0).contains(c.cause)) << warnings().value(0).toStdString();
  }
}

// Two modes change what PRINT leaves behind: one keeps the task, so later items join it, and the
// other makes the result a job id text of two numbers joined by an underscore in place of true.
TEST_F(OutputMembersTest, KeptTaskAndJobId) {
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("SET_PRINT_MODE", {Variant("CATCH_PRINT_STATUS"), Variant(true)});
  const Variant job = call("PRINT");
  ASSERT_TRUE(job.isText());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+_\\d+$")).match(job.toText()).hasMatch()) << job.toText().toStdString();
  // The same id stays readable after the call, for a script that did not keep the result.
  EXPECT_EQ(call("GET_VALUE", {Variant("print_status_jobid"), Variant()}), job);
  call("ADD_PRINT_TEXT", {Variant(10), Variant(50), Variant(300), Variant(30), Variant("added")});
  EXPECT_EQ(itemCount(), 2) << "the kept task grows";
}

// One warning for each output call. PREVIEW answers 0 for its own window but -1 when the preview
// was to open inside the control.
TEST_F(OutputMembersTest, NoPrinterWarnsOnceAndAnswersNothing) {
  usePrinters(kNoPrinters);
  EXPECT_EQ(call("PRINT"), Variant(false));
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{0}));
  // The mark for output in progress must be cleared on this early way out too, not only after a
  // finished print.
  EXPECT_FALSE(holder().blOuting);
  const QStringList w = warnings();
  ASSERT_EQ(w.size(), 2);
  EXPECT_EQ(w[0], QStringLiteral("please install printer in windows system!"));
  call("SET_SHOW_MODE", {Variant("PREVIEW_IN_BROWSE"), Variant(true)});
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{-1}));
  EXPECT_EQ(control->PreviewInControl(), nullptr);
}

// A word that is no preview action is turned down in silence. One with the preview prefix, in
// whatever case, warns that no preview is open. Both answer false.
TEST_F(OutputMembersTest, DoActionWithoutPreview) {
  EXPECT_EQ(call("DO_ACTION", {Variant("next"), Variant()}), Variant(false));
  EXPECT_TRUE(warnings().isEmpty());
  EXPECT_EQ(call("DO_ACTION", {Variant("PreView_GoNext"), Variant()}), Variant(false));
  EXPECT_EQ(warnings(), QStringList{QStringLiteral("Preview_Window not open!")});
}

TEST_F(OutputMembersTest, SaveToFileNames) {
  // Keeps the task through the many saves below; without it a successful save would use the task
  // up.
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  // With the prompt on, an empty name becomes File01, which has no picture extension.
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("")}), Variant(false));
  EXPECT_EQ(warnings().value(0), QStringLiteral("\"File01\":File extend name invalid!"));
  // With the prompt off no default name is made up, so an empty name gets its own warning.
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("")}), Variant(false));
  EXPECT_EQ(warnings().value(1), QStringLiteral("Please specify file name!"));

  struct Case {
    // Only the last extension counts: notes.txt.png is a picture and notes.txt is not. A .wmf name
    // is taken, but the file gets .emf added, so d.wmf becomes d.wmf.emf.
    const char* name;
    bool saved;
    const char* file;  // what is written, when saved
  };
  const Case cases[] = {
      {"a.png", true, "a.png"},           {"b.jpeg", true, "b.jpeg"},     {"c.GIF", true, "c.GIF"},
      {"d.wmf", true, "d.wmf.emf"},       {"notes.txt.png", true, "notes.txt.png"},
      {"notes.txt", false, nullptr},      {"x.pdf", false, nullptr},      {"photo.tif", false, nullptr},
  };
  for (const Case& c : cases) {
    // Answers are used up in order, one for each consent asked. Setting the list anew also drops
    // an answer left over from a row that was refused before asking.
    messages->consents = {{true, false}};  // the user lets the page write the file
    EXPECT_EQ(call("SAVE_TO_FILE", {Variant(c.name)}), Variant(c.saved)) << c.name;
    if (c.file) EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(c.file)))) << c.file;
  }
  // Refused by the user: nothing is written.
  messages->consents = {{false, false}};
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("refused.png")}), Variant(false));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("refused.png"))));
  // The user is told which site wants to write, by the host of the page address set in SetUp.
  EXPECT_EQ(messages->lastConsentRequest.host, QStringLiteral("shop.example"));
  EXPECT_TRUE(questions().isEmpty()) << "the consent is the only question";

  // From here on a successful save answers the name really written instead of true, so the added
  // .emf shows in the result. A failed save still answers false.
  call("SET_SAVE_MODE", {Variant("RETURN_FILE_NAME"), Variant(true)});
  messages->consents = {{true, false}};
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("e.wmf")}), Variant(QStringLiteral("e.wmf.emf")));
  // A workbook needs a table item, and the task holds only text so far.
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("report.xls")}), Variant(false));
  EXPECT_EQ(warnings().last(), QStringLiteral("The table item no found!"));
  // With a table the workbook is written under the name the consent showed.
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("ADD_PRINT_TABLE", {Variant(10), Variant(10), Variant(300), Variant(100), Variant("<table><tr><td>1</td></tr></table>")});
  messages->consents = {{true, false}};
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("report.xlsx")}), Variant(QStringLiteral("report.xlsx")));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("report.xlsx"))));
}

// The consent must name the real target of the write. Links are followed, the added extension is
// shown and invisible direction marks are spelled out, while names with control characters are
// refused before anything is asked.
TEST_F(OutputMembersTest, SaveNamesAreWhatTheConsentShows) {
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  // A folder "sub" that is a link into another folder.
  QTemporaryDir elsewhere;
  // This link makes "sub/.." differ from the folder it stands in, so tidying the path as mere text
  // would name the wrong place.
  ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(QStringLiteral("sub"))));
  // Canonical paths on both sides, since the temporary folder may itself be reached through a link
  // and the consent shows the resolved path.
  const QString here = QFileInfo(dir.path()).canonicalFilePath();
  const QString there = QFileInfo(elsewhere.path()).canonicalFilePath();
  // "sub/../y.png" is where the kernel puts it: beside the folder the link points to.
  const QString kernel = QFileInfo(there + QStringLiteral("/..")).canonicalFilePath() + QStringLiteral("/y.png");
  const struct {
    QString name;
    // Whether the consent is asked at all; a refused name must not get that far.
    bool asked;
    QString shown;    // the path the consent names
    QString written;  // the file made, empty when none
  } cases[] = {
      /*1*/ {QStringLiteral("run.sh") + QChar(0) + QStringLiteral(".bmp"), false, {}, {}},
      /*2*/ {QStringLiteral("two\nlines.png"), false, {}, {}},
      /*3*/ {QStringLiteral("tab\t.png"), false, {}, {}},
      /*4*/ {QStringLiteral("x.wmf"), true, here + QStringLiteral("/x.wmf.emf"), here + QStringLiteral("/x.wmf.emf")},
      /*5*/ {QStringLiteral("sub/../y.png"), true, kernel, kernel},
      /*6*/ {QStringLiteral("sub/z.png"), true, there + QStringLiteral("/z.png"), there + QStringLiteral("/z.png")},
      /*7*/ {QStringLiteral("a") + QChar(0x202E) + QStringLiteral("gnp.png"), true,
             here + QStringLiteral("/a\\u202Egnp.png"), here + QStringLiteral("/a") + QChar(0x202E) + QStringLiteral("gnp.png")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Consents and warnings are counted for each row, so the calls of the row before have to go.
    messages->calls.clear();
    messages->consents = {{true, false}};
    const Variant saved = call("SAVE_TO_FILE", {Variant(c.name)});
    EXPECT_EQ(consents().size(), c.asked ? 1 : 0);
    if (!c.asked) {
      EXPECT_EQ(saved, Variant(false));
      EXPECT_EQ(warnings().size(), 1) << "a name with control characters is refused";
      // In row 1 a zero character follows "run.sh". A C function would end the name there and make
      // this very file, although the full name ends in .bmp.
      EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("run.sh"))));
      continue;
    }
    EXPECT_EQ(consents().value(0), c.shown);
    if (!c.written.isEmpty()) {
      EXPECT_TRUE(QFile::exists(c.written));
    }
  }
  EXPECT_TRUE(QFile::exists(kernel));
  // This is where "sub/../y.png" would end up if ".." were cancelled against "sub" without
  // following the link.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("y.png"))));
  // The file lies outside both temporary folders, so they do not remove it.
  QFile::remove(kernel);
}

// With the prompt on, the script's name is only a proposal, and the name picked in the dialog
// decides both the place and the picture type: given.png is proposed and chosen.gif is written.
TEST_F(OutputMembersTest, SaveDialogChoosesTheName) {
  // One queued answer for the save dialog. The second save finds the queue empty, which counts as
  // a cancelled dialog.
  messages->saveNames.push_back(dir.filePath(QStringLiteral("chosen.gif")));
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("given.png")}), Variant(true));
  EXPECT_EQ(messages->lastSaveRequest.proposedName, QStringLiteral("given.png"));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("chosen.gif"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("given.png"))));
  // A save uses the task up just as a print does, so the second half has to build a new one.
  EXPECT_TRUE(holder().blNeedInit);
  // Cancelled: nothing saved.
  call("PRINT_INIT", {Variant("output")});
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page one")});
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("given.png")}), Variant(false));
}

// With PREVIEW_IN_BROWSE the preview is a child of the control and PREVIEW returns at once, so the
// script can steer it through DO_ACTION and read its state. Starting a new task closes it.
TEST_F(OutputMembersTest, PreviewInsideTheControl) {
  call("NewPage");
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page two")});
  call("SET_SHOW_MODE", {Variant("PREVIEW_IN_BROWSE"), Variant(true)});
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{0}));
  TPreviewFormIntf* first = control->PreviewInControl();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(holder().blNeedInit) << "the task stays";
  EXPECT_EQ(first->form()->parentWidget(), control.get());
  // The same action that is refused without a preview now turns the page, from 1 to 2.
  EXPECT_EQ(call("DO_ACTION", {Variant("preview_gonext"), Variant()}), Variant(true));
  EXPECT_EQ(call("GET_VALUE", {Variant("preview_page_number"), Variant()}), Variant(int32_t{2}));
  // A second PREVIEW replaces the one on show. The page number tells them apart: the new preview
  // is back on page 1. The first pointer is not used after this call, as its object may be gone.
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{0}));
  EXPECT_NE(control->PreviewInControl(), nullptr);
  EXPECT_EQ(call("GET_VALUE", {Variant("preview_page_number"), Variant()}), Variant(int32_t{1}));
  call("PRINT_INIT", {Variant("again")});
  EXPECT_EQ(control->PreviewInControl(), nullptr) << "the task reset lets the preview go";
  // The preview is only marked for deletion while the task is reset. Delivering the deferred
  // deletes here lets the next check prove that no preview is left among the control's children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QObject* child : control->children()) EXPECT_EQ(dynamic_cast<TPreviewFormIntf*>(child), nullptr);
}

}  // namespace

// A chart item saved to a picture stands where the script put it, styled by its keys.
TEST_F(OutputMembersTest, ChartItemsAreSavedWhereTheyStand) {
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  messages->consents = {{true, false}, {true, false}};  // the user lets the page write both files
  // The reference picture without the chart. This save uses up the task, so the same text is added
  // again below and only the chart can differ between the two pictures.
  ASSERT_EQ(call("SAVE_TO_FILE", {Variant("plain.png")}), Variant(true));
  call("PRINT_INIT", {Variant("output")});
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page one")});
  // Positions are given top first, then left: the chart stands 100 down and 200 across, which is
  // why the rectangle built below starts at x 200 and y 100.
  call("ADD_PRINT_CHART", {Variant(100), Variant(200), Variant(300), Variant(200), Variant("1"),
                           Variant("<table><tr><td>Sales</td><td>Q1</td></tr><tr><td>North</td><td>3</td></tr></table>")});
  // Item number 0 means the item added last. The colour given as "lime" is read back from item 2
  // as #00FF00.
  call("SET_PRINT_STYLEA", {Variant(0), Variant("BackWallColor"), Variant("lime")});
  call("SET_PRINT_STYLEA", {Variant(0), Variant("itemChartStyle"), Variant("--------40")});
  EXPECT_EQ(call("GET_VALUE", {Variant("itembackwallcolor"), Variant(2)}), Variant(QStringLiteral("#00FF00")));
  EXPECT_EQ(call("GET_VALUE", {Variant("itemgroundcolor"), Variant(1)}), Variant(QString()));  // not a chart
  ASSERT_EQ(call("SAVE_TO_FILE", {Variant("chart.png")}), Variant(true));

  const QImage plain(dir.filePath(QStringLiteral("plain.png"))), chart(dir.filePath(QStringLiteral("chart.png")));
  ASSERT_FALSE(chart.isNull());
  // The pictures are compared pixel by pixel, which needs equal sizes.
  ASSERT_EQ(plain.size(), chart.size());
  QRect changed;
  int lime = 0;
  for (int y = 0; y < chart.height(); ++y)
    for (int x = 0; x < chart.width(); ++x) {
      const QRgb c = chart.pixel(x, y);
      // Grows to the smallest rectangle around all pixels that differ from the reference picture.
      if (c != plain.pixel(x, y)) changed |= QRect(x, y, 1, 1);
      // Near lime is enough, since smoothed edges blend the colour with its neighbours.
      if (qRed(c) < 40 && qGreen(c) > 215 && qBlue(c) < 40) ++lime;
    }
  // The page picture is in script pixels scaled to its width.
  const double k = chart.width() / double(holder().PaperWidth());
  // The sides are cut to whole pixels, so the check below allows two pixels around the item.
  const QRect item(int(200 * k), int(100 * k), int(300 * k), int(200 * k));
  ASSERT_FALSE(changed.isNull());
  EXPECT_TRUE(item.adjusted(-2, -2, 2, 2).contains(changed))
      << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height() << " k " << k;
  // The change must also fill more than half the item each way; a few stray pixels inside it would
  // otherwise pass as a chart.
  EXPECT_GT(changed.width(), item.width() / 2);
  EXPECT_GT(changed.height(), item.height() / 2);
  EXPECT_GT(lime, 100) << "the back wall in its colour";
}

// SHOW_CHART puts a live copy of each chart on the control: the task item's kind list and style,
// a top-to-bottom gradient when none was set, and zoom by a drag. A second call replaces it.
TEST_F(OutputMembersTest, ShowChartPlacesLiveChartsThatZoom) {
  call("ADD_PRINT_CHART", {Variant(10), Variant(20), Variant(300), Variant(200), Variant("1-2"), Variant("<table></table>")});
  // The style is a list parted by dashes. The value after eight dashes is the depth, read back
  // below as i3Dimmention 30; the empty places before it set nothing.
  call("SET_PRINT_STYLEA", {Variant(0), Variant("ChartStyle"), Variant("--------30")});
  call("SHOW_CHART");
  call("SHOW_CHART");
  std::vector<TZvoChart*> live;
  for (QObject* child : control->children())
    if (auto* c = dynamic_cast<TZvoChart*>(child)) live.push_back(c);
  // Two calls, one chart: the second call must have removed the copy made by the first.
  ASSERT_EQ(live.size(), 1u);
  TZvoChart& c = *live[0];
  EXPECT_EQ(c.strSerieTypeSS, QStringLiteral("1-2"));
  EXPECT_EQ(c.ChartStyle.i3Dimmention, 30);
  // The item's direction is unset, held as -1. The copy gets 1, top to bottom, and must not write
  // that back to the item.
  EXPECT_EQ(c.ChartStyle.iGradientDirection, 1);
  EXPECT_TRUE(c.chart().gradient.visible);
  EXPECT_EQ(c.chart().gradient.direction, zvo::chart::GradientDirection::TopBottom);
  EXPECT_TRUE(c.chart().allowZoom);
  ASSERT_EQ(c.chart().seriesCount(), 1);  // the demo chart: the table is empty
  EXPECT_EQ(c.chart().series(0).kind(), zvo::chart::SeriesKind::Bar);
  // The script gave top 10 and left 20; the widget's rectangle takes x first.
  EXPECT_EQ(c.geometry(), QRect(20, 10, 300, 200));
  EXPECT_EQ(holder().Item(1)->ChartControl()->ChartStyle.iGradientDirection, -1) << "the task item keeps its own";
  // A drag down and to the right over the plot zooms in.
  zvo::chart::ChartWidget* view = c.MainChart;
  (void)view->grab();  // paints once: the layout the mouse maps through
  // The plot area is known only after a paint. An empty one would put the drag nowhere useful and
  // make the zoom check meaningless.
  ASSERT_FALSE(c.chart().lastLayout().front.isEmpty());
  dragOverPlot(*view, c.chart().lastLayout().front);
  EXPECT_TRUE(c.chart().isZoomed());
}

// The live copy of SHOW_CHART is built from the task item's loaded table, not the demo, and
// the task item keeps its figures too.
TEST_F(OutputMembersTest, ShowChartsLiveCopyShowsItsTablesFigures) {
  // The first row gives the title and the column names, the second one series. The "x" counts as 0
  // and keeps its place, so 40 stays the third point.
  call("ADD_PRINT_CHART", {Variant(10), Variant(20), Variant(300), Variant(200), Variant("1"),
                           Variant("<table><tr><td>Sales</td><td>Q1</td><td>Q2</td><td>Q3</td></tr>"
                                   "<tr><td>North</td><td>10</td><td>x</td><td>40</td></tr></table>")});
  call("SHOW_CHART");
  std::vector<TZvoChart*> live;
  for (QObject* child : control->children())
    if (auto* c = dynamic_cast<TZvoChart*>(child)) live.push_back(c);
  ASSERT_EQ(live.size(), 1u);
  const TZvoChart* item = holder().Item(1)->ChartControl();
  // The list needs one pointer type, hence the cast of the live copy to const. Both charts must
  // pass the same checks, which shows that the figures were copied and not moved.
  for (const TZvoChart* c : {static_cast<const TZvoChart*>(live[0]), item}) {
    SCOPED_TRACE(c == item ? "the task item" : "the live copy");
    EXPECT_EQ(c->ChartStyle.strDataTitle, QStringLiteral("Sales"));
    ASSERT_EQ(c->chart().seriesCount(), 1);
    const zvo::chart::Series& s = c->chart().series(0);
    EXPECT_EQ(s.title, QStringLiteral("North"));
    ASSERT_EQ(s.count(), 3);
    EXPECT_EQ(s.points()[0].y, 10);
    EXPECT_EQ(s.points()[1].y, 0) << "a cell that is no number";
    EXPECT_EQ(s.points()[2].y, 40);
  }
  EXPECT_EQ(live[0]->chart().gradient.direction, zvo::chart::GradientDirection::TopBottom);
  EXPECT_TRUE(live[0]->chart().gradient.visible);
  // A drag over the plot zooms the live copy.
  zvo::chart::ChartWidget* view = live[0]->MainChart;
  // The painted copy runs from white at its top edge to silver at its bottom edge.
  const QImage shown = view->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  // The top is sampled in the middle of the row just inside the edge, the bottom close to the left
  // corner, where the background shows rather than the axis or the bars.
  const QRgb top = shown.pixel(shown.width() / 2, 1), bottom = shown.pixel(3, shown.height() - 2);
  EXPECT_GE(qGray(top), 250) << std::hex << top;
  // Silver is 192 in each channel. The sample lies a little above the last row, so the gradient
  // may not have reached it fully.
  EXPECT_NEAR(qGray(bottom), 192, 8) << std::hex << bottom;
  ASSERT_FALSE(live[0]->chart().lastLayout().front.isEmpty());
  // The grab above has already painted the chart, so its layout is ready for the drag.
  dragOverPlot(*view, live[0]->chart().lastLayout().front);
  EXPECT_TRUE(live[0]->chart().isZoomed());
  EXPECT_FALSE(item->chart().isZoomed()) << "the task item is not the live copy";
}

namespace {

// One code of each family; each must read back from every output road.
struct PlacedCode {
  const char* type;
  const char* value;
  // In script order, top before left, in pixels.
  int top, left, width, height;
  const char* format;  // as ZXing names it
};
const PlacedCode kPlacedCodes[] = {
    /*1*/ {"128Auto", "AB1234C5", 60, 20, 260, 70, "Code128"},
    /*2*/ {"EAN13", "5901234123457", 60, 400, 300, 70, "EAN-13"},  // 3 pixels a module at 96 ppi
    /*3*/ {"QRCode", "zelvo qr code", 200, 20, 150, 150, "QRCode"},
    /*4*/ {"PDF417", "zelvo pdf417 code", 200, 300, 300, 120, "PDF417"},
};

// The one symbol of a format in the picture, read by ZXing; empty when none reads.
QString readIn(const QImage& picture, const char* format) {
  zvo::test::ZXingOptions o;
  // Only the expected format is searched for, so the other codes in the same picture cannot be the
  // one that answers.
  o.formats = QString::fromLatin1(format);
  const auto reading = zvo::test::readWithZXing(picture.convertToFormat(QImage::Format_RGB32), o);
  return reading ? reading->text : QString();
}

}  // namespace

// The same four codes leave by four roads: a saved picture, a print job, the preview window and
// live copies on the control. Each road scales or rasterises them in its own way, so each picture
// is read again by ZXing and must give the original text.
TEST_F(OutputMembersTest, BarcodesReadBackFromPagesJobsPreviewAndLiveCopies) {
  call("PRINT_INIT", {Variant("codes")});
  call("SET_PRINT_PAGESIZE", {Variant(1), Variant("800px"), Variant("600px"), Variant("")});
  for (const PlacedCode& c : kPlacedCodes)
    call("ADD_PRINT_BARCODE", {Variant(c.top), Variant(c.left), Variant(c.width), Variant(c.height),
                               Variant(c.type), Variant(c.value)});
  // All four outputs use this one task, so neither the save nor the print may use it up.
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  // For a barcode the font name field holds the code type.
  EXPECT_EQ(call("GET_VALUE", {Variant("ItemFontName"), Variant(3)}), Variant(QStringLiteral("QRCode")));
  EXPECT_EQ(call("GET_VALUE", {Variant("ItemContent"), Variant(2)}), Variant(QStringLiteral("5901234123457")));

  // 1. The saved page, at the screen's 96 ppi.
  messages->consents = {{true, false}};  // the user lets the page write the file
  ASSERT_EQ(call("SAVE_TO_FILE", {Variant("codes.png")}), Variant(true)) << warnings().join(QLatin1Char('|')).toStdString();
  const QImage saved(dir.filePath(QStringLiteral("codes.png")));
  ASSERT_FALSE(saved.isNull());
  for (const PlacedCode& c : kPlacedCodes)
    EXPECT_EQ(readIn(saved, c.format), QString::fromLatin1(c.value))
        << "saved page: " << c.type;

  // 2. The job the embedded spooler got, rasterised by poppler.
  const QStringList before = QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(call("PRINT"), Variant(true));
  QStringList pdfs = QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  for (const QString& b : before) pdfs.removeAll(b);
  ASSERT_EQ(pdfs.size(), 1);
  // Without an extension, as pdftoppm adds .png to the name it is given.
  const QString png = dir.filePath(QStringLiteral("job"));
  // The tool must be on the path. Qt gives a negative result when it cannot be started, so a
  // missing tool fails here and not at the image.
  ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                               QDir(spooler().spoolFolder()).filePath(pdfs[0]), png}),
            0);
  const QImage job(png + QStringLiteral(".png"));
  ASSERT_FALSE(job.isNull());
  for (const PlacedCode& c : kPlacedCodes)
    EXPECT_EQ(readIn(job, c.format), QString::fromLatin1(c.value)) << "job: " << c.type;

  // 3. The preview window at 200 %.
  QImage shot;
  QTimer grabber;
  // PREVIEW blocks in a modal loop until its window closes, so the picture has to be taken from
  // inside that loop by a timer.
  QObject::connect(&grabber, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* view = modal ? modal->findChild<TzvoPreview*>() : nullptr;
    // The window may be up before its page is. The timer then simply tries again 50 ms later.
    if (!view || !view->VImage || !view->VImage->Metafile()) return;
    // Stopped before the page is loaded again, so a further tick cannot enter this code a second
    // time.
    grabber.stop();
    view->SetZoomState(cZoom200);
    view->LoadPreviewPage();
    shot = view->VImage->grab().toImage();
    // Closing ends the modal loop and lets the PREVIEW call below return.
    modal->close();
  });
  grabber.start(50);
  call("PREVIEW");
  ASSERT_FALSE(shot.isNull());
  for (const PlacedCode& c : kPlacedCodes)
    EXPECT_EQ(readIn(shot, c.format), QString::fromLatin1(c.value)) << "preview: " << c.type;

  // 4. SHOW_CHART puts live copies on the control's own surface.
  control->resize(800, 600);
  call("SHOW_CHART");
  const QImage live = control->grab().toImage();
  for (const PlacedCode& c : kPlacedCodes)
    EXPECT_EQ(readIn(live, c.format), QString::fromLatin1(c.value)) << "live copy: " << c.type;
}

// On the printed page at 600 ppi: an EAN-13 40 mm wide has modules of 9 pixels and is 855
// pixels long; a QR Code 30 mm wide with 20 bytes at M has modules of 25 pixels.
TEST_F(OutputMembersTest, BarcodeGeometryOnThePrintedPage) {
  call("PRINT_INIT", {Variant("geometry")});
  // 40 mm at 600 ppi are about 945 pixels. The 95 modules of an EAN-13 would need 950 at 10 pixels
  // each, so 9 is the widest whole module, and 95 times 9 is 855.
  call("ADD_PRINT_BARCODE", {Variant("10mm"), Variant("10mm"), Variant("40mm"), Variant("20mm"), Variant("EAN13"),
                             Variant("5901234123457")});
  // Takes the digits away from under the bars. It has to come before the second barcode, because 0
  // means the last item. The blank rows below the bars are what the search for the QR Code relies
  // on.
  call("SET_PRINT_STYLEA", {Variant(0), Variant("ShowBarText"), Variant(false)});
  call("ADD_PRINT_BARCODE", {Variant("50mm"), Variant("10mm"), Variant("30mm"), Variant("30mm"), Variant("QRCode"),
                             Variant("abcdefghijklmnopqrst")});
  const QStringList before = QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(call("PRINT"), Variant(true));
  QStringList pdfs = QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  for (const QString& b : before) pdfs.removeAll(b);
  ASSERT_EQ(pdfs.size(), 1);
  const QString png = dir.filePath(QStringLiteral("geometry"));
  // The crop of 2400 pixels is 101.6 mm each way, enough for both codes, which end 80 mm down and
  // 50 mm across. No smoothing is needed to tell dark from light at this size.
  ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"), QStringLiteral("-png"),
                               QStringLiteral("-W"), QStringLiteral("2400"), QStringLiteral("-H"), QStringLiteral("2400"),
                               QStringLiteral("-singlefile"), QDir(spooler().spoolFolder()).filePath(pdfs[0]), png}),
            0);
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  // Dark runs along a row: (start, length).
  auto runs = [&](int y) {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(page.pixel(x, y)) >= 128) continue;
      // The inner loop stops at the first light pixel, and the outer step then passes over it, so
      // no dark pixel is missed and neighbouring runs stay apart.
      const int start = x;
      while (x < page.width() && qGray(page.pixel(x, y)) < 128) ++x;
      out.emplace_back(start, x - start);
    }
    return out;
  };
  // The EAN-13's row through its bars, 15 mm down the page (where a printable margin moves
  // both codes alike, lengths stay).
  int eanRow = -1;
  // The first row with at least 25 dark runs is the top of the bars. Going 40 rows further, about
  // 1.7 mm, lands well inside them and clear of the edge.
  for (int y = 0; y < page.height() / 3 && eanRow < 0; ++y)
    if (runs(y).size() >= 25) eanRow = y + 40;
  ASSERT_GE(eanRow, 0);
  const auto ean = runs(eanRow);
  // An EAN-13 has 30 bars: two in each of the three guards and two in each of the twelve drawn
  // digits.
  ASSERT_GE(ean.size(), 30u);
  EXPECT_EQ(ean.front().second, 9) << "the first guard bar is one module";
  // From the start of the first bar to the end of the last, spaces included.
  EXPECT_EQ(ean.back().first + ean.back().second - ean.front().first, 855);
  // The QR Code's first row of finder modules: 7 dark modules of 25 pixels.
  int below = eanRow;
  while (below < page.height() && !runs(below).empty()) ++below;  // past the EAN-13's bars
  int qrRow = -1;
  // The first row with anything dark after the blank gap is the top of the QR Code; five rows
  // further is still inside its first module of 25 pixels.
  for (int y = below; y < page.height() && qrRow < 0; ++y)
    if (!runs(y).empty()) qrRow = y + 5;
  ASSERT_GE(qrRow, 0);
  const auto qr = runs(qrRow);
  ASSERT_FALSE(qr.empty());
  // The top edge of a finder pattern is one unbroken bar of seven modules, 175 pixels, with a
  // light module after it.
  EXPECT_EQ(qr.front().second, 7 * 25);
  // Both items start 10 mm from the left, and the EAN-13's first bar stands at its item's edge, so
  // the distance between the two codes is the QR Code's quiet module.
  EXPECT_NEAR(qr.front().first - ean.front().first, 0 + 25, 2) << "one quiet module in from the item's left edge";
}

namespace {

// The texts drawn in a saved page picture.
QStringList TextsOf(const QString& file) {
  // The picture file is played onto a canvas that writes each drawing call as a line of text, so
  // the check reads what was drawn instead of comparing pixels.
  const zvo::emf::Metafile mf = zvo::emf::Metafile::load(file);
  zvox::test::TraceCanvas c(zvo::gdi::DeviceInfo::screen(QSize(mf.width(), mf.height())));
  zvo::emf::playMetafile(mf, c, zvo::gdi::Rect{0, 0, mf.width(), mf.height()});
  QStringList texts;
  for (const QString& l : c.lines) {
    const int q = l.indexOf(QLatin1Char('"'));
    // Takes what lies between the first quote and the closing one. In the line text 5 "ab" the
    // quote is at 7 and the length is 11, so 11 - 7 - 2 = 2 characters remain.
    if (l.startsWith(QLatin1String("text ")) && q > 0) texts << l.mid(q + 1, l.size() - q - 2);
  }
  return texts;
}

QByteArray BytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A kept task saved page by page: unchanged, every call's page is the page of
// the last build; a change of items or paper between two calls builds afresh.
TEST_F(OutputMembersTest, AKeptTaskSavedPageByPageShowsWhatItHoldsNow) {
  call("NewPage");
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page two")});
  call("NewPage");
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page three")});
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  // Saves a single page by making it both the first and the last page. Setting this range does not
  // count as a change of the task, so a build that is still good is used again.
  auto save = [&](int page, const QString& name) {
    call("SET_PRINT_MODE", {Variant("PRINT_START_PAGE"), Variant(page)});
    call("SET_PRINT_MODE", {Variant("PRINT_END_PAGE"), Variant(page)});
    // Each save asks for consent again, so each needs its own answer.
    messages->consents = {{true, false}};
    EXPECT_EQ(call("SAVE_TO_FILE", {Variant(name)}), Variant(true)) << name.toStdString();
    return dir.filePath(name);
  };
  const char* const texts[] = {"page one", "page two", "page three"};
  // 1: page by page, unchanged.
  std::vector<QString> kept;
  for (int p = 1; p <= 3; ++p) {
    kept.push_back(save(p, QStringLiteral("kept-%1.emf").arg(p)));
    // Holds for page 3 as well, although its item is edited after the first save: the pages still
    // come from the build made then.
    EXPECT_EQ(TextsOf(kept.back()), QStringList{QString::fromLatin1(texts[p - 1])}) << p;
    // Pages come from the first call's build: an edit that bypasses the members
    // (as no script can) does not show until a member changes the task.
    if (p == 1) holder().Item(2)->TextControl()->Text = QStringLiteral("edited aside");
  }
  // 2: a member that changes nothing visible still builds afresh, to the same pictures.
  holder().Item(2)->TextControl()->Text = QStringLiteral("page three");
  // The item's text was put back above, so this call only makes the kept build stale. Unlike the
  // page range, this mode counts as a change even when its value has no effect on the page.
  call("SET_PRINT_MODE", {Variant("CATCH_PRINT_STATUS"), Variant(false)});
  for (int p = 1; p <= 3; ++p) {
    const QString fresh = save(p, QStringLiteral("fresh-%1.emf").arg(p));
    // Equal byte for byte: building again from the same items must not bring in anything that
    // differs from one build to the next.
    EXPECT_EQ(BytesOf(fresh), BytesOf(kept[size_t(p - 1)])) << p;
  }
  holder().Item(2)->TextControl()->Text = QStringLiteral("edited aside");
  call("SET_PRINT_MODE", {Variant("CATCH_PRINT_STATUS"), Variant(false)});
  // The same edit that stayed hidden in the first part now shows, because a member call came after
  // it. That proves the call really caused a new build.
  EXPECT_EQ(TextsOf(save(3, QStringLiteral("edited-3.emf"))), QStringList{"edited aside"}) << "built afresh";
  holder().Item(2)->TextControl()->Text = QStringLiteral("page three");
  call("SET_PRINT_MODE", {Variant("CATCH_PRINT_STATUS"), Variant(false)});
  // 3: an item added to the last page shows in the next save of that page.
  call("ADD_PRINT_TEXT", {Variant(60), Variant(10), Variant(300), Variant(30), Variant("added later")});
  // Texts come out in the order the items were added, so the new item follows the one already on
  // the page.
  EXPECT_EQ(TextsOf(save(3, QStringLiteral("added-3.emf"))), (QStringList{"page three", "added later"}));
  // 4: a landscape paper gives a landscape page.
  const zvo::emf::Metafile portrait = zvo::emf::Metafile::load(save(1, QStringLiteral("portrait-1.emf")));
  // Orientation 2 is landscape. The zero sizes leave the measure to the paper name, and the kept
  // items are laid out anew on the turned page.
  call("SET_PRINT_PAGESIZE", {Variant(2), Variant(0), Variant(0), Variant("A4")});
  const zvo::emf::Metafile landscape = zvo::emf::Metafile::load(save(1, QStringLiteral("landscape-1.emf")));
  // The portrait page was saved before the paper changed, so the two files together show that the
  // turn comes from SET_PRINT_PAGESIZE alone.
  EXPECT_LT(portrait.width(), portrait.height());
  EXPECT_GT(landscape.width(), landscape.height());
}
