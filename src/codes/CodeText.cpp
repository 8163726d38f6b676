#include "codes/CodeText.h"

#include <stdexcept>

#include "platform/text/CodePages.h"
#include "platform/text/TextConversion.h"

namespace zvo::codes {

QString GetCodeEncoding(const QString& charset) {
  const QString lower = charset.trimmed().toLower();
  if (lower.isEmpty() || lower.contains(u"ansi")) return QString();
  if (lower.contains(u"gbk")) return QStringLiteral("936");
  if (lower.contains(u"euc-jp")) return QStringLiteral("20932");
  if (lower.contains(u"unicode")) return QStringLiteral("unicode");
  try {
    return zvo::text::iconvNameForEncoding(lower);
  } catch (const std::invalid_argument&) {
    return QString();  // a name nobody knows: the ANSI code page
  }
}

QByteArray TextToCodeBytes(const QString& text, const QString& charset) {
  try {
    return zvo::text::encode(text, GetCodeEncoding(charset));
  } catch (const std::invalid_argument&) {
    // The name passed the text layer's checks once; should its converter still be refused,
    // the data goes out in the ANSI code page as for any unknown name.
    return zvo::text::encode(text, QString());
  }
}

bool IsSingleByteCharset(const QString& charset) {
  static const char* const kMultiByte[] = {"utf-7", "utf-8",  "unicode",   "gb2312", "gbk", "big5",
                                           "euc-jp", "utf-16", "shift-jis", "874",    "949"};
  const QString lower = charset.toLower();
  for (const char* name : kMultiByte)
    if (lower.contains(QLatin1String(name))) return false;
  return true;
}

}  // namespace zvo::codes
