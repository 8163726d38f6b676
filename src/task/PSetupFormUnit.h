#pragma once
// The task holder: it holds the task's items and settings and is also the
// task's setup and design window.
#include <QWidget>

#include "SetupFormIntf.h"
#include "TypesUnit.h"

namespace zvox {

class TPSetupForm : public QWidget, public TPSetupFormIntf {
 public:
  static TPSetupForm* CreateByZvoRec(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset);
  ~TPSetupForm() override;

  QWidget* form() override { return this; }
  bool InitFormPrntSetup() override;

  TZvoRec* ZvoMain;

 private:
  TPSetupForm(QWidget* owner, TZvoRec* rec);
};

// Makes the control create this holder.
void InstallSetupFormCreator();

}  // namespace zvox
