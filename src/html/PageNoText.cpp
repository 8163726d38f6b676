/*
 * Evaluates a page-number formula with the two page values in an array that the name callback
 * indexes, then rewrites the result in Chinese figures when the format asks for them.
 */
#include "html/PageNoText.h"

#include <QLocale>

#include "common/ChineseNum.h"
#include "html/HtmlTrace.h"

namespace zvox {

QString PageNoNameValue(const QString& name, const TVarantArray& values) {
  const QString n = name.trimmed().toLower();
  if (n.isEmpty() || values.size() < 2) return {};
  if (n == QLatin1String("pageno")) return values[0].toText();
  if (n == QLatin1String("pagecount")) return values[1].toText();
  return {};
}

namespace {

// The number text split at its decimal point (the process's, or ".") into the two parts
// the Chinese figures take.
QString inChinese(const QString& number, bool money) {
  // The locale's decimal point is tried first, then a plain dot: "12.5" gives "12" and "5", while
  // "12" has an empty fraction.
  int dot = number.indexOf(QLocale().decimalPoint());
  if (dot < 0) dot = number.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? number : number.left(dot);
  const QString fraction = dot < 0 ? QString() : number.mid(dot + 1);
  return NumToChinese(whole, fraction, money);
}

}  // namespace

QString FormatPageNoText(const QString& formula, const QString& format, int32_t pageNo, int32_t pageCount) {
  QString out;
  try {
    out = CalcFormula(formula, PageNoNameValue, TVarantArray{zvo::com::Variant(pageNo), zvo::com::Variant(pageCount)});
    if (!out.isEmpty()) {
      if (format == QLatin1String("uppermoney")) out = inChinese(out, true);
      else if (format == QLatin1String("chinesenum")) out = inChinese(out, false);
    }
  } catch (...) {
    // When the conversion throws, out still holds the plain value, since it is assigned only after
    // inChinese returns.
    zvo::trace::dropped(htmlTrace(), "FormatPageNoText");
  }
  return out;
}

}  // namespace zvox
