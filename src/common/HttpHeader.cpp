#include "common/HttpHeader.h"

#include <QUrl>
#include <algorithm>
#include <array>
#include <exception>

#include "platform/com/ActiveControl.h"
#include "platform/text/TextConversion.h"

namespace zvox {

namespace {

struct Scheme {
  const char* prefix;    // as it opens an address
  const char* protocol;  // the location's protocol text
  const char* port;      // the scheme's own port; empty when it has none
};

// In the order the address readers test them.
constexpr std::array<Scheme, 9> kSchemes{{
    {"file://", "file:", ""},
    {"https://", "https:", "443"},
    {"http://", "http:", "80"},
    {"ftp://", "ftp:", "21"},
    {"news://", "news:", "119"},
    {"telnet://", "telnet:", "23"},
    {"gopher://", "gopher:", "70"},
    {"wais://", "wais:", "210"},
    {"mailto://", "mailto:", ""},
}};

// The scheme the text opens with (any case), or null.
const Scheme* leadingScheme(const QString& text) {
  for (const Scheme& s : kSchemes)
    if (text.startsWith(QLatin1String(s.prefix), Qt::CaseInsensitive)) return &s;
  return nullptr;
}

QString portOfProtocol(const QString& protocol) {
  for (const Scheme& s : kSchemes)
    if (protocol == QLatin1String(s.protocol)) return QString::fromLatin1(s.port);
  return {};
}

int hexValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - '0';
  if (c >= u'a' && c <= u'f') return c.unicode() - 'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - 'A' + 10;
  return -1;
}

// The client site's document address, split the way a browser's location is.
void readSiteAddress(Thttpheader& h, const QString& address) {
  const QUrl url(address.trimmed());
  h.strHref = address;
  if (address.trimmed().toLower() != QLatin1String("about:blank")) {
    if (!url.scheme().isEmpty()) h.strProtocol = url.scheme().toLower() + u':';
  } else {
    h.strHref.clear();
  }
  h.strURI = GetURLFolder(h.strHref);
  h.strHost = url.host();
  h.strPort = url.port() >= 0 ? QString::number(url.port()) : portOfProtocol(h.strProtocol);
}

const QString kDefaultHandshakeKey = QStringLiteral("Zv4Ph7Kq");

}  // namespace

Thttpheader GetHttpHeader(TZvoRec& rec) {
  const auto* control = dynamic_cast<const zvo::com::ActiveControl*>(rec.ActiveOcxForm);
  return GetHttpHeader(rec, control ? control->clientSite() : nullptr);
}

Thttpheader GetHttpHeader(TZvoRec& rec, const zvo::com::ClientSite* site) {
  Thttpheader& h = rec.fHttpHeader;
  if (rec.blHtpReaded) return h;
  rec.blHtpReaded = true;
  h = Thttpheader{};
  if (site) {
    try {
      readSiteAddress(h, site->documentAddress());
    } catch (const std::exception&) {
      // A site that cannot answer leaves the next source to try.
    }
  }
  if (h.strHref.isEmpty()) {
    h.strHref = rec.URLfromNPPlugin.trimmed();
    if (!h.strHref.isEmpty()) SplitPageAddress(h);
  }
  // The last source would be a running browser asked over DDE; no browser
  // answers DDE on this platform, so the address stays empty for the task.
  return h;
}

QString GetURLFolder(const QString& address) {
  if (address.trimmed().isEmpty()) return {};  // no page, no folder (not the root "/")
  QString a = address;
  // A query or a fragment may hold slashes of its own.
  qsizetype cut = -1;
  for (QChar mark : {QChar(u'?'), QChar(u'#')}) {
    const qsizetype at = a.indexOf(mark);
    if (at > 0 && (cut < 0 || at < cut)) cut = at;
  }
  if (cut > 0) a.truncate(cut);
  if (a.endsWith(u'/') || a.endsWith(u'\\')) return a;
  if (!QString(a).remove(QStringLiteral("///")).contains(u'/') || !QString(a).remove(QStringLiteral("//")).contains(u'/'))
    return a + u'/';  // only a scheme and a host: the root folder
  const qsizetype last = std::max(a.lastIndexOf(u'/'), a.lastIndexOf(u'\\'));
  return a.left(last + 1);
}

QString StripURLSchemes(const QString& text) {
  QString t = text;
  for (const Scheme& s : kSchemes) t.remove(QLatin1String(s.prefix), Qt::CaseSensitive);
  return t;
}

QString FormURLDecode(const QString& text) {
  QString out;
  out.reserve(text.size());
  QByteArray bytes;
  auto flush = [&] {
    if (bytes.isEmpty()) return;
    out += zvo::text::decode(bytes, QString());
    bytes.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'%' && i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
      bytes.append(static_cast<char>(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
      i += 2;
      continue;
    }
    flush();
    // Characters that were not escaped stay as they are, whatever the code page holds.
    out += c == u'+' ? QChar(u' ') : c;
  }
  flush();
  return out;
}

bool SplitPageAddress(Thttpheader& header) {
  try {
    QString href = header.strHref;
    if (href.startsWith(u'"')) href.remove(0, 1);
    // A browser answers with a quoted address followed by further fields.
    if (const qsizetype quote = href.indexOf(u'"'); quote >= 0) href.truncate(quote);
    header.strHref = href;
    if (const QString decoded = FormURLDecode(href); !decoded.isEmpty()) header.strHref = decoded;
    header.strURI = GetURLFolder(header.strHref);
    if (!header.strURI.isEmpty()) {
      // Only the scheme the address opens with counts: one inside a path or a
      // query names neither the host nor the protocol.
      const Scheme* scheme = leadingScheme(header.strURI);
      const QString rest = scheme ? header.strURI.mid(qsizetype(qstrlen(scheme->prefix))) : StripURLSchemes(header.strURI);
      QString host = rest.left(rest.indexOf(u'/'));
      if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        header.strPort = host.mid(colon + 1);
        host.truncate(colon);
      } else {
        const QString own = scheme ? QString::fromLatin1(scheme->port) : QString();
        header.strPort = own.isEmpty() ? QStringLiteral("80") : own;
      }
      header.strHost = host;
      if (scheme) header.strProtocol = QString::fromLatin1(scheme->protocol);
    }
    return !header.strHost.isEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

QString HandshakeKey() {
  const QString key = qEnvironmentVariable("ZELVO_HANDSHAKE_KEY");
  return key.size() == 8 ? key : kDefaultHandshakeKey;
}

bool CheckPlugInHandshake(const TZvoRec& rec, const QString& token) {
  const QString key = HandshakeKey();
  const QString expected = key.left(4) + rec.strSrectRandom + key.mid(4) + rec.strSrectRandom;
  return token == expected;
}

Variant BURL_HOST_Value(TZvoRec& rec, const zvo::com::ClientSite* site) {
  const Thttpheader h = GetHttpHeader(rec, site);
  return Variant(h.strProtocol + QStringLiteral("//") + h.strHost + u':' + h.strPort);
}

Variant FACE_IN_OUT_Value(TZvoRec& rec, const Variant& oType, const Variant& oSet) {
  const QString type = oType.toText();
  const TShowOption& shown = rec.ShowModeOption;
  if (type == QLatin1String("1")) return Variant(shown.blPreviewInBrowse);
  if (type == QLatin1String("3")) return Variant(shown.blSetupInBrowse);
  if (type == QLatin1String("5")) return Variant(shown.blDesignInBrowse);
  if (type == QLatin1String("7")) return Variant(rec.strSrectRandom);
  if (CheckPlugInHandshake(rec, type)) rec.URLfromNPPlugin = oSet.toText();
  return Variant();
}

}  // namespace zvox
