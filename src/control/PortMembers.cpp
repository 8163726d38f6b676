// The port members: data written to and read from a serial or parallel port.
#include "common/BaseProcUnit.h"
#include "common/PortData.h"
#include "control/DisplayUnit.h"

namespace zvox {

namespace {

QString TextOrEmpty(const Variant& v) { return v.isEmptyOrNull() ? QString() : VarText(v); }

}  // namespace

Variant TZelvoX::WRITE_PORT_DATA(std::vector<Variant>& a) {
  const Variant result(WritePortData(TextOrEmpty(a[0]), TextOrEmpty(a[1]), ZvoRecX, this));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::READ_PORT_DATA(std::vector<Variant>& a) {
  const Variant result(ReadPortData(TextOrEmpty(a[0]), ZvoRecX, this));
  AfterOneFuncOrProc();
  return result;
}

}  // namespace zvox
