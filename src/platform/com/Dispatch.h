#pragma once
#include <QHash>
#include <QString>
#include <vector>

#include "platform/com/Variant.h"

namespace zvo::com {

// How a parameter is declared in the type library; the dispatcher coerces each
// argument to it before the member runs.
enum class ParamKind { Variant, I4, BSTR, I2Ref };

enum class MemberKind { Method, Property };

enum class InvokeKind { Method, PropertyGet, PropertyPut };

struct ParamInfo {
  QString name;
  ParamKind kind = ParamKind::Variant;
};

struct MemberInfo {
  QString name;
  int dispid = 0;
  MemberKind kind = MemberKind::Method;
  std::vector<ParamInfo> params;  // for a property: its one value
  bool hasResult = false;         // methods: an out/retval VARIANT
};

// A dispatch interface: members by name (without regard to case) and by id.
class DispatchTable {
 public:
  DispatchTable(QString interfaceName, std::vector<MemberInfo> members);
  const QString& interfaceName() const { return name_; }
  const MemberInfo* byName(const QString& name) const;
  const MemberInfo* byId(int dispid) const;
  const std::vector<MemberInfo>& members() const { return members_; }

 private:
  QString name_;
  std::vector<MemberInfo> members_;
  // Every call looks its member up: by upper-case name (when every name is plain ASCII) and by id,
  // the first member of each.
  QHash<QString, size_t> byUpperName_;
  bool asciiNames_ = true;
  QHash<int, size_t> byId_;
};

// An object driven through a dispatch table. invoke() checks the call against
// the table and coerces arguments; invokeMember() does the work.
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual const DispatchTable& dispatchTable() const = 0;

  // Missing trailing arguments arrive as Empty; surplus ones fail with a bad
  // parameter count; an argument that cannot take its declared kind fails with
  // a type mismatch. Throws ComError.
  Variant invoke(int dispid, InvokeKind kind, std::vector<Variant> args);
  Variant invoke(const QString& name, InvokeKind kind, std::vector<Variant> args);
  int idOfName(const QString& name) const;  // throws ComError(unknown name)

 protected:
  virtual Variant invokeMember(const MemberInfo& member, InvokeKind kind, std::vector<Variant>& args) = 0;
  // For a wrapper that answers with another object's table: runs that object's member with
  // arguments this wrapper's invoke() has already checked and coerced against the same table.
  static Variant invokeChecked(Dispatch& inner, const MemberInfo& member, InvokeKind kind, std::vector<Variant>& args) {
    return inner.invokeMember(member, kind, args);
  }
};

}  // namespace zvo::com
