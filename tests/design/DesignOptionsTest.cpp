// The tools a window offers for its options: the tool-enable text and the hide keys.
#include <gtest/gtest.h>

#include "design/DesignOptions.h"

using namespace zvox;
using namespace zvox::design;

namespace {

struct Case {
  int row;
  const char* enabless;
  bool design;
  bool hideDisabled;
  bool hideFlags[4];  // apply, restore, preview, print
  bool hideTools;
  // Expected.
  bool moveEnabled, lockVisible, barMoveVisible;
  bool deleteEnabled, deleteVisible;
  bool colorVisible;
  int closeTag;
  bool panelApp, toolTop;
};

const Case kCases[] = {
    // 1. The default text in the setup window: every tool, the five entries disabled but shown.
    {1, "11111111000001", false, false, {}, false, true, true, true, false, true, true, 1, true, true},
    // 2. With the hide key the disabled entries go.
    {2, "11111111000001", false, true, {}, false, true, true, true, false, false, true, 1, true, true},
    // 3. Position 1 off: the move tools are disabled, the pin is hidden.
    {3, "01111111000001", false, false, {}, false, false, false, true, false, true, true, 1, true, true},
    // 4. ... and hidden with the hide key.
    {4, "01111111000001", false, true, {}, false, false, false, false, false, false, true, 1, true, true},
    // 5. The design window counts positions 1 to 13 as on; 14 still decides the close button.
    {5, "00000000000000", true, true, {}, false, true, true, true, true, true, true, 0, true, true},
    // 6. Every group hidden in the setup window and the four buttons too: no tool area.
    {6, "00000000000000", false, true, {true, true, true, true}, false, false, false, false, false, false, false, 0,
     false, false},
    // 7. The four buttons hidden but tools left: the tool area stays.
    {7, "11111111000001", false, false, {true, true, true, true}, false, true, true, true, false, true, true, 1, false,
     true},
    // 8. The hide-tools key hides the area whatever else.
    {8, "11111111000001", true, false, {}, true, true, true, true, true, true, true, 1, true, false},
};

}  // namespace

TEST(DesignOptionsTest, OptionSetsGiveTheirTools) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.row);
    TShowOption so;
    so.strSetupEnabless = QString::fromLatin1(c.enabless);
    so.blHideDisButtonInSetup = c.hideDisabled;
    so.blHideApplyButtonInSetup = c.hideFlags[0];
    so.blHideRestoreButtonInSetup = c.hideFlags[1];
    so.blHidePreviewButtonInSetup = c.hideFlags[2];
    so.blHidePrintButtonInSetup = c.hideFlags[3];
    so.blHideToolDesign = c.hideTools;
    const ToolLayout l = LayoutFor(so, c.design);
    EXPECT_EQ(l.moveEnabled, c.moveEnabled);
    EXPECT_EQ(l.lockVisible, c.lockVisible);
    EXPECT_EQ(l.barMoveVisible, c.barMoveVisible);
    EXPECT_EQ(l.sizeEditsEnabled, c.moveEnabled);
    EXPECT_EQ(l.menuEnabled[0], c.deleteEnabled);
    EXPECT_EQ(l.menuVisible[0], c.deleteVisible);
    EXPECT_EQ(l.groupVisible[0], c.colorVisible);
    EXPECT_EQ(l.closeTag, c.closeTag);
    EXPECT_EQ(l.panelAppVisible, c.panelApp);
    EXPECT_EQ(l.toolTopVisible, c.toolTop);
  }
}

TEST(DesignOptionsTest, ThePinFollowsItsOwnKeyAndTheCloseButtonOnlyEmbedded) {
  TShowOption so;
  so.blHideBackGroundLock = true;
  EXPECT_FALSE(LayoutFor(so, false).lockVisible);
  EXPECT_TRUE(LayoutFor(so, false).moveEnabled);
  so = TShowOption();
  EXPECT_FALSE(LayoutFor(so, false).closeVisible) << "a modal window has no close button";
  so.blSetupInBrowse = true;
  EXPECT_TRUE(LayoutFor(so, false).closeVisible);
  so.strSetupEnabless = QStringLiteral("11111111000000");
  EXPECT_FALSE(LayoutFor(so, true).closeVisible) << "position 14 counts in the design window";
}
