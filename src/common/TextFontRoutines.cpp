// Small text routines: integer test, two-level split, word capitals, same-position
// characters and date reading.
#include <limits>
#include <optional>
#include <stdexcept>

#include "common/TextFont.h"

namespace zvox {
namespace {

// Only ASCII digits count, so IsIntegerText can take the code minus '0' as the digit's value;
// QChar::isDigit would also let digits of other scripts through.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A run of 1 to maxDigits digits at pos.
std::optional<int> readNumber(const QString& s, qsizetype& pos, int maxDigits) {
  const qsizetype start = pos;
  while (pos < s.size() && isDigit(s[pos]) && pos - start < maxDigits) ++pos;
  // A longer run fails instead of being cut: with maxDigits 2, "123" stops after "12", finds
  // another digit and gives nullopt. pos may have moved by then, so callers pass a copy of their
  // own position.
  if (pos == start || (pos < s.size() && isDigit(s[pos]))) return std::nullopt;
  return s.mid(start, pos - start).toInt();
}

void skipBlanks(const QString& s, qsizetype& pos) {
  while (pos < s.size() && s[pos] == QLatin1Char(' ')) ++pos;
}

bool readDate(const QString& s, qsizetype& pos, QDate* date) {
  // pos and *date change only on success: for "12:30" the year check fails, pos stays put and
  // readTime can start at the same place.
  qsizetype p = pos;
  const auto y = readNumber(s, p, 4);
  if (!y || p - pos != 4 || p >= s.size() || s[p] != QLatin1Char('-')) return false;
  const auto m = readNumber(s, ++p, 2);
  if (!m || p >= s.size() || s[p] != QLatin1Char('-')) return false;
  const auto d = readNumber(s, ++p, 2);
  if (!d) return false;
  const QDate read(*y, *m, *d);
  if (!read.isValid()) return false;
  *date = read;
  pos = p;
  return true;
}

bool readTime(const QString& s, qsizetype& pos, QTime* time) {
  qsizetype p = pos;
  int parts[3] = {0, 0, 0};
  const auto h = readNumber(s, p, 2);
  if (!h || p >= s.size() || s[p] != QLatin1Char(':')) return false;
  parts[0] = *h;
  for (int k = 1; k < 3; ++k) {
    const auto n = readNumber(s, ++p, 2);
    if (!n) return false;
    parts[k] = *n;
    // After the minutes a colon must follow for the loop to go on, so ++p steps over a colon
    // already checked. "3:30" ends here with seconds 0.
    if (k == 2 || p >= s.size() || s[p] != QLatin1Char(':')) break;
  }
  const QTime read(parts[0], parts[1], parts[2]);
  if (!read.isValid()) return false;
  *time = read;
  pos = p;
  return true;
}

[[noreturn]] void notADate(const QString& text) {
  throw std::invalid_argument(QStringLiteral("'%1' is not a valid date and time").arg(text).toStdString());
}

}  // namespace

bool IsIntegerText(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  for (QChar c : text) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
    if (!QStringLiteral("+-0123456789").contains(c)) return false;
  }
  // The whole text must read as one signed 32-bit number.
  qsizetype i = 0;
  const bool negative = text[0] == QLatin1Char('-');
  if (negative || text[0] == QLatin1Char('+')) ++i;
  if (i == text.size()) return false;
  qint64 value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
    value = value * 10 + (text[i].unicode() - '0');
    // Leaving at the first excess keeps value * 10 far inside qint64 however many digits follow.
    // The limit here is 2147483648, the magnitude of the lowest 32-bit number.
    if (value > qint64(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  // 2147483648 fits only behind a minus sign.
  return negative || value <= std::numeric_limits<int32_t>::max();
}

// The pieces come back in one flat list with empty ones dropped, and each separator character
// works alone: "a,b;;c" split by ";" and then "," gives a, b, c.
QStringList SplitTwoLevels(const QString& text, const QString& firstSeparators, const QString& secondSeparators) {
  auto split = [](const QString& s, const QString& separators) {
    QStringList out;
    QString piece;
    for (QChar c : s) {
      if (separators.contains(c)) {
        if (!piece.isEmpty()) out << piece;
        piece.clear();
      } else {
        piece += c;
      }
    }
    if (!piece.isEmpty()) out << piece;
    return out;
  };
  QStringList result;
  for (const QString& piece : split(text, firstSeparators)) result << split(piece, secondSeparators);
  return result;
}

QString CapitalizeWords(const QString& text) {
  QString out = text;
  bool wordStart = true;
  for (QChar& c : out) {
    if (c == QLatin1Char(' ') || c == QChar(0x00A0)) {
      wordStart = true;
    } else if (wordStart && c.unicode() < 0x80 && (c.isLetter() || c.isDigit())) {
      // A digit also uses up the word start, so "3rd" stays as it is, while a bracket does not:
      // "(abc" becomes "(Abc".
      c = c.toUpper();
      wordStart = false;
    }
  }
  return out;
}

QString SamePositionChars(const QString& a, const QString& b) {
  QString out;
  // Characters past the shorter text have no partner and are left out: "abcd" and "axcyz" give
  // "ac".
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i)
    if (a[i] == b[i]) out += a[i];
  return out;
}

QDateTime ParseDateTimeText(const QString& text) {
  QString s = text;
  // readDate knows only the hyphen. "2024年5月6日下午3:30" becomes "2024-5-6  3:30" once the markers
  // below are blanks too, and reads as 15:30 on that day.
  for (QChar c : {QChar(u'/'), QChar(u'.'), QChar(u'年'), QChar(u'月')}) s.replace(c, QLatin1Char('-'));
  // The half-day marker decides the hour, so it is noted before it goes. Markers and 日
  // become blanks: "5日下午3:30" must not run the day into the hour.
  const bool pm = s.contains(QStringLiteral("下午")) || s.contains(QLatin1String("PM"), Qt::CaseInsensitive);
  const bool am = s.contains(QStringLiteral("上午")) || s.contains(QLatin1String("AM"), Qt::CaseInsensitive);
  for (const QString& marker : {QStringLiteral("日"), QStringLiteral("上午"), QStringLiteral("下午")})
    s.replace(marker, QStringLiteral(" "));
  s.replace(QLatin1String("AM"), QLatin1String(" "), Qt::CaseInsensitive);
  s.replace(QLatin1String("PM"), QLatin1String(" "), Qt::CaseInsensitive);

  qsizetype pos = 0;
  skipBlanks(s, pos);
  // A text with only a time keeps this date.
  QDate date(1899, 12, 30);
  QTime time(0, 0);
  const bool hasDate = readDate(s, pos, &date);
  skipBlanks(s, pos);
  bool hasTime = false;
  if (pos < s.size()) {
    if (!readTime(s, pos, &time)) notADate(text);
    hasTime = true;
    skipBlanks(s, pos);
  }
  if (pos < s.size() || (!hasDate && !hasTime)) notADate(text);
  // 3 PM becomes 15 and 12 PM stays 12; in the next branch 12 AM becomes 0. An hour of 13 or more
  // is left alone, and with both markers present PM wins.
  if (hasTime && pm && time.hour() >= 1 && time.hour() <= 11) time = time.addSecs(12 * 3600);
  else if (hasTime && am && !pm && time.hour() == 12) time = time.addSecs(-12 * 3600);
  return QDateTime(date, time, Qt::UTC);
}

}  // namespace zvox
