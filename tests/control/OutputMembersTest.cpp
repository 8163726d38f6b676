// The output members and the output bridge over the embedded spooler: results,
// renewal of the task, warnings, file names and the in-control preview.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "control/DisplayUnit.h"
#include "common/Messages.h"
#include "task/PSetupFormUnit.h"
#include "platform/spooler/SpoolerTestSupport.h"
#include "support/PrinterTestEnv.h"

using zvo::com::Variant;
using namespace zvox;

namespace {

class OutputMembersTest : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    previousLanguage = intLanguage;
    intLanguage = 1;
    control = std::make_unique<TZelvoX>();
    control->ZvoRecX->URLfromNPPlugin = QStringLiteral("http://shop.example/order.html");
    call("PRINT_INIT", {Variant("output")});
    call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page one")});
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
  }
  void TearDown() override {
    control.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    intLanguage = previousLanguage;
    PrinterEnvTest::TearDown();
  }
  Variant call(const char* name, std::vector<Variant> args = {}) {
    return control->invoke(QString::fromLatin1(name), zvo::com::InvokeKind::Method, std::move(args));
  }
  static QStringList spooledPdfs() {
    return QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  }
  TPSetupForm& holder() { return *static_cast<TPSetupForm*>(control->FPSetpForm); }
  int itemCount() { return call("GET_VALUE", {Variant("itemcounths"), Variant()}).toText().toInt(); }

  std::unique_ptr<TZelvoX> control;
  QTemporaryDir dir;
  int32_t previousLanguage = 0;
};

TEST_F(OutputMembersTest, PrintAnswersAndRenewsTheTask) {
  const QStringList before = spooledPdfs();
  EXPECT_EQ(call("PRINT"), Variant(true));
  // The job on zeta, queued or already printed (the spooler may be quicker than this check).
  QStringList made = spooledPdfs();
  for (const QString& f : before) made.removeAll(f);
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(spooler().job(QStringLiteral("zeta"), QFileInfo(made[0]).completeBaseName().toInt()).has_value());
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
    std::sort(jobs.begin(), jobs.end());
    return jobs;
  };
  const qsizetype before = jobsSoFar().size();
  call("NewPage");
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page two")});
  call("SET_PRINT_COPIES", {Variant(2)});
  ASSERT_EQ(call("PRINT"), Variant(true));
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_page_count"), Variant()}), Variant(int32_t{2}));

  call("PRINT_INIT", {Variant("b")});
  call("SET_PRINT_PAGESIZE", {Variant(1), Variant("8.5in"), Variant("11in"), Variant("")});
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_page_count"), Variant()}), Variant(int32_t{0}))
      << "no output of the new task yet";
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_page_width"), Variant()}), Variant(int32_t{2159}));
  EXPECT_EQ(call("GET_VALUE", {Variant("printsetup_copies"), Variant()}), Variant(int32_t{1}))
      << "the copies of the last task stay with it";

  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("task b")});
  ASSERT_EQ(call("PRINT"), Variant(true));
  const QList<int> jobs = jobsSoFar().mid(before);
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_EQ(zvo::spooler::test::pdfPageCount(spooler().jobDataFile(jobs[0])), 4) << "two copies of two pages";
  EXPECT_EQ(zvo::spooler::test::pdfPageCount(spooler().jobDataFile(jobs[1])), 1) << "one copy of its one page";
}

TEST_F(OutputMembersTest, NoTemporaryFolderFailsWithAMessageAndWritesNothingElsewhere) {
  const QByteArray saved = qgetenv("TMPDIR");
  const QString gone = dir.filePath(QStringLiteral("gone"));
  qputenv("TMPDIR", gone.toLocal8Bit());  // a folder that does not exist
  const QStringList before = QDir(QStringLiteral("/")).entryList({QStringLiteral("zelvo-spool-*")});
  const Variant printed = call("PRINT");
  qputenv("TMPDIR", saved);
  EXPECT_EQ(printed, Variant(false));
  ASSERT_EQ(warnings().size(), 1) << "the failure is said";
  EXPECT_TRUE(warnings()[0].contains(QStringLiteral("temporary folder"))) << warnings()[0].toStdString();
  EXPECT_EQ(QDir(QStringLiteral("/")).entryList({QStringLiteral("zelvo-spool-*")}), before);
}

TEST_F(OutputMembersTest, CopiesAreHeldToThePageLimitOfTheWholeJob) {
  struct Case {
    const char* what;
    int pages;
    const char* copies;      // SET_PRINT_COPIES, or none
    const char* storedCopies;  // PAPECOPIES in the task's layout file, or none
    int wantJobPages;
    bool warned;
  } cases[] = {
      /*1*/ {"10000 copies of one page", 1, "10000", nullptr, 2000, true},
      /*2*/ {"2147483647 copies of one page", 1, "2147483647", nullptr, 2000, true},
      /*3*/ {"a layout file asking 100000 copies", 1, nullptr, "100000", 2000, true},
      /*4*/ {"1500 copies of two pages", 2, "1500", nullptr, 2000, true},
      /*5*/ {"three copies of two pages", 2, "3", nullptr, 6, false},
  };
  const QString layout = call("GET_PRINT_INIFFNAME", {Variant("output")}).toText();
  ASSERT_FALSE(layout.isEmpty());
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << ++row << " " << c.what);
    QFile::remove(layout);
    if (c.storedCopies) {
      QDir().mkpath(QFileInfo(layout).path());
      QFile f(layout);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("[PRNSETUP]\nPAPECOPIES=") + c.storedCopies + "\n");
    }
    call("PRINT_INIT", {Variant("output")});
    for (int p = 1; p <= c.pages; ++p) {
      if (p > 1) call("NewPage");
      call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant(QStringLiteral("page %1").arg(p))});
    }
    if (c.copies) call("SET_PRINT_COPIES", {Variant(QString::fromLatin1(c.copies))});
    const QStringList before = spooledPdfs();
    messages->calls.clear();
    EXPECT_EQ(call("PRINT"), Variant(true));
    QStringList made = spooledPdfs();
    for (const QString& f : before) made.removeAll(f);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(zvo::spooler::test::pdfPageCount(spooler().spoolFolder() + u'/' + made[0]), c.wantJobPages);
    EXPECT_EQ(warnings().size(), c.warned ? 1 : 0) << warnings().join(u'|').toStdString();
    if (c.warned) {
      EXPECT_TRUE(warnings().value(0).contains(QStringLiteral("2000 pages"))) << warnings().value(0).toStdString();
    }
  }
  QFile::remove(layout);
}

TEST_F(OutputMembersTest, ASpoolerThatCannotTakeThePrintIsSaid) {
  const QString spool = spooler().spoolFolder();
  const struct {
    const char* what;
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
      ASSERT_TRUE(QDir().rename(spool, moved));
      QFile f(spool);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    call("PRINT_INIT", {Variant("output")});
    call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page one")});
    messages->calls.clear();
    const Variant printed = call("PRINT");
    if (c.spoolIsAFile) {
      QFile::remove(spool);
      ASSERT_TRUE(QDir().rename(moved, spool));
    }
    EXPECT_EQ(printed, Variant(false));
    EXPECT_EQ(warnings().size(), 1) << "the failure is said once";
    EXPECT_TRUE(warnings().value(0).contains(c.cause)) << warnings().value(0).toStdString();
  }
}

TEST_F(OutputMembersTest, KeptTaskAndJobId) {
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("SET_PRINT_MODE", {Variant("CATCH_PRINT_STATUS"), Variant(true)});
  const Variant job = call("PRINT");
  ASSERT_TRUE(job.isText());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+_\\d+$")).match(job.toText()).hasMatch()) << job.toText().toStdString();
  EXPECT_EQ(call("GET_VALUE", {Variant("print_status_jobid"), Variant()}), job);
  call("ADD_PRINT_TEXT", {Variant(10), Variant(50), Variant(300), Variant(30), Variant("added")});
  EXPECT_EQ(itemCount(), 2) << "the kept task grows";
}

TEST_F(OutputMembersTest, NoPrinterWarnsOnceAndAnswersNothing) {
  usePrinters(kNoPrinters);
  EXPECT_EQ(call("PRINT"), Variant(false));
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{0}));
  EXPECT_FALSE(holder().blOuting);
  const QStringList w = warnings();
  ASSERT_EQ(w.size(), 2);
  EXPECT_EQ(w[0], QStringLiteral("please install printer in windows system!"));
  call("SET_SHOW_MODE", {Variant("PREVIEW_IN_BROWSE"), Variant(true)});
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{-1}));
  EXPECT_EQ(control->PreviewInControl(), nullptr);
}

TEST_F(OutputMembersTest, DoActionWithoutPreview) {
  EXPECT_EQ(call("DO_ACTION", {Variant("next"), Variant()}), Variant(false));
  EXPECT_TRUE(warnings().isEmpty());
  EXPECT_EQ(call("DO_ACTION", {Variant("PreView_GoNext"), Variant()}), Variant(false));
  EXPECT_EQ(warnings(), QStringList{QStringLiteral("Preview_Window not open!")});
}

TEST_F(OutputMembersTest, SaveToFileNames) {
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  // With the prompt on, an empty name becomes File01, which has no picture extension.
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("")}), Variant(false));
  EXPECT_EQ(warnings().value(0), QStringLiteral("\"File01\":File extend name invalid!"));
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("")}), Variant(false));
  EXPECT_EQ(warnings().value(1), QStringLiteral("Please specify file name!"));

  struct Case {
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
    messages->answers = {true};  // the user lets the page write the file
    EXPECT_EQ(call("SAVE_TO_FILE", {Variant(c.name)}), Variant(c.saved)) << c.name;
    if (c.file) EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(c.file)))) << c.file;
  }
  // Refused by the user: nothing is written.
  messages->answers = {false};
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("refused.png")}), Variant(false));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("refused.png"))));
  EXPECT_TRUE(questions().last().contains(QStringLiteral("shop.example"))) << questions().last().toStdString();

  call("SET_SAVE_MODE", {Variant("RETURN_FILE_NAME"), Variant(true)});
  messages->answers = {true};
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("e.wmf")}), Variant(QStringLiteral("e.wmf.emf")));
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("report.xls")}), Variant(false));
  EXPECT_EQ(warnings().last(), QStringLiteral("The table item no found!"));
  // With a table the export is what is missing, and the member says so.
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("ADD_PRINT_TABLE", {Variant(10), Variant(10), Variant(300), Variant(100), Variant("<table><tr><td>1</td></tr></table>")});
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("report.xlsx")}), Variant());
  EXPECT_EQ(warnings().last(), QStringLiteral("SAVE_TO_FILE Error:the spreadsheet export is not available yet"));
}

TEST_F(OutputMembersTest, SaveNamesAreWhatTheQuestionShows) {
  call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
  // A folder "sub" that is a link into another folder.
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(QStringLiteral("sub"))));
  const QString here = QFileInfo(dir.path()).canonicalFilePath();
  const QString there = QFileInfo(elsewhere.path()).canonicalFilePath();
  const struct {
    QString name;
    bool asked;
    QString shown;    // the path the question names
    QString written;  // the file made, empty when none
  } cases[] = {
      /*1*/ {QStringLiteral("run.sh") + QChar(0) + QStringLiteral(".bmp"), false, {}, {}},
      /*2*/ {QStringLiteral("two\nlines.png"), false, {}, {}},
      /*3*/ {QStringLiteral("tab\t.png"), false, {}, {}},
      /*4*/ {QStringLiteral("x.wmf"), true, here + QStringLiteral("/x.wmf.emf"), here + QStringLiteral("/x.wmf.emf")},
      /*5*/ {QStringLiteral("sub/../y.png"), true, there + QStringLiteral("/../y.png"), {}},
      /*6*/ {QStringLiteral("sub/z.png"), true, there + QStringLiteral("/z.png"), there + QStringLiteral("/z.png")},
      /*7*/ {QStringLiteral("a") + QChar(0x202E) + QStringLiteral("gnp.png"), true,
             here + QStringLiteral("/a\\u202Egnp.png"), here + QStringLiteral("/a") + QChar(0x202E) + QStringLiteral("gnp.png")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    messages->calls.clear();
    messages->answers = {true};
    const Variant saved = call("SAVE_TO_FILE", {Variant(c.name)});
    EXPECT_EQ(questions().size(), c.asked ? 1 : 0);
    if (!c.asked) {
      EXPECT_EQ(saved, Variant(false));
      EXPECT_EQ(warnings().size(), 1) << "a name with control characters is refused";
      EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("run.sh"))));
      continue;
    }
    if (!c.shown.contains(QStringLiteral("/../")))
      EXPECT_TRUE(questions().value(0).contains(QLatin1Char('"') + c.shown + QLatin1Char('"'))) << questions().value(0).toStdString();
    if (!c.written.isEmpty()) EXPECT_TRUE(QFile::exists(c.written));
  }
  // "sub/../y.png" is where the kernel puts it: beside the folder the link points to.
  const QString kernel = QFileInfo(there + QStringLiteral("/..")).canonicalFilePath() + QStringLiteral("/y.png");
  EXPECT_TRUE(QFile::exists(kernel));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("y.png"))));
  QFile::remove(kernel);
}

TEST_F(OutputMembersTest, SaveDialogChoosesTheName) {
  messages->saveNames.push_back(dir.filePath(QStringLiteral("chosen.gif")));
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("given.png")}), Variant(true));
  EXPECT_EQ(messages->lastSaveRequest.proposedName, QStringLiteral("given.png"));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("chosen.gif"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("given.png"))));
  EXPECT_TRUE(holder().blNeedInit);
  // Cancelled: nothing saved.
  call("PRINT_INIT", {Variant("output")});
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page one")});
  EXPECT_EQ(call("SAVE_TO_FILE", {Variant("given.png")}), Variant(false));
}

TEST_F(OutputMembersTest, PreviewInsideTheControl) {
  call("NewPage");
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(300), Variant(30), Variant("page two")});
  call("SET_SHOW_MODE", {Variant("PREVIEW_IN_BROWSE"), Variant(true)});
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{0}));
  TPreviewFormIntf* first = control->PreviewInControl();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(holder().blNeedInit) << "the task stays";
  EXPECT_EQ(first->form()->parentWidget(), control.get());
  EXPECT_EQ(call("DO_ACTION", {Variant("preview_gonext"), Variant()}), Variant(true));
  EXPECT_EQ(call("GET_VALUE", {Variant("preview_page_number"), Variant()}), Variant(int32_t{2}));
  EXPECT_EQ(call("PREVIEW"), Variant(int32_t{0}));
  EXPECT_NE(control->PreviewInControl(), nullptr);
  EXPECT_EQ(call("GET_VALUE", {Variant("preview_page_number"), Variant()}), Variant(int32_t{1}));
  call("PRINT_INIT", {Variant("again")});
  EXPECT_EQ(control->PreviewInControl(), nullptr) << "the task reset lets the preview go";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QObject* child : control->children()) EXPECT_EQ(dynamic_cast<TPreviewFormIntf*>(child), nullptr);
}

}  // namespace
