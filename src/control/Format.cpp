/*
 * Turns one value into the form that a type word asks for. FORMAT lower-cases the type, picks a
 * branch by the prefix found in it, and passes the rest of the type to a helper as a format or
 * sub-kind. Helpers report bad input by throwing, and the single catch in FORMAT turns that into a
 * warning and an Empty result. The record matters to the file and voice branches, which take their
 * owner widget from it.
 */
#include "control/Format.h"

#include <QDateTime>
#include <stdexcept>

#include "common/Base64Text.h"
#include "common/ChineseNum.h"
#include "common/Color.h"
#include "common/DateTimeFormat.h"
#include "common/DateTimeText.h"
#include "common/Messages.h"
#include "common/NumberFormat.h"
#include "common/Pinyin.h"
#include "common/SpokenOutput.h"
#include "common/TextCheck.h"
#include "common/WaitingUnit.h"
#include "control/ControlTrace.h"

namespace zvox {
namespace {

using zvo::com::Variant;

// The throw is what brings unreadable amounts to FORMAT's warning; without it they would be
// formatted as 0.
double readAmount(const QString& text) {
  double v = 0;
  if (!zvo::com::parseNumber(text, &v)) throw std::invalid_argument("not a number");
  return v;
}

// "now", "date" and "time" become the current date and time in the system's formats.
QString currentDateTimeWord(const QString& value) {
  const DateTimeSettings& st = SystemDateTimeSettings();
  // One clock reading serves both halves of "now", so date and time cannot straddle midnight.
  const QDateTime now = QDateTime::currentDateTime();
  if (value.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0)
    return FormatDateTimeCodes(st.ShortDateFormat + QLatin1Char(' ') + st.LongTimeFormat, now);
  if (value.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) return FormatDateTimeCodes(st.ShortDateFormat, now);
  if (value.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0) return FormatDateTimeCodes(st.LongTimeFormat, now);
  // The words count only as the whole value; other text passes through unchanged.
  return value;
}

// The order word written into the value, removed from it.
QString takeOrder(QString& value) {
  // Edits the caller's string: "dmy03/04/2024" answers "dmy" and leaves "03/04/2024". The first
  // order in this list that occurs wins, and with none the answer is empty.
  for (const char* order : {"ymd", "dmy", "mdy"}) {
    if (value.contains(QLatin1String(order), Qt::CaseInsensitive)) {
      value.remove(QLatin1String(order), Qt::CaseInsensitive);
      return QLatin1String(order);
    }
  }
  return {};
}

// Removes each occurrence and keeps text on both sides: "float:0.00" gives "0.00". The match is
// case-sensitive, which works because FORMAT has lower-cased the type.
QString without(const QString& type, const char* word) {
  QString rest = type;
  return rest.remove(QLatin1String(word));
}

Variant charKind(const QString& kind, const QString& value) {
  if (kind == QLatin1String("firstpinyin")) return Variant(GetFirstPinyin(value));
  if (kind == QLatin1String("ischaracter")) return Variant(IsSingleByteText(value));
  if (kind == QLatin1String("ischinese")) return Variant(IsChineseText(value));
  if (kind == QLatin1String("encodebase64")) return Variant(ConvertBase64Text(true, value));
  if (kind == QLatin1String("decodebase64")) return Variant(ConvertBase64Text(false, value));
  return Variant();
}

// Encoding needs an exact match, while decoding and speech need their word with its comma, since
// the rest of the kind is their parameter. An unknown kind answers Empty before the record is
// checked, so a null record throws only for a known kind.
Variant fileKind(const QString& kind, const QString& value, TZvoRec* rec) {
  const bool encode = kind == QLatin1String("encodebase64");
  const bool decode = !encode && kind.contains(QLatin1String("decodebase64,"));
  const bool wave = !encode && !decode && kind.contains(QLatin1String("wave,"));
  if (!encode && !decode && !wave) return Variant();
  if (!rec) throw std::logic_error("FORMAT has no control record");
  QWidget* owner = qobject_cast<QWidget*>(rec->ActiveOcxForm);
  if (wave) return Variant(SpeakText(value, without(kind, "wave,"), false, rec, owner));
  TNormalForm form(owner);
  form.ZvoWait = rec;
  if (encode) return Variant(form.FileEncodeToBase64String(value));
  return Variant(form.Base64StringDecodeToFile(value, without(kind, "decodebase64,")));
}

}  // namespace

// Prefixes are searched anywhere in the type and the first matching branch wins, so the order of
// the tests matters.
Variant FORMAT(const QString& oType, const Variant& oValue, TZvoRec* rec) {
  const QString type = oType.toLower();
  QString value = oValue.isEmptyOrNull() ? QString() : oValue.toText();
  Variant result;
  try {
    if (type == QLatin1String("uppermoney") || type == QLatin1String("chinesenum")) {
      // Grouping commas go before parsing: "1,234.5" is read as 1234.5.
      value.remove(QLatin1Char(','));
      result = Variant(FloatToChinese(readAmount(value), type == QLatin1String("uppermoney")));
    } else if (type.contains(QLatin1String("time:"))) {
      // The 5 is the length of "time:". Unlike without(), this also drops whatever precedes the
      // prefix.
      const QString format = type.mid(type.indexOf(QLatin1String("time:")) + 5);
      // The date words are resolved before the order word is taken out, so takeOrder works on the
      // finished date text.
      value = currentDateTimeWord(value);
      const QString order = takeOrder(value);
      result = FormatDateTimeText(order, format, value);
    } else if (type.contains(QLatin1String("float:"))) {
      value.remove(QLatin1Char(','));
      result = Variant(FormatFloatText(without(type, "float:"), readAmount(value)));
    } else if (type.contains(QLatin1String("char:"))) {
      result = charKind(without(type, "char:"), value);
    } else if (type.contains(QLatin1String("file:"))) {
      result = fileKind(without(type, "file:"), value, rec);
    } else if (type.contains(QLatin1String("color:"))) {
      result = FormatColorValue(value, without(type, "color:"));
    } else if (type.contains(QLatin1String("voice:"))) {
      result = Variant(SpeakText(value, without(type, "voice:"), true, rec,
                                 rec ? qobject_cast<QWidget*>(rec->ActiveOcxForm) : nullptr));
    } else {
      result = Variant(value);
    }
  } catch (...) {
    zvo::trace::dropped(controlTrace(), "FORMAT");
    // The warning shows the value as edited so far, for instance with its commas already removed.
    ShowWarning(QStringLiteral("Invalid value:") + value);
  }
  return result;
}

}  // namespace zvox
