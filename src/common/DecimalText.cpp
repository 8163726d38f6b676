/*
 * Handles a real as two strings of decimal digits, so that rounding acts on the digits a reader
 * sees and not on the binary value behind them. DecimalDigitsOf makes the strings, and
 * RoundDecimalDigits and PlainNumberText work from them.
 */
#include "common/DecimalText.h"

namespace zvox {
namespace {

QString stripLeadingZeros(const QString& s) {
  // Stops before the last character, so "000" leaves "0" and an empty text stays empty.
  int i = 0;
  while (i + 1 < s.size() && s[i] == QLatin1Char('0')) ++i;
  return s.mid(i);
}

QString stripTrailingZeros(QString s) {
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  return s;
}

}  // namespace

DecimalDigits DecimalDigitsOf(double value) {
  DecimalDigits d;
  d.negative = value < 0;
  if (value == 0) return d;
  // "d.dddddddddddddde+XX": 15 significant digits, correctly rounded.
  const QString e = QString::number(value < 0 ? -value : value, 'e', 14);
  const int ePos = e.indexOf(QLatin1Char('e'));
  const QString digits = e.left(1) + e.mid(2, ePos - 2);
  // 1.5E-7 has exponent -7, so the point position is -6: six zeros go before the digits "15",
  // giving "00000015" once the end zeros are stripped.
  const int pointPos = e.mid(ePos + 1).toInt() + 1;  // digits before the point
  if (pointPos <= 0) {
    d.fracDigits = QString(-pointPos, QLatin1Char('0')) + digits;
  } else if (pointPos >= digits.size()) {
    d.intDigits = digits + QString(pointPos - digits.size(), QLatin1Char('0'));
  } else {
    d.intDigits = digits.left(pointPos);
    d.fracDigits = digits.mid(pointPos);
  }
  d.intDigits = stripLeadingZeros(d.intDigits);
  d.fracDigits = stripTrailingZeros(d.fracDigits);
  return d;
}

DecimalDigits RoundDecimalDigits(const DecimalDigits& d, int fractionDigits) {
  DecimalDigits r = d;
  if (fractionDigits < 0) fractionDigits = 0;
  if (r.fracDigits.size() <= fractionDigits) {
    r.fracDigits += QString(fractionDigits - r.fracDigits.size(), QLatin1Char('0'));
    return r;
  }
  // The first dropped digit alone decides.
  const bool up = r.fracDigits[fractionDigits] >= QLatin1Char('5');
  QString all = r.intDigits + r.fracDigits.left(fractionDigits);
  if (up) {
    int i = all.size() - 1;
    for (; i >= 0; --i) {
      if (all[i] == QLatin1Char('9')) {
        all[i] = QLatin1Char('0');
      } else {
        all[i] = QChar(all[i].unicode() + 1);
        break;
      }
    }
    // The carry ran through every digit: 9.996 with two decimals takes "999" to "000", then
    // "1000", which splits into "10" and "00".
    if (i < 0) all.prepend(QLatin1Char('1'));
  }
  r.intDigits = stripLeadingZeros(all.left(all.size() - fractionDigits));
  if (r.intDigits.isEmpty()) r.intDigits = QStringLiteral("0");
  r.fracDigits = all.right(fractionDigits);
  return r;
}

QString PlainNumberText(double value) {
  const DecimalDigits d = DecimalDigitsOf(value);
  QString s = d.intDigits;
  if (!d.fracDigits.isEmpty()) s += QLatin1Char('.') + d.fracDigits;
  if (d.negative && s != QLatin1String("0")) s.prepend(QLatin1Char('-'));
  return s;
}

}  // namespace zvox
