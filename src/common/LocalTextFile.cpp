/*
 * Converts between file bytes and text, with the byte-order mark choosing the encoding on reading
 * and an encoding name choosing it on writing. Both directions pass through lines ended by CR LF,
 * so mixed line breaks come out uniform. Writing checks the text first and throws instead of
 * losing a character.
 */
#include "common/LocalTextFile.h"

#include "platform/text/TextConversion.h"

namespace zvox {

TextFileEncoding TextEncodingByName(const QString& name) {
  const QString n = name.toLower();
  if (n == QLatin1String("utf-8")) return {QStringLiteral("UTF-8"), QByteArray("\xEF\xBB\xBF")};
  if (n == QLatin1String("utf-7")) return {QStringLiteral("UTF-7"), {}};
  if (n == QLatin1String("unicode") || n == QLatin1String("utf-16")) return {QStringLiteral("UTF-16LE"), QByteArray("\xFF\xFE")};
  if (n == QLatin1String("utf-16be")) return {QStringLiteral("UTF-16BE"), QByteArray("\xFE\xFF")};
  if (n == QLatin1String("big5")) return {QStringLiteral("950"), {}};
  if (n == QLatin1String("gbk")) return {QStringLiteral("936"), {}};
  if (n == QLatin1String("euc-jp")) return {QStringLiteral("20932"), {}};
  return {QStringLiteral("ansi"), {}};
}

QString TextEncodingNameOfStart(const QByteArray& b) {
  if (b.startsWith("\xFF\xFE")) return QStringLiteral("unicode");
  if (b.startsWith("\xFE\xFF")) return QStringLiteral("utf-16be");
  // Two bytes are enough here, whereas DecodeTextFile asks for the full three-byte mark.
  if (b.startsWith("\xEF\xBB")) return QStringLiteral("utf-8");
  return QStringLiteral("ansi");
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // The LF of a CR LF pair is skipped, or each such break would add an empty line.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
      lines << line;
      line.clear();
    } else {
      line += c;
    }
  }
  // Text after the last break still counts as a line, but a final break adds none: "a\n" gives one
  // line and "a\n\nb" gives three.
  if (!line.isEmpty()) lines << line;
  return lines;
}

int TextMarkLength(const QByteArray& b) {
  if (b.startsWith("\xEF\xBB\xBF")) return 3;
  if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) return 2;
  return 0;
}

QString DecodeTextFile(const QByteArray& bytes) {
  QString encoding = QStringLiteral("ansi");
  if (bytes.startsWith("\xEF\xBB\xBF")) encoding = QStringLiteral("UTF-8");
  else if (bytes.startsWith("\xFF\xFE")) encoding = QStringLiteral("UTF-16LE");
  else if (bytes.startsWith("\xFE\xFF")) encoding = QStringLiteral("UTF-16BE");
  // The mark is cut off before decoding so that it does not become a character of the first line.
  const QString text = zvo::text::decode(bytes.mid(TextMarkLength(bytes)), encoding);
  QString out;
  for (const QString& line : SplitTextLines(text)) out += line + QStringLiteral("\r\n");
  return out;
}

QByteArray EncodeText(const QString& text, const TextFileEncoding& encoding) {
  // Checked before encoding, so the caller gets an exception and no partial bytes.
  const qsizetype bad = zvo::text::firstUnencodable(text, encoding.name);
  if (bad >= 0) {
    // A character beyond U+FFFF takes two UTF-16 units, which are joined for the message: D83D
    // DE00 is reported as U+1F600.
    const char32_t code = text.at(bad).isHighSurrogate() && bad + 1 < text.size()
                              ? QChar::surrogateToUcs4(text.at(bad), text.at(bad + 1))
                              : text.at(bad).unicode();
    const QString shown = text.at(bad).isSurrogate() && text.at(bad).isHighSurrogate() ? text.mid(bad, 2) : text.mid(bad, 1);
    throw UnencodableText(QStringLiteral("the character \"%1\" (U+%2) cannot be written in %3")
                              .arg(text.at(bad).isSurrogate() && !text.at(bad).isHighSurrogate() ? QString() : shown)
                              .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0')),
                                   encoding.name));
  }
  return zvo::text::encode(text, encoding.name);
}

QByteArray EncodeTextLines(const QStringList& lines, const TextFileEncoding& encoding) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  // The mark is put in front here because EncodeText leaves it out.
  return encoding.mark + EncodeText(text, encoding);
}

}  // namespace zvox
