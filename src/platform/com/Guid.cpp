/*
 * Converts a Guid to and from its text form, treating the first three fields as whole hexadecimal
 * numbers and data4 as single bytes in written order.
 */
#include "platform/com/Guid.h"

#include <QRegularExpression>
#include <stdexcept>

namespace zvo::com {

Guid Guid::parse(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      "^\\{?([0-9a-fA-F]{8})-([0-9a-fA-F]{4})-([0-9a-fA-F]{4})-([0-9a-fA-F]{4})-([0-9a-fA-F]{12})\\}?$"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) throw std::invalid_argument("not a GUID: " + text.toStdString());
  Guid g;
  g.data1 = m.captured(1).toUInt(nullptr, 16);
  g.data2 = static_cast<uint16_t>(m.captured(2).toUInt(nullptr, 16));
  g.data3 = static_cast<uint16_t>(m.captured(3).toUInt(nullptr, 16));
  // The last two groups make 16 digits, so byte i starts at digit 2*i; the dash between them falls
  // after the first two bytes.
  const QString tail = m.captured(4) + m.captured(5);
  for (int i = 0; i < 8; ++i) g.data4[i] = static_cast<uint8_t>(tail.mid(i * 2, 2).toUInt(nullptr, 16));
  return g;
}

QString Guid::toString() const {
  QString tail;
  for (int i = 0; i < 8; ++i) {
    if (i == 2) tail += QLatin1Char('-');
    tail += QStringLiteral("%1").arg(data4[i], 2, 16, QLatin1Char('0'));
  }
  // Zero padding keeps the groups at a fixed width, so a data1 of 1 gives 00000001 and parse()
  // accepts the result.
  return QStringLiteral("{%1-%2-%3-%4}")
      .arg(data1, 8, 16, QLatin1Char('0'))
      .arg(data2, 4, 16, QLatin1Char('0'))
      .arg(data3, 4, 16, QLatin1Char('0'))
      .arg(tail)
      .toUpper();
}

}  // namespace zvo::com
