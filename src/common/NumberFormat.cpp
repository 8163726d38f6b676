/*
 * Writes a number by a format code in three steps: split the format at its semicolons, parse the
 * chosen section into tokens and counts, then walk the tokens and fill in digits. FormatFloatText
 * picks the section by the sign of the unrounded value and passes on the magnitude, so the minus
 * is added at the end. Rounding comes before any output, because it can add an integer digit,
 * raise the exponent or turn the number into zero.
 */
#include "common/NumberFormat.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/DecimalText.h"
#include "platform/com/Variant.h"

namespace zvox {
namespace {

// Tokens keep the order of the format, so literals between places come out between the digits:
// 1234 in "0-00" gives "12-34".
struct Token {
  enum Kind { IntDigit, Point, FracDigit, Literal, Exponent } kind;
  QString text;  // the placeholder, the literal, or "E+" / "e-" and so on
};

// The counts are complete only after the whole section is parsed, and writing needs them before
// the first token to line digits up with places.
struct Section {
  std::vector<Token> tokens;
  bool thousands = false;
  // The Places counts include "0" and "#"; the Min counts are the digits written even when they
  // are zeros. "#,##0.0#" gives intPlaces 4, intMin 1, fracPlaces 2, fracMin 1.
  int intPlaces = 0, intMin = 0, fracPlaces = 0, fracMin = 0, expDigits = 0;
  bool scientific = false;
};

// Quotes stay in the pieces because parseSection needs them to recognise literals. A semicolon
// inside quotes does not split, and an unclosed quote runs to the end of the format.
QStringList splitSections(const QString& f) {
  QStringList out{QString()};
  QChar quote;
  for (const QChar c : f) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char(';') && out.size() < 3) {
      // After three sections a further semicolon is kept as text of the third.
      out.append(QString());
      continue;
    }
    out.last() += c;
  }
  return out;
}

Section parseSection(const QString& f) {
  Section s;
  bool point = false;
  int firstZero = -1;  // the integer place of the first "0"
  for (int i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    const bool place = c == QLatin1Char('0') || c == QLatin1Char('#');
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int close = f.indexOf(c, i + 1);
      s.tokens.push_back({Token::Literal, close < 0 ? f.mid(i + 1) : f.mid(i + 1, close - i - 1)});
      // An unclosed quote makes the rest of the section one literal and ends the loop.
      i = close < 0 ? f.size() : close;
    } else if (place && s.scientific) {
      // stray places after the exponent's digits write nothing
    } else if (place && point) {
      ++s.fracPlaces;
      // The last "0" sets the minimum, so a "#" before it is forced as well.
      if (c == QLatin1Char('0')) s.fracMin = s.fracPlaces;
      s.tokens.push_back({Token::FracDigit, QString(c)});
    } else if (place) {
      if (c == QLatin1Char('0') && firstZero < 0) firstZero = s.intPlaces;
      ++s.intPlaces;
      s.tokens.push_back({Token::IntDigit, QString(c)});
    } else if (c == QLatin1Char('.') && !point && !s.scientific) {
      point = true;
      s.tokens.push_back({Token::Point, QString(c)});
    } else if (c == QLatin1Char(',')) {
      // A comma anywhere in the section turns grouping on; its position does not matter.
      s.thousands = true;
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !s.scientific && i + 1 < f.size() &&
               (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-'))) {
      s.scientific = true;
      s.tokens.push_back({Token::Exponent, f.mid(i, 2)});
      ++i;
      while (i + 1 < f.size() && f[i + 1] == QLatin1Char('0')) {
        ++s.expDigits;
        ++i;
      }
    } else if (c != QLatin1Char('.')) {
      s.tokens.push_back({Token::Literal, QString(c)});
    }
  }
  // Places from the first "0" to the point are mandatory: "#00#" has its first "0" at place 1 of
  // 4, so intMin is 3.
  s.intMin = firstZero < 0 ? 0 : s.intPlaces - firstZero;
  return s;
}

// The digits in mantissa form with intDigits before the point; the exponent of ten.
DecimalDigits scientificDigits(const DecimalDigits& d, int intDigits, int fracPlaces, int* exponent) {
  // For one integer digit, 1234.5 gives sig "12345", pointPos 4 and exponent 3; 0.00123 gives sig
  // "123", pointPos -2 and exponent -3.
  QString sig;
  int pointPos = 0;  // the value is 0.sig times ten to pointPos
  if (d.intDigits != QLatin1String("0")) {
    sig = d.intDigits + d.fracDigits;
    pointPos = d.intDigits.size();
  } else {
    int zeros = 0;
    while (zeros < d.fracDigits.size() && d.fracDigits[zeros] == QLatin1Char('0')) ++zeros;
    sig = d.fracDigits.mid(zeros);
    pointPos = -zeros;
  }
  *exponent = sig.isEmpty() ? 0 : pointPos - intDigits;
  // Too few digits are filled with zeros: 5 with three integer digits becomes "500" and exponent
  // -2.
  sig += QString(std::max<qsizetype>(0, intDigits - sig.size()), QLatin1Char('0'));
  DecimalDigits m;
  m.intDigits = sig.left(intDigits);
  m.fracDigits = sig.mid(intDigits);
  m = RoundDecimalDigits(m, fracPlaces);
  if (m.intDigits.size() > intDigits) {  // 9.99 rounded up to 10.0
    m.fracDigits = (m.intDigits.right(1) + m.fracDigits).left(fracPlaces);
    m.intDigits.chop(1);
    ++*exponent;
  }
  return m;
}

// *zero tells whether the rounded number is zero.
QString writeSection(const Section& s, double magnitude, bool* zero) {
  int exponent = 0;
  const DecimalDigits d = s.scientific
                               ? scientificDigits(DecimalDigitsOf(magnitude), std::max(1, s.intPlaces), s.fracPlaces, &exponent)
                               : RoundDecimalDigits(DecimalDigitsOf(magnitude), s.fracPlaces);
  *zero = !(d.intDigits + d.fracDigits).contains(QRegularExpression(QStringLiteral("[1-9]")));
  // Integer digits: none for less than one unless a "0" asks for them.
  QString intText = d.intDigits == QLatin1String("0") ? QString() : d.intDigits;
  while (intText.size() < s.intMin) intText.prepend(QLatin1Char('0'));
  // Trailing zeros go only down to fracMin: 1.50 in "0.0#" is written 1.5.
  QString frac = d.fracDigits;
  while (frac.size() > s.fracMin && frac.endsWith(QLatin1Char('0'))) frac.chop(1);

  QString out;
  int intPlace = 0, fracPlace = 0;
  auto putIntDigit = [&](int index) {
    out += intText[index];
    // Grouping counts the digits still to come, so it also holds for digits beyond the places.
    const int remaining = intText.size() - 1 - index;
    if (s.thousands && remaining > 0 && remaining % 3 == 0) out += QLatin1Char(',');
  };
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Token::IntDigit: {
        // Digits align to the right of the places. For 1234567 in "#,##0" the first index is 3, so
        // three digits go ahead of it; for 5 it is -3, and places below zero write nothing.
        const int index = intText.size() - s.intPlaces + intPlace;
        if (intPlace == 0)
          for (int k = 0; k < index; ++k) putIntDigit(k);  // more digits than places: all go first
        if (index >= 0) putIntDigit(index);
        ++intPlace;
        break;
      }
      case Token::Point:
        if (s.intPlaces == 0) out += intText;  // no integer places: the digits stand before the point
        // With no fraction left the point goes too: 3 in "0.##" is "3".
        if (!frac.isEmpty()) out += QLatin1Char('.');
        break;
      case Token::FracDigit:
        if (fracPlace < frac.size()) out += frac[fracPlace];
        ++fracPlace;
        break;
      case Token::Literal: out += t.text; break;
      case Token::Exponent:
        out += t.text[0];
        // "E-" shows a sign only for negative exponents, "E+" for both: 1234 in "0.00E+00" is
        // "1.23E+03".
        if (exponent < 0) out += QLatin1Char('-');
        else if (t.text[1] == QLatin1Char('+')) out += QLatin1Char('+');
        out += QStringLiteral("%1").arg(std::abs(exponent), s.expDigits, 10, QLatin1Char('0'));
        break;
    }
  }
  return out;
}

}  // namespace

QString FormatFloatText(const QString& format, double value) {
  const QStringList sections = splitSections(format);
  if (sections[0].isEmpty() && sections.size() == 1) return zvo::com::formatNumber(value);
  const double magnitude = value < 0 ? -value : value;
  int index = 0;
  // An empty second or third section falls back to the first: -5 in "0.0;(0.0)" is "(5.0)", but in
  // "0.0;" it is "-5.0".
  if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) index = 1;
  if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) index = 2;
  if (sections[index].isEmpty()) return zvo::com::formatNumber(value);
  bool zero = false;
  const QString written = writeSection(parseSection(sections[index]), magnitude, &zero);
  // The first section writes negatives with a minus, unless they round to zero.
  if (value < 0 && index == 0 && !zero) return QLatin1Char('-') + written;
  return written;
}

}  // namespace zvox
