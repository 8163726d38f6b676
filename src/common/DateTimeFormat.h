#pragma once
// Dates and times written with the date-time format codes scripts use
// (yyyy, mm, dd, hh, nn, ss, zzz, am/pm, quoted text, ...), and the system's
// date and time settings, which are the same on every machine.
#include <QDateTime>
#include <QString>

namespace zvox {

struct DateTimeSettings {
  QString ShortDateFormat = QStringLiteral("yyyy/mm/dd");
  QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  QChar DateSeparator = QLatin1Char('-');
  QChar TimeSeparator = QLatin1Char(':');
};

const DateTimeSettings& SystemDateTimeSettings();

// Codes (letters without case): c; d dd ddd dddd ddddd dddddd; m mm mmm mmmm
// (minutes right after an hour code); yy yyyy; h hh; n nn; s ss; z zzz; t tt;
// am/pm a/p ampm; "/" the date separator (a literal "/" when slashIsLiteral);
// ":" the time separator; '...' and "..." literal text. Other characters are
// written as they are. An empty format is "c".
QString FormatDateTimeCodes(const QString& format, const QDateTime& value, bool slashIsLiteral = false);

}  // namespace zvox
