// Arbitrary texts for the readers of script values: a fixed number of random
// cases with a fixed seed; nothing may throw, and results keep their form.
#include <gtest/gtest.h>

#include <random>

#include "common/Color.h"
#include "common/DateTimeText.h"
#include "control/Format.h"
#include "common/FormulaFuncUnit.h"
#include "platform/ui/MessageService.h"
#include "common/NumberFormat.h"
#include "platform/com/Variant.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

// Numbers, operators, function names, colours, date words and format kinds are mixed here, so
// joined pieces often come close to valid input. "1E308" followed by "9" even makes an exponent no
// double can hold.
const QStringList kPieces = {
    "0", "1", "2", "9", ".", "E", "e", "+", "-", "*", "/", "(", ")", "[", "]", " ", "x", "last", "ROUND", "ROUND3",
    "SQRT", "LOG2", "FRAC", "ARCSIN", "#", "rgb(", "rgba(", ",", "red", "中", "年", "月", ":", "PM", "GMT+0800",
    "Mar ", "March ", "0.00", "#,##0", ";", "\"", "'", "yyyy", "mm", "am/pm", "1E308", "\r\n", "999999999999",
    "time:", "float:", "char:", "color:", "hex", "name", "firstpinyin", "decodebase64", "uppermoney", "ymd", "now",
};

QString randomText(std::mt19937& rng) {
  // Both ends of this distribution are inclusive: a count of 0 gives the empty text, and the last
  // index must be the size less one.
  std::uniform_int_distribution<int> count(0, 12), piece(0, static_cast<int>(kPieces.size()) - 1);
  QString t;
  for (int n = count(rng); n > 0; --n) t += kPieces[piece(rng)];
  return t;
}

}  // namespace

TEST(Fuzz, ReadersTakeArbitraryTexts) {
  zvo::ui::ScopedRecordingMessages messages;
  std::mt19937 rng(20240518);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  // Answers for the names in a formula come from the same generator, so each lookup also shifts
  // the texts drawn after it. They include an empty text, a lone bracket and "1E400", which is
  // beyond a double.
  auto names = [&rng](const QString&, const TVarantArray&) -> QString {
    static const QStringList answers = {"", "10", "-2.5", "abc", "1E5", "(", "2*3", "-", "1E400"};
    return answers[static_cast<int>(rng() % answers.size())];
  };
  for (int i = 0; i < 20000; ++i) {
    const QString text = randomText(rng);
    QString value;
    ASSERT_NO_THROW(value = CalcFormula(text, names)) << text.toStdString();
    double v = 0;
    // An unreadable formula must give the empty text; anything else that comes back has to parse
    // as a number.
    EXPECT_TRUE(value.isEmpty() || zvo::com::parseNumber(value, &v)) << text.toStdString() << " -> " << value.toStdString();
    ASSERT_NO_THROW(ValueToColor(Variant(text), 0x20000000)) << text.toStdString();
    ASSERT_NO_THROW(ValueToColor(Variant(text), 0x20000000, 0.5)) << text.toStdString();
    ASSERT_NO_THROW(FormatDateTimeText(QString(), randomText(rng), text)) << text.toStdString();
    ASSERT_NO_THROW(FormatFloatText(text, real(rng))) << text.toStdString();
    // Kind and value are both random, so most calls meet an unknown kind or a value that does not
    // suit it.
    ASSERT_NO_THROW(FORMAT(randomText(rng), Variant(text), nullptr)) << text.toStdString();
  }
}
