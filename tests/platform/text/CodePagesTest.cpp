/*
 * Checks the mapping from code page numbers and encoding names to iconv names, and the ANSI code
 * page that encode and decode fall back on. That code page is state of the whole process, so the
 * test that changes it sets 936 again at the end, and its reading from the environment is tested
 * in child processes.
 */
#include "platform/text/CodePages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/text/TextConversion.h"

using namespace zvo::text;

namespace {

TEST(CodePages, IconvNames) {
  // Numbers without a mapping, 0 and negative ones included, give an empty name and do not throw.
  const struct {
    int codePage;
    const char* name;
  } cases[] = {{936, "CP936"}, {950, "CP950"}, {1252, "CP1252"}, {54936, "GB18030"}, {65001, "UTF-8"},
               {1200, "UTF-16LE"}, {0, ""}, {1, ""}, {-936, ""}, {99999, ""}};
  for (const auto& c : cases) EXPECT_EQ(iconvNameForCodePage(c.codePage), c.name) << c.codePage;
}

TEST(CodePages, EncodingNames) {
  // Names are trimmed and matched in any case. gb2312 maps to the larger CP936, and UTF-16 without
  // a byte order means little endian.
  const struct {
    const char* encoding;
    const char* name;
  } cases[] = {{"936", "CP936"},      {" 1252 ", "CP1252"},  {"gb2312", "CP936"},   {"GBK", "CP936"},
               {"Big5", "CP950"},     {"Unicode", "UTF-16LE"}, {"utf-16", "UTF-16LE"}, {"UTF-16BE", "UTF-16BE"},
               {"Windows-1251", "CP1251"}, {"CP1047", "CP1047"}, {"iso-8859-2", "ISO-8859-2"}};
  for (const auto& c : cases) EXPECT_EQ(iconvNameForEncoding(c.encoding), c.name) << c.encoding;
}

TEST(CodePages, AnsiCodePageIsASetting) {
  ASSERT_EQ(systemAnsiCodePage(), 936);
  setSystemAnsiCodePage(1252);
  EXPECT_EQ(systemAnsiCodePage(), 1252);
  EXPECT_EQ(encode(QStringLiteral("é"), "ansi").toHex(), "e9");
  EXPECT_EQ(decode("\xE9", ""), QStringLiteral("é"));
  // A refused code page must leave the earlier setting in force, as the next line checks.
  EXPECT_THROW(setSystemAnsiCodePage(4242), std::invalid_argument);
  EXPECT_EQ(systemAnsiCodePage(), 1252);
  setSystemAnsiCodePage(936);
  EXPECT_EQ(encode(QStringLiteral("打"), "ansi").toHex(), "b4f2");
}

// The environment is read once, on first use, so each case runs in a fresh process.
TEST(CodePagesDeathTest, AnsiCodePageComesFromTheEnvironmentOnce) {
  // This style starts the test program anew for each case. A plain fork would inherit the code
  // page already settled by earlier tests in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"1252", 1252}, {"950", 950}, {"abc", 936}, {"4242", 936}, {"", 936}};
  // A value that is no number, an unknown page or an empty text falls back to 936, where the
  // setter would throw for 4242.
  for (const auto& c : cases) {
    qputenv("ZELVO_ANSI_CODEPAGE", c.value);
    EXPECT_EXIT(
        {
          const int first = systemAnsiCodePage();
          qputenv("ZELVO_ANSI_CODEPAGE", "1251");
          std::exit(first == c.expected && systemAnsiCodePage() == c.expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.value;
  }
  qunsetenv("ZELVO_ANSI_CODEPAGE");
}

}  // namespace
