#pragma once
// Numbers in Chinese numerals and in Chinese capital money figures.
#include <QString>

namespace zvox {

// The integer text in Chinese figures (money figures when money is set); a
// non-empty fraction text adds 元 and the 角 and 分 of its first two digits.
// An integer part of more than 17 characters gives "数太大超范围".
QString NumToChinese(const QString& integerText, const QString& fractionText, bool money);

// The number as an amount: an integer ends in 元整; the fraction is cut to two
// digits, not rounded.
QString FloatToChinese(double value, bool money);

}  // namespace zvox
