#pragma once
// The print settings handed to a page printer, built from the task settings and
// the section PRNSETUP of the task's layout file.
#include <QByteArray>
#include <QSize>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <functional>

#include "TypesUnit.h"
#include "Variant.h"

class QWidget;

namespace zvox {

// Page scaling of a task. iPercentType: 0 none, 1 full width, 2 full height,
// 3 full page, 4 auto width, 5 auto height; values are fractions (1 = 100 %), 0 not set.
struct TZMPercentage {
  int32_t iPercentType = 0;
  double WpercentValue = 0, HpercentValue = 0;
  bool blFullWidthForOverflow = false, blFullHeightForOverflow = false;
};

struct TPrintOption {
  int32_t PrintIndex = -1;    // position in the printer list, -1 the default printer
  int32_t Copies = -1;        // 0 or less: not set
  int32_t intNOCollate = -1;  // 1: not collated
  int32_t Orient01 = -1;      // 0 portrait, 1 landscape, -1 not set
  int32_t Orient12 = 0;       // as read back from the printer: 1 portrait, 2 landscape
  int32_t DefPageSize = 0;    // paper code, 0 or less: not set
  int32_t DefWidthMM10 = 0, DefHeightMM10 = 0;
  int32_t iMinLeft = 0, iMinTop = 0, iMaxBottom = 0, iMaxRight = 0;
  QString CustomPageName;
  QString CurrentFormName;
  QString CreatePageName;
  TZMPercentage PagePercentage;
};

// What the print options need from the printing layer, which installs the
// hooks when it starts. Unset hooks mean that no printer is installed.
struct TPrinterSeam {
  // Number of installed printers.
  std::function<int32_t()> printerCount;
  // Width and height in screen pixels of the printable area of a page printer
  // made for the option (and freed again).
  std::function<QSize(const TPrintOption&)> dataScrPixs;

  // The process's printer object, shared by every control: its printer list
  // (names as the spooler gives them), its current position (-1 when no printer
  // is installed), and selecting a position (-1 the system default printer;
  // throws for a position outside the list or a printer that does not answer).
  std::function<QStringList()> printerNames;
  std::function<int32_t()> printerIndex;
  std::function<void(int32_t)> selectPrinterIndex;
  // A script's printer reference: "-1" the current printer, a position, or a
  // name compared without letter case and backslashes; -1 when none matches.
  std::function<int32_t(const QString&)> printerIndexOf;
  // Empty when there is none.
  std::function<QString()> defaultPrinterName;
  // A fact of the named printer by the codes of GET_PRINTER_NAME's suffixes
  // (1..14); empty when it cannot be read.
  std::function<QString(int32_t, const QString&)> printerInfoField;
  // The paper names of the referenced printer joined by the separator.
  std::function<QString(const QString& printer, const QString& separator)> paperNames;
  // Sends bytes unchanged as one document. False with *openError set to the
  // spooler's status when the printer cannot be opened; other failures throw.
  std::function<bool(const QString& printer, const QString& title, const QByteArray& bytes, int32_t* openError)>
      sendRawData;
  // Administration that changes the printer for everyone; host names the page
  // that asks (the user is asked first). Each answers its result text.
  std::function<QString(const QString& host, const QString& printer)> setDefaultPrinter;
  std::function<QString(const QString& host, const QString& printer, const QString& paperName)> setDefaultPageSize;
  std::function<QString(const QString& host, const QString& printer, const QString& command)> controlPrinter;
  // The print dialog: the chosen printer's position, copies and collation;
  // -1 when cancelled. Unset until the dialog exists: then cancelled.
  std::function<int32_t(QWidget* owner, int32_t* copies, bool* collate)> selectPrinter;
  // GET_VALUE's print-status keys: the job monitor's answer for a key (the part
  // after "print_status_") and a job id as PRINT answered it. A Variant, since
  // some answers are numbers; unset: an empty text.
  std::function<zvo::com::Variant(const QString& key, const QString& jobId)> printStatusValue;
};
TPrinterSeam& PrinterSeam();
// The number of installed printers; 0 while no printing layer is installed.
int32_t InstalledPrinterCount();

// The printer position for the task: -1 the default printer, -2 when the
// script's printer is not installed (after a warning).
int32_t GetPrinterIndex(const TprnSetup& setup);

// The task's print settings. A value stored in an earlier use of the task
// applies unless the user chose another in this task's preview; a value the
// script fixed wins for the printer, orientation, copies and collation.
TPrintOption GetPrintOption(const TprnSetup& setup);

// The printable area in screen pixels for the task's print settings; 0 x 0
// when no printer is installed.
QSize GetPrinterDataScrPixs(const TZvoRec& rec);

}  // namespace zvox
