/*
 * Forwards what the page printer asks of its device to the process-wide printer object, to that
 * printer's spooler or to the free functions for print options. No value is kept here: the printer
 * name is looked up at each call, so a changed selection counts from the next call on. Beginning a
 * document reads the device settings of the selected printer, puts the copy count into them and
 * hands the open job to the caller, who owns it.
 */
#include "paging/zvoPrintrDevice.h"

#include <algorithm>

#include "printers/ExtraPrinterUnit.h"
#include "platform/spooler/Spooler.h"

namespace zvox {

namespace sp = zvo::spooler;

namespace {

PrinterObject& Printer() { return PrinterObject::instance(); }

}  // namespace

bool SpoolerPrinterDevice::Installed() { return Printer().count() > 0; }

QString SpoolerPrinterDevice::PrinterName() { return Printer().name(); }

QString SpoolerPrinterDevice::DriverName() {
  try {
    const auto info = Printer().spooler().printer(PrinterName());
    return info ? info->driver : QString();
  } catch (const std::exception&) {
    return {};
  }
}

bool SpoolerPrinterDevice::ApplyPrintOption(const TPrintOption& option) { return zvox::ApplyPrintOption(option, {}); }

bool SpoolerPrinterDevice::SetPaperCode(int32_t code) { return zvox::SetPaperCode(code); }

PrinterDeviceCaps SpoolerPrinterDevice::DeviceCaps() { return SelectedPrinterDeviceCaps(); }

// A spooler error gives a default-constructed record, so callers need no handling of their own for
// it; other exceptions pass through.
sp::Capabilities SpoolerPrinterDevice::Capabilities() {
  try {
    return Printer().spooler().capabilities(PrinterName());
  } catch (const sp::SpoolerError&) {
    return {};
  }
}

int32_t SpoolerPrinterDevice::Copies() { return Printer().copies(); }

void SpoolerPrinterDevice::SetCopies(int32_t copies) { Printer().setCopies(copies); }

void SpoolerPrinterDevice::SetCollate(bool collate) { zvox::SetCollate(collate); }

std::unique_ptr<sp::Document> SpoolerPrinterDevice::BeginDocument(const QString& title) {
  auto& spooler = Printer().spooler();
  const QString printer = PrinterName();
  // The job asks the device for the printer object's copies (1 when the pages are repeated).
  sp::DeviceSettings settings = spooler.deviceSettings(printer);
  // A count below 1 still asks for one copy. A caller that repeats the pages itself must set the
  // count to 1 before this point, or both multiply: 3 repeats at 3 device copies would give 9.
  settings.copies = std::max(1, Copies());
  return spooler.beginDocument(printer, title, settings);
}

std::unique_ptr<sp::TextDocument> SpoolerPrinterDevice::BeginTextDocument(const QString& title) {
  auto& spooler = Printer().spooler();
  const QString printer = PrinterName();
  sp::DeviceSettings settings = spooler.deviceSettings(printer);
  settings.copies = std::max(1, Copies());
  return spooler.beginTextDocument(printer, title, settings);
}

std::shared_ptr<PagePrinterDevice> ProcessPrinterDevice() {
  // Made at the first call and shared by all later callers.
  static const auto device = std::make_shared<SpoolerPrinterDevice>();
  return device;
}

}  // namespace zvox
