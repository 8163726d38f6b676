#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace zvo::ui {

enum class MessageKind {
  Warning, Information, QuestionYesNo, QuestionOkCancel, PrintDialog, PrinterSetupDialog, SaveDialog,
  OpenDialog, ColorDialog, ConsentDialog
};

// A small progress window with a caption (the wait window's face).
class WaitIndicator {
 public:
  virtual ~WaitIndicator() = default;
  virtual void setCaption(const QString& caption) = 0;
  virtual QString caption() const = 0;
  virtual void setMaximum(int max) = 0;
  virtual int maximum() const = 0;
  virtual void setPosition(int pos) = 0;
  virtual int position() const = 0;
  virtual void step() = 0;         // one step forward, repainted at once
  virtual void showModeless() = 0;
  virtual void hide() = 0;
  virtual bool isVisible() const = 0;
};

// What the print dialog asks: a printer of a list, copies and collation.
struct PrinterChoice {
  int printer = -1;  // position in the list; -1 when cancelled
  int copies = 1;
  bool collate = true;
};

// The print dialog with a page range. Printers are positions in the list.
struct PrintDialogRequest {
  QStringList printers;
  int current = 0;
  int copies = 1;
  bool collate = true;
  int minPage = 1, maxPage = 1;  // the pages that can be chosen
  int fromPage = 1, toPage = 1;
  bool rangeSelected = false;  // the page-range option starts selected
};
struct PrintDialogAnswer {
  bool accepted = false;
  int printer = -1;
  int copies = 1;
  bool collate = true;
  bool rangeSelected = false;
  int fromPage = 1, toPage = 1;
};

// The printer setup dialog: printer, paper and orientation together.
struct PrinterSetupRequest {
  QStringList printers;
  int current = 0;
  // The paper names of the printer at a position (the dialog refreshes its list
  // when the printer changes).
  std::function<QStringList(int printer)> papersOf;
  QString paper;        // the current paper's name
  int orientation = 1;  // 1 portrait, 2 landscape
};
struct PrinterSetupAnswer {
  bool accepted = false;
  int printer = -1;
  QString paper;
  int orientation = 1;
};

// The save-file dialog. filter is in the "Description|*.a;*.b" form.
struct SaveFileRequest {
  QString title;
  QString filter;
  QString proposedName;
  QString defaultExtension;  // with its point, e.g. ".emf"
};

// The open-file dialog; picture adds a preview of the chosen picture.
// filter is in the "Description|*.a;*.b" form.
struct OpenFileRequest {
  QString title;
  QString filter;
  QString proposedName;
  bool picture = false;
};

// The question whether a page may use a local resource (a file, a port). The
// texts are the dialog's own, in the interface language; `dialog` shows the
// system's own window and answers it (the Qt service runs it).
struct ConsentAnswer {
  bool allowed = false;
  bool always = false;  // allowed and to be remembered for the page's host
};
struct ConsentRequest {
  QString caption;
  QString question;
  QString resource;  // the file's full name as the user reads it
  QString host;      // the page's host text
  QString afterHost;
  QString always;
  QString allow;
  QString refuse;
  std::function<ConsentAnswer()> dialog;
};

// Every message box, question, dialog and wait window of the system goes through
// the current service, so that tests and headless runs never wait for a person.
class MessageService {
 public:
  virtual ~MessageService() = default;
  // Warning and Information: top-most box with one OK button.
  virtual void show(MessageKind kind, const QString& caption, const QString& text) = 0;
  // Questions: true for Yes / OK.
  virtual bool ask(MessageKind kind, const QString& caption, const QString& text) = 0;
  virtual std::unique_ptr<WaitIndicator> createWaitIndicator(QWidget* owner) = 0;
  // The print dialog; starts on the printer at `current`.
  virtual PrinterChoice choosePrinter(QWidget* owner, const QStringList& printers, int current) = 0;
  // The dialogs below are cancelled unless a service answers them.
  virtual PrintDialogAnswer printDialog(QWidget* owner, const PrintDialogRequest& request);
  virtual PrinterSetupAnswer printerSetupDialog(QWidget* owner, const PrinterSetupRequest& request);
  // The chosen file's full name; empty when cancelled. The dialog asks before
  // it overwrites a file.
  virtual QString saveFileName(QWidget* owner, const SaveFileRequest& request);
  // The chosen file's full name; empty when cancelled.
  virtual QString openFileName(QWidget* owner, const OpenFileRequest& request);
  // The chosen colour; none when cancelled.
  virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial);
  // Refused (not allowed) unless a service answers it.
  virtual ConsentAnswer askConsent(QWidget* owner, const ConsentRequest& request);
};

// The process's service; the Qt one until another is installed.
MessageService& messages();
// Installs a service; returns the previous one (so a test can restore it).
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service);

// Qt boxes: top-most, texts shown as plain text, never rich text.
class QtMessageService : public MessageService {
 public:
  void show(MessageKind kind, const QString& caption, const QString& text) override;
  bool ask(MessageKind kind, const QString& caption, const QString& text) override;
  std::unique_ptr<WaitIndicator> createWaitIndicator(QWidget* owner) override;
  PrinterChoice choosePrinter(QWidget* owner, const QStringList& printers, int current) override;
  PrintDialogAnswer printDialog(QWidget* owner, const PrintDialogRequest& request) override;
  PrinterSetupAnswer printerSetupDialog(QWidget* owner, const PrinterSetupRequest& request) override;
  QString saveFileName(QWidget* owner, const SaveFileRequest& request) override;
  QString openFileName(QWidget* owner, const OpenFileRequest& request) override;
  std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
  ConsentAnswer askConsent(QWidget* owner, const ConsentRequest& request) override;
};

// A "Description|*.a;*.b|Other|*.c" filter in the file dialog's form:
// "Description (*.a *.b);;Other (*.c)".
QString qtFileFilter(const QString& filter);

// No person to answer: boxes go to standard error with their caption,
// questions get a fixed answer.
class HeadlessMessageService : public MessageService {
 public:
  explicit HeadlessMessageService(bool answer) : answer_(answer) {}
  void show(MessageKind kind, const QString& caption, const QString& text) override;
  bool ask(MessageKind kind, const QString& caption, const QString& text) override;
  std::unique_ptr<WaitIndicator> createWaitIndicator(QWidget* owner) override;
  // Dialogs are cancelled.
  PrinterChoice choosePrinter(QWidget* owner, const QStringList& printers, int current) override;
  PrintDialogAnswer printDialog(QWidget* owner, const PrintDialogRequest& request) override;
  PrinterSetupAnswer printerSetupDialog(QWidget* owner, const PrinterSetupRequest& request) override;
  QString saveFileName(QWidget* owner, const SaveFileRequest& request) override;
  QString openFileName(QWidget* owner, const OpenFileRequest& request) override;
  std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
  // The fixed answer, never remembered.
  ConsentAnswer askConsent(QWidget* owner, const ConsentRequest& request) override;

 private:
  bool answer_;
};

// For tests: records every call and answers questions from a queue.
class RecordingMessageService : public MessageService {
 public:
  struct Call {
    MessageKind kind;
    QString caption;
    QString text;
  };
  struct WaitState {
    QString caption;
    int maximum = 100;
    int position = 0;
    bool visible = false;
  };

  void show(MessageKind kind, const QString& caption, const QString& text) override;
  bool ask(MessageKind kind, const QString& caption, const QString& text) override;
  std::unique_ptr<WaitIndicator> createWaitIndicator(QWidget* owner) override;
  PrinterChoice choosePrinter(QWidget* owner, const QStringList& printers, int current) override;
  PrintDialogAnswer printDialog(QWidget* owner, const PrintDialogRequest& request) override;
  PrinterSetupAnswer printerSetupDialog(QWidget* owner, const PrinterSetupRequest& request) override;
  QString saveFileName(QWidget* owner, const SaveFileRequest& request) override;
  QString openFileName(QWidget* owner, const OpenFileRequest& request) override;
  std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
  ConsentAnswer askConsent(QWidget* owner, const ConsentRequest& request) override;

  std::vector<Call> calls;
  std::deque<PrinterChoice> printerChoices;  // consumed front first; cancelled when empty
  // Answers of the dialogs, consumed front first; cancelled (empty name) when empty.
  std::deque<PrintDialogAnswer> printAnswers;
  std::deque<PrinterSetupAnswer> setupAnswers;
  std::deque<QString> saveNames;
  std::deque<QString> openNames;
  std::deque<std::optional<QColor>> colors;
  std::deque<ConsentAnswer> consents;  // defaultConsent when empty
  ConsentAnswer defaultConsent;        // refused unless a test sets it
  // The last request of each dialog.
  PrintDialogRequest lastPrintRequest;
  PrinterSetupRequest lastSetupRequest;
  SaveFileRequest lastSaveRequest;
  OpenFileRequest lastOpenRequest;
  QColor lastInitialColor;
  ConsentRequest lastConsentRequest;
  std::deque<bool> answers;    // consumed front first
  bool defaultAnswer = false;  // when the queue is empty
  // State of the wait indicators made, in creation order (they stay valid after the indicator is gone).
  std::vector<std::shared_ptr<WaitState>> waits;
};

// Installs a RecordingMessageService for the lifetime of the object.
class ScopedRecordingMessages {
 public:
  ScopedRecordingMessages();
  ~ScopedRecordingMessages();
  RecordingMessageService& operator*() const { return *service_; }
  RecordingMessageService* operator->() const { return service_; }

 private:
  RecordingMessageService* service_;
  std::unique_ptr<MessageService> previous_;
};

}  // namespace zvo::ui
