// The window's Apply, Cancel, restore-all, print and preview buttons and its
// code panel: the window mirrors LayoutAdjustments and shows the CodePanel.
#include <QAction>
#include <QLabel>
#include <QToolButton>

#include "design/CodePanel.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "design/LayoutAdjustments.h"

namespace zvox::design {

// Connects the layout buttons and two menu entries to the adjustments object and the code panel,
// which do the real work, so the buttons and entries must exist before this runs. Apply, Cancel
// and restore-all end with the same two steps: the enabled states are read back from the
// adjustments object, then the views are brought in line with the holder. Print, preview and code
// generation skip both steps. What a handler raises ends in the design trace.
void DesignWindow::attachLayoutCommands() {
  Adjustments = std::make_unique<LayoutAdjustments>(*holder);
  Adjustments->onRefreshSelection = [this] { RefreshSelection(); };
  Adjustments->onRebuildItemList = [this] { ListTopPanelDblClick(); };
  Adjustments->onClearStatus = [this] { StatusPanels[0]->clear(); };
  // Apply and Cancel share one handler, which tells them apart by the button passed in.
  connect(ButtonApply, &QToolButton::clicked, this, [this] { ButtonApplyClick(ButtonApply); });
  connect(ButtonCancel, &QToolButton::clicked, this, [this] { ButtonApplyClick(ButtonCancel); });
  connect(ButtonPrint, &QToolButton::clicked, this, [this] { ButtonPrintClick(); });
  connect(ButtonPreview, &QToolButton::clicked, this, [this] { ButtonPreviewClick(); });
  connect(MenuEntry(QStringLiteral("NDefaultAll")), &QAction::triggered, this, [this] { NDefaultAllClick(); });

  // The code panel floats over the paper area.
  CodePanelView = new CodePanel(*holder, this);
  CodePanelView->setObjectName(QStringLiteral("RichEditPanel"));
  CodePanelView->onShown = [this] { MainScrollFocus = false; };
  // The plain widget pointer lets the rest of the window hide the panel without knowing its class.
  RichEditPanel = CodePanelView;
  connect(MenuEntry(QStringLiteral("NCreateCode")), &QAction::triggered, this, [this] { NCreateCodeClick(); });
  syncAdjustmentButtons();
}

// Apply and Cancel hang on one flag, so they are enabled and disabled together; restore-all has
// its own.
void DesignWindow::syncAdjustmentButtons() {
  ButtonApply->setEnabled(Adjustments->applyEnabled());
  ButtonCancel->setEnabled(Adjustments->applyEnabled());
  MenuEntry(QStringLiteral("NDefaultAll"))->setEnabled(Adjustments->restoreAllEnabled());
}

void DesignWindow::ButtonApplyClick(QObject* sender) {
  try {
    if (sender == ButtonApply)
      Adjustments->apply();
    else
      Adjustments->cancel();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::ButtonApplyClick");
  }
  // Runs after a failure too, so the buttons and views show whatever state was reached.
  syncAdjustmentButtons();
  SyncViews();
}

void DesignWindow::NDefaultAllClick() {
  try {
    Adjustments->restoreAll();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::NDefaultAllClick");
  }
  syncAdjustmentButtons();
  SyncViews();
}

void DesignWindow::ButtonPrintClick() {
  try {
    Adjustments->print();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::ButtonPrintClick");
  }
}

void DesignWindow::ButtonPreviewClick() {
  try {
    Adjustments->preview();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "DesignWindow::ButtonPreviewClick");
  }
}

void DesignWindow::NCreateCodeClick() {
  try {
    CodePanelView->generate(true);
  } catch (...) {
    // The editor stays as the failed run left it.
    zvo::trace::dropped(designTrace(), "DesignWindow::NCreateCodeClick");
  }
}

}  // namespace zvox::design
