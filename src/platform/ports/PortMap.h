#pragma once
#include <QString>

#include "platform/ports/PortName.h"

namespace zvo::ports {

// The device file of each port. By default COMn is /dev/ttyS(n-1) and LPTn is /dev/lp(n-1)
// (COM0 and LPT0 have none). The port map file overrides single ports: section [Ports], key the
// port name (COM3, any letter case), value the device's absolute path:
//
//   [Ports]
//   COM1=/dev/ttyUSB0
//   LPT1=/dev/usb/lp0
//
// Its place is fixed per user: Ports.ini in the program's settings folder, <ProgramFilesDir>/
// Quillmarsh/Zelvo/Ports.ini (ProgramFilesDir as the registry layer answers it), never a folder
// a script names. The file is read at every lookup, so an edit counts at once.
QString portMapFile();

class PortMap {
 public:
  explicit PortMap(QString fileName = portMapFile());
  const QString& fileName() const { return fileName_; }

  // The device path of a valid port name. Throws PortError: InvalidName for a name that is not
  // a port, FileNotFound for a port without a device (COM0, a number too large, or an override
  // that is no absolute path).
  QString devicePath(const QString& name) const;

 private:
  QString fileName_;
};

}  // namespace zvo::ports
