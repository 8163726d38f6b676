// Chinese numerals and money figures.
#include <gtest/gtest.h>

#include "common/ChineseNum.h"

using namespace zvox;

namespace {
// Compares Chinese numerals, in plain and in money figures, with expected texts, first from
// doubles and then from separate integer and fraction texts. This helper turns the results into
// UTF-8 so that they compare directly with the literals and print readably on failure.
std::string s(const QString& t) { return t.toStdString(); }
}  // namespace

TEST(ChineseNum, MoneyAmounts) {
  struct Case {
    double value;
    const char* money;
  } cases[] = {
      {0, "零元整"},
      {10, "拾元整"},
      {101, "壹佰零壹元整"},
      {1010, "壹仟零拾元整"},
      {100010000, "壹亿零壹万元整"},
      {100000000, "壹亿元整"},
      {1.5, "壹元伍角整"},
      {0.05, "零元零角伍分"},
      {3.14159, "叁元壹角肆分"},
      {1234.5, "壹仟贰佰叁拾肆元伍角整"},
      {1234.567, "壹仟贰佰叁拾肆元伍角陆分"},  // cut, not rounded
      {12.5, "拾贰元伍角整"},
      // Negative amounts: the sign word, then the figures; a leading ten keeps its digit.
      {-10, "负壹拾元整"},
      {-15, "负壹拾伍元整"},
      {-100, "负壹佰元整"},
      {-0.5, "负零元伍角整"},
      {-1234.5, "负壹仟贰佰叁拾肆元伍角整"},
      // Large amounts are written in full digits, never from an exponent text.
      {1e16, "壹万万亿元整"},
      {1e17, "数太大超范围"},
      {1e20, "数太大超范围"},
  };
  // A leading ten drops its one, so 10 starts with "拾", but after the sign word it is written out
  // as "壹拾". "整" closes an amount that has no "分" figure. 1e16 has 17 digits and is still written;
  // 1e17 has 18 and gives the out-of-range text.
  for (const Case& c : cases) EXPECT_EQ(s(FloatToChinese(c.value, true)), c.money) << c.value;
}

TEST(ChineseNum, Numerals) {
  struct Case {
    double value;
    const char* numerals;
  } cases[] = {
      {12.34, "十二元三角四分"}, {2014, "二千〇十四元整"}, {7, "七元整"}, {10, "十元整"}, {0, "〇元整"},
      {100000, "十万元整"},     {105, "一百〇五元整"},      {-10, "负一十元整"},
  };
  // Plain figures follow the same rules with other characters, "角" also becoming "三角" style
  // digits: 12.34 gives "十二元三角四分".
  for (const Case& c : cases) EXPECT_EQ(s(FloatToChinese(c.value, false)), c.numerals) << c.value;
}

TEST(ChineseNum, IntegerAndFractionTexts) {
  struct Case {
    const char* integer;
    const char* fraction;
    bool money;
    const char* expected;
  } cases[] = {
      {"2014", "", false, "二千〇十四"},
      {"15", "", false, "十五"},
      {"0", "", false, "〇"},
      {"007", "", true, "柒"},
      {"1 2a3", "", false, "一百二十三"},
      {"-5", "", false, "负五"},
      {"+12", "", false, "正十二"},
      {"1.5", "", false, "一百点五"},
      {"1", "50", true, "壹元伍角整"},
      {"1", "00", true, "壹元整"},
      {"1", "x5", true, "壹元伍角整"},
      {"1", ".", true, "壹元整"},
      {"1", "05", false, "一元〇角五分"},
      {"10000000000000000", "", true, "壹万万亿"},
      {"123456789012345678", "", true, "数太大超范围"},
      {"123456789012345678", "5", true, "数太大超范围"},
  };
  // An empty fraction gives a bare numeral without "元"; any other fraction, even "00" or ".",
  // gives an amount. Characters that are not digits are dropped from "1 2a3" and "x5", and leading
  // zeros from "007". The 18-digit integer is refused with or without a fraction.
  for (const Case& c : cases)
    EXPECT_EQ(s(NumToChinese(QString::fromUtf8(c.integer), QString::fromUtf8(c.fraction), c.money)), c.expected)
        << c.integer << " " << c.fraction;
}
