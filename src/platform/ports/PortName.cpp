/*
 * Splits a port name into its kind and digits after upper-casing it. The number stays text, so
 * leading zeros survive and its size is not limited here: "com007" gives "COM007" and "007".
 */
#include "platform/ports/PortName.h"

namespace zvo::ports {

std::optional<PortName> parsePortName(const QString& name) {
  const QString upper = name.toUpper();
  PortName port;
  if (upper.startsWith(QLatin1String("COM"))) port.kind = PortKind::Serial;
  else if (upper.startsWith(QLatin1String("LPT"))) port.kind = PortKind::Parallel;
  else return std::nullopt;
  port.number = upper.mid(3);
  if (port.number.isEmpty()) return std::nullopt;
  for (QChar c : port.number)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;  // ASCII only, not every Unicode digit
  port.text = upper;
  return port;
}

}  // namespace zvo::ports
