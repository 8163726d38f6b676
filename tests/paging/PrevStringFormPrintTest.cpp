// Printing, printer setup and saving from the preview form, into the embedded
// spooler's PDF printers (jobs read back with pdfinfo and pdftotext).
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

#include "support/BuilderTestTask.h"
#include "printers/ExtraPrinterUnit.h"
#include "platform/ini/IniFile.h"
#include "common/Messages.h"
#include "paging/PreviewForms.h"
#include "paging/PrevStringFormUnit.h"
#include "support/PrinterTestEnv.h"
#include "support/SpoolerTestSupport.h"
#include "support/Tools.h"
#include "common/SetupFolder.h"

namespace zvox {
namespace {

namespace ui = zvo::ui;

QByteArray RunTool(const QString& program, const QStringList& args) { return zvo::test::runTool(program, args).out; }

int PdfPages(const QString& pdf) { return zvo::spooler::test::pdfPageCount(pdf); }

// The "PAGE-n" marks of a job in page order.
QStringList PageMarks(const QString& pdf) {
  QStringList marks;
  for (int p = 1; p <= PdfPages(pdf); ++p) {
    const QString text = zvo::spooler::test::pdfPageText(pdf, p);
    // Six characters hold "PAGE-" and one digit, so the marks are distinct up to page 9. A page
    // without a mark is listed as "blank", which lets a test notice an unwanted empty page.
    const qsizetype at = text.indexOf(QStringLiteral("PAGE-"));
    marks << (at < 0 ? QStringLiteral("blank") : text.mid(at, 6));
  }
  return marks;
}

// Every test starts with a task of three marked pages and a record of the PDFs already in the
// spool folder. A test prints through the form, then finds its jobs as the difference from that
// record. Printer indexes count from 0 in the order Alpha, beta, zeta, while dialogs take their
// answers from the queues in messages, where an empty queue means cancel.
class PreviewPrintTest : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    // The spooler keeps device settings for the process: start every test on portrait A4.
    PrinterObject& po = PrinterObject::instance();
    // The paper, orientation and copies belong to the selected printer, so setIndex has to come
    // first in each round. Printer 0 is not reset here.
    for (int printer : {1, 2}) {
      po.setIndex(printer);
      SetPaperCode(9);
      po.setOrientation01(0);
      po.setCopies(1);
    }
    // Index -1 selects the default printer, which the tests that choose none expect to be zeta,
    // index 2.
    po.setIndex(-1);
    task = std::make_unique<test::BuilderTask>();
    for (int page = 1; page <= 3; ++page) PageText(page);
    // This record is taken last, so that whatever the setup itself leaves in the spool folder is
    // not counted as a job of the test.
    before = Pdfs();
  }
  void TearDown() override {
    // The form goes before the printer environment it works with is taken down.
    task.reset();
    // No event loop runs between tests, so objects passed to deleteLater would live on into the
    // next test unless their events are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The flag is global. A failed assertion can leave a test before it clears the flag, and later
    // tests would then see no messages.
    blQuietAlerts = false;
    PrinterEnvTest::TearDown();
  }

  void MakeFresh() {
    // The new task is built before the old one is destroyed. References and pointers into the old
    // task, its form or its printer are invalid afterwards, while the printer settings and the
    // record of old jobs stay as they are.
    task = std::make_unique<test::BuilderTask>();
    for (int page = 1; page <= 3; ++page) PageText(page);
  }
  void PageText(int page) { task->PageText(page, QStringLiteral("PAGE-%1").arg(page), 100, 100, 400, 60, 20); }

  // A layout file for the task, open as the task's.
  void UseLayoutFile() {
    // The name is kept in the fixture because Stored reads the same file. Call this before
    // anything that is expected to be stored.
    iniName = dir.filePath(QStringLiteral("PrintSetups_task.ini"));
    task->OpenLayoutFile(iniName);
  }
  QString Stored(const char* key) {
    // The file is opened anew on each call, so a value written since the last look is seen. The
    // default "(none)" tells an absent key from one stored empty.
    return zvo::ini::IniFile(iniName).readString(QStringLiteral("PRNSETUP"), QLatin1String(key), QStringLiteral("(none)"));
  }

  std::set<QString> Pdfs() {
    const auto list = QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return {list.begin(), list.end()};
  }
  // The jobs printed since SetUp, in job order.
  QStringList NewJobs() {
    QList<int> ids;
    for (const QString& f : Pdfs())
      if (!before.count(f)) ids << QFileInfo(f).completeBaseName().toInt();
    // The set orders names as text, where "10.pdf" comes before "9.pdf". Sorting the ids as
    // numbers restores the order in which the jobs were printed.
    std::sort(ids.begin(), ids.end());
    QStringList files;
    for (int id : ids) files << spooler().jobDataFile(id);
    return files;
  }
  QStringList Infos() const {
    QStringList w;
    for (const auto& c : messages->calls)
      if (c.kind == ui::MessageKind::Information) w << c.text;
    return w;
  }
  ui::PrintDialogAnswer Accept(int printer, int copies = 1) {
    // The printer is an index from 0, unlike the task's intPrintIndex, which counts from 1. The
    // range and collate fields keep their defaults unless the test sets them.
    ui::PrintDialogAnswer a;
    a.accepted = true;
    a.printer = printer;
    a.copies = copies;
    return a;
  }

  // The reference is looked up in the current task on each call, so it stays right after MakeFresh
  // as long as the caller does not hold on to it.
  TprnSetup& data() { return task->rec->SData; }
  TPrevStringForm& form() { return task->form; }

  std::unique_ptr<test::BuilderTask> task;
  std::set<QString> before;
  QTemporaryDir dir;
  QString iniName;
};

TEST_F(PreviewPrintTest, PageRangesOfAPrintWithoutDialog) {
  // Zero means that the bound is not given. With three pages, a first page of 5 is ignored and
  // printing starts at 1, whereas 3 lies within the pages but above the last page 2 and is lowered
  // to 2.
  struct Case {
    int from, to;
    QStringList want;
  } cases[] = {
      {5, 0, {"PAGE-1", "PAGE-2", "PAGE-3"}},  // a first page outside the pages is not taken
      {2, 0, {"PAGE-2", "PAGE-3"}},
      {0, 2, {"PAGE-1", "PAGE-2"}},
      {3, 2, {"PAGE-2"}},  // a first page above the last becomes the last
  };
  for (const Case& c : cases) {
    // The record moves forward with each case, so NewJobs returns this case's job and not those of
    // the earlier ones.
    before = Pdfs();
    data().intCustmFromPage = c.from;
    data().intCustmToPage = c.to;
    ASSERT_TRUE(form().zvoPrint(false, QString())) << c.from << "-" << c.to;
    const QStringList jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1) << c.from << "-" << c.to;
    EXPECT_EQ(PageMarks(jobs[0]), c.want) << c.from << "-" << c.to;
  }
  // All cases print from the same form and each success adds one, so a new row in the table
  // changes this number.
  EXPECT_EQ(form().iPrintedTimesInView, 4);
}

TEST_F(PreviewPrintTest, TheTasksRangeGoesIntoThePrintDialog) {
  UseLayoutFile();
  // The range is upside down on purpose. The dialog raises the end to 3, whereas a print without
  // dialog lowers the start to the end, so the two paths give different pages for the same task.
  data().intCustmFromPage = 3;
  data().intCustmToPage = 2;
  ui::PrintDialogAnswer a = Accept(2);
  a.rangeSelected = true;
  a.fromPage = a.toPage = 3;
  messages->printAnswers.push_back(a);
  ASSERT_TRUE(form().zvoPrint(true, QString()));
  const ui::PrintDialogRequest& r = messages->lastPrintRequest;
  EXPECT_EQ(r.minPage, 1);
  EXPECT_EQ(r.maxPage, 3);
  EXPECT_TRUE(r.rangeSelected);
  EXPECT_EQ(r.fromPage, 3);
  EXPECT_EQ(r.toPage, 3);  // a to page below the from page becomes the from page
  const QStringList jobs = NewJobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(PageMarks(jobs[0]), QStringList{QStringLiteral("PAGE-3")});
  // The dialog's choices are kept for the task.
  EXPECT_EQ(Stored("PRINTERINDEX"), QStringLiteral("2"));
  EXPECT_EQ(Stored("PAPECOPIES"), QStringLiteral("1"));
  // The stored value is the reverse of the dialog's collate flag: collated copies give 0,
  // uncollated copies give 1.
  EXPECT_EQ(Stored("NOCOLLATE"), QStringLiteral("0"));
  // The user's choice goes into the tmpSel fields. The task's own option stays at -1, so the
  // printer is not treated as fixed by the program afterwards.
  EXPECT_EQ(data().intPrintIndex, -1);
  EXPECT_EQ(data().tmpSelPrintIndex, 2);
  EXPECT_EQ(data().tmpSelNOCollate, 0);
}

TEST_F(PreviewPrintTest, DialogWithoutRangePrintsAllOnTheChosenPrinterWithItsCopies) {
  UseLayoutFile();
  ui::PrintDialogAnswer a = Accept(1, 2);  // beta, two copies, not collated
  a.collate = false;
  messages->printAnswers.push_back(a);
  ASSERT_TRUE(form().zvoPrint(true, QString()));
  EXPECT_EQ(PrinterObject::instance().name(), QStringLiteral("beta"));
  const QStringList jobs = NewJobs();
  ASSERT_EQ(jobs.size(), 1);
  // The copies are part of the job's pages: two uncollated copies of three pages make one PDF of
  // six, each page followed by its repeat. It still counts as one print.
  EXPECT_EQ(PageMarks(jobs[0]), (QStringList{"PAGE-1", "PAGE-1", "PAGE-2", "PAGE-2", "PAGE-3", "PAGE-3"}));
  EXPECT_EQ(Stored("PRINTERINDEX"), QStringLiteral("1"));
  EXPECT_EQ(Stored("PAPECOPIES"), QStringLiteral("2"));
  EXPECT_EQ(Stored("NOCOLLATE"), QStringLiteral("1"));
  EXPECT_EQ(form().iPrintedTimesInView, 1);
}

TEST_F(PreviewPrintTest, CancelledDialogPrintsNothingAndRestoresThePrinter) {
  // A known printer is selected first, so the test can tell that cancelling brings it back.
  PrinterObject::instance().setIndex(2);
  ASSERT_FALSE(form().zvoPrint(true, QString()));  // no answer queued: cancelled
  EXPECT_TRUE(NewJobs().isEmpty());
  EXPECT_EQ(PrinterObject::instance().index(), 2);
  EXPECT_EQ(form().iPrintedTimesInView, 0);
}

TEST_F(PreviewPrintTest, FixedPrinterAndCopiesAreRefusedInTheLanguage) {
  struct Case {
    int language;
    bool printer;  // the printer is fixed (else the copies)
    const char* warning;
  } cases[] = {
      {1, true, "Printer index is specified by program,no change!"},
      {0, true, "目标打印机已由程序控制，无法改变！"},
      {2, true, "目標印表機已由程式控制，無法改變！"},
      {1, false, "Print copies is specified by program,no change!"},
      {0, false, "打印份数已由程序控制，无法改变！"},
      {2, false, "列印份數已由程式控制，無法改變！"},
  };
  for (const Case& c : cases) {
    intLanguage = c.language;
    messages->calls.clear();
    // Setting one option and clearing the other makes each case refuse for a single reason. The
    // values -1 and 0 mean that the program fixes nothing.
    data().intPrintIndex = c.printer ? 3 : -1;  // printer index 2, counted from 1
    data().intPrintCopies = c.printer ? 0 : 2;
    // The answer has to differ from the fixed value to be refused: printer 1 against the fixed 2,
    // or 3 copies against the fixed 2. The copies case keeps printer 2.
    messages->printAnswers.push_back(c.printer ? Accept(1) : Accept(2, 3));
    const int copiesBefore = PrinterObject::instance().copies();
    EXPECT_FALSE(form().zvoPrint(true, QString())) << c.warning;
    EXPECT_EQ(warnings(), QStringList{QString::fromUtf8(c.warning)});
    EXPECT_TRUE(NewJobs().isEmpty()) << c.warning;
    // A refusal also has to undo what the dialog changed: the printer index returns to the fixed
    // one, or the copies to their number before the call.
    if (c.printer) EXPECT_EQ(PrinterObject::instance().index(), 2) << c.warning;
    else EXPECT_EQ(PrinterObject::instance().copies(), copiesBefore) << c.warning;
  }
  // The same choice is taken when the script lets the user change it.
  intLanguage = 1;
  messages->calls.clear();
  data().intPrintIndex = 3;
  data().blPrintIndexCanModi = true;
  data().intPrintCopies = 0;
  messages->printAnswers.push_back(Accept(1));
  EXPECT_TRUE(form().zvoPrint(true, QString()));
  EXPECT_TRUE(warnings().isEmpty());
  // The refused cases left no jobs, so the record from SetUp still serves and this is the first
  // job of the test.
  EXPECT_EQ(NewJobs().size(), 1);
  EXPECT_EQ(PrinterObject::instance().name(), QStringLiteral("beta"));
}

TEST_F(PreviewPrintTest, TwoSidedPrintingPausesUnlessMessagesAreSilenced) {
  const QString message = QStringLiteral(
      "to double-side:reload the printed paper for another side,press OK continue...\r(order:[1、3、5...][2、4、6...])");
  // With three pages, the two-sided print makes an odd job of pages 1 and 3, pauses for the paper
  // to be turned, then makes an even job of page 2. With messages silenced nobody can be asked to
  // turn the paper, so all pages go into one job.
  struct Case {
    bool twoSided, quiet;
    std::vector<QStringList> jobs;
    int infos;
  } cases[] = {
      // The even pass holds the even pages only (no blank back), on every back end.
      {true, false, {{"PAGE-1", "PAGE-3"}, {"PAGE-2"}}, 1},
      {true, true, {{"PAGE-1", "PAGE-2", "PAGE-3"}}, 0},
      {false, false, {{"PAGE-1", "PAGE-2", "PAGE-3"}}, 0},
  };
  for (const Case& c : cases) {
    before = Pdfs();
    messages->calls.clear();
    // The check box keeps its state between cases, so every case sets it, including to off.
    form().PopDoubleSideCheck->setChecked(c.twoSided);
    blQuietAlerts = c.quiet;
    ASSERT_TRUE(form().zvoPrint(false, QString()));
    // The flag is cleared before the messages are examined, which limits the silence to the print
    // itself.
    blQuietAlerts = false;
    const QStringList jobs = NewJobs();
    ASSERT_EQ(jobs.size(), int(c.jobs.size())) << c.twoSided << c.quiet;
    for (size_t i = 0; i < c.jobs.size(); ++i) EXPECT_EQ(PageMarks(jobs[int(i)]), c.jobs[i]);
    const QStringList infos = Infos();
    ASSERT_EQ(infos.size(), c.infos);
    if (c.infos) EXPECT_EQ(infos[0], message);
  }
}

TEST_F(PreviewPrintTest, TheJobKeyOfAPrintWhenTheStatusIsCaptured) {
  data().blCatchPrintStatus = true;
  ASSERT_TRUE(form().zvoPrint(false, QString()));
  const QStringList jobs = NewJobs();
  ASSERT_EQ(jobs.size(), 1);
  const QString id = QFileInfo(jobs[0]).completeBaseName();
  // zeta is the third printer of the list.
  EXPECT_EQ(form().PrintedJobID(), QStringLiteral("2_") + id);
  data().blCatchPrintStatus = false;
  ASSERT_TRUE(form().zvoPrint(false, QString()));
  // The second print must clear the key of the first, or a caller would follow the wrong job. The
  // print is still counted.
  EXPECT_EQ(form().PrintedJobID(), QString());
  EXPECT_EQ(form().PrintedTimes(), 2);
}

TEST_F(PreviewPrintTest, PrintingToAFileOrIntoPagesIsNoPrint) {
  const QString file = dir.filePath(QStringLiteral("pages.emf"));
  data().intCustmFromPage = 2;
  ASSERT_TRUE(form().zvoPrint(false, file));
  EXPECT_TRUE(QFileInfo(file).size() > 0);
  // An independent converter reads the metafile. It must print nothing and still produce an SVG,
  // since either check alone could pass on a file it could not read.
  EXPECT_EQ(RunTool(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), file, QStringLiteral("-o"),
                                                 dir.filePath(QStringLiteral("pages.svg"))}), QByteArray());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("pages.svg"))).size() > 0);
  TPrintArrayResult r;
  // This flag sends the pages into ArrayMetaFiles, one metafile for each page, and the task's
  // range still applies.
  r.blMustReturn = true;
  ASSERT_TRUE(form().zvoPrint(false, file, r));
  EXPECT_EQ(r.ArrayMetaFiles.size(), 2u);  // pages 2 and 3
  EXPECT_TRUE(NewJobs().isEmpty());
  EXPECT_EQ(form().iPrintedTimesInView, 0);
}

TEST_F(PreviewPrintTest, NoPrinterNoPrint) {
  // Without printers the form has nothing to measure pages with, so printing fails, the preview
  // makes no printer object and the page facts stay unset.
  usePrinters(kNoPrinters);
  EXPECT_FALSE(form().zvoPrint(false, QString()));
  form().zvpreview(false);
  EXPECT_EQ(form().ZVPrinter(), nullptr);
  EXPECT_FALSE(form().getTaskPageMessage().blgotMS);
}

TEST_F(PreviewPrintTest, SaveAsAppendsEmfToOtherEndings) {
  data().strInitTaskName = QStringLiteral(" invoice ");
  // Saving works on the pages that are built, so a preview has to exist before the first click.
  form().zvpreview(false);
  struct Case {
    const char* chosen;
    const char* written;
  } cases[] = {{"out.txt", "out.txt.emf"}, {"out.png", "out.png"}, {"OUT.JPG", "OUT.JPG"}, {"a.jpeg", "a.jpeg.emf"}};
  // The ending is compared without regard to case and has to be one of those in the dialog's
  // filter. That is why "OUT.JPG" keeps its name while ".jpeg" gets ".emf" added.
  for (const Case& c : cases) {
    messages->saveNames.push_back(dir.filePath(QString::fromLatin1(c.chosen)));
    form().NSaveAsClick();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromLatin1(c.written)))) << c.chosen;
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out.txt"))));
  // The content is identified as well as the name, since a metafile written under a .png name
  // would pass the check for existence.
  const QString png = QString::fromUtf8(RunTool(QStringLiteral("identify"), {dir.filePath(QStringLiteral("out.png"))}));
  EXPECT_TRUE(png.contains(QStringLiteral("PNG"))) << png.toStdString();
  // The blanks around the task name do not reach the proposed file name: " invoice " becomes
  // "invoice.emf".
  const ui::SaveFileRequest& r = messages->lastSaveRequest;
  EXPECT_EQ(r.title, QStringLiteral("Save As File"));
  EXPECT_EQ(r.filter, QStringLiteral("Imges files (*.emf;*.jpg;*.bmp;*.gif;*.png)|*.emf;*.jpg;*.bmp;*.gif;*.png"));
  EXPECT_EQ(r.proposedName, QStringLiteral("invoice.emf"));
  // The task's own print name and image extension are proposed first.
  data().strCustomPrintTaskName = QStringLiteral("Monthly");
  data().strSaveAsImgFileExeName = QStringLiteral(" .png ");
  intLanguage = 0;
  // The name queue is empty by now, so the dialog is cancelled, but its request is recorded all
  // the same and can be examined.
  form().NSaveAsClick();  // cancelled
  EXPECT_EQ(messages->lastSaveRequest.proposedName, QStringLiteral("Monthly.png"));
  EXPECT_EQ(messages->lastSaveRequest.title, QStringLiteral("保存数据到文件"));
}

TEST_F(PreviewPrintTest, SaveWaitsForTheRunningBuild) {
  form().zvpreview(false);
  const QString file = dir.filePath(QStringLiteral("later.png"));
  messages->saveNames.push_back(file);
  form().blPrinting = true;  // as while a build ends and processes events
  form().NSaveAsClick();
  QCoreApplication::processEvents();
  // While the flag is up, the click returns without opening a dialog and leaves a timer to try
  // again.
  EXPECT_TRUE(messages->calls.empty());
  form().blPrinting = false;
  // Each wait sleeps until an event arrives, and the count ends the loop should the file not
  // appear while events keep coming.
  for (int i = 0; i < 100 && !QFileInfo::exists(file); ++i)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // the retry timer wakes it
  EXPECT_TRUE(QFileInfo::exists(file));
  // However often the save was retried, the user is asked once.
  ASSERT_EQ(messages->calls.size(), 1u);
  EXPECT_EQ(messages->calls[0].kind, ui::MessageKind::SaveDialog);
}

TEST_F(PreviewPrintTest, SetupRefusalListsTheFixedItems) {
  struct Case {
    int language;
    const char* warning;
  } cases[] = {
      {1, "\"Printer Index\"\"PageSize\"\"Print Orient\"specified by program,no change!"},
      {0, "\"目标打印机\"\"纸张大小\"\"打印方向\"已由程序控制，无法改变！"},
      {2, "\"目標印表機\"\"紙張大小\"\"列印方向\"已由程式控制，無法改變！"},
  };
  for (const Case& c : cases) {
    // The previous case left beta selected with other settings, so each case sets up the printers
    // again and starts from zeta.
    usePrinters(kThreePrinters);
    PrinterObject::instance().setIndex(2);
    intLanguage = c.language;
    messages->calls.clear();
    data().intPrintIndex = 3;
    // The sizes are in tenths of a millimetre, so this fixes a paper of 100 x 150 mm. Together
    // with the printer and the orientation it gives the three items named in one warning.
    data().intCustmWidthMM10 = 1000;
    data().intCustmHeightMM10 = 1500;
    data().intCustmOrient = 1;
    messages->setupAnswers.push_back({true, 1, QStringLiteral("A5"), 2});
    const auto r = form().PrintSetup();
    EXPECT_TRUE(r.accepted);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(warnings(), QStringList{QString::fromUtf8(c.warning)});
    // The printer keeps what the user chose until the task's option applies again.
    EXPECT_EQ(PrinterObject::instance().name(), QStringLiteral("beta"));
    // The setup dialog counts orientations from 1 and the printer from 0, so the answer 2 arrives
    // here as 1.
    EXPECT_EQ(PrinterObject::instance().orientation01(), 1);
    EXPECT_EQ(data().intPrintIndex, 3);
    EXPECT_EQ(data().intCustmOrient, 1);
  }
  const ui::PrinterSetupRequest& q = messages->lastSetupRequest;
  EXPECT_EQ(q.printers, (QStringList{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(q.current, 2);
  EXPECT_TRUE(q.papersOf(1).contains(QStringLiteral("A5")));
}

TEST_F(PreviewPrintTest, SetupChoicesAreKeptForTheTask) {
  UseLayoutFile();
  struct Case {
    const char* paper;
    int orientation;
    const char* size;
    bool changed;
  } cases[] = {{"A5", 2, "11", true}, {"Letter", 2, "1", true}, {"Letter", 2, "1", false}, {"A4", 1, "9", true}};
  PrinterObject::instance().setIndex(2);
  for (const Case& c : cases) {
    messages->calls.clear();
    messages->setupAnswers.push_back({true, 1, QString::fromLatin1(c.paper), c.orientation});
    const auto r = form().PrintSetup();
    EXPECT_TRUE(r.accepted) << c.paper;
    EXPECT_EQ(r.changed, c.changed) << c.paper;
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(Stored("PRINTERINDEX"), QStringLiteral("1"));
    EXPECT_EQ(Stored("PAPERSIZE"), QString::fromLatin1(c.size)) << c.paper;  // Letter stays 1
    EXPECT_EQ(Stored("PAPERORIENT"), QString::number(c.orientation));
    EXPECT_EQ(data().tmpSelPageSize, QString::fromLatin1(c.size).toInt());
    // The layout file keeps the orientation as 1 or 2, while the task's field holds 0 or 1, so 2
    // is stored as "2" but kept here as 1.
    EXPECT_EQ(data().tmpSelCustmOrient01, c.orientation - 1);
    EXPECT_EQ(data().tmpSelPrintIndex, 1);
  }
  // Cancel: nothing.
  const auto r = form().PrintSetup();
  EXPECT_FALSE(r.accepted);
  EXPECT_FALSE(r.changed);
}

TEST_F(PreviewPrintTest, SetupButtonBuildsAgainOnTheNewPaper) {
  PrinterObject::instance().setIndex(2);
  form().zvpreview(false);
  // The view moves to page 2, so that the check for page 1 below shows that the rebuild went back
  // to the start.
  form().NNextClick();
  TZVPrinter* old = form().ZVPrinter();
  // The rotate button is hidden for upright paper and must appear once the setup has chosen lying
  // paper.
  EXPECT_FALSE(form().ToolButtonRotate->isVisibleTo(&form()));
  // The count is set to a value other than zero, so the test can see the rebuild reset it.
  data().intMTBufFilesCount = 4;
  messages->setupAnswers.push_back({true, 2, QStringLiteral("A5"), 2});
  form().ToolButtonSetupClick();
  // Comparing addresses works because the new printer is created while the old one still exists,
  // so the two cannot share an address.
  ASSERT_NE(form().ZVPrinter(), old);
  EXPECT_EQ(form().ZVPrinter()->PaperWidthMM10(), 2100);  // A5 lying
  EXPECT_EQ(form().ZVPrinter()->PaperHeightMM10(), 1480);
  EXPECT_EQ(form().ZVPrinter()->PrintOption.Orient01, 1);
  EXPECT_EQ(form().ShownPageNumber(), 1);
  EXPECT_EQ(data().intMTBufFilesCount, 0);
  EXPECT_TRUE(form().ToolButtonRotate->isVisibleTo(&form()));
  // A cancelled setup builds nothing.
  old = form().ZVPrinter();
  // No answer is queued, so this setup is cancelled, and the printer object has to be the very
  // same one.
  form().ToolButtonSetupClick();
  EXPECT_EQ(form().ZVPrinter(), old);
  // The asking preview applies the task's option, runs the setup and builds.
  MakeFresh();
  messages->setupAnswers.push_back({true, 1, QStringLiteral("A4"), 1});
  form().zvpreview(true);
  // The request shows the printer as it was before the answer was applied: the dialog opened on
  // zeta, and beta is selected afterwards.
  EXPECT_EQ(messages->lastSetupRequest.current, 2);
  ASSERT_NE(form().ZVPrinter(), nullptr);
  EXPECT_EQ(PrinterObject::instance().name(), QStringLiteral("beta"));
  EXPECT_EQ(form().ZVPrinter()->PageCount(), 3);
}

TEST_F(PreviewPrintTest, PageFactsOfTheLastOutput) {
  EXPECT_FALSE(form().getTaskPageMessage().blgotMS);
  EXPECT_EQ(form().getTaskPageMessage().PageCount, 0);
  data().rPageWpercentValue = data().rPageHpercentValue = 0.5;
  form().zvpreview(false);
  TPrintTaskPageMS ms = form().getTaskPageMessage();
  EXPECT_TRUE(ms.blgotMS);
  EXPECT_EQ(ms.PageCount, 3);
  EXPECT_EQ(ms.PaperWidthMM10, 2100);
  EXPECT_EQ(ms.PaperHeightMM10, 2970);
  EXPECT_EQ(ms.PaperWidthMM10, form().ZVPrinter()->PaperWidthMM10());
  EXPECT_EQ(ms.DWidthMM10, form().ZVPrinter()->DWidthMM10());
  EXPECT_EQ(ms.LeftMM10, form().ZVPrinter()->LeftMM10());
  EXPECT_EQ(ms.PrintIndex, 2);
  EXPECT_EQ(ms.Copies, 1);
  EXPECT_EQ(ms.Orient01, 0);
  // PageSize reports the task's own paper code, which is 0 when none is set. The form name still
  // comes from the paper the printer holds, here A4.
  EXPECT_EQ(ms.PageSize, 0);
  EXPECT_EQ(ms.strFormName, QStringLiteral("A4"));
  EXPECT_EQ(ms.iPerCentIndex, 1);
  EXPECT_EQ(ms.iPrintedOKTimes, 0);
  data().intCustmFromPage = 2;
  data().intPrintCopies = 2;
  data().intCustmOrient = 2;
  data().strCustmPageName = QStringLiteral("A5");
  ASSERT_TRUE(form().zvoPrint(false, QString()));
  ms = form().getTaskPageMessage();
  // The print replaces the facts of the preview. The range starts at the task's first page and,
  // with no end given, runs to page 3, while orientation 2 of the task is reported as 1.
  EXPECT_EQ(ms.FirstPage, 2);
  EXPECT_EQ(ms.LastPage, 3);
  EXPECT_EQ(ms.Copies, 2);
  EXPECT_EQ(ms.Orient01, 1);
  EXPECT_EQ(ms.strFormName, QStringLiteral("A5"));
  EXPECT_EQ(ms.iPrintedOKTimes, 1);
  data().intCustmWidthMM10 = 1000;
  data().intCustmHeightMM10 = 1000;
  form().zvpreview(false);
  // An explicit width and height win over a paper name: "A5" is still set in the task, but the
  // reported name is "Custom".
  EXPECT_EQ(form().getTaskPageMessage().strFormName, QStringLiteral("Custom"));
}

TEST_F(PreviewPrintTest, PreviewFormMakerAndMeasurer) {
  std::vector<TModiControl*> items = task->form.PrwItems;
  auto made = PreviewForms().makePreviewForm(nullptr, task->rec.get(), &task->paper, items);
  auto* f = dynamic_cast<TPrevStringForm*>(made.get());
  ASSERT_NE(f, nullptr);
  // The made form works on the paper and record passed to it and not on copies, so these must
  // outlive it.
  EXPECT_EQ(f->PrwPapercon, &task->paper);
  EXPECT_EQ(f->PrwItems, items);
  EXPECT_EQ(f->ZvoPrev, task->rec.get());

  // The rows show which setting names the paper: a given size first, then the name, then the code,
  // and last the printer's present paper. They depend on their order, because the code 11 of the
  // earlier rows leaves the printer on A5. The same empty options therefore give "A4" in the first
  // row and "A5" in the last.
  struct Case {
    int width, height, code;
    const char* name;
    const char* want;
  } cases[] = {{0, 0, 0, "", "A4"}, {1000, 1200, 11, "A5", "Custom"}, {0, 0, 11, "Mine", "Mine"},
               {0, 0, 11, "", "A5"}, {0, 0, 0, "", "A5"}};  // no code: the paper the printer has now
  PrinterObject::instance().setIndex(2);
  ASSERT_TRUE(SetPaperCode(9));  // A4, whatever an earlier test left
  for (const Case& c : cases) {
    TPrintOption o;
    o.PrintIndex = 2;
    o.DefWidthMM10 = c.width;
    o.DefHeightMM10 = c.height;
    o.DefPageSize = c.code;
    o.CustomPageName = QString::fromLatin1(c.name);
    const TPrintTaskPageMS ms = PreviewForms().measurePageFacts(o);
    EXPECT_EQ(ms.strFormName, QString::fromLatin1(c.want)) << c.want;
    // The facts are measured from the options without building pages, so there is no page count
    // and both ends of the range stay at 1.
    EXPECT_FALSE(ms.blgotMS);
    EXPECT_EQ(ms.PageCount, 0);
    EXPECT_EQ(ms.FirstPage, 1);
    EXPECT_EQ(ms.LastPage, 1);
    EXPECT_EQ(ms.PrintIndex, 2);
    EXPECT_EQ(ms.PageSize, c.code);
    EXPECT_EQ(ms.iPerCentIndex, 0);
  }
  TPrintOption o;
  o.PrintIndex = 2;
  // Copies of -1 means that the printer's own number is reported. A given number, as the 3 further
  // down, is reported as it is.
  o.Copies = -1;
  o.Orient01 = 1;
  TPrintTaskPageMS ms = PreviewForms().measurePageFacts(o);
  EXPECT_EQ(ms.Copies, PrinterObject::instance().copies());
  EXPECT_EQ(ms.Orient01, 1);
  // The printer is still on A5 from the last row, and lying A5 is 210 mm wide. Lying A4 would give
  // 2970.
  EXPECT_EQ(ms.PaperWidthMM10, 2100);
  EXPECT_GT(ms.DWidthMM10, 0);
  o.Copies = 3;
  // Orientation -1 likewise falls back to the printer's present setting.
  o.Orient01 = -1;
  ms = PreviewForms().measurePageFacts(o);
  EXPECT_EQ(ms.Copies, 3);
  EXPECT_EQ(ms.Orient01, PrinterObject::instance().orientation01());
}

}  // namespace
}  // namespace zvox
