/*
 * Turns texts, names, numbers and lengths into pieces of script source. Texts go through
 * ScriptTextBody, which adds its replacements to the task's own quoting, and QuotedScriptText puts
 * the quotes around that result. CutScriptTextBody expects a body that is already escaped, so a
 * text must be escaped first and cut afterwards. The two tests tell a caller whether a text can
 * stand in code unquoted.
 */
#include "design/ScriptLiteral.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/BaseProcUnit.h"
#include "task/PSetupFormUnit.h"

namespace zvox {

QString ScriptTextBody(const QString& text, bool removeBase, const QString& baseAddress) {
  QString s = TPSetupForm::QuoteScriptString(text, removeBase, baseAddress);
  // After the task's quoting no backslash of the text stands alone, so these
  // replacements cannot meet an escape already written.
  s.replace(QLatin1String("</"), QLatin1String("<\\/"));
  s.replace(QChar(0x2028), QLatin1String("\\u2028"));
  s.replace(QChar(0x2029), QLatin1String("\\u2029"));
  return s;
}

QString QuotedScriptText(const QString& text, bool removeBase, const QString& baseAddress) {
  return QLatin1Char('"') + ScriptTextBody(text, removeBase, baseAddress) + QLatin1Char('"');
}

// Steps over one whole unit at a time and stops at the first that would pass maxChars: "ab"
// followed by a six-character "u" escape gives "ab" for maxChars 7, since the escape would end at
// 8. A maxChars of 0 or less gives an empty text.
QString CutScriptTextBody(const QString& body, int maxChars) {
  int end = 0;
  while (end < body.size()) {
    int next = end + 1;
    if (body[end] == QLatin1Char('\\') && end + 1 < body.size())
      next = body[end + 1] == QLatin1Char('u') ? end + 6 : end + 2;
    else if (body[end].isHighSurrogate() && end + 1 < body.size() && body[end + 1].isLowSurrogate())
      next = end + 2;
    if (next > maxChars) break;
    end = next;
  }
  return body.left(end);
}

bool IsPlainIdentifierPath(const QString& name) {
  static const QRegularExpression path(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
  if (!path.match(name).hasMatch()) return false;
  // A reserved word cannot begin an expression that names a value.
  static const QStringList reserved = {
      QStringLiteral("break"),    QStringLiteral("case"),     QStringLiteral("catch"),   QStringLiteral("class"),
      QStringLiteral("const"),    QStringLiteral("continue"), QStringLiteral("debugger"), QStringLiteral("default"),
      QStringLiteral("delete"),   QStringLiteral("do"),       QStringLiteral("else"),    QStringLiteral("enum"),
      QStringLiteral("export"),   QStringLiteral("extends"),  QStringLiteral("false"),   QStringLiteral("finally"),
      QStringLiteral("for"),      QStringLiteral("function"), QStringLiteral("if"),      QStringLiteral("import"),
      QStringLiteral("in"),       QStringLiteral("instanceof"), QStringLiteral("new"),   QStringLiteral("null"),
      QStringLiteral("return"),   QStringLiteral("super"),    QStringLiteral("switch"),  QStringLiteral("this"),
      QStringLiteral("throw"),    QStringLiteral("true"),     QStringLiteral("try"),     QStringLiteral("typeof"),
      QStringLiteral("var"),      QStringLiteral("void"),     QStringLiteral("while"),   QStringLiteral("with"),
      QStringLiteral("yield"),    QStringLiteral("let"),      QStringLiteral("static"),  QStringLiteral("await")};
  // The first segment alone is tested, because a reserved word is a valid property name after a
  // dot: "page.default" passes, "default.page" does not.
  return !reserved.contains(name.section(QLatin1Char('.'), 0, 0));
}

bool IsCanonicalNumberText(const QString& text) {
  // At most nine digits before the point and six after it, the last of them not zero; within these
  // limits a script prints the number back without an exponent.
  static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,8})(\\.[0-9]{0,5}[1-9])?$"));
  return number.match(text).hasMatch() && text != QLatin1String("-0");
}

QString FormatBoundForCode(int value, int unitCode, int base, int unitIndex, int pixelsPerInch) {
  const QChar q(u'"');
  // The bound's own unit wins over the list's: unitCode 2 with unitIndex 3 is written in unit 2. A
  // unitIndex of 5 is not taken and falls through to the bare number.
  if (unitCode >= 1 && unitCode <= 5) return q + FormatLengthWithUnit(value, unitCode, base, pixelsPerInch, true) + q;
  if (unitIndex >= 1 && unitIndex <= 4) return q + FormatLengthWithUnit(value, unitIndex, base, pixelsPerInch, true) + q;
  return FormatLengthWithUnit(value, 0, base, pixelsPerInch, false);
}

QString ScriptNumber(double v) {
  // Fifteen significant digits drop binary rounding noise, so the sum 0.1 + 0.2 gives "0.3".
  QString s = QString::number(v, 'g', 15);  // the C locale: "." always
  return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

}  // namespace zvox
