#pragma once
#include <QString>
#include <stdexcept>

namespace zvo::ports {

// Codes in the system's error numbering, so a caller can store one as the last error.
namespace PortErrorCode {
inline constexpr int InvalidFunction = 1;    // the device is no serial port (no line settings)
inline constexpr int FileNotFound = 2;       // no device for the port
inline constexpr int AccessDenied = 5;       // no permission, or the port is in use
inline constexpr int GeneralFailure = 31;    // the device failed
inline constexpr int InvalidParameter = 87;  // a setting the port cannot take
inline constexpr int Timeout = 121;          // the write did not finish in its time-out
inline constexpr int InvalidName = 123;      // not "COMn" or "LPTn"
}  // namespace PortErrorCode

class PortError : public std::runtime_error {
 public:
  PortError(int code, const QString& message) : std::runtime_error(message.toStdString()), code_(code) {}
  int code() const { return code_; }
  QString message() const { return QString::fromStdString(what()); }

 private:
  int code_;
};

// The code for an errno value of opening or using a device.
int portErrorCodeFromErrno(int error);

}  // namespace zvo::ports
