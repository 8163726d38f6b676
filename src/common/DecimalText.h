#pragma once
// Decimal digits of a real as the system writes numbers: 15 significant
// digits, "." as the separator, and rounding of those digits with halves going
// up (so 2.675 written with two decimals is 2.68, as people expect).
#include <QString>

namespace zvox {

// A non-negative decimal number as two digit texts: intDigits has no leading
// zeros ("0" for less than one), fracDigits is as long as it needs to be.
struct DecimalDigits {
  bool negative = false;
  QString intDigits = QStringLiteral("0");
  QString fracDigits;
};

// The real rounded to 15 significant digits; trailing fraction zeros dropped.
// The real must be finite.
DecimalDigits DecimalDigitsOf(double value);

// Rounds to a number of fraction digits (halves up) and pads with zeros to
// exactly that many.
DecimalDigits RoundDecimalDigits(const DecimalDigits& d, int fractionDigits);

// 15 significant digits written out in full, never in exponent form
// (1.5E-7 gives "0.00000015", 1E20 gives "100000000000000000000").
QString PlainNumberText(double value);

}  // namespace zvox
