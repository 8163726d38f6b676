/*
 * Builds one TPrintOption from three sources: values stored in the task's PRNSETUP section,
 * choices made in the preview (the tmpSel fields) and values the script fixed. GetPrintOption
 * assigns a field from the weakest source first and lets stronger ones overwrite it.
 * GetPrinterIndex settles the printer separately, since it must check the position against the
 * installed printers and may show a warning. Stored numbers pass through a strict parser, so a
 * damaged entry counts as not stored.
 */
#include "printers/PrintOptions.h"

#include <charconv>
#include <limits>
#include <optional>

#include "common/Messages.h"
#include "common/SetupFolder.h"
#include "printers/ExtraPrinterUnit.h"

namespace zvox {
namespace {

const QString kPrnSetup = QStringLiteral("PRNSETUP");

// A stored value as a decimal number with an optional sign; anything else is ignored.
std::optional<int32_t> decimalValue(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  // std::from_chars accepts a minus but no plus, so the plus is skipped here; "+-5" is refused, as
  // it would otherwise read as -5.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value, 10);
  // The whole text must be used up: "12a", an empty text and a number beyond 32 bits all count as
  // not stored.
  if (first == last || error != std::errc() || end != last) return std::nullopt;
  return value;
}

std::optional<int32_t> storedDecimal(const TprnSetup& setup, const char* key) {
  return decimalValue(ReadTaskIniString(kPrnSetup, QLatin1String(key), setup));
}

// Heights add the content's bottom; kept inside the 32-bit range.
int32_t addClamped(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(sum);
}

QString printerNotFoundText(int32_t n) {
  const QString number = QString::number(n);
  switch (intLanguage) {
    case 1: return QStringLiteral("NO.") + number + QStringLiteral(" Printer can not found!");
    case 2: return number + QStringLiteral("號印表機未找到！");
    default: return number + QStringLiteral("号打印机未找到！");
  }
}

}  // namespace

int32_t InstalledPrinterCount() { return PrinterObject::instance().count(); }

int32_t GetPrinterIndex(const TprnSetup& setup) {
  if (setup.intPrintIndex < 0) {
    int32_t result = storedDecimal(setup, "PRINTERINDEX").value_or(-1);
    if (setup.tmpSelPrintIndex >= 0 && setup.tmpSelPrintIndex != result) result = setup.tmpSelPrintIndex;
    // Lower stored values become -1, which keeps -2 free to mean a printer that is not installed.
    return result < -1 ? -1 : result;
  }
  // intPrintIndex holds the printer's position plus one; 0 is the default printer.
  if (setup.intPrintIndex <= InstalledPrinterCount() && setup.intPrintIndex < 256) return setup.intPrintIndex - 1;
  // With 3 printers installed, an intPrintIndex of 5 warns about number 4, the zero-based
  // position.
  ShowWarning(printerNotFoundText(setup.intPrintIndex - 1));
  return -2;
}

TPrintOption GetPrintOption(const TprnSetup& s) {
  TPrintOption o;
  o.iMinLeft = s.iDataMinLeft;
  o.iMinTop = s.iDataMinTop;
  o.iMaxBottom = s.iDataMaxBottom;
  o.iMaxRight = s.iDataMaxRight;
  o.PagePercentage = {s.iPagePercentType, s.rPageWpercentValue, s.rPageHpercentValue, s.blFullWidthForOverflow,
                      s.blFullHeightForOverflow};

  o.PrintIndex = GetPrinterIndex(s);

  if (s.intCustmOrient == 1 || s.intCustmOrient == 3) {
    o.Orient01 = 0;
  } else if (s.intCustmOrient == 2) {
    o.Orient01 = 1;
  } else {
    o.Orient01 = -1;
    // Stored "2" is landscape and other non-empty text portrait; a preview choice then replaces
    // either.
    const QString stored = ReadTaskIniString(kPrnSetup, QStringLiteral("PAPERORIENT"), s);
    if (!stored.isEmpty()) o.Orient01 = stored == QLatin1String("2") ? 1 : 0;
    if (s.tmpSelCustmOrient01 >= 0) o.Orient01 = s.tmpSelCustmOrient01;
  }

  o.Copies = storedDecimal(s, "PAPECOPIES").value_or(-1);
  if (s.tmpSelPrintCopies >= 0) o.Copies = s.tmpSelPrintCopies;
  // A script value counts only above 0 here, while for collation below 0 is already a fixed
  // choice.
  if (s.intPrintCopies > 0) o.Copies = s.intPrintCopies;

  o.intNOCollate = storedDecimal(s, "NOCOLLATE").value_or(-1);
  if (s.tmpSelNOCollate >= 0) o.intNOCollate = s.tmpSelNOCollate;
  if (s.intNOCollate >= 0) o.intNOCollate = s.intNOCollate;

  // Orientation 3 grows the paper to the content's bottom.
  const int32_t extra = s.intCustmOrient == 3 ? s.intDataMaxBottomMM10 : 0;
  // For the custom size the stored value comes before the script's, and the growth is added to
  // whichever applies: 2000 with a content bottom of 350 gives 2350.
  o.DefWidthMM10 = storedDecimal(s, "CUSTMWIDTHMM10ST").value_or(s.intCustmWidthMM10);
  o.DefHeightMM10 = addClamped(storedDecimal(s, "CUSTMHEIGHTMM10ST").value_or(s.intCustmHeightMM10), extra);

  o.CustomPageName = s.strCustmPageName;

  o.DefPageSize = storedDecimal(s, "PAPERSIZE").value_or(0);
  if (s.tmpSelPageSize >= 0) o.DefPageSize = s.tmpSelPageSize;

  o.CreatePageName = s.strCreateCustomPage;
  return o;
}

}  // namespace zvox
