// The linear encoders: their facts, their refusals, and what real readers make of them.
#include <gtest/gtest.h>

#include <QSet>
#include <cstring>

#include "support/CodeReaders.h"
#include "support/CodeRender.h"
#include "codes/LinearCodes.h"
#include "platform/ui/MessageService.h"

namespace zvo::codes {
namespace {

using zvo::codes::test::moduleBits;
using zvo::codes::test::renderLinear;

// An unknown name marks the test as failed through EXPECT, as ASSERT can't be used in a function
// that returns a value. The record still comes back, with the EAN13 type the lookup falls back to.
TBarCode make(const QString& type, const QString& data, bool checkSum = false) {
  TBarCode r;
  EXPECT_TRUE(SetBarCodeTypeByName(type, r, false)) << type.toStdString();
  r.strDefValue = r.strLastValue = data;
  r.blCheckSum = checkSum;
  return r;
}

QString modulesOf(TBarCode r) { return GetBarCodeModules(r); }
// The module string is dropped: the call is made for its effect on strLastValue, which then holds
// the readable text with any padding, check digit or asterisks. The record comes in by value, so
// the caller's copy stays unencoded.
QString textOf(TBarCode r) {
  GetBarCodeModules(r);
  return r.strLastValue;
}

// Only the case of a name is forgiven. The leading blank in row 3 is not trimmed, so it misses,
// and a miss still writes a usable type and display name, those of EAN13.
TEST(LinearCodesTest, NamesAreLookedUpInLowerCase) {
  struct Case { int row; const char* name; bool found; TBarCodeType type; const char* display; };
  const Case cases[] = {
      {1, "CODE39", true, Code39, "Code39"},     {2, "Code39", true, Code39, "Code39"},
      {3, " code39", false, CodeEAN13, "EAN13"}, {4, "2_5Matrix", true, Code2_5_matrix, "2_5matrix"},
      {5, "UPCSUPP2", true, CodeUPC_Supp2, "UPCsupp2"}, {6, "qrcode", false, CodeEAN13, "EAN13"},
      {7, "", false, CodeEAN13, "EAN13"},
  };
  for (const Case& c : cases) {
    TBarCode r;
    // No row expects this type, so EAN13 in the rows that miss must have been written by the
    // lookup and can't be left over.
    r.CodeType = Code128A;
    EXPECT_EQ(SetBarCodeTypeByName(QString::fromUtf8(c.name), r, false), c.found) << "row " << c.row;
    EXPECT_EQ(r.CodeType, c.type) << "row " << c.row;
    EXPECT_EQ(r.strType, QLatin1String(c.display)) << "row " << c.row;
  }
  // The table has one row per symbology, in value order, and every name finds its own row.
  ASSERT_EQ(linearSymbologies().size(), size_t(LastLinearCodeType() + 1));
  for (const LinearSymbology& row : linearSymbologies()) {
    TBarCode r;
    ASSERT_TRUE(SetBarCodeTypeByName(QLatin1String(row.display), r, false)) << row.display;
    EXPECT_EQ(r.CodeType, row.type);
  }
}

// The box quotes the name after lowering, with its leading blank kept. The second lookup misses as
// well but is told to be quiet, so the count has to stay at one.
TEST(LinearCodesTest, AnUnknownNameShowsTheBoxOnlyWhenAllowed) {
  zvo::ui::ScopedRecordingMessages messages;
  TBarCode r;
  EXPECT_FALSE(SetBarCodeTypeByName(QStringLiteral(" Code39"), r, true));
  ASSERT_EQ(messages->calls.size(), 1u);
  EXPECT_EQ(messages->calls[0].kind, zvo::ui::MessageKind::Warning);
  EXPECT_EQ(messages->calls[0].text, QStringLiteral("BarCode Type( code39) Invalid!"));
  EXPECT_FALSE(SetBarCodeTypeByName(QStringLiteral("nothing"), r, false));
  EXPECT_EQ(messages->calls.size(), 1u);
}

// The four widths are narrow, wide, one and a half wide and twice wide. They build on the rounded
// wide width: in row 5 wide is 4 * 2.25 = 9, the third is 13.5 with the half dropped, and the last
// is 18. In row 4 twice 4 gives 8, where twice 4.5 would give 9.
TEST(LinearCodesTest, WidthClassesFollowTheRatio) {
  struct Case { int row; TBarCodeType type; int modul; std::array<int, 4> modules; };
  const Case cases[] = {
      {1, Code39, 1, {1, 2, 3, 4}},         {2, Code39, 3, {3, 6, 9, 12}},
      {3, Code2_5_matrix, 1, {1, 2, 3, 4}},  // 2.25 rounds to 2
      {4, Code2_5_matrix, 2, {2, 4, 6, 8}},  // 4.5 rounds to the even 4
      {5, Code2_5_matrix, 4, {4, 9, 13, 18}},
  };
  for (const Case& c : cases) {
    TBarCode r;
    r.CodeType = c.type;
    r.Modul = c.modul;
    EXPECT_EQ(SetBarCodeModuleWidths(r).modules, c.modules) << "row " << c.row;
  }
}

// Row 1 is start B, A, B, a switch to set C, the pairs 12 and 34, a switch back to B, C, 5 and the
// check. The start counts once and each later value times its position: 104 + 33 + 68 + 297 + 48 +
// 170 + 600 + 245 + 168 = 1733, and 1733 modulo 103 is 85. In the ean128 rows 102 takes position
// 1, which moves the data up by one.
TEST(LinearCodesTest, Code128SymbolValues) {
  struct Case { int row; const char* type; const char* data; std::vector<int> values; };
  const Case cases[] = {
      {1, "128auto", "AB1234C5", {104, 33, 34, 99, 12, 34, 100, 35, 21, 85}},
      {2, "128c", "12345", {105, 1, 23, 45, (105 + 1 * 1 + 2 * 23 + 3 * 45) % 103}},
      {3, "128a", "A_", {103, 33, 63, (103 + 33 + 2 * 63) % 103}},
      {4, "ean128a", "A", {103, 102, 33, (103 + 102 + 2 * 33) % 103}},
      {5, "ean128c", "123", {105, 102, 1, 23, (105 + 102 + 2 * 1 + 3 * 23) % 103}},
      {6, "128auto", "12", {105, 12, (105 + 12) % 103}},
      {7, "128b", "a~", {104, 65, 94, (104 + 65 + 2 * 94) % 103}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Code128Values(make(QLatin1String(c.type), QLatin1String(c.data))), c.values) << "row " << c.row;
}

// From the right the digits weigh 3, 1, 3 and so on: 590123412345 sums to 83, and 7 more reach the
// next ten. The last digit of a UPC-E number tells where zeros go back in: 123450 with system 1
// opens to 1, 12, 000, 00345, and 123453 with system 0 to 0, 123, 00, 00045.
TEST(LinearCodesTest, CheckDigits) {
  EXPECT_EQ(EanCheckDigit(u"590123412345"), 7);
  EXPECT_EQ(EanCheckDigit(UpcEToUpcA(u"012345", 0)), 7);
  EXPECT_EQ(UpcEToUpcA(u"012345", 0), QStringLiteral("00123400005"));
  EXPECT_EQ(UpcEToUpcA(u"123450", 1), QStringLiteral("11200000345"));
  EXPECT_EQ(UpcEToUpcA(u"123453", 0), QStringLiteral("01230000045"));
  EXPECT_EQ(UpcEToUpcA(u"123454", 0), QStringLiteral("01234000005"));
  // MSI doubles the number made of every second digit from the right: 1357 * 2 = 2714, whose
  // digits sum to 14. The digits between add 2 + 4 + 6 = 12, and 26 needs 4 more to reach 30.
  EXPECT_EQ(MsiCheckDigit(u"1234567"), 4);
  // Far beyond 64-bit numbers: 20 and 21 nines in the doubled places.
  EXPECT_EQ(MsiCheckDigit(QString(40, u'9')), 0);
  EXPECT_EQ(MsiCheckDigit(QString(41, u'9')), 1);
  EXPECT_EQ(MsiCheckDigit(QString(60, u'0') + QStringLiteral("1234567")), 4);
}

// Data a symbology cannot take exactly gives no symbol at all.
TEST(LinearCodesTest, DataThatDoesNotFitGivesNoSymbol) {
  // Length, characters and a check digit that comes with the data must all match. With the flag
  // set, data that already has its check digit is one digit too long, as in rows 2, 6 and 9. An
  // asterisk may frame Code 39 data but not stand inside it, and row 28 has nothing between its
  // two. Codabar's start and stop letters come from the encoder, so row 23 may not bring its own.
  struct Case { int row; const char* type; QString data; bool checkSum; };
  const Case cases[] = {
      {1, "ean13", "5901234123458", false},   // wrong check digit
      {2, "ean13", "5901234123457", true},    // 13 digits and a computed one
      {3, "ean13", "59012341234570", false},  // 14 digits
      {4, "ean8", "123456789", false},        {5, "ean8", "12345671", false},
      {6, "upc_a", "036000291452", true},     {7, "upc_a", "036000291453", false},
      {8, "upc_e0", "0123456", false},        {9, "upc_e0", "0123457", true},
      {10, "upc_e1", "01234567", false},      {11, "upcsupp2", "345", false},
      {12, "upcsupp5", "123456", false},      {13, "128a", "abc", false},
      {14, "128b", QString::fromUtf8("Müller"), false}, {15, "128b", "a\x01", false},
      {16, "128auto", QString::fromUtf8("é1234"), false}, {17, "ean128c", "12A", false},
      {18, "code39", "abc", false},           {19, "code39", "A*B", false},
      {20, "39extended", QString::fromUtf8("é"), false}, {21, "93extended", QString::fromUtf8("ü"), false},
      {22, "code93", "a", false},             {23, "codabar", "A123", false},
      {24, "codabar", "12#", false},          {25, "ean13", "12A4", false},
      {26, "msi", "12-3", false},             {27, "128c", "1 2x", false},
      {28, "code39", "**", false},            {29, "128a", QString(QChar(0x2603)), false},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(modulesOf(make(QLatin1String(c.type), c.data, c.checkSum)).isEmpty()) << "row " << c.row;
  // No data: no symbol in any symbology.
  for (const LinearSymbology& row : linearSymbologies()) {
    TBarCode r;
    r.CodeType = row.type;
    EXPECT_TRUE(GetBarCodeModules(r).isEmpty()) << row.display;
    // Blanks are dropped from digit-only data, which leaves nothing to encode. The check is kept
    // to those types because a blank is a character of its own in others, such as Code 39.
    r.strDefValue = QStringLiteral("   ");
    if (row.digitsOnly) { EXPECT_TRUE(GetBarCodeModules(r).isEmpty()) << row.display; }
  }
  TBarCode beyond;
  beyond.CodeType = TBarCodeType(24);
  beyond.strDefValue = QStringLiteral("1");
  EXPECT_TRUE(GetBarCodeModules(beyond).isEmpty());
}

// The readable text can differ from what the bars hold. EAN-13 shows the zeros it was filled up
// with (row 3), while Code 39 hides its check character (row 12) and the paired codes hide the
// zero put before an odd count (rows 14 and 15). In row 9 the digits weigh 3, 9, 3, 9, 3 and sum
// to 141, whose last digit is the extra 1.
TEST(LinearCodesTest, HumanReadableTexts) {
  struct Case { int row; const char* type; const char* data; bool checkSum; const char* text; };
  const Case cases[] = {
      {1, "ean13", "590123412345", true, "5901234123457"},
      {2, "ean13", "5901234123457", false, "5901234123457"},
      {3, "ean13", "12345670", false, "0000012345670"},
      {4, "ean8", "1234567", true, "12345670"},
      {5, "upc_a", "03600029145", true, "036000291452"},
      {6, "upc_e0", "012345", true, "0123457"},
      {7, "upc_e0", "0123457", false, "0123457"},
      {8, "upcsupp2", "34", true, "34"},
      {9, "upcsupp5", "52495", true, "524951"},
      {10, "upcsupp5", "52495", false, "52495"},
      {11, "code39", "ABC", false, "*ABC*"},
      {12, "code39", "*ABC*", true, "*ABC*"},
      {13, "39extended", "*ab*", false, "*ab*"},
      {14, "2_5interleaved", "123", false, "123"},
      {15, "128c", "12345", false, "12345"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textOf(make(QLatin1String(c.type), QLatin1String(c.data), c.checkSum)), QLatin1String(c.text))
        << "row " << c.row;
}

// In row 2 the values of A, B and C are 10, 11 and 12, and their sum 33 is the value of X. Row 5
// shows that blanks between digits are dropped before the number is filled up with zeros.
TEST(LinearCodesTest, SameSymbolForEquivalentData) {
  struct Case { int row; const char* typeA; const char* dataA; bool checkA; const char* typeB; const char* dataB; bool checkB; };
  const Case cases[] = {
      {1, "code39", "ABC", false, "code39", "*ABC*", false},
      {2, "code39", "ABC", true, "code39", "ABCX", false},  // the check character of ABC is X
      {3, "39extended", "*AB*", false, "code39", "AB", false},
      {4, "2_5interleaved", "123", false, "2_5interleaved", "0123", false},
      {5, "ean13", "12 34", true, "ean13", "1234", true},
      {6, "128c", "12345", false, "128c", "012345", false},
      {7, "ean13", "590123412345", true, "ean13", "5901234123457", false},
      {8, "upc_e0", "012345", true, "upc_e0", "0123457", false},
      {9, "ean128c", "123", false, "ean128c", "0123", false},
  };
  for (const Case& c : cases) {
    const QString a = modulesOf(make(QLatin1String(c.typeA), QLatin1String(c.dataA), c.checkA));
    // Two refusals are equal empty strings, so without this line a row whose data fails on both
    // sides would pass.
    EXPECT_FALSE(a.isEmpty()) << "row " << c.row;
    EXPECT_EQ(a, modulesOf(make(QLatin1String(c.typeB), QLatin1String(c.dataB), c.checkB))) << "row " << c.row;
  }
}

TEST(LinearCodesTest, PatternTablesHaveTheirWidths) {
  // Every Code 128 symbol character is 11 modules of three bars and three spaces, all different.
  QSet<QString> seen;
  for (const QString& data : {QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("~")}) {
    TBarCode r = make(QStringLiteral("128b"), data);
    const QString bits = moduleBits(r);
    EXPECT_EQ(bits.size(), 11 * 3 + 13) << data.toStdString();  // start, data, check, stop
  }
  // Each Code 39 character: 9 elements, 3 wide, 13 narrow modules with its gap.
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%")) {
    TBarCode r = make(QStringLiteral("code39"), QString(QChar(c)));
    const QString m = modulesOf(r);
    // Asterisk, character and asterisk take ten elements each, nine and the gap after them, so the
    // middle ten belong to the character under test.
    ASSERT_EQ(m.size(), 30) << c;
    const QString mid = m.mid(10, 10);
    // A wide bar is written as 6 and a wide space as 1. Both must be counted, because $, /, + and
    // % have three wide spaces and no wide bar.
    EXPECT_EQ(mid.count(u'6') + mid.count(u'1'), 3) << c;
    EXPECT_FALSE(seen.contains(mid)) << c;
    seen.insert(mid);
  }
}

// ---- real readers

struct Decode {
  int row;
  const char* type;
  QString data;
  bool checkSum;
  const char* zxingFormat;  // nullptr: ZXing is not asked
  QString zxingText;
  QStringList zbarArgs;     // empty with zbarText empty: zbar is not asked
  QString zbarText;
};

TEST(LinearCodesTest, ReadersDecodeWhatWasEncoded) {
  QString ascii;
  for (int c = 0; c < 128; ++c) ascii += QChar(c);
  const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  // The readers show what the bars hold beyond the data: the zero of an odd count (rows 3 and 20),
  // the check character (row 14), the number system digit of UPC-E (rows 11 and 12) and Codabar's
  // start and stop letters (row 22). zbar reports UPC-A as 13 digits with a zero in front.
  const Decode cases[] = {
      {1, "128a", "ABC-123", false, "Code128", "ABC-123", {}, "ABC-123"},
      {2, "128b", "Hello, World!", false, "Code128", "Hello, World!", {}, "Hello, World!"},
      {3, "128c", "12345", false, "Code128", "012345", {}, "012345"},
      {4, "128auto", "AB1234C5", false, "Code128", "AB1234C5", {}, "AB1234C5"},
      {5, "ean128a", "(01)ABC", false, "Code128", "(01)ABC", {}, {}},
      {6, "ean128b", "(10)abc", false, "Code128", "(10)abc", {}, {}},
      {7, "ean128c", "0112345678901231", false, "Code128", "0112345678901231", {}, {}},
      {8, "ean8", "1234567", true, "EAN-8", "12345670", {}, "12345670"},
      {9, "ean13", "590123412345", true, "EAN-13", "5901234123457", {}, "5901234123457"},
      {10, "upc_a", "03600029145", true, "UPC-A", "036000291452", {}, "0036000291452"},
      {11, "upc_e0", "012345", true, "UPC-E", "00123457", {QStringLiteral("-Supce.enable")}, "00123457"},
      {12, "upc_e1", "012345", true, "UPC-E", "10123454", {}, {}},
      {13, "code39", "ABC", false, "Code39", "ABC", {}, "ABC"},
      {14, "code39", "*ABC*", true, "Code39", "ABCX", {}, "ABCX"},
      {15, "39extended", ascii.left(64), false, "Code39", ascii.left(64), {}, {}},
      {16, "39extended", ascii.mid(64), false, "Code39", ascii.mid(64), {}, {}},
      {17, "code93", "CODE 93", false, "Code93", "CODE 93", {}, "CODE 93"},
      {18, "93extended", lower, false, "Code93", lower, {}, lower},
      {19, "93extended", ascii.left(64), false, "Code93", ascii.left(64), {}, {}},
      {20, "2_5interleaved", "123", false, nullptr, {}, {QStringLiteral("-Si25.min=2")}, "0123"},
      {21, "2_5interleaved", "123456", false, "ITF", "123456", {}, "123456"},
      {22, "codabar", "12345", false, "Codabar", "A12345B", {}, "A12345B"},
      {23, "codabar", "-$:/.+", false, "Codabar", "A-$:/.+B", {}, {}},
      {24, "upcsupp2", "34", false, nullptr, {}, {QStringLiteral("-Sean2.enable")}, "34"},
      {25, "upcsupp5", "52495", false, nullptr, {}, {QStringLiteral("-Sean5.enable")}, "52495"},
  };
  const bool zbar = zvo::test::haveTool(QStringLiteral("zbarimg"));
  for (const Decode& c : cases) {
    const TBarCode r = make(QLatin1String(c.type), c.data, c.checkSum);
    ASSERT_FALSE(modulesOf(r).isEmpty()) << "row " << c.row;
    const QImage image = renderLinear(r, 2);
    if (c.zxingFormat) {
      zvo::test::ZXingOptions o;
      o.formats = QLatin1String(c.zxingFormat);
      // Extended Code 39 writes a lower-case letter as a pair of plain characters, and the symbol
      // doesn't say so. The reader has to be told to join the pairs.
      o.code39Extended = QLatin1String(c.type) == QLatin1String("39extended");
      o.codabarStartEnd = true;
      const auto read = zvo::test::readWithZXing(image, o);
      ASSERT_TRUE(read.has_value()) << "row " << c.row;
      EXPECT_EQ(read->text, c.zxingText) << "row " << c.row;
      // ]C1 is the standard identifier for a Code 128 symbol with the 102 character right after
      // its start. The decoded text alone could not tell it from plain Code 128.
      if (QByteArray(c.type).startsWith("ean128")) { EXPECT_EQ(read->symbologyId, QStringLiteral("]C1")) << "row " << c.row; }
    }
    if (zbar && !c.zbarText.isEmpty()) {
      EXPECT_EQ(zvo::test::readWithZbar(image, c.zbarArgs), c.zbarText) << "row " << c.row;
    }
  }
}

// Runs of a 0/1 string as (bar?, length).
std::vector<std::pair<bool, int>> runs(const QString& bits) {
  std::vector<std::pair<bool, int>> out;
  for (QChar b : bits) {
    const bool bar = b == u'1';
    if (!out.empty() && out.back().first == bar)
      ++out.back().second;
    else
      out.push_back({bar, 1});
  }
  return out;
}

// Each hex digit becomes four bits, highest first, and zeros at the end are cut off: B4 gives
// 10110100 and then 101101. This suits symbols that end in a bar, since the zeros after it only
// fill up the row.
QString hexToBits(const QString& line) {
  QString bits;
  for (QChar h : line) {
    if (h == u' ') continue;
    const int v = QString(h).toInt(nullptr, 16);
    for (int b = 3; b >= 0; --b) bits += (v >> b) & 1 ? u'1' : u'0';
  }
  while (bits.endsWith(u'0')) bits.chop(1);
  return bits;
}

TEST(LinearCodesTest, ZintAgreesElementForElement) {
  if (!zvo::test::haveTool(QStringLiteral("zint"))) GTEST_SKIP() << "zint is not installed";
  // 2 of 5: the same narrow/wide sequence (zint's wide is three modules, ours two).
  struct Family { int row; const char* type; const char* zint; const char* data; };
  const Family families[] = {
      {1, "2_5industrial", "C25IND", "1234567890"},
      {2, "2_5matrix", "C25STANDARD", "1234567890"},
  };
  for (const Family& f : families) {
    const TBarCode r = make(QLatin1String(f.type), QLatin1String(f.data));
    const QStringList dump = zvo::test::zintDump({QStringLiteral("-b"), QLatin1String(f.zint)}, QLatin1String(f.data));
    ASSERT_EQ(dump.size(), 1) << "row " << f.row;
    const auto theirs = runs(hexToBits(dump[0]));
    const auto ours = runs(moduleBits(r));
    ASSERT_EQ(ours.size(), theirs.size()) << "row " << f.row;
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].first, theirs[i].first) << "row " << f.row << " element " << i;
      // Only narrow against wide is compared: one module is narrow on both sides, and anything
      // longer counts as wide. The longer start bar of 2_5matrix falls into the wide class too, so
      // its width is checked separately below.
      EXPECT_EQ(ours[i].second > 1, theirs[i].second > 1) << "row " << f.row << " element " << i;
    }
    if (QLatin1String(f.type) == QLatin1String("2_5matrix")) {
      TBarCode wide = r;
      // At 2 the wide bar is 4 and the start bar 6, which keeps the ratio exact: 6 * 2 = 4 * 3. At
      // 4 the comparison would fail, with 13 against 9, because the half is dropped.
      wide.Modul = 2;
      wide = SetBarCodeModuleWidths(wide);
      EXPECT_EQ(wide.modules[2] * 2, wide.modules[1] * 3);  // start bar: 1.5 times the wide bar
      EXPECT_EQ(modulesOf(r).at(0), u'7');
    }
  }
  // MSI with the modulo-10 check: bit for bit.
  for (const char* data : {"1234567", "0", "9999999999", "80523"}) {
    const QStringList dump = zvo::test::zintDump({QStringLiteral("-b"), QStringLiteral("MSI_PLESSEY"), QStringLiteral("--vers=1")},
                                                 QLatin1String(data));
    ASSERT_EQ(dump.size(), 1) << data;
    // The record doesn't ask for a check digit, yet the symbol has to agree with a dump that has
    // one, so MSI adds it with the flag off.
    EXPECT_EQ(moduleBits(make(QStringLiteral("msi"), QLatin1String(data))), hexToBits(dump[0])) << data;
  }
  // PostNet: the same tall/short sequence (zint adds the correction digit, which ours takes as data).
  struct Post { const char* data; const char* withCheck; };
  for (const Post& p : {Post{"12345", "123455"}, Post{"555551237", "5555512372"}}) {
    const QStringList dump = zvo::test::zintDump({QStringLiteral("-b"), QStringLiteral("POSTNET")}, QLatin1String(p.data));
    ASSERT_EQ(dump.size(), 2) << p.data;
    const QString tall = hexToBits(dump[0]), all = hexToBits(dump[1]);
    QString theirs;
    // Spaces are skipped, so one letter per bar is left. The tall row can be the shorter one, as
    // hexToBits cuts its zeros, and a bar past its end counts as short.
    for (qsizetype i = 0; i < all.size(); ++i)
      if (all[i] == u'1') theirs += i < tall.size() && tall[i] == u'1' ? u'5' : u'A';
    QString ours = modulesOf(make(QStringLiteral("postnet"), QLatin1String(p.withCheck)));
    ours.remove(u'1');
    EXPECT_EQ(ours, theirs) << p.data;
  }
  // The add-ons: bit for bit (parities GL for 34, GLGLL for 52495).
  for (const char* data : {"34", "52495", "00", "99999"}) {
    const QStringList dump = zvo::test::zintDump({QStringLiteral("-b"), QStringLiteral("EANX")}, QLatin1String(data));
    ASSERT_EQ(dump.size(), 1) << data;
    const char* type = std::strlen(data) == 2 ? "upcsupp2" : "upcsupp5";
    EXPECT_EQ(moduleBits(make(QLatin1String(type), QLatin1String(data))), hexToBits(dump[0])) << data;
  }
}

}  // namespace
}  // namespace zvo::codes
