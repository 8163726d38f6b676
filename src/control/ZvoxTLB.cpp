/*
 * Builds the two dispatch tables that describe the control's members and its events, each on first
 * use and kept for the life of the process. The member table is expanded through macros from the
 * list in MemberTable.h, while the events are spelled out by hand; both go through the same small
 * builders.
 */
#include "control/ZvoxTLB.h"

namespace zvox {
namespace {

using zvo::com::MemberInfo;
using zvo::com::MemberKind;
using zvo::com::ParamInfo;
using zvo::com::ParamKind;

constexpr ParamKind V = ParamKind::Variant;
constexpr ParamKind I = ParamKind::I4;
constexpr ParamKind B = ParamKind::BSTR;
constexpr bool Result = true;
constexpr bool NoResult = false;

// A property is described by one parameter, Value, of its own kind, and never carries the result
// flag.
MemberInfo prop(const char* name, int dispid, ParamKind kind) {
  return {QString::fromLatin1(name), dispid, MemberKind::Property, {{QStringLiteral("Value"), kind}}, false};
}

MemberInfo method(const char* name, int dispid, std::initializer_list<std::pair<const char*, ParamKind>> params,
                  bool hasResult) {
  MemberInfo m{QString::fromLatin1(name), dispid, MemberKind::Method, {}, hasResult};
  for (const auto& [n, k] : params) m.params.push_back({QString::fromLatin1(n), k});
  return m;
}

}  // namespace


const zvo::com::DispatchTable& IZelvoXTable() {
  // The macros keep only name, id, parameters and result of an entry; guard, preset and body are
  // dropped, so pending entries are described just like methods.
  static const zvo::com::DispatchTable table(QStringLiteral("IZelvoX"), {
#define ZVOX_PROPERTY(name, dispid, kind, body) prop(#name, dispid, kind),
#define ZVOX_METHOD(name, dispid, result, guard, preset, body, ...) method(#name, dispid, {__VA_ARGS__}, result),
#define ZVOX_PENDING(name, dispid, result, guard, preset, ...) method(#name, dispid, {__VA_ARGS__}, result),
#include "control/MemberTable.h"
#undef ZVOX_PROPERTY
#undef ZVOX_METHOD
#undef ZVOX_PENDING
  });
  return table;
}

const zvo::com::DispatchTable& IZelvoXEventsTable() {
  // These ids repeat ZelvoXEventId and must change together with it; 0xd1 is not used.
  static const zvo::com::DispatchTable table(QStringLiteral("IZelvoXEvents"), {
      method("OnActivate", 0xc9, {}, false),
      method("OnClick", 0xca, {}, false),
      method("OnCreate", 0xcb, {}, false),
      method("OnDblClick", 0xcc, {}, false),
      method("OnDestroy", 0xcd, {}, false),
      method("OnDeactivate", 0xce, {}, false),
      method("OnKeyPress", 0xcf, {{"Key", ParamKind::I2Ref}}, false),
      method("OnPaint", 0xd2, {}, false),
      method("OnResize", 0xd0, {}, false),
  });
  return table;
}

}  // namespace zvox
