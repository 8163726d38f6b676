// Numbers and flags stored as text.
#include "platform/ini/IniFile.h"

#include "IniFixture.h"

using zvo::ini::IniFile;

namespace {

class IniValue : public IniFixture {};

TEST_F(IniValue, IntegersAreDecimalWithOptionalSign) {
  // The default -99 is stored in no row, so getting it back means the text was refused. 2147483648
  // is one above the largest int and must give the default, not wrap to a negative number. The
  // last row holds Arabic-Indic digits: only ASCII digits count.
  const struct {
    const char* stored;
    int expected;  // with default -99
  } cases[] = {
      {"42", 42},       {"-17", -17},      {"+8", 8},          {"  12  ", 12},       {"0", 0},
      {"007", 7},       {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},
      {"2147483648", -99}, {"12abc", -99}, {"0x10", -99},      {"1.5", -99},         {"", -99},
      {"+-1", -99},     {"--1", -99},      {"+", -99},         {"1 2", -99},         {"١٢", -99},
  };
  IniFile ini(path());
  for (const auto& c : cases) {
    ASSERT_TRUE(ini.writeString("N", "v", QString::fromUtf8(c.stored)));
    EXPECT_EQ(ini.readInteger("N", "v", -99), c.expected) << '"' << c.stored << '"';
  }
  EXPECT_EQ(ini.readInteger("N", "missing", 5), 5);
}

TEST_F(IniValue, IntegersRoundTrip) {
  IniFile ini(path());
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int before
  // the minus is applied.
  for (int v : {0, 1, -1, 2147483647, -2147483647 - 1}) {
    ASSERT_TRUE(ini.writeInteger("N", "v", v));
    EXPECT_EQ(ini.readString("N", "v"), QString::number(v));
    EXPECT_EQ(ini.readInteger("N", "v", 3), v);
  }
}

TEST_F(IniValue, BooleansAreNumbers) {
  // Each text is read with both defaults. A number decides by itself, so both columns agree: zero
  // is false, anything else true, -1 included. Text that is no integer leaves the choice to the
  // default, so the columns differ, even for the word "true".
  const struct {
    const char* stored;
    bool withFalseDefault, withTrueDefault;
  } cases[] = {
      {"1", true, true}, {"0", false, false}, {"-1", true, true}, {"5", true, true},
      {"yes", false, true}, {"", false, true}, {"true", false, true},
  };
  IniFile ini(path());
  for (const auto& c : cases) {
    ASSERT_TRUE(ini.writeString("B", "v", c.stored));
    EXPECT_EQ(ini.readBool("B", "v", false), c.withFalseDefault) << c.stored;
    EXPECT_EQ(ini.readBool("B", "v", true), c.withTrueDefault) << c.stored;
  }
  ASSERT_TRUE(ini.writeBool("B", "on", true));
  ASSERT_TRUE(ini.writeBool("B", "off", false));
  // The v line still holds the last text of the table, while the two flags are stored as 1 and 0.
  EXPECT_EQ(take(), "[B]\nv=true\non=1\noff=0\n");
}

}  // namespace
