/*
 * Keeps records of submitted print jobs and answers questions about them by a key of printer
 * number and job number. Using a printer starts two threads: one polls its queue, updates the
 * records and reads a job's last state after it left; the other removes old records. arrayMutex_
 * guards the printer list and each job list's Lock guards its records; where both are held,
 * arrayMutex_ is taken first. A queue read takes a number before it starts, and a record ignores
 * reads not newer than its own mark, so a slow read cannot overwrite newer knowledge.
 */
#include "printers/PrintStatusUnit.h"

#include <algorithm>

#include "common/DateTimeFormat.h"
#include "platform/spooler/JobWatcher.h"
#include "common/Messages.h"
#include "printers/PrintersTrace.h"

namespace zvox {

using zvo::com::Variant;
using zvo::spooler::JobInfo;
using zvo::spooler::JobStatus::Printed;
using zvo::spooler::SpoolerError;

namespace {

// Pairs one status bit with its texts. Each text begins with the three characters " - ", which
// JobStatusText relies on when it cuts the first separator off.
struct StatusText {
  quint32 bit;
  const char* english;
  const char* chinese;
};

// In the order the texts are joined.
constexpr StatusText kStatusTexts[] = {
    {0x2, " - Error", " - 错误"},
    {0x1, " - Paused", " - 已暂停"},
    {0x4, " - Deleting", " - 正删除"},
    {0x8, " - Spooling", " - 进入队列"},
    {0x10, " - Printing", " - 正在打印"},
    {0x20, " - Offline", " - 脱机"},
    {0x40, " - PaperOut", " - 缺纸"},
    {0x80, " - Printed", " - 打印结束"},
    {0x100, " - Deleted", " - 已删除"},
    {0x200, " - Blocked", " - 堵塞"},
    {0x400, " - User_Inter", " - 用户介入"},
    {0x800, " - Restart", " - 正在重新启动"},
};

bool Listed(const std::vector<JobInfo>& jobs, quint32 id) {
  return std::any_of(jobs.begin(), jobs.end(), [id](const JobInfo& j) { return static_cast<quint32>(j.id) == id; });
}

// Negative counts and ids become 0; a plain cast would turn -1 into 4294967295.
quint32 Unsigned(int v) { return static_cast<quint32>(std::max(v, 0)); }

// Lowers the counter by one when it is above 0; another thread may set it meanwhile.
void CountDown(std::atomic<int32_t>& counter) {
  // A failed exchange reloads v, so the test runs again on the fresh value and a 2 stored
  // meanwhile by the change thread is counted down from, not overwritten.
  int32_t v = counter.load();
  while (v > 0 && !counter.compare_exchange_weak(v, v - 1)) {
  }
}

// Raises the counter to at least floor and never lowers it: with 2 passes pending, a floor of 1
// changes nothing.
void RaiseTo(std::atomic<int32_t>& counter, int32_t floor) {
  int32_t v = counter.load();
  while (v < floor && !counter.compare_exchange_weak(v, floor)) {
  }
}

// Building from pointer and length copies the characters; an ordinary QString copy would share the
// buffer.
QString Detached(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace

// Joins the texts of the set bits in table order. Status 0x11 gives " - Paused - Printing",
// returned as "Paused - Printing"; 0x1000 matches no entry and comes back as "4096". Language 0 is
// Chinese, all others English.
QString JobStatusText(quint32 status, int language) {
  const bool chinese = language == 0;
  if (status == 0) return chinese ? QString::fromUtf8("进入队列") : QStringLiteral("Spooling");
  QString text;
  for (const StatusText& t : kStatusTexts)
    if (status & t.bit) text += QString::fromUtf8(chinese ? t.chinese : t.english);
  if (text.isEmpty()) return QString::number(status);
  return text.mid(3);
}

QString JobStatusText(quint32 status) { return JobStatusText(status, intLanguage); }

// ---- job list and stop signal

TJobStatusOBJ* JobRecordList::Find(quint32 id) {
  // The caller must hold the list's Lock, and may use the returned pointer only while holding it,
  // since DeletePass can erase the record.
  for (auto& rec : Items)
    if (rec->dJobID == id) return rec.get();
  return nullptr;
}

void StopSignal::Request() {
  {
    // The flag is set under the mutex so that a waiter between testing it and falling asleep
    // cannot miss the notification.
    std::lock_guard lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
}

bool StopSignal::Requested() {
  std::lock_guard lock(m_);
  return stop_;
}

bool StopSignal::WaitFor(std::chrono::milliseconds span) {
  std::unique_lock lock(m_);
  // True means stop was requested, false that the span ran out. The predicate absorbs spurious
  // wake-ups and returns at once when the stop came before the wait.
  return cv_.wait_for(lock, span, [this] { return stop_; });
}

// ---- threads

StoppableThread::~StoppableThread() {
  // The request must come before the join, or the join would wait for a loop that nobody told to
  // end.
  stop_.Request();
  if (thread_.joinable()) thread_.join();
}

TJobStatusChangeThead::TJobStatusChangeThead(PrintStatusMonitor& monitor, TPrinterStatus& status)
    : curPrintStatus(&status), monitor_(monitor) {
  // The thread runs on this object, so it starts only after the initialisers above have set the
  // status and monitor it reads.
  worker_.Start([this] { Execute(); });
}

void TJobStatusChangeThead::Execute() {
  try {
    TPrinterStatus& status = *curPrintStatus;
    zvo::spooler::Spooler& spooler = monitor_.Spooler();
    if (!spooler.printer(status.strPrinterName)) return;
    zvo::spooler::JobWatcher watcher(spooler, status.strPrinterName);
    while (!worker_.Signal().Requested()) {
      // The number is taken before the poll. A record made while the poll runs then carries a mark
      // at least as high, and this read leaves it alone.
      const quint64 readNo = PrintStatusMonitor::BeginRead(status);
      bool read = false;
      bool changed = false;
      try {
        changed = watcher.poll();
        read = true;
      } catch (const SpoolerError&) {
        // A failed read changes nothing until the next one.
      }
      if (read) {
        // Every read, not only changed ones: a record made meanwhile from the spooler's own
        // answer may be behind a read that was already under way.
        monitor_.ApplyQueue(status, watcher.jobs(), readNo);
        monitor_.ReadFinalStates(status, watcher.jobs(), readNo);
      }
      if (changed) status.tmpLoopTimesToDelete.store(2);  // two deletion passes follow every change
      // The wait doubles as the pause between polls and ends early on a stop request.
      if (worker_.Signal().WaitFor(PrintStatusMonitor::kChangePoll)) break;
    }
  } catch (...) {
    // The thread ends; the printer's other thread keeps running.
    zvo::trace::dropped(printersTrace(), "TJobStatusChangeThead::Execute");
  }
}

TJobStatusDeleteThead::TJobStatusDeleteThead(PrintStatusMonitor& monitor, TPrinterStatus& status)
    : curPrintStatus(&status), monitor_(monitor) {
  worker_.Start([this] { Execute(); });
}

// Runs one pass at the start, then sleeps until the counter rises above 0. A change sets it to 2:
// the first pass lowers it to 1, the second follows without a pause and lowers it to 0.
void TJobStatusDeleteThead::Execute() {
  try {
    TPrinterStatus& status = *curPrintStatus;
    zvo::spooler::Spooler& spooler = monitor_.Spooler();
    if (!spooler.printer(status.strPrinterName)) return;
    while (!worker_.Signal().Requested()) {
      const quint64 readNo = PrintStatusMonitor::BeginRead(status);
      try {
        const std::vector<JobInfo> jobs = spooler.jobs(status.strPrinterName);
        status.blSomeJob.store(!jobs.empty());
        monitor_.DeletePass(status, jobs, readNo, [this] { return worker_.Signal().Requested(); });
      } catch (const SpoolerError&) {
        // Counted as a pass all the same, so a failing queue is not read without pause.
      }
      CountDown(status.tmpLoopTimesToDelete);
      // The break leaves only this inner loop; the outer condition then sees the stop request and
      // ends the thread.
      while (status.tmpLoopTimesToDelete.load() <= 0)
        if (worker_.Signal().WaitFor(PrintStatusMonitor::kDeleteStep)) break;
    }
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "TJobStatusDeleteThead::Execute");
  }
}

TPrinterStatus::~TPrinterStatus() {
  // The threads use the values below until they have ended.
  oChangeThead.reset();
  oDeleteThead.reset();
}

// ---- monitor

PrintStatusMonitor::PrintStatusMonitor(zvo::spooler::Spooler& spooler, MonitorClock clock)
    : spooler_(spooler),
      clock_(clock ? std::move(clock) : MonitorClock([] { return QDateTime::currentDateTime(); })),
      language_(intLanguage) {}

// Joins the threads here, while the members they reach through the monitor, such as the spooler
// and the clock, still exist.
PrintStatusMonitor::~PrintStatusMonitor() { FreeAllPrinterStatus(); }

// Needs JobObjectList to exist. Both threads draw from the same counter, so their reads have one
// common order.
quint64 PrintStatusMonitor::BeginRead(TPrinterStatus& status) {
  std::lock_guard lock(status.JobObjectList->Lock);
  return ++status.JobObjectList->iReadCount;
}

void PrintStatusMonitor::MakeArray() {
  const std::vector<zvo::spooler::PrinterInfo> list = spooler_.printers();
  for (const auto& p : list) {
    auto rec = std::make_unique<TPrinterStatus>();
    // The number equals the position in printers_, and GetPrintStatusValue uses it as the index.
    rec->intNO = static_cast<int32_t>(printers_.size());
    rec->strPrinterName = p.name;
    printers_.push_back(std::move(rec));
  }
  // Set last, so when the spooler throws, the next request tries again.
  arrayMade_ = true;
}

void PrintStatusMonitor::AppendNewPrinters() {
  const std::vector<zvo::spooler::PrinterInfo> list = spooler_.printers();
  for (const auto& p : list) {
    const bool known = std::any_of(printers_.begin(), printers_.end(),
                                   [&](const auto& rec) { return rec->strPrinterName == p.name; });
    if (known) continue;
    // Numbers given before stay as they are: keys handed out keep their meaning.
    auto rec = std::make_unique<TPrinterStatus>();
    rec->intNO = static_cast<int32_t>(printers_.size());
    rec->strPrinterName = p.name;
    printers_.push_back(std::move(rec));
  }
}

void PrintStatusMonitor::StartWatching(TPrinterStatus& status) {
  // The job list must exist before either thread starts, as both use it without a check. Parts
  // already present are kept, so repeated calls are harmless.
  if (!status.JobObjectList) status.JobObjectList = std::make_unique<JobRecordList>();
  if (!status.oChangeThead) status.oChangeThead = std::make_unique<TJobStatusChangeThead>(*this, status);
  if (!status.oDeleteThead) status.oDeleteThead = std::make_unique<TJobStatusDeleteThead>(*this, status);
}

// The caller holds arrayMutex_. The spooler's printer list is read again only when the name is
// unknown; a name still missing after that gives null.
TPrinterStatus* PrintStatusMonitor::WatchLocked(const QString& printerName) {
  if (!arrayMade_) MakeArray();
  auto find = [&]() -> TPrinterStatus* {
    for (auto& rec : printers_)
      if (rec->strPrinterName == printerName) return rec.get();
    return nullptr;
  };
  TPrinterStatus* status = find();
  if (!status) {
    AppendNewPrinters();
    status = find();
  }
  if (status) StartWatching(*status);
  return status;
}

TPrinterStatus* PrintStatusMonitor::GetPrinterStatus(const QString& printerName) {
  // Copies the language setting for the watching threads, which write history texts through
  // Language().
  language_.store(intLanguage);
  try {
    std::lock_guard lock(arrayMutex_);
    return WatchLocked(printerName);
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "PrintStatusMonitor::GetPrinterStatus");
    return nullptr;
  }
}

// Makes a record marked with readNo: only reads with a higher number may change it. The history
// stays empty until the first status change.
std::unique_ptr<TJobStatusOBJ> PrintStatusMonitor::MakeRecord(const JobInfo& job, quint64 readNo) {
  auto rec = std::make_unique<TJobStatusOBJ>();
  rec->dJobID = Unsigned(job.id);
  rec->strDocName = job.documentName;
  rec->dJobStatus = job.status;
  rec->dTotalPages = Unsigned(job.totalPages);
  rec->dPagesPrinted = Unsigned(job.pagesPrinted);
  rec->addTime = job.submitted.toLocalTime();
  rec->blJobPrintedOK = (job.status & Printed) != 0;
  rec->iMadeAfterRead = readNo;
  return rec;
}

void PrintStatusMonitor::TakeStatus(TJobStatusOBJ& rec, const JobInfo& job) {
  rec.dJobStatus = job.status;
  // The flag is set and not cleared, so a job that once reported printed keeps it when a later
  // status lacks the bit.
  if (job.status & Printed) rec.blJobPrintedOK = true;
  rec.dTotalPages = Unsigned(job.totalPages);
  rec.dPagesPrinted = Unsigned(job.pagesPrinted);
  // Appends one entry per status change, ended by a carriage return: the status text, " -" and the
  // time.
  rec.strStatusHistory += JobStatusText(job.status, Language()) + QStringLiteral(" -") +
                          FormatDateTimeCodes(SystemDateTimeSettings().LongTimeFormat, Now()) +
                          QLatin1Char('\r');
}

// Returns a key such as "3_57" for job 57 on printer number 3, or an empty text when the id is not
// positive or the printer cannot be watched. The key is returned even if no record could be made
// yet.
QString PrintStatusMonitor::AddSubmittedJob(const QString& printerName, int jobId) {
  language_.store(intLanguage);
  if (jobId <= 0) return {};
  std::lock_guard arrayLock(arrayMutex_);
  TPrinterStatus* status = nullptr;
  try {
    status = WatchLocked(printerName);
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "PrintStatusMonitor::AddSubmittedJob watching the printer");
  }
  if (!status) return {};
  const quint32 id = static_cast<quint32>(jobId);
  const QString key = QString::number(status->intNO) + QLatin1Char('_') + QString::number(id);
  JobRecordList& list = *status->JobObjectList;
  quint64 mark = 0;
  {
    std::lock_guard lock(list.Lock);
    // Registered before the spooler is asked, so from here on ApplyQueue may make the record
    // itself if it sees the job first.
    list.SubmittedIDs.insert(id);
    if (list.Find(id)) return key;
    // The mark is the latest read begun before the spooler is asked. If it is 7, read 7 may still
    // be under way with an older answer and is ignored; read 8 counts.
    mark = list.iReadCount;
  }
  // The job may have finished before the change thread could list it; its record starts
  // from what the spooler knows now. Otherwise the change thread makes it when it lists it.
  std::optional<JobInfo> job;
  try {
    job = spooler_.job(status->strPrinterName, jobId);
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "PrintStatusMonitor::AddSubmittedJob reading the job");
  }
  if (job) {
    std::lock_guard lock(list.Lock);
    // Looked up again because the lock was released during the spooler call and the change thread
    // may have added the record; without this the job could be listed twice.
    if (!list.Find(id)) list.Items.push_back(MakeRecord(*job, mark));
  }
  return key;
}

void PrintStatusMonitor::ApplyQueue(TPrinterStatus& status, const std::vector<JobInfo>& jobs, quint64 readNo) {
  status.blSomeJob.store(!jobs.empty());
  JobRecordList& list = *status.JobObjectList;
  std::lock_guard lock(list.Lock);
  for (const JobInfo& job : jobs) {
    const quint32 id = Unsigned(job.id);
    if (TJobStatusOBJ* rec = list.Find(id)) {
      // A read older than the record knows less than the record.
      if (readNo > rec->iMadeAfterRead && rec->dJobStatus != job.status) TakeStatus(*rec, job);
    } else if (list.SubmittedIDs.count(id)) {
      // Jobs that other programs put in the queue are not in SubmittedIDs and get no record.
      list.Items.push_back(MakeRecord(job, readNo));
    }
  }
}

void PrintStatusMonitor::ReadFinalStates(TPrinterStatus& status, const std::vector<JobInfo>& jobs,
                                          quint64 readNo) {
  // Works in three steps: collect the ids under the lock, ask the spooler without it so that
  // queries are not held up, then lock again to store each answer.
  JobRecordList& list = *status.JobObjectList;
  std::vector<quint32> gone;
  {
    std::lock_guard lock(list.Lock);
    for (const auto& rec : list.Items)
      if (!rec->blFinalRead && readNo > rec->iMadeAfterRead && !Listed(jobs, rec->dJobID))
        gone.push_back(rec->dJobID);
  }
  // The queue lists unfinished jobs only, so the state a job ended with (printed, deleted,
  // error) is read once after it left.
  for (quint32 id : gone) {
    std::optional<JobInfo> job;
    try {
      job = spooler_.job(status.strPrinterName, static_cast<int>(id));
    } catch (const SpoolerError&) {
      continue;  // asked again after the next read
    }
    std::lock_guard lock(list.Lock);
    // The delete thread may have removed the record while the spooler was asked.
    TJobStatusOBJ* rec = list.Find(id);
    if (!rec) continue;
    if (job && job->status != rec->dJobStatus) TakeStatus(*rec, *job);
    // Set even when the spooler no longer knows the job; the last known status then stands and the
    // job is not asked about again.
    rec->blFinalRead = true;
  }
}

// Stamps records whose job has left the queue and removes at most one per pass. A record counts as
// expired once it has been gone longer than kLostSeconds, and two expired ones are tolerated: with
// three, one goes and the other two stay.
void PrintStatusMonitor::DeletePass(TPrinterStatus& status, const std::vector<JobInfo>& jobs, quint64 readNo,
                                     const std::function<bool()>& stopped) {
  JobRecordList& list = *status.JobObjectList;
  const QDateTime now = Now();
  std::lock_guard lock(list.Lock);
  int counted = 0;
  TJobStatusOBJ* oldest = nullptr;
  for (const auto& item : list.Items) {
    if (stopped()) break;
    TJobStatusOBJ* rec = item.get();
    // A record newer than this read would look missing from it and be stamped as lost too early.
    if (readNo <= rec->iMadeAfterRead || Listed(jobs, rec->dJobID)) continue;
    if (!rec->loseTime.isValid()) {
      rec->loseTime = now;
    } else if (rec->loseTime.secsTo(now) > kLostSeconds) {
      ++counted;
      if (!oldest || rec->loseTime < oldest->loseTime) oldest = rec;
      // At the third expired record the one lost earliest among those three is erased. The loop
      // must end there, because erasing invalidates its iterators.
      if (counted > 2) {
        list.Items.erase(std::find_if(list.Items.begin(), list.Items.end(),
                                      [oldest](const auto& r) { return r.get() == oldest; }));
        break;
      }
    }
  }
}

// Splits a key like "3_57" into printer and job number and answers one named value. A malformed
// key, an unknown printer, job or name, and an exception all give an empty text.
Variant PrintStatusMonitor::GetPrintStatusValue(const QString& jobKey, const QString& subKey) {
  language_.store(intLanguage);
  const Variant empty{QString()};
  try {
    const qsizetype sep = jobKey.indexOf(QLatin1Char('_'));
    if (sep < 0) return empty;
    bool ok = false;
    const int number = jobKey.left(sep).toInt(&ok);
    if (!ok) return empty;
    std::lock_guard arrayLock(arrayMutex_);
    if (number < 0 || number >= static_cast<int>(printers_.size())) return empty;
    TPrinterStatus* status = printers_[static_cast<size_t>(number)].get();
    // Answered before the job part is parsed, so it needs only a valid printer number and the
    // separator.
    if (subKey == QLatin1String("busy")) return Variant(int32_t{status->blSomeJob.load() ? 1 : 0});

    const quint32 id = jobKey.mid(sep + 1).toUInt(&ok);
    // The list is missing while the printer is known but was never watched.
    if (!ok || !status->JobObjectList) return empty;
    JobRecordList& list = *status->JobObjectList;
    TJobStatusOBJ rec;
    {
      std::lock_guard lock(list.Lock);
      // Only jobs this process submitted have records.
      const TJobStatusOBJ* found = list.Find(id);
      if (!found) return empty;
      // The record is copied so that the formatting below runs without the lock and does not hold
      // up the threads.
      rec = *found;
      // The threads append to the history in place; the copy handed out must not share its
      // buffer with the record, or its release here races with that append.
      rec.strStatusHistory = Detached(found->strStatusHistory);
      rec.strDocName = Detached(found->strDocName);
    }
    const QString& k = subKey;
    // This is the status value in decimal, not the job number.
    if (k == QLatin1String("id")) return Variant(QString::number(rec.dJobStatus));
    if (k == QLatin1String("text")) return Variant(JobStatusText(rec.dJobStatus));
    if (k == QLatin1String("list")) return Variant(rec.strStatusHistory);
    if (k == QLatin1String("total_pages")) return Variant(QString::number(rec.dTotalPages));
    if (k == QLatin1String("pages_printed")) return Variant(QString::number(rec.dPagesPrinted));
    if (k == QLatin1String("docname")) return Variant(rec.strDocName);
    if (k == QLatin1String("addtime")) return Variant(FormatDateTimeCodes(QStringLiteral("c"), rec.addTime));
    if (k == QLatin1String("seconds")) return Variant(static_cast<int32_t>(rec.addTime.secsTo(Now())));
    if (k == QLatin1String("exist")) {
      const bool listed = !rec.loseTime.isValid();
      // Only a deletion pass notices that a job has gone, so asking triggers one. The answer
      // itself rests on earlier passes, and a later call sees the new result.
      if (listed) RaiseTo(status->tmpLoopTimesToDelete, 1);  // one more deletion pass
      return Variant(int32_t{listed ? 1 : 0});
    }
    if (k == QLatin1String("ok")) {
      const bool printed = rec.blJobPrintedOK || (rec.loseTime.isValid() && (rec.dJobStatus & Printed));
      return Variant(int32_t{printed ? 1 : 0});
    }
    return empty;
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "PrintStatusMonitor::GetPrintStatusValue");
    return empty;
  }
}

void PrintStatusMonitor::FreeAllPrinterStatus() {
  try {
    // Joining under this lock cannot deadlock, because the threads take only the job list's Lock
    // and not arrayMutex_.
    std::lock_guard lock(arrayMutex_);
    // Tell every thread first, so they all wind down together, then join them.
    for (auto& rec : printers_) {
      if (rec->oChangeThead) rec->oChangeThead->Stop();
      if (rec->oDeleteThead) rec->oDeleteThead->Stop();
    }
    // Destroying the entries joins their threads. Keys handed out earlier lose their records, and
    // the next request for a printer builds the list anew.
    printers_.clear();
    arrayMade_ = false;
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "PrintStatusMonitor::FreeAllPrinterStatus");
  }
}

// ---- the process's monitor

namespace {
// Lets FreeAllPrinterStatus return without creating a monitor merely to empty it.
std::atomic<bool> g_processMonitorMade{false};
}

PrintStatusMonitor& ProcessPrintStatus() {
  // Made after the process spooler, so it is destroyed (and its threads joined) before it.
  static PrintStatusMonitor monitor(zvo::spooler::processSpooler());
  g_processMonitorMade.store(true);
  return monitor;
}

// The outer catch also covers the first call's creation of the monitor, which the method's own
// handler cannot reach.
TPrinterStatus* GetPrinterStatus(const QString& printerName) {
  try {
    return ProcessPrintStatus().GetPrinterStatus(printerName);
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "GetPrinterStatus");
    return nullptr;
  }
}

QString AddSubmittedJob(const QString& printerName, int jobId) {
  try {
    return ProcessPrintStatus().AddSubmittedJob(printerName, jobId);
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "AddSubmittedJob");
    return {};
  }
}

Variant GetPrintStatusValue(const QString& jobKey, const QString& subKey) {
  try {
    return ProcessPrintStatus().GetPrintStatusValue(jobKey, subKey);
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "GetPrintStatusValue");
    return Variant(QString());
  }
}

void FreeAllPrinterStatus() {
  if (g_processMonitorMade.load()) ProcessPrintStatus().FreeAllPrinterStatus();
}

}  // namespace zvox
