/*
 * Converts between QString and encoded bytes with UTF-32 in host order as the middle form. Each
 * call resolves the encoding name and opens its own IconvConverter, so no conversion state carries
 * over between calls. firstUnencodable builds on the other two, comparing text with its round
 * trip.
 */
#include "platform/text/TextConversion.h"

#include "platform/text/CodePages.h"
#include "platform/text/IconvConverter.h"

namespace zvo::text {
namespace {

QByteArray toUtf32(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * qsizetype(sizeof(char32_t)));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    char32_t code = c;
    // A valid pair becomes one code point and uses up both units: D83D DE00 gives 1F600.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      code = QChar::surrogateToUcs4(c, text.at(++i).unicode());
    else if (QChar::isSurrogate(c))
      code = U'\uFFFD';
    out.append(reinterpret_cast<const char*>(&code), sizeof code);
  }
  return out;
}

// The size of the source's code unit, by which decoding steps over a bad one.
int codeUnitSize(QString iconvName) {
  // Without hyphens one prefix covers both spellings: "UTF-16LE" and "UTF16LE" give 2.
  iconvName.remove(u'-');
  if (iconvName.startsWith(u"UTF16") || iconvName.startsWith(u"UCS2")) return 2;
  if (iconvName.startsWith(u"UTF32") || iconvName.startsWith(u"UCS4")) return 4;
  return 1;
}

}  // namespace

QByteArray encode(const QString& text, const QString& encoding) {
  IconvConverter converter(iconvNameForEncoding(encoding).toLatin1(), hostUtf32());
  return converter.encode(toUtf32(text));
}

QString decode(const QByteArray& bytes, const QString& encoding) {
  const QString source = iconvNameForEncoding(encoding);
  IconvConverter converter(hostUtf32(), source.toLatin1());
  const QByteArray utf32 = converter.decode(bytes, codeUnitSize(source));
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(utf32.constData()),
                           utf32.size() / qsizetype(sizeof(char32_t)));
}

qsizetype firstUnencodable(const QString& text, const QString& encoding) {
  // The whole text is tried first, so the slower search by character runs only when something was
  // changed.
  if (decode(encode(text, encoding), encoding) == text) return -1;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is tested as a unit, since either half alone would become U+FFFD.
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    const QString one = text.mid(i, n);
    if (decode(encode(one, encoding), encoding) != one) return i;
    i += n;
  }
  return -1;
}

}  // namespace zvo::text
