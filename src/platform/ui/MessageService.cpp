/*
 * Holds the one service that the process asks for boxes, dialogs and wait windows, and implements
 * the two services that open no window. Callers go through messages(), while setMessageService()
 * swaps the object behind it and hands the old one to the caller. The headless service writes what
 * it was asked to standard error and returns at once with its fixed answer or a cancelled result.
 * The recording service first stores the request, then takes the front of the matching queue, so a
 * test must fill the queues before the code it drives runs. ScopedRecordingMessages ties such a
 * swap to a scope.
 */
#include "platform/ui/MessageService.h"

#include <cstdio>

namespace zvo::ui {
namespace {

// The slot is built on first use, so it is ready even when another static object's constructor
// asks for a service. It is returned by reference because setMessageService() moves out of it and
// assigns to it.
std::unique_ptr<MessageService>& current() {
  static std::unique_ptr<MessageService> service = std::make_unique<QtMessageService>();
  return service;
}

const char* kindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning: return "warning";
    case MessageKind::Information: return "information";
    case MessageKind::QuestionYesNo:
    case MessageKind::QuestionOkCancel: return "question";
    case MessageKind::PrintDialog:
    case MessageKind::PrinterSetupDialog:
    case MessageKind::SaveDialog:
    case MessageKind::OpenDialog:
    case MessageKind::ColorDialog:
    case MessageKind::ConsentDialog: return "dialog";
  }
  // Reached only by a value outside the enumerators, since each of them returns inside the switch.
  return "message";
}

// A wait indicator that only keeps its state (no window).
class StateWaitIndicator : public WaitIndicator {
 public:
  explicit StateWaitIndicator(std::shared_ptr<RecordingMessageService::WaitState> s) : s_(std::move(s)) {}
  void setCaption(const QString& c) override { s_->caption = c; }
  QString caption() const override { return s_->caption; }
  void setMaximum(int m) override { s_->maximum = m; }
  int maximum() const override { return s_->maximum; }
  void setPosition(int p) override { s_->position = p; }
  int position() const override { return s_->position; }
  // Stops at the maximum: with a maximum of 100, position 99 becomes 100 and stays there on
  // further steps. setPosition() stores its value without such a limit.
  void step() override { s_->position = std::min(s_->position + 1, s_->maximum); }
  void showModeless() override { s_->visible = true; }
  void hide() override { s_->visible = false; }
  bool isVisible() const override { return s_->visible; }

 private:
  std::shared_ptr<RecordingMessageService::WaitState> s_;
};

}  // namespace

// The reference is good only while that service stays alive, so fetch it again after a swap
// instead of keeping it. An installed null pointer would be dereferenced here.
MessageService& messages() { return *current(); }

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service) {
  // The old service is moved out before the assignment; assigning straight away would destroy it,
  // and there would be nothing to return. Ignoring the returned pointer destroys the old service.
  auto previous = std::move(current());
  current() = std::move(service);
  return previous;
}

void HeadlessMessageService::show(MessageKind kind, const QString& caption, const QString& text) {
  std::fprintf(stderr, "[%s] %s: %s\n", kindName(kind), qUtf8Printable(caption), qUtf8Printable(text));
  // Flushed so that the line is out before the program goes on, even where standard error is
  // redirected and buffered.
  std::fflush(stderr);
}

bool HeadlessMessageService::ask(MessageKind kind, const QString& caption, const QString& text) {
  std::fprintf(stderr, "[%s] %s: %s -> %s\n", kindName(kind), qUtf8Printable(caption), qUtf8Printable(text),
               answer_ ? "yes" : "no");
  std::fflush(stderr);
  return answer_;
}

std::unique_ptr<WaitIndicator> HeadlessMessageService::createWaitIndicator(QWidget*) {
  // No one else holds this state, so it goes away with the indicator. The defaults match those of
  // a recorded one: maximum 100, position 0, hidden.
  return std::make_unique<StateWaitIndicator>(std::make_shared<RecordingMessageService::WaitState>());
}

PrinterChoice HeadlessMessageService::choosePrinter(QWidget*, const QStringList&, int) {
  std::fprintf(stderr, "[dialog] print dialog: cancelled (no one to answer)\n");
  std::fflush(stderr);
  // The default choice has printer -1, which callers must test before using it as a list position;
  // its copies of 1 and collate of true carry no answer.
  return {};
}

static void reportCancelled(const char* dialog) {
  std::fprintf(stderr, "[dialog] %s: cancelled (no one to answer)\n", dialog);
  std::fflush(stderr);
}

PrintDialogAnswer HeadlessMessageService::printDialog(QWidget*, const PrintDialogRequest&) {
  reportCancelled("print dialog");
  return {};
}

PrinterSetupAnswer HeadlessMessageService::printerSetupDialog(QWidget*, const PrinterSetupRequest&) {
  reportCancelled("printer setup dialog");
  return {};
}

QString HeadlessMessageService::saveFileName(QWidget*, const SaveFileRequest&) {
  reportCancelled("save dialog");
  return {};
}

QString HeadlessMessageService::openFileName(QWidget*, const OpenFileRequest&) {
  reportCancelled("open dialog");
  return {};
}

std::optional<QColor> HeadlessMessageService::chooseColor(QWidget*, const QColor&) {
  reportCancelled("colour dialog");
  return std::nullopt;
}

ConsentAnswer HeadlessMessageService::askConsent(QWidget*, const ConsentRequest& request) {
  std::fprintf(stderr, "[question] %s: %s %s (%s) -> %s\n", qUtf8Printable(request.caption),
               qUtf8Printable(request.question), qUtf8Printable(request.resource), qUtf8Printable(request.host),
               answer_ ? "yes" : "no");
  std::fflush(stderr);
  // The second member is the "always" flag: even a fixed yes holds for this one request only.
  return {answer_, false};
}

PrintDialogAnswer RecordingMessageService::printDialog(QWidget*, const PrintDialogRequest& request) {
  // The request and the call are stored before the queue is looked at, so a test can check them
  // after a cancelled dialog too. The other dialogs below keep the same order.
  lastPrintRequest = request;
  // Two printers A and B with pages 1 to 9 are recorded as "A, B; pages 1-9".
  calls.push_back({MessageKind::PrintDialog, QStringLiteral("Print"),
                   QStringLiteral("%1; pages %2-%3").arg(request.printers.join(QStringLiteral(", ")))
                       .arg(request.minPage).arg(request.maxPage)});
  if (printAnswers.empty()) return {};
  const PrintDialogAnswer a = printAnswers.front();
  printAnswers.pop_front();
  return a;
}

PrinterSetupAnswer RecordingMessageService::printerSetupDialog(QWidget*, const PrinterSetupRequest& request) {
  // The copy includes the papersOf function, so a test may call it later, as long as whatever that
  // function refers to still exists.
  lastSetupRequest = request;
  calls.push_back({MessageKind::PrinterSetupDialog, QStringLiteral("Print Setup"),
                   QStringLiteral("%1; paper %2").arg(request.printers.join(QStringLiteral(", ")), request.paper)});
  if (setupAnswers.empty()) return {};
  const PrinterSetupAnswer a = setupAnswers.front();
  setupAnswers.pop_front();
  return a;
}

QString RecordingMessageService::saveFileName(QWidget*, const SaveFileRequest& request) {
  lastSaveRequest = request;
  calls.push_back({MessageKind::SaveDialog, QStringLiteral("Save"),
                   QStringLiteral("%1; %2; %3").arg(request.title, request.proposedName, request.filter)});
  if (saveNames.empty()) return {};
  const QString name = saveNames.front();
  saveNames.pop_front();
  return name;
}

QString RecordingMessageService::openFileName(QWidget*, const OpenFileRequest& request) {
  lastOpenRequest = request;
  // The picture form differs from the plain one only in the recorded caption; both take their
  // answer from openNames.
  calls.push_back({MessageKind::OpenDialog, request.picture ? QStringLiteral("Open Picture") : QStringLiteral("Open"),
                   QStringLiteral("%1; %2; %3").arg(request.title, request.proposedName, request.filter)});
  if (openNames.empty()) return {};
  const QString name = openNames.front();
  openNames.pop_front();
  return name;
}

std::optional<QColor> RecordingMessageService::chooseColor(QWidget*, const QColor& initial) {
  lastInitialColor = initial;
  // The recorded text has the form #rrggbb and so drops the alpha value; lastInitialColor keeps
  // the whole colour.
  calls.push_back({MessageKind::ColorDialog, QStringLiteral("Color"), initial.name(QColor::HexRgb)});
  if (colors.empty()) return std::nullopt;
  // The queue holds optionals, so a test can queue an empty one to cancel one dialog in the middle
  // of a series.
  const std::optional<QColor> c = colors.front();
  colors.pop_front();
  return c;
}

ConsentAnswer RecordingMessageService::askConsent(QWidget*, const ConsentRequest& request) {
  lastConsentRequest = request;
  calls.push_back({MessageKind::ConsentDialog, request.caption, request.resource});
  // Unlike the queues of the other dialogs, an empty one here gives a settable default, which
  // stays in force for every later question.
  if (consents.empty()) return defaultConsent;
  const ConsentAnswer a = consents.front();
  consents.pop_front();
  return a;
}

// Walks the parts in pairs, description then patterns. "Pictures|*.emf; *.bmp|All" splits into
// three parts: the first pair gives "Pictures (*.emf *.bmp)", the lone third part stays "All", and
// the result is "Pictures (*.emf *.bmp);;All". An empty filter gives one empty part and so an
// empty result, which the file dialogs test for.
QString qtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    if (i + 1 >= parts.size()) {
      // A description without its patterns: shown as it is.
      if (!description.isEmpty()) filters << description;
      break;
    }
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    // SkipEmptyParts drops only parts with no characters; a part of blanks, as in "*.a; ;*.b",
    // becomes empty after trimming and is removed here.
    patterns.removeAll(QString());
    // A description with an empty pattern part matches every file instead of none.
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
  }
  return filters.join(QStringLiteral(";;"));
}

PrinterChoice RecordingMessageService::choosePrinter(QWidget*, const QStringList& printers, int) {
  // Recorded under the same kind and caption as printDialog(), but with one printer per line and
  // answered from printerChoices, not printAnswers.
  calls.push_back({MessageKind::PrintDialog, QStringLiteral("Print"), printers.join(QLatin1Char('\n'))});
  if (printerChoices.empty()) return {};
  const PrinterChoice c = printerChoices.front();
  printerChoices.pop_front();
  return c;
}

void RecordingMessageService::show(MessageKind kind, const QString& caption, const QString& text) {
  calls.push_back({kind, caption, text});
}

bool RecordingMessageService::ask(MessageKind kind, const QString& caption, const QString& text) {
  calls.push_back({kind, caption, text});
  if (answers.empty()) return defaultAnswer;
  const bool a = answers.front();
  answers.pop_front();
  return a;
}

std::unique_ptr<WaitIndicator> RecordingMessageService::createWaitIndicator(QWidget*) {
  // One entry is added per indicator, so waits[0] is the first one made, however many have been
  // destroyed since.
  waits.push_back(std::make_shared<WaitState>());
  return std::make_unique<StateWaitIndicator>(waits.back());
}

ScopedRecordingMessages::ScopedRecordingMessages() {
  auto service = std::make_unique<RecordingMessageService>();
  // The plain pointer must be taken before the move, which leaves the local one null. It stays
  // usable only while the recording service is alive.
  service_ = service.get();
  previous_ = setMessageService(std::move(service));
}

// The recording service comes back as the ignored return value and is destroyed here, so its
// recorded calls must be read before the scope ends. Nested scopes restore correctly because they
// end in reverse order.
ScopedRecordingMessages::~ScopedRecordingMessages() { setMessageService(std::move(previous_)); }

}  // namespace zvo::ui

namespace zvo::ui {

// These defaults let a service leave out dialogs it doesn't support: the caller gets accepted
// false, an empty name, no colour or a refusal, the same as when a person cancels.
PrintDialogAnswer MessageService::printDialog(QWidget*, const PrintDialogRequest&) { return {}; }
PrinterSetupAnswer MessageService::printerSetupDialog(QWidget*, const PrinterSetupRequest&) { return {}; }
QString MessageService::saveFileName(QWidget*, const SaveFileRequest&) { return {}; }
QString MessageService::openFileName(QWidget*, const OpenFileRequest&) { return {}; }
std::optional<QColor> MessageService::chooseColor(QWidget*, const QColor&) { return std::nullopt; }
ConsentAnswer MessageService::askConsent(QWidget*, const ConsentRequest&) { return {}; }

}  // namespace zvo::ui
