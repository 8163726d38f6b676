// Integer test, two-level split, word capitals, same-position characters, date reading.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/TextFont.h"

namespace zvox {
namespace {

// Table tests for the free text functions, which need no fixture, canvas or font record. Literal
// inputs go in and the returned value is compared, so the tests share no state and may run in any
// order. The rows sit on the edges of what is accepted: the limits of a 32-bit integer, separators
// with nothing between them, texts of unequal length, noon and midnight. Refused dates are tested
// apart, because the parser reports them with std::invalid_argument and not with a special value.
TEST(TextRoutines, IsIntegerText) {
  // The accepted range is that of a signed 32-bit integer, so 2147483647 passes and 2147483648
  // does not. One leading sign is allowed and blanks are refused, even at the ends.
  const std::pair<const char*, bool> cases[] = {
      {"12", true},           {"-7", true},          {"+5", true},          {"0", true},
      {"-0", true},           {"2147483647", true},  {"-2147483648", true}, {"2147483648", false},
      {"-2147483649", false}, {"99999999999", false}, {"", false},          {"   ", false},
      {" 12", false},         {"12 ", false},        {"1 2", false},        {"+-3", false},
      {"--3", false},         {"+", false},          {"-", false},          {"1.0", false},
      {"0x1F", false},        {"1e3", false},        {"12a", false},
  };
  for (auto [text, result] : cases) EXPECT_EQ(IsIntegerText(QString::fromLatin1(text)), result) << text;
}

TEST(TextRoutines, SplitTwoLevels) {
  // The first separators give "a" and "b//c", the second split "b//c" into "b", "" and "c", and
  // the empty piece is dropped.
  EXPECT_EQ(SplitTwoLevels(QStringLiteral("a\\b//c"), QStringLiteral("\\"), QStringLiteral("/")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  EXPECT_EQ(SplitTwoLevels(QStringLiteral("x,y;z,,w;"), QStringLiteral(";"), QStringLiteral(",")),
            (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")}));
  // Both '|' and the blank split here, so the characters of a separator string work singly. An
  // empty second level splits no further.
  EXPECT_EQ(SplitTwoLevels(QStringLiteral("a|b c"), QStringLiteral("| "), QStringLiteral("")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  EXPECT_TRUE(SplitTwoLevels(QStringLiteral("\\\\//"), QStringLiteral("\\"), QStringLiteral("/")).isEmpty());
  EXPECT_TRUE(SplitTwoLevels(QString(), QStringLiteral("\\"), QStringLiteral("/")).isEmpty());
}

TEST(TextRoutines, CapitalizeWords) {
  // The first letter or digit after a blank uses up the word start: in "3rd" the digit takes it
  // and "r" stays small, while "(" is passed over and "a" is raised.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"hello world", u"Hello World"},
      {u"(abc", u"(Abc"},
      {u"x\u00A0y", u"X\u00A0Y"},
      {u"3rd place", u"3rd Place"},
      {u"  a  b", u"  A  B"},
      {u"a-b c", u"A-b C"},
      {u"- b", u"- B"},
      {u"\u00E9t\u00E9 ok", u"\u00E9T\u00E9 Ok"},  // only A-Z, a-z and digits count as letters
      {u"", u""},
  };
  for (auto [text, result] : cases)
    EXPECT_EQ(CapitalizeWords(QString::fromUtf16(text)), QString::fromUtf16(result))
        << QString::fromUtf16(text).toStdString();
}

TEST(TextRoutines, SamePositionChars) {
  EXPECT_EQ(SamePositionChars(QStringLiteral("Sales 2023"), QStringLiteral("Sales 2024")), QStringLiteral("Sales 202"));
  // Index 1 is the sole match, so equal characters are collected wherever they stand and need not
  // form a prefix.
  EXPECT_EQ(SamePositionChars(QStringLiteral("abc"), QStringLiteral("xbzq")), QStringLiteral("b"));
  EXPECT_EQ(SamePositionChars(QStringLiteral("abcdef"), QStringLiteral("abc")), QStringLiteral("abc"));
  EXPECT_EQ(SamePositionChars(QStringLiteral("abc"), QString()), QString());
}

struct DateCase {
  const char16_t* text;
  QDateTime value;
};

// QDateTime equality compares moments, so a parsed value must be the same instant as this UTC one.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, n, s), Qt::UTC);
}

TEST(TextRoutines, ParseDateTimeText) {
  // A time without a date falls on 1899-12-30, day zero of OLE Automation dates. PM adds 12 to
  // 3:30 but leaves 12:15 and 15:00 alone; 12:15 AM becomes 0:15.
  const DateCase cases[] = {
      {u"2024-01-05", at(2024, 1, 5)},
      {u"2024/1/5", at(2024, 1, 5)},
      {u"2024.01.05 13:45:30", at(2024, 1, 5, 13, 45, 30)},
      {u" 2024-1-5  8:05 ", at(2024, 1, 5, 8, 5)},
      {u"2024年1月5日", at(2024, 1, 5)},
      {u"2024年1月5日 14:30", at(2024, 1, 5, 14, 30)},
      {u"13:45", at(1899, 12, 30, 13, 45)},
      // A half-day marker keeps its meaning.
      {u"2024年1月5日 下午3:30", at(2024, 1, 5, 15, 30)},
      {u"2024年1月5日下午3:30", at(2024, 1, 5, 15, 30)},
      {u"2024-01-05 3:30 PM", at(2024, 1, 5, 15, 30)},
      {u"2024-01-05 3:30:10 pm", at(2024, 1, 5, 15, 30, 10)},
      {u"12:15 PM", at(1899, 12, 30, 12, 15)},
      {u"12:15 AM", at(1899, 12, 30, 0, 15)},
      {u"上午9:05", at(1899, 12, 30, 9, 5)},
      {u"2024-01-05 9:05 am", at(2024, 1, 5, 9, 5)},
      {u"下午15:00", at(1899, 12, 30, 15, 0)},
  };
  for (const DateCase& k : cases) {
    const QString text = QString::fromUtf16(k.text);
    // Catching here names the failing text and lets the remaining rows run.
    try {
      EXPECT_EQ(ParseDateTimeText(text), k.value) << text.toStdString();
    } catch (const std::exception& e) {
      ADD_FAILURE() << text.toStdString() << ": " << e.what();
    }
  }
}

TEST(TextRoutines, ParseDateTimeTextRefusesWhatDoesNotRead) {
  // A row can be well formed and still fail on the calendar, like February 30. An hour needs its
  // minutes, and a year needs more than two digits.
  const char16_t* cases[] = {u"",           u"abc",        u"2024-13-01", u"2024-02-30", u"25:00",
                             u"12:60",      u"2024-1",     u"24-1-5",     u"2024-1-5x", u"2024-1-5 10",
                             u"2024-1-5 3:", u"1:2:3:4",   u"PM",         u"2024年1月"};
  for (const char16_t* text : cases)
    EXPECT_THROW(ParseDateTimeText(QString::fromUtf16(text)), std::invalid_argument)
        << QString::fromUtf16(text).toStdString();
}

}  // namespace
}  // namespace zvox
