#include "PSetupFormUnit.h"

#include "MessageUnit.h"

namespace zvox {

TPSetupForm::TPSetupForm(QWidget* owner, TZvoRec* rec) : QWidget(owner, Qt::Window), ZvoMain(rec) {}

TPSetupForm* TPSetupForm::CreateByZvoRec(QWidget* owner, TZvoRec* rec, const QString& fontName, int charset) {
  auto* form = new TPSetupForm(owner, rec);
  if (!fontName.isEmpty()) {
    QFont f = form->font();
    f.setFamily(fontName);
    form->setFont(f);
  }
  form->setProperty("zvoCharset", charset);
  form->blOuting = false;
  form->blNeedInit = false;
  try {
    form->InitFormPrntSetup();
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("PSetupForm Error:") + QString::fromUtf8(e.what()));
  }
  return form;
}

TPSetupForm::~TPSetupForm() {
  try {
    InitFormPrntSetup();
  } catch (...) {
    // Nothing may escape a destructor.
  }
}

bool TPSetupForm::InitFormPrntSetup() {
  try {
    blOnLineDesign = false;
    ZvoMain->blHtpReaded = false;
    ZvoMain->iLastFormWindowType = 0;
    ZvoMain->setModeOptionDefault();
    ZvoMain->setprntSetupDeault();
    blNeedInit = false;
    return true;
  } catch (...) {
    return false;
  }
}

void InstallSetupFormCreator() {
  SetSetupFormCreator([](QWidget* owner, TZvoRec* rec, const QString& fontName, int charset) -> TPSetupFormIntf* {
    return TPSetupForm::CreateByZvoRec(owner, rec, fontName, charset);
  });
}

}  // namespace zvox
