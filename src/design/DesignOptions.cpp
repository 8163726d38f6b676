/*
 * Turns the enable text and the hide flags into one ToolLayout, group by group, then derives the
 * enclosing bars from their contents, so a bar is decided only after its parts.
 */
#include "design/DesignOptions.h"

#include "design/DesignTables.h"

namespace zvox::design {

ToolLayout LayoutFor(const TShowOption& so, bool design) {
  ToolLayout l;
  const QString& en = so.strSetupEnabless;
  const bool hideDisabled = so.blHideDisButtonInSetup;
  auto on = [&](int position) { return PositionOn(en, position, design); };

  l.moveEnabled = on(1);
  // Unlike the move bar, the pin disappears whenever moving is off, even when disabled tools stay
  // visible.
  l.lockVisible = l.moveEnabled && !so.blHideBackGroundLock;
  l.barMoveVisible = l.moveEnabled || !hideDisabled;
  l.sizeEditsEnabled = on(1);
  l.widthHeightVisible = l.sizeEditsEnabled || !hideDisabled;

  for (int p = 9; p <= 13; ++p) {
    l.menuEnabled[p - 9] = on(p);
    l.menuVisible[p - 9] = l.menuEnabled[p - 9] || !hideDisabled;
  }

  l.closeTag = on(14) ? 1 : 0;
  l.closeVisible = (so.blSetupInBrowse || so.blDesignInBrowse) && l.closeTag == 1;

  bool anyTool = l.barMoveVisible;
  for (int p = 2; p <= 8; ++p) {
    l.groupOn[p - 2] = on(p);
    // In the setup window with the text "10" and hideDisabled set, position 2 is hidden, while 3
    // to 8 lie past the text and stay visible.
    l.groupVisible[p - 2] = on(p) || !hideDisabled;
    anyTool = anyTool || l.groupVisible[p - 2];
  }
  l.grandImageVisible = anyTool;

  l.applyVisible = !so.blHideApplyButtonInSetup;
  l.cancelVisible = !so.blHideRestoreButtonInSetup;
  l.previewVisible = !so.blHidePreviewButtonInSetup;
  l.printVisible = !so.blHidePrintButtonInSetup;
  l.panelAppVisible = l.applyVisible || l.cancelVisible || l.previewVisible || l.printVisible;

  l.toolTopVisible = !so.blHideToolDesign && (l.grandImageVisible || l.panelAppVisible);
  l.scalebarChecked = so.blShowScalebar;
  return l;
}

}  // namespace zvox::design
