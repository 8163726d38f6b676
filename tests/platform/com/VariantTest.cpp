#include <gtest/gtest.h>

#include "platform/com/ComError.h"
#include "platform/com/Variant.h"

using namespace zvo::com;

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
  EXPECT_TRUE(Variant::fromInteger(VarType::I8, 1LL << 40).isInteger());
  EXPECT_THROW(Variant::fromInteger(VarType::I1, 200), ComError);
  EXPECT_FALSE(Variant(int32_t{1}) == Variant(1.0));
}

TEST(Variant, TextOfEveryKind) {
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
  EXPECT_EQ(Variant().changeType(VarType::I4), Variant(int32_t{0}));
  EXPECT_EQ(Variant().changeType(VarType::BSTR), Variant(QString()));
  EXPECT_EQ(Variant(" 12 ").changeType(VarType::I4), Variant(int32_t{12}));
  EXPECT_EQ(Variant("2.5").changeType(VarType::I4), Variant(int32_t{2}));  // halves to even
  EXPECT_EQ(Variant("3.5").changeType(VarType::I4), Variant(int32_t{4}));
  EXPECT_EQ(Variant(-2.5).changeType(VarType::I4), Variant(int32_t{-2}));
  EXPECT_EQ(Variant(true).changeType(VarType::I4), Variant(int32_t{-1}));
  EXPECT_EQ(Variant("1e3").changeType(VarType::R8), Variant(1000.0));
  EXPECT_EQ(Variant("TRUE").changeType(VarType::BOOL), Variant(true));
  EXPECT_EQ(Variant(int32_t{7}).changeType(VarType::BSTR), Variant("7"));
  EXPECT_EQ(Variant("2023-03-15 12:00").changeType(VarType::DATE), Variant(OleDate{45000.5}));
}

TEST(Variant, ChangeTypeFailures) {
  auto codeOf = [](const Variant& v, VarType t) {
    try {
      v.changeType(t);
    } catch (const ComError& e) {
      return e.code();
    }
    return S_Ok;
  };
  EXPECT_EQ(codeOf(Variant("abc"), VarType::I4), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant("10mm"), VarType::I4), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant(""), VarType::I4), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant::null(), VarType::I4), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant::null(), VarType::BSTR), Disp_E_TypeMismatch);
  EXPECT_EQ(codeOf(Variant(3e9), VarType::I4), Disp_E_Overflow);
  EXPECT_EQ(codeOf(Variant(int32_t{300}), VarType::UI1), Disp_E_Overflow);
  EXPECT_EQ(codeOf(Variant("inf"), VarType::R8), Disp_E_TypeMismatch);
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
  EXPECT_EQ(roundHalfEven(0.5), 0);
  EXPECT_EQ(roundHalfEven(1.5), 2);
  EXPECT_EQ(roundHalfEven(-1.5), -2);
}
