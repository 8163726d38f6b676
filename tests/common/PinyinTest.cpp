// Pinyin initials of texts.
#include <gtest/gtest.h>

#include "common/Pinyin.h"

using namespace zvox;

TEST(Pinyin, FirstLetters) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"中国abc", "ZGabc"},
      {"中国，abc。", "ZGabc"},   // full-width punctuation is dropped
      {"啊", "A"},                // first level-one character
      {"座", "Z"},                // last level-one character
      {"亍", ""},                 // level two: no letter
      {"℃∮", "DF"},
      {"Ⅰ Ⅻ", "1 12"},
      {"abc123!", "abc123!"},
      {"", ""},
      {"北京 Beijing", "BJ Beijing"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFirstPinyin(QString::fromUtf8(c.text)).toStdString(), c.expected) << c.text;
}
