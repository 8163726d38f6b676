// Character sets per character, text and font name; font lists; substitute fonts.
// The fonts are the test fonts: "宋体" is Noto Serif CJK SC, "Arial" Liberation Sans,
// "Times New Roman" Liberation Serif; "Foo Bar" is installed nowhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>

#include "platform/text/CodePages.h"
#include "common/TextFont.h"

namespace zvox {
namespace {

// Checks how a character set is chosen for a character, a text or a font name, and which font
// replaces one that cannot show the text. The answers rest on two pieces of state: the
// process-wide ANSI code page and the font name lists in the record, kept per character set. Lists
// are filled from the installed fonts when first needed, and several tests write to them
// beforehand to steer the answer. Results therefore depend on the order of calls within a test,
// while the fixture gives each test a new record and the same code page.
const QString kSong = QStringLiteral("宋体");
const QString kArial = QStringLiteral("Arial");
const QString kNone = QStringLiteral("Foo Bar");

// GoogleTest builds a new fixture object for each test, so lists filled or overwritten in one test
// do not reach the next. The tests address charsetFontNames by slot, not by character set: slot 0
// serves set 0, 1 serves 1, 3 serves 128, 5 serves 134 and 11 serves 161.
class TextFontTest : public ::testing::Test {
 protected:
  // The code page belongs to the process, so the old value is kept before 936 is set. Under 936
  // the system set is 134, which the CharsetForFont expectations start from.
  void SetUp() override {
    saved_ = zvo::text::systemAnsiCodePage();
    zvo::text::setSystemAnsiCodePage(936);
  }
  // Runs after a failed ASSERT in the test body too, so a test may switch code pages without
  // undoing it.
  void TearDown() override { zvo::text::setSystemAnsiCodePage(saved_); }
  TZvoRec rec{nullptr};

 private:
  int saved_ = 936;
};

struct RangeCase {
  char32_t c;
  int charset;
};

TEST_F(TextFontTest, CharsetForCharByRangeWithoutFont) {
  // The empty font name leaves out the font check, so the block alone decides. Rows pair the two
  // sides of a border, such as 0x3FF with 161 and 0x400 with 204. Code points in the gaps between
  // blocks, such as 0x530 or 0x3100, give 0.
  const RangeCase cases[] = {
      {0x07, 0},     {0x1F, 0},     {0x20, 0},     {0xE9, 0},     {0x24F, 0},    {0x250, 0},    {0x370, 161},
      {0x3FF, 161},  {0x400, 204},  {0x44F, 204},  {0x52F, 204},  {0x530, 0},    {0x58F, 0},    {0x590, 177},
      {0x5FF, 177},  {0x600, 178},  {0x6FF, 178},  {0x1FFF, 0},   {0x2000, 134}, {0x206F, 134}, {0x2070, 0},
      {0x2160, 134}, {0x218F, 134}, {0x2200, 161}, {0x2205, 161}, {0x222F, 161}, {0x2230, 0},   {0x25A0, 134},
      {0x25FF, 134}, {0x3000, 134}, {0x303F, 134}, {0x3040, 128}, {0x3042, 128}, {0x30FF, 128}, {0x3100, 0},
      {0x3300, 134}, {0x33FF, 134}, {0x4E00, 134}, {0x4E2D, 134}, {0x9FFF, 134}, {0xAC00, 134}, {0xD7A3, 134},
      {0xD7A4, 0},   {0xF900, 134}, {0xFAFF, 134}, {0xFF00, 134}, {0xFFEF, 134}, {0xFFF0, 0},   {0x1F600, 0},
  };
  for (const RangeCase& k : cases) EXPECT_EQ(CharsetForChar(k.c, QString(), &rec), k.charset) << std::hex << uint32_t(k.c);
}

struct FontCase {
  char32_t c;
  QString font;
  int charset;
};

TEST_F(TextFontTest, CharsetForCharFallsBackToDefaultWhenTheFontLacksTheSet) {
  // The block gives the set first, then the font may turn it into 1. That takes two conditions:
  // the font is installed and its name is not in the list for the set. Greek alpha gives 161 by
  // its block, and 宋体 meets both conditions, so the result is 1.
  const FontCase cases[] = {
      {0x03B1, kArial, 161},  // Greek in a font with Greek
      {0x03B1, kSong, 1},     // Greek in an installed font without Greek
      {0x03B1, kNone, 161},   // a font that is not installed keeps the set
      {0x044F, kSong, 204},   {0x044F, kArial, 204}, {0x3042, kSong, 128}, {0x3042, kArial, 1},
      {0x0061, kArial, 0},    {0x0061, kNone, 0},    {0x05D0, kArial, 177},  // no list for Hebrew: yes
      {0x0061, QStringLiteral("liberation sans"), 0},
      // The GB2312 list here has no "Times New Roman" (its substitute has no Chinese), so
      // it counts as unusable and every font has GB2312.
      {0x4E2D, kArial, 134},
  };
  for (const FontCase& k : cases)
    EXPECT_EQ(CharsetForChar(k.c, k.font, &rec), k.charset) << std::hex << uint32_t(k.c) << " " << k.font.toStdString();
}

TEST_F(TextFontTest, CharsetForCharWithAUsableGb2312List) {
  // Times New Roman makes this list count as usable, and the second name is the family that 宋体
  // stands for. Because the slot is already filled, the installed fonts are not enumerated over
  // it.
  rec.charsetFontNames[5] = QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Noto Serif CJK SC")};
  EXPECT_EQ(CharsetForChar(0x4E2D, kArial, &rec), 1);   // installed, lacks GB2312
  EXPECT_EQ(CharsetForChar(0x4E2D, kSong, &rec), 134);  // the alias stands for a listed family
  EXPECT_EQ(CharsetForChar(0x4E2D, kNone, &rec), 134);  // not installed: no fallback
}

TEST_F(TextFontTest, CharsetForText) {
  // Text with nothing but blanks has no character to decide by and gives 1, not the 0 of Latin
  // text.
  EXPECT_EQ(CharsetForText(QString(), kArial, &rec), 1);
  EXPECT_EQ(CharsetForText(QStringLiteral("   "), kArial, &rec), 1);
  EXPECT_EQ(CharsetForText(QStringLiteral("  αβ"), kArial, &rec), 161);
  EXPECT_EQ(CharsetForText(QStringLiteral(" 中文"), QString(), &rec), 134);
  // The first character that is not a blank decides alone: "a" gives 0 and the ideograph after it
  // is not considered.
  EXPECT_EQ(CharsetForText(QStringLiteral(" a中"), QString(), &rec), 0);
  EXPECT_EQ(CharsetForText(QStringLiteral("\tя"), QString(), &rec), 0);  // only U+0020 is skipped
  EXPECT_EQ(CharsetForText(QString::fromUtf16(u"\U0001F600"), QString(), &rec), 0);
}

struct HasCase {
  QString font;
  int charset;
  bool has;
};

TEST_F(TextFontTest, FontHasCharsetWithTheInstalledFonts) {
  // Names match without regard to case and through their substitutes, so "Arial" and "Liberation
  // Sans" give the same answer. A true result does not prove that the font is installed: sets 177,
  // 178 and 2 have no list and answer yes even for "Foo Bar".
  const HasCase cases[] = {
      {kArial, 0, true},
      {QStringLiteral("ARIAL"), 0, true},
      {QStringLiteral("Liberation Sans"), 0, true},
      {kNone, 0, false},
      {kArial, 1, true},
      {kNone, 1, false},
      {kSong, 128, true},
      {QStringLiteral("Noto Serif CJK SC"), 128, true},
      {kArial, 128, false},
      {kSong, 136, true},
      {kArial, 136, false},
      {kArial, 161, true},
      {kSong, 161, false},
      {kArial, 204, true},
      {QStringLiteral("Standard Symbols PS"), 204, false},
      {kNone, 204, false},
      {kNone, 134, true},  // the GB2312 list lacks the probe face here
      {kNone, 177, true},
      {kNone, 178, true},
      {kNone, 2, true},
  };
  for (const HasCase& k : cases)
    EXPECT_EQ(FontHasCharset(k.font, k.charset, &rec), k.has) << k.font.toStdString() << " " << k.charset;
  // Without a record the lists are enumerated for the call.
  EXPECT_TRUE(FontHasCharset(kArial, 161, nullptr));
  EXPECT_FALSE(FontHasCharset(kSong, 161, nullptr));
}

TEST_F(TextFontTest, FontListsAreFilledOnceAndKept) {
  // Slot 11 starts empty, and the first question about set 161 fills it.
  EXPECT_TRUE(rec.charsetFontNames[11].isEmpty());
  EXPECT_TRUE(FontHasCharset(QStringLiteral("DejaVu Sans"), 161, &rec));
  const QStringList greek = rec.charsetFontNames[11];
  EXPECT_TRUE(greek.contains(QStringLiteral("DejaVu Sans")));
  EXPECT_FALSE(greek.contains(QStringLiteral("Noto Serif CJK SC")));
  // Foundry variants collapse into one name.
  EXPECT_EQ(greek.count(QStringLiteral("C059")), greek.contains(QStringLiteral("C059")) ? 1 : 0);
  // Qt writes a family offered by several foundries as "Name [Foundry]", so a bracket here would
  // mean that the suffix was kept.
  for (const QString& name : greek) EXPECT_FALSE(name.contains(QLatin1Char('['))) << name.toStdString();
  // The kept list answers from now on.
  rec.charsetFontNames[11] = QStringList{kArial};
  // The font is still installed, but the replaced list no longer names it. A true result would
  // mean that the list had been enumerated again.
  EXPECT_FALSE(FontHasCharset(QStringLiteral("DejaVu Sans"), 161, &rec));
  EXPECT_TRUE(FontHasCharset(kArial, 161, &rec));
}

TEST_F(TextFontTest, ListsWithoutTheProbeFaceCountAsYes) {
  // Times New Roman is the probe face. A list without it is taken as unusable, and the answer is
  // then yes for any font, even one that is not installed. Adding the probe below makes the same
  // question give no.
  rec.charsetFontNames[0] = QStringList{kArial};
  EXPECT_TRUE(FontHasCharset(kNone, 0, &rec));
  rec.charsetFontNames[0] = QStringList{QStringLiteral("Times New Roman"), kArial};
  EXPECT_FALSE(FontHasCharset(kNone, 0, &rec));
  EXPECT_TRUE(FontHasCharset(kArial, 0, &rec));
  // The probe compares through the substitutes too.
  rec.charsetFontNames[1] = QStringList{QStringLiteral("Liberation Serif")};
  // Liberation Serif stands for the probe face, so the list is usable and Arial is really looked
  // up in it, and not found.
  EXPECT_FALSE(FontHasCharset(kArial, 1, &rec));
  // Only sets 0, 1 and 134 have the probe.
  rec.charsetFontNames[3] = QStringList{kArial};
  EXPECT_FALSE(FontHasCharset(kSong, 128, &rec));
}

struct NameCase {
  QString font;
  int charset;
  int result;
};

TEST_F(TextFontTest, CharsetForFontName) {
  // The result is 1 for a font that is not installed. For an installed one, the set asked for
  // comes back just for 128 and 136, and when the font has it; the other rows give 0. So Arial
  // gives 0 for 161 although FontHasCharset says yes.
  const NameCase cases[] = {
      {kSong, 128, 128}, {kArial, 128, 0}, {kNone, 128, 1},  {kSong, 136, 136}, {kArial, 136, 0},
      {kSong, 134, 0},   {kArial, 134, 0}, {kNone, 134, 1},  {kArial, 0, 0},    {kNone, 0, 1},
      {kArial, 161, 0},  {kSong, 204, 0},  {kNone, 204, 1},  {QString(), 0, 1},
  };
  for (const NameCase& k : cases)
    EXPECT_EQ(CharsetForFontName(k.font, k.charset, &rec), k.result) << k.font.toStdString() << " " << k.charset;
}

TEST_F(TextFontTest, CharsetForFontNameEnumeratesAnew) {
  // The planted list claims that "Foo Bar" is installed. Had it been trusted, the result would be
  // 0; instead the slot is refilled and the result is 1.
  rec.charsetFontNames[0] = QStringList{kNone};
  EXPECT_EQ(CharsetForFontName(kNone, 0, &rec), 1);
  EXPECT_TRUE(rec.charsetFontNames[0].contains(QStringLiteral("Liberation Sans")));
}

// A family that appears or goes between two calls is seen by the second: the installed
// Liberation Sans under a family name of the same length, added to the application's fonts.
TEST_F(TextFontTest, CharsetForFontNameSeesFontsAddedAndRemoved) {
  QFile file(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray data = file.readAll();
  // Tables in a TrueType file are found by offset and length, so a name of another length would
  // shift the data behind it.
  const QString from = QStringLiteral("Liberation Sans"), to = QStringLiteral("Liberation Zqxw");
  data.replace(from.toLatin1(), to.toLatin1());
  QByteArray from16, to16;  // the name table's UTF-16BE records
  // The names are plain ASCII, so a zero byte followed by the character makes its UTF-16BE form:
  // "L" becomes 00 4C.
  for (QChar c : from) from16.append('\0').append(char(c.unicode()));
  for (QChar c : to) to16.append('\0').append(char(c.unicode()));
  data.replace(from16, to16);

  // Both rows ask the same question; the expected result moves from 1 to 0 solely because the
  // family is now present.
  const NameCase before = {to, 0, 1}, added = {to, 0, 0};
  EXPECT_EQ(CharsetForFontName(before.font, before.charset, &rec), before.result);
  const int id = QFontDatabase::addApplicationFontFromData(data);
  ASSERT_GE(id, 0);
  // Confirms that the renaming took effect in the name Qt reads. Otherwise the next check would
  // fail for a reason unrelated to CharsetForFontName.
  ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(to));
  EXPECT_EQ(CharsetForFontName(added.font, added.charset, &rec), added.result);
  EXPECT_TRUE(rec.charsetFontNames[0].contains(to));
  // Application fonts belong to the whole process, so the added family has to go before other
  // tests enumerate fonts.
  ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));
  EXPECT_EQ(CharsetForFontName(before.font, before.charset, &rec), before.result);
  EXPECT_FALSE(rec.charsetFontNames[0].contains(to));
  EXPECT_EQ(CharsetForFontName(kArial, 0, &rec), 0);
}

TEST_F(TextFontTest, CharsetForFontStartsFromTheSystemSet) {
  EXPECT_EQ(SystemDefaultCharset(), 134);
  EXPECT_EQ(CharsetForFont(kArial, &rec), 0);
  // 宋体 is installed, yet the system set 134 is not handed back: as in the CharsetForFontName
  // table, it gives 0. With 932 and 950 below, the same font returns the system set itself.
  EXPECT_EQ(CharsetForFont(kSong, &rec), 0);
  EXPECT_EQ(CharsetForFont(kNone, &rec), 1);
  zvo::text::setSystemAnsiCodePage(932);
  EXPECT_EQ(SystemDefaultCharset(), 128);
  EXPECT_EQ(CharsetForFont(kSong, &rec), 128);
  EXPECT_EQ(CharsetForFont(kArial, &rec), 0);
  zvo::text::setSystemAnsiCodePage(950);
  EXPECT_EQ(CharsetForFont(kSong, &rec), 136);
  const std::pair<int, int> pages[] = {{1252, 0}, {1251, 204}, {1253, 161}, {1255, 177}, {1256, 178}};
  for (auto [page, charset] : pages) {
    zvo::text::setSystemAnsiCodePage(page);
    EXPECT_EQ(SystemDefaultCharset(), charset) << page;
  }
}

TEST(TextFont, IsCJKChar) {
  // Both ranges include their ends: 0x4E00 to 0x9FA5 and 0xF900 to 0xFA2D. They are narrower than
  // the blocks CharsetForChar maps to 134, which run to 0x9FFF and 0xFAFF, so the two functions
  // disagree on 0x9FA6.
  const std::pair<char32_t, bool> cases[] = {{0x4DFF, false}, {0x4E00, true},  {0x9FA5, true},  {0x9FA6, false},
                                             {0xF8FF, false}, {0xF900, true},  {0xFA2D, true},  {0xFA2E, false},
                                             {U'a', false},   {0x3042, false}, {0x20000, false}};
  for (auto [c, cjk] : cases) EXPECT_EQ(IsCJKChar(c), cjk) << std::hex << uint32_t(c);
}

// An empty fallback asks for the built-in replacement. The force flag replaces a font even though
// it has the set, but this works for sets 1 and 161 and not for 128 or 204.
struct SubstituteCase {
  QString font, fallback;
  int charset;
  bool force;
  QString text, result;
};

TEST_F(TextFontTest, SubstituteFontForChar) {
  const QString tnr = QStringLiteral("Times New Roman");
  // Two stages decide. A row for the font name and the first character's range wins at once:
  // "Mangal" with U+0101 becomes Times New Roman. With "a" it has no row, and set 0 then leaves
  // the name alone, as 134 does. For the other sets tested, a font that lacks the set gives way to
  // the fallback, or without one to MS PGothic for 128, PMingLiU for 136 and Times New Roman for
  // 1, 161 and 204.
  const SubstituteCase cases[] = {
      // Rows by the first character's range; names compare without case.
      {QStringLiteral("System"), {}, 0, false, QStringLiteral("a"), kArial},
      {QStringLiteral("SYSTEM"), {}, 0, false, QStringLiteral("a"), kArial},
      {QStringLiteral("Courier"), {}, 0, false, QStringLiteral("a"), QStringLiteral("Courier New")},
      {QStringLiteral("Lucida Console"), {}, 0, false, QStringLiteral("\u00FF"), QStringLiteral("Courier New")},
      {QStringLiteral("Fixedsys"), {}, 0, false, QStringLiteral(" x"), kSong},
      {QStringLiteral("Script"), {}, 0, false, QStringLiteral("a"), QStringLiteral("Calibri")},
      {QStringLiteral("MS Serif"), {}, 0, false, QStringLiteral("a"), tnr},
      {QStringLiteral("Mangal"), {}, 0, false, QStringLiteral("\u0101"), tnr},
      {QStringLiteral("Mangal"), {}, 0, false, QStringLiteral("a"), QStringLiteral("Mangal")},
      {QStringLiteral("Small Fonts"), {}, 0, false, QStringLiteral("\u0100"), kArial},
      {QStringLiteral("Miriam Fixed"), {}, 0, false, QStringLiteral("\u0151"), QStringLiteral("Courier New")},
      {QStringLiteral("隶书"), {}, 0, false, QStringLiteral("\u0180"), kArial},
      {QStringLiteral("@新宋体"), {}, 0, false, QStringLiteral("\u024F"), QStringLiteral("新宋体")},
      {QStringLiteral("Batang"), {}, 0, false, QStringLiteral("\u0180"), tnr},
      {QStringLiteral("Terminal"), {}, 134, false, QStringLiteral("\uFF21"), QStringLiteral("Courier New")},
      {QStringLiteral("Segoe UI"), {}, 134, false, QStringLiteral("\uFF61"), kArial},
      {QStringLiteral("@System"), {}, 134, false, QStringLiteral("\uFFEF"), kSong},
      {QStringLiteral("System"), {}, 128, false, QStringLiteral("a"), kArial},  // a row wins over the set
      // No row: outside the ranges, below U+0020, no text.
      {QStringLiteral("Courier"), {}, 0, false, QStringLiteral("\u0250"), QStringLiteral("Courier")},
      {QStringLiteral("Courier"), {}, 0, false, QStringLiteral("\u001Fa"), QStringLiteral("Courier")},
      {QStringLiteral("Courier"), {}, 0, false, QString(), QStringLiteral("Courier")},
      {QStringLiteral("Courier"), {}, 0, false, QStringLiteral("中"), QStringLiteral("Courier")},
      {QStringLiteral("Courier"), {}, 0, false, QStringLiteral("\uFFF0"), QStringLiteral("Courier")},
      // Then the set decides.
      {kArial, {}, 1, false, QStringLiteral("中"), kArial},
      {kArial, {}, 1, true, QStringLiteral("中"), tnr},
      {kArial, QStringLiteral("Tahoma"), 1, true, QStringLiteral("中"), QStringLiteral("Tahoma")},
      {kNone, {}, 1, false, QStringLiteral("中"), tnr},
      {kArial, {}, 161, false, QStringLiteral("α"), kArial},
      {kArial, {}, 161, true, QStringLiteral("α"), tnr},
      {kSong, {}, 161, false, QStringLiteral("α"), tnr},
      {kSong, kArial, 161, false, QStringLiteral("α"), kArial},
      {kArial, {}, 128, false, QStringLiteral("あ"), QStringLiteral("MS PGothic")},
      {kSong, {}, 128, true, QStringLiteral("あ"), kSong},  // the flag does not touch 128
      {kArial, {}, 136, false, QStringLiteral("中"), QStringLiteral("PMingLiU")},
      {kArial, QStringLiteral("Tahoma"), 136, false, QStringLiteral("中"), QStringLiteral("Tahoma")},
      {kSong, {}, 136, false, QStringLiteral("中"), kSong},
      {QStringLiteral("Standard Symbols PS"), {}, 204, false, QStringLiteral("я"), tnr},
      {kArial, {}, 204, true, QStringLiteral("я"), kArial},
      {kNone, {}, 134, true, QStringLiteral("中"), kNone},
      {kNone, {}, 0, true, QStringLiteral("x"), kNone},
  };
  // The call takes the record between set and flag, unlike the order of the struct. Comparing as
  // std::string makes a mismatch print both font names as text.
  for (const SubstituteCase& k : cases)
    EXPECT_EQ(SubstituteFontForChar(k.font, k.fallback, k.charset, &rec, k.force, k.text).toStdString(),
              k.result.toStdString())
        << k.font.toStdString() << " " << k.charset << " " << k.text.toStdString();
}

}  // namespace
}  // namespace zvox
