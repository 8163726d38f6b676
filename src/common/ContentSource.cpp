/*
 * Sorts one content string into what a loader can take. ResolveContentSource tries the narrowest
 * reading first, so a file name or data address is settled before the text can fall through to
 * PrepareHtmlText as markup. References in "url:" texts go through MakeAbsoluteURL, which joins
 * plain text and then folds the dot segments of the path. The functions share constants but no
 * changing state. Failure shows in different ways: DataURLToBitmap returns false, while
 * LoadPictureByType and MakeTempFileName throw.
 */
#include "common/ContentSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <array>
#include <exception>
#include <stdexcept>

#include "common/HttpHeader.h"
#include "platform/image/Image.h"
#include "common/Messages.h"
#include "common/RegexHelpers.h"

namespace zvox {

namespace {

const QString kBasePattern = QStringLiteral("<base +href *=(.*?)>");
const QString kDoctypePattern = QStringLiteral("<!DOCTYPE(.*?)>");
// Matches from a line feed across blanks to a later carriage return, so "a\r\n  \r\nb" shrinks to
// "a\r\nb": the first return and the last feed join into one line break. Text with bare line feeds
// has no "\r" to end a match and keeps its empty lines.
const QString kBlankLinePattern = QStringLiteral("\\n[\\s ]*\\r");
const QString kBase64Marker = QStringLiteral(";base64,");
constexpr QChar kNoBreakSpace(0x00A0);

constexpr std::array<const char*, 10> kAbsolutePrefixes{
    "file://", "http://", "https://", "ftp://", "news://", "telnet://", "gopher://", "wais://", "mailto://", "res://"};

bool isUrlPrefix(const QString& text) { return text.startsWith(QLatin1String("url:"), Qt::CaseInsensitive); }

// A scheme that appears later (in a query, say) does not make a reference absolute.
bool isAbsoluteReference(const QString& reference) {
  const QString lead = reference.trimmed();
  for (const char* prefix : kAbsolutePrefixes)
    if (lead.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
  return lead.startsWith(QLatin1String("about:"), Qt::CaseInsensitive);
}

// Where the scheme ends (its ":") when the address opens with "scheme://"; -1 otherwise.
qsizetype schemeEnd(const QString& address) {
  const qsizetype at = address.indexOf(QLatin1String("://"));
  // Position 0 means an empty scheme, as in "://x", and counts as none.
  if (at <= 0) return -1;
  for (qsizetype i = 0; i < at; ++i) {
    const QChar c = address.at(i);
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    if (!ok) return -1;
  }
  return at;
}

// The length of "scheme://host[:port]"; -1 when the address has no such start.
qsizetype originLength(const QString& address) {
  const qsizetype scheme = schemeEnd(address);
  if (scheme < 0) return -1;
  qsizetype end = scheme + 3;
  while (end < address.size() && address.at(end) != u'/' && address.at(end) != u'\\') ++end;
  return end;
}

// "." and ".." segments of a path resolved; ".." never climbs above a rooted path's root.
QString foldPath(const QString& path) {
  const bool rooted = path.startsWith(u'/');
  const QStringList segments = (rooted ? path.mid(1) : path).split(u'/');
  QStringList out;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    const QString& s = segments.at(i);
    const bool last = i + 1 == segments.size();
    if (s == QLatin1String(".") || s == QLatin1String("..")) {
      if (s.size() == 2) {
        // A ".." cancels the segment before it, but not a ".." that was itself kept. So
        // "a/../../b" becomes "../b", while the rooted "/a/../../b" becomes "/b" because the
        // surplus ".." is dropped.
        if (!out.isEmpty() && out.last() != QLatin1String(".."))
          out.removeLast();
        else if (!rooted)
          out.append(s);
      }
      if (last) out.append(QString());  // "a/b/.." names the folder "a/"
      continue;
    }
    out.append(s);
  }
  return (rooted ? QStringLiteral("/") : QString()) + out.join(u'/');
}

// Folds the path only: not the host, not a query or a fragment.
QString foldDotSegments(const QString& address) {
  // An address without a host gives -1, raised to 0 so that the whole text up to a query or
  // fragment is folded.
  const qsizetype origin = std::max<qsizetype>(originLength(address), 0);
  qsizetype tail = address.size();
  for (QChar mark : {QChar(u'?'), QChar(u'#')})
    if (const qsizetype at = address.indexOf(mark, origin); at >= 0 && at < tail) tail = at;
  return address.left(origin) + foldPath(address.mid(origin, tail - origin)) + address.mid(tail);
}

// Every blank right after a no-break space, and after each one made so, becomes one.
QString spreadNoBreakSpaces(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) out += (c == u' ' && !out.isEmpty() && out.back() == kNoBreakSpace) ? kNoBreakSpace : c;
  return out;
}

// The same for "&nbsp;" followed by blanks.
QString spreadNbspEntities(const QString& text) {
  static const QString entity = QStringLiteral("&nbsp;");
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    // Looks at the output, not the input, so each entity written here lets the next blank match
    // too: "&nbsp;" and two blanks give three entities.
    if (c == u' ' && out.endsWith(entity))
      out += entity;
    else
      out += c;
  }
  return out;
}

QByteArray readFileBytes(const QString& fileName) {
  QFile file(fileName);
  // A file that cannot be opened raises the same exception type as a picture that cannot be
  // decoded, so callers handle one type.
  if (!file.open(QIODevice::ReadOnly))
    throw zvo::image::ImageError(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
  return file.readAll();
}

}  // namespace

bool IsExistingLocalFile(QString& fileName) {
  QString name = fileName.trimmed();
  // A text with angle brackets may be markup, so its line breaks stay; otherwise a name broken
  // over lines is joined before the lookup. The caller's string changes only when the file is
  // found.
  if (!name.contains(u'<') && !name.contains(u'>')) {
    name.remove(u'\r');
    name.remove(u'\n');
  }
  if (name.isEmpty() || !QFileInfo(name).isFile()) return false;
  fileName = name;
  return true;
}

bool IsBase64DataURL(const QString& text) {
  qsizetype lead = 0;
  while (lead < text.size() && text.at(lead).isSpace()) ++lead;
  if (!text.mid(lead, 5).startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return false;
  const qsizetype at = text.indexOf(kBase64Marker, 0, Qt::CaseInsensitive);
  if (at < 0) return false;
  const QString data = text.mid(at + kBase64Marker.size());
  // Comes before the alphabet check so that markup which merely starts like a data address is
  // turned down without a warning box.
  if (data.contains(u'<') || data.contains(u'>')) return false;
  static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
  for (qsizetype i = 0; i < data.size(); ++i) {
    const QChar c = data.at(i);
    if (c == u'\r' || c == u'\n' || alphabet.contains(c)) continue;
    // A character outside the 16-bit range takes two units; both are passed on so that the warning
    // shows the whole character and not half of it.
    const bool pair = c.isHighSurrogate() && i + 1 < data.size() && data.at(i + 1).isLowSurrogate();
    ShowWarning(data.mid(i, pair ? 2 : 1));
    return false;
  }
  return true;
}

QString ResolveContentSource(const QString& content, const QString& pageFolder) {
  QString fileName = content;
  // The test works on a copy because it rewrites its argument; on success the cleaned name is
  // returned, not the original content.
  if (IsExistingLocalFile(fileName)) return fileName;
  if (IsBase64DataURL(content)) return content;
  if (isUrlPrefix(content)) return content.left(4) + MakeAbsoluteURL(content.mid(4), pageFolder);
  return PrepareHtmlText(content, pageFolder);
}

QString MakeAbsoluteURL(const QString& reference, const QString& pageFolder) {
  if (pageFolder.isEmpty() || isAbsoluteReference(reference)) return reference;
  const qsizetype origin = originLength(pageFolder);
  QString joined;
  // Has to be tested before the single "/", which would also match. The "+ 1" keeps the colon, so
  // "http:" and "//cdn/x" join into a full address.
  if (origin >= 0 && reference.startsWith(QLatin1String("//")))
    joined = pageFolder.left(schemeEnd(pageFolder) + 1) + reference;  // same scheme, another host
  else if (origin >= 0 && reference.startsWith(u'/'))
    joined = pageFolder.left(origin) + reference;  // the host's root
  else if (reference.startsWith(u'/'))
    joined = pageFolder + reference.mid(1);  // a folder without a host has no root to start at
  else
    joined = pageFolder + reference;
  return foldDotSegments(joined);
}

QString PrepareHtmlText(const QString& text, const QString& pageFolder) {
  if (text.trimmed().isEmpty()) return text;
  if (isUrlPrefix(text)) return text.left(4) + MakeAbsoluteURL(text.mid(4), pageFolder);

  QString html = text;
  html.replace(QChar(0x2003), QStringLiteral("&nbsp;&nbsp;"));
  html.replace(QChar(0x2002), QStringLiteral("&nbsp;"));
  // Tabs become blanks before the spreading step, so a tab that follows a no-break space is
  // widened with it and keeps its eight columns.
  html.replace(u'\t', QString(8, u' '));
  html = spreadNbspEntities(spreadNoBreakSpaces(html));

  const QString baseTag = QStringLiteral("<base href=\"") + pageFolder + QStringLiteral("\"/>");
  const QString existing = RegExFirstMatch(html, kBasePattern);
  if (!existing.isEmpty()) {
    try {
      // The page's own base tag wins over pageFolder. The text is assigned only after decoding and
      // replacing have both succeeded, so an exception leaves it complete, with the original tag.
      QString decoded = FormURLDecode(existing);
      // The tag goes in as replacement text: a "$" in it is no group reference.
      decoded.replace(u'$', QStringLiteral("$$"));
      if (!decoded.isEmpty()) html = RegExReplaceAll(html, kBasePattern, decoded);
    } catch (const std::exception&) {
      // The tag stays as written.
    }
  } else if (const QString doctype = RegExFirstMatch(html, kDoctypePattern); !doctype.isEmpty()) {
    // The doctype moves to the very front and the base tag follows it, because browsers switch to
    // quirks mode when another tag comes before the doctype.
    html = doctype + baseTag + RegExReplaceAll(html, kDoctypePattern, QString());
  } else {
    html = baseTag + html;
  }
  return RegExReplaceAll(html, kBlankLinePattern, QString());
}

bool DataURLToBitmap(const QString& dataAddress, QImage& bitmap) {
  // Only the marker is looked for; the "data:" opening is not checked here.
  const qsizetype at = dataAddress.indexOf(kBase64Marker, 0, Qt::CaseInsensitive);
  if (at < 0) return false;
  try {
    // The bytes, not the declared type, choose the decoder.
    bitmap = zvo::image::decodeDataAddress(dataAddress.mid(at + kBase64Marker.size()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

QString MakeTempFileName(const QString& prefix) {
  QTemporaryFile file(QDir(QDir::tempPath()).filePath(prefix + QStringLiteral("XXXXXX.tmp")));
  // Without this the file would be deleted when the local object goes out of scope. The caller
  // owns the file and has to remove it.
  file.setAutoRemove(false);
  // Opening creates the file and fills in the "XXXXXX" part, so the name is read only afterwards.
  if (!file.open())
    throw std::runtime_error(QStringLiteral("cannot create a file in %1: %2")
                                 .arg(QDir::tempPath(), file.errorString())
                                 .toStdString());
  return file.fileName();
}

void LoadPictureByType(QImage& image, const QString& fileName, const QString& type) {
  const QString kind = type.toLower();
  if (kind == QLatin1String("gif"))
    image = zvo::image::decodeGif(readFileBytes(fileName));
  else if (kind == QLatin1String("png"))
    image = zvo::image::decodePng(readFileBytes(fileName));
  else
    image = zvo::image::decodeImageFile(fileName);
}

}  // namespace zvox
