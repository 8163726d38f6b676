#pragma once
// Serial and parallel ports for a page: data written and read, and the
// "MODE COMn: baud,parity,data,stop,read,write" text that configures a serial
// port instead of reaching it. A page uses a port only after the user's
// consent for the page's host and that port.
#include <QString>
#include <QWidget>

#include "common/TypesUnit.h"

namespace zvox {

// A mode text sets the port; other data goes to the device in the ANSI code
// page. An invalid name shows the port warning; other failures answer false.
bool WritePortData(const QString& portName, const QString& data, TZvoRec* rec, QWidget* owner);
// Applies an upper-cased mode text; false when a field cannot be read or the
// port refuses a setting (1.5 stop bits among them).
bool SetupCommPort(const QString& port, const QString& mode);
// What the device sends within the read time-out (5 seconds when none is set),
// up to a byte 26. A failure shows "ReadPortData Error：" with its message.
QString ReadPortData(const QString& portName, TZvoRec* rec, QWidget* owner);

}  // namespace zvox
