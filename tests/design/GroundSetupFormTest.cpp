// The background dialog: opened from the background menu, filled by keys and
// arrow clicks; the window's picture moves and resizes at once.
#include <QComboBox>
#include <functional>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "design/GroundSetupForm.h"
#include "printers/PaperGeometry.h"
#include "support/DesignFixture.h"
#include "support/KeyInput.h"
#include "support/Printers.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;

namespace {

// Starts with one embedded printer and an open window. A test loads a picture, opens the dialog
// through the menu, works its edits and buttons, and compares three places that have to agree: the
// dialog's texts, the window's BackImage and the bounds stored in the holder.
class GroundDialogTest : public DesignTest {
 protected:
  // The printer is in place before open(), so the window comes up with one. If the folder check
  // fails, SetUp ends there and no window is opened.
  void SetUp() override {
    DesignTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(1));
    open();
  }
  void TearDown() override {
    zvo::test::removeEmbeddedPrinters();
    DesignTest::TearDown();
  }
  // A picture of w x h pixels, two colours side by side, loaded from the background menu.
  void loadPicture(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    // The right half turns blue: at a width of 120, columns 0 to 59 stay green and 60 to 119 are
    // blue. A grabbed pixel then tells which part of the picture lies under it.
    for (int y = 0; y < h; ++y)
      for (int x = w / 2; x < w; ++x) picture.setPixel(x, y, qRgb(0, 0, 200));
    // The size is part of the name, so pictures of different sizes are different files, while two
    // of the same size share one.
    const QString path = dir.filePath(QStringLiteral("ground%1x%2.png").arg(w).arg(h));
    ASSERT_TRUE(picture.save(path));
    // Queued before the command is triggered, because the load command's question for a file name
    // is answered from this list.
    messages->openNames.push_back(path);
    // After the first picture the load command is the first entry of its submenu.
    (window->NLoadBKMenu ? window->NLoadBKMenu->actions().at(0) : window->MenuEntry(QStringLiteral("NLoadBK")))
        ->trigger();
    ASSERT_EQ(holder()->strBKImgRAWContent, path);
  }
  // The task's paper, and with it the printable area (the embedded printers have no margins).
  void paper(int widthMM10, int heightMM10) {
    // Both sizes are tenths of a millimetre: 1850 is 185 mm.
    call("SET_PRINT_PAGESIZE", {Variant(int32_t{1}), Variant(int32_t(widthMM10)), Variant(int32_t(heightMM10)),
                                Variant("")});
  }
  // Goes through the menu as a user does and runs the waiting events before it reads the window's
  // pointer. The dialog is freed after it closes, so callers keep the result in a QPointer, which
  // turns null by itself.
  TGroundSetupForm* openDialog() {
    window->MenuEntry(QStringLiteral("NSetupBK"))->trigger();
    QApplication::processEvents();
    return window->GroundSetupForm;
  }
  QRect picture() const { return window->BackImage->geometry(); }
  // A deferred delete waits for an event loop, and a test body runs none, so the posted deletes
  // are sent by hand. Until then a closed dialog still exists.
  static void freeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Return hands the typed text to the dialog. The new text replaces the old one: typing 50 over 1
  // shows 50, and typing nothing leaves the edit empty.
  static void enter(QLineEdit* edit, const QString& text) {
    zvo::test::focusInto(edit);
    zvo::test::typeText(edit, text);
    zvo::test::pressKey(edit, Qt::Key_Return);
  }
  static QStringList shown(const TGroundSetupForm* d) {
    return {d->LeftEdit->text(), d->TopEdit->text(), d->WidthEdit->text(), d->HeightEdit->text()};
  }
  // Deleted with its pictures when the fixture is destroyed, which is after TearDown has run.
  QTemporaryDir dir;
};

// A printer reports its printable width in whole millimetres, so at 96 pixels per inch
// 699 is the nearest width to 700 a paper gives.
TEST_F(GroundDialogTest, PrintableAreaOfTheTasksPaper) {
  // 185 mm is 185 / 25.4 * 96 = 699.2 pixels and 264.6 mm is 1000.06. The second paper's 79.5 mm
  // gives 300.5, reported as 300.
  paper(1850, 2646);
  EXPECT_EQ(GetPrinterDataScrPixs(*control->ZvoRecX), QSize(699, 1000));
  paper(1850, 795);
  EXPECT_EQ(GetPrinterDataScrPixs(*control->ZvoRecX), QSize(699, 300));
  // Without a printer the result is an empty size. Row 7 of the next test shows where the dialog
  // then takes the paper size from.
  zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(0));
  EXPECT_EQ(GetPrinterDataScrPixs(*control->ZvoRecX), QSize(0, 0));
}

// One trip through the dialog: what is set up before it opens, what the edits show at opening,
// what the user does, and what the edits, the picture and the stored mode are before and after
// closing.
struct GroundRow {
  int row;
  const char* name;
  int pictureWidth, pictureHeight;
  std::function<void()> before;  // after the picture is loaded, before the dialog opens
  QStringList opens;                             // left, top, width, height as shown
  std::function<void(TGroundSetupForm*)> act;
  QStringList shows;
  QRect live;  // the picture while the dialog is open
  const char* close;  // "OK", "Cancel" or "box"
  // After OK this equals live. After Cancel or the close box it is the picture as it was before
  // the dialog opened.
  QRect after;
  // The value is the index of the chosen radio button: 0 for image size, 1 for paper size, 2 for
  // custom size. Cancel leaves the 0 that loading the picture set.
  int tag;  // the stored size mode after closing
};

TEST_F(GroundDialogTest, PlacingAndSizingThePicture) {
  auto click = [](QAbstractButton* b) { b->click(); };
  auto custom = [](TGroundSetupForm* d) { d->RadioItems[2]->click(); };
  // A loaded picture starts at left 1, top 1 with one screen pixel for each of its own pixels.
  const QRect own(1, 1, 800, 400);
  // Rows 5 and 6 fit the 2:1 picture into the printable area. In 699 x 1000 the width decides, and
  // half of 699 ends as 350. In 699 x 300 that would be too high, so the height of 300 decides and
  // the width becomes 600.
  const GroundRow rows[] = {
      {1, "image size shows the picture's pixels; custom size shows millimetres", 800, 400, nullptr,
       {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) {
         // In image size the picture gives the numbers, so width and height show them but take no
         // input. Left and top stay open to input, as rows 4 and 11 use them in this mode.
         EXPECT_FALSE(d->WidthEdit->isEnabled());
         EXPECT_FALSE(d->HeightEdit->isEnabled());
         EXPECT_FALSE(d->UpDownWidthPanel->isEnabled());
         // The switch changes the unit and not the picture: 800 px * 25.4 / 96 = 211.7 and 400 px
         // = 105.8, shown as 212 and 106.
         custom(d);
         EXPECT_TRUE(d->WidthEdit->isEnabled());
         EXPECT_TRUE(d->HeightEdit->isEnabled());
         EXPECT_TRUE(d->UpDownHeightPanel->isEnabled());
         EXPECT_EQ(d->WidthComboBox->currentText(), QStringLiteral("mm"));
         EXPECT_EQ(d->HeightComboBox->currentText(), QStringLiteral("mm"));
       },
       {"1", "1", "212", "106"}, own, "OK", own, 2},
      {2, "a typed width keeps the ratio: 100 mm wide, 50 mm high", 800, 400, nullptr, {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) {
         custom(d);
         // 100 mm is 377.95 px, rounded to 378. The height follows at half of that, 189 px or 50
         // mm.
         enter(d->WidthEdit, QStringLiteral("100"));
       },
       {"1", "1", "100", "50"}, QRect(1, 1, 378, 189), "OK", QRect(1, 1, 378, 189), 2},
      {3, "an arrow click is 4 px in millimetres, 1 px in pixels", 800, 400, nullptr, {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) {
         custom(d);
         // The step of 4 px takes the width from 800 to 804, and the ratio takes the height from
         // 400 to 402.
         click(d->UpWidthButton);
         EXPECT_EQ(window->BackImage->geometry(), QRect(1, 1, 804, 402));
         // The unit list by its keys: back to pixels.
         zvo::test::focusInto(d->WidthComboBox);
         // Each edit has its own unit list, so the height stays in millimetres while the width
         // goes back to pixels.
         zvo::test::pressKey(d->WidthComboBox, Qt::Key_Up);
         EXPECT_EQ(d->WidthEdit->text(), QStringLiteral("804"));
         // One pixel more makes 805. Half of it, 402.5, ends as 402 in the picture and as 106 mm
         // in the height edit.
         click(d->UpWidthButton);
       },
       {"1", "1", "805", "106"}, QRect(1, 1, 805, 402), "Cancel", own, 0},
      {4, "a held arrow: the first tick sets the rate, then a step a tick, one more at release", 800, 400, nullptr,
       {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) {
         // The cast relies on the fixture having given the dialog a fake timer, so the test fires
         // each tick itself and no real time passes.
         auto* timer = static_cast<zvo::test::FakeRepeatTimer*>(d->TimerClick.get());
         QWidget* b = d->DownLeftButton;
         const QPoint at = b->mapToGlobal(QPoint(5, 5));
         // Press and release are sent apart, not as one click(), because the repeat runs only
         // between them.
         send(b, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
         EXPECT_TRUE(timer->active());
         // The timer waits 500 before its first tick. That tick just shortens the interval to 80,
         // so a brief press does not run away.
         timer->tick();
         EXPECT_EQ(timer->interval(), 80);
         EXPECT_EQ(d->intLeftPPx, 1) << "the first tick moves nothing";
         timer->tick();
         timer->tick();
         EXPECT_EQ(d->intLeftPPx, -1);
         // The release takes the last step, from -1 to -2, stops the timer and puts the interval
         // back to 500 for the next press.
         send(b, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {});
         EXPECT_FALSE(timer->active());
         EXPECT_EQ(timer->interval(), 500);
       },
       {"-2", "1", "800", "400"}, QRect(-2, 1, 800, 400), "Cancel", own, 0},
      {5, "paper size inside 699 x 1000 keeps the ratio", 800, 400,
       [&] { paper(1850, 2646); }, {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) { d->RadioItems[1]->click(); }, {"1", "1", "699", "350"}, QRect(1, 1, 699, 350), "OK",
       QRect(1, 1, 699, 350), 1},
      {6, "paper size inside 699 x 300: the height decides", 800, 400,
       [&] { paper(1850, 795); }, {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) { d->RadioItems[1]->click(); }, {"1", "1", "600", "300"}, QRect(1, 1, 600, 300), "OK",
       QRect(1, 1, 600, 300), 1},
      {7, "paper size without any printer: the paper item's script size", 200, 100,
       [&] {
         // The paper is set while a printer is still there, and then the printers go. The
         // printable area is now 0 x 0, so the size has to come from the paper item: 100 x 50 mm,
         // or 378 x 189 px.
         paper(1000, 500);
         zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(0));
       },
       {"1", "1", "200", "100"},
       [&](TGroundSetupForm* d) {
         d->RadioItems[1]->click();
         // The paper item's bounds are in tenths of a pixel, hence the division by 10.
         const TModiControl* paperItem = holder()->PaperControl.get();
         EXPECT_EQ(picture().size(), QSize(paperItem->i10DefWidth() / 10, paperItem->i10DefHeight() / 10));
       },
       {"1", "1", "378", "189"}, QRect(1, 1, 378, 189), "Cancel", QRect(1, 1, 200, 100), 0},
      {8, "a height of 0 at opening: width and height are independent", 800, 400,
       [&] { window->BackImage->setGeometry(1, 1, 800, 0); }, {"1", "1", "800", "0"},
       [&](TGroundSetupForm* d) {
         custom(d);
         // A height of 0 gives no ratio to keep, so the step of 4 px changes the width alone.
         click(d->UpWidthButton);
         EXPECT_EQ(window->BackImage->geometry(), QRect(1, 1, 804, 0));
         // 50 mm makes the height 189 px, and the width stays at 804 px, shown as 213 mm. With a
         // ratio it would have followed.
         enter(d->HeightEdit, QStringLiteral("50"));
       },
       {"1", "1", "213", "50"}, QRect(1, 1, 804, 189), "Cancel", QRect(1, 1, 800, 0), 0},
      {9, "Cancel puts a moved and resized picture back", 800, 400, nullptr, {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) {
         enter(d->LeftEdit, QStringLiteral("50"));
         // Positions are whole pixels: 60.4 becomes 60, and the edit is rewritten to show it.
         enter(d->TopEdit, QStringLiteral("60.4"));
         custom(d);
         enter(d->WidthEdit, QStringLiteral("100"));
       },
       {"50", "60", "100", "50"}, QRect(50, 60, 378, 189), "Cancel", own, 0},
      {10, "text that is no number, and empty edits, change nothing", 800, 400, nullptr, {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) {
         // Custom size comes first because width and height take no input in the other modes.
         custom(d);
         enter(d->LeftEdit, QStringLiteral("abc"));
         enter(d->TopEdit, QString());
         enter(d->WidthEdit, QStringLiteral("1x"));
         zvo::test::focusInto(d->HeightEdit);
         zvo::test::typeText(d->HeightEdit, QStringLiteral(" "));
         zvo::test::pressTab();  // leaving acts as Enter
         EXPECT_EQ(d->intLeftPPx, 1);
         EXPECT_EQ(d->intTopPPx, 1);
         // Width and height are held in tenths of a pixel, so 8000 is 800 px, while left and top
         // are whole pixels. The refused text stays in the edits, but these numbers keep their
         // last good value.
         EXPECT_EQ(d->intWidthPPx10, 8000);
         EXPECT_EQ(d->intHeightPPx10, 4000);
       },
       {"abc", "", "1x", " "}, own, "OK", own, 2},
      {11, "the close box acts as Cancel", 800, 400, nullptr, {"1", "1", "800", "400"},
       [&](TGroundSetupForm* d) {
         enter(d->LeftEdit, QStringLiteral("30"));
       },
       {"30", "1", "800", "400"}, QRect(30, 1, 800, 400), "box", own, 0},
  };
  // The rows share one window. Loading the picture again resets its bounds and the size mode, so a
  // row that ended with OK does not reach into the next one.
  for (const GroundRow& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << r.row << ": " << r.name);
    // Written again for each row because row 7 takes the printers away.
    zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(1));
    loadPicture(r.pictureWidth, r.pictureHeight);
    if (r.before) r.before();
    QPointer<TGroundSetupForm> d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(window->blGroundSetupFormShown);
    EXPECT_EQ(d->RadioGroup1Index(), 0);
    EXPECT_EQ(shown(d), r.opens);
    r.act(d);
    EXPECT_EQ(shown(d), r.shows);
    EXPECT_EQ(picture(), r.live);
    // The holder changes together with the picture and does not wait for OK, so Cancel has to put
    // back its bounds as well.
    const QRect bounds(holder()->iBackImgLeft, holder()->iBackImgTop, holder()->iBackImgWidth,
                       holder()->iBackImgHeight);
    EXPECT_EQ(bounds, r.live) << "the holder follows the picture";
    if (r.close == QLatin1String("OK"))
      d->ButtonOK->click();
    else if (r.close == QLatin1String("Cancel"))
      d->ButtonCancel->click();
    else
      d->close();
    freeClosed();
    EXPECT_FALSE(d) << "freed on close";
    EXPECT_FALSE(window->blGroundSetupFormShown);
    EXPECT_EQ(picture(), r.after);
    EXPECT_EQ(holder()->BackImageTag, r.tag);
    EXPECT_TRUE(warnings().isEmpty());
  }
}

// The dialog can resize the picture while it opens, before the user has touched anything. Cancel
// has to undo that step too, so the bounds to restore are the ones from before the opening.
TEST_F(GroundDialogTest, CancelAfterTheOpeningResizeRestoresThePicture) {
  loadPicture(800, 400);
  paper(1850, 2646);
  QPointer<TGroundSetupForm> d = openDialog();
  ASSERT_TRUE(d);
  // This first visit stores mode 1, which makes the second opening size the picture by itself.
  d->RadioItems[1]->click();
  d->ButtonOK->click();
  freeClosed();
  ASSERT_EQ(picture(), QRect(1, 1, 699, 350));
  ASSERT_EQ(holder()->BackImageTag, 1);
  // Another paper: the stored mode sizes the picture again at opening, before any ratio is known.
  paper(1850, 795);
  d = openDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->RadioGroup1Index(), 1);
  // Without a ratio the picture fills the whole printable area, 699 x 300. With the 2:1 ratio, as
  // in row 6 above, it would be 600 x 300.
  EXPECT_EQ(picture(), QRect(1, 1, 699, 300));
  EXPECT_EQ(shown(d), QStringList({"1", "1", "699", "300"}));
  EXPECT_FALSE(d->WidthEdit->isEnabled());
  d->ButtonCancel->click();
  freeClosed();
  EXPECT_EQ(picture(), QRect(1, 1, 699, 350)) << "as it was before the dialog opened";
  EXPECT_EQ(holder()->BackImageTag, 1);
}

TEST_F(GroundDialogTest, TheMenuShowsTheOneDialogAndTheWindowClosesIt) {
  loadPicture(80, 40);
  QPointer<TGroundSetupForm> d = openDialog();
  ASSERT_TRUE(d);
  enter(d->LeftEdit, QStringLiteral("20"));
  // The typed 20 tells a dialog that was merely shown from one that was filled again, which would
  // show it no differently only if the picture's place were reread, so the pointer is compared as
  // well.
  EXPECT_EQ(openDialog(), d.data()) << "a second menu click shows the same dialog";
  EXPECT_EQ(d->LeftEdit->text(), QStringLiteral("20")) << "not filled again";
  EXPECT_FALSE(d->isModal());
  EXPECT_TRUE(d->isWindow());
  EXPECT_EQ(d->parentWidget(), window.get());
  // Loading another picture closes the dialog first.
  loadPicture(60, 30);
  freeClosed();
  EXPECT_FALSE(d);
  d = openDialog();
  ASSERT_TRUE(d);
  enter(d->TopEdit, QStringLiteral("25"));
  EXPECT_EQ(picture(), QRect(1, 25, 60, 30));
  // The dialog goes with its window and counts as cancelled, so the top of 25 goes back to 1.
  window->Close();
  freeClosed();
  EXPECT_FALSE(d);
  EXPECT_FALSE(window->blGroundSetupFormShown);
  EXPECT_EQ(picture(), QRect(1, 1, 60, 30)) << "closed as by its close box";
}

TEST_F(GroundDialogTest, CaptionsAndALiveMoveInEachLanguage) {
  struct Row {
    int row;
    int language;
    const char16_t *title, *position, *custom, *width;
  };
  const Row rows[] = {
      {1, 0, u"背景图调整", u"位置", u"按原扫描件(套打用)", u"宽度："},
      {2, 1, u"Setup Background Picture", u"Position", u"Custom Size", u"Width:"},
      {3, 2, u"背景圖調整", u"位置", u"按原掃描件(套打用)", u"寬度："},
  };
  // A family unlike the usual one, set before a dialog exists, so the check below proves that the
  // dialog takes its owner's font.
  QFont owner = window->font();
  owner.setFamily(QStringLiteral("DejaVu Serif"));
  window->setFont(owner);
  loadPicture(120, 60);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    intLanguage = r.language;
    window->ApplyCaptions();  // the window in the same language
    QPointer<TGroundSetupForm> d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf16(r.title));
    EXPECT_EQ(d->GroupBox1->title(), QString::fromUtf16(r.position));
    EXPECT_EQ(d->RadioItems[2]->text(), QString::fromUtf16(r.custom));
    EXPECT_EQ(d->LabelWidth->text(), QString::fromUtf16(r.width));
    EXPECT_EQ(d->UpLeftButton->toolTip(), QStringLiteral("Alt+→"));
    EXPECT_EQ(d->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(d->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
    // At 200, 100 the 120 x 60 picture covers x 200 to 319 and y 100 to 159. Point 210, 110 is
    // then in its green half and 310, 150 in its blue half.
    enter(d->LeftEdit, QStringLiteral("200"));
    enter(d->TopEdit, QStringLiteral("100"));
    const QString suffix = QStringLiteral("-%1.png").arg(r.language);
    const QImage paperShot = grabPaper(QStringLiteral("ground-dialog-paper") + suffix);
    // Picture positions count from the scroll box, so its corner within PaperHost is added to each
    // point that is looked up in the shot.
    const QPoint origin = window->PaperScrollBox->mapTo(window->PaperHost, QPoint(0, 0));
    // The picture at its new place while the dialog is open: green on the left, blue on the right.
    EXPECT_EQ(paperShot.pixel(origin + QPoint(210, 110)), qRgb(0, 160, 0));
    EXPECT_EQ(paperShot.pixel(origin + QPoint(310, 150)), qRgb(0, 0, 200));
    // Point 20, 20 lay in the green half while the picture was still at 1, 1.
    EXPECT_NE(paperShot.pixel(origin + QPoint(20, 20)), qRgb(0, 160, 0)) << "no longer at its old place";
    EXPECT_TRUE(d->grab().toImage().save(outputFolder() + QStringLiteral("/ground-dialog") + suffix));
    // Cancel puts the picture back to 1, 1, so the next language starts from the same state.
    d->ButtonCancel->click();
    freeClosed();
    EXPECT_EQ(picture(), QRect(1, 1, 120, 60));
  }
  // The language is a global variable, so it is set back for the tests that follow.
  intLanguage = 1;
}

}  // namespace
