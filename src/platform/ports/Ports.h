#pragma once
// Serial and parallel ports by name ("COM1", "LPT2"), on their device files (see PortMap) with
// termios. Every call opens the device, does its work and closes it again; the device keeps its
// line settings between calls, this process keeps each device's time-outs (in memory, from the
// last setMode()).
//
// Opening: read and write access as the call needs, never creating a file; the path must be a
// character device. The port is held exclusively while open (TIOCEXCL, and an flock() lock that
// also holds against privileged processes); a port that is in use fails with AccessDenied. A
// terminal device is switched to raw mode (cfmakeraw: no line editing, echo, signals or newline
// translation, so bytes pass unchanged) keeping its speed and character format; a parallel port
// has no line settings and is used as it is.
//
// Errors: failures throw PortError (codes in PortError.h); an invalid name throws InvalidName
// before anything is opened. Threads: calls block the calling thread until done or timed out;
// they may come from any thread (the time-out table is locked).
#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/ports/PortError.h"
#include "platform/ports/PortMap.h"
#include "platform/ports/PortMode.h"

namespace zvo::ports {

class Ports {
 public:
  explicit Ports(PortMap map = PortMap());
  const PortMap& map() const { return map_; }

  // Wait applied where a time-out is 0, so no call waits for ever.
  static constexpr int unboundedWait = 5000;

  // Applies the mode to a serial port: discards what was received and not read, sets the given
  // line settings in one change and stores the time-outs. Refused with InvalidParameter, and
  // nothing changed: a baud rate termios has no constant for, data bits outside 5..8, 1.5 stop
  // bits, negative time-outs, or settings the device does not keep. InvalidFunction for a device
  // without line settings (a parallel port).
  void setMode(const QString& name, const PortMode& mode);
  // The time-outs this process holds for the port's device (both 0 before any setMode()).
  PortTimeouts timeouts(const QString& name) const;

  // Sends the bytes and waits until the device has taken them, at most the write time-out; what
  // is still queued then is discarded and Timeout thrown. A zero write time-out waits as long as
  // the device goes on taking bytes (a slow line needs its time), and gives up the same way after
  // unboundedWait in which it took none.
  void write(const QString& name, const QByteArray& data);
  // The bytes that arrive within the read time-out (unboundedWait when 0), counted from the call,
  // ending early at the stop byte: the stop byte is not part of the answer and nothing after it
  // is taken from the device.
  QByteArray read(const QString& name, std::optional<char> stopByte = char(26));

 private:
  PortMap map_;
};

}  // namespace zvo::ports
