#pragma once
// Colours in every form a script writes them: names, "#" texts, "rgb(" texts
// and numbers; and back to "#" texts and names.
#include <QString>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

namespace zvox {

// The colour a script value means, each channel times factor (truncated, low
// eight bits); the fallback for Null, Empty, "", "transparent" and anything
// that cannot be read.
TColor ValueToColor(const zvo::com::Variant& value, TColor fallback, double factor = 1.0);

// A colour name as "#RRGGBB"; a text holding "#" or "rgb(", or no name, unchanged.
QString ColorNameToHex(const QString& text);
// The first name of a "#RRGGBB" colour; the text unchanged when none has it.
QString HexToColorName(const QString& text);

// The value as "hex", "name" or "dec" (the kind contains that word); the value
// text for any other kind.
zvo::com::Variant FormatColorValue(const QString& value, const QString& kind);

}  // namespace zvox
