#pragma once
// Which tools the design window shows and enables when it opens: the rules of
// the tool-enable text and the hide options, as one pure computation over the
// show options and the window's mode.
#include <array>

#include "common/TypesUnit.h"

namespace zvox::design {

struct ToolLayout {
  // Position 1: moving and sizing.
  bool moveEnabled = true;        // ToolBarMove, mouse dragging and the selection keys
  bool lockVisible = true;        // the paper pin
  bool barMoveVisible = true;     // PanelBarMove
  bool sizeEditsEnabled = true;   // EditWidth, EditHeight and their buttons
  bool widthHeightVisible = true; // PanelWidthHeight
  // Positions 2 to 8 (index 0 is position 2): each group's visibility; a visible
  // group that is switched off shows disabled.
  std::array<bool, 7> groupOn{};
  std::array<bool, 7> groupVisible{};
  // Positions 9 to 13: NCtrlDel, NHead, NFoot, NPosFast, NPagePerty.
  std::array<bool, 5> menuEnabled{};
  std::array<bool, 5> menuVisible{};
  // Position 14: the Tag of CloseFormButton, and whether an embedded window shows it.
  int closeTag = 1;
  bool closeVisible = false;
  bool grandImageVisible = true;  // ToolButtonGrandImage, ToolButtonDesign, ToolButtonHeadFoot
  bool applyVisible = true, cancelVisible = true, previewVisible = true, printVisible = true;
  bool panelAppVisible = true;
  bool toolTopVisible = true;
  bool scalebarChecked = false;
};

// The layout for the options; design is the design window (else the setup window).
ToolLayout LayoutFor(const TShowOption& options, bool design);

}  // namespace zvox::design
