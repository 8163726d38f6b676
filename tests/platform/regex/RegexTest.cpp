/*
 * Drives firstMatch, firstMatchGroups and replaceAll with small tables of patterns and texts and
 * compares the strings that come back. Matching ignores case in all three, while the matched text
 * keeps the spelling it has in the subject. A pattern or replacement that cannot be used must
 * throw std::invalid_argument, and a search that grows out of hand must throw std::runtime_error.
 * The tests need no fixture and no order.
 */
#include "platform/regex/Regex.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zvo::regex;

namespace {

TEST(Regex, FirstMatchIgnoresCase) {
  const struct {
    QString pattern, subject, expected;
    bool matched;
  } cases[] = {
      {"abc", "xxABCxx abc", "ABC", true},
      {"é+", "CAFÉÉ!", "ÉÉ", true},              // Unicode case folding, not only ASCII
      {"σ", "Σ", "Σ", true},
      {"打印", "请打印控件", "打印", true},
      {"😀+", "a😀😀b", "😀😀", true},
      {"^.$", "😀", "😀", true},                  // a dot takes a whole character
      {"b", QStringLiteral("a") + QChar(0xD800) + "b", "b", true},  // an unpaired surrogate is no error
      {"x*", "abc", "", true},                    // an empty match is a match
      {"\\d+", "no digits", "", false},
      {"", "", "", true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a call that forgets to write the flag
    // fails.
    bool matched = !c.matched;
    EXPECT_EQ(firstMatch(c.pattern, c.subject, &matched), c.expected) << c.pattern.toStdString();
    EXPECT_EQ(matched, c.matched) << c.pattern.toStdString();
  }
  EXPECT_EQ(firstMatch("B", "abc"), "b");  // matched is optional
}

TEST(Regex, GroupsFollowTheWholeMatch) {
  EXPECT_EQ(firstMatchGroups("(\\d+)-(\\d+)", "Page 12-34 and 56-78"), (QStringList{"12-34", "12", "34"}));
  // Group 1 takes no part here, yet keeps its place as an empty string, so group n stays at index
  // n of the list.
  EXPECT_EQ(firstMatchGroups("(a)|(b)", "B"), (QStringList{"B", "", "B"}));
  EXPECT_EQ(firstMatchGroups("(a)(x)?", "A"), (QStringList{"A", "A", ""}));  // an unset last group is listed
  EXPECT_EQ(firstMatchGroups("(?<word>[a-z]+)", "123 Zelvo"), (QStringList{"Zelvo", "Zelvo"}));
  EXPECT_EQ(firstMatchGroups("^ab", "abc"), QStringList{"ab"});
  EXPECT_TRUE(firstMatchGroups("(q)", "abc").isEmpty());
}

// Braces end a group number: "${1}0" is group 1 followed by a zero, not group 10. "$$" gives one
// dollar sign, so "$$$1" on "5" becomes "$5". The pattern "x*" matches the empty text before a, b
// and c and once at the end, which makes four dashes.
TEST(Regex, ReplaceAllIgnoresCaseAndTakesGroupReferences) {
  const struct {
    QString subject, pattern, replacement, expected;
  } cases[] = {
      {"Hello hello HELLO", "hello", "bye", "bye bye bye"},
      {"2024-01-15", "(\\d+)-(\\d+)-(\\d+)", "$3/$2/$1", "15/01/2024"},
      {"ab", "(a)", "${1}0", "a0b"},
      {"price: 5", "(\\d)", "$$$1", "price: $5"},
      {"ab", "(a)|(b)", "[$1$2]", "[a][b]"},      // a group that took no part gives nothing
      {"abc", "x*", "-", "-a-b-c-"},
      {"Zelvo", "(?<name>ZEL)", "<${name}>", "<Zel>vo"},
      {"unchanged", "q", "x", "unchanged"},
      {"", "a", "b", ""},
      {"打印控件", "控件", "组件", "打印组件"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(replaceAll(c.subject, c.pattern, c.replacement), c.expected) << c.pattern.toStdString();
}

TEST(Regex, ReplaceAllGrowsItsOutput) {
  // A thousand separate matches, each growing from one character to four, so the result is far
  // longer than the subject.
  EXPECT_EQ(replaceAll(QString(1000, u'a'), "A", "bbbb"), QString(4000, u'b'));
  EXPECT_EQ(replaceAll(QString(1000, u'a'), "a+", ""), "");
}

// The offset tells where compiling stopped: "a(b" is three characters long and its missing
// parenthesis is noticed at the end, offset 3.
TEST(Regex, BadPatternsThrowWithMessageAndOffset) {
  const struct {
    QString pattern;
    const char* message;
    const char* offset;
  } cases[] = {
      {"a(b", "missing closing parenthesis", "offset 3"},
      {"[z-a]", "range out of order", "offset 3"},
      {"x{2,1}", "numbers out of order", "offset 5"},
  };
  for (const auto& c : cases) {
    try {
      (void)firstMatch(c.pattern, "subject");
      ADD_FAILURE() << c.pattern.toStdString() << " compiled";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.offset), std::string::npos) << e.what();
    }
    // The other two functions must refuse the same pattern with the same exception type.
    EXPECT_THROW((void)firstMatchGroups(c.pattern, "subject"), std::invalid_argument);
    EXPECT_THROW((void)replaceAll("subject", c.pattern, "x"), std::invalid_argument);
  }
}

// The pattern has one group, so "$2" points to nothing; the others are an unclosed brace, an
// unknown name and a lone dollar sign.
TEST(Regex, BadReplacementsThrow) {
  for (const char* replacement : {"$2", "${1", "${nosuch}", "$"})
    EXPECT_THROW((void)replaceAll("abc", "(b)", replacement), std::invalid_argument) << replacement;
}

TEST(Regex, RunawayBacktrackingIsAnError) {
  // The "!" keeps "$" from matching, so the engine tries the ways to split 60 letters into "a" and
  // "aa", and their number grows exponentially. The type matters: std::runtime_error is not caught
  // by a handler for std::invalid_argument.
  EXPECT_THROW((void)firstMatch("(a|aa)+$", QString(60, u'a') + "!"), std::runtime_error);
}

TEST(Regex, ManyPatternsStayCorrectPastTheCache) {
  // The second round returns to patterns used 40 calls earlier. Number and value differ per
  // pattern, as in "K3=21", so a mixed-up pattern would not match.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(firstMatch(QStringLiteral("k%1=(\\d+)").arg(i), QStringLiteral("K%1=%2").arg(i).arg(i * 7)),
                QStringLiteral("K%1=%2").arg(i).arg(i * 7));
}

}  // namespace
