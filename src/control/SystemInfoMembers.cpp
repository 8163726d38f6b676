// The system information member.
#include <cerrno>

#include "common/BaseProcUnit.h"
#include "common/SystemInfoUnit.h"
#include "control/DisplayUnit.h"

namespace zvox {

Variant TZelvoX::GET_SYSTEM_INFO(std::vector<Variant>& a) {
  // The thread's error first, before anything of the member can change it.
  const uint32_t current = WindowsErrorCode(errno);
  const QString key = (a[0].isEmptyOrNull() ? QString() : VarText(a[0])).toLower();
  if (key.startsWith(QLatin1String("getlasterror"))) {
    // Asking does not overwrite the stored error.
    if (current == 0 && intSystemLastError != 0) return Variant(int32_t(intSystemLastError));
    return Variant(QString::number(current));
  }
  const Variant result = GetSystemInfoValue(key);
  AfterOneFuncOrProc();
  return result;
}

}  // namespace zvox
