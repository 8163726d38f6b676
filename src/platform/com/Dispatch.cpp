/*
 * Finds a member by name or id, checks a call against what the table declares for it, and only
 * then runs it. A call by name is first turned into an id, so both forms of invoke() pass the same
 * checks. The order is lookup, kind of call, number of arguments, coercion, invokeMember(); a
 * failure in the first four throws before the member has run.
 */
#include "platform/com/Dispatch.h"

#include "platform/com/ComError.h"

#include <algorithm>

namespace zvo::com {

namespace {
bool isAscii(const QString& s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 128; });
}
}  // namespace

// The hashes hold positions in members_, and a later duplicate name or id is not entered, so the
// first one wins, as it does in the scan in byName(). One name beyond ASCII turns asciiNames_ off
// for the whole table.
DispatchTable::DispatchTable(QString interfaceName, std::vector<MemberInfo> members)
    : name_(std::move(interfaceName)), members_(std::move(members)) {
  for (size_t i = 0; i < members_.size(); ++i) {
    asciiNames_ = asciiNames_ && isAscii(members_[i].name);
    const QString upper = members_[i].name.toUpper();
    if (!byUpperName_.contains(upper)) byUpperName_.insert(upper, i);
    if (!byId_.contains(members_[i].dispid)) byId_.insert(members_[i].dispid, i);
  }
}

const MemberInfo* DispatchTable::byName(const QString& name) const {
  // Both sides must be ASCII, because upper-casing can miss a match: the Kelvin sign equals "k"
  // when case is ignored, yet its upper case is not "K".
  if (asciiNames_ && isAscii(name)) {
    // Upper case, as scripts mostly write the names: then the key is the name itself, not a copy.
    const auto it = byUpperName_.constFind(name.toUpper());
    return it == byUpperName_.constEnd() ? nullptr : &members_[*it];
  }
  // A name beyond ASCII may still equal one of ours without regard to case.
  for (const auto& m : members_)
    if (m.name.compare(name, Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

const MemberInfo* DispatchTable::byId(int dispid) const {
  const auto it = byId_.constFind(dispid);
  return it == byId_.constEnd() ? nullptr : &members_[*it];
}

int Dispatch::idOfName(const QString& name) const {
  const MemberInfo* m = dispatchTable().byName(name);
  if (!m) throw ComError(Disp_E_UnknownName, QStringLiteral("Object doesn't support this property or method: %1").arg(name));
  return m->dispid;
}

Variant Dispatch::invoke(const QString& name, InvokeKind kind, std::vector<Variant> args) {
  return invoke(idOfName(name), kind, std::move(args));
}

namespace {

// The argument takes its declared kind in place: a VARIANT parameter takes it as it is.
void coerce(Variant& v, ParamKind kind, const MemberInfo& m, const ParamInfo& p) {
  try {
    switch (kind) {
      case ParamKind::Variant: return;
      case ParamKind::I4: v = v.changeType(VarType::I4); return;
      case ParamKind::BSTR: v = v.changeType(VarType::BSTR); return;
      case ParamKind::I2Ref: v = v.changeType(VarType::I2); return;
    }
  } catch (const ComError& e) {
    throw ComError(e.code(), QStringLiteral("%1 (%2, parameter %3)").arg(e.description(), m.name, p.name));
  }
}

}  // namespace

Variant Dispatch::invoke(int dispid, InvokeKind kind, std::vector<Variant> args) {
  const MemberInfo* m = dispatchTable().byId(dispid);
  if (!m) throw ComError(Disp_E_MemberNotFound, QStringLiteral("Member not found: dispatch id %1").arg(dispid));

  const bool property = m->kind == MemberKind::Property;
  // Throws when both sides agree: a property called as a method, or a method read or written as a
  // property.
  if (property == (kind == InvokeKind::Method))
    throw ComError(Disp_E_MemberNotFound, QStringLiteral("%1 is a %2").arg(m->name, property ? "property" : "method"));

  // A put reads params[0], so a property that can be written must list its value there.
  const size_t declared = property ? (kind == InvokeKind::PropertyPut ? 1 : 0) : m->params.size();
  if (args.size() > declared)
    throw ComError(Disp_E_BadParamCount, QStringLiteral("Invalid number of parameters: %1 takes %2, got %3")
                                             .arg(m->name).arg(declared).arg(args.size()));
  // Surplus arguments were refused above, so this can only add Empty ones. They are coerced too: a
  // missing I4 becomes 0 and a missing BSTR an empty text, while a Variant parameter still sees
  // Empty.
  args.resize(declared);
  for (size_t i = 0; i < declared; ++i) coerce(args[i], m->params[i].kind, *m, m->params[i]);

  Variant result = invokeMember(*m, kind, args);
  // A method without a declared result answers Empty, whatever invokeMember() returned.
  return (property && kind == InvokeKind::PropertyGet) || m->hasResult ? result : Variant();
}

}  // namespace zvo::com
