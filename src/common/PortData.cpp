/*
 * Checks the port name, asks for consent, and only then touches the device. WritePortData either
 * sends the data or, when it is a mode text for the same port, hands it to SetupCommPort. Port
 * errors are caught here, so callers see false or an empty text.
 */
#include "common/PortData.h"

#include "common/Messages.h"
#include "common/WaitingUnit.h"
#include "platform/ports/Ports.h"
#include "platform/text/TextConversion.h"

namespace zvox {
namespace {

// The upper-case name when it is a port, else the port warning and nothing.
QString validPort(const QString& portName) {
  // Upper case matters beyond the check: WritePortData looks for this name in upper-cased data.
  const QString port = portName.toUpper();
  if (!zvo::ports::parsePortName(port)) {
    ShowWarning(QStringLiteral("the port \"") + port + QStringLiteral("\" can not found!"));
    return {};
  }
  return port;
}

bool granted(const QString& port, TZvoRec* rec, QWidget* owner) {
  TNormalForm consent(owner);
  consent.ZvoWait = rec;
  return consent.PortReadWriteInLaw(port);
}

// On failure *out keeps its value, so a caller's default survives.
bool readWhole(const QString& field, int* out) {
  bool ok = false;
  const int n = field.toInt(&ok);
  if (ok) *out = n;
  return ok;
}

QString collapseBlanks(QString text) {
  while (text.contains(QLatin1String("  "))) text.replace(QLatin1String("  "), QLatin1String(" "));
  return text;
}

}  // namespace

bool WritePortData(const QString& portName, const QString& data, TZvoRec* rec, QWidget* owner) {
  const QString port = validPort(portName);
  if (port.isEmpty()) return false;
  try {
    if (!granted(port, rec, owner)) return false;
    QString upper = data.toUpper();
    // A cheap first test; only text that begins with "MODE", one blank, this port and a colon
    // configures it. Anything else is sent as data.
    if (upper.contains(QLatin1String("MODE")) || upper.contains(port + QLatin1Char(':'))) {
      upper = collapseBlanks(upper);
      if (upper.startsWith(QStringLiteral("MODE ") + port + QLatin1Char(':'))) return SetupCommPort(port, upper);
    }
    // The original data is sent, not the upper-cased and collapsed copy, so its case and blanks
    // reach the device.
    zvo::ports::Ports().write(port, zvo::text::encode(data, QStringLiteral("ansi")));
    return true;
  } catch (const zvo::ports::PortError&) {
    return false;  // the device cannot be opened or written: false, no message
  }
}

// Asks for no consent itself; WritePortData has obtained it before calling. "MODE COM1:
// 9600,N,8,1" loses its blanks and prefix and leaves "9600,N,8,1"; a text starting with just
// "COM1:" works too.
bool SetupCommPort(const QString& port, const QString& mode) {
  QString text = mode;
  text.remove(QLatin1Char(' '));
  const QString full = QStringLiteral("MODE") + port + QLatin1Char(':');
  text.remove(text.contains(full) ? full : port + QLatin1Char(':'));
  // Every field keeps its place: "9600,,8,1" leaves the parity as it is.
  const QStringList fields = text.split(QLatin1Char(','));
  // Fields missing at the end read as empty, so a short text leaves the later settings as they
  // are.
  auto field = [&](int i) { return i < fields.size() ? fields[i].trimmed() : QString(); };
  zvo::ports::PortMode m;
  int n = 0;
  if (!field(0).isEmpty()) {
    if (!readWhole(field(0), &n)) return false;
    m.baudRate = n;
  }
  const QString parity = field(1).toUpper();
  if (parity == QLatin1String("N")) m.parity = zvo::ports::Parity::None;
  else if (parity == QLatin1String("O")) m.parity = zvo::ports::Parity::Odd;
  else if (parity == QLatin1String("E")) m.parity = zvo::ports::Parity::Even;
  else if (parity == QLatin1String("M")) m.parity = zvo::ports::Parity::Mark;
  else if (parity == QLatin1String("S")) m.parity = zvo::ports::Parity::Space;
  if (!field(2).isEmpty()) {
    if (!readWhole(field(2), &n)) return false;
    m.dataBits = n;
  }
  if (field(3) == QLatin1String("1")) m.stopBits = zvo::ports::StopBits::One;
  else if (field(3) == QLatin1String("1.5")) m.stopBits = zvo::ports::StopBits::OneAndHalf;
  else if (field(3) == QLatin1String("2")) m.stopBits = zvo::ports::StopBits::Two;
  if (!field(4).isEmpty() && !readWhole(field(4), &m.readTimeout)) return false;
  if (!field(5).isEmpty() && !readWhole(field(5), &m.writeTimeout)) return false;
  try {
    // Settings are applied together after all fields are read, so a bad number returns false with
    // the port untouched.
    zvo::ports::Ports().setMode(port, m);
    return true;
  } catch (const zvo::ports::PortError&) {
    return false;
  }
}

// An empty result can mean a bad name, refused consent, a failure or no data; the bad name and the
// port error also show a warning.
QString ReadPortData(const QString& portName, TZvoRec* rec, QWidget* owner) {
  const QString port = validPort(portName);
  if (port.isEmpty()) return {};
  try {
    if (!granted(port, rec, owner)) return {};
    return zvo::text::decode(zvo::ports::Ports().read(port), QStringLiteral("ansi"));
  } catch (const zvo::ports::PortError& e) {
    ShowWarning(QStringLiteral("ReadPortData Error\uFF1A") + e.message());
  }
  return {};
}

}  // namespace zvox
