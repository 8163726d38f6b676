/*
 * Reads loosely written dates in two stages. normalizeDateText first turns names, Chinese unit
 * signs and script date layouts into numbers joined by "-" and ":", because the readers know
 * digits, separators and AM/PM but no names. ReadDateTimeText then tries one order and one
 * separator, with readDate passing on the position where readTime starts. FormatDateTimeText
 * repeats such attempts until one gives a valid date and turns that into the requested result.
 */
#include "common/DateTimeText.h"

#include <cmath>

#include "common/DateTimeFormat.h"
#include "common/RegexHelpers.h"

namespace zvox {
namespace {

using zvo::com::Variant;

const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
// The comma is part of the name, so a weekday is removed together with the comma that follows it.
const char* const kWeekdays[] = {"Monday,", "Tuesday,", "Wednesday,", "Thursday,", "Friday,", "Saturday,", "Sunday,"};
const char16_t* const kChineseWeekdays[] = {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日"};

// Day number 0, which makes 1 January 1900 day 2.
const QDate kDayZero(1899, 12, 30);

// Past the end the answer is false, so callers may test the next position without a length check.
bool isDigit(const QString& s, int i) { return i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); }

void replaceAll(QString& s, const QString& from, const QString& to) { s.replace(from, to, Qt::CaseInsensitive); }

void collapseBlanks(QString& s) {
  while (s.contains(QLatin1String("  "))) s.replace(QLatin1String("  "), QLatin1String(" "));
}

void replaceFirstTwo(QString& s, QChar c) {
  // Fewer than two means the character does not join three date parts, as with the one blank in
  // "2024-3-5 10:20", so the text stays as it is.
  if (s.count(c) < 2) return;
  for (int n = 0, i = 0; n < 2; ++n, ++i) {
    i = s.indexOf(c, i);
    s[i] = QLatin1Char('-');
  }
}

// The value rewritten so that one of the reading attempts can take it;
// month names and script date texts may fix the order.
QString normalizeDateText(const QString& value, QString& order) {
  QString s = value.trimmed();
  collapseBlanks(s);
  while (s.contains(QLatin1String(", "))) s.replace(QLatin1String(", "), QLatin1String(","));
  // Weekday names go before 日 does, so that 星期日 leaves nothing behind.
  for (const char16_t* w : kChineseWeekdays) s.remove(QString::fromUtf16(w));
  s.remove(QChar(u'日'));
  s.remove(QChar(u'秒'));
  // "2024年3月5日" has lost its last sign by now and becomes "2024-3-5". Without a year or month
  // sign, "/" and "." stay and are left to the separator attempts.
  if (s.contains(QChar(u'年')) || s.contains(QChar(u'月'))) {
    for (QChar c : {QChar(u'年'), QChar(u'月'), QChar(u'/'), QChar(u'.')}) s.replace(c, QLatin1Char('-'));
  }
  s.replace(QChar(u'时'), QLatin1Char(':'));
  s.replace(QChar(u'分'), QLatin1Char(':'));

  if (s.contains(QLatin1Char('+'))) {  // a script date text with a zone, such as GMT+0800
    // The zone is dropped, not applied, so the clock time stays as written. "Tue Mar 5 10:20:30
    // UTC+0800 2024" loses the zone here, and the time then moves behind the year to give "Tue Mar
    // 5 2024 10:20:30".
    s = RegExReplaceAll(s, QStringLiteral(" [^ ]*\\+[^ ]* "), QStringLiteral(" "));
    const QString timePattern = QStringLiteral(" \\d+:\\d+:\\d+");
    const QString time = RegExFirstMatch(s, timePattern);
    s = RegExReplaceAll(s, timePattern, QString()) + time;
    for (int m = 0; m < 12; ++m)
      replaceAll(s, QLatin1String(kMonths[m]).left(3) + QLatin1Char(' '), QStringLiteral("*%1 ").arg(m + 1));
    // Months must already be numbers here, or they would go with the other words. The "*" marks
    // where a month stood: "Tue *3 5 2024" becomes "*3 5 2024", and a leading "*" shows that the
    // month comes first. An order given by the caller is kept.
    s = RegExReplaceAll(s.trimmed(), QStringLiteral("[A-Za-z]+ "), QString());
    if (s.startsWith(QLatin1Char('*')) && order.isEmpty()) order = QStringLiteral("mdy");
    s.remove(QLatin1Char('*'));
  }

  // A month between blanks joins its neighbours, so "5 March 2024" becomes "5-3-2024". This has to
  // precede the search for a leading month below, which would match the same name.
  for (int m = 0; m < 12; ++m)
    replaceAll(s, QStringLiteral(" %1 ").arg(QLatin1String(kMonths[m])), QStringLiteral("-%1-").arg(m + 1));
  for (const char16_t* w : kChineseWeekdays) s.remove(QString::fromUtf16(w));
  for (const char* w : kWeekdays) s.remove(QLatin1String(w), Qt::CaseInsensitive);
  for (int m = 0; m < 12; ++m)
    replaceAll(s, QStringLiteral(" %1,").arg(QLatin1String(kMonths[m])), QStringLiteral("-%1-").arg(m + 1));

  bool named = false;
  for (const char* m : kMonths) named = named || s.contains(QLatin1String(m) + QLatin1Char(' '));
  if (named) {
    // "March 5, 2024" arrives as "March 5,2024" and becomes "3,5,2024"; the comma step below makes
    // it "3-5-2024". The order is set to month first even when the caller asked for another.
    for (int m = 0; m < 12; ++m)
      replaceAll(s, QLatin1String(kMonths[m]) + QLatin1Char(' '), QStringLiteral("%1,").arg(m + 1));
    order = QStringLiteral("mdy");
  }

  s = s.trimmed();
  collapseBlanks(s);
  replaceFirstTwo(s, QLatin1Char(' '));
  replaceFirstTwo(s, QLatin1Char(','));
  return s;
}

bool readNumber(const QString& s, int& pos, int* value, int* digits) {
  const int start = pos;
  while (isDigit(s, pos) && pos - start < 10) ++pos;
  // At most nine digits are accepted, so the value fits an int. The position has moved even when
  // the reading fails.
  if (pos == start || pos - start > 9) return false;
  *value = s.mid(start, pos - start).toInt();
  *digits = pos - start;
  return true;
}

// A two-digit year lies within 50 years of the current year.
int widenYear(int year) {
  // In 2024 the base is 1974 and its century 1900: 75 gives 1975, while 30 gives 1930, which is
  // below the base and becomes 2030.
  const int base = QDate::currentDate().year() - 50;
  year += base / 100 * 100;
  return year < base ? year + 100 : year;
}

bool readDate(const QString& s, int& pos, const QString& order, QChar sep, QDate* date) {
  while (pos < s.size() && s[pos] == QLatin1Char(' ')) ++pos;
  int n[3] = {0, 0, 0}, digits[3] = {0, 0, 0}, count = 0;
  if (!readNumber(s, pos, &n[0], &digits[0])) return false;
  // A separator counts only with a digit behind it. One that closes the date is stepped over after
  // the loop.
  for (count = 1; count < 3 && pos < s.size() && s[pos] == sep && isDigit(s, pos + 1); ++count) {
    ++pos;
    if (!readNumber(s, pos, &n[count], &digits[count])) return false;
  }
  if (count < 2) return false;
  if (pos < s.size() && s[pos] == sep) ++pos;
  while (pos < s.size() && s[pos] == QLatin1Char(' ')) ++pos;

  int y = QDate::currentDate().year(), m = 0, d = 0, yearDigits = 4;
  if (count == 3) {
    const int yi = order == QLatin1String("ymd") ? 0 : 2;
    const int mi = order == QLatin1String("dmy") ? 1 : order == QLatin1String("ymd") ? 1 : 0;
    const int di = order == QLatin1String("ymd") ? 2 : order == QLatin1String("dmy") ? 0 : 1;
    y = n[yi];
    yearDigits = digits[yi];
    m = n[mi];
    d = n[di];
  } else {
    // With two numbers the year is the current one, and the month comes first in both "ymd" and
    // "mdy".
    const bool dayFirst = order == QLatin1String("dmy");
    m = n[dayFirst ? 1 : 0];
    d = n[dayFirst ? 0 : 1];
  }
  // The number of digits written decides, not the value, so a year written "0024" is not widened.
  if (yearDigits <= 2) y = widenYear(y);
  *date = QDate(y, m, d);
  // An impossible date fails the attempt, which is what lets the caller move on to another order.
  return date->isValid();
}

bool readTime(const QString& s, int pos, QTime* time) {
  // Skips to the first digit, so the "T" in "2024-03-05T10:20:30" is passed over and an AM or PM
  // in front of the time is noticed.
  int p = pos;
  while (p < s.size() && !isDigit(s, p)) ++p;
  if (p == s.size()) return false;
  const QString before = s.mid(pos, p - pos).trimmed();
  int half = 0;  // 1 AM, 2 PM
  if (before.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) half = 1;
  if (before.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) half = 2;
  int parts[3] = {0, 0, 0}, digits = 0;
  if (!readNumber(s, p, &parts[0], &digits)) return false;
  for (int k = 1; k < 3 && p < s.size() && s[p] == QLatin1Char(':') && isDigit(s, p + 1); ++k) {
    ++p;
    if (!readNumber(s, p, &parts[k], &digits)) return false;
  }
  while (p < s.size() && s[p] == QLatin1Char(' ')) ++p;
  const QString after = s.mid(p, 2);
  if (after.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0 ||
      after.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
    // A mark on both sides of the time is refused.
    if (half) return false;
    half = after.at(0).toUpper() == QLatin1Char('A') ? 1 : 2;
    p += 2;
  }
  while (p < s.size() && s[p] == QLatin1Char(' ')) ++p;
  if (p != s.size()) return false;
  int h = parts[0];
  if (half) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    h = h % 12 + (half == 2 ? 12 : 0);
  }
  *time = QTime(h, parts[1], parts[2]);
  return time->isValid();
}

double dayNumber(const QDateTime& d) {
  const double days = static_cast<double>(kDayZero.daysTo(d.date()));
  const double fraction = d.time().msecsSinceStartOfDay() / 86400000.0;
  // Before day zero the time of day counts away from zero: 29 December 1899 at 06:00 is -1.25, not
  // -0.75.
  return days < 0 ? days - fraction : days + fraction;
}

bool isOrder(const QString& o) {
  return o == QLatin1String("ymd") || o == QLatin1String("dmy") || o == QLatin1String("mdy");
}

}  // namespace

bool ReadDateTimeText(const QString& text, const QString& order, QChar separator, QDateTime* out) {
  if (!isOrder(order)) return false;
  const bool withTime = text.contains(QLatin1Char(':'));
  int pos = 0;
  if (withTime)
    while (pos < text.size() && !isDigit(text, pos)) ++pos;
  QDate date;
  QTime time(0, 0);
  if (readDate(text, pos, order, separator, &date)) {
    // Whatever follows the date must read completely as a time; leftover text fails the attempt.
    if (pos < text.size() && !(withTime && readTime(text, pos, &time))) return false;
  } else if (!withTime || !readTime(text, 0, &time)) {
    return false;
  } else {
    date = kDayZero;
  }
  *out = QDateTime(date, time, Qt::UTC);
  return true;
}

Variant FormatDateTimeText(const QString& order, const QString& format, const QString& value) {
  QString o = order;
  const QString s = normalizeDateText(value, o);
  QDateTime d;
  auto attempt = [&](const QString& ord) {
    for (QChar sep : {QLatin1Char('-'), QLatin1Char('.'), QLatin1Char('/')})
      if (ReadDateTimeText(s, ord, sep, &d)) return true;
    return false;
  };
  // The order is a preference, not a limit: the other orders follow when it fails. With no order,
  // "3-25-2024" fails as "ymd" (day 2024) and as "dmy" (month 25), then reads as 25 March.
  bool ok = isOrder(o) && attempt(o);
  for (const char* ord : {"ymd", "dmy", "mdy"}) ok = ok || attempt(QLatin1String(ord));
  // Gives back the caller's text, not the normalised one.
  if (!ok) return format == QLatin1String("isvalidformat") ? Variant(false) : Variant(value);
  if (format == QLatin1String("isvalidformat")) return Variant(true);
  if (format == QLatin1String("floatvalue")) return Variant(dayNumber(d));
  if (format == QLatin1String("weekindex")) return Variant(int32_t{d.date().dayOfWeek() % 7});
  // A "/" after the first character is meant literally, whatever the date separator.
  return Variant(FormatDateTimeCodes(format, d, format.indexOf(QLatin1Char('/')) > 0));
}

}  // namespace zvox
