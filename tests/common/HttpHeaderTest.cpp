// The host page's address: folders, splitting, the once-per-task cache and the
// values of the members BURL_HOST and FACE_IN_OUT.
#include <gtest/gtest.h>

#include "support/AddressTestPrint.h"

#include "platform/com/ActiveControl.h"
#include "platform/text/CodePages.h"
#include "common/HttpHeader.h"

using zvo::com::FixedClientSite;
using zvo::com::Variant;
using zvo::com::VarType;
using namespace zvox;

namespace {

// The address goes in, and the folder, with its closing separator, is expected back.
struct FolderCase {
  const char* address;
  const char* folder;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << visibleText(c.address); }

class URLFolder : public ::testing::TestWithParam<FolderCase> {};

// The folder is the base for relative references, so an error here would carry over into every
// address resolved against it.
TEST_P(URLFolder, Cases) {
  EXPECT_EQ(GetURLFolder(QString::fromUtf8(GetParam().address)), QString::fromUtf8(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLFolder,
    ::testing::Values(FolderCase{"http://h/a/b.htm?x=1/2", "http://h/a/"},
                      FolderCase{"http://h/a/", "http://h/a/"},
                      FolderCase{"http://h", "http://h/"},
                      FolderCase{"http://h:8080", "http://h:8080/"},
                      FolderCase{"file:///home/u/p.htm", "file:///home/u/"},
                      FolderCase{"file:///", "file:///"},
                      FolderCase{"http://h/a/b.htm\\c.htm", "http://h/a/b.htm\\"},
                      // A fragment may hold slashes of its own.
                      FolderCase{"http://h/app/index.html#/orders/1", "http://h/app/"},
                      FolderCase{"http://h/a/p.htm#x?y=/z", "http://h/a/"},
                      // A "?" in first place is no query mark.
                      FolderCase{"?a/b", "?a/"},
                      // No page, no folder: not the root "/".
                      FolderCase{"", ""}, FolderCase{"   ", ""}));

TEST(URLSchemes, StripEveryListedSchemeWithCase) {
  EXPECT_EQ(StripURLSchemes(QStringLiteral("http://h/x?u=https://y/&f=file:///z")), QStringLiteral("h/x?u=y/&f=/z"));
  EXPECT_EQ(StripURLSchemes(QStringLiteral("mailto://a wais://b gopher://c telnet://d news://e ftp://f")),
            QStringLiteral("a b c d e f"));
  // The comparison is case-sensitive, so a scheme in capitals stays.
  EXPECT_EQ(StripURLSchemes(QStringLiteral("HTTP://h/")), QStringLiteral("HTTP://h/"));
}

// One input and everything the split derives from it. The result is a field of its own because a
// split that answers false still fills in parts.
struct SplitCase {
  const char* href;
  bool result;
  const char* uri;
  const char* protocol;
  const char* host;
  const char* port;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << visibleText(c.href); }

class PageAddressSplit : public ::testing::TestWithParam<SplitCase> {
 protected:
  // The escapes in the table are bytes of code page 936, so it must be active before each row
  // runs.
  void SetUp() override { zvo::text::setSystemAnsiCodePage(936); }
};

TEST_P(PageAddressSplit, Cases) {
  const SplitCase& c = GetParam();
  Thttpheader h;
  // strHref is the only input; the split writes the other parts into the same record.
  h.strHref = QString::fromUtf8(c.href);
  EXPECT_EQ(SplitPageAddress(h), c.result);
  EXPECT_EQ(h.strURI, QString::fromUtf8(c.uri));
  EXPECT_EQ(h.strProtocol, QString::fromUtf8(c.protocol));
  EXPECT_EQ(h.strHost, QString::fromUtf8(c.host));
  EXPECT_EQ(h.strPort, QString::fromUtf8(c.port));
}

// A file address has no host and so answers false, yet its folder, its protocol and port 80 are
// still set. Without a scheme the protocol stays empty and the port is 80 as well. The protocol is
// given in lower case, while host and folder keep their capitals.
INSTANTIATE_TEST_SUITE_P(
    Table, PageAddressSplit,
    ::testing::Values(
        SplitCase{"http://www.x.com/a/b.htm?q=1", true, "http://www.x.com/a/", "http:", "www.x.com", "80"},
        SplitCase{"http://h:8080/a/b.htm", true, "http://h:8080/a/", "http:", "h", "8080"},
        // A browser's answer: the quoted address, then more fields.
        SplitCase{"\"http://h/a/p.htm\",\"Title\",\"0\"", true, "http://h/a/", "http:", "h", "80"},
        // Form-URL decoding: "+" a blank, escapes read in the ANSI code page (936).
        SplitCase{"http://h/my+dir/%D6%D0.htm", true, "http://h/my dir/", "http:", "h", "80"},
        // The port is the scheme's own when none is written.
        SplitCase{"https://h/a/", true, "https://h/a/", "https:", "h", "443"},
        SplitCase{"ftp://h/pub/f.txt", true, "ftp://h/pub/", "ftp:", "h", "21"},
        SplitCase{"file:///home/u/p.htm", false, "file:///home/u/", "file:", "", "80"},
        // Only the scheme the address opens with names the protocol.
        SplitCase{"http://h/go/https://other/", true, "http://h/go/https://other/", "http:", "h", "80"},
        SplitCase{"HTTP://H/a/", true, "HTTP://H/a/", "http:", "H", "80"},
        SplitCase{"h/a/p.htm", true, "h/a/", "", "h", "80"}));

// An escape stands for a byte, not for a character: in code page 936 "%D6%D0" is two bytes but one
// character.
TEST(PageAddressDecode, EscapesInTheCodePageRawTextKept) {
  zvo::text::setSystemAnsiCodePage(936);
  EXPECT_EQ(FormURLDecode(QStringLiteral("%D6%D0%CE%C4+a")), QStringLiteral("中文 a"));
  // A stray "%" stays; text that was never escaped is not forced through the code page.
  EXPECT_EQ(FormURLDecode(QStringLiteral("100%+é%4")), QStringLiteral("100% é%4"));
  // The same decoder under another code page: the single byte E9 is now a whole character. The
  // page is set back to 936 below because the setting outlives this test.
  zvo::text::setSystemAnsiCodePage(1252);
  EXPECT_EQ(FormURLDecode(QStringLiteral("%E9")), QStringLiteral("é"));
  zvo::text::setSystemAnsiCodePage(936);
}

// A record with a plug-in address, read against an optional site.
class HttpHeaderCache : public ::testing::Test {
 protected:
  // Declared before the record, which is given its address. Members are destroyed in reverse
  // order, so the owner outlives the record.
  QObject owner;
  TZvoRec rec{&owner};
};

TEST_F(HttpHeaderCache, SiteAddressIsSplitLikeALocation) {
  FixedClientSite site(QStringLiteral("http://www.x.com/a/b.htm?id=1"));
  const Thttpheader h = GetHttpHeader(rec, &site);
  EXPECT_EQ(h.strHref, QStringLiteral("http://www.x.com/a/b.htm?id=1"));
  EXPECT_EQ(h.strURI, QStringLiteral("http://www.x.com/a/"));
  EXPECT_EQ(h.strProtocol, QStringLiteral("http:"));
  EXPECT_EQ(h.strHost, QStringLiteral("www.x.com"));
  EXPECT_EQ(h.strPort, QStringLiteral("80"));
  // The result is returned and also kept in the record, and this flag marks it as read. Later
  // calls in the same task rely on both.
  EXPECT_TRUE(rec.blHtpReaded);
  EXPECT_EQ(rec.fHttpHeader.strURI, h.strURI);
}

// An empty address is cached like any other, so emptiness must not be used as the sign that
// nothing was read yet; blHtpReaded is that sign.
TEST_F(HttpHeaderCache, ReadOncePerTaskAnEmptyAddressToo) {
  FixedClientSite site;
  EXPECT_TRUE(GetHttpHeader(rec, &site).strHref.isEmpty());
  // The site changes after the first read, and the next call must still not see it.
  site.setDocumentAddress(QStringLiteral("http://h/p.htm"));
  EXPECT_TRUE(GetHttpHeader(rec, &site).strHref.isEmpty());  // still this task's address
  rec.blHtpReaded = false;                                   // a new task
  EXPECT_EQ(GetHttpHeader(rec, &site).strURI, QStringLiteral("http://h/"));
  // The second change shows that the read after the reset was cached again.
  site.setDocumentAddress(QStringLiteral("http://other/q.htm"));
  EXPECT_EQ(GetHttpHeader(rec, &site).strHost, QStringLiteral("h"));
}

// Both sources hold an address here. The parts must all come from the site's, never mixed from the
// two.
TEST_F(HttpHeaderCache, SiteAddressWinsOverThePlugInAddress) {
  rec.URLfromNPPlugin = QStringLiteral("http://plugin/x/y.htm");
  FixedClientSite site(QStringLiteral("https://site:8443/s/t.htm"));
  const Thttpheader h = GetHttpHeader(rec, &site);
  EXPECT_EQ(h.strHost, QStringLiteral("site"));
  EXPECT_EQ(h.strPort, QStringLiteral("8443"));
  EXPECT_EQ(h.strProtocol, QStringLiteral("https:"));
}

// An empty address and "about:blank", in either case and with blanks around it, count as no
// address. The plug-in address is trimmed before it is split, so strHref comes back without its
// blanks.
TEST_F(HttpHeaderCache, PlugInAddressWhenTheSiteHasNone) {
  rec.URLfromNPPlugin = QStringLiteral("  http://plugin/x/y.htm  ");
  for (const char* siteAddress : {"", "about:blank", " ABOUT:BLANK "}) {
    SCOPED_TRACE(siteAddress);
    FixedClientSite site(QString::fromUtf8(siteAddress));
    // The record is shared by the passes, so without this reset the second and third would only
    // read back the first one's result.
    rec.blHtpReaded = false;
    const Thttpheader h = GetHttpHeader(rec, &site);
    EXPECT_EQ(h.strHref, QStringLiteral("http://plugin/x/y.htm"));
    EXPECT_EQ(h.strURI, QStringLiteral("http://plugin/x/"));
    EXPECT_EQ(h.strHost, QStringLiteral("plugin"));
  }
  rec.blHtpReaded = false;
  // A null site is allowed and means the same as a site without an address.
  EXPECT_EQ(GetHttpHeader(rec, nullptr).strHost, QStringLiteral("plugin"));
}

TEST_F(HttpHeaderCache, NoSourceLeavesEveryPartEmpty) {
  // Left over from an earlier read, while blHtpReaded is still false. The call has to clear it
  // rather than fill in only the parts it finds.
  rec.fHttpHeader.strHost = QStringLiteral("stale");
  const Thttpheader h = GetHttpHeader(rec, nullptr);
  for (const QString& part : {h.strHref, h.strURI, h.strProtocol, h.strHost, h.strPort}) EXPECT_TRUE(part.isEmpty());
}

// Holds both possible sources, so one table covers the site, the plug-in address behind it, and
// neither.
struct HostCase {
  const char* site;
  const char* plugin;
  const char* expected;
};
void PrintTo(const HostCase& c, std::ostream* os) { *os << visibleText(c.site); }

class BurlHost : public ::testing::TestWithParam<HostCase> {};

// The value is protocol, "//", host, ":" and port joined together, and it is a text even when the
// parts are empty.
TEST_P(BurlHost, Cases) {
  QObject owner;
  TZvoRec rec(&owner);
  rec.URLfromNPPlugin = QString::fromUtf8(GetParam().plugin);
  FixedClientSite site(QString::fromUtf8(GetParam().site));
  const Variant v = BURL_HOST_Value(rec, &site);
  EXPECT_EQ(v.type(), VarType::BSTR);
  EXPECT_EQ(v.toText(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, BurlHost,
                         ::testing::Values(HostCase{"http://www.x.com/a/b.htm", "", "http://www.x.com:80"},
                                           HostCase{"http://www.x.com:8080/", "", "http://www.x.com:8080"},
                                           HostCase{"https://www.x.com/", "", "https://www.x.com:443"},
                                           HostCase{"file:///home/u/p.htm", "", "file://:"},
                                           HostCase{"", "http://plug:99/a/b.htm", "http://plug:99"},
                                           HostCase{"about:blank", "", "//:"},
                                           HostCase{"", "", "//:"}));

class FaceInOut : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a key set by one test cannot reach the next.
  void TearDown() override { qunsetenv("ZELVO_HANDSHAKE_KEY"); }
  // The token is the first four characters of the key, the record's random text, the rest of the
  // key, and the random text again. It therefore fits one record only. With an 8-character key and
  // 6 random digits it is 4+6+4+6 = 20 long.
  QString token(const QString& key) const {
    return key.left(4) + rec.strSrectRandom + key.mid(4) + rec.strSrectRandom;
  }
  QObject owner;
  TZvoRec rec{&owner};
};

// The first argument picks the question. With the two flags set, types 1 and 5 answer true and 3
// answers false.
TEST_F(FaceInOut, TypesAnswerTheInPageFlagsAndTheRandomText) {
  rec.ShowModeOption.blPreviewInBrowse = true;
  rec.ShowModeOption.blDesignInBrowse = true;
  EXPECT_EQ(FACE_IN_OUT_Value(rec, Variant("1"), Variant()), Variant(true));
  EXPECT_EQ(FACE_IN_OUT_Value(rec, Variant("3"), Variant()), Variant(false));
  EXPECT_EQ(FACE_IN_OUT_Value(rec, Variant(5), Variant()), Variant(true));  // the type is taken as text
  const Variant random = FACE_IN_OUT_Value(rec, Variant("7"), Variant());
  // The type is asserted first because the following lines read the value as a text.
  ASSERT_EQ(random.type(), VarType::BSTR);
  EXPECT_EQ(random.textValue(), rec.strSrectRandom);
  EXPECT_EQ(random.textValue().size(), 6);
  for (QChar c : random.textValue()) EXPECT_TRUE(c.isDigit());
  // The type is compared without trimming, so " 7" is an unknown type and gives an empty value.
  EXPECT_TRUE(FACE_IN_OUT_Value(rec, Variant(" 7"), Variant()).isEmpty());
}

// A successful handover returns nothing; its effect is the address stored in the record. No header
// has been read yet, so the GetHttpHeader call takes the new address instead of a cached one.
TEST_F(FaceInOut, TheRightTokenHandsOverTheAddress) {
  const QString t = token(HandshakeKey());
  EXPECT_EQ(t.size(), 20);
  EXPECT_TRUE(FACE_IN_OUT_Value(rec, Variant(t), Variant("http://plug/a/b.htm")).isEmpty());
  EXPECT_EQ(rec.URLfromNPPlugin, QStringLiteral("http://plug/a/b.htm"));
  EXPECT_EQ(GetHttpHeader(rec, nullptr).strURI, QStringLiteral("http://plug/a/"));
}

// A refusal looks the same to the caller as a success, an empty value, so the stored address is
// what has to be checked.
TEST_F(FaceInOut, AWrongTokenChangesNothing) {
  rec.URLfromNPPlugin = QStringLiteral("http://before/");
  const QString good = token(HandshakeKey());
  QString lower = good;
  // Flips the case of the first character to show that the comparison is exact. This needs a key
  // that begins with a letter; a digit would stay the same and leave the token right.
  lower[0] = lower[0].isUpper() ? lower[0].toLower() : lower[0].toUpper();
  const QString key = HandshakeKey();
  // The last entry has the right length and the right pieces but leaves the key in one part, so it
  // fails on order alone.
  for (const QString& bad : {QString(), QStringLiteral("2"), good.left(19), good + u'x', lower,
                             key + rec.strSrectRandom + rec.strSrectRandom}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_TRUE(FACE_IN_OUT_Value(rec, Variant(bad), Variant("http://evil/")).isEmpty());
    EXPECT_EQ(rec.URLfromNPPlugin, QStringLiteral("http://before/"));
  }
}

TEST_F(FaceInOut, TheKeyIsASetting) {
  // Read before the variable is set, so the built-in key is at hand for the comparisons below.
  const QString defaultKey = HandshakeKey();
  EXPECT_EQ(defaultKey.size(), 8);
  qputenv("ZELVO_HANDSHAKE_KEY", "AbCd1234");
  EXPECT_EQ(HandshakeKey(), QStringLiteral("AbCd1234"));
  // The key is looked up again at each call, so a token made with the previous one stops fitting
  // at once.
  EXPECT_FALSE(CheckPlugInHandshake(rec, token(defaultKey)));
  EXPECT_TRUE(CheckPlugInHandshake(rec, QStringLiteral("AbCd") + rec.strSrectRandom + QStringLiteral("1234") +
                                            rec.strSrectRandom));
  qputenv("ZELVO_HANDSHAKE_KEY", "short");  // not two groups of four: the default stays
  EXPECT_EQ(HandshakeKey(), defaultKey);
}

}  // namespace
