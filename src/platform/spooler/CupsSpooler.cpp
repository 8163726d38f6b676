/*
 * Turns spooler calls into IPP requests and the answers back into the spooler's plain structs. A
 * query builds a request with newRequest, narrows it with requestAttributes, sends it and reads
 * the response by attribute name; the response owns the attributes, so values are copied out
 * before it is freed. Printing runs through createJob, which opens the job on the server, and the
 * CupsJob it returns, which later sends the document or cancels. Failures become SpoolerError
 * through CUPS's last-error state, which the next CUPS call may overwrite, so it is read at once.
 */
#include "platform/spooler/CupsSpooler.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/spooler/PaperTable.h"

namespace zvo::spooler {
namespace {

// Lets unique_ptr release an IPP message with ippDelete, so early returns and exceptions free it
// as well.
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// Reads the status and text that libcups keeps for the calling thread's last request. Call it on
// the thread that made the failed call and before another CUPS request replaces them.
[[noreturn]] void throwLastError(const QString& what) {
  throw SpoolerError(static_cast<int>(cupsLastError()),
                     QStringLiteral("%1: %2").arg(what, QString::fromUtf8(cupsLastErrorString())));
}

// httpAssembleURIf percent-encodes characters of the printer name that a URI cannot carry. The
// host is localhost whichever server the connection leads to, and the returned QByteArray is a
// copy of the local buffer.
QByteArray printerUri(const QString& printer) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   printer.toUtf8().constData());
  return uri;
}

// Starts a request with the attributes the operations here share. An empty printer leaves out
// printer-uri, as for a request about the whole server. Further operation attributes must follow
// directly, before attributes of another group are added.
Ipp newRequest(ipp_op_t op, const QString& printer = {}) {
  Ipp request(ippNewRequest(op));
  if (!printer.isEmpty())
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(printer).constData());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

// Limits the answer to the given names. An attribute that is read later but not requested here
// looks just like one the queue lacks, so keep the names and the reading code in step.
void requestAttributes(ipp_t* request, std::initializer_list<const char*> names) {
  std::vector<const char*> list(names);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(list.size()),
                nullptr, list.data());
}

// Sends the request; a missing answer or an error status throws with the server's status.
Ipp send(Ipp request, const QString& what, const char* resource = "/") {
  // cupsDoRequest frees the request whether or not it succeeds, so ownership is released to it;
  // keeping it in the Ipp would free it twice.
  Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), resource));
  // The statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones, including answers
  // where the server ignored or replaced some attributes.
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) throwLastError(what);
  return response;
}

// A missing attribute, an index past the last value and a value that is not a string give an empty
// string, so callers need no checks of their own.
QString text(ipp_attribute_t* attr, int i = 0) {
  if (!attr) return {};
  const char* s = ippGetString(attr, i, nullptr);
  return s ? QString::fromUtf8(s) : QString();
}

QStringList texts(ipp_attribute_t* attr) {
  QStringList list;
  for (int i = 0; attr && i < ippGetCount(attr); ++i) list << text(attr, i);
  return list;
}

// IPP_TAG_ZERO matches an attribute of whatever value type, so keyword, name and text values can
// be read alike. The first value is the one returned.
QString findText(ipp_t* ipp, const char* name) { return text(ippFindAttribute(ipp, name, IPP_TAG_ZERO)); }

// The type is checked because an attribute can be present with another syntax, such as a range or
// "no value". Those give the fallback instead of a number that looks real.
int findInt(ipp_t* ipp, const char* name, int fallback) {
  ipp_attribute_t* attr = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  if (!attr) return fallback;
  const ipp_tag_t tag = ippGetValueTag(attr);
  return (tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM) ? ippGetInteger(attr, 0) : fallback;
}

// Throws when the server refuses the request. Attributes and collections found in the result
// belong to it, so the returned Ipp must outlive them.
Ipp printerAttributes(const QString& printer, std::initializer_list<const char*> names) {
  Ipp request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printer);
  requestAttributes(request.get(), names);
  return send(std::move(request), QStringLiteral("printer \"%1\"").arg(printer));
}

// Runs over the groups of one tag in a response (printers of a list, jobs of a queue).
template <typename F>
void forEachGroup(ipp_t* response, ipp_tag_t group, F&& f) {
  // The walk uses the response's own cursor. The callback must therefore not call ippFindAttribute
  // on the same response, which moves that cursor; named() searches the collected pointers
  // instead.
  ipp_attribute_t* attr = ippFirstAttribute(response);
  while (attr) {
    while (attr && ippGetGroupTag(attr) != group) attr = ippNextAttribute(response);
    if (!attr) break;
    std::vector<ipp_attribute_t*> attrs;
    // Two neighbouring groups with the same tag are parted by a separator attribute whose group
    // tag is zero. It ends this loop, so two printers in a row give two calls of f and not one
    // merged list.
    for (; attr && ippGetGroupTag(attr) == group; attr = ippNextAttribute(response)) attrs.push_back(attr);
    f(attrs);
  }
}

// Looks within one group. A search of the whole response would find the first printer's or job's
// value for each of them.
ipp_attribute_t* named(const std::vector<ipp_attribute_t*>& attrs, const char* name) {
  for (ipp_attribute_t* a : attrs)
    if (ippGetName(a) && qstrcmp(ippGetName(a), name) == 0) return a;
  return nullptr;
}

// Does for an attribute already picked from a group what findInt does by name, with the same
// fallback for a missing or differently typed value.
int intOf(ipp_attribute_t* attr, int fallback = 0) {
  if (!attr) return fallback;
  const ipp_tag_t tag = ippGetValueTag(attr);
  return (tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM) ? ippGetInteger(attr, 0) : fallback;
}

// IPP gives media sizes and margins in hundredths of a millimetre, while the spooler's structs
// hold tenths: 29704 becomes 2970, and a margin of 423 becomes 42.
int mm10FromHundredths(int v) { return static_cast<int>(std::lround(v / 10.0)); }

// Sizes read from PPDs come in points, so A4 arrives as 209.9 x 297.04 mm.
constexpr int kSizeToleranceMM10 = 10;

struct SourceName {
  int code;
  const char* keyword;
};
// Read in both directions, by sourceKeyword when a job is created and by sourceCode when defaults
// are read, so one row keeps the two in agreement.
constexpr SourceName kSources[] = {
    {PaperSource::Upper, "top"},       {PaperSource::Lower, "bottom"},     {PaperSource::Middle, "middle"},
    {PaperSource::Manual, "manual"},   {PaperSource::Envelope, "envelope"}, {PaperSource::Auto, "auto"},
};

// A code without a row gives nullptr, which createJob takes as a reason to send no media-source.
const char* sourceKeyword(int code) {
  for (const auto& s : kSources)
    if (s.code == code) return s.keyword;
  return nullptr;
}

// An empty or unlisted keyword becomes Auto, so a queue with a tray name of its own still yields
// usable settings.
int sourceCode(const QString& keyword) {
  for (const auto& s : kSources)
    if (keyword == QLatin1String(s.keyword)) return s.code;
  return PaperSource::Auto;
}

const char* sidesKeyword(int duplex) {
  switch (duplex) {
    case Duplex::LongEdge: return "two-sided-long-edge";
    case Duplex::ShortEdge: return "two-sided-short-edge";
    default: return "one-sided";
  }
}

// Builds a self-describing PWG size name: "Label 5" at 1000 x 1505 gives
// "custom_label-5_100x150.5mm". writeDefaultPaper stores this name and defaultDeviceSettings
// rebuilds it to recognise a form, so a change here stops stored defaults from matching their
// forms.
QString pwgCustomName(const QString& name, int widthMM10, int lengthMM10) {
  QString key;
  // Letters and digits outside ASCII become hyphens too, since the result has to be a plain
  // keyword.
  for (QChar c : name.toLower()) key += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'-');
  if (key.isEmpty()) key = QStringLiteral("form");
  // Whole millimetres are written without a decimal, so 1000 gives "100" and 1505 gives "150.5".
  auto mm = [](int v) { return v % 10 == 0 ? QString::number(v / 10) : QString::number(v / 10.0, 'f', 1); };
  return QStringLiteral("custom_%1_%2x%3mm").arg(key, mm(widthMM10), mm(lengthMM10));
}

// A job that already exists on the server and still waits for its document. It ends in one of two
// ways, sent by submit or withdrawn by cancel, and done_ records that either has happened.
class CupsJob : public JobSink {
 public:
  CupsJob(QString printer, QString title, int id) : printer_(std::move(printer)), title_(std::move(title)), id_(id) {}
  // A job dropped before its document was sent would otherwise stay in the queue waiting for data.
  ~CupsJob() override {
    if (!done_) cancel();
  }

  int id() const override { return id_; }

  // Streams the file from its current position, so the caller must hand it over positioned at the
  // start. Starting, writing and finishing form one exchange on this thread's default connection,
  // and no other request may be made on it in between. When this throws, done_ is still false and
  // the job can be cancelled.
  void submit(QFile& data, DataFormat format, int) override {
    const QByteArray name = printer_.toUtf8();
    const char* mime = format == DataFormat::Pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    // The final 1 marks this as the job's last document, which tells the server that the job is
    // complete and may be printed.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), id_, title_.toUtf8().constData(), mime, 1) !=
        HTTP_STATUS_CONTINUE)
      throwLastError(QStringLiteral("job %1 on \"%2\"").arg(id_).arg(printer_));
    QByteArray chunk;
    bool written = true;
    // The data goes out in pieces of 64 KiB, so a large document is not held in memory: 130 KiB
    // takes two full pieces, one of 2 KiB and an empty read that ends the loop. A refused write
    // ends it early.
    while (written && !(chunk = data.read(64 * 1024)).isEmpty())
      written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), chunk.size()) == HTTP_STATUS_CONTINUE;
    // Finishing also reads the server's answer, so it runs after a failed write as well.
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    // Both results count: the server may refuse the data midway, or take all of it and then reject
    // the document.
    if (!written || status > IPP_STATUS_OK_EVENTS_COMPLETE)
      throwLastError(QStringLiteral("sending job %1 to \"%2\"").arg(id_).arg(printer_));
    // Set after the last check, because from here on cancel() and the destructor leave the job to
    // print.
    done_ = true;
  }

  // The flag is set before the request, so a later call or the destructor does not cancel again.
  // The result is ignored, as a noexcept function has no way to report it. The final 0 cancels the
  // job without purging it from the server's history.
  void cancel() noexcept override {
    if (done_) return;
    done_ = true;
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.toUtf8().constData(), id_, 0);
  }

 private:
  QString printer_;
  QString title_;
  int id_;
  bool done_ = false;
};

// Missing attributes leave 0 or an empty text, and callers use the id to drop groups that are not
// usable jobs.
JobInfo jobFrom(const std::vector<ipp_attribute_t*>& attrs) {
  JobInfo j;
  j.id = intOf(named(attrs, "job-id"));
  j.documentName = text(named(attrs, "job-name"));
  j.user = text(named(attrs, "job-originating-user-name"));
  const QString uri = text(named(attrs, "job-printer-uri"));
  j.printer = uri.mid(uri.lastIndexOf(u'/') + 1);
  j.status = jobStatusOf(intOf(named(attrs, "job-state")), texts(named(attrs, "job-state-reasons")));
  j.totalPages = intOf(named(attrs, "job-impressions"));
  j.pagesPrinted = intOf(named(attrs, "job-impressions-completed"));
  j.submitted = QDateTime::fromSecsSinceEpoch(intOf(named(attrs, "time-at-creation")), Qt::UTC);
  return j;
}

// Shared by jobs() and job() so both fill the same fields. An attribute that jobFrom starts to
// read must be added here, or it will be absent from the answers.
constexpr std::initializer_list<const char*> kJobAttributes = {
    "job-id", "job-name", "job-state", "job-state-reasons", "job-originating-user-name", "job-printer-uri",
    "time-at-creation", "job-impressions", "job-impressions-completed"};

}  // namespace

// A pending job, like an unknown state, has no bits set. A stopped job keeps Printing beside
// Paused, because it had begun when the printer stopped.
quint32 jobStatusOf(int state, const QStringList& reasons) {
  quint32 status = 0;
  switch (state) {
    case IPP_JSTATE_PENDING: break;
    case IPP_JSTATE_HELD: status = JobStatus::Paused; break;
    case IPP_JSTATE_PROCESSING: status = JobStatus::Printing; break;
    case IPP_JSTATE_STOPPED: status = JobStatus::Printing | JobStatus::Paused; break;
    case IPP_JSTATE_CANCELED: status = JobStatus::Deleted; break;
    case IPP_JSTATE_ABORTED: status = JobStatus::Error; break;
    case IPP_JSTATE_COMPLETED: status = JobStatus::Printed; break;
    default: break;
  }
  // A created job waits, held, for its document: that is spooling, not a pause.
  if ((state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD) &&
      (reasons.contains(QStringLiteral("job-incoming")) || reasons.contains(QStringLiteral("job-data-insufficient"))))
    status = JobStatus::Spooling;
  return status;
}

CupsSpooler::CupsSpooler(FormRegistry forms) : Spooler(std::move(forms)) {}

CupsSpooler::~CupsSpooler() = default;

std::vector<PrinterInfo> CupsSpooler::printers() {
  Ipp request = newRequest(IPP_OP_CUPS_GET_PRINTERS);
  requestAttributes(request.get(), {"printer-name", "printer-info", "printer-location", "printer-make-and-model",
                                    "device-uri", "printer-state", "printer-state-message",
                                    "printer-is-accepting-jobs", "document-format-supported"});
  // Not sent through send(), which would throw on the "not found" that has to count as an empty
  // list here.
  Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), "/"));
  std::vector<PrinterInfo> list;
  if (!response) throwLastError(QStringLiteral("listing printers"));
  // A server without printers answers "not found".
  if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND) return list;
  if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) throwLastError(QStringLiteral("listing printers"));

  // Asked once, ahead of the loop, and after the status checks above, because it makes CUPS calls
  // of its own that can replace the last error.
  const QString defaultName = defaultPrinter();
  forEachGroup(response.get(), IPP_TAG_PRINTER, [&](const std::vector<ipp_attribute_t*>& attrs) {
    PrinterInfo p;
    p.name = text(named(attrs, "printer-name"));
    // Leaves the lambda and so skips this one group; the remaining printers are still listed.
    if (p.name.isEmpty()) return;
    p.comment = text(named(attrs, "printer-info"));
    p.location = text(named(attrs, "printer-location"));
    p.driver = text(named(attrs, "printer-make-and-model"));
    p.port = text(named(attrs, "device-uri"));
    p.stateMessage = text(named(attrs, "printer-state-message"));
    switch (intOf(named(attrs, "printer-state"), IPP_PSTATE_IDLE)) {
      case IPP_PSTATE_PROCESSING: p.state = PrinterState::Printing; break;
      case IPP_PSTATE_STOPPED: p.state = PrinterState::Paused; break;
      default: p.state = PrinterState::Idle; break;
    }
    ipp_attribute_t* accepting = named(attrs, "printer-is-accepting-jobs");
    // A queue that does not report the attribute is taken as accepting; otherwise missing
    // information would make it look closed.
    p.acceptingJobs = !accepting || ippGetBoolean(accepting, 0);
    const QString model = p.driver.toLower();
    const QStringList formats = texts(named(attrs, "document-format-supported"));
    // The model is compared in lower case, so "Local Raw Printer" matches. A queue that reports no
    // formats at all also counts as text-only, since its list lacks PDF.
    p.textOnly = model == QLatin1String("local raw printer") || model.contains(QLatin1String("text-only")) ||
                 model.contains(QLatin1String("text only")) || !formats.contains(QStringLiteral("application/pdf"));
    p.isDefault = p.name == defaultName;
    list.push_back(std::move(p));
  });
  sortPrinters(list);
  return list;
}

// With a null name, CUPS picks the default by its own rules, the user's choice before the
// server's. The name is copied before cupsFreeDests releases it, and an empty result means that
// there is no default.
QString CupsSpooler::defaultPrinter() {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return {};
  const QString name = QString::fromUtf8(dest->name);
  cupsFreeDests(1, dest);
  return name;
}

void CupsSpooler::setDefaultPrinter(const QString& name) {
  requirePrinter(name);
  const QByteArray wanted = name.toUtf8();
  cups_dest_t* dests = nullptr;
  // The full list is loaded because cupsSetDests2 saves the list it is given; passing just the new
  // default would lose the options saved for the other printers.
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  // A printer missing from the list has to be added before it can carry the flag. cupsAddDest may
  // move the array, so both the pointer and the count are updated.
  if (!cupsGetDest(wanted.constData(), nullptr, count, dests))
    count = cupsAddDest(wanted.constData(), nullptr, count, &dests);
  // Clears the old default in the same pass, leaving one at most. An instance such as
  // "Office/draft" shares the printer's name but is a separate entry, so it is not marked.
  for (int i = 0; i < count; ++i) dests[i].is_default = qstrcmp(dests[i].name, wanted.constData()) == 0 && !dests[i].instance;
  const int failed = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests);
  // Freed before the result is checked, so the throwing path does not leak the list. This makes no
  // request and leaves the last error as it was.
  cupsFreeDests(count, dests);
  if (failed) throwLastError(QStringLiteral("making \"%1\" the default printer").arg(name));
}

// Prefers the queue's default and falls back to the first resolution it supports. An attribute of
// another type or with a value that is not positive is passed over, and a queue with neither gives
// a default-constructed Resolution.
Resolution CupsSpooler::resolution(const QString& printer) {
  Ipp attrs = printerAttributes(printer, {"printer-resolution-default", "printer-resolution-supported"});
  for (const char* name : {"printer-resolution-default", "printer-resolution-supported"}) {
    ipp_attribute_t* attr = ippFindAttribute(attrs.get(), name, IPP_TAG_RESOLUTION);
    if (!attr) continue;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, 0, &y, &units);
    if (x <= 0 || y <= 0) continue;
    // Dots per centimetre are converted to dots per inch: 118 x 2.54 is 299.72, which rounds to
    // 300.
    if (units == IPP_RES_PER_CM) return {static_cast<int>(std::lround(x * 2.54)), static_cast<int>(std::lround(y * 2.54))};
    return {x, y};
  }
  return {};
}

// Each fact is read on its own, so a queue that leaves an attribute out still gets an answer for
// the rest.
Capabilities CupsSpooler::capabilities(const QString& printer) {
  Ipp attrs = printerAttributes(printer, {"sides-supported", "copies-supported", "multiple-document-handling-supported",
                                          "print-color-mode-supported", "color-supported"});
  Capabilities c;
  for (const QString& s : texts(ippFindAttribute(attrs.get(), "sides-supported", IPP_TAG_ZERO)))
    if (s.startsWith(QLatin1String("two-sided"))) c.duplex = true;
  if (ipp_attribute_t* copies = ippFindAttribute(attrs.get(), "copies-supported", IPP_TAG_RANGE)) {
    int upper = 1;
    // The return value is the lower bound and is not needed; the upper bound arrives through the
    // pointer. A range of 1 to 99 gives 99 copies, and the result is never below 1.
    ippGetRange(copies, 0, &upper);
    c.maxCopies = std::max(1, upper);
  }
  c.collate = texts(ippFindAttribute(attrs.get(), "multiple-document-handling-supported", IPP_TAG_ZERO))
                  .contains(QStringLiteral("separate-documents-collated-copies"));
  const QStringList modes = texts(ippFindAttribute(attrs.get(), "print-color-mode-supported", IPP_TAG_ZERO));
  ipp_attribute_t* colorSupported = ippFindAttribute(attrs.get(), "color-supported", IPP_TAG_BOOLEAN);
  // Either sign is enough, as a queue may report just one of the two attributes.
  c.color = modes.contains(QStringLiteral("color")) || (colorSupported && ippGetBoolean(colorSupported, 0));
  return c;
}

std::vector<PaperSize> CupsSpooler::printerPaperSizes(const QString& printer) {
  Ipp attrs = printerAttributes(printer, {"media-supported"});
  std::vector<PaperSize> papers;
  const QStringList media = texts(ippFindAttribute(attrs.get(), "media-supported", IPP_TAG_ZERO));
  // Counts the skipped keywords too, so a paper's code depends on its place in the queue's list
  // and not on which entries before it were usable.
  int index = 0;
  for (const QString& keyword : media) {
    ++index;
    // These names describe the limits of the custom sizes a queue accepts, not sheets that can be
    // chosen.
    if (keyword.startsWith(QLatin1String("custom_min_")) || keyword.startsWith(QLatin1String("custom_max_"))) continue;
    PaperSize p;
    // Our table comes first, so a known paper has the same code and name on whichever queue lists
    // it. The queue's own keyword is kept as the media name, because that is what jobs must send
    // back.
    if (const PaperEntry* e = paperByPwgName(keyword)) {
      p = {e->code, QLatin1String(e->name), keyword, e->widthMM10, e->lengthMM10};
    } else if (pwg_media_t* m = pwgMediaForPWG(keyword.toUtf8().constData())) {
      // A size our table does not name: the queue's own, with a code of its own like a driver's.
      p.mediaName = keyword;
      p.widthMM10 = mm10FromHundredths(m->width);
      p.lengthMM10 = mm10FromHundredths(m->length);
      p.name = m->ppd ? QString::fromUtf8(m->ppd) : keyword;
      // The third keyword of the list gets 0x1003. The code is not stored by the queue and can
      // change when its media list does.
      p.code = 0x1000 + index;
    } else {
      continue;
    }
    // Two keywords can lead to the same table entry. The first one stays and supplies the media
    // name, so a code stands for one paper.
    const bool seen = std::any_of(papers.begin(), papers.end(), [&](const PaperSize& q) { return q.code == p.code; });
    if (!seen) papers.push_back(p);
  }
  // Tests what the queue reported, not what was usable: a list whose keywords were all skipped
  // stays empty.
  if (media.isEmpty())
    for (const PaperEntry& e : paperTable())
      papers.push_back({e.code, QLatin1String(e.name), QLatin1String(e.pwgName), e.widthMM10, e.lengthMM10});
  return papers;
}

// Looks for the paper's own entry first. A paper without a matching entry is treated like a custom
// size and gets the smallest supported margins, which are 0 where the queue reports none.
Margins CupsSpooler::deviceMargins(const QString& printer, const PaperSize& paper) {
  Ipp attrs = printerAttributes(printer, {"media-col-database", "media-bottom-margin-supported",
                                          "media-left-margin-supported", "media-right-margin-supported",
                                          "media-top-margin-supported"});
  auto marginsOf = [](ipp_t* col) {
    return Margins{mm10FromHundredths(findInt(col, "media-left-margin", 0)),
                   mm10FromHundredths(findInt(col, "media-top-margin", 0)),
                   mm10FromHundredths(findInt(col, "media-right-margin", 0)),
                   mm10FromHundredths(findInt(col, "media-bottom-margin", 0))};
  };
  if (paper.code != UserPaperCode) {
    if (ipp_attribute_t* db = ippFindAttribute(attrs.get(), "media-col-database", IPP_TAG_BEGIN_COLLECTION)) {
      for (int i = 0; i < ippGetCount(db); ++i) {
        ipp_t* col = ippGetCollection(db, i);
        ipp_attribute_t* sizeAttr = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
        if (!sizeAttr) continue;
        ipp_t* size = ippGetCollection(sizeAttr, 0);
        // A custom size range holds ranges instead of integers here, so findInt gives -1, which
        // rounds to 0 and does not match a normal sheet.
        const int x = mm10FromHundredths(findInt(size, "x-dimension", -1));
        const int y = mm10FromHundredths(findInt(size, "y-dimension", -1));
        // A4 reported as 20990 x 29704 becomes 2099 x 2970, within 10 of 2100 x 2970. Both sides
        // must match in the same order, so a rotated sheet is not accepted, and the first match is
        // used.
        if (std::abs(x - paper.widthMM10) <= kSizeToleranceMM10 && std::abs(y - paper.lengthMM10) <= kSizeToleranceMM10)
          return marginsOf(col);
      }
    }
  }
  auto smallest = [&](const char* name) {
    ipp_attribute_t* attr = ippFindAttribute(attrs.get(), name, IPP_TAG_INTEGER);
    int least = 0;
    // The first value starts the minimum. Starting from the initial 0 would give 0 for each list,
    // even for one such as 423 and 600.
    for (int i = 0; attr && i < ippGetCount(attr); ++i) least = i == 0 ? ippGetInteger(attr, i) : std::min(least, ippGetInteger(attr, i));
    return mm10FromHundredths(least);
  };
  return Margins{smallest("media-left-margin-supported"), smallest("media-top-margin-supported"),
                 smallest("media-right-margin-supported"), smallest("media-bottom-margin-supported")};
}

// Resolves the default paper in three steps: among the queue's papers by media name, then as a
// bare size read from the name, then as one of our forms. If none fits, the paper fields keep the
// values of a new DeviceSettings. The other settings fall back one by one when their attribute is
// missing.
DeviceSettings CupsSpooler::defaultDeviceSettings(const QString& printer) {
  Ipp attrs = printerAttributes(printer, {"media-default", "orientation-requested-default", "copies-default",
                                          "sides-default", "print-color-mode-default", "color-supported",
                                          "multiple-document-handling-default", "media-source-default"});
  DeviceSettings s;
  ipp_t* a = attrs.get();
  // A queue given a default paper after its driver lists media-default twice; the first is the one
  // set last.
  const QString media = findText(a, "media-default");
  bool found = false;
  if (!media.isEmpty()) {
    for (const PaperSize& p : paperSizes(printer)) {
      if (p.mediaName == media) {
        s.paperCode = p.code;
        s.paperWidthMM10 = p.widthMM10;
        s.paperLengthMM10 = p.lengthMM10;
        s.formName = p.name;
        found = true;
        break;
      }
    }
    if (!found) {
      if (pwg_media_t* m = pwgMediaForPWG(media.toUtf8().constData())) {
        // The size alone is enough to print on, so it is filled in first; a matching form below
        // then replaces the code and name.
        s.paperCode = UserPaperCode;
        s.paperWidthMM10 = mm10FromHundredths(m->width);
        s.paperLengthMM10 = mm10FromHundredths(m->length);
        s.formName.clear();
        // One of our forms, set as the default paper.
        for (const PaperForm& f : forms().forms(printer)) {
          // The stored name holds a simplified form name that cannot be turned back, so each
          // form's name is built again and compared.
          if (pwgCustomName(f.name, f.widthMM10, f.lengthMM10) == media) {
            s.paperCode = f.code;
            s.formName = f.name;
            break;
          }
        }
      }
    }
  }
  s.orientation = findInt(a, "orientation-requested-default", IPP_ORIENT_PORTRAIT) == IPP_ORIENT_LANDSCAPE
                      ? Orientation::Landscape
                      : Orientation::Portrait;
  // A missing or zero value still gives one copy.
  s.copies = std::max(1, findInt(a, "copies-default", 1));
  const QString sides = findText(a, "sides-default");
  s.duplex = sides == QLatin1String("two-sided-long-edge")    ? Duplex::LongEdge
             : sides == QLatin1String("two-sided-short-edge") ? Duplex::ShortEdge
                                                              : Duplex::Simplex;
  const QString mode = findText(a, "print-color-mode-default");
  // Without a default mode, a colour device is assumed to print in colour and others in
  // monochrome.
  if (mode.isEmpty()) {
    ipp_attribute_t* color = ippFindAttribute(a, "color-supported", IPP_TAG_BOOLEAN);
    s.color = color && ippGetBoolean(color, 0) ? ColorMode::Color : ColorMode::Monochrome;
  } else {
    // Searching within the text also catches variants such as "process-monochrome"; other modes,
    // "auto" among them, count as colour.
    s.color = mode.contains(QLatin1String("monochrome")) ? ColorMode::Monochrome : ColorMode::Color;
  }
  // Collated unless the queue says otherwise, so a missing attribute also means collated.
  s.collate = findText(a, "multiple-document-handling-default") != QLatin1String("separate-documents-uncollated-copies");
  s.source = sourceCode(findText(a, "media-source-default"));
  // Costs a second request to the server. The horizontal resolution is the one used, and Document
  // later draws its pages at this value.
  s.printQuality = resolution(printer).x;
  return s;
}

// A form's media name "Custom.WxHmm" holds its size but not which form it was. It is therefore
// stored under its PWG name, from which defaultDeviceSettings can find the form again. Other
// papers are stored under their media name as it is.
void CupsSpooler::writeDefaultPaper(const QString& printer, const PaperSize& paper) {
  const QString media = paper.code > UserPaperCode && paper.mediaName.startsWith(QLatin1String("Custom."))
                            ? pwgCustomName(paper.name, paper.widthMM10, paper.lengthMM10)
                            : paper.mediaName;
  Ipp request = newRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, printer);
  // Belongs to the printer group and so comes after the operation attributes that newRequest has
  // added, as IPP requires that order.
  ippAddString(request.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, media.toUtf8().constData());
  // Changes to a queue are posted to "/admin/", where the server applies its rules for
  // administrators and may ask for a login.
  send(std::move(request), QStringLiteral("setting the default paper of \"%1\"").arg(printer), "/admin/");
}

// Without settings the job carries no options, and the queue's own defaults apply. The job exists
// on the server once cupsCreateJob succeeds, before there is a document to print.
std::unique_ptr<JobSink> CupsSpooler::createJob(const QString& printer, const QString& title,
                                                const DeviceSettings* settings) {
  cups_option_t* options = nullptr;
  int count = 0;
  if (settings) {
    const DeviceSettings& s = *settings;
    // Each call may move the option array and returns the new count, so both must be carried on to
    // the next. The strings are copied, which is why temporaries can be passed.
    count = cupsAddIntegerOption("copies", s.copies, count, &options);
    count = cupsAddOption("multiple-document-handling",
                          s.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                          count, &options);
    QString media;
    // Codes from UserPaperCode up are sent by their size; lower ones are looked up among the
    // printer's papers to get the media name.
    if (s.paperCode >= UserPaperCode) {
      media = customMediaName(s.paperWidthMM10, s.paperLengthMM10);
    } else {
      for (const PaperSize& p : paperSizes(printer))
        if (p.code == s.paperCode) media = p.mediaName;
    }
    // A code the printer does not list leaves the name empty; no media is sent then and the queue
    // uses its default paper.
    if (!media.isEmpty()) count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    // A queue without duplex gets no sides option at all, not even "one-sided".
    if (capabilities(printer).duplex) count = cupsAddOption("sides", sidesKeyword(s.duplex), count, &options);
    count = cupsAddOption("print-color-mode", s.color == ColorMode::Monochrome ? "monochrome" : "color", count, &options);
    if (s.source != PaperSource::Auto) {
      Ipp attrs = printerAttributes(printer, {"media-source-supported"});
      const char* keyword = sourceKeyword(s.source);
      // The tray is sent when both sides know it: the code needs a keyword in our table and the
      // queue must list that keyword. Otherwise the queue picks the source.
      if (keyword && texts(ippFindAttribute(attrs.get(), "media-source-supported", IPP_TAG_ZERO))
                         .contains(QLatin1String(keyword)))
        count = cupsAddOption("media-source", keyword, count, &options);
    }
  }
  const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), title.toUtf8().constData(), count, options);
  // Frees the options on both the success and the failure path, and makes no request, so the error
  // of cupsCreateJob can still be read below.
  cupsFreeOptions(count, options);
  if (id <= 0) throwLastError(QStringLiteral("creating a job on \"%1\"").arg(printer));
  // From here the CupsJob answers for the job on the server: destroying it without a successful
  // submit cancels the job.
  return std::make_unique<CupsJob>(printer, title, id);
}

// Lists the unfinished jobs of all users; my-jobs is set to false so the requesting user's name
// does not narrow the list.
std::vector<JobInfo> CupsSpooler::jobs(const QString& printer) {
  Ipp request = newRequest(IPP_OP_GET_JOBS, printer);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 0);
  requestAttributes(request.get(), kJobAttributes);
  Ipp response = send(std::move(request), QStringLiteral("the queue of \"%1\"").arg(printer));
  std::vector<JobInfo> list;
  forEachGroup(response.get(), IPP_TAG_JOB, [&](const std::vector<ipp_attribute_t*>& attrs) {
    JobInfo j = jobFrom(attrs);
    // A group without a job-id yields 0 and is dropped.
    if (j.id > 0) list.push_back(std::move(j));
  });
  std::sort(list.begin(), list.end(), [](const JobInfo& a, const JobInfo& b) { return a.id < b.id; });
  return list;
}

// An unknown job is an ordinary answer here, so "not found" is handled before the general status
// check and gives nullopt. Other failures throw.
std::optional<JobInfo> CupsSpooler::job(const QString& printer, int id) {
  Ipp request = newRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer);
  ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
  requestAttributes(request.get(), kJobAttributes);
  Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), "/"));
  if (!response) throwLastError(QStringLiteral("job %1").arg(id));
  if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
  if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) throwLastError(QStringLiteral("job %1").arg(id));
  std::optional<JobInfo> found;
  forEachGroup(response.get(), IPP_TAG_JOB, [&](const std::vector<ipp_attribute_t*>& attrs) {
    JobInfo j = jobFrom(attrs);
    // Job ids are counted across the whole server, so the queue is compared too; a job that sits
    // in another queue is not reported for this one.
    if (j.id == id && j.printer == printer) found = std::move(j);
  });
  return found;
}

// The queue keeps accepting jobs while it is paused; they wait until resumePrinter.
void CupsSpooler::pausePrinter(const QString& printer) {
  send(newRequest(IPP_OP_PAUSE_PRINTER, printer), QStringLiteral("pausing \"%1\"").arg(printer), "/admin/");
}

void CupsSpooler::resumePrinter(const QString& printer) {
  send(newRequest(IPP_OP_RESUME_PRINTER, printer), QStringLiteral("resuming \"%1\"").arg(printer), "/admin/");
}

// Names no jobs, so the request covers the queue's unfinished jobs of all users, not just the
// caller's.
void CupsSpooler::purgePrinter(const QString& printer) {
  Ipp request = newRequest(IPP_OP_CANCEL_JOBS, printer);
  send(std::move(request), QStringLiteral("purging \"%1\"").arg(printer), "/admin/");
}

// Uses a short-lived connection of its own with a limit of 1000 ms for connecting, so the thread's
// default connection stays untouched. An error status also counts as an answer: a server without a
// default printer replies "not found", yet it is running.
bool cupsServerAnswers() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 1000, nullptr);
  if (!http) return false;
  ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  const bool answered = response != nullptr;
  ippDelete(response);
  httpClose(http);
  return answered;
}

}  // namespace zvo::spooler
