// The printer, paper-list and raw-data members. The list, paper and raw-data
// members also run while an output is under way.
#include "platform/com/ComError.h"
#include "control/DisplayUnit.h"
#include "common/Messages.h"

namespace zvox {
namespace {

// Empty and null both become an empty string here, so toText is reached only by a variant that
// holds a value.
QString textOf(const Variant& v) { return v.isEmptyOrNull() ? QString() : v.toText(); }

}  // namespace

// The answer is stored before AfterOneFuncOrProc runs; an exception from the holder leaves the
// member without that closing step.
Variant TZelvoX::GET_PRINTER_COUNT(std::vector<Variant>&) {
  const Variant result(int32_t(FPSetpForm->getPrintersCount()));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::GET_PRINTER_NAME(std::vector<Variant>& a) {
  const Variant result(FPSetpForm->getPrinterName(a[0]));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::SET_PRINTER_INDEX(std::vector<Variant>& a) {
  const QString text = textOf(a[0]);
  // Blank text becomes the integer -1. Anything else goes on as text, untrimmed, even when the
  // script passed a number.
  const Variant printer = text.trimmed().isEmpty() ? Variant(int32_t{-1}) : Variant(text);
  const Variant result(FPSetpForm->setPrinterIndex(printer));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::SET_PRINTER_INDEXA(std::vector<Variant>& a) {
  // Only an empty or null argument is replaced. Any other keeps its own type, where
  // SET_PRINTER_INDEX turns it into text first.
  const Variant result(FPSetpForm->setPrinterIndexA(a[0].isEmptyOrNull() ? Variant(QString()) : a[0]));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::SELECT_PRINTER(std::vector<Variant>&) {
  const Variant result(int32_t(FPSetpForm->SelectPrinter()));
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::GET_PAGESIZES_LIST(std::vector<Variant>& a) {
  Variant result;
  // A failed lookup is shown as a warning and answers an empty Variant, returning before
  // AfterOneFuncOrProc.
  try {
    result = Variant(FPSetpForm->getPageSizeList(a[0], textOf(a[1])));
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("GET_PAGESIZES_LIST Error:") + QString::fromUtf8(e.what()));
    return Variant();
  }
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::SEND_PRINT_RAWDATA(std::vector<Variant>& a) {
  const Variant result(FPSetpForm->PrintRawData(textOf(a[0])));
  AfterOneFuncOrProc();
  return result;
}

}  // namespace zvox
