// The chart style dialog over a chart item of the design window: opened by a double click on
// the chart, every change shows in the chart at once, OK keeps it, closing otherwise gives the
// chart and its style record back.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include "design/PropertyDialog.h"
#include "design/SetChartStyleUnit.h"
#include "support/DesignFixture.h"
#include "support/Widgets.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;

namespace {

// Shared steps for the dialog tests: building charts, opening the dialog by a double click,
// answering the colour dialog, and capturing a chart as pixels and as text. The two captures
// complement each other, because a style field can be wrong without changing the picture.
class ChartStyleTest : public DesignTest {
 public:
  // The colour dialog answers the colour when the panel is clicked.
  void chooseColor(ColorPanel* p, const QColor& c) {
    // The answer is queued before the click, since the colour dialog is asked while the click is
    // being handled. A panel clicked with nothing queued behaves like a cancelled colour dialog.
    messages->colors.push_back(c);
    clickPanel(p);
  }

 protected:
  // A demo chart of the kinds (no table), its series built as an output builds them.
  TModiControl* addChart(int top, int left, const char* kinds = "1") {
    // The item is appended, so the last index is the new chart. Tests call this both before and
    // after open().
    call("ADD_PRINT_CHART", {Variant(int32_t(top)), Variant(int32_t(left)), Variant(int32_t{300}),
                             Variant(int32_t{200}), Variant(kinds), Variant("")});
    TModiControl* m = holder()->Item(holder()->ItemCount() - 1);
    // No table is passed, so the series come from the demo data.
    m->ChartControl()->CreateChartSeries(nullptr, QStringLiteral(" "));
    window->SyncViews();
    return m;
  }
  // A chart as a table of two rows builds it: a bar and a line series.
  TModiControl* addTwoSeriesChart(int top, int left) {
    // The "1-0" lists one kind per series: getSerieType picks entry 0, a bar, for the first row
    // and entry 1, a line, for the second.
    call("ADD_PRINT_CHART", {Variant(int32_t(top)), Variant(int32_t(left)), Variant(int32_t{300}),
                             Variant(int32_t{200}), Variant("1-0"), Variant("")});
    TModiControl* m = holder()->Item(holder()->ItemCount() - 1);
    TZvoChart* chart = m->ChartControl();
    const double values[2][4] = {{30, 50, 20, 40}, {10, 35, 45, 25}};
    for (int r = 0; r < 2; ++r) {
      zvo::chart::Series& s = chart->chart().addSeries(TZvoChart::CreateOneSerie(TZvoChart::getSerieType("1-0", r)));
      // The labels are made from the values, so 30 is labelled "Q30".
      for (double v : values[r]) s.add(v, QStringLiteral("Q%1").arg(int(v)));
    }
    // The series were added by hand rather than by CreateChartSeries, so the style is applied by
    // hand as well, once both exist.
    chart->setMainChartStyle();
    window->SyncViews();
    return m;
  }
  // The user's double click on the chart.
  TSetChartStyleForm* dblClick(TModiControl* m) {
    QWidget* w = m->ChartControl()->MainChart;
    send(w, QEvent::MouseButtonDblClick, w->mapToGlobal(QPoint(20, 20)), Qt::LeftButton, Qt::LeftButton, {});
    zvo::test::settle();
    return window->SetChartStyleForm.data();
  }
  static QImage pixels(TModiControl* m) { return m->ChartControl()->MainChart->grab().toImage(); }
  // A dialog released with deleteLater lives until its deferred delete event is handled. Sending
  // those events now makes the window's pointer and any QPointer go null before they are checked.
  // A plain pointer to a closed dialog must not be used after this call.
  static void freeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // A press alone is enough to set off a colour panel.
  void clickPanel(ColorPanel* p) {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), p->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(p, &down);
  }
  // The positional style string of a record.
  static QString styleText(const TChartStyle& s) {
    // The style string is produced by the chart and not by the record, so a temporary chart
    // carries a copy of the record.
    TZvoChart probe;
    probe.ChartStyle = s;
    return probe.ChartStyleSS();
  }
  // The record as text, for comparisons.
  static QString record(const TChartStyle& s) {
    // Colours are listed both as text and as number, so a restore that misses one of the two forms
    // is noticed. A field added to TChartStyle is covered only if it is added here or is part of
    // the style string.
    return QStringList{s.strAxisLeftTitle, s.strAxisBottomTitle, s.strAxisTopTitle, s.strAxisRightTitle, s.strTitle,
                       s.strFoot, s.strGradientStartColor, s.strGradientEndColor, s.strSeriesMarkColor,
                       s.strWallLeftColor, s.strWallBottomColor, s.strWallBackColor}
               .join('|') +
           QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8|")
               .arg(s.iSeriesMarkColor)
               .arg(s.i3Dimmention)
               .arg(s.iWallLeftColor)
               .arg(s.iWallBottomColor)
               .arg(s.iWallBackColor)
               .arg(s.iGradientStartColor)
               .arg(s.iGradientEndColor)
               .arg(s.iRotation) +
           styleText(s) +
           QStringLiteral("|%1|%2|%3|%4").arg(s.cSeriesMarkColor).arg(s.curMarksStyle).arg(s.blMarksVisible).arg(s.blMarkTransparent);
  }
};

// One change made through the dialog's controls. It is run twice per row, once to be cancelled and
// once to be kept, each time on a newly opened dialog. It has to differ from the state the dialog
// opens on, because a Qt scroll bar or edit field reports no change when given the value it
// already has.
struct LiveCase {
  int row;
  const char* what;
  std::function<void(ChartStyleTest&, TSetChartStyleForm*)> change;
};

// Each row makes its own chart and goes through the dialog twice. The first pass cancels and must
// restore everything; the second repeats the change from that restored state and confirms it.
TEST_F(ChartStyleTest, LiveChangesShowAtOnceOKKeepsThemAndCancelGivesThePixelsBack) {
  open();
  const std::vector<LiveCase> cases = {
      {1, "mark style Hidden", [](ChartStyleTest&, TSetChartStyleForm* d) { d->RadioMarkStyle->button(0)->click(); }},
      {2, "left wall colour",
       [](ChartStyleTest& t, TSetChartStyleForm* d) { t.chooseColor(d->LeftWallColor, QColor(255, 0, 0)); }},
      {3, "3D scroll bar", [](ChartStyleTest&, TSetChartStyleForm* d) { d->ScrollBar3D->setValue(60); }},
      {4, "rotation", [](ChartStyleTest&, TSetChartStyleForm* d) { d->ScrollBarR->setValue(300); }},
      {5, "left wall size", [](ChartStyleTest&, TSetChartStyleForm* d) { d->ScrollBarLeftWall->setValue(8); }},
      {6, "title", [](ChartStyleTest&, TSetChartStyleForm* d) { d->EditTitle->setText(QStringLiteral("Sales")); }},
      {7, "foot and left caption",
       [](ChartStyleTest&, TSetChartStyleForm* d) {
         // Two edits in one change, so Cancel has to undo more than the last one.
         d->EditFoot->setText(QStringLiteral("foot"));
         d->EditLeftAx->setText(QStringLiteral("units"));
       }},
      {8, "gradient", [](ChartStyleTest&, TSetChartStyleForm* d) { d->RadioGradientDirection->button(3)->click(); }},
      {9, "legend hidden", [](ChartStyleTest&, TSetChartStyleForm* d) { d->RadioLegTextStyle->button(0)->click(); }},
      {10, "bottom axis hidden", [](ChartStyleTest&, TSetChartStyleForm* d) { d->RadioBottomAx->button(0)->click(); }},
      {11, "back wall colour",
       [](ChartStyleTest& t, TSetChartStyleForm* d) { t.chooseColor(d->BackWallColor, QColor(255, 255, 0)); }},
      {12, "transparent marks",
       [](ChartStyleTest&, TSetChartStyleForm* d) { d->RadioMarkTransparent->button(1)->click(); }},
      {13, "walls off", [](ChartStyleTest&, TSetChartStyleForm* d) { d->ScrollBarLeftWall->setValue(0); }},
      {14, "marks colour",
       [](ChartStyleTest& t, TSetChartStyleForm* d) { t.chooseColor(d->SeriesMarkColor, QColor(0, 255, 255)); }},
      {15, "gradient colours",
       [](ChartStyleTest& t, TSetChartStyleForm* d) {
         d->RadioGradientDirection->button(1)->click();
         t.chooseColor(d->GradientStartColor, QColor(0, 0, 128));
       }},
  };
  for (const LiveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.what);
    // A bar and a line series: their marks differ (bars show them, lines not).
    TModiControl* m = addTwoSeriesChart(20, 20);
    // Cancel: the chart and its record as before.
    const QImage before = pixels(m);
    // Taken before the dialog opens, as the reference for the live picture of the paper below.
    const QImage paper = grabPaper(QStringLiteral("chart-style-before.png"));
    const QString saved = record(m->ChartControl()->ChartStyle);
    TSetChartStyleForm* d = dblClick(m);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(window->blSetChartStyleShown);
    c.change(*this, d);
    // The chart widget is checked first and the paper around it next, since a change could reach
    // one and not the other.
    EXPECT_NE(pixels(m), before) << "shown before OK";
    EXPECT_NE(grabPaper(QStringLiteral("chart-style-live-%1.png").arg(c.row)), paper) << "the paper shows it";
    d->ButtonCancel->click();
    // Compared before the dialog is freed: the chart is restored by the click itself, not by the
    // dialog's destruction.
    EXPECT_EQ(pixels(m), before);
    EXPECT_EQ(record(m->ChartControl()->ChartStyle), saved);
    EXPECT_FALSE(window->blSetChartStyleShown);
    freeClosed();
    EXPECT_EQ(window->SetChartStyleForm, nullptr) << "freed on close";
    // OK keeps the change.
    d = dblClick(m);
    ASSERT_NE(d, nullptr);
    c.change(*this, d);
    // Captured before OK is pressed, so that OK may neither add to the live state nor lose any of
    // it.
    const QImage changed = pixels(m);
    const QString kept = record(m->ChartControl()->ChartStyle);
    d->ButtonOK->click();
    freeClosed();
    EXPECT_EQ(pixels(m), changed);
    EXPECT_EQ(record(m->ChartControl()->ChartStyle), kept);
    // A change that only repainted the chart without reaching its record would pass the
    // comparisons above, and fails here.
    EXPECT_NE(kept, saved);
  }
}

TEST_F(ChartStyleTest, TheCloseBoxAndEscapeCancelToo) {
  TModiControl* m = addChart(20, 20);
  open();
  // Row 1 closes the dialog as the close box does, and row 2 presses Escape. Row 2 also depends on
  // row 1 having restored the marks: were they still hidden, hiding them again would change no
  // pixel.
  for (int row = 1; row <= 2; ++row) {
    SCOPED_TRACE(row);
    const QImage before = pixels(m);
    TSetChartStyleForm* d = dblClick(m);
    ASSERT_NE(d, nullptr);
    d->RadioMarkStyle->button(0)->click();
    ASSERT_NE(pixels(m), before);
    if (row == 1) {
      d->close();
    } else {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // Sent to the dialog directly, so the test does not depend on which widget has the focus.
      QApplication::sendEvent(d, &esc);
    }
    EXPECT_EQ(pixels(m), before);
    EXPECT_FALSE(window->blSetChartStyleShown);
    freeClosed();
    EXPECT_EQ(window->SetChartStyleForm, nullptr);
  }
}

TEST_F(ChartStyleTest, TheDialogOpensOnTheChartsStateAndIgnoresItsOwnFilling) {
  struct Case {
    int row;
    // The string is read by character position, and a dash leaves that setting automatic. In
    // "0-5---0-40" position 0 gives left axis 0, position 2 top axis 5, position 6 marks 0, and
    // positions 8 and 9 the 3D value 40. In "----3-----07" position 4 gives legend 3 and positions
    // 10 and 11 wall size 7.
    const char* style;  // ChartStyle set before opening
    // What the controls must show on opening: radio indexes first, then scroll bar values. A wall
    // value of 1 stands for walls on without a size, and 0 for walls off.
    int left, top, marks, legend, threeD, wall;
  };
  // Demo bars: left and bottom axes shown in the automatic style, top and right hidden, marks
  // shown as values, the legend plain, 3D 15 %, walls on with no size.
  const Case cases[] = {
      {1, "", 1, 0, 1, 1, 15, 1},
      {2, "0-5---0-40", 0, 5, 0, 1, 40, 1},
      {3, "----3-----07", 1, 0, 1, 3, 15, 7},
      {4, "----------00", 1, 0, 1, 1, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Each row's chart is placed 10 lower than the one before.
    TModiControl* m = addChart(20, 20 + 10 * c.row);
    m->ChartControl()->setChartStyle(QString::fromLatin1(c.style));
    open();
    TSetChartStyleForm* d = dblClick(m);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->RadioLeftAx->ItemIndex(), c.left);
    EXPECT_EQ(d->RadioTopAx->ItemIndex(), c.top);
    EXPECT_EQ(d->RadioMarkStyle->ItemIndex(), c.marks);
    EXPECT_EQ(d->RadioLegTextStyle->ItemIndex(), c.legend);
    EXPECT_EQ(d->ScrollBar3D->value(), c.threeD);
    EXPECT_EQ(d->ScrollBar3D->toolTip(), QString::number(c.threeD));
    EXPECT_EQ(d->ScrollBarLeftWall->value(), c.wall);
    // A checked box means the wall has no colour of its own, which holds for all these styles.
    EXPECT_TRUE(d->CheckLeftWallColor->isChecked());
    d->ButtonCancel->click();
    freeClosed();
    // The window is opened anew for each row, so it is closed here.
    window->Close();
  }
  // Before it is shown the dialog's controls change nothing.
  TModiControl* m = addChart(20, 20);
  open();
  const QString saved = record(m->ChartControl()->ChartStyle);
  // Built by hand and never shown, which is the state the dialog is in while it fills its own
  // controls.
  auto* d = new TSetChartStyleForm(window.get());
  // With a chart attached, an unchanged record proves that the controls held back, not that they
  // had nothing to write to.
  d->selZvoChart = m->ChartControl();
  d->RadioMarkStyle->button(0)->click();
  d->ScrollBar3D->setValue(70);
  d->EditTitle->setText(QStringLiteral("x"));
  d->CheckLeftWallColor->setChecked(false);
  EXPECT_EQ(record(m->ChartControl()->ChartStyle), saved);
  EXPECT_EQ(d->ScrollBar3D->toolTip(), QStringLiteral("70")) << "the hint follows the bar always";
  // Deleting a dialog that was never shown must not write to the chart either.
  delete d;
  EXPECT_EQ(record(m->ChartControl()->ChartStyle), saved);
}

TEST_F(ChartStyleTest, RotationElevationAndTheWallBoxes) {
  TModiControl* m = addChart(20, 20);
  open();
  TZvoChart* chart = m->ChartControl();
  TSetChartStyleForm* d = dblClick(m);
  ASSERT_NE(d, nullptr);
  // Up to 360 the bar's value is a real rotation; 361, one step further, switches to the
  // orthogonal view instead.
  d->ScrollBarR->setValue(300);
  EXPECT_EQ(chart->ChartStyle.iRotation, 300);
  EXPECT_FALSE(chart->chart().view3DOptions().orthogonal);
  d->ScrollBarR->setValue(361);
  EXPECT_TRUE(chart->chart().view3DOptions().orthogonal) << "the right end is the orthogonal view";
  d->ScrollBarE->setValue(300);
  EXPECT_EQ(d->ScrollBarR->value(), 360) << "an elevation leaves the orthogonal view";
  EXPECT_EQ(chart->ChartStyle.iRotation, 360);
  EXPECT_EQ(chart->ChartStyle.iElevation, 300);
  EXPECT_FALSE(chart->chart().view3DOptions().orthogonal);
  // Thirteen dashes for settings left automatic, then three digits each for rotation 360 and
  // elevation 300.
  EXPECT_EQ(chart->ChartStyleSS(), QStringLiteral("-------------360300"));
  // The wall boxes: unchecked fills the wall with the panel's colour, checked empties it again.
  struct Box {
    // Ties together what belongs to one wall, so that a single loop can test all three. The member
    // pointer selects the wall's colour text in the chart's record, and the reference reads the
    // live wall, so both show the state after each click.
    int row;
    QCheckBox* box;
    ColorPanel* panel;
    QString TChartStyle::*text;
    const zvo::chart::Wall& wall;
  };
  const Box boxes[] = {
      {1, d->CheckLeftWallColor, d->LeftWallColor, &TChartStyle::strWallLeftColor, chart->chart().leftWall},
      {2, d->CheckBottomWallColor, d->BottomWallColor, &TChartStyle::strWallBottomColor, chart->chart().bottomWall},
      {3, d->CheckBackWallColor, d->BackWallColor, &TChartStyle::strWallBackColor, chart->chart().backWall},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.row);
    b.box->setChecked(false);
    // QColor::name writes lower-case hex digits while the record holds upper case, hence the
    // conversion.
    EXPECT_EQ(chart->ChartStyle.*b.text, b.panel->color().name(QColor::HexRgb).toUpper());
    EXPECT_TRUE(b.wall.solid);
    b.box->setChecked(true);
    // Checking the box clears the stored colour; the panel's colour is not kept in the record.
    EXPECT_EQ(chart->ChartStyle.*b.text, QString());
    EXPECT_FALSE(b.wall.solid);
  }
  // A cancelled colour dialog changes nothing; a chosen colour unchecks the wall's box.
  clickPanel(d->BottomWallColor);
  EXPECT_EQ(chart->ChartStyle.strWallBottomColor, QString());
  EXPECT_TRUE(d->CheckBottomWallColor->isChecked());
  EXPECT_EQ(messages->lastInitialColor, QColor(255, 255, 255)) << "starts at the panel's colour";
  // With an answer queued, the same click now counts as choosing a colour.
  messages->colors.push_back(QColor(0, 0, 255));
  clickPanel(d->BottomWallColor);
  EXPECT_EQ(chart->ChartStyle.strWallBottomColor, QStringLiteral("#0000FF"));
  // Choosing a colour unchecks the box without a click on it, as a coloured wall is no longer an
  // empty one.
  EXPECT_FALSE(d->CheckBottomWallColor->isChecked());
  messages->colors.push_back(QColor(0, 128, 0));
  clickPanel(d->SeriesMarkColor);
  EXPECT_EQ(chart->ChartStyle.strSeriesMarkColor, QStringLiteral("#008000"));
  // The colour has to arrive in the chart's series as well as in the record's text.
  EXPECT_EQ(chart->chart().series(0).marks.backColor, zvo::gdi::rgb(0, 128, 0));
  d->ButtonOK->click();
}

TEST_F(ChartStyleTest, ASecondChartsDoubleClickCancelsTheFirstDialog) {
  TModiControl* a = addChart(20, 20);
  // The second chart is a pie, placed below the first so that the two do not overlap.
  TModiControl* b = addChart(240, 20, "5");
  open();
  const QImage before = pixels(a);
  // Guarded, because the second double click makes the window free this dialog; the pointer going
  // null is what is checked below.
  QPointer<TSetChartStyleForm> first = dblClick(a);
  ASSERT_NE(first, nullptr);
  first->RadioMarkStyle->button(0)->click();
  // The title is changed in addition to the marks, so the restore is checked in the record as well
  // as in the pixels.
  first->EditTitle->setText(QStringLiteral("changed"));
  ASSERT_NE(pixels(a), before);
  TSetChartStyleForm* second = dblClick(b);
  freeClosed();
  EXPECT_EQ(first, nullptr) << "the first dialog is freed";
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(window->SetChartStyleForm, second);
  EXPECT_EQ(second->selZvoChart, b->ChartControl());
  // The new dialog must point at the second item and its chart, or its changes would land on the
  // first.
  EXPECT_EQ(second->curMCon, b);
  EXPECT_TRUE(window->blSetChartStyleShown);
  EXPECT_EQ(pixels(a), before) << "the first chart is restored";
  EXPECT_EQ(a->ChartControl()->ChartStyle.strTitle, QString());
  // Closing the window closes the dialog as if cancelled.
  const QImage pie = pixels(b);
  // Leaves an unconfirmed change in place, so that closing the window has something to undo.
  second->RadioLegTextStyle->button(0)->click();
  ASSERT_NE(pixels(b), pie);
  window->Close();
  freeClosed();
  EXPECT_EQ(window->SetChartStyleForm, nullptr);
  EXPECT_FALSE(window->blSetChartStyleShown);
  // The chart item outlives the closed window, so its picture can still be compared.
  EXPECT_EQ(pixels(b), pie);
}

TEST_F(ChartStyleTest, PropertyOpensThePropertyDialogOnTheChartAndClosingTheStyleDialogClosesIt) {
  TModiControl* m = addChart(20, 20);
  open();
  TSetChartStyleForm* d = dblClick(m);
  ASSERT_NE(d, nullptr);
  // The property dialog is not modal: the click returns with both dialogs open.
  d->ButtonOther->click();
  // A guarded pointer, since a second click on the button replaces this dialog with another.
  QPointer<TSetPropertyStyleForm> first = window->SetPropertyStyleForm;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->curMCon, m);
  EXPECT_TRUE(window->blSetPropertyStyleFormShown);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(d->isVisible()) << "the style dialog stays open";
  // A second click: the open property dialog goes first.
  d->ButtonOther->click();
  freeClosed();
  EXPECT_EQ(first, nullptr);
  QPointer<TSetPropertyStyleForm> second = window->SetPropertyStyleForm;
  // Together with the null check above this shows a replacement, not merely a dialog that was
  // closed.
  ASSERT_NE(second, nullptr);
  // OK on the style dialog closes the property dialog too.
  d->ButtonOK->click();
  freeClosed();
  EXPECT_EQ(second, nullptr);
  // The window keeps a separate shown flag for each dialog, and closing the style dialog has to
  // clear both.
  EXPECT_FALSE(window->blSetPropertyStyleFormShown);
  EXPECT_FALSE(window->blSetChartStyleShown);
}

TEST_F(ChartStyleTest, TheSetupWindowOpensNoDialog) {
  TModiControl* m = addChart(20, 20);
  // In the setup window the double click is ignored, so the helper finds no dialog to return.
  open(cdsSetup);
  EXPECT_EQ(dblClick(m), nullptr);
  EXPECT_FALSE(window->blSetChartStyleShown);
}

TEST_F(ChartStyleTest, CaptionsInThreeLanguagesTheOwnersFontAndColour) {
  // The tab texts are those of the first and fifth pages.
  struct Case {
    int row;
    int language;
    const char *png, *caption, *tab1, *tab5, *other, *ok, *cancel;
  };
  const Case cases[] = {
      {1, 0, "chart-style-simplified.png", "图表样式调整", " 坐标 ", " 背景", "属性...", "确定", "取消"},
      {2, 1, "chart-style-english.png", "Set Chart Style", " Axis ", " Gradient ", "Property...", "OK", "Cancel"},
      {3, 2, "chart-style-traditional.png", "圖表樣式調整", " 座標 ", " 背景 ", "屬性...", "確定", "取消"},
  };
  // Kept so that the global language can be put back after the loop.
  const int language = intLanguage;
  TModiControl* m = addChart(20, 20);
  open();
  QFont font = window->font();
  // A family chosen to differ from the usual font, so that the check below shows it was taken from
  // the window. The size is not taken over: the dialog keeps 12 pixels.
  font.setFamily(QStringLiteral("DejaVu Serif"));
  window->setFont(font);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Set before the double click, because the dialog takes its captions when it is created.
    intLanguage = c.language;
    TSetChartStyleForm* d = dblClick(m);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(d->PageControl1->tabText(0), QString::fromUtf8(c.tab1));
    EXPECT_EQ(d->PageControl1->tabText(4), QString::fromUtf8(c.tab5));
    EXPECT_EQ(d->ButtonOther->text(), QString::fromUtf8(c.other));
    EXPECT_EQ(d->ButtonOK->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(d->ButtonCancel->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(d->RadioLeftAx->title(), QStringLiteral("Left")) << "labels stay English";
    EXPECT_EQ(d->size(), QSize(479, 376));
    EXPECT_EQ(d->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(d->font().pixelSize(), 12);
    EXPECT_EQ(d->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
    // The pages paint their own background, so one of them is checked besides the dialog itself.
    EXPECT_EQ(d->Panels[3]->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(d->isModal());
    EXPECT_TRUE(d->isVisible());
    // Selects the first page so that the saved pictures show the same page in each language.
    d->PageControl1->setCurrentIndex(0);
    zvo::test::settle();
    EXPECT_TRUE(d->grab().toImage().save(outputFolder() + QLatin1Char('/') + QLatin1String(c.png)));
    d->ButtonCancel->click();
    // Frees the dialog before the next round, which needs a new one in the next language.
    freeClosed();
  }
  intLanguage = language;
}

}  // namespace
