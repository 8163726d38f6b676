/*
 * Selects printers, reports on them and changes their settings through the process's spooler, for
 * callers that pass printer names, positions or whole print options. The selection and the number
 * of copies live in the one PrinterObject, and the paper look-ups and setting changes act on
 * whichever printer is selected there, so a printer has to be selected before its papers are
 * looked up. Pausing, purging, changing defaults and registering forms first ask the user, naming
 * the page's host. Most failures come back as a text, false or an empty value, while the selecting
 * functions can throw.
 */
#include "printers/ExtraPrinterUnit.h"

#include "platform/ui/MessageService.h"

#include <memory>
#include <stdexcept>

#include "common/Messages.h"
#include "platform/spooler/PaperTable.h"
#include "common/TextFont.h"
#include "printers/PrintersTrace.h"

namespace zvox {

using zvo::spooler::DeviceSettings;
using zvo::spooler::SpoolerError;

namespace {

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Lets a network name match however its separators were written: "\\host\laser" and "\host\laser"
// both become "hostlaser".
QString withoutBackslashes(QString s) { return s.remove(QLatin1Char('\\')); }

QString errorCodeText(int code) { return QStringLiteral("Error code:") + QString::number(code); }

// What the user answers before a page changes a printer for everyone.
bool userAllows(const QString& host, const QString& action) {
  const QString page = host.isEmpty() ? QStringLiteral("(local)") : host;
  // Language 1 asks in English, 2 and 3 in traditional Chinese and any other value in simplified
  // Chinese. The action text is inserted as the caller built it, in each language.
  switch (intLanguage) {
    case 1:
      return AskYesNo(QStringLiteral("The page from ") + quoted(page) + QStringLiteral(" wants to ") + action +
                      QStringLiteral(".\nThis changes the printer for every program and user. Allow it?"));
    case 2:
    case 3:
      return AskYesNo(QStringLiteral("來自 ") + quoted(page) + QStringLiteral(" 的網頁要求：") + action +
                      QStringLiteral("。\n這會改變所有程式和使用者的印表機設定，允許嗎？"));
    default:
      return AskYesNo(QStringLiteral("来自 ") + quoted(page) + QStringLiteral(" 的网页要求：") + action +
                      QStringLiteral("。\n这会改变所有程序和用户的打印机设置，允许吗？"));
  }
}

const QString kRefused = QStringLiteral("refused by the user");

// The printer's paper as the spooler lists it; empty when it cannot be read.
std::vector<zvo::spooler::PaperSize> papersOf(const QString& printer) {
  if (printer.isEmpty()) return {};
  try {
    return PrinterObject::instance().spooler().paperSizes(printer);
  } catch (const std::exception&) {
    // To the look-ups below, a printer that does not answer is the same as one without papers: no
    // name and no code is found.
    return {};
  }
}

}  // namespace

// ---- the printer object

PrinterObject& PrinterObject::instance() {
  static PrinterObject object;
  return object;
}

zvo::spooler::Spooler& PrinterObject::spooler() { return zvo::spooler::processSpooler(); }

// Asks the spooler afresh at each call, so a position is only good for the list it came from. Code
// that needs a position and a name together should take both from one list.
QStringList PrinterObject::printers() {
  QStringList names;
  try {
    names = spooler().printerNames();
  } catch (const std::exception&) {
    // A spooler that does not answer has no printers for us.
  }
  return names;
}

int32_t PrinterObject::index() { return indexIn(printers()); }

// Tries the selected printer, then the system default, then the first in the list, and gives -1
// only for an empty list. With A, B, C, default B and C selected the answer is 2, and once C is
// gone it is 1. The selection itself is not cleared, so C is current again when it comes back.
int32_t PrinterObject::indexIn(const QStringList& names) {
  if (names.isEmpty()) return -1;
  if (!selected_.isEmpty()) {
    const qsizetype i = names.indexOf(selected_);
    if (i >= 0) return int32_t(i);
  }
  // Stays empty when the spooler cannot tell its default, which leads to position 0 below.
  QString def;
  try {
    def = spooler().defaultPrinter();
  } catch (const std::exception&) {
  }
  const qsizetype i = names.indexOf(def);
  return i >= 0 ? int32_t(i) : 0;
}

// Keeps the printer's name and not its position, so the selection survives a change in the list's
// order. An index of -1 selects the default printer; any other value outside the list throws and
// leaves the selection as it was.
void PrinterObject::setIndex(int32_t index) {
  const QStringList names = printers();
  if (index == -1) {
    const QString def = spooler().defaultPrinter();
    // An empty selection makes indexIn work out the current printer again at each call.
    selected_ = names.contains(def) ? def : QString();
    return;
  }
  if (index < 0 || index >= names.size()) throw std::out_of_range("Printer index out of range");
  selected_ = names.at(index);
}

QString PrinterObject::name() {
  // One list serves both the search and the look-up, so a printer added in between cannot shift
  // the result.
  const QStringList names = printers();
  const int32_t i = indexIn(names);
  return i < 0 ? QString() : names.value(i);
}

// Gives default-constructed settings both when there is no printer and when the spooler fails, so
// a caller that must tell these apart has to check the index or name first.
DeviceSettings PrinterObject::settings() {
  const QString n = name();
  if (n.isEmpty()) return {};
  try {
    return spooler().deviceSettings(n);
  } catch (const std::exception&) {
    return {};
  }
}

void PrinterObject::setSettings(const DeviceSettings& s) {
  const QString n = name();
  if (n.isEmpty()) throw SpoolerError(zvo::spooler::ErrorCode::NotFound, QStringLiteral("no printer installed"));
  spooler().setDeviceSettings(n, s);
}

void PrinterObject::setCopies(int32_t copies) {
  // Zero or a negative count leaves the earlier one in place. The count is held here and is not
  // written into the printer's DeviceSettings.
  if (copies > 0) copies_ = copies;
}

void PrinterObject::setOrientation01(int32_t orient) {
  // Reads, changes and writes back the whole set, so the other settings are kept. Here 1 is
  // landscape and any other value portrait.
  DeviceSettings s = settings();
  s.orientation = orient == 1 ? zvo::spooler::Orientation::Landscape : zvo::spooler::Orientation::Portrait;
  setSettings(s);
}

// ---- finding printers

QString PrinterNotExistText(const QString& printer) {
  return QStringLiteral("Failed:Printer ") + quoted(printer) + QStringLiteral(" no exist");
}

// Accepts "-1" for the current printer, a position, or a name, in that order. With three printers
// "1" is position 1, while "7" is out of range and so is tried as a name. A printer whose name is
// a valid position cannot be reached by that name. The result is -1 when nothing matches.
int32_t PrinterIndexOf(const QString& reference) {
  PrinterObject& po = PrinterObject::instance();
  if (reference == QLatin1String("-1")) return po.index();
  const QStringList names = po.printers();
  if (IsIntegerText(reference)) {
    const int value = reference.trimmed().toInt();
    if (value >= 0 && value < names.size()) return value;
  }
  // Names are compared without regard to case or backslashes, and the first match in the list
  // wins.
  const QString wanted = withoutBackslashes(reference.toLower());
  for (qsizetype i = 0; i < names.size(); ++i)
    if (withoutBackslashes(names[i].toLower()) == wanted) return int32_t(i);
  return -1;
}

int32_t PrinterIndexOf(const zvo::com::Variant& reference) {
  return PrinterIndexOf(reference.isEmptyOrNull() ? QString() : reference.toText());
}

// ---- administration

QString ControlPrinter(const QString& printer, const QString& command, const QString& host) {
  // Holds the answer for the stage reached so far, so the early returns and the outer catch report
  // the last step that did not succeed. The command is checked before the printer, so a wrong
  // command is reported even when the printer is missing too.
  QString result = QStringLiteral("Invalid control parameter ") + quoted(command) + QStringLiteral("!");
  try {
    const QString upper = command.toUpper();
    if (upper != QLatin1String("PAUSE") && upper != QLatin1String("RESUME") && upper != QLatin1String("PURGE"))
      return result;
    result = PrinterNotExistText(printer);
    PrinterObject& po = PrinterObject::instance();
    const int32_t index = PrinterIndexOf(printer);
    const QStringList names = po.printers();
    // The names come from a second query, and the list may have shrunk since the index was found.
    if (index < 0 || index >= names.size()) return result;
    const QString name = names[index];
    // The question shows the name from the list, not the caller's reference, which may be just a
    // number. A refusal is reported with the code Forbidden, in the same form as a spooler error.
    if (!userAllows(host, QStringLiteral("CONTROL_PRINTER:") + upper + QStringLiteral(" ") + quoted(name))) {
      result = errorCodeText(zvo::spooler::ErrorCode::Forbidden);
      return result;
    }
    // Spooler errors become "Error code:" with their number; other exceptions go to the outer
    // catch and leave the text for a missing printer.
    try {
      if (upper == QLatin1String("PAUSE")) po.spooler().pausePrinter(name);
      else if (upper == QLatin1String("RESUME")) po.spooler().resumePrinter(name);
      else po.spooler().purgePrinter(name);
      result = QStringLiteral("ok");
    } catch (const SpoolerError& e) {
      result = errorCodeText(e.code());
    }
  } catch (...) {
    // The result is the text set last.
    zvo::trace::dropped(printersTrace(), "ControlPrinter");
  }
  return result;
}

QString SetWindowsDefaultPrinter(const QString& printer, const QString& host) {
  // As in ControlPrinter, the text is set ahead of each check, so a plain return gives the right
  // reason.
  QString result = QStringLiteral("Failed:Printer name null");
  try {
    if (printer.trimmed().isEmpty()) return result;
    result = PrinterNotExistText(printer);
    const int32_t index = PrinterIndexOf(printer);
    if (index < 0) return result;
    PrinterObject& po = PrinterObject::instance();
    const QString name = po.printers().value(index);
    if (!userAllows(host, QStringLiteral("WINDOW_DEFPRINTER ") + quoted(name)))
      return QStringLiteral("Set WINDOW_DEFPRINTER error:") + kRefused;
    // Selects the printer for this program as well. This comes first, so the selection stays on it
    // even when the spooler then refuses to make it the default.
    po.setIndex(index);
    po.spooler().setDefaultPrinter(name);
    result = QStringLiteral("ok");
  } catch (const std::exception& e) {
    result = QStringLiteral("Set WINDOW_DEFPRINTER error:") + QString::fromUtf8(e.what());
  }
  return result;
}

QString SetPrinterDefaultPageSize(const QString& printer, const QString& paperName, const QString& host) {
  QString result = QStringLiteral("Failed:Printer name null");
  try {
    if (printer.trimmed().isEmpty()) return result;
    result = PrinterNotExistText(printer);
    const int32_t index = PrinterIndexOf(printer);
    if (index < 0) return result;
    result = QStringLiteral("Failed:PageSize name null");
    if (paperName.trimmed().isEmpty()) return result;
    PrinterObject& po = PrinterObject::instance();
    // Needed before the next steps, since PaperCodeOfName and name() work on the selected printer.
    // The selection remains afterwards, also when the paper is not found or the user refuses.
    po.setIndex(index);
    const int32_t code = PaperCodeOfName(paperName);
    if (code == 0) return QStringLiteral("Failed:PageSize ") + quoted(paperName) + QStringLiteral(" not created");
    const QString name = po.name();
    if (!GetPaperNames(name, QStringLiteral("\r")).toLower().contains(paperName.toLower()))
      return QStringLiteral("Failed:PageSize ") + quoted(paperName) + QStringLiteral(" invalid for the printer");
    if (!userAllows(host, QStringLiteral("WINDOW_DEFPAGESIZE ") + quoted(paperName) + QStringLiteral(" ") + quoted(name)))
      return QStringLiteral("Set WINDOW_DEFPAGESIZE error:") + kRefused;
    try {
      po.spooler().setDefaultPaper(name, code);
    } catch (const SpoolerError& e) {
      return errorCodeText(e.code());
    }
    result = QStringLiteral("ok");
  } catch (const std::exception& e) {
    result = QStringLiteral("Set WINDOW_DEFPAGESIZE error:") + QString::fromUtf8(e.what());
  }
  return result;
}

// ---- facts

QString GetPrinterInfoField(int32_t code, const QString& printerName) {
  try {
    auto& sp = PrinterObject::instance().spooler();
    const auto info = sp.printer(printerName);
    if (!info) return {};
    // Codes 1, 2 and 13 come from the printer's own record, so they are answered without asking
    // for its device settings. Codes 3 to 12 are read from the defaults below, and the rest give
    // an empty text.
    switch (code) {
      case 1: return info->driver;
      case 2: return info->port;
      case 13: return info->comment;
      default: break;
    }
    if (code < 3 || code > 12) return {};  // 14: our spooler knows no driver version
    // The defaults as the printer takes them, so size and form name follow the paper code.
    DeviceSettings d = sp.defaultDeviceSettings(printerName);
    // If the printer cannot complete the settings, the plain defaults are reported.
    try {
      d = sp.normalized(printerName, d);
    } catch (const SpoolerError&) {
    }
    // Keeps the low 16 bits as a signed number, so 40000 is reported as -25536.
    auto n16 = [](int v) { return QString::number(qint16(v)); };
    switch (code) {
      case 3: return n16(d.orientation);
      case 4: return n16(d.paperCode);
      case 5: return n16(d.paperLengthMM10);
      case 6: return n16(d.paperWidthMM10);
      case 7: return n16(d.copies);
      case 8: return n16(d.source);
      case 9: return n16(d.printQuality);
      case 10: return n16(d.color);
      case 11: return n16(d.duplex);
      // Only code 12 gets here, after the range check above.
      default: return d.formName.left(32);
    }
  } catch (const std::exception&) {
    return {};
  }
}

QString GetDefaultPrinterName() {
  PrinterObject& po = PrinterObject::instance();
  try {
    const QString def = po.spooler().defaultPrinter();
    // A default that is not in the printer list counts as none, so a name returned here can be
    // found by PrinterIndexOf.
    return po.printers().contains(def) ? def : QString();
  } catch (const std::exception&) {
    return {};
  }
}

// Fills the option from the current printer. Without a printer only PrintIndex is set, to -1, and
// the other fields keep what they held.
void GetPrinterSnapshot(TPrintOption& option) {
  PrinterObject& po = PrinterObject::instance();
  option.PrintIndex = po.index();
  if (option.PrintIndex < 0) return;
  const DeviceSettings d = po.settings();
  option.Orient01 = d.orientation == zvo::spooler::Orientation::Landscape ? 1 : 0;
  option.Copies = po.copies();
  option.DefPageSize = d.paperCode;
  option.Orient12 = d.orientation;
  option.CurrentFormName = d.formName.left(32);
}

// ---- the current printer's settings

namespace {

// Common path of the setters below: reads the current printer's settings, lets the given function
// edit the copy and writes it back. The result is false when there is no printer or something
// throws. It does not tell whether the function changed anything.
template <typename Change>
bool changeSettings(Change change) {
  try {
    PrinterObject& po = PrinterObject::instance();
    if (po.index() < 0) return false;
    DeviceSettings s = po.settings();
    change(s);
    po.setSettings(s);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool SetUserPaperSize(int32_t w, int32_t l) {
  return changeSettings([&](DeviceSettings& s) {
    // The product is taken in 64 bits, since 70000 * 70000 overflows 32. If either side is 0 the
    // paper stays as it is, and the call still returns true when the write succeeds.
    if (int64_t(w) * l == 0) return;
    s.paperCode = zvo::spooler::UserPaperCode;
    s.paperWidthMM10 = w;
    s.paperLengthMM10 = l;
    // The size now describes the paper, so the name of an earlier form must not stay beside it.
    s.formName.clear();
  });
}

bool SetPaperCode(int32_t code) {
  return changeSettings([&](DeviceSettings& s) {
    // A custom size belongs to the user paper code only; left in place, it would contradict the
    // paper chosen now.
    if (s.paperCode == zvo::spooler::UserPaperCode) s.paperWidthMM10 = s.paperLengthMM10 = 0;
    s.paperCode = code;
  });
}

bool SetCollate(bool collate) {
  return changeSettings([&](DeviceSettings& s) { s.collate = collate; });
}

bool AddOrSetForm(const QString& formName, int32_t w, int32_t h, const QString& host) {
  try {
    PrinterObject& po = PrinterObject::instance();
    const QString printer = po.name();
    if (printer.isEmpty()) return false;
    auto& forms = po.spooler().forms();
    const auto known = forms.form(printer, formName);
    // A form that already has this size needs no change, so the user is not asked.
    if (known && known->widthMM10 == w && known->lengthMM10 == h) return true;
    // Sizes are in tenths of a millimetre, so 2100 is shown as 210 mm.
    if (!userAllows(host, QStringLiteral("register the paper form ") + quoted(formName) + QStringLiteral(" (") +
                              QString::number(w / 10.0) + QStringLiteral(" x ") + QString::number(h / 10.0) +
                              QStringLiteral(" mm) on ") + quoted(printer)))
      return false;
    try {
      forms.addOrSetForm(printer, formName, w, h);
    } catch (const std::exception&) {
      // As when the spooler refuses the form: the caller finds no code for it.
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Applies the printer first, because orientation, collation and paper are then written to the
// selected one. The result tells only whether a paper was set: options without any paper give
// false even though the rest was applied.
bool ApplyPrintOption(const TPrintOption& o, const QString& host) {
  try {
    PrinterObject& po = PrinterObject::instance();
    // A position outside the list is ignored and the current selection kept. The next line falls
    // back to the default printer when the spooler no longer knows the selected one.
    if (o.PrintIndex == -1 || (o.PrintIndex >= 0 && o.PrintIndex < po.count())) po.setIndex(o.PrintIndex);
    if (po.name().isEmpty() || !po.spooler().printer(po.name())) po.setIndex(-1);
    if (o.Orient01 == 0 || o.Orient01 == 1) po.setOrientation01(o.Orient01);
    if (o.Copies > 0) po.setCopies(o.Copies);
    SetCollate(o.intNOCollate != 1);
    const int32_t w = o.DefWidthMM10, h = o.DefHeightMM10;
    // Set once a paper has been accepted, so that the later and more general ways are skipped. The
    // order is a registered form of the given size, then a paper by name, then the bare size or
    // the paper code.
    bool result = false;
    if (w > 0 && h > 0 && o.CustomPageName.compare(QLatin1String("createcustompage"), Qt::CaseInsensitive) == 0) {
      const QString form =
          o.CreatePageName.trimmed().isEmpty() ? QStringLiteral("ZelvoCustomPage") : o.CreatePageName;
      if (AddOrSetForm(form, w, h, host)) {
        // The code is looked up in the printer's own list after the form was registered. If the
        // user or the spooler refused, no code is found and the size is set directly, without a
        // form.
        const int32_t code = PaperCodeOfName(form);
        if (code > 0) result = SetPaperCode(code);
      }
      if (!result) result = SetUserPaperSize(w, h);
    }
    // A named paper counts only when the size is incomplete. With 2100 x 1480 given, the size is
    // used and the name is passed over.
    if (!result && (w < 1 || h < 1) && !o.CustomPageName.isEmpty()) {
      const int32_t code = PaperCodeOfName(o.CustomPageName);
      if (code > 0) result = SetPaperCode(code);
    }
    if (!result) {
      // A complete size wins over DefPageSize.
      if (w > 0 && h > 0) result = SetUserPaperSize(w, h);
      else if (o.DefPageSize > 0) result = SetPaperCode(o.DefPageSize);
    }
    return result;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- paper names

QString GetPaperNames(const QString& printer, const QString& separator) {
  const QString sep = separator.isEmpty() ? QStringLiteral("\r") : separator;
  PrinterObject& po = PrinterObject::instance();
  const int32_t index = PrinterIndexOf(printer);
  // A reference that matches no printer lists the papers of the default one.
  const QString name = index >= 0 ? po.printers().value(index) : GetDefaultPrinterName();
  QStringList parts;
  for (const auto& p : papersOf(name)) {
    // The same cut at 64 characters is made in PaperCodeOfName and PaperNameOfCode, so a name
    // given out here can be looked up again.
    const QString entry = p.name.left(64);
    // A blank name ends the list; papers after it are not reported.
    if (entry.trimmed().isEmpty()) break;
    parts << entry;
  }
  return parts.join(sep);
}

// Searches the papers of the selected printer, ignoring case. The first match wins, and 0 means
// that none was found.
int32_t PaperCodeOfName(const QString& name) {
  for (const auto& p : papersOf(PrinterObject::instance().name()))
    if (p.name.left(64).compare(name, Qt::CaseInsensitive) == 0) return p.code;
  return 0;
}

QString PaperNameOfCode(int32_t code) {
  for (const auto& p : papersOf(PrinterObject::instance().name()))
    if (p.code == code) return p.name.left(64);
  return {};
}

// ---- selection, the print dialog and raw documents

void SelectPrinterIndexChecked(int32_t index) {
  PrinterObject& po = PrinterObject::instance();
  po.setIndex(index);
  // A printer that no longer answers, or takes no jobs now, is not ready.
  const QString name = po.name();
  // Having no printer at all is not an error here; only a selected one that is missing or takes no
  // jobs throws. The selection is not undone in that case.
  if (name.isEmpty()) return;
  const auto info = po.spooler().printer(name);
  if (!info) throw SpoolerError(zvo::spooler::ErrorCode::NotFound, name);
  if (!info->acceptingJobs)
    throw SpoolerError(zvo::spooler::ErrorCode::NotPossible, QStringLiteral("%1 takes no jobs now").arg(name));
}

void SelectDefaultPrinter() {
  // As a fresh selection of a printer: its own defaults, one copy.
  PrinterObject& po = PrinterObject::instance();
  // This and the copies stand outside the try, so an error in finding the default printer reaches
  // the caller.
  po.setIndex(-1);
  po.setCopies(1);
  const QString name = po.name();
  if (name.isEmpty()) return;
  try {
    po.setSettings(po.spooler().defaultDeviceSettings(name));
  } catch (const SpoolerError&) {
    // A printer that does not answer keeps the settings it had.
  }
}

// Returns the position chosen, without selecting it; that is left to the caller. When the dialog
// gives no printer the result is -1 and neither output is touched. Both pointers must be valid
// otherwise.
int32_t ChoosePrinterByDialog(QWidget* owner, int32_t* copies, bool* collate) {
  PrinterObject& po = PrinterObject::instance();
  const zvo::ui::PrinterChoice c = zvo::ui::messages().choosePrinter(owner, po.printers(), po.index());
  if (c.printer < 0) return -1;
  *copies = c.copies;
  *collate = c.collate;
  return c.printer;
}

bool SendRawDataToPrinter(const QString& printer, const QString& title, const QByteArray& bytes, int32_t* openError) {
  auto& sp = PrinterObject::instance().spooler();
  // Declared outside the first try so that the open document lives on into the second, which
  // writes to it.
  std::unique_ptr<zvo::spooler::RawDocument> doc;
  try {
    if (!sp.printer(printer)) throw SpoolerError(zvo::spooler::ErrorCode::NotFound, printer);
    doc = sp.beginRawDocument(printer, title);
  } catch (const SpoolerError& e) {
    // Set only when the document could not be opened. A failed write also returns false but leaves
    // this value alone, so a caller that needs to tell the two apart must set it beforehand.
    if (openError) *openError = e.code();
    return false;
  }
  try {
    doc->write(bytes);
    doc->end();
    return true;
  } catch (const SpoolerError&) {
    // A write or end the spooler refused: the document is cancelled with it.
    return false;
  }
}

}  // namespace zvox
