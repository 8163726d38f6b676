/*
 * Each test scans the UTF-16 characters first and then needs a second measure to agree: the byte
 * length in the ANSI code page, or the number parser.
 */
#include "common/TextCheck.h"

#include "platform/text/TextConversion.h"
#include "common/TextFont.h"
#include "platform/com/Variant.h"

namespace zvox {
namespace {

qsizetype ansiLength(const QString& text) { return zvo::text::encode(text, QStringLiteral("ansi")).size(); }

}  // namespace

bool IsSingleByteText(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 255) return false;
  // Needed besides the limit of 255, since a character below it can still take two bytes in a
  // double-byte code page.
  return ansiLength(text) == text.size();
}

bool IsChineseText(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char(' '));
  for (const QChar c : t)
    if (!IsCJKChar(c.unicode())) return false;
  return ansiLength(t) == 2 * t.size();
}

bool IsNumericText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || text == QLatin1String("?") || text.contains(QLatin1Char('#'))) return false;
  if (text.count(QLatin1Char('.')) > 1) return false;
  if (trimmed.contains(QLatin1Char('\r')) || trimmed.contains(QLatin1Char('\n'))) return false;
  // A blank at either end fails here, so " 12" is no number; line breaks can only be at the ends
  // by now and are skipped.
  for (const QChar c : text) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
    if (!QStringLiteral("+-0123456789.Ee").contains(c)) return false;
  }
  double v = 0;
  return zvo::com::parseNumber(text, &v);
}

}  // namespace zvox
