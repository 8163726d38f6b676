#pragma once
// The paper and printable area a printer gives a task, as the page printer
// measures them: the device values of the selected printer, the measuring rule
// with its tolerances, and the printable area in screen pixels that item
// layout and the background dialog size things by.
//
// Errors: the spooler's failures give empty device values; GetPrinterDataScrPixs
// never throws. Thread: the UI thread (the printer object is the process's).
#include <QSize>
#include <cstdint>

#include "printers/PrintOptions.h"

namespace zvox {

// The device values a printer's device context reports (HORZSIZE, VERTSIZE in
// millimetres; the others in device pixels or dots per inch).
struct PrinterDeviceCaps {
  int32_t horzSize = 0, vertSize = 0;
  int32_t dpiX = 0, dpiY = 0;
  int32_t physicalWidth = 0, physicalHeight = 0;
  int32_t offsetX = 0, offsetY = 0;
};

// The paper and printable area of a printer, tenths of a millimetre.
struct PaperMetrics {
  int32_t PaperWidthMM10 = 0, PaperHeightMM10 = 0;
  int32_t LeftMM10 = 0, TopMM10 = 0, WidthMM10 = 0, HeightMM10 = 0;
  bool operator==(const PaperMetrics&) const = default;
};

// Measures the printer's device values, with a custom size W x H (tenths of a
// millimetre) when W x H > 0.
PaperMetrics MeasurePaperGeometry(const PrinterDeviceCaps& caps, int32_t customW, int32_t customH);

// The device values of the printer object's current printer with its current
// settings; all 0 when none is installed or the spooler does not answer.
PrinterDeviceCaps SelectedPrinterDeviceCaps();

// The screen's pixels per inch (96 without a screen), and a length in tenths of
// a millimetre in those pixels (a negative length counts as 0).
int32_t ScreenPixelsPerInch();
int32_t ScreenPixsOfMM10(int32_t mm10);

// The printable area, in screen pixels, that the page printer of the task's
// print options has: 0 x 0 when no printer is installed. Like that page printer
// it applies the options to the process's printer.
QSize GetPrinterDataScrPixs(const TZvoRec& rec);

}  // namespace zvox
