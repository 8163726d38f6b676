#include "printers/PaperGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "printers/ExtraPrinterUnit.h"
#include "printers/PrintersTrace.h"

namespace zvox {

namespace sp = zvo::spooler;

namespace {

// Nearest integer, a half going to the even neighbour.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Paper length and offset along one axis, with the 1 mm tolerance of the
// printable length.
void MeasureAxis(int32_t physical, int32_t offset, int32_t dpi, bool custom, int32_t& printable, int32_t& paper,
                 int32_t& start) {
  if (dpi <= 0) {
    paper = printable;
    start = 0;
    return;
  }
  paper = custom ? Round(double(physical) / dpi * 254) : Round(double(physical) / dpi * 25.4) * 10;
  start = Round(double(offset) / dpi * 254);
  const int32_t over = printable - paper;
  if (over > 0 && over <= 10) printable = paper;
}

bool Empty(const PaperMetrics& g) {
  return int64_t(g.PaperWidthMM10) * g.WidthMM10 == 0 || int64_t(g.PaperHeightMM10) * g.HeightMM10 == 0;
}

}  // namespace

PaperMetrics MeasurePaperGeometry(const PrinterDeviceCaps& caps, int32_t customW, int32_t customH) {
  const bool custom = int64_t(customW) * customH > 0;
  const int32_t h = custom ? customH : 0;
  PaperMetrics g;
  g.WidthMM10 = caps.horzSize * 10;
  MeasureAxis(caps.physicalWidth, caps.offsetX, caps.dpiX, custom, g.WidthMM10, g.PaperWidthMM10, g.LeftMM10);
  g.HeightMM10 = caps.vertSize * 10;
  // A long roll is cut to the custom length.
  if (h > 0 && g.HeightMM10 > h && g.HeightMM10 > 2 * g.WidthMM10) g.HeightMM10 = h;
  MeasureAxis(caps.physicalHeight, caps.offsetY, caps.dpiY, custom, g.HeightMM10, g.PaperHeightMM10, g.TopMM10);
  if (caps.dpiY > 0 && g.PaperHeightMM10 - g.TopMM10 - g.HeightMM10 > g.HeightMM10 / 4.0)
    g.PaperHeightMM10 = g.HeightMM10 + g.TopMM10;
  return g;
}

PrinterDeviceCaps SelectedPrinterDeviceCaps() {
  PrinterDeviceCaps caps;
  try {
    PrinterObject& object = PrinterObject::instance();
    auto& spooler = object.spooler();
    const QString printer = object.name();
    if (printer.isEmpty()) return caps;
    const sp::Resolution r = spooler.resolution(printer);
    const sp::PrintableArea a = spooler.printableArea(printer, spooler.deviceSettings(printer));
    caps.dpiX = r.x;
    caps.dpiY = r.y;
    // A device context reports its printable size in whole millimetres and
    // everything else in its dots.
    caps.horzSize = Round(a.widthMM10 / 10.0);
    caps.vertSize = Round(a.heightMM10 / 10.0);
    caps.physicalWidth = Round(a.paperWidthMM10 * r.x / 254.0);
    caps.physicalHeight = Round(a.paperLengthMM10 * r.y / 254.0);
    caps.offsetX = Round(a.leftMM10 * r.x / 254.0);
    caps.offsetY = Round(a.topMM10 * r.y / 254.0);
  } catch (const sp::SpoolerError&) {
  }
  return caps;
}

int32_t ScreenPixelsPerInch() {
  if (auto* screen = QGuiApplication::primaryScreen()) {
    const int32_t ppi = Round(screen->logicalDotsPerInchY());
    if (ppi > 0) return ppi;
  }
  return 96;
}

int32_t ScreenPixsOfMM10(int32_t mm10) { return mm10 < 0 ? 0 : Round(double(mm10) * ScreenPixelsPerInch() / 254); }

QSize GetPrinterDataScrPixs(const TZvoRec& rec) {
  try {
    if (InstalledPrinterCount() <= 0) return {0, 0};
    // The page printer's own steps: the options applied, the device measured,
    // and A4 (paper code 9) when the paper measured gives no area.
    const TPrintOption option = GetPrintOption(rec.SData);
    ApplyPrintOption(option, {});
    const bool custom = int64_t(option.DefWidthMM10) * option.DefHeightMM10 > 0;
    PaperMetrics g = MeasurePaperGeometry(SelectedPrinterDeviceCaps(), custom ? option.DefWidthMM10 : 0,
                                          custom ? option.DefHeightMM10 : 0);
    if (Empty(g) && SetPaperCode(9)) g = MeasurePaperGeometry(SelectedPrinterDeviceCaps(), 0, 0);
    return {ScreenPixsOfMM10(g.WidthMM10), ScreenPixsOfMM10(g.HeightMM10)};
  } catch (...) {
    zvo::trace::dropped(printersTrace(), "GetPrinterDataScrPixs");
    return {0, 0};
  }
}

}  // namespace zvox
