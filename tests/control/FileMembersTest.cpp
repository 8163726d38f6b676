// The local-file members through the control: the consent for the page's host
// and the file, texts in their encodings checked byte for byte, file times,
// base64 of files and the file and colour dialogs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "platform/ini/IniFile.h"
#include "support/ControlFixture.h"

using zvo::com::Variant;
using zvo::ui::ConsentAnswer;
using zvo::ui::MessageKind;

namespace {

// The marker keeps a file that cannot be opened apart from an empty one. The encoding table below
// uses the same text to say that no file exists before the write.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT here leaves this helper but not the calling test, which carries on after the
// failure is recorded.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

// Gives the two-byte units without a byte order mark; callers put the mark in front themselves.
// The units are copied in the machine's own order, so this relies on a little-endian machine.
QByteArray utf16le(const char16_t* text) {
  const QString s = QString::fromUtf16(text);
  return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// Gives each test a temporary folder that also holds the settings base, so the store of granted
// files starts out empty and the user's own store is not touched. Tests set the page, queue
// answers to the consent dialog and then call members through the control.
class FileMembersTest : public ControlTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.isValid());
    // Open to every user, so a test can act as one who may not write a folder.
    ::chmod(QFile::encodeName(sandbox.path()).constData(), 0755);
    // The temporary path may itself run through a link. Grants are stored under canonical paths,
    // so the expected names have to be built from a canonical root.
    root = QFileInfo(sandbox.path()).canonicalFilePath();
    savedBase = qgetenv("ZELVO_PROGRAM_FILES");
    // The variable is set before the base fixture's SetUp, so the control is set up with the
    // sandbox as its settings base.
    qputenv("ZELVO_PROGRAM_FILES", (root + QStringLiteral("/base")).toLocal8Bit());
    store = root + QStringLiteral("/base/Quillmarsh/Zelvo/FileAccessSetups.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    // Walks up from the store's folder to the sandbox and opens each folder in between, whatever
    // the umask made of them. Without this another user could not get through to the store.
    for (QString p = QFileInfo(store).path(); p != root; p = QFileInfo(p).path())
      ::chmod(QFile::encodeName(p).constData(), 0755);
    ControlTest::SetUp();
    // The capitals and the port are deliberate: grants are filed under "shop.example", in lower
    // case and without the port.
    page(QStringLiteral("http://Shop.Example:8080/order.html"));
  }
  void TearDown() override {
    // The base fixture is torn down first, while the variable still points into the sandbox; the
    // old value comes back after that.
    ControlTest::TearDown();
    qputenv("ZELVO_PROGRAM_FILES", savedBase);
  }
  // Clearing blHtpReaded makes the record work out its host again. Without it a test that changes
  // pages could go on with the host of the page before.
  void page(const QString& address) {
    control->ZvoRecX->URLfromNPPlugin = address;
    control->ZvoRecX->blHtpReaded = false;
  }
  QString file(const char* name) const { return root + QLatin1Char('/') + QString::fromUtf8(name); }
  // The mode is either a digit or the name of an encoding. In the tests below "1" appends and "2"
  // prepends, while a named encoding replaces the whole file.
  Variant write(const QString& mode, const QString& name, const QString& text) {
    return call("WRITE_FILE_TEXT", {Variant(mode), Variant(name), Variant(text)});
  }
  // The consent dialogs shown since the last clear.
  int asked() const {
    // Warnings and other dialogs are recorded in the same list, so the kind has to be checked.
    int n = 0;
    for (const auto& c : messages->calls) n += c.kind == MessageKind::ConsentDialog;
    return n;
  }
  // Writes a grant straight into the store without a dialog: the host is the section, the file
  // path is the key, and the value "1" allows access.
  void grant(const QString& section, const QString& key, const QString& value) {
    zvo::ini::IniFile ini(store);
    ASSERT_TRUE(ini.writeString(section, key, value));
  }

  // Root writes anywhere, so a test acts as nobody for a folder it may not
  // write; nobody must reach the sandbox then, so it lies in /tmp itself.
  QTemporaryDir sandbox{::geteuid() == 0 ? QStringLiteral("/tmp/zvo-files-XXXXXX") : QDir::tempPath() + QStringLiteral("/zvo-files-XXXXXX")};
  QString root, store;
  QByteArray savedBase;
};

// Row by row: what the store holds, the name, the user's answers, and whether
// the page was asked and may write.
TEST_F(FileMembersTest, ConsentCases) {
  const QString target = file("t.txt");
  struct Case {
    const char* what;
    std::function<void()> before;
    QString name;
    // Each answer is a pair: whether access is allowed, and whether that holds for good. Rows that
    // expect no question still have a full yes waiting, so a question asked by mistake would show
    // up as a granted write.
    std::deque<ConsentAnswer> answers;
    int asked;
    bool granted;
  };
  // Rows 2 to 5 reach for the store itself by its path, by its name in capitals, through a link
  // and through dots. Rows 11 to 13 use names that would break the store's format: "=" ends a key
  // early, and a line break could begin a section of its own. All of them are refused before any
  // question.
  const std::vector<Case> cases = {
      /*1*/ {"empty name", [] {}, QString(), {{true, true}}, 0, false},
      /*2*/ {"the store", [&] { grant("shop.example", store, "1"); }, store, {{true, true}}, 0, false},
      /*3*/ {"the store's name in capitals, anywhere", [] {}, file("FILEACCESSSETUPS.INI"), {{true, true}}, 0, false},
      /*4*/ {"the store through a link",
             [&] { ASSERT_TRUE(QFile::link(store, file("innocent.txt"))); }, file("innocent.txt"), {{true, true}}, 0, false},
      /*5*/ {"the store through dots", [] {}, QFileInfo(store).path() + QStringLiteral("/../Zelvo/FileAccessSetups.ini"),
             {{true, true}}, 0, false},
      /*6*/ {"granted in the store", [&] { grant("shop.example", target, "1"); }, target, {}, 0, true},
      /*7*/ {"a grant of another host", [&] { grant("other.example", target, "1"); }, target, {}, 1, false},
      /*8*/ {"\"0\" grants nothing", [&] { grant("shop.example", target, "0"); }, target, {{true, false}}, 1, true},
      /*9*/ {"\"yes\" grants nothing", [&] { grant("shop.example", target, "yes"); }, target, {}, 1, false},
      /*10*/ {"the name as typed is not the key", [&] { grant("shop.example", root + "/./t.txt", "1"); },
              QStringLiteral("%1/sub/../t.txt").arg(root), {{true, false}}, 1, true},
      /*11*/ {"an injected key", [] {}, file("a=b.txt"), {{true, true}}, 0, false},
      /*12*/ {"an injected section", [] {}, file("x]\r\n[shop.example"), {{true, true}}, 0, false},
      /*13*/ {"a line break", [] {}, file("two\nlines.txt"), {{true, true}}, 0, false},
  };
  // Row 10 goes through this folder and back with "..", so it has to exist. The name comes down to
  // t.txt in the root, which does not match the key stored as "/./t.txt", and so the user is
  // asked.
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << ++row << ": " << c.what);
    QFile::remove(store);
    QFile::remove(target);
    // The preparation runs after the clean-up, since it may write the store that was just removed.
    // The store is then read, so the later comparison covers what the call did and not what the
    // row set up.
    c.before();
    // If there is no store this holds the "<missing>" marker, so a store created by the call is
    // noticed as well as a changed one.
    const QByteArray storeBefore = bytesOf(store);
    messages->calls.clear();
    messages->consents = c.answers;
    const Variant result = write(QStringLiteral("utf-8"), c.name, QStringLiteral("w"));
    EXPECT_EQ(asked(), c.asked);
    if (c.granted) {
      EXPECT_EQ(result, Variant(QStringLiteral("ok")));
      // The UTF-8 mark comes first, and the text "w" gets the line break it did not have.
      EXPECT_EQ(bytesOf(target), QByteArray("\xEF\xBB\xBFw\r\n"));
    } else {
      EXPECT_NE(result, Variant(QStringLiteral("ok")));
      EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_EQ(bytesOf(store), storeBefore) << "nothing but an \"always\" answer writes the store";
    EXPECT_FALSE(QFile::exists(file("FILEACCESSSETUPS.INI")));
    // A name that cannot be stored as a key gets its own error text, so a script can tell it from
    // a refusal by the user.
    if (QString(c.what).startsWith(QLatin1String("an injected")) || QString(c.what) == QLatin1String("a line break")) {
      EXPECT_EQ(result.toText(), QStringLiteral("WriteFile Error\uFF1AFile name invalid!"));
    }
    if (c.name.isEmpty()) {
      EXPECT_EQ(result, Variant(QStringLiteral("do nothing")));
    }
  }
  // Removes the link that row 4 made, not the store it points to.
  QFile::remove(file("innocent.txt"));
}

TEST_F(FileMembersTest, AlwaysIsStoredForTheHostAndRefusalIsNot) {
  const QString target = file("keep.txt");
  // Refused twice: asked twice, nothing stored.
  messages->consents = {{false, false}, {false, false}};
  // A refused write says "do nothing", while a refused read below gives an empty text. The second
  // call has to ask again because a refusal is not remembered.
  EXPECT_EQ(write(QStringLiteral("0"), target, QStringLiteral("a")), Variant(QStringLiteral("do nothing")));
  EXPECT_EQ(call("GET_FILE_TEXT", {Variant(target)}), Variant(QString()));
  EXPECT_EQ(asked(), 2);
  EXPECT_FALSE(QFile::exists(store));
  EXPECT_EQ(messages->lastConsentRequest.host, QStringLiteral("shop.example"));
  EXPECT_EQ(messages->lastConsentRequest.resource, target);

  // Allowed always through a name with dots: the canonical path is the key.
  messages->consents = {{true, true}};
  // The file does not exist yet at this point, so the canonical path must also be found for a name
  // that is still to be created.
  EXPECT_EQ(write(QStringLiteral("0"), root + QStringLiteral("/./keep.txt"), QStringLiteral("a")), Variant(QStringLiteral("ok")));
  EXPECT_EQ(messages->lastConsentRequest.resource, target) << "the dialog shows the canonical path";
  EXPECT_EQ(zvo::ini::IniFile(store).readString(QStringLiteral("shop.example"), target), QStringLiteral("1"));
  messages->calls.clear();
  // No answer is queued for this read. It can succeed without a dialog because the grant made by
  // the write covers reading too.
  EXPECT_EQ(call("GET_FILE_TEXT", {Variant(target)}), Variant(QStringLiteral("a\r\n")));
  EXPECT_EQ(asked(), 0);
  // Another page of the same host shares it; a local page does not.
  page(QStringLiteral("https://shop.example/other/page.htm"));
  // Scheme, port and path all differ from the first page. The host alone decides, so the stored
  // grant still applies.
  EXPECT_EQ(call("GET_FILE_TEXT", {Variant(target)}), Variant(QStringLiteral("a\r\n")));
  EXPECT_EQ(asked(), 0);
  page(QStringLiteral("file:///home/u/page.htm"));
  messages->consents = {{true, true}};
  EXPECT_EQ(call("GET_FILE_TEXT", {Variant(target)}), Variant(QStringLiteral("a\r\n")));
  EXPECT_EQ(asked(), 1);
  // A page opened from disk has no host, so its grants share this fixed section and do not mix
  // with those of a web host.
  EXPECT_EQ(messages->lastConsentRequest.host, QStringLiteral("LocalHtmFile"));
  EXPECT_EQ(zvo::ini::IniFile(store).readString(QStringLiteral("LocalHtmFile"), target), QStringLiteral("1"));
  // Reading a missing file asks first, then answers nothing.
  messages->calls.clear();
  EXPECT_EQ(call("GET_FILE_TEXT", {Variant(file("none.txt"))}), Variant(QString()));
  EXPECT_EQ(asked(), 1);
  EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(FileMembersTest, DialogTextsInThreeLanguages) {
  // Language 3 is set directly in the variable here, past the option that would store it as 2, and
  // must show the same texts as 2.
  const struct {
    int language;
    const char16_t *question, *always, *afterHost, *allow, *refuse;
  } rows[] = {
      {0, u"当前页面要访问如下本地文件，允许吗？", u"总允许当前页面", u"读写该文件", u"允许(&O)", u"禁止(&N)"},
      {1, u"The Website Will Access Your File,OK?", u"Always Permit URL", u"Access It!", u"Yes", u"No"},
      {2, u"當前頁面要訪問如下本地文檔，允許嗎？", u"總允許當前頁面", u"讀寫該文檔", u"允許(&O)", u"禁止(&N)"},
      {3, u"當前頁面要訪問如下本地文檔，允許嗎？", u"總允許當前頁面", u"讀寫該文檔", u"允許(&O)", u"禁止(&N)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.language);
    zvox::intLanguage = r.language;
    // The file need not exist: the question comes before the file is opened, and the request it
    // carries is what the row checks.
    call("GET_FILE_TEXT", {Variant(file("any.txt"))});
    const zvo::ui::ConsentRequest& q = messages->lastConsentRequest;
    EXPECT_EQ(q.question, QString::fromUtf16(r.question));
    EXPECT_EQ(q.always, QString::fromUtf16(r.always));
    EXPECT_EQ(q.afterHost, QString::fromUtf16(r.afterHost));
    EXPECT_EQ(q.allow, QString::fromUtf16(r.allow));
    EXPECT_EQ(q.refuse, QString::fromUtf16(r.refuse));
    EXPECT_EQ(q.caption, zvox::ApplicationTitle());
    EXPECT_TRUE(q.dialog) << "the real service shows the system's own dialog";
  }
}

TEST_F(FileMembersTest, TextsInTheirEncodingsByteForByte) {
  // Allows each call without storing a grant, so every row goes through the same consent path and
  // the store stays unwritten.
  messages->defaultConsent = {true, false};
  const QByteArray le = QByteArray("\xFF\xFE") + utf16le(u"x\r\ny\r\n");
  // Append and prepend follow the mark of the existing file and keep a single mark at its front.
  // Both finish an old last line that has no break: "p\nq" becomes "p\nq\r\n" before the new text.
  // In row 6 the line feed inside the appended text stays as it is, whereas text written to a new
  // file has each line feed turned into CR LF, as in rows 3 and 5.
  const struct {
    const char* what;
    QByteArray before;  // "<missing>" for no file
    const char* mode;
    QString text;
    // Byte strings holding zeros are given with their length, since they would otherwise end at
    // the first zero. Other literals are split after the mark because a following "a" or "b" would
    // be read as part of the hex escape.
    QByteArray after;
  } rows[] = {
      /*1*/ {"append to UTF-16 LE", le, "1", QStringLiteral("abc"), le + utf16le(u"abc\r\n")},
      /*2*/ {"prepend to UTF-16 LE", le, "2", QStringLiteral("abc"), QByteArray("\xFF\xFE") + utf16le(u"abc\r\nx\r\ny\r\n")},
      /*3*/ {"UTF-8 by name", "<missing>", "UTF-8", QStringLiteral("a\nb"), "\xEF\xBB\xBF" "a\r\nb\r\n"},
      /*4*/ {"one line break at the end", "<missing>", "utf-8", QStringLiteral("a\r\n"), "\xEF\xBB\xBF" "a\r\n"},
      /*5*/ {"append creates in ANSI", "<missing>", "1", QString::fromUtf16(u"中文\nb"), "\xD6\xD0\xCE\xC4\r\nb\r\n"},
      /*6*/ {"append keeps the bytes before", "p\nq", "1", QStringLiteral("r\ns"), "p\nq\r\nr\ns\r\n"},
      /*7*/ {"append to UTF-8 with its mark", "\xEF\xBB\xBF" "p\r\n", "1", QString::fromUtf16(u"é"), "\xEF\xBB\xBF" "p\r\n\xC3\xA9\r\n"},
      /*8*/ {"prepend to ANSI without a last break", "p", "2", QStringLiteral("r"), "r\r\np\r\n"},
      /*9*/ {"UTF-16 BE by name", "old", "utf-16be", QStringLiteral("ab"), QByteArray("\xFE\xFF\0a\0b\0\r\0\n", 10)},
      /*10*/ {"unicode by name", "<missing>", "Unicode", QStringLiteral("a"), QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8)},
      /*11*/ {"gbk by name", "<missing>", "gbk", QString::fromUtf16(u"中"), "\xD6\xD0\r\n"},
      /*12*/ {"big5 by name", "<missing>", "big5", QString::fromUtf16(u"中"), "\xA4\xA4\r\n"},
      /*13*/ {"an unknown name is ANSI", "<missing>", "latin1", QString::fromUtf16(u"中"), "\xD6\xD0\r\n"},
  };
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << ++row << ": " << r.what);
    const QString name = file("enc.txt");
    QFile::remove(name);
    // Rows with the marker start without a file, so the write has to create it.
    if (r.before != "<missing>") writeBytes(name, r.before);
    EXPECT_EQ(write(QString::fromLatin1(r.mode), name, r.text), Variant(QStringLiteral("ok")));
    // Compared as hex so that a failure shows the differing bytes, including marks and line
    // breaks.
    EXPECT_EQ(bytesOf(name).toHex(' '), r.after.toHex(' '));
  }
  // Reading: every mark, CR, LF and CR LF lines, ANSI without a mark.
  const struct {
    // Reading joins the lines again with CR LF and completes the last one: "a", CR, "b" gives
    // "a\r\nb\r\n". An empty line is kept, and an empty file stays empty without gaining a break.
    QByteArray bytes;
    QString text;
  } reads[] = {
      {le, QStringLiteral("x\r\ny\r\n")},
      {QByteArray("\xFE\xFF\0a\0\n\0b", 8), QStringLiteral("a\r\nb\r\n")},
      {"\xEF\xBB\xBF" "a\rb", QStringLiteral("a\r\nb\r\n")},
      {"\xD6\xD0\n\n", QString::fromUtf16(u"中\r\n\r\n")},
      {"", QString()},
  };
  for (const auto& r : reads) {
    writeBytes(file("read.txt"), r.bytes);
    EXPECT_EQ(call("GET_FILE_TEXT", {Variant(file("read.txt"))}), Variant(r.text)) << r.bytes.toHex().toStdString();
  }
}

TEST_F(FileMembersTest, FailedWritesKeepTheOldFile) {
  messages->defaultConsent = {true, false};
  const QString name = file("old.txt");
  writeBytes(name, "old\r\n");
  // A character the encoding cannot hold: named, and nothing written.
  const Variant r = write(QStringLiteral("gbk"), name, QString::fromUtf16(u"a😀b"));
  EXPECT_TRUE(r.toText().startsWith(QStringLiteral("WriteFile Error\uFF1A"))) << r.toText().toStdString();
  // The emoji takes two UTF-16 units, but the message names the one character they form and not
  // its halves.
  EXPECT_TRUE(r.toText().contains(QStringLiteral("U+1F600"))) << r.toText().toStdString();
  EXPECT_EQ(bytesOf(name), QByteArray("old\r\n"));
  // The old file has no mark, so the append treats it as ANSI, which cannot hold the character
  // either.
  EXPECT_TRUE(write(QStringLiteral("1"), name, QString::fromUtf16(u"😀")).toText().startsWith(QStringLiteral("WriteFile Error")));
  EXPECT_EQ(bytesOf(name), QByteArray("old\r\n"));

  // A folder the user may not write: the error, and the old file intact.
  const QString folder = file("ro");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString inside = folder + QStringLiteral("/kept.txt");
  writeBytes(inside, "kept\r\n");
  ::chmod(QFile::encodeName(inside).constData(), 0666);
  ::chmod(QFile::encodeName(folder).constData(), 0555);
  const uid_t was = ::geteuid();
  if (was == 0) {
    // Changes the effective user alone. The real user stays root, which is what allows the switch
    // back below.
    ASSERT_EQ(::seteuid(65534), 0);  // root writes anywhere: act as nobody
  }
  // Both results are kept and checked later. An ASSERT that failed at this point would leave the
  // test with the process still running as nobody.
  const Variant whole = write(QStringLiteral("utf-8"), inside, QStringLiteral("new"));
  const Variant front = write(QStringLiteral("2"), inside, QStringLiteral("new"));
  if (was == 0) {
    // Root has to be back before the folder is opened again, because nobody does not own it.
    ASSERT_EQ(::seteuid(0), 0);
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  // The consent was given, so these are errors from the file system and not refusals.
  EXPECT_TRUE(whole.toText().startsWith(QStringLiteral("WriteFile Error\uFF1A"))) << whole.toText().toStdString();
  EXPECT_TRUE(front.toText().startsWith(QStringLiteral("WriteFile Error\uFF1A"))) << front.toText().toStdString();
  EXPECT_EQ(bytesOf(inside), QByteArray("kept\r\n"));
}

TEST_F(FileMembersTest, ExistenceAndTimesAskNothing) {
  const QString name = file("timed.txt");
  writeBytes(name, "t");
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // The time is given without a zone and so is local time; the text expected below is in local
  // time too.
  ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 0)), QFileDevice::FileModificationTime));
  f.close();
  ASSERT_TRUE(QFile::link(name, file("link.txt")));
  // A link can be made to a file that does not exist, which gives a name that is present in the
  // folder but leads nowhere.
  ASSERT_TRUE(QFile::link(file("gone.txt"), file("dangling.txt")));
  // A link counts as the file it leads to and shows that file's time. A dangling link, a folder
  // and an empty name all count as no file and give an empty time.
  const struct {
    QString name;
    bool exists;
    const char* time;
  } rows[] = {
      {name, true, "2014-03-07 09:05:00"},   {file("link.txt"), true, "2014-03-07 09:05:00"},
      {file("dangling.txt"), false, ""},    {root, false, ""},
      {file("missing.txt"), false, ""},     {QString(), false, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name.toStdString());
    EXPECT_EQ(call("IS_FILE_EXIST", {Variant(r.name)}), Variant(r.exists));
    EXPECT_EQ(call("GET_FILE_TIME", {Variant(r.name)}), Variant(QString::fromLatin1(r.time)));
  }
  EXPECT_EQ(call("IS_FILE_EXIST", {Variant::null()}), Variant(false));
  // Neither a consent dialog nor a warning may appear, even for the names that lead to nothing.
  EXPECT_TRUE(messages->calls.empty());
}

TEST_F(FileMembersTest, Base64OfFilesAndBack) {
  messages->defaultConsent = {true, false};
  // The kind is read in lower case, names too: a relative name in a folder of any case.
  const QString previous = QDir::currentPath();
  // The decode target below is a relative name, so the sandbox has to be the current folder. The
  // guard puts the old one back even if an ASSERT leaves the test early.
  ASSERT_TRUE(QDir::setCurrent(root));
  const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
  // 57 bytes encode to 76 characters, and each full line ends in a break. 1000 bytes make 17 full
  // lines, or 969 bytes; the 31 left over need 11 groups of 4, which is 44 characters.
  const struct {
    int size;
    int lines;       // CR LF count
    int lastLength;  // characters after the last CR LF
  } rows[] = {{0, 0, 0}, {1, 0, 4}, {57, 1, 0}, {58, 1, 4}, {114, 2, 0}, {1000, 17, 44}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.size);
    QByteArray bytes;
    // Because 37 is odd, the pattern passes through all 256 byte values before it repeats, so the
    // longest row covers each of them, zero included.
    for (int i = 0; i < r.size; ++i) bytes += char((i * 37 + 11) & 0xFF);
    const QString in = file("in.bin"), out = file("out.bin");
    writeBytes(in, bytes);
    // Removed so that each round has to create it. For the empty input a file of no bytes is
    // expected, which differs from the marker for a missing one.
    QFile::remove(out);
    const QString text = call("FORMAT", {Variant("file:encodebase64"), Variant(in)}).toText();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), r.lines);
    // With no line break lastIndexOf gives -1, and the sum comes out as the whole length: 4 + 1 -
    // 1 = 4 for a single byte.
    EXPECT_EQ(text.size() - text.lastIndexOf(QLatin1Char('\n')) - 1, r.lastLength);
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) EXPECT_LE(line.size(), 76);
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()), bytes);
    EXPECT_EQ(call("FORMAT", {Variant(QStringLiteral("FILE:decodebase64,out.bin")), Variant(text)}), Variant(true));
    EXPECT_EQ(bytesOf(out), bytes);
  }
  // A missing file: the warning, and nothing.
  EXPECT_EQ(call("FORMAT", {Variant("file:encodebase64"), Variant(file("nothing.bin"))}), Variant(QString()));
  EXPECT_EQ(warnings().value(0), QStringLiteral("File \"%1\" not exist!").arg(file("nothing.bin")));
  // Refused: no file.
  messages->defaultConsent = {};
  EXPECT_EQ(call("FORMAT", {Variant(QStringLiteral("file:decodebase64,no.bin")), Variant("QUJD")}), Variant(false));
  EXPECT_FALSE(QFile::exists(file("no.bin")));
}

TEST_F(FileMembersTest, DialogValues) {
  // A value that starts with a dot or a star is a list of extensions: it is put in lower case, and
  // ".jpg;.png" becomes "*.jpg;*.png". Image extensions also ask for the picture dialog. Anything
  // else is a proposed file name, shown with a filter for all files.
  const struct {
    const char* type;
    const char* previous;
    MessageKind kind;
    bool picture;
    const char* filter;
    const char* preset;
  } rows[] = {
      {"LOCALFILEFULLNAME", ".PNG", MessageKind::OpenDialog, true, "All (*.png)|*.png", ""},
      {"localfilefullname", ".jpg;.png", MessageKind::OpenDialog, true, "All (*.jpg;*.png)|*.jpg;*.png", ""},
      {"localfilefullname", "*.TXT", MessageKind::OpenDialog, false, "*.txt|*.txt", ""},
      {"localfilefullname", "report.txt", MessageKind::OpenDialog, false, "all (*.*) file|*.*", "report.txt"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.previous);
    messages->calls.clear();
    // One name is queued for each row and used up by it, so the call after the loop finds none and
    // behaves as if the user had cancelled.
    messages->openNames = {QStringLiteral("/chosen/file.png")};
    EXPECT_EQ(call("GET_DIALOG_VALUE", {Variant(r.type), Variant(r.previous)}), Variant(QStringLiteral("/chosen/file.png")));
    ASSERT_EQ(messages->calls.size(), 1u);
    EXPECT_EQ(messages->calls[0].kind, r.kind);
    EXPECT_EQ(messages->lastOpenRequest.picture, r.picture);
    EXPECT_EQ(messages->lastOpenRequest.filter, QString::fromLatin1(r.filter));
    EXPECT_EQ(messages->lastOpenRequest.proposedName, QString::fromLatin1(r.preset));
  }
  EXPECT_EQ(call("GET_DIALOG_VALUE", {Variant("localfilefullname"), Variant("a.txt")}), Variant(QString()))
      << "cancelled";
  messages->colors = {QColor(255, 0, 0)};
  // The previous value may be a colour name and sets the dialog's starting colour. The result is
  // written red first, unlike the number that the Color property returns.
  EXPECT_EQ(call("GET_DIALOG_VALUE", {Variant("Color"), Variant("red")}), Variant(QStringLiteral("#FF0000")));
  EXPECT_EQ(messages->lastInitialColor, QColor(255, 0, 0));
  messages->colors = {QColor(0x12, 0xAB, 0xEF)};
  EXPECT_EQ(call("GET_DIALOG_VALUE", {Variant("color"), Variant("#0000ff")}), Variant(QStringLiteral("#12ABEF")));
  EXPECT_EQ(messages->lastInitialColor, QColor(0, 0, 255));
  EXPECT_EQ(call("GET_DIALOG_VALUE", {Variant("color"), Variant("red")}), Variant(QString())) << "cancelled";
  // An unknown kind gives an empty text and no dialog or warning.
  EXPECT_EQ(call("GET_DIALOG_VALUE", {Variant("font"), Variant("x")}), Variant(QString()));
  EXPECT_TRUE(warnings().isEmpty());
}

}  // namespace

namespace {

TEST_F(FileMembersTest, FormatSpeechKindsWriteWaveFiles) {
  messages->defaultConsent = {true, false};
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root));
  const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
  // The kind is read in lower case: the file is out.wav.
  EXPECT_EQ(call("FORMAT", {Variant("FILE:wave,Out.WAV"), Variant("spoken")}), Variant(true));
  EXPECT_TRUE(QFileInfo(file("out.wav")).isFile());
  // A wave file begins with these four letters, so real sound data was written and not the text
  // itself.
  EXPECT_EQ(bytesOf(file("out.wav")).left(4), QByteArray("RIFF"));
  // The name has to end in .wav. Otherwise the call returns false with a warning, even though
  // access is allowed by default.
  EXPECT_EQ(call("FORMAT", {Variant("file:wave,out.txt"), Variant("spoken")}), Variant(false));
  EXPECT_EQ(warnings(), QStringList{QStringLiteral("invalid WAVE file name!")});
  messages->defaultConsent = {};
  // A refusal gives the same false as a bad name, but no file may be left behind.
  EXPECT_EQ(call("FORMAT", {Variant("file:wave,refused.wav"), Variant("spoken")}), Variant(false));
  EXPECT_FALSE(QFile::exists(file("refused.wav")));
  EXPECT_EQ(call("FORMAT", {Variant("voice:99"), Variant("spoken")}), Variant(false)) << "a rate out of range";
}

}  // namespace

namespace {

TEST_F(FileMembersTest, NoSettingsFolderRefusesWithoutAQuestion) {
  // The settings base is a plain file: no folder, so no store can be placed.
  const QString blocked = file("base-is-a-file");
  writeBytes(blocked, "x");
  // The variable changes after the control was built and still takes effect, so the settings base
  // is looked up again when a member needs it.
  qputenv("ZELVO_PROGRAM_FILES", blocked.toLocal8Bit());
  // The default would allow everything for good, so the refusal below can come only from the
  // missing store.
  messages->defaultConsent = {true, true};
  EXPECT_EQ(write(QStringLiteral("utf-8"), file("w.txt"), QStringLiteral("w")), Variant(QStringLiteral("do nothing")));
  // Without a place to keep grants the user is not even asked, and the write is refused.
  EXPECT_EQ(asked(), 0);
  EXPECT_FALSE(QFile::exists(file("w.txt")));
  // A page's root does not move the store either.
  qputenv("ZELVO_PROGRAM_FILES", (root + QStringLiteral("/base")).toLocal8Bit());
  // The page can set this value through its record, so it must have no say in where grants are
  // kept; the check at the end finds the grant under the sandbox base.
  control->ZvoRecX->strLogoRootDir = QStringLiteral("pageroot");
  messages->defaultConsent = {true, true};
  EXPECT_EQ(write(QStringLiteral("utf-8"), file("w.txt"), QStringLiteral("w")), Variant(QStringLiteral("ok")));
  EXPECT_EQ(zvo::ini::IniFile(store).readString(QStringLiteral("shop.example"), file("w.txt")), QStringLiteral("1"));
}

}  // namespace
