// The job monitor: status texts, the record rules, the queries, and its threads over a fake
// spooler and over the embedded one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

#include "common/Messages.h"
#include "printers/PrintStatusUnit.h"
#include "platform/spooler/SettingsFolder.h"
#include "platform/spooler/Spooler.h"

namespace zvox {
namespace {

using zvo::com::Variant;
using zvo::spooler::JobInfo;

// Bounded polling: a fixed number of short tries.
bool Eventually(const std::function<bool()>& condition, int tries = 400) {
  // 400 tries of 25 ms wait about 10 seconds in all. The condition is evaluated once more after
  // the last sleep, so it may run tries + 1 times; conditions with side effects must allow for
  // that.
  for (int i = 0; i < tries; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return condition();
}

// The marker keeps an integer answer from passing for an empty text, which is what the monitor
// gives for unknown keys.
QString Text(const Variant& v) { return v.isText() ? v.textValue() : QStringLiteral("<not text>"); }
// -99 stands for "not an integer", so that an empty text is never mistaken for the answer 0.
int Int(const Variant& v) { return v.type() == zvo::com::VarType::I4 ? static_cast<int>(v.integerValue()) : -99; }

// A clock the test moves on; read by the monitor's threads.
struct FakeClock {
  const QDateTime base = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0));
  // Atomic because the test writes it while the monitor's threads read the time.
  std::atomic<qint64> offset{0};
  // The returned function holds a pointer to this object, so the FakeClock has to outlive the
  // monitor that uses it.
  MonitorClock clock() {
    return [this] { return base.addSecs(offset.load()); };
  }
};

// A spooler whose queue and finished jobs the test sets.
class FakeSpooler : public zvo::spooler::Spooler {
 public:
  FakeSpooler() : Spooler(zvo::spooler::FormRegistry()) {}

  // Replaces the whole queue under the lock, so a monitor thread sees either the old listing or
  // the new one, never a mixture.
  void setQueue(std::vector<JobInfo> jobs) {
    std::lock_guard lock(m_);
    queue_ = std::move(jobs);
  }
  // Kept by job number alone; job() compares the printer when it looks one up.
  void setFinished(const JobInfo& job) {
    std::lock_guard lock(m_);
    finished_[job.id] = job;
  }
  // Affects jobs() only: printers() and job() go on answering while the queue cannot be read.
  void setFailing(bool failing) {
    std::lock_guard lock(m_);
    failing_ = failing;
  }
  void setPrinters(QStringList names) {
    std::lock_guard lock(m_);
    names_ = std::move(names);
  }

  QString backendName() const override { return QStringLiteral("fake"); }
  std::vector<zvo::spooler::PrinterInfo> printers() override {
    std::lock_guard lock(m_);
    std::vector<zvo::spooler::PrinterInfo> list;
    for (const QString& n : names_) {
      zvo::spooler::PrinterInfo p;
      p.name = n;
      list.push_back(p);
    }
    return list;
  }
  // The printer's part of the queue is copied out under the lock. The throw happens with the lock
  // held, which the lock_guard releases on the way out.
  std::vector<JobInfo> jobs(const QString& printer) override {
    std::lock_guard lock(m_);
    if (failing_) throw zvo::spooler::SpoolerError(zvo::spooler::ErrorCode::Internal, QStringLiteral("fails"));
    std::vector<JobInfo> out;
    for (const JobInfo& j : queue_)
      if (j.printer == printer) out.push_back(j);
    return out;
  }
  // Looks in the queue first and then among the finished jobs, which jobs() does not list. That
  // gives the monitor a last state to fetch after a job has left the queue.
  std::optional<JobInfo> job(const QString& printer, int id) override {
    std::lock_guard lock(m_);
    for (const JobInfo& j : queue_)
      if (j.printer == printer && j.id == id) return j;
    auto it = finished_.find(id);
    if (it != finished_.end() && it->second.printer == printer) return it->second;
    return std::nullopt;
  }

  // From here on the remaining queries give empty values, while calls that would change a printer
  // or create a job throw.
  QString defaultPrinter() override { return {}; }
  void setDefaultPrinter(const QString&) override { unused(); }
  zvo::spooler::Resolution resolution(const QString&) override { return {}; }
  zvo::spooler::Capabilities capabilities(const QString&) override { return {}; }
  zvo::spooler::DeviceSettings defaultDeviceSettings(const QString&) override { return {}; }
  void pausePrinter(const QString&) override { unused(); }
  void resumePrinter(const QString&) override { unused(); }
  void purgePrinter(const QString&) override { unused(); }

 protected:
  std::vector<zvo::spooler::PaperSize> printerPaperSizes(const QString&) override { return {}; }
  zvo::spooler::Margins deviceMargins(const QString&, const zvo::spooler::PaperSize&) override { return {}; }
  void writeDefaultPaper(const QString&, const zvo::spooler::PaperSize&) override { unused(); }
  std::unique_ptr<zvo::spooler::JobSink> createJob(const QString&, const QString&,
                                                   const zvo::spooler::DeviceSettings*) override {
    unused();
    return nullptr;
  }

 private:
  // Marked noreturn because it always throws; the return in createJob() is therefore never
  // reached.
  [[noreturn]] static void unused() {
    throw zvo::spooler::SpoolerError(zvo::spooler::ErrorCode::NotPossible, QStringLiteral("not in the fake"));
  }
  // Guards the four members below, which the test changes while the monitor's threads read them.
  std::mutex m_;
  // The order matters: the tests' keys begin with the position in this list, "0_" for Alpha and
  // "1_" for Beta.
  QStringList names_{QStringLiteral("Alpha"), QStringLiteral("Beta")};
  std::vector<JobInfo> queue_;
  std::map<int, JobInfo> finished_;
  bool failing_ = false;
};

// Submitted at 09:58 local time, two minutes before FakeClock's base of 10:00, and handed over in
// UTC. The "seconds" answers of 120 and 240 rest on this gap.
JobInfo Job(const QString& printer, int id, quint32 status, int total = 3, int printed = 0) {
  JobInfo j;
  j.id = id;
  j.printer = printer;
  j.documentName = QStringLiteral("Doc %1").arg(id);
  j.status = status;
  j.totalPages = total;
  j.pagesPrinted = printed;
  j.submitted = QDateTime(QDate(2024, 3, 5), QTime(9, 58, 0)).toUTC();
  return j;
}

// Sets the global interface language for one scope and puts the former value back. Guards may be
// nested, as each restores what it found.
class LanguageGuard {
 public:
  explicit LanguageGuard(int language) : saved_(intLanguage) { intLanguage = language; }
  ~LanguageGuard() { intLanguage = saved_; }

 private:
  int saved_;
};

// ---- status texts

struct TextCase {
  quint32 status;
  int language;
  const char* expected;
};
// Found by googletest through the argument's namespace, so it has to stay in the same one as
// TextCase. std::dec sets the stream back before the language is written.
void PrintTo(const TextCase& c, std::ostream* os) { *os << "0x" << std::hex << c.status << std::dec << " lang " << c.language; }

class JobStatusTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(JobStatusTextTest, Text) {
  const TextCase& c = GetParam();
  EXPECT_EQ(JobStatusText(c.status, c.language), QString::fromUtf8(c.expected));
}

// Known bits are named from the lowest up and joined with " - ": 0x82 is 0x80 + 0x2 and gives
// "Error - Printed". No bit at all reads as "Spooling". A value with no known bit is written in
// decimal, 0x1000 as "4096", but beside a known bit it is dropped, so 0x1010 is just "Printing".
// Language 0 is Chinese; 2 gets the English words here.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobStatusTextTest,
    ::testing::Values(TextCase{0, 1, "Spooling"}, TextCase{0, 0, "进入队列"}, TextCase{0x11, 1, "Paused - Printing"},
                      TextCase{0x11, 0, "已暂停 - 正在打印"}, TextCase{0x1000, 1, "4096"}, TextCase{0x1000, 0, "4096"},
                      TextCase{0x1010, 1, "Printing"}, TextCase{0x82, 1, "Error - Printed"},
                      TextCase{0x3, 1, "Error - Paused"}, TextCase{0x8, 2, "Spooling"},
                      TextCase{0x20, 1, "Offline"}, TextCase{0x40, 1, "PaperOut"},
                      TextCase{0x4, 0, "正删除"}, TextCase{0x100, 0, "已删除"},
                      TextCase{0xFFF, 1,
                               "Error - Paused - Deleting - Spooling - Printing - Offline - PaperOut - Printed - "
                               "Deleted - Blocked - User_Inter - Restart"},
                      TextCase{0xE00, 0, "堵塞 - 用户介入 - 正在重新启动"}, TextCase{0x80, 0, "打印结束"},
                      TextCase{0x2, 0, "错误"}, TextCase{0x60, 0, "脱机 - 缺纸"}));

TEST(JobStatusTextLanguage, FollowsTheInterfaceLanguage) {
  {
    // Lives in a block of its own so that the language is put back before the English guard saves
    // it.
    LanguageGuard chinese(0);
    EXPECT_EQ(JobStatusText(0x10), QString::fromUtf8("正在打印"));
  }
  LanguageGuard english(1);
  EXPECT_EQ(JobStatusText(0x10), QStringLiteral("Printing"));
}

// ---- record rules, without threads

class RecordRulesTest : public ::testing::Test {
 protected:
  LanguageGuard english{1};  // before the monitor, which takes the language when made
  FakeSpooler spooler;
  FakeClock fake;
  PrintStatusMonitor monitor{spooler, fake.clock()};
  // Belongs to the test and is never handed out by GetPrinterStatus(), so no monitor thread works
  // on it and each rule can be called step by step.
  TPrinterStatus status;

  // Fills in by hand what the rules need: the printer's name and an empty record list, without
  // which submit() and rec() would follow a null pointer.
  void SetUp() override {
    status.strPrinterName = QStringLiteral("Alpha");
    status.JobObjectList = std::make_unique<JobRecordList>();
  }
  // Marks the numbers as jobs of this process. It has to come before apply(), which makes no
  // record for a job it does not find here.
  void submit(std::initializer_list<quint32> ids) {
    std::lock_guard lock(status.JobObjectList->Lock);
    for (quint32 id : ids) status.JobObjectList->SubmittedIDs.insert(id);
  }
  // Takes a fresh read number for each listing, so the listing counts as newer than those before
  // it. A test of late readings must take its number itself.
  void apply(const std::vector<JobInfo>& jobs) { monitor.ApplyQueue(status, jobs, PrintStatusMonitor::BeginRead(status)); }
  void pass(const std::vector<JobInfo>& jobs) {
    monitor.DeletePass(status, jobs, PrintStatusMonitor::BeginRead(status), [] { return false; });
  }
  // Looked up anew for each check, because a deletion pass in between may have removed the record.
  TJobStatusOBJ* rec(quint32 id) { return status.JobObjectList->Find(id); }
  // Keeps the list's order, which the expectations of the deletion passes rely on.
  std::vector<quint32> ids() {
    std::vector<quint32> out;
    for (const auto& r : status.JobObjectList->Items) out.push_back(r->dJobID);
    return out;
  }
};

// Job 6 is listed but was not submitted, so it leaves no record. The first listing of job 7 fills
// its record without a history line, since nothing has changed yet, and without a lose time.
TEST_F(RecordRulesTest, RecordsOnlyJobsThisProcessSubmitted) {
  submit({7});
  apply({Job("Alpha", 6, 0), Job("Alpha", 7, 0x8, 4, 1)});
  EXPECT_EQ(ids(), std::vector<quint32>{7});
  const TJobStatusOBJ* r = rec(7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->dJobStatus, 0x8u);
  EXPECT_EQ(r->dTotalPages, 4u);
  EXPECT_EQ(r->dPagesPrinted, 1u);
  EXPECT_EQ(r->strDocName, QStringLiteral("Doc 7"));
  EXPECT_EQ(r->addTime, QDateTime(QDate(2024, 3, 5), QTime(9, 58, 0)));
  EXPECT_TRUE(r->strStatusHistory.isEmpty());
  EXPECT_FALSE(r->loseTime.isValid());
  EXPECT_FALSE(r->blJobPrintedOK);
  // Set by the latest listing and not by the records: the empty listing below turns it off again.
  EXPECT_TRUE(status.blSomeJob.load());
  apply({});
  EXPECT_FALSE(status.blSomeJob.load());
}

struct ChangeCase;
void PrintTo(const ChangeCase& c, std::ostream* os);
struct ChangeCase {
  const char* name;
  quint32 from;
  quint32 to;
  int printedPages;  // the second listing's printed pages
  quint32 expectStatus;
  int expectPrinted;
  bool expectOk;
  const char* expectHistory;  // before the time of day; empty: no line
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StatusChangeTest : public RecordRulesTest, public ::testing::WithParamInterface<ChangeCase> {};

// The first listing creates the record and the second, 65 seconds later, is the change under test.
// For "ToPrinting", 0x8 becomes 0x10 with 2 pages printed, and the history reads "Printing
// -10:01:05" closed by a carriage return. An equal status must leave even the page count alone:
// the 4 pages of "Unchanged" stay 0.
TEST_P(StatusChangeTest, Change) {
  const ChangeCase& c = GetParam();
  submit({3});
  apply({Job("Alpha", 3, c.from, 5, 0)});
  fake.offset = 65;  // 10:01:05
  apply({Job("Alpha", 3, c.to, 5, c.printedPages)});
  const TJobStatusOBJ* r = rec(3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->dJobStatus, c.expectStatus);
  EXPECT_EQ(r->dPagesPrinted, static_cast<quint32>(c.expectPrinted));
  EXPECT_EQ(r->blJobPrintedOK, c.expectOk);
  const QString line = QString::fromUtf8(c.expectHistory);
  EXPECT_EQ(r->strStatusHistory, line.isEmpty() ? QString() : line + QStringLiteral(" -10:01:05\r"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusChangeTest,
    ::testing::Values(ChangeCase{"ToPrinting", 0x8, 0x10, 2, 0x10, 2, false, "Printing"},
                      ChangeCase{"ToPrinted", 0x10, 0x80, 5, 0x80, 5, true, "Printed"},
                      ChangeCase{"ToZero", 0x8, 0x0, 0, 0x0, 0, false, "Spooling"},
                      ChangeCase{"PausedPrinting", 0x10, 0x11, 1, 0x11, 1, false, "Paused - Printing"},
                      // Same status: page counts stay as they were, no line.
                      ChangeCase{"Unchanged", 0x10, 0x10, 4, 0x10, 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The record is created with 0x80 already set, so it is OK from the start without a history line.
// The step to 0x100 then writes the single line counted at the end and must not take the OK back.
TEST_F(RecordRulesTest, PrintedStaysOkAfterLaterStates) {
  submit({3});
  apply({Job("Alpha", 3, 0x80)});
  EXPECT_TRUE(rec(3)->blJobPrintedOK);
  apply({Job("Alpha", 3, 0x100)});
  EXPECT_TRUE(rec(3)->blJobPrintedOK);
  EXPECT_EQ(rec(3)->strStatusHistory.count(QLatin1Char('\r')), 1);
}

// Three listings give two lines, because the first one only creates the record. New lines go at
// the end, each closed by a carriage return and bearing the clock's time at its change.
TEST_F(RecordRulesTest, HistoryKeepsOneLinePerChange) {
  submit({3});
  apply({Job("Alpha", 3, 0x8)});
  apply({Job("Alpha", 3, 0x10)});
  fake.offset = 1;
  apply({Job("Alpha", 3, 0x11)});
  EXPECT_EQ(rec(3)->strStatusHistory, QStringLiteral("Printing -10:00:00\rPaused - Printing -10:00:01\r"));
}

// Imitates a thread that began reading the queue early and delivers late. Its number was taken
// before the one apply() used, so its listing may neither put the status back to 0x8 nor, when
// empty, mark the job as lost.
TEST_F(RecordRulesTest, ReadOlderThanTheRecordIsIgnored) {
  submit({3});
  const quint64 older = PrintStatusMonitor::BeginRead(status);
  apply({Job("Alpha", 3, 0x10)});
  monitor.ApplyQueue(status, {Job("Alpha", 3, 0x8)}, older);
  EXPECT_EQ(rec(3)->dJobStatus, 0x10u);
  monitor.DeletePass(status, {}, older, [] { return false; });
  EXPECT_FALSE(rec(3)->loseTime.isValid());
}

TEST_F(RecordRulesTest, FinalStateIsReadOnceAfterTheJobLeaves) {
  submit({3});
  apply({Job("Alpha", 3, 0x10)});
  // Available before the first call on purpose: the status staying 0x10 then shows that a job
  // still listed is not looked up.
  spooler.setFinished(Job("Alpha", 3, 0x80, 3, 3));
  monitor.ReadFinalStates(status, {Job("Alpha", 3, 0x10)}, PrintStatusMonitor::BeginRead(status));
  EXPECT_EQ(rec(3)->dJobStatus, 0x10u);  // still listed
  monitor.ReadFinalStates(status, {}, PrintStatusMonitor::BeginRead(status));
  EXPECT_EQ(rec(3)->dJobStatus, 0x80u);
  EXPECT_TRUE(rec(3)->blJobPrintedOK);
  EXPECT_EQ(rec(3)->dPagesPrinted, 3u);
  EXPECT_TRUE(rec(3)->blFinalRead);
  // A different finished state, to prove that blFinalRead stops a second lookup: 0x80 stays and
  // 0x100 is not taken over.
  spooler.setFinished(Job("Alpha", 3, 0x100));
  monitor.ReadFinalStates(status, {}, PrintStatusMonitor::BeginRead(status));
  EXPECT_EQ(rec(3)->dJobStatus, 0x80u);
}

// The first pass that misses a job stamps it with the clock's time, and later passes keep that
// stamp. Job 4 is missed at once and keeps the base time 50 seconds later, when job 3 gets its
// own. Were the stamp renewed, no record would ever be gone for long.
TEST_F(RecordRulesTest, MissingJobGetsItsLoseTimeOnce) {
  submit({3, 4});
  apply({Job("Alpha", 3, 0), Job("Alpha", 4, 0)});
  pass({Job("Alpha", 3, 0)});
  EXPECT_FALSE(rec(3)->loseTime.isValid());
  EXPECT_EQ(rec(4)->loseTime, fake.base);
  fake.offset = 50;
  pass({});
  EXPECT_EQ(rec(4)->loseTime, fake.base);
  EXPECT_EQ(rec(3)->loseTime, fake.base.addSecs(50));
}

// Records 1..n in list order, each lost that many seconds before "now" (negative: listed).
struct PassCase {
  const char* name;
  std::vector<int> lostSecondsAgo;
  std::vector<quint32> remaining;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class DeletePassTest : public RecordRulesTest, public ::testing::WithParamInterface<PassCase> {};

// Every job is listed once so that each gets a record, and only then are the lose times written by
// hand. With the clock at base + 10000 seconds, an entry of 1000 becomes base + 9000. Entries
// below zero stay in the listing given to the pass.
TEST_P(DeletePassTest, OnePass) {
  const PassCase& c = GetParam();
  std::vector<JobInfo> listed;
  std::vector<JobInfo> all;
  for (size_t i = 0; i < c.lostSecondsAgo.size(); ++i) {
    const quint32 id = static_cast<quint32>(i + 1);
    submit({id});
    all.push_back(Job("Alpha", static_cast<int>(id), 0));
    if (c.lostSecondsAgo[i] < 0) listed.push_back(all.back());
  }
  apply(all);
  // Large enough for the lose times to lie after the base, where the records were made.
  fake.offset = 10000;
  for (size_t i = 0; i < c.lostSecondsAgo.size(); ++i)
    if (c.lostSecondsAgo[i] >= 0) rec(static_cast<quint32>(i + 1))->loseTime = fake.base.addSecs(10000 - c.lostSecondsAgo[i]);
  pass(listed);
  EXPECT_EQ(ids(), c.remaining);
}

// A pass goes through the list counting records lost for more than 300 seconds. At the third it
// removes the one of those three that was lost first, and no more in that pass. With 600, 700,
// 800, 900 and 1000 seconds the first three are compared, so record 3 goes although 5 has been
// gone longer. With fewer than three counted nothing is removed, and exactly 300 seconds does not
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeletePassTest,
    ::testing::Values(PassCase{"FiveLostOldestFirst", {1000, 900, 800, 700, 600}, {2, 3, 4, 5}},
                      PassCase{"OldestOfTheFirstThreeCounted", {600, 700, 800, 900, 1000}, {1, 2, 4, 5}},
                      PassCase{"ThreeLost", {400, 500, 450}, {1, 3}},
                      PassCase{"TwoLostStay", {400, 500}, {1, 2}},
                      PassCase{"ExactlyFiveMinutesIsNotLong", {300, 500, 600}, {1, 2, 3}},
                      PassCase{"ListedNotCounted", {-1, 400, -1, 500, 600}, {1, 2, 3, 4}},
                      PassCase{"RecentlyLostNotCounted", {100, 400, 500}, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pass one compares records 1, 3 and 4, lost 700, 900 and 800 seconds ago, and removes 3. Pass two
// compares 1, 4 and 5 and removes 4. After that only 1 and 5 count, too few for another removal,
// so the size stays at 3.
TEST_F(RecordRulesTest, PassesConvergeOnTheTwoLastLost) {
  submit({1, 2, 3, 4, 5});
  apply({Job("Alpha", 1, 0), Job("Alpha", 2, 0), Job("Alpha", 3, 0), Job("Alpha", 4, 0), Job("Alpha", 5, 0)});
  const int lost[] = {700, 100, 900, 800, 600};  // seconds before "now"
  fake.offset = 10000;
  for (quint32 id = 1; id <= 5; ++id) rec(id)->loseTime = fake.base.addSecs(10000 - lost[id - 1]);
  std::vector<size_t> sizes;
  for (int i = 0; i < 4; ++i) {
    pass({});
    sizes.push_back(ids().size());
  }
  // Record 2 is not gone long enough to count; of the four that are, 1 and 5 were lost last.
  EXPECT_EQ(sizes, (std::vector<size_t>{4, 3, 3, 3}));
  EXPECT_EQ(ids(), (std::vector<quint32>{1, 2, 5}));
}

// ---- the monitor with its threads, over the fake spooler

class MonitorTest : public ::testing::Test {
 protected:
  LanguageGuard english{1};
  FakeSpooler spooler;
  FakeClock fake;
  // Declared last so that it is destroyed first: its threads must be joined while the spooler, the
  // clock and the language they use still exist.
  std::unique_ptr<PrintStatusMonitor> monitor = std::make_unique<PrintStatusMonitor>(spooler, fake.clock());

  // Every query goes through the public call with a key and a field name; nothing here reaches
  // into the records, which the threads may be changing.
  Variant value(const QString& key, const char* sub) { return monitor->GetPrintStatusValue(key, QString::fromLatin1(sub)); }
  QString text(const QString& key, const char* sub) { return Text(value(key, sub)); }
};

// Both calls that return null ask for names that are not in the list exactly as written, so no
// number is given out for them.
TEST_F(MonitorTest, RecordsPerPrinterNumberedByTheList) {
  TPrinterStatus* beta = monitor->GetPrinterStatus(QStringLiteral("Beta"));
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->intNO, 1);
  EXPECT_EQ(beta->strPrinterName, QStringLiteral("Beta"));
  EXPECT_EQ(monitor->GetPrinterStatus(QStringLiteral("beta")), nullptr);  // letter case counts
  EXPECT_EQ(monitor->GetPrinterStatus(QStringLiteral("Gamma")), nullptr);
}

// Holds on to the thread objects and their ids, then uses the printer twice more, by submitting
// and by asking again. Equal ids show that the running threads were kept and not replaced.
TEST_F(MonitorTest, SecondUseStartsNoNewThreads) {
  TPrinterStatus* first = monitor->GetPrinterStatus(QStringLiteral("Alpha"));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->oChangeThead && first->oDeleteThead);
  const TJobStatusChangeThead* change = first->oChangeThead.get();
  const std::thread::id changeId = change->Id();
  const std::thread::id deleteId = first->oDeleteThead->Id();
  EXPECT_EQ(monitor->AddSubmittedJob(QStringLiteral("Alpha"), 4), QStringLiteral("0_4"));
  TPrinterStatus* second = monitor->GetPrinterStatus(QStringLiteral("Alpha"));
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->oChangeThead.get(), change);
  EXPECT_EQ(second->oChangeThead->Id(), changeId);
  EXPECT_EQ(second->oDeleteThead->Id(), deleteId);
  // The other printer has its number but no threads until it is used.
  EXPECT_EQ(Int(value(QStringLiteral("1_"), "busy")), 0);
  TPrinterStatus* beta = monitor->GetPrinterStatus(QStringLiteral("Beta"));
  ASSERT_NE(beta, nullptr);
  // Comparing ids means something here because both threads are still alive; the id of an ended
  // thread could be given out again.
  EXPECT_NE(beta->oChangeThead->Id(), changeId);
}

TEST_F(MonitorTest, PrintersInstalledLaterAreWatchedWhenFirstUsed) {
  ASSERT_NE(monitor->GetPrinterStatus(QStringLiteral("Beta")), nullptr);
  // The newcomer stands first in the new list but gets the next free number. Keys already handed
  // out contain the numbers, so counting afresh would make "0_9" point to another printer.
  spooler.setPrinters({QStringLiteral("Aardvark"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
  TPrinterStatus* later = monitor->GetPrinterStatus(QStringLiteral("Aardvark"));
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->intNO, 2);  // numbers given before keep their printers
  EXPECT_EQ(monitor->GetPrinterStatus(QStringLiteral("Alpha"))->intNO, 0);
  EXPECT_EQ(monitor->GetPrinterStatus(QStringLiteral("Beta"))->intNO, 1);
  EXPECT_EQ(monitor->AddSubmittedJob(QStringLiteral("Aardvark"), 9), QStringLiteral("2_9"));
}

TEST_F(MonitorTest, FollowsASubmittedJobThroughToPrinted) {
  spooler.setQueue({Job("Alpha", 10, 0x8, 2, 0), Job("Alpha", 11, 0x8)});
  const QString key = monitor->AddSubmittedJob(QStringLiteral("Alpha"), 10);
  EXPECT_EQ(key, QStringLiteral("0_10"));
  // These first answers are read without waiting: the record has to be complete by the time
  // AddSubmittedJob() has returned and a query is made.
  EXPECT_EQ(text(key, "id"), QStringLiteral("8"));
  EXPECT_EQ(text(key, "docname"), QStringLiteral("Doc 10"));
  EXPECT_EQ(text(key, "total_pages"), QStringLiteral("2"));
  // From 09:58:00 to the clock's 10:00:00 is 120 seconds. This answer is an integer, while the
  // status and the page counts come as text.
  EXPECT_EQ(Int(value(key, "seconds")), 120);
  EXPECT_EQ(text(key, "addtime"), QStringLiteral("2024-03-05 09:58:00"));
  // Waits because "busy" depends on a monitor thread having read the queue since it started.
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "busy")) == 1; }));
  EXPECT_EQ(Int(value(key, "exist")), 1);
  // Job 11 belongs to another program: nothing is told about it.
  EXPECT_EQ(value(QStringLiteral("0_11"), "id"), Variant(QString()));

  spooler.setQueue({Job("Alpha", 10, 0x10, 2, 1), Job("Alpha", 11, 0x8)});
  // Once the new status shows, the page count and history can be read without waiting, since one
  // listing updates them together.
  EXPECT_TRUE(Eventually([&] { return text(key, "text") == QLatin1String("Printing"); }));
  EXPECT_EQ(text(key, "pages_printed"), QStringLiteral("1"));
  EXPECT_EQ(text(key, "list"), QStringLiteral("Printing -10:00:00\r"));
  EXPECT_EQ(Int(value(key, "ok")), 0);

  // The queue lists unfinished jobs only; the last state comes from the spooler's record.
  spooler.setFinished(Job("Alpha", 10, 0x80, 2, 2));
  // Must follow setFinished(): in the other order a thread could find the job gone from the queue
  // with no final state to fetch yet.
  spooler.setQueue({Job("Alpha", 11, 0x8)});
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "ok")) == 1; }));
  // A wait of its own, because the lose time behind "exist" is set by the deletion pass and not by
  // the step that fetched the final state.
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "exist")) == 0; }));
  EXPECT_EQ(text(key, "text"), QStringLiteral("Printed"));
  EXPECT_EQ(text(key, "pages_printed"), QStringLiteral("2"));
  // Both lines bear the same time because the fake clock has not moved.
  EXPECT_EQ(text(key, "list"), QStringLiteral("Printing -10:00:00\rPrinted -10:00:00\r"));

  // Two minutes later the record is still there.
  fake.offset = 120;
  EXPECT_EQ(Int(value(key, "exist")), 0);
  EXPECT_EQ(Int(value(key, "ok")), 1);
  // The 120 seconds at submission plus the 120 the clock has moved; the count goes on after the
  // job has printed.
  EXPECT_EQ(Int(value(key, "seconds")), 240);
  EXPECT_EQ(Int(value(key, "busy")), 1);  // job 11 is still queued
  spooler.setQueue({});
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "busy")) == 0; }));
}

// The queue is empty throughout, so the record cannot come from a listing. It has to be built from
// what the spooler answers for the job's number, and at once: the first two checks do not wait.
TEST_F(MonitorTest, JobThatFinishedBeforeItWasListedIsStillReported) {
  ASSERT_NE(monitor->GetPrinterStatus(QStringLiteral("Alpha")), nullptr);
  spooler.setFinished(Job("Alpha", 21, 0x80, 1, 1));
  const QString key = monitor->AddSubmittedJob(QStringLiteral("Alpha"), 21);
  EXPECT_EQ(Int(value(key, "ok")), 1);
  EXPECT_EQ(text(key, "text"), QStringLiteral("Printed"));
  // An "exist" answer of 1 asks for another deletion pass, which notices the job is gone.
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "exist")) == 0; }));
}

TEST_F(MonitorTest, AFailingQueueChangesNothingAndTheThreadsGoOn) {
  spooler.setQueue({Job("Alpha", 5, 0x8)});
  const QString key = monitor->AddSubmittedJob(QStringLiteral("Alpha"), 5);
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "busy")) == 1; }));
  spooler.setFailing(true);
  // Ten rounds of 25 ms leave the threads time to meet the error. Were a failed reading taken for
  // an empty queue, the job would be marked as lost and "exist" would turn 0.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(text(key, "id"), QStringLiteral("8"));
    EXPECT_EQ(Int(value(key, "exist")), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // The new state is set while reading still fails, so the first reading that succeeds must bring
  // it. Seeing "16" also proves that the exception did not end the thread.
  spooler.setQueue({Job("Alpha", 5, 0x10)});
  spooler.setFailing(false);
  EXPECT_TRUE(Eventually([&] { return text(key, "id") == QLatin1String("16"); }));
}

TEST_F(MonitorTest, LongGoneRecordsAreRemovedDownToTheTwoLastLost) {
  std::vector<JobInfo> queue;
  std::vector<QString> keys;
  for (int id = 1; id <= 5; ++id) queue.push_back(Job("Alpha", id, 0x8));
  spooler.setQueue(queue);
  for (int id = 1; id <= 5; ++id) keys.push_back(monitor->AddSubmittedJob(QStringLiteral("Alpha"), id));
  // Final states first, then the empty queue, so that each job can still be looked up when it
  // disappears.
  for (int id = 1; id <= 5; ++id) spooler.setFinished(Job("Alpha", id, 0x80));
  spooler.setQueue({});
  // Waits until each record has its lose time. The clock stands still meanwhile, so they all carry
  // the same one; which two records survive is therefore left unchecked.
  EXPECT_TRUE(Eventually([&] {
    for (const QString& k : keys)
      if (Int(value(k, "exist")) != 0) return false;
    return true;
  }));
  // One second over the five minutes, as exactly 300 would not count as long gone.
  fake.offset = 301;
  // Counts the keys that still have a record: a removed one answers with an empty document name,
  // while each job here was given a name.
  auto remaining = [&] {
    int n = 0;
    for (const QString& k : keys) n += text(k, "docname").isEmpty() ? 0 : 1;
    return n;
  };
  // Changes of the queue (another program's job coming and going) bring the deletion passes.
  int round = 0;
  // Each try turns the queue over, job 99 on odd rounds and nothing on even ones. One pass removes
  // at most one record, so going from five to two takes at least three passes.
  EXPECT_TRUE(Eventually([&] {
    spooler.setQueue(++round % 2 ? std::vector<JobInfo>{Job("Alpha", 99, 0x8)} : std::vector<JobInfo>{});
    return remaining() == 2;
  }));
  // Eight more turns after the goal is reached, to show that the passes stop at two records and do
  // not empty the list.
  for (int i = 0; i < 8; ++i) {
    spooler.setQueue(++round % 2 ? std::vector<JobInfo>{Job("Alpha", 99, 0x8)} : std::vector<JobInfo>{});
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(remaining(), 2);
}

struct KeyCase {
  const char* key;
  const char* sub;
  const char* expected;  // a text, or "#n" for the integer n
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << '"' << c.key << "\" " << c.sub; }

class QueryKeyTest : public MonitorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(QueryKeyTest, Answer) {
  const KeyCase& c = GetParam();
  spooler.setQueue({Job("Alpha", 5, 0x8)});
  ASSERT_EQ(monitor->AddSubmittedJob(QStringLiteral("Alpha"), 5), QStringLiteral("0_5"));
  // The "0_" row expects 1 for "busy", so a thread must have read the queue before any key is
  // tried.
  ASSERT_TRUE(Eventually([&] { return Int(value(QStringLiteral("0_"), "busy")) == 1; }));
  const Variant v = value(QString::fromLatin1(c.key), c.sub);
  const QString expected = QString::fromLatin1(c.expected);
  // Comparing whole Variants checks the type as well: "8" must come as text and "#0" as an
  // integer.
  if (expected.startsWith(QLatin1Char('#')))
    EXPECT_EQ(v, Variant(static_cast<int32_t>(expected.mid(1).toInt())));
  else
    EXPECT_EQ(v, Variant(expected));
}

// A key is the printer's number, an underscore and the job's number. A missing underscore, a part
// that is no number, an unknown printer or a third part gives an empty text. "busy" concerns the
// printer alone, so "0_" is enough for it, but not for "id". Job 5 is Alpha's, which is why "1_5"
// finds nothing, and an unknown field name is answered with an empty text too.
INSTANTIATE_TEST_SUITE_P(Cases, QueryKeyTest,
                         ::testing::Values(KeyCase{"05", "id", ""}, KeyCase{"a_5", "id", ""}, KeyCase{"_5", "id", ""},
                                           KeyCase{"2_5", "id", ""}, KeyCase{"-1_5", "busy", ""},
                                           KeyCase{"9_", "busy", ""}, KeyCase{"0_", "busy", "#1"},
                                           KeyCase{"1_", "busy", "#0"}, KeyCase{"0_x", "id", ""},
                                           KeyCase{"0_", "id", ""}, KeyCase{"0_6", "id", ""},
                                           KeyCase{"1_5", "id", ""}, KeyCase{"0_5", "id", "8"},
                                           KeyCase{"0_5", "text", "Spooling"}, KeyCase{"0_5", "nothing", ""},
                                           KeyCase{"0_5_7", "id", ""}, KeyCase{"0_5", "ok", "#0"}));

TEST_F(MonitorTest, FreeAllStopsTheThreadsAndForgetsTheRecords) {
  spooler.setQueue({Job("Alpha", 5, 0x8), Job("Beta", 6, 0x8)});
  const QString a = monitor->AddSubmittedJob(QStringLiteral("Alpha"), 5);
  const QString b = monitor->AddSubmittedJob(QStringLiteral("Beta"), 6);
  EXPECT_EQ(b, QStringLiteral("1_6"));
  // Both printers' threads are known to be at work before they are stopped, so stopping is tested
  // on running threads.
  EXPECT_TRUE(Eventually([&] { return Int(value(a, "busy")) == 1 && Int(value(b, "busy")) == 1; }));
  monitor->FreeAllPrinterStatus();
  // Even "busy", which needs only a printer number, is now empty: the numbering is forgotten along
  // with the records. Submitting again counts from the list anew and so gives Alpha the same key.
  EXPECT_EQ(value(a, "busy"), Variant(QString()));
  EXPECT_EQ(value(b, "id"), Variant(QString()));
  // A later use starts afresh.
  EXPECT_EQ(monitor->AddSubmittedJob(QStringLiteral("Alpha"), 5), a);
  EXPECT_EQ(text(a, "id"), QStringLiteral("8"));
  monitor.reset();  // joins the new threads
}

// The monitor was made while both printers were still listed, so the null answer shows that the
// list is read at first use and not at construction. A printer that cannot be watched gives an
// empty key, which a caller has to expect.
TEST_F(MonitorTest, PrinterGoneMeansNoWatchingButNoFailure) {
  spooler.setPrinters({});
  EXPECT_EQ(monitor->GetPrinterStatus(QStringLiteral("Alpha")), nullptr);
  EXPECT_EQ(monitor->AddSubmittedJob(QStringLiteral("Alpha"), 1), QString());
  EXPECT_EQ(value(QStringLiteral("0_1"), "busy"), Variant(QString()));
}

// ---- over the embedded spooler

class EmbeddedSpoolerTest : public ::testing::Test {
 protected:
  LanguageGuard english{1};
  QTemporaryDir settings;
  std::unique_ptr<zvo::spooler::Spooler> spooler;

  // The environment must be set before the folder is asked for, and printers.ini must be written
  // before the spooler is opened on it. An ASSERT failing here leaves only this function, with
  // spooler still null.
  void open(const QByteArray& printersIni) {
    qputenv("ZELVO_PROGRAM_FILES", settings.path().toLocal8Bit());
    qputenv("ZELVO_SPOOLER", "local");
    const QString folder = zvo::spooler::spoolerSettingsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(folder + QStringLiteral("/printers.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(printersIni);
    f.close();
    spooler = zvo::spooler::openSpooler(zvo::spooler::Backend::Local);
  }
  // Sends a one-page job and returns its number from end(). The monitor is not told, so a test
  // decides by AddSubmittedJob() whether the job counts as its own.
  int print(const QString& printer, const QString& title) {
    auto doc = spooler->beginDocument(printer, title, spooler->deviceSettings(printer));
    doc->addPage([](QPainter& p, const QRect& r) { p.drawRect(r.adjusted(10, 10, -10, -10)); });
    return doc->end();
  }
};

TEST_F(EmbeddedSpoolerTest, ReportsTheSubmittedJobThroughToPrinted) {
  open("[Printer:Office]\nKind=pdf\n[Printer:Label]\nKind=pdf\n");
  PrintStatusMonitor monitor(*spooler);
  // Holds the jobs in the queue; otherwise ours could be printed before the "Spooling" and "exist"
  // checks are made.
  spooler->pausePrinter(QStringLiteral("Office"));
  const int ours = print(QStringLiteral("Office"), QStringLiteral("Invoice 12"));
  const QString key = monitor.AddSubmittedJob(QStringLiteral("Office"), ours);
  // Another program's job, newer than ours.
  const int theirs = print(QStringLiteral("Office"), QStringLiteral("Not ours"));
  ASSERT_GT(theirs, ours);
  EXPECT_EQ(key, QStringLiteral("1_%1").arg(ours));  // "Label" sorts first
  auto value = [&](const QString& k, const char* sub) { return monitor.GetPrintStatusValue(k, QString::fromLatin1(sub)); };
  EXPECT_EQ(Text(value(key, "docname")), QStringLiteral("Invoice 12"));
  EXPECT_EQ(Text(value(key, "text")), QStringLiteral("Spooling"));  // queued, no bit
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "busy")) == 1; }));
  EXPECT_EQ(Int(value(key, "exist")), 1);
  // The job is really in the same queue, unlike an invented number, and still nothing is told
  // about it because it was not handed to the monitor.
  EXPECT_EQ(value(QStringLiteral("1_%1").arg(theirs), "docname"), Variant(QString()));

  spooler->resumePrinter(QStringLiteral("Office"));
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "ok")) == 1; }));
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "exist")) == 0; }));
  EXPECT_EQ(Text(value(key, "text")), QStringLiteral("Printed"));
  EXPECT_TRUE(Text(value(key, "list")).contains(QStringLiteral("Printed -")));
  EXPECT_EQ(Text(value(key, "total_pages")), QStringLiteral("1"));
  // "busy" counts the other program's job too, so it turns 0 only after both have left the queue.
  EXPECT_TRUE(Eventually([&] { return Int(value(key, "busy")) == 0; }));
}

// The file has a section but no printer, so each call must answer with null or an empty text and
// not throw.
TEST_F(EmbeddedSpoolerTest, NoPrinterInstalled) {
  open("[Spooler]\n");
  PrintStatusMonitor monitor(*spooler);
  EXPECT_EQ(monitor.GetPrinterStatus(QStringLiteral("Zelvo PDF")), nullptr);
  EXPECT_EQ(monitor.AddSubmittedJob(QStringLiteral("Zelvo PDF"), 1), QString());
  EXPECT_EQ(monitor.GetPrintStatusValue(QStringLiteral("0_"), QStringLiteral("busy")), Variant(QString()));
}

TEST_F(EmbeddedSpoolerTest, PrinterAddedLaterIsWatched) {
  open("[Printer:Office]\nKind=pdf\n");
  PrintStatusMonitor monitor(*spooler);
  // Gives Office the number 0 before the second printer exists; the last checks depend on that.
  ASSERT_NE(monitor.GetPrinterStatus(QStringLiteral("Office")), nullptr);
  QFile f(zvo::spooler::spoolerSettingsFolder() + QStringLiteral("/printers.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Rewrites the file under the open spooler, which has to notice Annex without being opened
  // again, or the print() below would fail.
  f.write("[Printer:Office]\nKind=pdf\n[Printer:Annex]\nKind=pdf\n");
  f.close();
  const int id = print(QStringLiteral("Annex"), QStringLiteral("Later"));
  // Annex would sort before Office, yet it gets 1, because Office keeps the number it was given
  // earlier.
  EXPECT_EQ(monitor.AddSubmittedJob(QStringLiteral("Annex"), id), QStringLiteral("1_%1").arg(id));
  EXPECT_TRUE(Eventually([&] {
    return monitor.GetPrintStatusValue(QStringLiteral("1_%1").arg(id), QStringLiteral("ok")) == Variant(int32_t{1});
  }));
}

}  // namespace
}  // namespace zvox
