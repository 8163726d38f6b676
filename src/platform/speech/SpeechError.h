#pragma once
#include <QString>
#include <stdexcept>

namespace zvo::speech {

// A speech call failed. code() is the reason in the system's error numbering (2 file not found,
// 5 access denied, 87 invalid parameter, 1 an engine failure), so a caller can store it as the
// last error.
class SpeechError : public std::runtime_error {
 public:
  SpeechError(int code, const QString& message) : std::runtime_error(message.toStdString()), code_(code) {}
  int code() const { return code_; }
  QString message() const { return QString::fromStdString(what()); }

 private:
  int code_;
};

namespace SpeechErrorCode {
inline constexpr int EngineFailure = 1;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidData = 13;
inline constexpr int WriteFault = 29;
inline constexpr int InvalidParameter = 87;
inline constexpr int DiskFull = 112;
}  // namespace SpeechErrorCode

// The code for an errno value of a file operation.
int speechErrorCodeFromErrno(int error);

}  // namespace zvo::speech
