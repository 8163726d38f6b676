// Length arguments: units, far-edge prefixes, unreadable lengths, rounding.
#include <gtest/gtest.h>

#include <cmath>

#include "common/BaseProcUnit.h"
#include "platform/ui/MessageService.h"
#include "common/Messages.h"

using namespace zvox;
using zvo::com::Variant;

// Feeds length arguments in many spellings through the parsing, conversion and formatting
// functions and compares both the numbers and the warnings they raise. Most tests hold a message
// recorder for their whole scope, so a warning can be counted and read as part of the result.
// Lengths pass through inches: text gives a unit and a number, and the inches are then scaled to
// tenths of a pixel or of a millimetre. A quiet flag shared by the whole program turns warnings
// off, so a test that sets it has to reset it before it ends.
TEST(Lengths, TenthsOfADisplayPixelAt96) {
  zvo::ui::ScopedRecordingMessages messages;
  struct Case {
    Variant value;
    int32_t tenths;
    int32_t unit;
  } cases[] = {
      {Variant("10mm"), 378, luMm},         {Variant("1in"), 960, luIn},        {Variant("72pt"), 960, luPt},
      {Variant("2.54cm"), 960, luCm},       {Variant(int32_t{100}), 1000, luPx}, {Variant("100px"), 1000, luPx},
      {Variant(" 10MM "), 378, luMm},       {Variant("\t10mm\n"), 378, luMm},  {Variant(12.5), 125, luPx},
      {Variant("RightMargin:10mm"), 378, luMm}, {Variant("bottommargin: 1in"), 960, luIn},
      {Variant("0.05px"), 0, luPx},         {Variant("0.15px"), 2, luPx},       {Variant("0.25px"), 2, luPx},
  };
  // 10mm is 10 / 25.4 * 960 = 377.95, so 378. Halves go to the even neighbour: 0.05px is 0.5
  // tenths and gives 0, 0.15px is 1.5 and gives 2, 0.25px is 2.5 and also gives 2.
  for (const auto& c : cases) {
    EXPECT_EQ(getDisp960PXs(c.value, 96), c.tenths) << c.value.toText().toStdString();
    EXPECT_EQ(GetValueUnitType(c.value), c.unit) << c.value.toText().toStdString();
  }
  EXPECT_TRUE(messages->calls.empty());
  // The last argument is the resolution: one inch at 120 is 120 whole pixels, and 10mm at 144 is
  // 566.9 tenths, rounded to 567.
  EXPECT_EQ(getDispPXs(Variant("1in"), 120), 120);
  EXPECT_EQ(getDisp960PXs(Variant("10mm"), 144), 567);
}

TEST(Lengths, UnreadableLengthsWarnAndCountAsOneInch) {
  zvo::ui::ScopedRecordingMessages messages;
  const std::pair<Variant, const char*> cases[] = {
      {Variant("min"), "Invalid Parameter(unit):min"},  // "in" found, "m" left
      {Variant(), "Invalid Parameter(unit):"},
      {Variant(""), "Invalid Parameter(unit):"},
      {Variant("10,5mm"), "Invalid Parameter(unit):10,5mm"},  // "." is the separator whatever the locale
      {Variant("abc"), "Invalid Parameter(unit):abc"},
  };
  // The warning quotes the value as it was passed, before any unit is taken out. Clearing the list
  // first makes the count belong to this value alone.
  for (const auto& [value, warning] : cases) {
    messages->calls.clear();
    EXPECT_DOUBLE_EQ(ValueToInches(value), 1.0);
    ASSERT_EQ(messages->calls.size(), 1u);
    EXPECT_EQ(messages->calls[0].kind, zvo::ui::MessageKind::Warning);
    EXPECT_EQ(messages->calls[0].text, QString::fromUtf8(warning));
  }
  // The quiet flag drops the message but not the fallback, which is still one inch. Left on, it
  // would break later tests that expect a warning.
  zvox::blQuietAlerts = true;
  messages->calls.clear();
  EXPECT_DOUBLE_EQ(ValueToInches(Variant("x")), 1.0);
  EXPECT_TRUE(messages->calls.empty());
  zvox::blQuietAlerts = false;
}

// Units are found and taken out the same way for short plain texts and for every other text
// (long, beyond ASCII, with a margin prefix): the first unit of the order %, in, cm, mm, pt the
// text holds, every occurrence of it, else every "px".
TEST(Lengths, UnitsAreFoundAndTakenOutAlikeOnEveryText) {
  zvo::ui::ScopedRecordingMessages messages;
  // Seventy leading zeros make the text long without changing its number, so row 8 must still read
  // as 1mm.
  const QString zeros(70, u'0');
  struct Row {
    int row;
    QString text;
    double inches;  // 0: unreadable (a warning, one inch)
    int32_t unit;
  };
  // The unit is chosen by the search order, not by its position in the text. In row 3 "in" is
  // found first and taken out, which leaves "5mm", not a number. In row 19 "mm" wins over "px" and
  // leaves "px12". In row 1 both "mm" go and 10 remains.
  const Row rows[] = {
      {1, QStringLiteral("10mmmm"), 10 / 25.4, luMm},
      {2, QStringLiteral("mmm"), 0, luMm},
      {3, QStringLiteral("5inmm"), 0, luIn},
      {4, QStringLiteral("1pxpx"), 1 / 96.0, luPx},
      {5, QStringLiteral("50%"), 50, luPercent},
      {6, QStringLiteral("2.5CM"), 2.5 / 2.54, luCm},
      {7, QStringLiteral("  7PT\t"), 7 / 72.0, luPt},
      {8, zeros + QStringLiteral("1mm"), 1 / 25.4, luMm},
      {9, QStringLiteral("1e1mm"), 10 / 25.4, luMm},
      {10, QStringLiteral("-3mm"), -3 / 25.4, luMm},
      {11, QStringLiteral("10 mm"), 10 / 25.4, luMm},
      {12, QStringLiteral("m10m"), 0, luPx},
      {13, QStringLiteral("10\uff4d\uff4d"), 0, luPx},  // full-width letters are no unit
      {14, QStringLiteral("Rightmargin:10mmmm"), 10 / 25.4, luMm},
      {15, QStringLiteral("10mm:"), 0, luMm},
      {16, QStringLiteral("3in") + QString(64, u' '), 3, luIn},
      {17, QStringLiteral("\u00e910mm"), 0, luMm},
      {18, QStringLiteral("12.5"), 12.5 / 96, luPx},
      {19, QStringLiteral("pxmm12"), 0, luMm},
      {20, QStringLiteral("12%%"), 12, luPercent},
      {21, QStringLiteral("+5mm"), 5 / 25.4, luMm},
      {22, QStringLiteral(".5in"), 0.5, luIn},
      {23, QStringLiteral("5.MM"), 5 / 25.4, luMm},
      {24, QStringLiteral("-.5cm"), -0.5 / 2.54, luCm},
      {25, QStringLiteral("5..5mm"), 0, luMm},
      {26, QStringLiteral("+-5mm"), 0, luMm},
      {27, QStringLiteral("5pX"), 5 / 96.0, luPx},
      {28, QStringLiteral("5mmpx"), 0, luMm},
      {29, QStringLiteral("\t-2pt "), -2 / 72.0, luPt},
      {30, QStringLiteral("%"), 0, luPercent},
  };
  for (const Row& r : rows) {
    messages->calls.clear();
    const double inches = ValueToInches(Variant(r.text));
    // A zero in the table stands for unreadable, so one inch and one warning are expected there.
    // The unit is checked in either case, because it is reported even when the number cannot be
    // read.
    EXPECT_DOUBLE_EQ(inches, r.inches ? r.inches : 1.0) << "row " << r.row;
    EXPECT_EQ(messages->calls.size(), r.inches ? 0u : 1u) << "row " << r.row;
    EXPECT_EQ(GetValueUnitType(Variant(r.text)), r.unit) << "row " << r.row;
  }
}

TEST(Lengths, PercentBoundsAndFarEdges) {
  zvo::ui::ScopedRecordingMessages messages;
  // Percentages are kept as hundredths of a percent: 50% is 5000 and 12.5% is 1250. The width is
  // in millimetres, so its percent value stays 0, and the far-edge prefixes show up as flags.
  TBDUnit4 b = GetBDUnit4(Variant("50%"), Variant("12.5%"), Variant("RightMargin:10mm"), Variant("BottomMargin:1in"));
  EXPECT_EQ(b.iTopUnit, luPercent);
  EXPECT_EQ(b.iTopC, 5000);
  EXPECT_EQ(b.iLeftC, 1250);
  EXPECT_EQ(b.iWidthUnit, luMm);
  EXPECT_EQ(b.iWidthC, 0);
  EXPECT_TRUE(b.blRightMargin);
  EXPECT_TRUE(b.blBottomMargin);
  // The second argument is the scale: 50 * 10 = 500. An unreadable percentage gives 0, unlike a
  // length, which falls back to one inch.
  EXPECT_EQ(PercentValueOf(Variant("50%"), 10), 500);
  EXPECT_EQ(PercentValueOf(Variant("x%"), 10), 0);
  // The single message comes from "x%", so this count also proves that the calls before it raised
  // no warning.
  ASSERT_EQ(messages->calls.size(), 1u);
  EXPECT_EQ(messages->calls[0].text, QStringLiteral("Invalid Percent(unit):x%"));
}

TEST(Lengths, FarEdgeArgumentsAreSorted) {
  struct Case {
    Variant width, height;
    const char* newWidth;
    const char* newHeight;
  } cases[] = {
      // A RightMargin: length given as the height moves to the width.
      {Variant("10mm"), Variant("RightMargin:10mm"), "RightMargin:10mm", "10mm"},
      {Variant("BottomMargin:5mm"), Variant("20mm"), "20mm", "BottomMargin:5mm"},
      // Both with the same prefix: only the height keeps BottomMargin:.
      {Variant("BottomMargin:5mm"), Variant("BottomMargin:8mm"), "5mm", "BottomMargin:8mm"},
      {Variant("RightMargin:5mm"), Variant("RightMargin:8mm"), "RightMargin:5mm", "8mm"},
      {Variant(), Variant::null(), "", ""},
      {Variant(int32_t{10}), Variant(int32_t{20}), "10", "20"},
  };
  // The loop takes its rows by non-const reference because the function rewrites both arguments in
  // place. RightMargin: belongs to the width and BottomMargin: to the height; when both carry the
  // same prefix, the side it belongs to keeps it and the other loses it.
  for (auto& c : cases) {
    SwapFarEdgeArgs(c.width, c.height);
    EXPECT_EQ(c.width.toText(), QString::fromLatin1(c.newWidth));
    EXPECT_EQ(c.height.toText(), QString::fromLatin1(c.newHeight));
  }
}

TEST(Lengths, BackToText) {
  // Values are tenths of a pixel at 96 per inch: 378 / 960 * 25.4 gives 10 in millimetres, and
  // 1000 / 960 gives 1.0417 with four decimals. A percentage is taken of the base, 500 of 2000
  // being 25%; with a base of 0 the value itself counts as tenths of a percent, so 960 gives 96%.
  const struct {
    int32_t value, unit, base;
    bool suffix;
    const char* text;
  } cases[] = {
      {378, luMm, 0, false, "10"},   {378, luMm, 0, true, "10mm"},    {378, luPx, 0, true, "38px"},
      {960, luIn, 0, true, "1in"},   {960, luPt, 0, true, "72pt"},    {960, luCm, 0, true, "2.54cm"},
      {500, luPercent, 2000, true, "25%"}, {333, luPercent, 1000, true, "33.3%"}, {960, luPercent, 0, true, "96%"},
      {1000, luIn, 0, true, "1.0417in"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatLengthWithUnit(c.value, c.unit, c.base, 96, c.suffix), QString::fromLatin1(c.text)) << c.text;
}

TEST(Lengths, PaperLengthsInTenthsOfAMillimetre) {
  zvo::ui::ScopedRecordingMessages messages;
  // A number without a unit is already in tenths of a millimetre here, so "2100" stays 2100, while
  // "96px" is one inch and gives 254. 595pt is 595 / 72 * 254 = 2099.03, which rounds to 2099.
  const std::pair<Variant, int32_t> cases[] = {
      {Variant("210mm"), 2100}, {Variant("8.5in"), 2159}, {Variant("2100"), 2100}, {Variant("595pt"), 2099},
      {Variant("21cm"), 2100},  {Variant("96px"), 254},   {Variant(int32_t{1480}), 1480},
  };
  for (const auto& [value, mm10] : cases) EXPECT_EQ(LengthToMM10(value), mm10) << value.toText().toStdString();
  EXPECT_TRUE(messages->calls.empty());
  // An unreadable paper length gives 0 instead of one inch, and a percentage counts as unreadable.
  // Each of the two calls adds one message.
  EXPECT_EQ(LengthToMM10(Variant("")), 0);
  EXPECT_EQ(LengthToMM10(Variant("50%")), 0);
  ASSERT_EQ(messages->calls.size(), 2u);
  EXPECT_EQ(messages->calls[1].text, QStringLiteral("Invalid Parameter(unit):50%"));
}

TEST(Lengths, VariantTests) {
  EXPECT_TRUE(VarIsEmptyOrNull(Variant()));
  EXPECT_TRUE(VarIsEmptyOrNull(Variant::null()));
  // An empty string is still a string, so it is neither empty nor null as a Variant. Booleans and
  // currency pass as numbers in the next test function, but dates do not.
  EXPECT_FALSE(VarIsEmptyOrNull(Variant("")));
  EXPECT_TRUE(VarIsStrOrNumber(Variant("")));
  EXPECT_TRUE(VarIsStrOrNumber(Variant(true)));
  EXPECT_TRUE(VarIsStrOrNumber(Variant(zvo::com::Currency{1})));
  EXPECT_FALSE(VarIsStrOrNumber(Variant(zvo::com::OleDate{1})));
  EXPECT_FALSE(VarIsStrOrNumber(Variant::null()));
  // Halves round to the even neighbour, so 2.5 goes down and 3.5 goes up.
  EXPECT_EQ(RoundInt(2.5), 2);
  EXPECT_EQ(RoundInt(3.5), 4);
  EXPECT_EQ(RoundInt(1e12), 2147483647) << "held at the edge";
  // The lowest value is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  EXPECT_EQ(RoundInt(-1e12), -2147483647 - 1);
}

TEST(Lengths, PixelsThatDoNotFitAreUnreadable) {
  zvo::ui::ScopedRecordingMessages messages;
  const struct {
    const char* text;
    int32_t tenthsAt96;  // an unreadable length counts as one inch
    bool warned;
  } cases[] = {
      /*1*/ {"9999999999in", 960, true},
      /*2*/ {"1e10", 960, true},
      /*3*/ {"99999999999mm", 960, true},
      /*4*/ {"-1e20", 960, true},
      /*5*/ {"inf", 960, true},
      /*6*/ {"178956in", 171797760, false},  // the longest length still taken
      /*7*/ {"-178956in", -171797760, false},
  };
  // The longest accepted length gives 178956 * 960 = 171797760, far below the int32 limit, so the
  // check is stricter than the range of this result. It works alike for negative lengths.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    messages->calls.clear();
    EXPECT_EQ(getDisp960PXs(Variant(c.text), 96), c.tenthsAt96);
    EXPECT_EQ(messages->calls.size(), c.warned ? 1u : 0u);
  }
  messages->calls.clear();
  EXPECT_EQ(LengthToMM10(Variant("1e10mm")), 0) << "a paper length too long: unreadable, not set";
  EXPECT_EQ(LengthToMM10(Variant("99999999999in")), 0);
  EXPECT_EQ(messages->calls.size(), 2u);
  // The same longest length is accepted for paper: 178956 * 254 = 45454824.
  EXPECT_EQ(LengthToMM10(Variant("178956in")), 45454824);
}

TEST(Lengths, ArbitraryTextsNeverEscape) {
  // Pieces scripts really write, shuffled into texts of any shape.
  const QStringList pieces = {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("."), QStringLiteral("-"),
                              QStringLiteral("+"), QStringLiteral("e"), QStringLiteral("E9"), QStringLiteral("mm"),
                              QStringLiteral("in"), QStringLiteral("%"), QStringLiteral("pt"), QStringLiteral("px"),
                              QStringLiteral("cm"), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("RightMargin:"),
                              QStringLiteral("BottomMargin:"), QStringLiteral("中"), QStringLiteral("9999999999"),
                              QStringLiteral(","), QStringLiteral("nan"), QStringLiteral("inf"), QString(QChar(0))};
  zvo::ui::ScopedRecordingMessages messages;
  // Most of the random texts are unreadable, so warnings are turned off for the run.
  zvox::blQuietAlerts = true;
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced. The
  // generator relies on unsigned arithmetic wrapping around.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 20000; ++i) {
    QString text;
    // Zero to six pieces are joined, so the empty text is covered too.
    const int count = next() % 7;
    for (int k = 0; k < count; ++k) text += pieces[next() % pieces.size()];
    // The second value is the same text with one more piece in front, which often puts a margin
    // prefix or a stray unit at its start. The swap comes last in the block below because it may
    // rewrite both values.
    Variant a(text), b(pieces[next() % pieces.size()] + text);
    EXPECT_NO_THROW({
      const double inches = ValueToInches(a);
      EXPECT_TRUE(std::isfinite(inches)) << text.toStdString();
      GetValueUnitType(a);
      PercentValueOf(a, 100);
      LengthToMM10(a);
      GetBDUnit4(a, b, a, b);
      getDisp960PXs(a, 96);
      SwapFarEdgeArgs(a, b);
    }) << text.toStdString();
  }
  zvox::blQuietAlerts = false;
}

// Whole numbers in text: optional white space, a sign and digits; anything else is refused
// and leaves the target as it was.
TEST(IntegerText, ReadsSignedDigitsBetweenWhiteSpace) {
  // The texts are UTF-16 literals, so the rows with non-ASCII spaces and digits reach the reader
  // exactly as written.
  struct Case {
    const char16_t* text;
    bool read;
    int32_t value;
  } cases[] = {
      /* 1 */ {u"0", true, 0},
      /* 2 */ {u"1", true, 1},
      /* 3 */ {u"  -12 ", true, -12},
      /* 4 */ {u"+7", true, 7},
      /* 5 */ {u"\t\n\v\f\r3\r\n", true, 3},
      /* 6 */ {u"007", true, 7},
      /* 7 */ {u"2147483647", true, 2147483647},
      /* 8 */ {u"-2147483648", true, -2147483647 - 1},
      /* 9 */ {u"2147483648", false, 99},  // past the range
      /* 10 */ {u"", false, 99},
      /* 11 */ {u"   ", false, 99},
      /* 12 */ {u"+", false, 99},
      /* 13 */ {u"- 1", false, 99},
      /* 14 */ {u"1.0", false, 99},
      /* 15 */ {u"1e3", false, 99},
      /* 16 */ {u"0x10", false, 99},
      /* 17 */ {u"1 2", false, 99},
      /* 18 */ {u"++1", false, 99},
      /* 19 */ {u"\u00A05", false, 99},  // no-break space is not white space here
      /* 20 */ {u"\u0665", false, 99},   // nor is an Arabic-Indic digit a digit
      /* 21 */ {u"\uFF11", false, 99},   // nor a full-width one
      /* 22 */ {u"5\u3000", false, 99},
      /* 23 */ {u"12px", false, 99},
  };
  for (size_t row = 0; row < std::size(cases); ++row) {
    // 99 is a marker: refused rows expect it back, which shows that a failed read did not write to
    // the target.
    int32_t value = 99;
    EXPECT_EQ(ReadIntegerText(QString::fromUtf16(cases[row].text), &value), cases[row].read) << "row " << row + 1;
    EXPECT_EQ(value, cases[row].value) << "row " << row + 1;
  }
}
