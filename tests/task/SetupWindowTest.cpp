// What the window side offers the model: item list, selection, colours, rulers.
#include "common/ScaleBarUnit.h"
#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

// blOnLineDesign is the switch here: the item added before it is set joins the list unselected,
// while those added after it are selected, replacing the earlier selection, and carry the marks of
// a design edit.
TEST_F(TaskTest, NewItemsJoinTheItemListAndShowAtOnceInPageDesign) {
  call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant("a")});
  TPSetupForm* h = holder();
  ASSERT_EQ(h->ItemListLines.size(), 1u);
  EXPECT_FALSE(item(1)->Selected());
  h->blOnLineDesign = true;
  call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant("b")});
  call("ADD_PRINT_RECT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}),
                          Variant(int32_t{0}), Variant(int32_t{1})});
  EXPECT_EQ(h->ItemListLines.size(), 3u);
  EXPECT_TRUE(item(3)->Selected()) << "the newest item is the one selected";
  EXPECT_FALSE(item(2)->Selected());
  EXPECT_TRUE(item(2)->blDesignAdded) << "added while designing inside the page";
  EXPECT_TRUE(item(3)->blChanged);
  call("SET_PRINT_STYLEA", {Variant(int32_t{3}), Variant("deleted"), Variant("1")});
  // Deleting takes the item off the list and out of the selection, yet item(3) still reaches it by
  // its old number.
  EXPECT_EQ(h->ItemListLines.size(), 2u);
  EXPECT_FALSE(item(3)->Selected()) << "a deleted item leaves the selection";
  call("PRINT_INIT", {Variant("next")});
  EXPECT_TRUE(h->ItemListLines.empty());
}

TEST_F(TaskTest, TextBorderAndColoursByPageRole) {
  call("SET_SHOW_MODE", {Variant("TEXT_SHOW_BORDER"), Variant("1")});
  call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant("a")});
  // The option stores its value one higher than the script gives it, so 1 arrives as 2.
  EXPECT_EQ(item(1)->TextControl()->BorderLook, 2) << "single line";
  TPSetupForm* h = holder();
  item(1)->SetptDefPageType(cptHeadFoot);
  h->DispHeadFootColor(item(1));
  EXPECT_EQ(item(1)->TextControl()->BackColor, 0x00C0C0C0);
  item(1)->SetptDefPageType(cptPageData);
  h->DispHeadFootColor(item(1));
  EXPECT_EQ(item(1)->TextControl()->BackColor, 0x00E1FFFF) << "read-only outside design: the info colour";
  // The paper is no text item, so there is no border to apply and the answer is false.
  EXPECT_FALSE(h->ApplyTextShowBorder(h->PaperControl.get()));
}

TEST_F(TaskTest, RulersFollowTheScrollPosition) {
  TPSetupForm* h = holder();
  ASSERT_NE(h->topScaleBar, nullptr);
  EXPECT_NEAR(h->topScaleBar->PixelsPerMM(), 96 / 25.4, 1e-9);
  h->PaperControl->PaperBox()->HorzScrollPosition = 30;
  h->PaperControl->PaperBox()->VertScrollPosition = 12;
  h->leftRulerPanelWidth = 20;
  h->SyncRulerZero();
  // The top ruler starts above the left ruler's panel, so its zero is that panel's width less the
  // scroll: 20 - 30 = -10. The left ruler has no such offset and gets just the scroll, -12.
  EXPECT_EQ(h->topScaleBar->ZeroPos(), -10);
  EXPECT_EQ(h->leftScaleBar->ZeroPos(), -12);
}

// While the window designs inside the page, what the script adds shows at once as the script
// set it: the data control in the task's style, its content rendered, the one selection.
TEST_F(TaskTest, ItemsAddedInPageDesignShowTheirScriptStateAndRenderedContent) {
  TPSetupForm* h = holder();
  // Styles of the whole task, set before the items so that these take them over. The checks below
  // find them as font and colour of the text and as front colour of the barcode.
  call("SET_PRINT_STYLE", {Variant("FontName"), Variant("Arial")});
  call("SET_PRINT_STYLE", {Variant("FontColor"), Variant("#00FF00")});
  h->blOnLineDesign = true;
  // Green reads the same in both byte orders, so #00FF00 and the TColor look alike.
  const TColor green = 0x0000FF00;
  call("ADD_PRINT_TEXT", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{100}), Variant(int32_t{20}),
                          Variant("hello")});
  // This call brings its own pen colour as the last argument, so the rectangle does not depend on
  // the task's style.
  call("ADD_PRINT_RECTA", {Variant(int32_t{40}), Variant(int32_t{10}), Variant(int32_t{100}), Variant(int32_t{50}),
                           Variant(int32_t{0}), Variant(int32_t{2}), Variant(int32_t{0x00FF00})});
  call("ADD_PRINT_TABLE", {Variant(int32_t{100}), Variant(int32_t{10}), Variant(int32_t{300}), Variant(int32_t{100}),
                           Variant("<table border=1><tr><td>a</td><td>1</td></tr><tr><td>b</td><td>2</td></tr></table>")});
  call("ADD_PRINT_CHART", {Variant(int32_t{200}), Variant(int32_t{10}), Variant(int32_t{300}), Variant(int32_t{200}),
                           Variant("1"),
                           Variant("<table><tr><td></td><td>Q1</td></tr><tr><td>sold</td><td>5</td></tr>"
                                   "<tr><td>kept</td><td>7</td></tr></table>")});
  call("ADD_PRINT_BARCODE", {Variant(int32_t{300}), Variant(int32_t{10}), Variant(int32_t{200}), Variant(int32_t{60}),
                             Variant("128A"), Variant("123")});
  ASSERT_EQ(h->ItemCount(), 5);

  TRichMemoEdit* edit = item(1)->TextControl();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text, QStringLiteral("hello"));
  EXPECT_EQ(edit->FontName, QStringLiteral("Arial"));
  EXPECT_EQ(edit->FontColor, green);

  ShapeData* rect = item(2)->ShapeControl();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Shape.Pen.Color, green);
  EXPECT_EQ(rect->Shape.Pen.Width, 2);

  const TWEBFormData& table = item(3)->WEBFormData;
  ASSERT_TRUE(table.blExistData) << "loaded through the browser";
  ASSERT_NE(table.MainTrode, nullptr);
  ASSERT_EQ(table.MainTrode->TBCells.size(), 2u);
  // Second row, second cell: the indexes count from zero.
  EXPECT_EQ(table.MainTrode->TBCells[1][1].strTBCellValue, QStringLiteral("2"));

  TZvoChart* chart = item(4)->ChartControl();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(item(4)->WEBFormData.blExistData) << "the chart's table is loaded";
  // The table has one data column, Q1, and two data rows, sold and kept, so two series means that
  // a series is made per row.
  EXPECT_EQ(chart->chart().seriesCount(), 2) << "its series come from the table, not the demo";

  TQBCode* code = item(5)->BarCodeControl();
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->CodeType(), QStringLiteral("128A"));
  EXPECT_EQ(code->FrontColor(), green);

  // Rows: item, added with script lengths (so hidden in its script state), marked changed.
  const struct {
    // ADD_PRINT_RECTA leaves blDesignAdded and blChanged unset, so row 2 expects false for both,
    // while the other four calls set them. n names the row in a failure, and item is the one-based
    // number.
    int n, item;
    bool designAdded;
  } rows[] = {{1, 1, true}, {2, 2, false}, {3, 3, true}, {4, 4, true}, {5, 5, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    TModiControl* m = item(r.item);
    EXPECT_TRUE(m->Visible());
    EXPECT_EQ(m->blDesignAdded, r.designAdded);
    EXPECT_EQ(m->blChanged, r.designAdded);
    EXPECT_EQ(m->i10Left(), m->i10DefLeft());
    EXPECT_EQ(m->i10Top(), m->i10DefTop());
  }
  // Five items were added but one is selected, since a new addition replaces the selection.
  EXPECT_EQ(h->lstSelects, std::vector<TModiControl*>{item(5)});
}
