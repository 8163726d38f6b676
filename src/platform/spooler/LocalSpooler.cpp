#include "platform/spooler/LocalSpooler.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>

#include <dirent.h>

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/spooler/PaperTable.h"
#include "platform/spooler/SettingsFolder.h"
#include "platform/spooler/SpoolerTrace.h"

namespace zvo::spooler {

namespace {

const QString kSpoolerSection = QStringLiteral("Spooler");
const QString kPrinterPrefix = QStringLiteral("Printer:");
const QString kJobSection = QStringLiteral("Job");

// A process as "pid:start time" (the start in clock ticks since boot, from
// /proc), so a later process with the same pid is never taken for it.
QString processIdentity(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');  // the name may hold blanks and brackets
  if (close < 0) return {};
  const QList<QByteArray> fields = text.mid(close + 2).split(' ');
  // Field 22 of the line is the start time; the list begins at field 3.
  return fields.size() > 19 ? QStringLiteral("%1:%2").arg(pid).arg(QString::fromLatin1(fields[19])) : QString();
}

bool writerGone(const QString& writer) {
  const qsizetype colon = writer.indexOf(u':');
  if (colon <= 0) return false;  // a record of an older version: left alone
  return processIdentity(writer.left(colon).toLongLong()) != writer;
}

QString currentUser() {
  for (const char* name : {"USER", "LOGNAME"}) {
    const QString v = qEnvironmentVariable(name);
    if (!v.isEmpty()) return v;
  }
  return QDir::home().dirName();
}

// Record values are single lines.
QString oneLine(QString s) {
  s.replace(u'\r', u' ');
  s.replace(u'\n', u' ');
  return s;
}

}  // namespace

struct LocalSpooler::Config {
  QString name;
  bool raw = false;
  QString output;
  QString location;
  QString comment;
  int resolution = 600;
  int paper = 9;
  bool paused = false;
  bool accepting = true;
};

struct LocalSpooler::Record {
  int id = 0;
  QString printer;
  QString document;
  QString user;
  quint32 status = 0;
  int pages = 0;
  QDateTime submitted;
  QString data;    // file name in the spool folder
  QString writer;  // while spooling: the writing process, "pid:start time"
};

// One writer of the spool at a time: threads of this process through the mutex, other processes
// through the lock file.
class LocalSpooler::Lock {
 public:
  explicit Lock(LocalSpooler& s) : guard_(s.lockMutex_), file_(s.spoolFolder() + QStringLiteral("/.lock")) {
    file_.setStaleLockTime(30000);
    if (file_.tryLock(10000)) return;
    // Only a lock held by another writer is worth the wait; a folder that takes no file is said as such.
    if (file_.error() == QLockFile::LockFailedError)
      throw SpoolerError(ErrorCode::ServiceUnavailable,
                         QStringLiteral("the spool folder %1 stays locked").arg(s.spoolFolder()));
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write in the spool folder %1").arg(s.spoolFolder()));
  }

 private:
  std::lock_guard<std::mutex> guard_;
  QLockFile file_;
};

class LocalSpooler::Job : public JobSink {
 public:
  Job(LocalSpooler& spooler, int id) : spooler_(spooler), id_(id) {}
  ~Job() override {
    if (!done_) cancel();
  }
  int id() const override { return id_; }
  void submit(QFile& data, DataFormat format, int pages) override {
    spooler_.submitJob(id_, data, format, pages);
    done_ = true;
  }
  void cancel() noexcept override {
    if (done_) return;
    done_ = true;
    spooler_.cancelJob(id_);
  }

 private:
  LocalSpooler& spooler_;
  int id_;
  bool done_ = false;
};

LocalSpooler::LocalSpooler(QString folder)
    : Spooler(FormRegistry((folder.isEmpty() ? spoolerSettingsFolder() : folder) + QStringLiteral("/forms.ini"))),
      folder_(folder.isEmpty() ? spoolerSettingsFolder() : std::move(folder)),
      printersFile_(printersFile()) {
  QDir().mkpath(spoolFolder() + QStringLiteral("/done"));
  failOrphanedJobs();
  worker_ = std::jthread([this](std::stop_token stop) { deliveryLoop(stop); });
}

LocalSpooler::~LocalSpooler() {
  worker_.request_stop();
  wakeWorker();
  if (worker_.joinable()) worker_.join();
}

void LocalSpooler::failOrphanedJobs() noexcept {
  try {
    Lock lock(*this);
    for (const Record& r : activeRecords())
      if ((r.status & JobStatus::Spooling) && writerGone(r.writer)) finishRecord(r, JobStatus::Error);
  } catch (...) {
    // Left for the next start; purge removes such a job too.
  }
}

QString LocalSpooler::printersFile() const { return folder_ + QStringLiteral("/printers.ini"); }
QString LocalSpooler::spoolFolder() const { return folder_ + QStringLiteral("/spool"); }
QString LocalSpooler::activeRecordFile(int id) const { return spoolFolder() + QStringLiteral("/%1.job").arg(id); }
QString LocalSpooler::doneRecordFile(int id) const { return spoolFolder() + QStringLiteral("/done/%1.job").arg(id); }

QString LocalSpooler::jobDataFile(int id) const {
  std::optional<Record> r = readRecord(activeRecordFile(id));
  if (!r) r = readRecord(doneRecordFile(id));
  return r && !r->data.isEmpty() ? spoolFolder() + u'/' + r->data : QString();
}

// ---- printers

// The printers file parsed: every question reads this, never the file.
struct LocalSpooler::Printers {
  std::vector<Config> configs;         // file order
  QHash<QString, size_t> byName;       // the first config of each name
  QStringList names;                   // in printers() order
  QString defaultName;                 // empty when there is no printer
};

std::shared_ptr<const LocalSpooler::Printers> LocalSpooler::parsePrinters(const QByteArray& bytes,
                                                                        const QString& folder) {
  auto p = std::make_shared<Printers>();
  const std::vector<ini::IniDocument::Section> sections = ini::IniDocument::parse(bytes).sections();
  QString wanted;
  auto integer = [](const ini::IniDocument::Section& s, const char* key, int fallback) {
    const std::optional<QString> text = s.value(QLatin1String(key));
    return text ? ini::parseInteger(*text).value_or(fallback) : fallback;
  };
  for (const ini::IniDocument::Section& section : sections) {
    if (section.name.compare(kSpoolerSection, Qt::CaseInsensitive) == 0)
      wanted = section.value(QStringLiteral("Default")).value_or(QString());
    if (!section.name.startsWith(kPrinterPrefix, Qt::CaseInsensitive)) continue;
    Config c;
    c.name = section.name.mid(kPrinterPrefix.size()).trimmed();
    const QString kind = section.value(QStringLiteral("Kind")).value_or(QStringLiteral("pdf")).toLower();
    if (c.name.isEmpty() || (kind != QLatin1String("pdf") && kind != QLatin1String("raw"))) continue;
    c.raw = kind == QLatin1String("raw");
    c.output = section.value(QStringLiteral("Output")).value_or(QString());
    if (!c.output.isEmpty() && QFileInfo(c.output).isRelative()) c.output = folder + u'/' + c.output;
    c.location = section.value(QStringLiteral("Location")).value_or(QString());
    c.comment = section.value(QStringLiteral("Comment")).value_or(QString());
    c.resolution = integer(section, "Resolution", 600);
    if (c.resolution < 72 || c.resolution > 4800) c.resolution = 600;
    c.paper = integer(section, "Paper", 9);
    c.paused = integer(section, "Paused", 0) != 0;
    c.accepting = integer(section, "Accepting", 1) != 0;
    if (!p->byName.contains(c.name)) p->byName.insert(c.name, p->configs.size());  // the first answers for its name
    p->configs.push_back(std::move(c));
  }
  std::vector<PrinterInfo> sorted(p->configs.size());
  for (size_t i = 0; i < p->configs.size(); ++i) sorted[i].name = p->configs[i].name;
  sortPrinters(sorted);
  for (const PrinterInfo& i : sorted) p->names << i.name;
  if (!p->configs.empty()) p->defaultName = p->byName.contains(wanted) ? wanted : p->names.front();
  return p;
}

std::shared_ptr<const LocalSpooler::Printers> LocalSpooler::readPrinters(bool firstUse) {
  std::lock_guard guard(printersMutex_);
  bool changed = printersFile_.refresh();
  if (firstUse && !printersFile_.exists()) {
    // First use: one PDF printer, written whole so that a reader on another thread never sees
    // half of it.
    const QString fileName = printersFile();
    QDir().mkpath(folder_);
    const QByteArray text = "[Spooler]\nDefault=" + kDefaultPrinterName.toUtf8() +
                            "\n\n[Printer:" + kDefaultPrinterName.toUtf8() +
                            "]\nKind=pdf\nComment=Writes each job as a PDF file into the spool folder\n"
                            "Resolution=600\nPaper=9\n";
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
      throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the printers file %1").arg(fileName));
    changed = printersFile_.refresh() || changed;
  }
  if (changed || !printers_) printers_ = parsePrinters(printersFile_.bytes(), folder_);
  return printers_;
}

const LocalSpooler::Config& LocalSpooler::requireConfig(const Printers& printers, const QString& name) const {
  const auto it = printers.byName.constFind(name);
  if (it == printers.byName.constEnd())
    throw SpoolerError(ErrorCode::NotFound, QStringLiteral("printer \"%1\" does not exist").arg(name));
  return printers.configs[*it];
}

LocalSpooler::Config LocalSpooler::requireConfig(const QString& name) { return requireConfig(*readPrinters(), name); }

void LocalSpooler::forgetPrinters() {
  std::lock_guard guard(printersMutex_);
  printersFile_.forget();
}

void LocalSpooler::writePrinterValue(const QString& printer, const QString& key, const QString& value) {
  requireConfig(printer);
  ini::IniFile file(printersFile());
  const bool written = file.writeString(kPrinterPrefix + printer, key, value);
  forgetPrinters();
  if (!written)
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the printers file %1").arg(printersFile()));
}

PrinterInfo LocalSpooler::infoOf(const Config& c, const std::vector<Record>& active, const QString& defaultName) const {
  PrinterInfo p;
  p.name = c.name;
  p.driver = c.raw ? QStringLiteral("Zelvo raw output") : QStringLiteral("Zelvo PDF writer");
  p.port = c.raw ? c.output : spoolFolder();
  p.location = c.location;
  p.comment = c.comment;
  const bool printing = std::any_of(active.begin(), active.end(), [&](const Record& r) {
    return r.printer == c.name && (r.status & JobStatus::Printing);
  });
  p.state = c.paused ? PrinterState::Paused : printing ? PrinterState::Printing : PrinterState::Idle;
  if (c.raw && c.output.isEmpty()) p.stateMessage = QStringLiteral("no output file is configured");
  p.isDefault = c.name == defaultName;
  p.acceptingJobs = c.accepting;
  p.textOnly = c.raw;
  return p;
}

std::vector<PrinterInfo> LocalSpooler::printers() {
  const std::shared_ptr<const Printers> printers = readPrinters();
  const std::vector<Record> active = activeRecords();
  std::vector<PrinterInfo> list;
  for (const Config& c : printers->configs) list.push_back(infoOf(c, active, printers->defaultName));
  sortPrinters(list);
  return list;
}

std::optional<PrinterInfo> LocalSpooler::findPrinter(const QString& name) {
  const std::shared_ptr<const Printers> printers = readPrinters();
  const auto it = printers->byName.constFind(name);
  if (it == printers->byName.constEnd()) return std::nullopt;
  return infoOf(printers->configs[*it], activeRecords(), printers->defaultName);
}

QStringList LocalSpooler::printerNames() { return readPrinters()->names; }

// The file's default when it names a printer, else the first printer in list order.
QString LocalSpooler::defaultPrinter() { return readPrinters()->defaultName; }

void LocalSpooler::setDefaultPrinter(const QString& name) {
  requireConfig(name);
  ini::IniFile file(printersFile());
  const bool written = file.writeString(kSpoolerSection, QStringLiteral("Default"), name);
  forgetPrinters();
  if (!written)
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the printers file %1").arg(printersFile()));
}

Resolution LocalSpooler::resolution(const QString& printer) {
  const int dpi = requireConfig(*readPrinters(), printer).resolution;
  return {dpi, dpi};
}

Capabilities LocalSpooler::capabilities(const QString& printer) {
  const Config c = requireConfig(printer);
  Capabilities caps;
  caps.color = !c.raw;
  return caps;
}

std::vector<PaperSize> LocalSpooler::printerPaperSizes(const QString& printer) {
  requireConfig(*readPrinters(), printer);
  // The same for every printer, made once.
  static const std::vector<PaperSize> papers = [] {
    std::vector<PaperSize> list;
    for (const PaperEntry& e : paperTable())
      list.push_back({e.code, QLatin1String(e.name), QLatin1String(e.pwgName), e.widthMM10, e.lengthMM10});
    return list;
  }();
  return papers;
}

Margins LocalSpooler::deviceMargins(const QString& printer, const PaperSize&) {
  requireConfig(*readPrinters(), printer);
  return {};
}

DeviceSettings LocalSpooler::defaultDeviceSettings(const QString& printer) {
  const Config c = requireConfig(printer);
  DeviceSettings s;
  s.paperCode = c.paper;
  s.color = c.raw ? ColorMode::Monochrome : ColorMode::Color;
  s.printQuality = c.resolution;
  return s;
}

void LocalSpooler::writeDefaultPaper(const QString& printer, const PaperSize& paper) {
  writePrinterValue(printer, QStringLiteral("Paper"), QString::number(paper.code));
}

void LocalSpooler::pausePrinter(const QString& printer) { writePrinterValue(printer, QStringLiteral("Paused"), QStringLiteral("1")); }

void LocalSpooler::resumePrinter(const QString& printer) {
  writePrinterValue(printer, QStringLiteral("Paused"), QStringLiteral("0"));
  wakeWorker();
}

void LocalSpooler::purgePrinter(const QString& printer) {
  requireConfig(printer);
  Lock lock(*this);
  for (Record& r : activeRecords()) {
    if (r.printer != printer) continue;
    if (r.status & JobStatus::Printing) {
      // Its bytes are on their way; it ends as deleted once they are.
      r.status |= JobStatus::Deleting;
      writeRecord(activeRecordFile(r.id), r);
    } else {
      finishRecord(r, JobStatus::Deleted);
    }
  }
}

// A raw printer's job that would fail at delivery, after the caller was told it printed.
void LocalSpooler::requireWritableOutput(const Config& c) {
  if (c.output.isEmpty())
    throw SpoolerError(ErrorCode::DeviceError, QStringLiteral("printer \"%1\" has no output configured").arg(c.name));
  const QFileInfo out(c.output);
  const QFileInfo folder(out.absolutePath());
  QString why;
  if (out.isDir()) why = QStringLiteral("it is a folder");
  else if (out.exists() && !out.isWritable()) why = QStringLiteral("it cannot be written");
  else if (!out.exists() && !folder.isDir()) why = QStringLiteral("its folder does not exist");
  else if (!out.exists() && !folder.isWritable()) why = QStringLiteral("its folder cannot be written");
  if (!why.isEmpty())
    throw SpoolerError(ErrorCode::DeviceError,
                       QStringLiteral("the output %1 of printer \"%2\" cannot be used: %3").arg(c.output, c.name, why));
}

// ---- job records

// The file is read once: the worker replaces a record or removes it at any moment, and values
// read one by one could come from two versions, or from none once it is gone.
std::optional<LocalSpooler::Record> LocalSpooler::readRecord(const QString& fileName) const {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const ini::IniDocument doc = ini::IniDocument::parse(file.readAll());
  auto value = [&doc](const char* key) { return doc.value(kJobSection, QLatin1String(key)).value_or(QString()); };
  Record r;
  r.id = QFileInfo(fileName).baseName().toInt();
  r.printer = value("Printer");
  if (r.id <= 0 || r.printer.isEmpty()) return std::nullopt;
  r.document = value("Document");
  r.user = value("User");
  r.status = value("Status").toUInt();
  r.pages = value("Pages").toInt();
  r.submitted = QDateTime::fromString(value("Submitted"), Qt::ISODate);
  r.data = value("Data");
  r.writer = value("Writer");
  return r;
}

// A record is written whole through a temporary file renamed over it, so a reader never sees a
// record half updated.
void LocalSpooler::writeRecord(const QString& fileName, const Record& r) const {
  QByteArray text = "[Job]\n";
  auto add = [&](const char* key, const QString& value) { text += key + QByteArray("=") + oneLine(value).toUtf8() + '\n'; };
  add("Printer", r.printer);
  add("Document", r.document);
  add("User", r.user);
  add("Status", QString::number(r.status));
  add("Pages", QString::number(r.pages));
  add("Submitted", r.submitted.toUTC().toString(Qt::ISODate));
  add("Data", r.data);
  if (r.status & JobStatus::Spooling) add("Writer", r.writer);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the job record %1").arg(fileName));
}

std::vector<LocalSpooler::Record> LocalSpooler::activeRecords() const {
  std::vector<Record> list;
  const QString folder = spoolFolder();
  // The folder's entries by hand: a name filter would match a pattern against each, and the
  // printer's state is asked on every page. Hidden names are no records; a folder named so reads
  // as none.
  if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
    while (const dirent* entry = ::readdir(dir)) {
      const QString name = QFile::decodeName(entry->d_name);
      if (name.startsWith(u'.') || !name.endsWith(QLatin1String(".job"))) continue;
      if (auto r = readRecord(folder + u'/' + name)) list.push_back(std::move(*r));
    }
    ::closedir(dir);
  }
  std::sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
  return list;
}

// Called with the lock held: the job leaves the queue with its final status.
void LocalSpooler::finishRecord(Record r, quint32 status) {
  if (status & JobStatus::Deleted && !r.data.isEmpty()) {
    QFile::remove(spoolFolder() + u'/' + r.data);
    r.data.clear();
  }
  r.status = status;
  // The finished record is complete before the job leaves the queue, so a reader sees the job
  // either queued with its old status or finished with its new one.
  writeRecord(doneRecordFile(r.id), r);
  if (!QFile::remove(activeRecordFile(r.id)))
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot remove the job record of job %1").arg(r.id));
}

JobInfo LocalSpooler::infoOf(const Record& r) {
  JobInfo j;
  j.id = r.id;
  j.printer = r.printer;
  j.documentName = r.document;
  j.user = r.user;
  j.status = r.status;
  j.totalPages = r.pages;
  j.pagesPrinted = (r.status & JobStatus::Printed) ? r.pages : 0;
  j.submitted = r.submitted;
  return j;
}

std::vector<JobInfo> LocalSpooler::jobs(const QString& printer) {
  requireConfig(printer);
  std::vector<JobInfo> list;
  for (const Record& r : activeRecords())
    if (r.printer == printer) list.push_back(infoOf(r));
  return list;
}

std::optional<JobInfo> LocalSpooler::job(const QString& printer, int id) {
  requireConfig(printer);
  std::optional<Record> r = readRecord(activeRecordFile(id));
  if (!r) r = readRecord(doneRecordFile(id));
  if (!r || r->printer != printer) return std::nullopt;
  return infoOf(*r);
}

// ---- jobs

std::unique_ptr<JobSink> LocalSpooler::createJob(const QString& printer, const QString& title,
                                                 const DeviceSettings* settings) {
  const Config config = requireConfig(printer);
  if (!config.accepting)
    throw SpoolerError(ErrorCode::NotPossible, QStringLiteral("printer \"%1\" takes no jobs now").arg(printer));
  // A document for a raw printer that cannot reach its device is refused at once, so the print
  // can say why; raw bytes keep the queue's road and show the device's error in the queue.
  if (config.raw && settings) requireWritableOutput(config);
  Lock lock(*this);
  ini::IniFile counter(spoolFolder() + QStringLiteral("/jobs.ini"));
  int id = std::max(1, counter.readInteger(kSpoolerSection, QStringLiteral("NextJob"), 1));
  // Never reuse the id of a record still around (a counter file lost or edited).
  while (QFileInfo::exists(activeRecordFile(id)) || QFileInfo::exists(doneRecordFile(id))) ++id;
  if (!counter.writeInteger(kSpoolerSection, QStringLiteral("NextJob"), id + 1))
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write %1").arg(counter.fileName()));
  Record r;
  r.id = id;
  r.printer = printer;
  r.document = title;
  r.user = currentUser();
  r.status = JobStatus::Spooling;
  r.submitted = QDateTime::currentDateTimeUtc();
  r.writer = processIdentity(QCoreApplication::applicationPid());
  writeRecord(activeRecordFile(id), r);
  return std::make_unique<Job>(*this, id);
}

void LocalSpooler::submitJob(int id, QFile& data, DataFormat format, int pages) {
  {
    Lock lock(*this);
    std::optional<Record> r = readRecord(activeRecordFile(id));
    if (!r || !(r->status & JobStatus::Spooling))
      throw SpoolerError(ErrorCode::NotPossible, QStringLiteral("job %1 was cancelled").arg(id));
    const QString dataName = QString::number(id) + (format == DataFormat::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".prn"));
    const QString target = spoolFolder() + u'/' + dataName;
    QFile::remove(target);
    if (!QFile::copy(data.fileName(), target)) {
      finishRecord(*r, JobStatus::Error | JobStatus::Deleted);
      throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot store job %1 in %2").arg(id).arg(spoolFolder()));
    }
    r->data = dataName;
    r->pages = pages;
    r->status = 0;
    writeRecord(activeRecordFile(id), *r);
  }
  wakeWorker();
}

void LocalSpooler::cancelJob(int id) noexcept {
  try {
    Lock lock(*this);
    if (std::optional<Record> r = readRecord(activeRecordFile(id))) finishRecord(*r, JobStatus::Deleted);
  } catch (...) {
    // A record that cannot be finished stays spooling; purge removes it.
    zvo::trace::dropped(spoolerTrace(), "LocalSpooler::cancelJob");
  }
}

std::optional<LocalSpooler::Record> LocalSpooler::claimNextJob() {
  Lock lock(*this);
  // The worker never writes the first printers file: a caller may be about to write its own.
  const std::shared_ptr<const Printers> printers = readPrinters(false);
  const std::vector<Config>& configs = printers->configs;
  for (Record& r : activeRecords()) {
    if (r.status != 0) continue;
    const auto c = std::find_if(configs.begin(), configs.end(), [&](const Config& k) { return k.name == r.printer; });
    if (c == configs.end() || c->paused) continue;
    r.status = JobStatus::Printing;
    writeRecord(activeRecordFile(r.id), r);
    return r;
  }
  return std::nullopt;
}

void LocalSpooler::deliver(Record r) {
  bool delivered = true;
  std::optional<Config> config;
  const std::shared_ptr<const Printers> printers = readPrinters(false);
  for (const Config& c : printers->configs)
    if (c.name == r.printer) config = c;
  const QString dataFile = spoolFolder() + u'/' + r.data;
  if (config && config->raw) {
    // The device gets the job's bytes as they are.
    QFile in(dataFile);
    QFile out(config->output);
    delivered = !config->output.isEmpty() && in.open(QIODevice::ReadOnly) &&
                out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (delivered && !in.atEnd()) {
      const QByteArray chunk = in.read(64 * 1024);
      delivered = out.write(chunk) == chunk.size();
    }
    if (delivered) delivered = out.flush();
  }
  // A pdf printer's output is the spooled PDF itself.

  Lock lock(*this);
  std::optional<Record> now = readRecord(activeRecordFile(r.id));
  if (!now) return;
  if (delivered && config && config->raw) {
    QFile::remove(dataFile);
    now->data.clear();
  }
  if (now->status & JobStatus::Deleting) {
    finishRecord(*now, JobStatus::Deleted);
  } else if (delivered && config) {
    finishRecord(*now, JobStatus::Printed);
  } else {
    // Stays in the queue showing the error until purged.
    now->status = JobStatus::Error;
    writeRecord(activeRecordFile(now->id), *now);
  }
}

void LocalSpooler::wakeWorker() {
  {
    std::lock_guard lock(wakeMutex_);
    wakePending_ = true;
  }
  wake_.notify_all();
}

void LocalSpooler::deliveryLoop(std::stop_token stop) {
  bool lastLook = false;
  for (;;) {
    std::optional<Record> next;
    try {
      next = claimNextJob();
    } catch (const std::exception&) {
      next.reset();
    }
    if (next) {
      try {
        deliver(*next);
      } catch (const std::exception&) {
        // The record keeps its printing state; a purge clears it.
      }
      continue;
    }
    // Nothing to deliver: stop when asked, else sleep until woken (or, for jobs of other
    // processes, the next second).
    if (stop.stop_requested()) {
      // One more look after the stop: a printer resumed just before the end still gets its jobs.
      if (lastLook) return;
      lastLook = true;
      continue;
    }
    std::unique_lock lock(wakeMutex_);
    wake_.wait_for(lock, stop, std::chrono::seconds(1), [this] { return wakePending_; });
    wakePending_ = false;
  }
}

}  // namespace zvo::spooler
