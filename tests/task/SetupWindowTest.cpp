// What the window side offers the model: item list, selection, colours, rulers.
#include "common/ScaleBarUnit.h"
#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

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
  EXPECT_EQ(h->ItemListLines.size(), 2u);
  EXPECT_FALSE(item(3)->Selected()) << "a deleted item leaves the selection";
  call("PRINT_INIT", {Variant("next")});
  EXPECT_TRUE(h->ItemListLines.empty());
}

TEST_F(TaskTest, TextBorderAndColoursByPageRole) {
  call("SET_SHOW_MODE", {Variant("TEXT_SHOW_BORDER"), Variant("1")});
  call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant("a")});
  EXPECT_EQ(item(1)->TextControl()->BorderLook, 2) << "single line";
  TPSetupForm* h = holder();
  item(1)->SetptDefPageType(cptHeadFoot);
  h->DispHeadFootColor(item(1));
  EXPECT_EQ(item(1)->TextControl()->BackColor, 0x00C0C0C0);
  item(1)->SetptDefPageType(cptPageData);
  h->DispHeadFootColor(item(1));
  EXPECT_EQ(item(1)->TextControl()->BackColor, 0x00E1FFFF) << "read-only outside design: the info colour";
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
  EXPECT_EQ(h->topScaleBar->ZeroPos(), -10);
  EXPECT_EQ(h->leftScaleBar->ZeroPos(), -12);
}
