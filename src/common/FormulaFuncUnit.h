#pragma once
// The formula evaluator: small arithmetic formulas written as text (numbers,
// + - * /, parentheses, the formula functions and names the caller resolves).
// A formula that cannot be computed gives an empty text; nothing is reported.
#include <QString>
#include <functional>
#include <vector>

#include "platform/com/Variant.h"

namespace zvox {

// Context values handed unchanged from the caller through the evaluator to its
// name callback.
using TVarantArray = std::vector<zvo::com::Variant>;

// Resolves a name to a number text; an empty text for a name it does not know.
using TFormulaNameFunc = std::function<QString(const QString& name, const TVarantArray& values)>;

// The value as a number text, or an empty text when it cannot be computed.
QString CalcFormula(const QString& formula, const TFormulaNameFunc& nameFunc = {}, const TVarantArray& values = {});

// "--" becomes "+", then "+-", "-+", "++", "**", "*/", "/*", "//" collapse.
QString NormalizeSigns(const QString& text);

// Not empty, only "+-.0123456789E", and a text holding "E" reads as a real.
bool IsNumberText(const QString& text);

}  // namespace zvox
