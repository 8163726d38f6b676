#include "html/RenderTree.h"

#include <QFile>

#include "common/WaitMessageUnit.h"
#include "common/ZvoMetafile.h"
#include "html/HtmlTrace.h"

namespace zvox {

TPRNTrode::TPRNTrode() = default;

TPRNTrode::~TPRNTrode() {
  // The order matters to the wait window: a large tree's spill files go one by one, children
  // before their parent.
  Childs.clear();
  Texts.clear();
  BreakChilds.clear();
  ndTrodeBitMap.reset();
  ndTrodeMetafile.reset();
  if (strBuffMetaFilename.isEmpty()) return;
  try {
    if (QFile::exists(strBuffMetaFilename)) {
      if (!QFile::remove(strBuffMetaFilename)) zvo::trace::dropped(htmlTrace(), "removing a spill file");
      if (ZvoTrode && ZvoTrode->WtMessage && ZvoTrode->WtMessage->Visible()) ZvoTrode->WtMessage->StepIt();
    }
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "~TPRNTrode");
  }
}

void FreeTrode(std::unique_ptr<TPRNTrode>& trode) { trode.reset(); }

void FreeTrodeCells(TPRNTrode* root) {
  if (!root) return;
  root->TBCells.clear();
  root->fullTdCells.clear();
}

}  // namespace zvox
