#pragma once
// The print settings handed to a page printer, built from the task settings and
// the section PRNSETUP of the task's layout file.
#include <QByteArray>
#include <QSize>
#include <QStringList>
#include <QString>
#include <cstdint>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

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

// The number of installed printers.
int32_t InstalledPrinterCount();

// The printer position for the task: -1 the default printer, -2 when the
// script's printer is not installed (after a warning).
int32_t GetPrinterIndex(const TprnSetup& setup);

// The task's print settings. A value stored in an earlier use of the task
// applies unless the user chose another in this task's preview; a value the
// script fixed wins for the printer, orientation, copies and collation.
TPrintOption GetPrintOption(const TprnSetup& setup);

}  // namespace zvox
