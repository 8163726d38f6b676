// The member FORMAT: every kind and its failures (the file and speech kinds
// are tested with the file members and the spoken output).
#include <gtest/gtest.h>

#include <QDateTime>
#include <stdexcept>

#include "control/Format.h"
#include "platform/ui/MessageService.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

// Goes through UTF-8 so a kind may hold any character, and passes no object as the third argument,
// which the kinds tested here do not need.
Variant format(const char* type, const Variant& value) { return FORMAT(QString::fromUtf8(type), value, nullptr); }

}  // namespace

TEST(Format, EveryKind) {
  zvo::ui::ScopedRecordingMessages messages;
  // Some expected values need working out. 41716 counts the days from 1899-12-30 to 2014-03-18,
  // which is a Tuesday and so has week index 2. Blue gives 16711680, or 0xFF0000, because blue is
  // the high byte. 1,234.567 ends in six fen, not seven: the third decimal is cut, not rounded.
  struct Case {
    const char* type;
    Variant value;
    Variant expected;
  } cases[] = {
      {"UpperMoney", Variant("1,234.50"), Variant("壹仟贰佰叁拾肆元伍角整")},
      {"uppermoney", Variant("1,234.567"), Variant("壹仟贰佰叁拾肆元伍角陆分")},
      {"uppermoney", Variant(12.5), Variant("拾贰元伍角整")},
      {"chinesenum", Variant("7"), Variant("七元整")},
      {"chinesenum", Variant("2014"), Variant("二千〇十四元整")},
      {"time:yyyy-mm-dd", Variant("2014年3月18日"), Variant("2014-03-18")},
      {"Time:YYYY/MM/DD", Variant("March 18, 2014"), Variant("2014/03/18")},
      {"time:isvalidformat", Variant("2014-02-30"), Variant(false)},
      {"time:isvalidformat", Variant("2014-02-28"), Variant(true)},
      {"time:weekindex", Variant("2014-03-18"), Variant(int32_t{2})},
      {"time:floatvalue", Variant("2014-03-18"), Variant(41716.0)},
      {"time:yyyy", Variant("no date"), Variant("no date")},
      {"time:yyyy-mm-dd", Variant("03/04/2014 mdy"), Variant("2014-03-04")},
      {"time:yyyy-mm-dd", Variant("03/04/2014 DMY"), Variant("2014-04-03")},
      {"float:0.00", Variant("1,234.5"), Variant("1234.50")},
      {"float:#,##0.00", Variant("1234567.891"), Variant("1,234,567.89")},
      {"char:firstpinyin", Variant("中国abc"), Variant("ZGabc")},
      {"char:ischinese", Variant("中 国"), Variant(true)},
      {"char:ischinese", Variant("中国a"), Variant(false)},
      {"char:ischaracter", Variant("abc"), Variant(true)},
      {"char:ischaracter", Variant("中"), Variant(false)},
      {"char:encodebase64", Variant("abc"), Variant("YWJj")},
      {"char:decodebase64", Variant("YWJj"), Variant("abc")},
      {"char:other", Variant("abc"), Variant()},
      {"file:other", Variant("abc"), Variant()},
      {"color:hex", Variant("red"), Variant("#FF0000")},
      {"color:name", Variant("#00ffff"), Variant("aqua")},
      {"color:dec", Variant("#0000FF"), Variant(int32_t{16711680})},
      {"color:name", Variant("#123456"), Variant("#123456")},
      {"nosuchkind", Variant("Value"), Variant("Value")},
      {"", Variant("abc"), Variant("abc")},
      {"nosuchkind", Variant::null(), Variant("")},
  };
  // The kind is matched without regard to case, and an unknown or empty kind hands the value back
  // as text, so null becomes an empty text there.
  for (const Case& c : cases) EXPECT_EQ(format(c.type, c.value), c.expected) << c.type;
  // No row may warn, not even those with an unknown kind or a text that holds no date.
  EXPECT_TRUE(messages->calls.empty());
}

// The warning quotes the value after its commas are taken out, so "1,2x" is reported as 12x, and
// null leaves nothing after the colon.
TEST(Format, UnreadableValuesWarnAndGiveEmpty) {
  struct Case {
    const char* type;
    Variant value;
    const char* warning;
  } cases[] = {
      {"uppermoney", Variant("abc"), "Invalid value:abc"},
      {"uppermoney", Variant("1,2x"), "Invalid value:12x"},
      {"chinesenum", Variant::null(), "Invalid value:"},
      {"float:0.00", Variant("x,y"), "Invalid value:xy"},
  };
  for (const Case& c : cases) {
    // A new recorder for each row, so the count of one below belongs to that row alone.
    zvo::ui::ScopedRecordingMessages messages;
    EXPECT_EQ(format(c.type, c.value), Variant()) << c.type;
    ASSERT_EQ(messages->calls.size(), 1u) << c.type;
    EXPECT_EQ(messages->calls[0].kind, zvo::ui::MessageKind::Warning);
    EXPECT_EQ(messages->calls[0].text.toStdString(), c.warning);
  }
}

TEST(Format, CurrentDateAndTime) {
  zvo::ui::ScopedRecordingMessages messages;
  // The clock is read before and after the calls, since the minute or the day may turn between
  // them; a result that matches either reading is right.
  const QDateTime before = QDateTime::currentDateTime();
  // In these formats "nn" stands for minutes, which is why the result is compared with Qt's "mm".
  const QString time = format("time:hh:nn", Variant("now")).toText();
  const QString today = format("time:yyyy-mm-dd", Variant("DATE")).toText();
  const QDateTime after = QDateTime::currentDateTime();
  EXPECT_TRUE(time == before.toString(QStringLiteral("HH:mm")) || time == after.toString(QStringLiteral("HH:mm")))
      << time.toStdString();
  EXPECT_TRUE(today == before.toString(QStringLiteral("yyyy-MM-dd")) || today == after.toString(QStringLiteral("yyyy-MM-dd")));
  // "time" alone lies on day zero.
  EXPECT_EQ(format("time:yyyy-mm-dd", Variant("time")), Variant("1899-12-30"));
}

