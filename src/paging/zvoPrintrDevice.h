#pragma once
// What the page printer needs of the selected printer: its device values, its
// copy count and collation, and documents. The process's printer object is
// reached through the spooler; tests put devices of their own in its place.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/spooler/Document.h"
#include "printers/PaperGeometry.h"
#include "printers/PrintOptions.h"
#include "platform/spooler/SpoolerTypes.h"
#include "platform/spooler/TextDocument.h"

namespace zvox {

class PagePrinterDevice {
 public:
  virtual ~PagePrinterDevice() = default;
  virtual bool Installed() = 0;  // at least one printer
  // The selected printer's driver (make and model); empty when the selection
  // is not a position of the printer list.
  virtual QString DriverName() = 0;
  virtual bool ApplyPrintOption(const TPrintOption& option) = 0;
  virtual bool SetPaperCode(int32_t code) = 0;
  virtual PrinterDeviceCaps DeviceCaps() = 0;
  virtual zvo::spooler::Capabilities Capabilities() = 0;
  virtual int32_t Copies() = 0;
  virtual void SetCopies(int32_t copies) = 0;
  virtual void SetCollate(bool collate) = 0;
  // Both throw zvo::spooler::SpoolerError when the job cannot be begun.
  virtual std::unique_ptr<zvo::spooler::Document> BeginDocument(const QString& title) = 0;
  virtual std::unique_ptr<zvo::spooler::TextDocument> BeginTextDocument(const QString& title) = 0;
};

// The process's printer object (PrinterObject): its selection and settings
// are shared by every control of the process.
class SpoolerPrinterDevice : public PagePrinterDevice {
 public:
  bool Installed() override;
  QString DriverName() override;
  bool ApplyPrintOption(const TPrintOption& option) override;
  bool SetPaperCode(int32_t code) override;
  PrinterDeviceCaps DeviceCaps() override;
  zvo::spooler::Capabilities Capabilities() override;
  int32_t Copies() override;
  void SetCopies(int32_t copies) override;
  void SetCollate(bool collate) override;
  std::unique_ptr<zvo::spooler::Document> BeginDocument(const QString& title) override;
  std::unique_ptr<zvo::spooler::TextDocument> BeginTextDocument(const QString& title) override;

  // The selected printer's name; empty when none is installed.
  QString PrinterName();
};

std::shared_ptr<PagePrinterDevice> ProcessPrinterDevice();

}  // namespace zvox
