#pragma once
// Tests of text: single-byte text, Chinese text, numbers.
#include <QString>

namespace zvox {

// Every character is one byte in the ANSI code page and none is above 255.
bool IsSingleByteText(const QString& text);
// Blanks aside, only CJK ideographs, each two bytes in the ANSI code page.
bool IsChineseText(const QString& text);
// A plain number: one of "+-0123456789.Ee" throughout, at most one ".", and readable.
bool IsNumericText(const QString& text);

}  // namespace zvox
