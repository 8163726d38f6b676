/*
 * Writes a date and time by walking the format once from left to right and treating each run of
 * the same letter as one code. FormatDateTimeCodes builds a Formatter that holds the value; codes
 * that stand for a whole system format run a second Formatter over the text from
 * SystemDateTimeSettings. What a code means can depend on its surroundings: an "m" run looks back
 * at the last code, and hours depend on an am/pm code anywhere in the format.
 */
#include "common/DateTimeFormat.h"

#include <algorithm>

namespace zvox {
namespace {

const char* const kLongMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
// Starts with Sunday because the index is dayOfWeek() % 7, and Qt numbers Monday 1 to Sunday 7.
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString padded(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

bool startsAt(const QString& s, int i, const char* word) {
  return s.mid(i, static_cast<int>(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Whether the format holds an am/pm code outside quoted text: hours are then 1 to 12.
bool hasHalfDayCode(const QString& f) {
  for (int i = 0; i < f.size(); ++i) {
    if (f[i] == QLatin1Char('"') || f[i] == QLatin1Char('\'')) {
      // Quoted text is skipped whole, so an "a/p" inside it does not switch the hours. After an
      // unclosed quote the rest is literal and can hold no code.
      const int close = f.indexOf(f[i], i + 1);
      if (close < 0) return false;
      i = close;
    } else if (startsAt(f, i, "am/pm") || startsAt(f, i, "a/p") || startsAt(f, i, "ampm")) {
      return true;
    }
  }
  return false;
}

class Formatter {
 public:
  Formatter(const QDateTime& v, bool slashIsLiteral)
      : date_(v.date()), time_(v.time()), slashIsLiteral_(slashIsLiteral) {}

  QString format(const QString& f) {
    const DateTimeSettings& st = SystemDateTimeSettings();
    // Found out before the walk, since in "hh:nn am/pm" the hour is written before the am/pm code
    // is reached.
    const bool halfDay = hasHalfDayCode(f);
    QString out;
    QChar lastCode;
    for (int i = 0; i < f.size();) {
      const QChar c = f[i];
      const QChar lc = c.toLower();
      int run = 1;
      while (i + run < f.size() && f[i + run].toLower() == lc) ++run;
      if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        const int close = f.indexOf(c, i + 1);
        out += close < 0 ? f.mid(i + 1) : f.mid(i + 1, close - i - 1);
        i = close < 0 ? f.size() : close + 1;
        continue;
      }
      // Separators and quoted text leave lastCode alone, so the "mm" in "hh:mm" still follows the
      // hour. Setting it to "n" afterwards makes a later "m" a month again: "hh:mm mm" at 09:05 in
      // March gives "09:05 03".
      if (lc == QLatin1Char('m') && (lastCode == QLatin1Char('h'))) {
        out += run == 1 ? QString::number(time_.minute()) : padded(time_.minute(), 2);
        lastCode = QLatin1Char('n');
        i += run;
        continue;
      }
      switch (lc.toLatin1()) {
        case 'c':
          out += sub(st.ShortDateFormat);
          // At exactly midnight the time is left out and the date stands alone.
          if (time_ != QTime(0, 0)) out += QLatin1Char(' ') + sub(st.LongTimeFormat);
          run = 1;
          break;
        // A run longer than the longest code counts as that code, and the whole run is still
        // consumed.
        case 'd': out += days(std::min(run, 6)); break;
        case 'm': out += months(std::min(run, 4)); break;
        case 'y': out += run <= 2 ? padded(date_.year() % 100, 2) : padded(date_.year(), 4); break;
        case 'h': {
          int h = time_.hour();
          // Hour 0 and hour 12 both become 12; 13 becomes 1.
          if (halfDay) h = h % 12 == 0 ? 12 : h % 12;
          out += run == 1 ? QString::number(h) : padded(h, 2);
          break;
        }
        case 'n': out += run == 1 ? QString::number(time_.minute()) : padded(time_.minute(), 2); break;
        case 's': out += run == 1 ? QString::number(time_.second()) : padded(time_.second(), 2); break;
        case 'z': out += run == 1 ? QString::number(time_.msec()) : padded(time_.msec(), 3); break;
        case 't': out += sub(run == 1 ? st.ShortTimeFormat : st.LongTimeFormat); break;
        case 'a': {
          const bool pm = time_.hour() >= 12;
          if (startsAt(f, i, "am/pm")) {
            // The letters are copied from the format to keep their case: "AM/PM" gives "PM",
            // "am/pm" gives "pm". The run is then set to the length of the whole code so that the
            // walk steps over it.
            out += f.mid(pm ? i + 3 : i, 2);
            run = 5;
          } else if (startsAt(f, i, "a/p")) {
            out += f[pm ? i + 2 : i];
            run = 3;
          } else if (startsAt(f, i, "ampm")) {
            out += pm ? st.TimePMString : st.TimeAMString;
            run = 4;
          } else {
            out += c;
            run = 1;
            i += run;
            continue;
          }
          break;
        }
        case '/':
          // With the default settings "yyyy/mm/dd" comes out as "2024-03-05" unless the slash is
          // literal.
          out += slashIsLiteral_ ? QChar(QLatin1Char('/')) : st.DateSeparator;
          run = 1;
          i += run;
          continue;
        case ':':
          out += st.TimeSeparator;
          run = 1;
          i += run;
          continue;
        default:
          out += c;
          i += 1;
          continue;  // literals leave the last code as it was
      }
      lastCode = lc;
      i += run;
    }
    return out;
  }

 private:
  // Passes false, so slashes in the system formats become the date separator even when the outer
  // format keeps its own. The recursion ends because those formats hold no "c", no "t" and no run
  // of five or more "d".
  QString sub(const QString& f) { return Formatter(QDateTime(date_, time_), false).format(f); }

  QString days(int run) {
    switch (run) {
      case 1: return QString::number(date_.day());
      case 2: return padded(date_.day(), 2);
      case 3: return QLatin1String(kLongDays[date_.dayOfWeek() % 7]).left(3);
      case 4: return QLatin1String(kLongDays[date_.dayOfWeek() % 7]);
      case 5: return sub(SystemDateTimeSettings().ShortDateFormat);
      default: return sub(SystemDateTimeSettings().LongDateFormat);
    }
  }

  QString months(int run) {
    switch (run) {
      case 1: return QString::number(date_.month());
      case 2: return padded(date_.month(), 2);
      // Needs a valid date: an invalid QDate has month 0, and the index is one less than the
      // month.
      case 3: return QLatin1String(kLongMonths[date_.month() - 1]).left(3);
      default: return QLatin1String(kLongMonths[date_.month() - 1]);
    }
  }

  QDate date_;
  QTime time_;
  bool slashIsLiteral_;
};

}  // namespace

const DateTimeSettings& SystemDateTimeSettings() {
  // Built on first use and shared from then on, so the returned reference stays good while the
  // program runs.
  static const DateTimeSettings settings;
  return settings;
}

QString FormatDateTimeCodes(const QString& format, const QDateTime& value, bool slashIsLiteral) {
  return Formatter(value, slashIsLiteral).format(format.isEmpty() ? QStringLiteral("c") : format);
}

}  // namespace zvox
