/*
 * Spells decimal digit texts in Chinese figures, in everyday numerals or capital money figures,
 * with an optional amount tail of 元, 角 and 分. A floating value is first turned into plain text and
 * split at its point, then takes the same path as a text. The sign is taken off, leading zeros are
 * dropped and the length is checked before the digits are spelled, because the unit table is
 * indexed by digit position without a check of its own.
 */
#include "common/ChineseNum.h"

#include "common/DecimalText.h"

namespace zvox {
namespace {

const QString kTooLarge = QStringLiteral("数太大超范围");
constexpr int kMaxDigits = 17;

// Units are indexed by the digit's distance from the right end, so index 0 is the ones place and
// 16 the highest.
struct Figures {
  const char16_t* digits[10];
  const char16_t* units[kMaxDigits];
  QChar zero;
};

const Figures kMoney = {
    {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"},
    {u"个", u"拾", u"佰", u"仟", u"万", u"拾", u"佰", u"仟", u"亿", u"拾", u"佰", u"仟", u"万", u"拾", u"佰", u"仟", u"万"},
    QChar(u'零')};
const Figures kNumerals = {
    {u"〇", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"},
    {u"个", u"十", u"百", u"千", u"万", u"十", u"百", u"千", u"亿", u"十", u"百", u"千", u"万", u"十", u"百", u"千", u"万"},
    QChar(u'〇')};

QString str(const char16_t* s) { return QString::fromUtf16(s); }

bool endsWithZero(const QString& r) {
  return r.endsWith(QChar(u'零')) || r.endsWith(QChar(u'〇'));
}

// afterMinus: a minus sign stands before the figures, so they never begin the
// result and a leading one of ten keeps its digit (-10 reads 负壹拾).
QString integerFigures(const QString& s, const Figures& f, bool money, bool afterMinus) {
  QString r;
  for (int i = 0; i < s.size(); ++i) {
    const int p = s.size() - 1 - i;
    const QChar c = s[i];
    if (c == QLatin1Char('+')) {
      r += QChar(u'正');
    } else if (c == QLatin1Char('-')) {
      r += QChar(u'负');
    } else if (c == QLatin1Char('.')) {
      r += QChar(u'点');
    } else if (c != QLatin1Char('0')) {
      // Position p stays inside the unit table because the caller has refused texts longer than
      // kMaxDigits.
      r += str(f.digits[c.digitValue()]) + str(f.units[p]);
    } else {
      if (!r.endsWith(f.zero)) r += f.zero;
      // Every fourth place names its group even when its digit is 0: 200000 needs the 万 of 贰拾万.
      // The zero just written is dropped first, but a lone "0" keeps it.
      if (p % 4 == 0) {
        if (endsWithZero(r) && s.size() > 1) r.chop(1);
        r += str(f.units[p]);
      }
    }
  }
  r.remove(QChar(u'个'));
  // An empty 万 group leaves 亿万, as 100000005 does. It becomes one zero here, before runs of zeros
  // are merged, giving 壹亿零伍.
  r.replace(QStringLiteral("亿万"), money ? QStringLiteral("亿零") : QStringLiteral("亿〇"));
  while (r.contains(QStringLiteral("零零"))) r.replace(QStringLiteral("零零"), QStringLiteral("零"));
  while (r.contains(QStringLiteral("〇〇"))) r.replace(QStringLiteral("〇〇"), QStringLiteral("〇"));
  while (endsWithZero(r) && r.size() >= 2) r.chop(1);
  // 12 reads 拾贰, not 壹拾贰. Inside a number the digit goes only after a zero, so 1012 gives 一千〇十二
  // while 110 keeps 一百一十.
  if (!afterMinus && (r.startsWith(QStringLiteral("一十")) || r.startsWith(QStringLiteral("壹拾")))) r.remove(0, 1);
  r.replace(QStringLiteral("〇一十"), QStringLiteral("〇十"));
  r.replace(QStringLiteral("零壹拾"), QStringLiteral("零拾"));
  return r;
}

QString fractionFigures(const QString& fraction, const Figures& f) {
  QString d;
  for (const QChar c : fraction)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
  QString r = QStringLiteral("元");
  if (d.isEmpty()) return r + QChar(u'整');
  // "5" and "50" both give 元伍角整, and "00" gives 元整. The size test comes first so that d[1] is read
  // only when it exists.
  if (d.size() == 1 || d[1] == QLatin1Char('0')) {
    if (d[0] != QLatin1Char('0')) r += str(f.digits[d[0].digitValue()]) + QChar(u'角');
    return r + QChar(u'整');
  }
  // 角 is written even for a zero here: "05" gives 元零角伍分.
  return r + str(f.digits[d[0].digitValue()]) + QChar(u'角') + str(f.digits[d[1].digitValue()]) + QChar(u'分');
}

}  // namespace

QString NumToChinese(const QString& integerText, const QString& fractionText, bool money) {
  const Figures& f = money ? kMoney : kNumerals;
  QString s;
  for (const QChar c : integerText)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
        c == QLatin1Char('.'))
      s += c;
  // A leading sign is spelled before the figures of the absolute value, so
  // that -0.5 keeps its zero.
  QString sign;
  if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
    sign = s[0] == QLatin1Char('-') ? QStringLiteral("负") : QStringLiteral("正");
    s.remove(0, 1);
  }
  while (s.startsWith(QLatin1Char('0')) && s.size() >= 2) s.remove(0, 1);
  // Counted after the sign and leading zeros are gone, so padding does not make a number too long.
  if (s.size() > kMaxDigits) return kTooLarge;
  QString r = sign + integerFigures(s, f, money, sign == QStringLiteral("负"));
  if (!fractionText.isEmpty()) r += fractionFigures(fractionText, f);
  return r;
}

QString FloatToChinese(double value, bool money) {
  // Plain digits, never an exponent form: an exponent would turn into wrong figures.
  const QString text = PlainNumberText(value);
  const int dot = text.indexOf(QLatin1Char('.'));
  // The lone point is not empty, so the amount tail is added, yet holds no digit, so that tail is
  // 元整.
  if (dot < 0) return NumToChinese(text, QStringLiteral("."), money);
  return NumToChinese(text.left(dot), text.mid(dot + 1, 2), money);
}

}  // namespace zvox
