// The chart type picker: eleven samples, the kind clicked, and the design window's insertion
// of a chart of that kind.
#include "design/SelectChartTypeUnit.h"
#include "platform/chart/ChartWidget.h"
#include "support/DesignFixture.h"
#include "support/Widgets.h"

using namespace zvox;
using namespace zvox::design;

namespace {

// Sends a press and a release straight to the widget. sendEvent returns after the handlers have
// run, so callers can check the outcome on the next line. The default point lies inside a sample
// of 111 x 81.
void clickAt(QWidget* w, QPoint at = {30, 30}) {
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(w, &down);
  // The released button is no longer among the held ones, which is how Qt reports a real release.
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(w, &up);
}

TEST_F(DesignTest, ThePickerShowsElevenSamplesAndGivesTheKindClicked) {
  // The kind is the sample's index as text, so sample 5 gives "5"; closing the picker leaves it
  // empty.
  struct Case {
    int row;
    int sample;      // 0-based; -1 closes the picker instead
    bool onPanel;    // the panel's edge rather than its chart
    const char* kind;
  };
  const Case cases[] = {
      {1, 5, false, "5"}, {2, 0, false, "0"}, {3, 10, false, "10"}, {4, 7, true, "7"}, {5, -1, false, ""},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // A new picker for each case, so that no earlier choice is left in strSelectedType.
    TSelectChartType picker(window.get());
    picker.FormShow();
    picker.show();
    zvo::test::settle();
    EXPECT_EQ(picker.size(), QSize(535, 333));
    EXPECT_TRUE(picker.strSelectedType.isEmpty());
    if (c.sample < 0) {
      picker.close();
    } else if (c.onPanel) {
      // A chart fills its panel; a click that reaches the panel itself counts the same.
      picker.PanelS1Click(picker.Panels[size_t(c.sample)]);
    } else {
      // Goes through the chart widget's own mouse handling, unlike the direct call above, so it
      // also proves that the chart passes its click on.
      clickAt(picker.Charts[size_t(c.sample)]);
    }
    EXPECT_EQ(picker.strSelectedType, QString::fromLatin1(c.kind));
    EXPECT_FALSE(picker.isVisible()) << "a choice closes the picker";
  }
  // The samples: one series of the panel's kind each, ten fixed values, no marks, no axes, no legend.
  TSelectChartType picker(window.get());
  // This picker is never shown: FormShow alone has to build the samples that the loop below
  // inspects.
  picker.FormShow();
  const char* const names[11] = {"PanelS1", "Panel2", "Panel3", "Panel4",   "Panel5",  "Panel6",
                                 "Panel7",  "Panel8", "Panel9", "PanelS10", "PanelS11"};
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(picker.Panels[size_t(i)]->objectName(), QString::fromLatin1(names[i]));
    EXPECT_EQ(picker.Panels[size_t(i)]->size(), QSize(111, 81));
    const zvo::chart::Chart& chart = picker.Charts[size_t(i)]->chart();
    ASSERT_EQ(chart.seriesCount(), 1);
    // The order of the samples is the order of the series kinds. The index returned as the choice
    // relies on this, so neither may be reordered alone.
    EXPECT_EQ(int(chart.series(0).kind()), i);
    EXPECT_FALSE(chart.series(0).marks.visible);
    EXPECT_FALSE(chart.legend.visible);
    EXPECT_FALSE(chart.axisVisible);
    // The chart covers its panel completely, hence clicks normally land on the chart.
    EXPECT_EQ(picker.Charts[size_t(i)]->geometry(), QRect(0, 0, 111, 81));
  }
  // One panel from a lower row and one from the top row pin the grid without listing every
  // position.
  EXPECT_EQ(picker.Panels[8]->pos(), QPoint(16, 202));
  EXPECT_EQ(picker.Panels[3]->pos(), QPoint(408, 8));
  // The same pixels on every run.
  TSelectChartType again(window.get());
  // A second picker filled on its own must paint the same image, which sample values differing
  // from one filling to the next would break.
  again.FormShow();
  const QImage shot = picker.grab().toImage();
  EXPECT_EQ(shot, again.grab().toImage());
  EXPECT_TRUE(shot.save(outputFolder() + QStringLiteral("/select-chart-type.png")));
}

TEST_F(DesignTest, InsertChartShowsThePickerAndInsertsTheKindClicked) {
  open();
  // The click sets the insertion point in pixels. The new item's position is checked against it
  // further down in tenths, 150 becoming 1500 and 90 becoming 900.
  click(holder()->PaperControl.get(), {150, 90});
  ASSERT_EQ(holder()->intJustX, 150);
  ASSERT_EQ(holder()->intJustY, 90);
  const int before = holder()->ItemCount();
  // Closing the picker inserts nothing.
  QString title;
  // Registered before the menu entry is triggered, because the trigger does not return until the
  // picker has closed.
  whenModal([&](QWidget* w) {
    title = w->windowTitle();
    w->close();
  });
  // By the time this returns the callback has run, so the title can be checked straight away.
  window->MenuEntry("NInsertChart")->trigger();
  EXPECT_EQ(title, QStringLiteral("Select Chart Type"));
  EXPECT_EQ(holder()->ItemCount(), before);
  // The sixth sample: a pie chart of 400 x 220 at the insertion point.
  QColor colour;
  whenModal([&](QWidget* w) {
    auto* picker = dynamic_cast<TSelectChartType*>(w);
    ASSERT_NE(picker, nullptr);
    // Read while the picker still exists and compared after it has gone.
    colour = picker->Panels[5]->palette().color(QPalette::Window);
    clickAt(picker->Charts[5]);
  });
  window->MenuEntry("NInsertChart")->trigger();
  ASSERT_EQ(holder()->ItemCount(), before + 1);
  // Items count from zero, so the old count is the index of the new one.
  TModiControl* m = holder()->Item(before);
  EXPECT_EQ(m->ObjectType(), cdtChart);
  ASSERT_NE(m->ChartControl(), nullptr);
  EXPECT_EQ(m->ChartControl()->strSerieTypeSS, QStringLiteral("5"));
  // The kind text can list several series; index 0 asks for the first.
  EXPECT_EQ(TZvoChart::getSerieType(m->ChartControl()->strSerieTypeSS, 0), cttPieSerie);
  const zvo::chart::Chart& chart = m->ChartControl()->chart();
  ASSERT_EQ(chart.seriesCount(), 1) << "shown with its series at once";
  EXPECT_EQ(chart.series(0).kind(), zvo::chart::SeriesKind::Pie);
  EXPECT_EQ(m->ChartControl()->ChartStyle.strDataTitle, QStringLiteral("  Demo Chart"));
  EXPECT_EQ(m->i10Left(), 1500);
  EXPECT_EQ(m->i10Top(), 900);
  EXPECT_EQ(m->i10Width(), 4000);
  EXPECT_EQ(m->i10Height(), 2200);
  EXPECT_TRUE(m->blChanged);
  // The new chart becomes the whole selection, replacing whatever was selected before.
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{m});
  EXPECT_EQ(colour, window->palette().color(QPalette::Window)) << "the window's colour";
}

TEST_F(DesignTest, ThePickerCaptionInThreeLanguages) {
  struct Case {
    int row, language;
    const char* caption;
  };
  // Codes 2 and 3 share the traditional caption, which is why three languages need four rows.
  const Case cases[] = {{1, 0, "选择图表类型"}, {2, 1, "Select Chart Type"}, {3, 2, "選擇圖表類型"}, {4, 3, "選擇圖表類型"}};
  // intLanguage is shared beyond this test, so its value is kept here and put back after the loop.
  const int language = intLanguage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    intLanguage = c.language;
    // The caption is already right after construction, without FormShow, so the language has to be
    // set before this line.
    TSelectChartType picker(window.get());
    EXPECT_EQ(picker.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(picker.font().family(), window->font().family());
  }
  intLanguage = language;
}

}  // namespace
