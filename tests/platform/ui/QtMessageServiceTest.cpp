/*
 * Checks how dialog requests are answered by three services: one that runs real Qt dialogs, a
 * headless one that answers without showing anything, and a recording one that replays queued
 * answers and keeps the requests. The Qt tests queue a driver with whenOpen and then make the
 * blocking call; the driver runs inside the dialog's event loop, finds the widgets by object name,
 * changes them and accepts or rejects, and the returned answer is checked afterwards. That order
 * matters, since nothing after the call runs until the dialog closes. The recording tests go
 * through messages() while a ScopedRecordingMessages is in place.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/ui/MessageService.h"

using namespace zvo::ui;

namespace {

// The modal dialog that is open now.
QDialog* openDialog() {
  // The active modal widget is the usual hit. The search below catches a dialog that Qt does not
  // report as such.
  if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) return d;
  // The top-level list also holds hidden widgets, so a dialog counts only if it is visible.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Runs `drive` on the dialog once it is open, the way a person would answer it.
void whenOpen(std::function<void(QDialog*)> drive) {
  // A zero timer fires when an event loop next runs, which here is the loop of the dialog the
  // caller is about to open. The function is captured by copy because the timer outlives this
  // call. It fires once, so a test that opens two dialogs calls whenOpen twice.
  QTimer::singleShot(0, [drive] {
    QDialog* d = openDialog();
    if (!d) {
      ADD_FAILURE() << "no dialog is open";
      return;
    }
    drive(d);
  });
}

// Looks a widget up by type and object name, so renaming a widget in the dialog breaks the tests.
// An ASSERT cannot be used in a function that returns a value, so a missing widget is recorded
// with its name and null is returned.
template <class T>
T* child(QDialog* d, const char* name) {
  T* w = d->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The request the print tests share. Its range 2 to 3 lies inside the allowed pages 1 to 7, and
// rangeSelected keeps its default, which the dialog shows as all pages.
PrintDialogRequest printRequest() {
  PrintDialogRequest r;
  r.printers = {QStringLiteral("Office"), QStringLiteral("Label")};
  r.current = 0;
  r.copies = 2;
  r.collate = true;
  r.minPage = 1;
  r.maxPage = 7;
  r.fromPage = 2;
  r.toPage = 3;
  return r;
}

}  // namespace

TEST(FileFilter, ConvertsPairsToQtForm) {
  // Bars separate descriptions from patterns, and semicolons between patterns become spaces. In
  // the "Spaced" row the blanks are trimmed and the empty piece after the last semicolon is
  // dropped, giving (*.a *.b). A description with a bar but no pattern matches everything with
  // (*), while text without a bar passes through unchanged.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Pictures|*.emf", "Pictures (*.emf)"},
      {"Images|*.jpg;*.png", "Images (*.jpg *.png)"},
      {"Pages|*.emf|All files|*.*", "Pages (*.emf);;All files (*.*)"},
      {"Spaced| *.a ; *.b ;", "Spaced (*.a *.b)"},
      {"No patterns|", "No patterns (*)"},
      {"Only a description", "Only a description"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(RecordingDialogs, AnswersFromQueuesAndKeepsLastRequests) {
  ScopedRecordingMessages rec;
  PrintDialogAnswer pa;
  pa.accepted = true;
  pa.printer = 1;
  pa.copies = 3;
  pa.rangeSelected = true;
  pa.fromPage = 2;
  pa.toPage = 4;
  // One answer is queued for each kind of dialog and each dialog is asked for twice, so the second
  // call meets an empty queue.
  rec->printAnswers.push_back(pa);
  PrinterSetupAnswer sa;
  sa.accepted = true;
  sa.printer = 0;
  sa.paper = QStringLiteral("A5");
  sa.orientation = 2;
  rec->setupAnswers.push_back(sa);
  rec->saveNames.push_back(QStringLiteral("/tmp/out.emf"));

  const PrintDialogAnswer p1 = messages().printDialog(nullptr, printRequest());
  EXPECT_TRUE(p1.accepted);
  EXPECT_EQ(p1.printer, 1);
  EXPECT_EQ(p1.copies, 3);
  // The range comes back as queued, 2 to 4, although the request proposed 2 to 3: the recording
  // service does not adjust answers.
  EXPECT_EQ(p1.fromPage, 2);
  EXPECT_EQ(p1.toPage, 4);
  EXPECT_FALSE(messages().printDialog(nullptr, printRequest()).accepted);  // queue empty: cancelled
  EXPECT_EQ(rec->lastPrintRequest.maxPage, 7);
  EXPECT_EQ(rec->lastPrintRequest.printers.size(), 2);

  PrinterSetupRequest setup;
  setup.printers = {QStringLiteral("Office")};
  setup.paper = QStringLiteral("A4");
  const PrinterSetupAnswer s1 = messages().printerSetupDialog(nullptr, setup);
  EXPECT_TRUE(s1.accepted);
  EXPECT_EQ(s1.paper, QStringLiteral("A5"));
  EXPECT_EQ(s1.orientation, 2);
  EXPECT_FALSE(messages().printerSetupDialog(nullptr, setup).accepted);
  EXPECT_EQ(rec->lastSetupRequest.paper, QStringLiteral("A4"));

  SaveFileRequest save;
  save.title = QStringLiteral("Save pages");
  save.filter = QStringLiteral("Pages|*.emf");
  save.proposedName = QStringLiteral("task1");
  EXPECT_EQ(messages().saveFileName(nullptr, save), QStringLiteral("/tmp/out.emf"));
  EXPECT_TRUE(messages().saveFileName(nullptr, save).isEmpty());
  EXPECT_EQ(rec->lastSaveRequest.proposedName, QStringLiteral("task1"));

  // Cancelled calls are recorded too: two print, two setup and two save calls make six, so the
  // first of each kind stands at 0, 2 and 4.
  ASSERT_EQ(rec->calls.size(), 6u);
  EXPECT_EQ(rec->calls[0].kind, MessageKind::PrintDialog);
  EXPECT_EQ(rec->calls[2].kind, MessageKind::PrinterSetupDialog);
  EXPECT_EQ(rec->calls[4].kind, MessageKind::SaveDialog);
  EXPECT_TRUE(rec->calls[0].text.contains(QStringLiteral("Label")));
  EXPECT_TRUE(rec->calls[4].text.contains(QStringLiteral("task1")));
}

TEST(HeadlessDialogs, AreCancelled) {
  // Built with true, the answer it would give to a consent question. The dialogs below are
  // cancelled all the same, as they need a choice and not a yes.
  HeadlessMessageService headless(true);
  EXPECT_FALSE(headless.printDialog(nullptr, printRequest()).accepted);
  PrinterSetupRequest setup;
  setup.printers = {QStringLiteral("Office")};
  EXPECT_FALSE(headless.printerSetupDialog(nullptr, setup).accepted);
  EXPECT_TRUE(headless.saveFileName(nullptr, SaveFileRequest{}).isEmpty());
}

TEST(QtPrintDialog, ShowsTheRequestAndAnswersTheChoice) {
  QtMessageService qt;
  // Set by the driver. Without it, a driver that did not run would take its expectations with it
  // unnoticed.
  bool seen = false;
  whenOpen([&](QDialog* d) {
    seen = true;
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    auto* printer = child<QComboBox>(d, "printer");
    auto* copies = child<QSpinBox>(d, "copies");
    auto* collate = child<QCheckBox>(d, "collate");
    auto* all = child<QRadioButton>(d, "allPages");
    auto* from = child<QSpinBox>(d, "fromPage");
    auto* to = child<QSpinBox>(d, "toPage");
    EXPECT_EQ(printer->count(), 2);
    EXPECT_EQ(copies->value(), 2);
    // With all pages chosen the range boxes are disabled but already hold the requested pages, so
    // switching to a range starts from 2 to 3.
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(from->isEnabled());
    EXPECT_EQ(from->value(), 2);
    printer->setCurrentIndex(1);
    copies->setValue(5);
    collate->setChecked(false);
    // Checking the button enables the boxes at once, while the dialog is still open.
    child<QRadioButton>(d, "pageRange")->setChecked(true);
    EXPECT_TRUE(from->isEnabled());
    from->setValue(0);   // below the first page
    to->setValue(99);    // past the last page
    d->accept();
  });
  // Blocks until the driver accepts, which is why the driver may capture this test's locals by
  // reference.
  const PrintDialogAnswer a = qt.printDialog(nullptr, printRequest());
  EXPECT_TRUE(seen);
  EXPECT_TRUE(a.accepted);
  EXPECT_EQ(a.printer, 1);
  EXPECT_EQ(a.copies, 5);
  EXPECT_FALSE(a.collate);
  EXPECT_TRUE(a.rangeSelected);
  // The 0 and 99 entered above come back as the request's minPage and maxPage.
  EXPECT_EQ(a.fromPage, 1);
  EXPECT_EQ(a.toPage, 7);
}

TEST(QtPrintDialog, RangeTypedBackwardsAndCancel) {
  QtMessageService qt;
  PrintDialogRequest r = printRequest();
  r.rangeSelected = true;
  whenOpen([](QDialog* d) {
    EXPECT_TRUE(child<QRadioButton>(d, "pageRange")->isChecked());
    // The first page is set above the last on purpose: 6 to 4 is accepted and answered in order,
    // as 4 to 6.
    child<QSpinBox>(d, "fromPage")->setValue(6);
    child<QSpinBox>(d, "toPage")->setValue(4);
    d->accept();
  });
  const PrintDialogAnswer a = qt.printDialog(nullptr, r);
  EXPECT_TRUE(a.accepted);
  EXPECT_EQ(a.fromPage, 4);
  EXPECT_EQ(a.toPage, 6);

  // The first driver is spent, so the second dialog needs its own.
  whenOpen([](QDialog* d) { d->reject(); });
  EXPECT_FALSE(qt.printDialog(nullptr, r).accepted);
  // No printers: nothing to choose, nothing shown.
  EXPECT_FALSE(qt.printDialog(nullptr, PrintDialogRequest{}).accepted);
}

TEST(QtPrinterSetupDialog, PapersFollowThePrinter) {
  QtMessageService qt;
  PrinterSetupRequest r;
  r.printers = {QStringLiteral("Office"), QStringLiteral("Label")};
  r.current = 0;
  // Keeps the printers whose papers were asked for, in order. The result {0, 1} shows one query on
  // opening and one on the change of printer, with no repeats.
  std::vector<int> asked;
  r.papersOf = [&asked](int printer) {
    asked.push_back(printer);
    return printer == 0 ? QStringList{QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("A5")}
                        : QStringList{QStringLiteral("Label 4x6"), QStringLiteral("A5")};
  };
  // Second in the first printer's list, so a dialog that merely started on the first paper would
  // be caught.
  r.paper = QStringLiteral("Letter");
  r.orientation = 2;
  whenOpen([](QDialog* d) {
    auto* paper = child<QComboBox>(d, "paper");
    EXPECT_EQ(paper->count(), 3);
    EXPECT_EQ(paper->currentText(), QStringLiteral("Letter"));
    EXPECT_TRUE(child<QRadioButton>(d, "landscape")->isChecked());
    paper->setCurrentIndex(2);  // A5, which the other printer has too
    // Switching the printer refills the paper list, and the choice is carried over by name: A5 is
    // at index 2 of the old list and index 1 of the new one, where index 2 does not exist.
    child<QComboBox>(d, "printer")->setCurrentIndex(1);
    EXPECT_EQ(paper->count(), 2);
    EXPECT_EQ(paper->itemText(0), QStringLiteral("Label 4x6"));
    EXPECT_EQ(paper->currentText(), QStringLiteral("A5"));
    child<QRadioButton>(d, "portrait")->setChecked(true);
    d->accept();
  });
  const PrinterSetupAnswer a = qt.printerSetupDialog(nullptr, r);
  EXPECT_TRUE(a.accepted);
  EXPECT_EQ(a.printer, 1);
  EXPECT_EQ(a.paper, QStringLiteral("A5"));
  // Orientation counts from 1: the request's 2 showed as landscape, and portrait is answered as 1.
  EXPECT_EQ(a.orientation, 1);
  EXPECT_EQ(asked, (std::vector<int>{0, 1}));
}

TEST(QtSaveDialog, FilterSuffixAndProposedName) {
  QtMessageService qt;
  QTemporaryDir dir;
  SaveFileRequest r;
  r.title = QStringLiteral("Save pages");
  r.filter = QStringLiteral("Pages|*.emf|Pictures|*.jpg;*.png");
  // A full path: its folder becomes the dialog's folder and the name field shows just task1.emf.
  r.proposedName = dir.filePath(QStringLiteral("task1.emf"));
  // Given with its dot, while Qt's default suffix is held without one, hence "emf" in the check
  // below.
  r.defaultExtension = QStringLiteral(".emf");
  whenOpen([](QDialog* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->windowTitle(), QStringLiteral("Save pages"));
    EXPECT_EQ(fd->nameFilters(), (QStringList{QStringLiteral("Pages (*.emf)"), QStringLiteral("Pictures (*.jpg *.png)")}));
    EXPECT_EQ(fd->defaultSuffix(), QStringLiteral("emf"));
    EXPECT_FALSE(fd->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
    // This is the name field inside Qt's own file dialog. A native system dialog would have no
    // such child, so the test also depends on the Qt one being used.
    auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("task1.emf"));
    edit->setText(QStringLiteral("report"));  // no suffix: the default one is added
    d->accept();  // the file dialog checks the name as its Save button would
  });
  // The bare name typed above gains both the folder of the proposed name and the default suffix.
  EXPECT_EQ(qt.saveFileName(nullptr, r), dir.filePath(QStringLiteral("report.emf")));

  whenOpen([](QDialog* d) { d->reject(); });
  EXPECT_TRUE(qt.saveFileName(nullptr, r).isEmpty());
}

namespace {

TEST(QtOpenDialog, FilterPresetAndPicturePreview) {
  QtMessageService qt;
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("logo.png"));
  {
    // The file must exist, because the dialog accepts existing files only. It is left empty, so
    // the preview is given a picture that cannot be decoded. The inner block closes it before the
    // dialog opens.
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  OpenFileRequest r;
  // The description already shows its pattern, and the conversion adds the pattern again without
  // looking: "All (*.png) (*.png)".
  r.filter = QStringLiteral("All (*.png)|*.png");
  r.proposedName = picture;
  r.picture = true;
  whenOpen([](QDialog* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(fd->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(fd->nameFilters(), QStringList{QStringLiteral("All (*.png) (*.png)")});
    EXPECT_NE(fd->findChild<QLabel*>(QStringLiteral("preview")), nullptr);
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    // Accepted with nothing typed, so the answer can come only from the proposed name.
    d->accept();
  });
  EXPECT_EQ(qt.openFileName(nullptr, r), picture);
  // The plain dialog has no preview; cancelled it answers nothing.
  r.picture = false;
  whenOpen([](QDialog* d) {
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("preview")), nullptr);
    d->reject();
  });
  EXPECT_TRUE(qt.openFileName(nullptr, r).isEmpty());
}

TEST(QtColorDialog, StartsOnTheColourAndAnswersTheChoice) {
  QtMessageService qt;
  whenOpen([](QDialog* d) {
    auto* cd = qobject_cast<QColorDialog*>(d);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->currentColor(), QColor(255, 0, 0));
    // Three different channel values, so a swap of red and blue on the way out would show.
    cd->setCurrentColor(QColor(0x12, 0xAB, 0xEF));
    d->accept();
  });
  EXPECT_EQ(qt.chooseColor(nullptr, QColor(255, 0, 0)), std::optional(QColor(0x12, 0xAB, 0xEF)));
  // Cancelling gives no colour at all, which a caller can tell from choosing the starting colour
  // again.
  whenOpen([](QDialog* d) { d->reject(); });
  EXPECT_EQ(qt.chooseColor(nullptr, QColor(255, 0, 0)), std::nullopt);
}

TEST(ConsentDialogs, QtRunsTheSystemsDialogHeadlessAnswersRecordingQueues) {
  ConsentRequest r;
  r.resource = QStringLiteral("/tmp/a.txt");
  r.host = QStringLiteral("shop.example");
  int shown = 0;
  // Stands in for the system's own dialog and counts its runs. The count reaches 1 with the Qt
  // service and must still be 1 after the headless and recording ones.
  r.dialog = [&shown] {
    ++shown;
    return ConsentAnswer{true, true};
  };
  QtMessageService qt;
  const ConsentAnswer a = qt.askConsent(nullptr, r);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(a.allowed && a.always);
  // Headless: the fixed answer, never remembered, and the system's dialog never shown.
  for (bool answer : {true, false}) {
    HeadlessMessageService headless(answer);
    const ConsentAnswer h = headless.askConsent(nullptr, r);
    EXPECT_EQ(h.allowed, answer);
    EXPECT_FALSE(h.always);
    EXPECT_TRUE(headless.openFileName(nullptr, OpenFileRequest{}).isEmpty());
    EXPECT_EQ(headless.chooseColor(nullptr, QColor(1, 2, 3)), std::nullopt);
  }
  EXPECT_EQ(shown, 1);
  // Recording: the queue, then the default; the request kept.
  ScopedRecordingMessages rec;
  // Allowed, but not for always. One entry serves the first call, and the second falls to the
  // default.
  rec->consents = {{true, false}};
  EXPECT_TRUE(messages().askConsent(nullptr, r).allowed);
  EXPECT_FALSE(messages().askConsent(nullptr, r).allowed) << "refused once the queue is empty";
  EXPECT_EQ(rec->lastConsentRequest.resource, r.resource);
  ASSERT_EQ(rec->calls.size(), 2u);
  EXPECT_EQ(rec->calls[0].kind, MessageKind::ConsentDialog);
  EXPECT_EQ(shown, 1);
}

}  // namespace
