#pragma once
// Printer and paper administration over the spooler: the process's printer
// object, finding printers, their facts and paper, the current printer's
// settings, paper forms, and the queue, default-printer and default-paper
// commands a script reaches through SET_PRINT_MODE.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "printers/PrintOptions.h"
#include "platform/spooler/Spooler.h"
#include "platform/com/Variant.h"

class QWidget;

namespace zvox {

// The one printer selection of the process (every control shares it). It keeps
// the chosen printer by name, so a list that changes does not move it; until a
// printer is chosen it follows the system default. Orientation, paper and
// collation are the spooler's device settings of the current printer, which
// the spooler keeps per process.
class PrinterObject {
 public:
  static PrinterObject& instance();

  zvo::spooler::Spooler& spooler();
  QStringList printers();  // empty when the spooler does not answer
  int32_t count() { return static_cast<int32_t>(printers().size()); }
  // The current position; -1 when no printer is installed.
  int32_t index();
  // -1 the system default printer. Throws std::out_of_range for any other
  // position outside the list.
  void setIndex(int32_t index);
  // The current printer's name; empty when none is installed.
  QString name();

  zvo::spooler::DeviceSettings settings();
  // Throws SpoolerError when the printer cannot take them.
  void setSettings(const zvo::spooler::DeviceSettings& settings);
  // Copies are the printer object's own: a device that makes fewer copies
  // itself gets the pages repeated by the page printer.
  int32_t copies() const { return copies_; }
  void setCopies(int32_t copies);
  // 0 portrait, 1 landscape.
  int32_t orientation01() { return settings().orientation == zvo::spooler::Orientation::Landscape ? 1 : 0; }
  void setOrientation01(int32_t orient);

 private:
  int32_t indexIn(const QStringList& names);

  QString selected_;  // empty: the system default
  int32_t copies_ = 1;
};

// The text a script gets when its printer is not installed.
QString PrinterNotExistText(const QString& printer);

int32_t PrinterIndexOf(const QString& reference);
int32_t PrinterIndexOf(const zvo::com::Variant& reference);

// The administrative commands; host names the page that asks. They never throw.
QString ControlPrinter(const QString& printer, const QString& command, const QString& host);
QString SetWindowsDefaultPrinter(const QString& printer, const QString& host);
QString SetPrinterDefaultPageSize(const QString& printer, const QString& paperName, const QString& host);

QString GetPrinterInfoField(int32_t code, const QString& printerName);
QString GetDefaultPrinterName();
void GetPrinterSnapshot(TPrintOption& option);
bool ApplyPrintOption(const TPrintOption& option, const QString& host);

// Registering a form changes the printer's paper for every task: the user is
// asked first, unless the form is already there with that size.
bool AddOrSetForm(const QString& formName, int32_t widthMM10, int32_t heightMM10, const QString& host);
bool SetUserPaperSize(int32_t widthMM10, int32_t lengthMM10);
bool SetPaperCode(int32_t code);
bool SetCollate(bool collate);

QString GetPaperNames(const QString& printer, const QString& separator);
int32_t PaperCodeOfName(const QString& name);
QString PaperNameOfCode(int32_t code);

// Selects a position (-1 the system default printer); throws std::out_of_range
// for a position outside the list and SpoolerError for a printer that does not
// answer or takes no jobs now (not ready).
void SelectPrinterIndexChecked(int32_t index);
// What a new task starts with: the system default printer.
void SelectDefaultPrinter();
// The print dialog: the chosen printer's position, copies and collation; -1 when cancelled.
int32_t ChoosePrinterByDialog(QWidget* owner, int32_t* copies, bool* collate);
// Sends bytes unchanged as one document. False with *openError set to the
// spooler's status when the printer cannot be opened, false when the spooler
// refuses the data.
bool SendRawDataToPrinter(const QString& printer, const QString& title, const QByteArray& bytes, int32_t* openError);

}  // namespace zvox
