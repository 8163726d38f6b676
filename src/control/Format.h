#pragma once
// The member FORMAT: money amounts and numbers in Chinese figures, dates,
// numbers in a numeric format, colours, pinyin initials, tests of text and
// base64 of texts.
#include <QString>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

namespace zvox {

// The whole member: the type word compares without case; a value that a kind
// cannot take shows "Invalid value:" and the value, and gives what was set
// before (Empty for most kinds); a type that names no kind gives the value
// text back. The file and speech kinds throw std::runtime_error for now.
// rec is the control's record, which the file kinds hand to their form.
zvo::com::Variant FORMAT(const QString& oType, const zvo::com::Variant& oValue, TZvoRec* rec);

}  // namespace zvox
