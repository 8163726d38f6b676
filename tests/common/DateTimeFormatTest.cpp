// Writing dates and times with format codes.
#include <gtest/gtest.h>

#include <QDateTime>

#include "common/DateTimeFormat.h"

using namespace zvox;

// "mm" depends on what stands before it: the month (03) in "yyyy-mm-dd", the minute (05) after
// "hh". An am/pm mark switches the hour to the 12-hour clock, so 21 is written as 9 and half past
// midnight as 12:30.
TEST(DateTimeFormat, Codes) {
  const QDateTime morning(QDate(2014, 3, 8), QTime(9, 5, 7, 45), Qt::UTC);
  const QDateTime evening(QDate(2014, 3, 8), QTime(21, 5, 7), Qt::UTC);
  const QDateTime midnight(QDate(2014, 3, 8), QTime(0, 30), Qt::UTC);
  struct Case {
    // A reference is enough here: three values are locals, and the temporary in the last row lives
    // as long as the array it initialises.
    const QDateTime& value;
    const char* format;
    const char* expected;
  } cases[] = {
      {morning, "yyyy-mm-dd", "2014-03-08"},
      {morning, "yy/m/d", "14-3-8"},
      {morning, "dddd ddd", "Saturday Sat"},
      {morning, "mmmm mmm", "March Mar"},
      {morning, "hh:mm:ss", "09:05:07"},
      {morning, "h:n:s", "9:5:7"},
      {morning, "zzz z", "045 45"},
      {morning, "hh:nn am/pm", "09:05 am"},
      {evening, "hh:nn AM/PM", "09:05 PM"},
      {evening, "h a/p", "9 p"},
      {evening, "h ampm", "9 PM"},
      {evening, "hh:nn", "21:05"},
      {midnight, "h:nn am/pm", "12:30 am"},
      {morning, "'yyyy' \"at\" hh", "yyyy at 09"},
      {morning, "c", "2014-03-08 09:05:07"},
      {morning, "", "2014-03-08 09:05:07"},
      {morning, "ddddd", "2014-03-08"},
      {morning, "dddddd", "Saturday, March 8, 2014"},
      {morning, "t|tt", "09:05|09:05:07"},
      {QDateTime(QDate(2014, 3, 8), QTime(0, 0), Qt::UTC), "c", "2014-03-08"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTimeCodes(QString::fromUtf8(c.format), c.value).toStdString(), c.expected) << c.format;
  // With the last argument true a "/" stays a slash; without it "/" writes the date separator, as
  // "yy/m/d" giving "14-3-8" shows.
  EXPECT_EQ(FormatDateTimeCodes(QStringLiteral("yyyy/mm/dd"), morning, true).toStdString(), "2014/03/08");
}
