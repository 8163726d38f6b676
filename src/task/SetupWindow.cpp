// What the setup and design window offers the task model: its item list, the
// selection, the colouring of items and the rulers. The window itself shows
// these; the model keeps them so that they hold without a window on screen.
#include "common/Messages.h"
#include "task/PSetupFormUnit.h"
#include "common/ScaleBarUnit.h"

namespace zvox {
namespace {
constexpr TColor clWindow = 0x00FFFFFF;
constexpr TColor clInfoBk = 0x00E1FFFF;
constexpr TColor clSilver = 0x00C0C0C0;
}  // namespace

void TPSetupForm::ItemListAddRemove(bool add, TModiControl* item) {
  if (add) {
    ItemListLines.push_back(item);
  } else {
    ItemListLines.erase(std::remove(ItemListLines.begin(), ItemListLines.end(), item), ItemListLines.end());
  }
  blNotRefreshVisible = false;
}

void TPSetupForm::ClearSelects() {
  for (TModiControl* m : lstSelects) m->SetSelected(false);
  lstSelects.clear();
  blMulSelected = false;
}

void TPSetupForm::ShowNewItem(TModiControl* item, bool markChanged) {
  // The data control takes the script's style only here (creation records it on the item).
  RestoreItemDefaults(item);
  repHtmControl(item);
  ShowSelectedAlone(item);
  if (markChanged) item->blChanged = true;
}

void TPSetupForm::ShowSelectedAlone(TModiControl* item) {
  item->SetVisible(true);
  if (isVisible()) item->Update();
  ClearSelects();
  item->SetSelected(true);
  // An open design window's select handler may have listed it already.
  if (std::find(lstSelects.begin(), lstSelects.end(), item) == lstSelects.end()) lstSelects.push_back(item);
}

bool TPSetupForm::ApplyTextShowBorder(TModiControl* item) {
  TRichMemoEdit* edit = item->TextControl();
  if (!edit) return false;
  // 1 three-dimensional, 2 single line, 3 none; 0 leaves the window's own choice.
  const int border = ZvoMain->ShowModeOption.intTextShowBorder;
  if (border >= 1 && border <= 3) edit->BorderLook = border;
  return true;
}

void TPSetupForm::DispHeadFootColor(TModiControl* item) {
  if (blQuietAlerts) return;
  const bool flowing = item->ptPageType() == cptPageData || item->ptPageType() == cptMulPage;
  if (TRichMemoEdit* edit = item->TextControl()) {
    const bool designing = ZvoMain->SData.DesignSetupMode == cdsDesign;
    edit->BackColor = !flowing ? clSilver : (edit->ReadOnly && !designing ? clInfoBk : clWindow);
  } else if (ShapeData* shape = item->ShapeControl()) {
    shape->Shape.Brush.Color = flowing ? clWindow : clSilver;
  }
}

void TPSetupForm::SyncRulerZero() {
  if (!topScaleBar || !leftScaleBar) return;
  const PaperArea* box = PaperControl->PaperBox();
  const int h = box ? box->HorzScrollPosition : 0, v = box ? box->VertScrollPosition : 0;
  topScaleBar->SetZeroPos(leftRulerPanelWidth - h);
  leftScaleBar->SetZeroPos(-v);
}

}  // namespace zvox
