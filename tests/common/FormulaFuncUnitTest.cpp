// The formula evaluator: operators, functions, names through the callback, errors.
#include <gtest/gtest.h>

#include "common/FormulaFuncUnit.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

std::string s(const QString& t) { return t.toStdString(); }

// Plays the page's part of answering names. An empty result means the name is unknown, which the
// evaluator treats differently from a text that is no number.
QString pageNames(const QString& name, const TVarantArray&) {
  if (name == QLatin1String("last")) return QStringLiteral("10");
  if (name == QLatin1String("first")) return QStringLiteral("1");
  if (name == QLatin1String("word")) return QStringLiteral("abc");
  // A formula with an unclosed bracket reaches the callback whole, as a name.
  if (name == QLatin1String("(2")) return QStringLiteral("7");
  if (name == QLatin1String("tiny")) return QStringLiteral("1E-5");
  return {};
}

struct Case {
  const char* formula;
  const char* expected;
};

// Takes a pointer range so that tables of different lengths share one loop. The formula is added
// to the message because the rows have no names.
void check(const Case* begin, const Case* end, const TFormulaNameFunc& names) {
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(s(CalcFormula(QString::fromUtf8(c->formula), names)), c->expected) << c->formula;
}

}  // namespace

// Runs of signs are reduced before evaluation: "2--3" becomes "2+3" and gives 5, while "5---1"
// becomes "5-1" and gives 4. Results carry at most 15 significant digits, which is why "0.1+0.2"
// reads "0.3".
TEST(Formula, OperatorsAndPrecedence) {
  const Case cases[] = {
      {"1+2*3", "7"},       {"(1+2)*3", "9"},   {"2*3/4", "1.5"},       {"10-2*3+4/2", "6"},
      {"2*3*4", "24"},      {"1/3*3", "1"},     {"1/3", "0.333333333333333"}, {"((1+2)*(3+4))", "21"},
      {"-(2)", "-2"},       {"3--1", "4"},      {"5*-2", "-10"},        {"2--3", "5"},
      {"5---1", "4"},       {"2*/4", "0.5"},    {"0.1+0.2", "0.3"},     {" 1 + 2 ", "3"},
      {"-2*3", "-6"},       {"+5", "5"},        {"1.5*2", "3"},         {"2*-3*4", "-24"},
  };
  check(std::begin(cases), std::end(cases), {});
}

// A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 0.125 to two places gives 0.12.
// INT cuts towards zero, so -2.7 becomes -2, and FRAC drops the sign. Inner calls go first:
// 2-SQR(3) is -7, and ABS makes it 7.
TEST(Formula, Functions) {
  const Case cases[] = {
      {"ROUND1(0.25)", "0.2"}, {"ROUND1(0.75)", "0.8"}, {"round(2.5)", "2"},   {"ROUND(3.5)", "4"},
      {"ROUND2(0.125)", "0.12"}, {"ROUND3(0.0625)", "0.062"}, {"ROUND4(1.23456)", "1.2346"},
      {"ROUND5(3.141592653)", "3.14159"}, {"ROUND6(0.1234567)", "0.123457"},
      {"INT(-2.7)", "-2"},     {"TRUNC(2.9)", "2"},     {"FRAC(-2.5)", "0.5"}, {"FRAC(3)", "0"},
      {"FRAC(1.1)", "0.1"},    {"FRAC(0.00000015)", "1.5E-7"},
      {"SQR(3)", "9"},         {"SQRT(16)", "4"},       {"ABS(-3)", "3"},      {"ABS(2-SQR(3))", "7"},
      {"SIN(0)", "0"},         {"COS(0)", "1"},         {"TAN(0)", "0"},       {"ARCSIN(1)", "1.5707963267949"},
      {"ARCCOS(1)", "0"},      {"ARCTAN(1)", "0.785398163397448"},          {"LOG10(1000)", "3"},
      {"LOG2(8)", "3"},        {"2*SQRT(4)+1", "5"},    {"sqrt(9)", "3"},
      // What stands before a function name stays: xABS(-1) leaves the unknown name x1.
      {"xABS(-1)", ""},
      {"ROUND(1E20)", "1E20"},
  };
  check(std::begin(cases), std::end(cases), {});
}

// One failing part voids the whole formula: "1+8/0" gives an empty text, not 1. Overflow, as in
// "1E308*10", counts as a failure too.
TEST(Formula, DomainErrorsAndDivisionByZeroGiveNoValue) {
  const Case cases[] = {
      {"8/0", ""},         {"1+8/0", ""},      {"SQRT(-4)", ""},  {"LOG10(0)", ""}, {"LOG2(-8)", ""},
      {"ARCSIN(2)", ""},   {"ARCCOS(-1.5)", ""}, {"1E308*10", ""}, {"2/-0", ""},
  };
  check(std::begin(cases), std::end(cases), {});
}

// Brackets matter for unknown names: "x+1" gives 1 because a bare name without a value counts as
// nothing, but "[x]+1" has no value at all. A typed "1E-5+1" is split at its minus, so "1E"
// becomes an unknown name and -5+1 leaves -4. The same exponent delivered by the callback, as
// "tiny", is taken as one number.
TEST(Formula, NamesThroughTheCallback) {
  const Case cases[] = {
      {"last-1", "9"},      {"[last]+1", "11"},   {"[x]+1", ""},       {"x+1", "1"},
      {"last*2", "20"},     {"[last]*[first]", "10"}, {"first+last*2", "21"}, {"ROUND(last/4)", "2"},
      {"word+1", ""},       {"word", ""},         {"(2", "7"},         {"last", "10"},
      {"-last", "-10"},     {"x*2+1", "1"},       {"[last]", "10"},    {"1E-5+1", "-4"},
      {"tiny+1", "1.00001"},
  };
  check(std::begin(cases), std::end(cases), pageNames);
}

// No callback is given here, so "(2" stays without a value, although the table above gets 7 for it
// from pageNames.
TEST(Formula, MalformedFormulasGiveNoValue) {
  const Case cases[] = {
      {"", ""}, {"()", ""}, {"2)", ""}, {"(2", ""}, {"abc", ""}, {"*5", ""}, {"5*", ""}, {"[x]", ""},
  };
  check(std::begin(cases), std::end(cases), {});
}

TEST(Formula, IntermediateValuesKeepTheirDigits) {
  // A small intermediate value must not come back as an exponent text whose sign reads as an operator.
  EXPECT_EQ(s(CalcFormula(QStringLiteral("(0.00001)+1"))), "1.00001");
  // The bracket yields 0.00001, the size at which number text tends to change to exponent form;
  // multiplied back it must be exactly 1.
  EXPECT_EQ(s(CalcFormula(QStringLiteral("(1/100000)*100000"))), "1");
  EXPECT_EQ(s(CalcFormula(QStringLiteral("(1E20)/1E10"))), "10000000000");
}

// The values travel untouched from the caller to each callback call, and the callback alone
// decides which entry a name means: 12-3+1 gives 10.
TEST(Formula, ContextValuesReachTheCallbackUnchanged) {
  const TVarantArray values{Variant(int32_t{3}), Variant(int32_t{12})};
  int calls = 0;
  auto names = [&](const QString& name, const TVarantArray& v) -> QString {
    ++calls;
    EXPECT_EQ(v, values);
    if (name == QLatin1String("first")) return v[0].toText();
    if (name == QLatin1String("last")) return v[1].toText();
    return {};
  };
  EXPECT_EQ(s(CalcFormula(QStringLiteral("last-first+1"), names, values)), "10");
  // One call for each name in the formula; a repeated lookup would raise the count.
  EXPECT_EQ(calls, 2);
}

// The exception must not leave CalcFormula; it ends as the same empty text as other failures.
TEST(Formula, ThrowingCallbackGivesNoValue) {
  auto names = [](const QString&, const TVarantArray&) -> QString { throw std::runtime_error("boom"); };
  EXPECT_EQ(s(CalcFormula(QStringLiteral("x+1"), names)), "");
}

// Works on the text alone. Two minus signs make a plus and three make one minus, while "/" wins
// over "*" whichever comes first.
TEST(Formula, NormalizeSigns) {
  const Case cases[] = {{"2--3", "2+3"}, {"2*/4", "2/4"}, {"5---1", "5-1"}, {"1++2", "1+2"},
                        {"2**3", "2*3"}, {"4//2", "4/2"}, {"1-+2", "1-2"}, {"1/*2", "1/2"}};
  for (const Case& c : cases) EXPECT_EQ(s(NormalizeSigns(QString::fromUtf8(c.formula))), c.expected) << c.formula;
}

// Only a capital E with digits behind it marks an exponent, so "1e5" and "1E" are not numbers.
TEST(Formula, IsNumberText) {
  EXPECT_TRUE(IsNumberText(QStringLiteral("12.5")));
  EXPECT_TRUE(IsNumberText(QStringLiteral("1E5")));
  EXPECT_TRUE(IsNumberText(QStringLiteral("-3")));
  EXPECT_FALSE(IsNumberText(QStringLiteral("1E")));
  EXPECT_FALSE(IsNumberText(QStringLiteral("1e5")));
  EXPECT_FALSE(IsNumberText(QString()));
  EXPECT_FALSE(IsNumberText(QStringLiteral("1 2")));
}
