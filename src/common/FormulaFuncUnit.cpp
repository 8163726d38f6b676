/*
 * Evaluates a formula by rewriting its text until one number is left. NormalizeSigns first
 * collapses doubled operators; calcBracketed then replaces the innermost parentheses, with a
 * function name before them, by their value, over and over. Inside each piece calcMulDiv works off
 * products and quotients from left to right, calcAddSub sums what remains, and calcOperand turns a
 * single operand into digits or asks the caller's callback. Since values return to the text
 * between steps, they must be written exactly and signs normalized after each substitution.
 * Failures travel as FormulaError or an empty text, and CalcFormula answers both with an empty
 * text.
 */
#include "common/FormulaFuncUnit.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "common/DecimalText.h"
#include "common/CommonTrace.h"

namespace zvox {
namespace {

using zvo::com::formatNumber;
using zvo::com::parseNumber;
using zvo::com::roundHalfEven;

// Ends an evaluation; the result stays as far as it got.
struct FormulaError {};

bool isOneOf(QChar c, const char* set) {
  for (; *set; ++set)
    if (c == QLatin1Char(*set)) return true;
  return false;
}

double readReal(const QString& text) {
  double v = 0;
  if (!parseNumber(text, &v)) throw FormulaError{};
  return v;
}

// Intermediate values go back into the formula exactly: the shortest digits
// that read back as the same real, never in exponent form (an exponent's sign
// would be taken for an operator).
QString numberText(double v) {
  // An infinity or NaN has no digits the formula could be read back from, so overflow ends the
  // evaluation here.
  if (!std::isfinite(v)) throw FormulaError{};
  if (v == 0) return QStringLiteral("0");
  return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// Finds the leftmost operator, so equal ranks group from the left: "8/4*2" becomes "2*2", then
// "4". An operator at either end of the text has no operand on one side and is passed over.
int findMulDivOp(const QString& s) {
  for (int i = 1; i + 1 < s.size(); ++i)
    if (isOneOf(s[i], "*/") && s[i - 1] != QLatin1Char(')') && s[i + 1] != QLatin1Char('(')) return i;
  return -1;
}

// Index of the first character of the left operand of the operator at p.
int findOperandStart(int p, const QString& s) {
  // A bracketed operand is taken whole back to its "[", so a sign inside the name does not cut it.
  if (s[p - 1] == QLatin1Char(']')) return std::max<int>(0, s.lastIndexOf(QLatin1Char('['), p - 1));
  for (int i = p - 1; i >= 0; --i) {
    if (isOneOf(s[i], "()*/[]")) return i + 1;
    // A sign before the operand stays outside unless it follows "(" or "[". In "-2*3" the left
    // operand is "2", and the minus left in the text then negates the product 6.
    if (isOneOf(s[i], "+-")) return i > 0 && isOneOf(s[i - 1], "([") ? i : i + 1;
  }
  return 0;
}

// Index of the last character of the right operand of the operator at p.
int findOperandEnd(int p, const QString& s) {
  if (p + 1 < s.size() && s[p + 1] == QLatin1Char('[')) {
    const int close = s.indexOf(QLatin1Char(']'), p + 1);
    return close < 0 ? s.size() - 1 : close;
  }
  for (int i = p + 1; i < s.size(); ++i) {
    if (isOneOf(s[i], "()*/[]")) return i - 1;
    // A sign directly after the operator belongs to the operand: in "2*-3" the right side is "-3".
    if (isOneOf(s[i], "+-") && i != p + 1) return i - 1;
  }
  return s.size() - 1;
}

// The function whose name stands directly before the "(" at open; empty when none.
QString functionNameBefore(const QString& s, int open) {
  // Longer names are tried first because some end in a shorter one: "ARCSIN(" tested against "SIN"
  // first would leave "ARC" in the formula.
  static const char* const kNames6[] = {"ROUND1", "ROUND2", "ROUND3", "ROUND4", "ROUND5", "ROUND6",
                                        "ARCSIN", "ARCCOS", "ARCTAN"};
  static const char* const kNames5[] = {"TRUNC", "ROUND", "LOG10"};
  static const char* const kNames4[] = {"FRAC", "SQRT", "LOG2"};
  static const char* const kNames3[] = {"INT", "SQR", "ABS", "SIN", "COS", "TAN"};
  auto match = [&](int len, auto& names) -> QString {
    if (open < len) return {};
    const QString word = s.mid(open - len, len).toUpper();
    for (const char* n : names)
      if (word == QLatin1String(n)) return word;
    return {};
  };
  QString name = match(6, kNames6);
  if (name.isEmpty()) name = match(5, kNames5);
  if (name.isEmpty()) name = match(4, kNames4);
  if (name.isEmpty()) name = match(3, kNames3);
  return name;
}

// A function outside its domain is an error, not a value.
double calcMathFunc(const QString& name, double x) {
  if (name == QLatin1String("INT") || name == QLatin1String("TRUNC")) return std::trunc(x);
  if (name == QLatin1String("ROUND")) return roundHalfEven(x);
  if (name.startsWith(QLatin1String("ROUND"))) {
    // The digit in the name is the number of decimals: ROUND2 of 1.234 scales to 123.4, rounds to
    // 123 and gives 1.23.
    const double scale = std::pow(10.0, name.back().digitValue());
    const double scaled = x * scale;
    // Beyond 2^52 a real has no fraction left to round.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return x;
    return roundHalfEven(scaled) / scale;
  }
  if (name == QLatin1String("FRAC")) {
    // The fraction is read from the decimal digits, since subtracting the whole part leaves binary
    // residue: 2.3 - 2 gives 0.2999999999999998.
    const QString text = PlainNumberText(x);
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0.0 : readReal(QStringLiteral("0.") + text.mid(dot + 1));
  }
  if (name == QLatin1String("SQRT")) {
    if (x < 0) throw FormulaError{};
    return std::sqrt(x);
  }
  if (name == QLatin1String("SQR")) return x * x;
  if (name == QLatin1String("ABS")) return std::fabs(x);
  if (name == QLatin1String("SIN")) return std::sin(x);
  if (name == QLatin1String("COS")) return std::cos(x);
  if (name == QLatin1String("TAN")) return std::tan(x);
  if (name == QLatin1String("ARCTAN")) return std::atan(x);
  if (name == QLatin1String("ARCSIN") || name == QLatin1String("ARCCOS")) {
    if (x < -1 || x > 1) throw FormulaError{};
    return name == QLatin1String("ARCSIN") ? std::asin(x) : std::acos(x);
  }
  // Whatever reaches this point is taken for a logarithm, so a name added to the lists in
  // functionNameBefore needs its own branch above.
  if (x <= 0) throw FormulaError{};  // LOG10, LOG2
  // The factors are 1/ln 10 and 1/ln 2, which turn the natural logarithm into the wanted base.
  return std::log(x) * (name == QLatin1String("LOG10") ? 0.4342944819032518 : 1.4426950408889634);
}

// Works on one formula only: missingBracketedName_ is never reset. The callback and the values are
// held by reference and must outlive the object.
class Evaluator {
 public:
  Evaluator(const TFormulaNameFunc& nameFunc, const TVarantArray& values) : nameFunc_(nameFunc), values_(values) {}

  QString calcBracketed(const QString& formula) {
    QString result;
    try {
      QString s = NormalizeSigns(formula);
      for (int close = s.indexOf(QLatin1Char(')')); close >= 0; close = s.indexOf(QLatin1Char(')'))) {
        // The last "(" before the first ")" opens an innermost pair. In "2*(3+4)" that is "3+4",
        // so the text becomes "2*7" and ends as "14".
        const int open = s.lastIndexOf(QLatin1Char('('), close);
        if (open < 0) return {};
        const QString name = functionNameBefore(s, open);
        QString inner = calcMulDiv(s.mid(open + 1, close - open - 1));
        if (inner.isEmpty()) return {};
        if (!name.isEmpty()) inner = numberText(calcMathFunc(name, readReal(inner)));
        // The inserted value may bring its own minus: "5-(2-6)" becomes "5--4", which must turn
        // into "5+4" before the next pass.
        s = NormalizeSigns(s.left(open - name.size()) + inner + s.mid(close + 1));
      }
      if (!s.isEmpty()) result = calcMulDiv(s);
    } catch (...) {
      // A failed conversion, arithmetic error or callback failure ends the evaluation.
      zvo::trace::dropped(commonTrace(), "Evaluator::calcBracketed");
    }
    // An unresolved name in brackets voids the whole formula, while one without brackets merely
    // drops out as an operand: with a unknown, "a+5" gives 5 but "[a]+5" gives nothing.
    if (missingBracketedName_) return {};
    return result;
  }

 private:
  // Each pass replaces one operator and its operands by a number, so the loop ends. "2+3*4"
  // becomes "2+12", which calcAddSub then sums to 14.
  QString calcMulDiv(QString s) {
    for (int p = findMulDivOp(s); p >= 0; p = findMulDivOp(s)) {
      const int ls = findOperandStart(p, s);
      const int re = findOperandEnd(p, s);
      const QString left = ls < p ? calcOperand(s.mid(ls, p - ls)) : QString();
      const QString right = re > p ? calcOperand(s.mid(p + 1, re - p)) : QString();
      QString value;
      if (!left.isEmpty() && !right.isEmpty()) {
        const double a = readReal(left), b = readReal(right);
        if (s[p] == QLatin1Char('/') && b == 0) throw FormulaError{};
        value = numberText(s[p] == QLatin1Char('*') ? a * b : a / b);
      }
      // With an operand missing, value is empty and the whole product disappears from the text.
      s = NormalizeSigns(s.left(ls) + value + s.mid(re + 1));
    }
    return s.isEmpty() ? QString() : calcAddSub(s);
  }

  // Needs a text that is not empty, because it reads s[0] at once; calcMulDiv checks that. Each
  // operand is added with the sign met before it: "10-3+2" adds 10, -3 and 2.
  QString calcAddSub(const QString& s) {
    if (isOneOf(s[0], "*/")) return {};
    QChar op = QLatin1Char('+');
    int start = 0;
    if (isOneOf(s[0], "+-")) {
      op = s[0];
      start = 1;
    }
    double sum = 0;
    bool added = false, failed = false;
    auto add = [&](const QString& operand) {
      const QString v = calcOperand(operand);
      if (v.isEmpty()) return;
      double x = 0;
      // A callback may answer with something that is not a number; that fails the whole sum
      // instead of counting as zero.
      if (!parseNumber(v, &x)) {
        failed = true;
        return;
      }
      sum += op == QLatin1Char('-') ? -x : x;
      added = true;
    };
    for (int i = start; i < s.size() && !failed; ++i) {
      const QChar c = s[i];
      if (isOneOf(c, "*/")) break;  // the operand in progress is dropped
      // A minus right after "[" is part of the operand, so "1+[-a]" splits into "1" and "[-a]".
      const bool sign = isOneOf(c, "+-") && i != start && !(c == QLatin1Char('-') && i > 0 && isOneOf(s[i - 1], "(["));
      if (sign) {
        add(s.mid(start, i - start));
        op = c;
        start = i + 1;
      } else if (i == s.size() - 1) {
        add(s.mid(start));
      }
    }
    if (failed || !added) return {};
    return numberText(sum);
  }

  QString calcOperand(QString t) {
    t = t.trimmed();
    bool negative = false, bracketed = false;
    // Runs once outside and once inside the bracket, and each minus flips the sign: "-[-5]" gives
    // 5. The result tells whether any text is left.
    auto dropSign = [&] {
      if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.remove(0, 1);
      } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
      }
      return !t.isEmpty();
    };
    if (t.isEmpty() || !dropSign()) return {};
    if (t.startsWith(QLatin1Char('['))) {
      t.remove(0, 1);
      bracketed = true;
    }
    if (t.endsWith(QLatin1Char(']'))) t.chop(1);
    if (!dropSign()) return {};
    if (IsNumberText(t)) {
      double x = 0;
      if (!parseNumber(t, &x)) return {};
      return numberText(negative ? -x : x);
    }
    const QString name = t.trimmed();
    QString answer;
    if (!name.isEmpty() && nameFunc_) answer = nameFunc_(name, values_);
    if (answer.trimmed().isEmpty() && bracketed) missingBracketedName_ = true;
    if (negative) answer.prepend(QLatin1Char('-'));
    // A negated name whose value is itself negative yields "--5", which becomes "+5" here.
    return NormalizeSigns(answer);
  }

  const TFormulaNameFunc& nameFunc_;
  const TVarantArray& values_;
  bool missingBracketedName_ = false;
};

}  // namespace

// Doubled minus signs go first, so "---5" turns into "+-5" and then "-5". Each pair is repeated
// until it is gone, because a replacement can form the same pair again, as in "+++".
QString NormalizeSigns(const QString& text) {
  QString s = text;
  while (s.contains(QLatin1String("--"))) s.replace(QLatin1String("--"), QLatin1String("+"));
  static const char* const kPairs[][2] = {{"+-", "-"}, {"-+", "-"}, {"++", "+"}, {"**", "*"},
                                          {"*/", "/"}, {"/*", "/"}, {"//", "/"}};
  for (const auto& pair : kPairs)
    while (s.contains(QLatin1String(pair[0]))) s.replace(QLatin1String(pair[0]), QLatin1String(pair[1]));
  return s;
}

bool IsNumberText(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (!isOneOf(c, "+-.0123456789E")) return false;
  double v = 0;
  // Without an "E" only the characters are checked, so "1.2.3" passes and callers must still parse
  // it.
  return !text.contains(QLatin1Char('E')) || parseNumber(text, &v);
}

QString CalcFormula(const QString& formula, const TFormulaNameFunc& nameFunc, const TVarantArray& values) {
  const QString value = Evaluator(nameFunc, values).calcBracketed(formula);
  double v = 0;
  if (value.isEmpty() || !parseNumber(value, &v)) return {};
  // The working text carries full digits; only the final result takes the output format.
  return formatNumber(v);
}

}  // namespace zvox
