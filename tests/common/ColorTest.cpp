// Colours: names, "#" texts, "rgb(" texts and numbers, and back.
#include <gtest/gtest.h>

#include "common/Color.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

// Reads colours from names, hex texts, rgb texts and numbers, and writes them back as hex, name or
// decimal. This fallback differs from each readable colour expected below, so getting it back
// shows that the value was refused and not misread.
constexpr TColor kFallback = 0x123456;

// Red sits in the lowest byte and blue in the third, the reverse of the order in "#RRGGBB":
// "#FF8000" is 255 + 128 * 256 = 33023.
TColor rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }

}  // namespace

TEST(Color, ValueToColorReadsEveryForm) {
  struct Case {
    Variant value;
    TColor expected;
  } cases[] = {
      {Variant("red"), rgb(255, 0, 0)},
      {Variant("Red"), rgb(255, 0, 0)},
      {Variant("aqua"), rgb(0, 255, 255)},
      {Variant("windowtext"), 0},
      {Variant("threedshadowthen"), rgb(0xA9, 0xA9, 0xA9)},
      {Variant("#FF8000"), rgb(255, 128, 0)},
      {Variant("#ff8000"), rgb(255, 128, 0)},
      {Variant("#F00"), rgb(255, 0, 0)},
      {Variant("#f00"), rgb(255, 0, 0)},
      {Variant("#F00F"), rgb(255, 0, 0x0F)},
      {Variant("#F0080"), rgb(255, 0, 0x80)},
      {Variant("rgb(255, 0, 0)"), rgb(255, 0, 0)},
      {Variant("RGB(0,128,0)"), rgb(0, 128, 0)},
      {Variant("rgba(0,0,255,0.5)"), rgb(0, 0, 255)},
      {Variant("argb(1,2,3,4)"), rgb(1, 2, 3)},
      {Variant("rgb(1,2,3"), rgb(1, 2, 3)},
      {Variant("rgb(256,0,-1)"), rgb(0, 0, 255)},  // only the low eight bits count
      {Variant("255"), 255},
      {Variant("-1"), -1},
      {Variant(int32_t{65280}), rgb(0, 255, 0)},
      {Variant(2.5), 2},
  };
  // With four or five hex digits the first two are doubled and the rest gives blue, so "#F00F" is
  // FF, 00, 0F. The argb( form takes its first three numbers as red, green and blue. Out-of-range
  // channels wrap: 256 becomes 0 and -1 becomes 255.
  for (const Case& c : cases) EXPECT_EQ(ValueToColor(c.value, kFallback), c.expected) << c.value.toText().toStdString();
}

TEST(Color, UnreadableValuesKeepTheFallback) {
  const Variant cases[] = {
      Variant(),         Variant::null(),       Variant(""),           Variant("transparent"),
      Variant("#123456789"), Variant("#12"),    Variant("#GG0000"),    Variant("#+F0000"),
      Variant("rgb(255 ,0,0)"), Variant("rgb(1,2)"), Variant("rgb(a,b,c)"), Variant("rgb()"),
      Variant("12.5"),   Variant("abc"),        Variant(" red"),       Variant("99999999999"),
      Variant(1e12),
  };
  // Texts are not trimmed, so " red" is refused, as is a space before a comma. A fraction is
  // refused as text ("12.5") although the number 2.5 is accepted above, and numbers beyond 32 bits
  // are refused in both forms.
  for (const Variant& v : cases) EXPECT_EQ(ValueToColor(v, kFallback), kFallback) << v.toText().toStdString();
}

TEST(Color, ChannelFactor) {
  // The factor applies to each channel and the result is cut, not rounded: 255 * 0.5 = 127.5 gives
  // 127, and 128 gives 64.
  EXPECT_EQ(ValueToColor(Variant("#FF8000"), kFallback, 0.5), rgb(127, 64, 0));
  EXPECT_EQ(ValueToColor(Variant("rgb(255,128,0)"), kFallback, 0.5), rgb(127, 64, 0));
  EXPECT_EQ(ValueToColor(Variant("red"), kFallback, 0.5), rgb(127, 0, 0));
  EXPECT_EQ(ValueToColor(Variant("255"), kFallback, 0.5), 255);  // numbers are taken as they are
}

TEST(Color, NamesAndHexTexts) {
  EXPECT_EQ(ColorNameToHex(QStringLiteral("red")), QStringLiteral("#FF0000"));
  EXPECT_EQ(ColorNameToHex(QStringLiteral("GRAY")), QStringLiteral("#808080"));
  EXPECT_EQ(ColorNameToHex(QStringLiteral("yellowgreen")), QStringLiteral("#9ACD32"));
  // Texts that are not a known name come back unchanged, including those already in hex or rgb
  // form.
  EXPECT_EQ(ColorNameToHex(QStringLiteral("#abc")), QStringLiteral("#abc"));
  EXPECT_EQ(ColorNameToHex(QStringLiteral("RGB(1,2,3)")), QStringLiteral("RGB(1,2,3)"));
  EXPECT_EQ(ColorNameToHex(QStringLiteral("nosuch")), QStringLiteral("nosuch"));

  EXPECT_EQ(HexToColorName(QStringLiteral("#000000")), QStringLiteral("black"));
  // The lookup ignores the case of the hex digits. Where two names share a colour, one is fixed:
  // "aqua", not "cyan".
  EXPECT_EQ(HexToColorName(QStringLiteral("#00ffff")), QStringLiteral("aqua"));
  EXPECT_EQ(HexToColorName(QStringLiteral("#A9A9A9")), QStringLiteral("darkgray"));
  EXPECT_EQ(HexToColorName(QStringLiteral("#f5f5f5")), QStringLiteral("whitesmoke"));
  EXPECT_EQ(HexToColorName(QStringLiteral("#4169E1")), QStringLiteral("royalblue"));
  EXPECT_EQ(HexToColorName(QStringLiteral("#123456")), QStringLiteral("#123456"));
}

TEST(Color, FormatColorValue) {
  EXPECT_EQ(FormatColorValue(QStringLiteral("red"), QStringLiteral("hex")), Variant("#FF0000"));
  EXPECT_EQ(FormatColorValue(QStringLiteral("#00ffff"), QStringLiteral("name")), Variant("aqua"));
  // The decimal form is the stored number, with blue in the third byte: 255 * 65536 = 16711680.
  EXPECT_EQ(FormatColorValue(QStringLiteral("#0000FF"), QStringLiteral("dec")), Variant(int32_t{16711680}));
  // A colour without a name falls back to its hex text, and an unknown format, as in the "other"
  // call, returns the text as it was given.
  EXPECT_EQ(FormatColorValue(QStringLiteral("#123456"), QStringLiteral("name")), Variant("#123456"));
  EXPECT_EQ(FormatColorValue(QStringLiteral("rgb(0,0,128)"), QStringLiteral("name")), Variant("navy"));
  EXPECT_EQ(FormatColorValue(QStringLiteral("red"), QStringLiteral("other")), Variant("red"));
  // A value that names no colour is the default colour, 0x20000000.
  EXPECT_EQ(FormatColorValue(QStringLiteral("nothing"), QStringLiteral("hex")), Variant("#000000"));
  // 536870912 is 0x20000000 in full. The hex form above shows just the three colour bytes, which
  // are zero, so there the default looks like black.
  EXPECT_EQ(FormatColorValue(QStringLiteral("nothing"), QStringLiteral("dec")), Variant(int32_t{536870912}));
}
