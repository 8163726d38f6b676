// Numbers written with numeric format codes.
#include <gtest/gtest.h>

#include "common/DecimalText.h"
#include "common/NumberFormat.h"

using namespace zvox;

// Runs tables of values through the formatter and the decimal digit helpers and compares the
// resulting text exactly. Both work on a decimal form of the double rather than its binary value,
// which is why 1.005 under two places gives 1.01. The format cases cover grouping, optional
// digits, literals, exponents and the sections split by semicolons, where an empty section falls
// back to the first.
TEST(NumberFormat, Codes) {
  struct Case {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"0.00", 1234.5, "1234.50"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"#,##0", -1234, "-1,234"},
      {"0", 2.5, "3"},          // halves go up
      {"0.00", 2.675, "2.68"},  // from the 15 significant digits, as written
      {"0.00", 1.005, "1.01"},
      {"#.##", 0.5, ".5"},
      {"0.##", 1, "1"},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1.25, "1.25"},
      {"00000", 42, "00042"},
      {"0#", 5, "05"},
      {"0-00", 1234, "12-34"},
      {".00", 12.5, "12.50"},
      {"0.00;(0.00)", -5, "(5.00)"},
      {"0.00;(0.00)", 5, "5.00"},
      {"0.00;;zero", 0, "zero"},
      {"0.00", -5, "-5.00"},
      {"0.00;", -1, "-1.00"},
      {"0", -0.4, "0"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.0e+00", 9.99, "1.0e+01"},
      {"0.00E+00", 0, "0.00E+00"},
      {"\"$\"#,##0", 1234, "$1,234"},
      {"0 'kg'", 5, "5 kg"},
      {"", 1.5, "1.5"},
      {"0", 1e20, "100000000000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloatText(QString::fromUtf8(c.format), c.value).toStdString(), c.expected) << c.format << " " << c.value;
}

TEST(DecimalText, PlainDigits) {
  // Fifteen significant digits are kept: 0.1 + 0.2 reads 0.3, and an 18-digit number ends in three
  // zeros after rounding. Negative zero loses its sign.
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {1.5e-7, "0.00000015"}, {1e20, "100000000000000000000"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.3"},
      {123456789012345678.0, "123456789012346000"}, {0, "0"}, {-0.0, "0"}, {1234.567, "1234.567"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainNumberText(c.value).toStdString(), c.expected) << c.value;
}

TEST(DecimalText, RoundingCarries) {
  // Rounding up the final 5 turns the fraction 99 into 00 and carries into the integer part, so 9
  // becomes 10.
  const DecimalDigits r = RoundDecimalDigits(DecimalDigitsOf(9.995), 2);
  EXPECT_EQ(r.intDigits, QStringLiteral("10"));
  EXPECT_EQ(r.fracDigits, QStringLiteral("00"));
  // With fewer digits than asked for, the fraction is padded: 5 becomes 500.
  const DecimalDigits p = RoundDecimalDigits(DecimalDigitsOf(0.5), 3);
  EXPECT_EQ(p.intDigits, QStringLiteral("0"));
  EXPECT_EQ(p.fracDigits, QStringLiteral("500"));
}
