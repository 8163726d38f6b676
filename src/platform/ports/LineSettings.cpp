/*
 * Merges a port mode into a termios record and later tells whether a device kept the result. Both
 * functions work on records alone and touch no device: Ports::setMode() runs the merge once on a
 * blank record just to have bad values refused, then on the device's current settings, and
 * compares what it reads back with the wanted record.
 */
#include "platform/ports/LineSettings.h"

#include "platform/ports/BaudRates.h"
#include "platform/ports/PortError.h"

namespace zvo::ports {

namespace {

// The default stands for 8 alone, since withLineSettings() refuses sizes outside 5..8 before it
// gets here.
tcflag_t sizeBits(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

[[noreturn]] void refuse(const QString& why) { throw PortError(PortErrorCode::InvalidParameter, why); }

}  // namespace

termios withLineSettings(const termios& current, const PortMode& mode) {
  termios t = current;
  if (mode.baudRate) {
    const auto speed = speedOfBaudRate(*mode.baudRate);
    if (!speed) refuse(QStringLiteral("no baud rate %1").arg(*mode.baudRate));
    cfsetispeed(&t, *speed);
    cfsetospeed(&t, *speed);
  }
  if (mode.dataBits && (*mode.dataBits < 5 || *mode.dataBits > 8)) refuse(QStringLiteral("no %1 data bits").arg(*mode.dataBits));
  if (mode.stopBits == StopBits::OneAndHalf) refuse(QStringLiteral("1.5 stop bits are not available"));
  if (mode.readTimeout < 0 || mode.writeTimeout < 0) refuse(QStringLiteral("a negative time-out"));
  if (mode.parity) {
    // The old parity goes first, because the cases below only add bits: from Mark to Even, a
    // leftover PARODD and CMSPAR would keep the line at Mark.
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (*mode.parity) {
      case Parity::None: break;
      case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
      case Parity::Even: t.c_cflag |= PARENB; break;
      case Parity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
      case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    }
  }
  // The size is a field of several bits, so the old one is masked out before the new one is put
  // in.
  if (mode.dataBits) t.c_cflag = (t.c_cflag & ~CSIZE) | sizeBits(*mode.dataBits);
  if (mode.stopBits) {
    if (*mode.stopBits == StopBits::Two) t.c_cflag |= CSTOPB;
    else t.c_cflag &= ~CSTOPB;
  }
  return t;
}

bool keptLineSettings(const termios& wanted, const termios& kept) {
  // A line without parity need not keep the bits that only qualify parity (a pseudo-terminal
  // keeps none of them).
  tcflag_t checked = CSIZE | PARENB | CSTOPB;
  if (wanted.c_cflag & PARENB) checked |= PARODD | CMSPAR;
  return (kept.c_cflag & checked) == (wanted.c_cflag & checked) && cfgetospeed(&kept) == cfgetospeed(&wanted) &&
         cfgetispeed(&kept) == cfgetispeed(&wanted);
}

}  // namespace zvo::ports
