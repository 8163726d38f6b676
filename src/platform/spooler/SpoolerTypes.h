#pragma once
// Values the spooler layer hands out: printer facts, paper, device settings, jobs and errors.
// Lengths are tenths of a millimetre throughout, as the system's device settings hold them.
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace zvo::spooler {

// Error codes use the IPP status numbering for both back ends, so a caller can report one
// number whichever spooler answered.
namespace ErrorCode {
inline constexpr int BadRequest = 0x0400;
inline constexpr int Forbidden = 0x0401;
inline constexpr int NotPossible = 0x0404;
inline constexpr int NotFound = 0x0406;
inline constexpr int Internal = 0x0500;
inline constexpr int ServiceUnavailable = 0x0502;
inline constexpr int DeviceError = 0x0504;
}  // namespace ErrorCode

class SpoolerError : public std::runtime_error {
 public:
  SpoolerError(int code, const QString& message) : std::runtime_error(message.toStdString()), code_(code) {}
  int code() const { return code_; }
  QString message() const { return QString::fromStdString(what()); }

 private:
  int code_;
};

// Job status bits, numbered as the system's job records and status texts expect them.
namespace JobStatus {
inline constexpr quint32 Paused = 0x1;
inline constexpr quint32 Error = 0x2;
inline constexpr quint32 Deleting = 0x4;
inline constexpr quint32 Spooling = 0x8;
inline constexpr quint32 Printing = 0x10;
inline constexpr quint32 Offline = 0x20;
inline constexpr quint32 PaperOut = 0x40;
inline constexpr quint32 Printed = 0x80;
inline constexpr quint32 Deleted = 0x100;
inline constexpr quint32 Blocked = 0x200;
inline constexpr quint32 UserIntervention = 0x400;
inline constexpr quint32 Restart = 0x800;
}  // namespace JobStatus

enum class PrinterState { Idle, Printing, Paused };

struct PrinterInfo {
  QString name;
  QString driver;    // make and model
  QString port;      // device URI, or where the embedded spooler writes
  QString location;
  QString comment;
  PrinterState state = PrinterState::Idle;
  QString stateMessage;
  bool acceptingJobs = true;
  bool isDefault = false;
  // The queue hands bytes to the device as they are (no driver): documents go as they are made,
  // text-mode output as plain text.
  bool textOnly = false;
};

struct Resolution {
  int x = 600;
  int y = 600;
  bool operator==(const Resolution&) const = default;
};

// A paper a printer offers. Width and length are the portrait sizes.
struct PaperSize {
  int code = 0;       // the system's paper code; 256 is the user size, codes above are forms
  QString name;       // the name scripts and dialogs see
  QString mediaName;  // what the spooler is told (PWG name, or Custom.WxHmm for forms)
  int widthMM10 = 0;
  int lengthMM10 = 0;
  bool operator==(const PaperSize&) const = default;
};

struct Margins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Margins&) const = default;
};

// The paper and the part of it the device can print on, in the orientation printed.
struct PrintableArea {
  int paperWidthMM10 = 0;
  int paperLengthMM10 = 0;
  int leftMM10 = 0;
  int topMM10 = 0;
  int widthMM10 = 0;
  int heightMM10 = 0;
  bool operator==(const PrintableArea&) const = default;
};

struct Capabilities {
  bool duplex = false;
  int maxCopies = 1;  // copies the device makes itself
  bool collate = false;
  bool color = false;
};

namespace Orientation {
inline constexpr int Portrait = 1;
inline constexpr int Landscape = 2;
}  // namespace Orientation

namespace Duplex {
inline constexpr int Simplex = 1;
inline constexpr int LongEdge = 2;   // "vertical"
inline constexpr int ShortEdge = 3;  // "horizontal"
}  // namespace Duplex

namespace PaperSource {
inline constexpr int Upper = 1;
inline constexpr int Lower = 2;
inline constexpr int Middle = 3;
inline constexpr int Manual = 4;
inline constexpr int Envelope = 5;
inline constexpr int Auto = 7;
}  // namespace PaperSource

namespace ColorMode {
inline constexpr int Monochrome = 1;
inline constexpr int Color = 2;
}  // namespace ColorMode

// The settings a print uses on one printer (the Linux form of a device mode).
struct DeviceSettings {
  int paperCode = 9;
  int paperWidthMM10 = 2100;   // portrait size of the paper
  int paperLengthMM10 = 2970;
  QString formName = QStringLiteral("A4");  // paper or form name; empty for a user size
  int orientation = Orientation::Portrait;
  int copies = 1;
  bool collate = true;
  int duplex = Duplex::Simplex;
  int source = PaperSource::Auto;
  int color = ColorMode::Color;
  int printQuality = 600;  // dots per inch
  bool operator==(const DeviceSettings&) const = default;
};

struct JobInfo {
  int id = 0;
  QString printer;
  QString documentName;
  QString user;
  quint32 status = 0;  // JobStatus bits
  int totalPages = 0;
  int pagesPrinted = 0;
  QDateTime submitted;  // UTC
};

}  // namespace zvo::spooler
