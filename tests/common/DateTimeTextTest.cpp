// Date and time texts: reading free-form dates and writing them in a page's format.
#include <gtest/gtest.h>

#include "common/DateTimeText.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

std::string s(const QString& t) { return t.toStdString(); }

// Turns the result into text whatever type it carries, so the tables can compare plain strings.
QString formatted(const char* order, const char* format, const QString& value) {
  return FormatDateTimeText(QLatin1String(order), QLatin1String(format), value).toText();
}

}  // namespace

// Without an order "03/04/2014" is read day first, as 3 April; "mdy" makes it 4 March. In
// "3/18/2014" the 18 cannot be a month, so the numbers settle it. A zone such as "GMT+0800" does
// not shift the clock time, and a time alone falls on 1899-12-30.
TEST(DateTimeText, ReadsTheFormsPagesWrite) {
  struct Case {
    const char* order;
    const char* value;
    const char* expected;  // as yyyy-mm-dd hh:nn:ss
  } cases[] = {
      {"", "2014年3月18日", "2014-03-18 00:00:00"},
      {"", "2014年3月18日 10时20分30秒", "2014-03-18 10:20:30"},
      {"", "2014年3月16日 星期日", "2014-03-16 00:00:00"},
      {"", "2014年3月18日 星期二", "2014-03-18 00:00:00"},
      {"", "March 18, 2014", "2014-03-18 00:00:00"},
      {"", "Tuesday, March 18, 2014", "2014-03-18 00:00:00"},
      {"", "18 March 2014", "2014-03-18 00:00:00"},
      {"", "Tue Mar 18 2014 10:20:30 GMT+0800 (China Standard Time)", "2014-03-18 10:20:30"},
      {"", "Tue Mar 18 10:20:30 UTC+0800 2014", "2014-03-18 10:20:30"},
      {"", "2014-03-18", "2014-03-18 00:00:00"},
      {"", "  2014/3/18  ", "2014-03-18 00:00:00"},
      {"", "2014.03.18 23:59:59", "2014-03-18 23:59:59"},
      {"", "2014-03-18 3:20PM", "2014-03-18 15:20:00"},
      {"", "3/18/2014", "2014-03-18 00:00:00"},
      {"", "18.03.2014", "2014-03-18 00:00:00"},
      {"", "03/04/2014", "2014-04-03 00:00:00"},
      {"dmy", "03/04/2014", "2014-04-03 00:00:00"},
      {"mdy", "03/04/2014", "2014-03-04 00:00:00"},
      {"ymd", "14-3-18", "2014-03-18 00:00:00"},
      {"", "10:20:30", "1899-12-30 10:20:30"},
      {"", "10:20:30 PM", "1899-12-30 22:20:30"},
      {"", "PM 3:20", "1899-12-30 15:20:00"},
      {"", "12:05 AM", "1899-12-30 00:05:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s(formatted(c.order, "yyyy-mm-dd hh:nn:ss", QString::fromUtf8(c.value))), c.expected) << c.value;
}

// The text holds no year, so the expected one comes from today's date.
TEST(DateTimeText, TwoNumbersAreMonthAndDayOfThisYear) {
  const int year = QDate::currentDate().year();
  EXPECT_EQ(formatted("", "yyyy-mm-dd", QStringLiteral("3-18")), QStringLiteral("%1-03-18").arg(year));
  EXPECT_EQ(formatted("dmy", "yyyy-mm-dd", QStringLiteral("18.3")), QStringLiteral("%1-03-18").arg(year));
}

// Impossible dates and readable dates with stray text behind them are both refused as a whole. An
// ordinary format then returns the input text, while "isvalidformat" returns a boolean, so callers
// must not expect one type for both.
TEST(DateTimeText, TextsThatAreNoDateComeBack) {
  for (const char* v : {"hello", "2014-02-30", "2014-13-01", "25:00", "10:20 xyz", "2014-03-18 abc", ""}) {
    EXPECT_EQ(FormatDateTimeText(QString(), QStringLiteral("yyyy"), QString::fromUtf8(v)), Variant(QString::fromUtf8(v))) << v;
    EXPECT_EQ(FormatDateTimeText(QString(), QStringLiteral("isvalidformat"), QString::fromUtf8(v)), Variant(false)) << v;
  }
}

// "weekindex" counts from Sunday as 0, so Tuesday 18 March 2014 gives 2.
TEST(DateTimeText, SpecialFormats) {
  EXPECT_EQ(FormatDateTimeText({}, QStringLiteral("isvalidformat"), QStringLiteral("2014-03-18")), Variant(true));
  EXPECT_EQ(FormatDateTimeText({}, QStringLiteral("weekindex"), QStringLiteral("2014-03-18")), Variant(int32_t{2}));
  EXPECT_EQ(FormatDateTimeText({}, QStringLiteral("weekindex"), QStringLiteral("2014-03-16")), Variant(int32_t{0}));
  // Days are counted from 1899-12-30 with the time as a fraction, so noon adds 0.5.
  EXPECT_EQ(FormatDateTimeText({}, QStringLiteral("floatvalue"), QStringLiteral("2014-03-18 12:00:00")), Variant(41716.5));
  EXPECT_EQ(FormatDateTimeText({}, QStringLiteral("floatvalue"), QStringLiteral("1899-12-30")), Variant(0.0));
  // Before day zero the fraction points away from zero: one day back is -1, and 06:00 makes it
  // -1.25, not -0.75.
  EXPECT_EQ(FormatDateTimeText({}, QStringLiteral("floatvalue"), QStringLiteral("1899-12-29 06:00:00")), Variant(-1.25));
}

// The position of the first slash decides: "yyyy/mm/dd" has it at index 4, so each slash is
// written as it stands.
TEST(DateTimeText, SlashAfterTheFirstCharacterIsLiteral) {
  EXPECT_EQ(s(formatted("", "yyyy/mm/dd", QStringLiteral("March 18, 2014"))), "2014/03/18");
  EXPECT_EQ(s(formatted("", "mmmm/dd", QStringLiteral("2014-04-18"))), "April/18");
  // A leading "/" keeps every "/" the system's date separator.
  EXPECT_EQ(s(formatted("", "/yyyy/mm", QStringLiteral("2014-04-18"))), "-2014-04");
}
