/*
 * Checks the helpers that turn text and numbers into script source. Quoting is tested from two
 * sides: the escaped body is compared with an expected string, and the quoted form is evaluated by
 * a QJSEngine, which has to give the text back. The random test uses only the second side, so it
 * needs no table of expected bodies. The remaining tests are tables of inputs and results for
 * cutting a body, judging names and numbers, and writing bounds. Only the locale test touches
 * process-wide state, and it puts the default locale back.
 */
#include "design/ScriptLiteral.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QLocale>
#include <QRandomGenerator>

using namespace zvox;

namespace {

// What a real script engine reads back from the quoted text.
QString evaluated(const QString& quoted) {
  // A new engine for each call keeps one evaluation from influencing the next. A syntax error
  // comes back as an error value, and wrapping its message makes it show up in the failed
  // comparison.
  QJSEngine engine;
  const QJSValue v = engine.evaluate(quoted);
  return v.isError() ? QStringLiteral("<error: %1>").arg(v.toString()) : v.toString();
}

// The body is the escaped text without the surrounding quotes.
struct EscapeRow {
  const char16_t* text;
  const char16_t* body;
  const char16_t* readBack;  // null: the text itself
};

// Row 9 holds a backslash between < and /. Doubling it already keeps the two characters apart, so
// the slash gets no escape of its own. Row 10 is six ordinary characters, not a line separator:
// the doubled backslash makes the engine read those six back.
const EscapeRow kEscapes[] = {
    /* 1 */ {u"plain", u"plain", nullptr},
    /* 2 */ {u"a\"b", u"a\\\"b", nullptr},
    /* 3 */ {u"a\\b", u"a\\\\b", nullptr},
    /* 4 */ {u"a\r\nb", u"a\\nb", u"a\nb"},  // the task's quoting writes CR LF as one line break
    /* 5 */ {u"a\rb", u"a\\rb", nullptr},
    /* 6 */ {u"a\nb", u"a\\nb", nullptr},
    /* 7 */ {u"</script>", u"<\\/script>", nullptr},
    /* 8 */ {u"x\u2028y\u2029z", u"x\\u2028y\\u2029z", nullptr},
    /* 9 */ {u"<\\/", u"<\\\\/", nullptr},
    /* 10 */ {u"\\u2028", u"\\\\u2028", nullptr},
    /* 11 */ {u"\"</\"", u"\\\"<\\/\\\"", nullptr},
    /* 12 */ {u"", u"", nullptr},
    /* 13 */ {u"tab\t\U0001F600", u"tab\t\U0001F600", nullptr},
};

TEST(ScriptLiteral, EscapesAndReadsBack) {
  // Counted by hand to match the numbers in the table's comments.
  int row = 0;
  for (const EscapeRow& r : kEscapes) {
    ++row;
    const QString text = QString::fromUtf16(r.text);
    const QString body = ScriptTextBody(text);
    EXPECT_EQ(body, QString::fromUtf16(r.body)) << "row " << row;
    // Inside an HTML page this pair could end the script element early, even within a string
    // literal.
    EXPECT_FALSE(body.contains(QLatin1String("</"))) << "row " << row;
    // A raw line break is a syntax error in a quoted literal, and older script engines treat
    // U+2028 and U+2029 as line breaks too.
    EXPECT_FALSE(body.contains(QChar(0x2028)) || body.contains(QChar(0x2029)) || body.contains(u'\n') ||
                 body.contains(u'\r'))
        << "row " << row;
    EXPECT_EQ(evaluated(QuotedScriptText(text)), r.readBack ? QString::fromUtf16(r.readBack) : text) << "row " << row;
  }
}

TEST(ScriptLiteral, RandomTextsReadBackThroughAScriptEngine) {
  // The fixed seed gives the same 300 texts on every run, so a failure can be repeated.
  QRandomGenerator rng(17);
  const char16_t pool[] = u"ab\"\\\r\n</\u2028\u2029$'`{}u2x";
  for (int i = 0; i < 300; ++i) {
    QString text;
    const int n = rng.bounded(40);
    // The array's size counts the terminating zero. Taking one off, with the bound itself
    // excluded, keeps that zero out of the texts.
    for (int k = 0; k < n; ++k) text += QChar(pool[rng.bounded(int(std::size(pool)) - 1)]);
    QString expected = text;
    // Only a CR directly before LF disappears: CR CR LF is expected back as CR LF, since replaced
    // text is not searched again.
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ASSERT_EQ(evaluated(QuotedScriptText(text)), expected) << text.toStdString();
  }
}

TEST(ScriptLiteral, RemovesTheBaseContentLoadingPutIn) {
  const QString base = QStringLiteral("http://example.test/app/");
  // The tag goes although its name is in capitals, because its address equals the base passed in.
  // The second text names another address, so its tag stays and is merely escaped.
  EXPECT_EQ(ScriptTextBody(QStringLiteral("<BASE href=\"http://example.test/app/\"/><b>x</b>"), true, base),
            QStringLiteral("<b>x<\\/b>"));
  EXPECT_EQ(ScriptTextBody(QStringLiteral("<base href=\"http://other/\"/>"), true, base),
            QStringLiteral("<base href=\\\"http://other/\\\"/>"));
}

// The limit counts UTF-16 units, and an escape that does not fit whole is dropped whole. In row 4
// the six units of the escape follow "ab", so a limit of 7 is one short and gives "ab", while 8
// keeps everything up to the "c". The emoji in rows 7 and 8 is a surrogate pair and is treated
// alike.
TEST(ScriptLiteral, CutNeverSplitsAnEscape) {
  struct Row {
    const char16_t* body;
    int max;
    const char16_t* cut;
  };
  const Row rows[] = {
      /* 1 */ {u"abcdef", 4, u"abcd"},
      /* 2 */ {u"abc\\\"d", 4, u"abc"},
      /* 3 */ {u"abc\\\"d", 5, u"abc\\\""},
      /* 4 */ {u"ab\\u2028c", 7, u"ab"},
      /* 5 */ {u"ab\\u2028c", 8, u"ab\\u2028"},
      /* 6 */ {u"a<\\/b", 3, u"a<"},
      /* 7 */ {u"a\U0001F600b", 2, u"a"},
      /* 8 */ {u"a\U0001F600b", 3, u"a\U0001F600"},
      /* 9 */ {u"ab", 30, u"ab"},
  };
  int n = 0;
  for (const Row& r : rows) EXPECT_EQ(CutScriptTextBody(QString::fromUtf16(r.body), r.max), QString::fromUtf16(r.cut)) << "row " << ++n;
}

TEST(ScriptLiteral, PlainIdentifierPaths) {
  // A reserved word is refused at the start of a path but accepted after a dot, where script
  // allows it as a property name: "new.x" fails and "x.new" passes.
  const std::pair<const char*, bool> rows[] = {
      {"data1", true},  {"a.b", true},     {"$x._y", true}, {"x.new", true}, {"1a", false},  {"a-b", false},
      {"a..b", false},  {".a", false},     {"a.", false},   {"new", false},  {"new.x", false}, {"", false},
      {"a b", false},   {"a;b()", false},  {"this", false},
  };
  int n = 0;
  for (const auto& [name, plain] : rows) EXPECT_EQ(IsPlainIdentifierPath(QString::fromUtf8(name)), plain) << "row " << ++n << " " << name;
  // Script itself would accept this letter in a name; the check is narrower.
  EXPECT_FALSE(IsPlainIdentifierPath(QStringLiteral("ä")));
}

TEST(ScriptLiteral, CanonicalNumberTexts) {
  // Several refused texts do denote numbers but are not their shortest plain spelling, such as
  // "2.50" for 2.5 or "01" for 1.
  const std::pair<const char*, bool> rows[] = {
      {"12", true},  {"-3.5", true}, {"0.25", true}, {"0", true},  {"+1", false}, {"1e3", false},
      {"01", false}, {"2.50", false}, {" 7", false}, {"-0", false}, {"", false},  {"1.", false},
  };
  int n = 0;
  for (const auto& [text, canonical] : rows) EXPECT_EQ(IsCanonicalNumberText(QString::fromUtf8(text)), canonical) << "row " << ++n << " " << text;
}

TEST(ScriptLiteral, BoundsForCode) {
  struct Row {
    // Values with unit code 0 are tenths of a pixel at the given ppi: 1000 is 100 pixels, and 100
    // / 96 * 25.4 gives 26.46mm. Row 5 rescales to 96 per inch: 120 pixels at 120 ppi become 96.
    // Row 3 shows the value's own unit code winning over the unit index, and row 4 is a share of
    // the base, 4000 / 8000.
    int value, unitCode, base, unitIndex, ppi;
    const char* text;
  };
  const Row rows[] = {
      /* 1 */ {1000, 0, 8000, 0, 96, "100"},
      /* 2 */ {1000, 0, 8000, 2, 96, "\"26.46mm\""},
      /* 3 */ {1000, 3, 8000, 2, 96, "\"2.646cm\""},
      /* 4 */ {4000, 5, 8000, 0, 96, "\"50%\""},
      /* 5 */ {1200, 0, 0, 0, 120, "96"},
      /* 6 */ {120, 0, 0, 1, 96, "\"9pt\""},
      /* 7 */ {960, 0, 0, 4, 96, "\"1in\""},
  };
  int n = 0;
  for (const Row& r : rows)
    EXPECT_EQ(FormatBoundForCode(r.value, r.unitCode, r.base, r.unitIndex, r.ppi), QString::fromUtf8(r.text)) << "row " << ++n;
}

TEST(ScriptLiteral, NumbersUseAPointInEveryLocale) {
  // A copy of the current default. The checks up to its return are EXPECTs, so a failure cannot
  // skip the restoring line.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(ScriptNumber(10.5), QStringLiteral("10.5"));
  EXPECT_EQ(FormatBoundForCode(1005, 2, 0, 0, 96), QStringLiteral("\"26.59mm\""));
  QLocale::setDefault(before);
  EXPECT_EQ(ScriptNumber(9), QStringLiteral("9"));
  // Negative zero must lose its sign.
  EXPECT_EQ(ScriptNumber(-0.0), QStringLiteral("0"));
}

}  // namespace
