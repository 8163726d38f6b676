// The local-file members: texts, existence and times of files, and the file
// and colour dialogs. None passes the task guard.
#include "common/BaseProcUnit.h"
#include "common/WaitingUnit.h"
#include "control/ControlTrace.h"
#include "control/DisplayUnit.h"

namespace zvox {

namespace {

// Empty and Null are turned into an empty string here, so VarText gets only arguments that hold a
// value.
QString TextOrEmpty(const Variant& v) { return v.isEmptyOrNull() ? QString() : VarText(v); }

}  // namespace

// Nothing here catches, so an exception from the read goes to the caller and AfterOneFuncOrProc is
// skipped. The form gets the control's record before it reads.
Variant TZelvoX::GET_FILE_TEXT(std::vector<Variant>& a) {
  TNormalForm form(this);
  form.ZvoWait = ZvoRecX;
  const Variant result(form.ReadLocalFile(TextOrEmpty(a[0])));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::IS_FILE_EXIST(std::vector<Variant>& a) {
  const Variant result(IsFileExist(TextOrEmpty(a[0])));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::GET_FILE_TIME(std::vector<Variant>& a) {
  const Variant result(GetFileTimeText(TextOrEmpty(a[0])));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::WRITE_FILE_TEXT(std::vector<Variant>& a) {
  TNormalForm form(this);
  form.ZvoWait = ZvoRecX;
  const Variant result(form.WriteLocalFile(TextOrEmpty(a[0]), TextOrEmpty(a[1]), TextOrEmpty(a[2])));
  AfterOneFuncOrProc();
  return result;
}

// An unknown type word answers an empty string, while a dialog that throws leaves the result
// Empty. The colour branch hands on a[1] as it came; the file name branch turns it into text
// first.
Variant TZelvoX::GET_DIALOG_VALUE(std::vector<Variant>& a) {
  Variant result;
  try {
    TNormalForm form(this);
    form.ZvoWait = ZvoRecX;
    const QString type = TextOrEmpty(a[0]).toLower();
    if (type == QLatin1String("localfilefullname"))
      result = Variant(form.getFileNameByDialog(true, TextOrEmpty(a[1])));
    else if (type == QLatin1String("color"))
      result = Variant(form.getColorByDialog(a[1]));
    else
      result = Variant(QString());
  } catch (...) {
    // The dialog member answers what it had.
    zvo::trace::dropped(controlTrace(), "TZelvoX::GET_DIALOG_VALUE");
  }
  // Standing after the catch, this runs for a swallowed failure too.
  AfterOneFuncOrProc();
  return result;
}

}  // namespace zvox
