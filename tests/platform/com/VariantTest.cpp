/*
 * Checks the Variant value type and two free helpers, parseNumber and roundHalfEven, with literal
 * tables and one long random comparison. The first tests settle how subtypes are told apart and
 * printed, the next two how changeType converts or refuses with a ComError code. The remaining
 * tests go below changeType to the text reader itself: which strings count as numbers, and that
 * accepted ones give the same bits as Qt's conversion. The tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <bit>
#include <random>

#include "platform/com/ComError.h"
#include "platform/com/Variant.h"

using namespace zvo::com;

// Empty and null are separate subtypes that only isEmptyOrNull joins. isNumber goes by subtype and
// not by content: a boolean passes, while the text "5" does not although it would parse.
TEST(Variant, SubtypesStayApart) {
  EXPECT_TRUE(Variant().isEmpty());
  EXPECT_FALSE(Variant().isNull());
  EXPECT_TRUE(Variant::null().isNull());
  EXPECT_FALSE(Variant::null().isEmpty());
  EXPECT_TRUE(Variant::null().isEmptyOrNull());
  EXPECT_EQ(Variant(int32_t{5}).type(), VarType::I4);
  EXPECT_TRUE(Variant(int32_t{5}).isInteger());
  EXPECT_FALSE(Variant(5.0).isInteger());
  EXPECT_TRUE(Variant(5.0).isNumber());
  EXPECT_TRUE(Variant(true).isNumber());
  EXPECT_FALSE(Variant("5").isNumber());
  EXPECT_EQ(Variant::fromInteger(VarType::UI1, 200).type(), VarType::UI1);
  // The value needs 41 bits, so it only fits I8; the LL suffix is needed because shifting a 32-bit
  // int by 40 is undefined.
  EXPECT_TRUE(Variant::fromInteger(VarType::I8, 1LL << 40).isInteger());
  // I1 ends at 127, so 200 is refused instead of wrapping to -56. The same value fits UI1 above.
  EXPECT_THROW(Variant::fromInteger(VarType::I1, 200), ComError);
  // Equality looks at the subtype too. The EXPECT_EQ checks on changeType below therefore prove
  // the resulting type as well as the value.
  EXPECT_FALSE(Variant(int32_t{1}) == Variant(1.0));
}

TEST(Variant, TextOfEveryKind) {
  // The less obvious rows: 0.1 + 0.2 is stored as 0.30000000000000004, so "0.3" shows that text
  // drops the last noisy digits. Plain notation still holds at 0.0001 and gives way to an exponent
  // at 0.00001. Currency counts ten-thousandths, so 125000 is 12.5. An OleDate counts days from
  // 1899-12-30, with the fraction as time of day, so .5 is noon.
  struct Case {
    Variant v;
    const char* text;
  } cases[] = {
      {Variant(), ""},
      {Variant::null(), ""},
      {Variant(int32_t{-42}), "-42"},
      {Variant(10.5), "10.5"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(1e20), "1E20"},
      {Variant(0.00001), "1E-5"},
      {Variant(0.0001), "0.0001"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(Currency{125000}), "12.5"},
      {Variant(OleDate{45000.5}), "2023-03-15 12:00:00"},
      {Variant("abc"), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.toText(), QString::fromUtf8(c.text)) << c.text;
}

TEST(Variant, ChangeTypeFollowsAutomationRules) {
  // An empty Variant converts to the target's zero value, unlike null and unlike an empty string,
  // which both fail in the next test.
  EXPECT_EQ(Variant().changeType(VarType::I4), Variant(int32_t{0}));
  EXPECT_EQ(Variant().changeType(VarType::BSTR), Variant(QString()));
  EXPECT_EQ(Variant(" 12 ").changeType(VarType::I4), Variant(int32_t{12}));
  EXPECT_EQ(Variant("2.5").changeType(VarType::I4), Variant(int32_t{2}));  // halves to even
  EXPECT_EQ(Variant("3.5").changeType(VarType::I4), Variant(int32_t{4}));
  // The negative tie tells the rounding rules apart: half to even gives -2, while rounding down or
  // away from zero would give -3.
  EXPECT_EQ(Variant(-2.5).changeType(VarType::I4), Variant(int32_t{-2}));
  // Automation's True has all bits set, which reads as -1 in a signed integer.
  EXPECT_EQ(Variant(true).changeType(VarType::I4), Variant(int32_t{-1}));
  EXPECT_EQ(Variant("1e3").changeType(VarType::R8), Variant(1000.0));
  EXPECT_EQ(Variant("TRUE").changeType(VarType::BOOL), Variant(true));
  EXPECT_EQ(Variant(int32_t{7}).changeType(VarType::BSTR), Variant("7"));
  EXPECT_EQ(Variant("2023-03-15 12:00").changeType(VarType::DATE), Variant(OleDate{45000.5}));
}

TEST(Variant, ChangeTypeFailures) {
  // Turns the outcome into a code that can be compared. A conversion that unexpectedly succeeds
  // returns S_Ok and so fails the comparison; an exception other than ComError escapes and fails
  // the test.
  auto codeOf = [](const Variant& v, VarType t) {
    try {
      v.changeType(t);
    } catch (const ComError& e) {
      return e.code();
    }
    return S_Ok;
  };
  EXPECT_EQ(codeOf(Variant("abc"), VarType::I4), Disp_E_TypeMismatch);
  // A numeric prefix is not enough: the whole text must be a number.
  EXPECT_EQ(codeOf(Variant("10mm"), VarType::I4), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant(""), VarType::I4), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant::null(), VarType::I4), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant::null(), VarType::BSTR), Disp_E_TypeMismatch);
  // Overflow is reported apart from a type mismatch: 3e9 is a valid number but lies above the I4
  // limit of 2147483647, as 300 lies above 255 in the next check.
  EXPECT_EQ(codeOf(Variant(3e9), VarType::I4), Disp_E_Overflow);
  EXPECT_EQ(codeOf(Variant(int32_t{300}), VarType::UI1), Disp_E_Overflow);
  EXPECT_EQ(codeOf(Variant("inf"), VarType::R8), Disp_E_TypeMismatch);
}

// Which texts are numbers: every form a script writes, and the near misses.
TEST(Variant, NumberTexts) {
  // The row number names the failing case in the message, since many texts are blank or invisible.
  // The value counts only where number is true.
  struct Row {
    int row;
    const char16_t* text;
    bool number;
    double value;
  };
  // A digit is needed on at least one side of the point, and an exponent needs digits of its own.
  // The ASCII blanks around a number are skipped, but the no-break space, the ideographic space
  // and full-width digits are refused. 1e999 has valid form and is still refused because it
  // exceeds the range of a double.
  const Row rows[] = {
      {1, u"0", true, 0},          {2, u"12", true, 12},          {3, u"+7", true, 7},
      {4, u"-7", true, -7},        {5, u"1.", true, 1},           {6, u".25", true, 0.25},
      {7, u"1.5e3", true, 1500},   {8, u"1E-2", true, 0.01},      {9, u"2e+2", true, 200},
      {10, u"1.e1", true, 10},     {11, u"\t 3 \r\n", true, 3}, {12, u"\v\f4\f", true, 4},
      {13, u"", false, 0},         {14, u" ", false, 0},          {15, u".", false, 0},
      {16, u"+", false, 0},        {17, u"-.", false, 0},         {18, u"1e", false, 0},
      {19, u"1e+", false, 0},      {20, u"e5", false, 0},         {21, u".e5", false, 0},
      {22, u"1.5.", false, 0},     {23, u"++1", false, 0},        {24, u"1 0", false, 0},
      {25, u"1x", false, 0},       {26, u"\u00a01", false, 0},    {27, u"1\u3000", false, 0},
      {28, u"\uff11", false, 0},   {29, u"inf", false, 0},        {30, u"nan", false, 0},
      {31, u"1e999", false, 0},    {32, u"- 1", false, 0},        {33, u"1_000", false, 0},
  };
  for (const Row& r : rows) {
    // No row expects -99, so a parser that reports success without storing a result is caught.
    double v = -99;
    EXPECT_EQ(parseNumber(QString::fromUtf16(r.text), &v), r.number) << "row " << r.row;
    if (r.number) EXPECT_DOUBLE_EQ(v, r.value) << "row " << r.row;
  }
}

// Every number text reads to the double that Qt's own conversion gives, to the last bit: short
// and long digit strings, many places, leading and trailing zeros, signs, exponents.
TEST(Variant, NumbersReadToTheNearestDouble) {
  // The fixed seed repeats the same sequence of random values, so a failing text turns up again on
  // the next run.
  std::mt19937_64 random(19);
  auto digitsOf = [&](int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QChar(u'0' + int(random() % 10));
    return s;
  };
  // Hand-picked hard cases: 9007199254740993 is 2^53 + 1, exactly halfway between two doubles;
  // 1.7976931348623157e308 and 4.9e-324 are the largest and the smallest positive double; "-0" and
  // "-.0000" must keep their sign.
  QStringList texts = {QStringLiteral("-0"), QStringLiteral("0.1"), QStringLiteral("0.3"), QStringLiteral("2.675"),
                       QStringLiteral("9007199254740993"), QStringLiteral("123456789012345.6"),
                       QStringLiteral("0.000000000000000000000001"), QStringLiteral("1.7976931348623157e308"),
                       QStringLiteral("4.9e-324"), QStringLiteral("999999999999999"), QStringLiteral("-.0000")};
  for (int i = 0; i < 20000; ++i) {
    const int whole = int(random() % 12), places = int(random() % 26);
    QString t = (random() % 3 == 0 ? QStringLiteral("-") : QString()) + digitsOf(whole);
    // With no whole digits at least one decimal place is forced, so a lone "." or "-." never
    // arises. For example whole 0 and places 0 give ".7", while whole 3 and places 0 give "123"
    // without a point.
    if (places || whole == 0) t += u'.' + digitsOf(std::max(places, whole == 0 ? 1 : 0));
    if (random() % 8 == 0) t += QStringLiteral("e") + QString::number(int(random() % 40) - 20);
    texts << t;
  }
  for (const QString& t : texts) {
    double v = 0;
    bool ok = false;
    const double expected = t.toDouble(&ok);
    // Qt must accept the text first; otherwise the comparison would run against a meaningless 0.
    ASSERT_TRUE(ok) << t.toStdString();
    ASSERT_TRUE(parseNumber(t, &v)) << t.toStdString();
    // The bits are compared because == treats -0.0 and 0.0 as equal and would hide a lost sign.
    ASSERT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(expected)) << t.toStdString();
  }
}

TEST(Variant, NumbersReadWithPointWhateverTheLocale) {
  double v = 0;
  EXPECT_TRUE(parseNumber(QStringLiteral("10.5"), &v));
  EXPECT_DOUBLE_EQ(v, 10.5);
  EXPECT_FALSE(parseNumber(QStringLiteral("10,5"), &v));
  EXPECT_TRUE(parseNumber(QStringLiteral(" -.5 "), &v));
  EXPECT_DOUBLE_EQ(v, -0.5);
  EXPECT_FALSE(parseNumber(QStringLiteral("1 0"), &v));
  EXPECT_FALSE(parseNumber(QStringLiteral("0x10"), &v));
  // Row 13 is written as two adjacent literals because a hex escape takes every hex digit that
  // follows: joined, "\xa04" would be read as one escape.
  struct Case {
    int row;
    const char* text;
    bool number;
    double value;
  } cases[] = {{1, "5.e3", true, 5000},  {2, "\t+7\n", true, 7}, {3, "1E-2", true, 0.01}, {4, "1e", false, 0},
               {5, ".e5", false, 0},     {6, "1e+", false, 0},    {7, "", false, 0},       {8, "-", false, 0},
               {9, ".", false, 0},       {10, "3.", true, 3},     {11, "12px", false, 0},  {12, "1.5.2", false, 0},
               {13, "\xc2\xa0" "4", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    double got = -1;
    EXPECT_EQ(parseNumber(QString::fromUtf8(c.text), &got), c.number);
    if (c.number) EXPECT_DOUBLE_EQ(got, c.value);
  }
  // Ties go to the even neighbour on both sides of zero: 0.5 lies between 0 and 1 and gives 0, 1.5
  // lies between 1 and 2 and gives 2.
  EXPECT_EQ(roundHalfEven(0.5), 0);
  EXPECT_EQ(roundHalfEven(1.5), 2);
  EXPECT_EQ(roundHalfEven(-1.5), -2);
}
