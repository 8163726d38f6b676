#pragma once
// The print job status monitor: per watched printer a change thread and a deletion thread follow
// the spooler's queue and keep one record per job this process submitted to that printer.
// Scripts read a job by its key, "<monitor number>_<spooler job id>".
//
// Threads: the records of the printers (the array) belong to the calling thread (the UI thread)
// and a mutex; a printer's job list has its own lock, taken by its two threads and by the
// queries. No spooler call and no other lock is made while a job list is locked.
#include <QDateTime>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/spooler/Spooler.h"
#include "platform/com/Variant.h"

namespace zvox {

using MonitorClock = std::function<QDateTime()>;  // local time; tests move it on

struct TJobStatusOBJ {
  quint32 dJobID = 0;
  quint32 dJobStatus = 0;
  quint32 dTotalPages = 0;
  quint32 dPagesPrinted = 0;
  QString strDocName;
  QString strStatusHistory;  // "<status text> -<time of day>\r" per change
  QDateTime addTime;         // local time
  QDateTime loseTime;        // invalid while the job is listed in the queue
  bool blJobPrintedOK = false;
  // Queue reads numbered up to this one started before the record existed, so their listings
  // say nothing about it.
  quint64 iMadeAfterRead = 0;
  // The spooler was asked for the job's last state after it left the queue.
  bool blFinalRead = false;
};

// A printer's job records and their lock.
struct JobRecordList {
  std::mutex Lock;
  std::vector<std::unique_ptr<TJobStatusOBJ>> Items;
  std::set<quint32> SubmittedIDs;  // ids this process submitted; records only for these
  quint64 iReadCount = 0;          // queue reads started, see TJobStatusOBJ::iMadeAfterRead

  TJobStatusOBJ* Find(quint32 id);  // with Lock held
};

// Told to stop by its owner; wakes a waiting thread at once.
class StopSignal {
 public:
  void Request();
  bool Requested();
  // Waits up to span; true when told to stop.
  bool WaitFor(std::chrono::milliseconds span);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
};

// A thread that is told to stop and joined when the object goes.
class StoppableThread {
 public:
  StoppableThread() = default;
  ~StoppableThread();
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;
  void Start(std::function<void()> body) { thread_ = std::thread(std::move(body)); }
  StopSignal& Signal() { return stop_; }
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  StopSignal stop_;
  std::thread thread_;
};

struct TPrinterStatus;
class PrintStatusMonitor;

// Follows the queue every 200 ms and takes changed jobs into the records.
class TJobStatusChangeThead {
 public:
  TJobStatusChangeThead(PrintStatusMonitor& monitor, TPrinterStatus& status);  // stopped and joined when it goes
  void Stop() { worker_.Signal().Request(); }
  std::thread::id Id() const { return worker_.Id(); }
  TPrinterStatus* curPrintStatus;

 private:
  void Execute();
  PrintStatusMonitor& monitor_;
  StoppableThread worker_;  // last: joined before the other members go
};

// Marks records whose jobs left the queue and removes long-gone ones, after changes.
class TJobStatusDeleteThead {
 public:
  TJobStatusDeleteThead(PrintStatusMonitor& monitor, TPrinterStatus& status);  // stopped and joined when it goes
  void Stop() { worker_.Signal().Request(); }
  std::thread::id Id() const { return worker_.Id(); }
  TPrinterStatus* curPrintStatus;

 private:
  void Execute();
  PrintStatusMonitor& monitor_;
  StoppableThread worker_;  // last: joined before the other members go
};

struct TPrinterStatus {
  int32_t intNO = 0;  // first part of a job key
  std::atomic<int32_t> tmpLoopTimesToDelete{0};
  QString strPrinterName;
  std::unique_ptr<JobRecordList> JobObjectList;
  std::atomic<bool> blSomeJob{false};
  // Declared last: they are stopped and joined before the values above go.
  std::unique_ptr<TJobStatusChangeThead> oChangeThead;
  std::unique_ptr<TJobStatusDeleteThead> oDeleteThead;

  ~TPrinterStatus();
};

// Status bits as text: language 0 simplified Chinese, any other English.
QString JobStatusText(quint32 status, int language);
QString JobStatusText(quint32 status);  // in the interface language

class PrintStatusMonitor {
 public:
  static constexpr std::chrono::milliseconds kChangePoll{200};
  static constexpr std::chrono::milliseconds kDeleteStep{100};
  static constexpr int kLostSeconds = 300;

  // The spooler must outlive the monitor.
  explicit PrintStatusMonitor(zvo::spooler::Spooler& spooler, MonitorClock clock = {});
  ~PrintStatusMonitor();  // FreeAllPrinterStatus
  PrintStatusMonitor(const PrintStatusMonitor&) = delete;
  PrintStatusMonitor& operator=(const PrintStatusMonitor&) = delete;

  // The printer's record, watched from now on (its threads start once); null when the printer
  // is not in the printer list (exact name) or anything fails. A printer installed after the
  // first use gets the next monitor number.
  TPrinterStatus* GetPrinterStatus(const QString& printerName);
  // The print side: this process submitted job jobId to printerName. Starts watching the
  // printer and answers the job key, empty when the printer cannot be watched.
  QString AddSubmittedJob(const QString& printerName, int jobId);
  // GET_VALUE "print_status_<subKey>" for a job key.
  zvo::com::Variant GetPrintStatusValue(const QString& jobKey, const QString& subKey);
  // Stops and joins every thread, then drops every record. A later use starts afresh.
  void FreeAllPrinterStatus();

  // ---- used by the threads
  zvo::spooler::Spooler& Spooler() { return spooler_; }
  QDateTime Now() const { return clock_(); }
  int Language() const { return language_.load(); }
  // Takes a queue listing (from read number readNo) into the records, as the change thread does.
  void ApplyQueue(TPrinterStatus& status, const std::vector<zvo::spooler::JobInfo>& jobs, quint64 readNo);
  // Asks the spooler for the last state of submitted jobs the listing of read readNo misses.
  void ReadFinalStates(TPrinterStatus& status, const std::vector<zvo::spooler::JobInfo>& jobs,
                       quint64 readNo);
  // One deletion pass over a listing from read readNo; stopped() ends it early.
  void DeletePass(TPrinterStatus& status, const std::vector<zvo::spooler::JobInfo>& jobs, quint64 readNo,
                  const std::function<bool()>& stopped);
  // Numbers a queue read about to start.
  static quint64 BeginRead(TPrinterStatus& status);

 private:
  // With arrayMutex_ held; throws on spooler failures.
  TPrinterStatus* WatchLocked(const QString& printerName);
  void MakeArray();
  void AppendNewPrinters();
  void StartWatching(TPrinterStatus& status);
  void TakeStatus(TJobStatusOBJ& rec, const zvo::spooler::JobInfo& job);
  std::unique_ptr<TJobStatusOBJ> MakeRecord(const zvo::spooler::JobInfo& job, quint64 readNo);

  zvo::spooler::Spooler& spooler_;
  MonitorClock clock_;
  std::atomic<int> language_;
  std::mutex arrayMutex_;
  bool arrayMade_ = false;
  std::vector<std::unique_ptr<TPrinterStatus>> printers_;
};

// The process's monitor over the process's spooler; stopped at process exit.
PrintStatusMonitor& ProcessPrintStatus();
TPrinterStatus* GetPrinterStatus(const QString& printerName);
QString AddSubmittedJob(const QString& printerName, int jobId);
zvo::com::Variant GetPrintStatusValue(const QString& jobKey, const QString& subKey);
void FreeAllPrinterStatus();

}  // namespace zvox
