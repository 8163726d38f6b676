// The task holder's printers, paper names and raw data, over the process's
// printer object.
#include <QCoreApplication>
#include <QThread>
#include <stdexcept>

#include "common/Messages.h"
#include "task/PSetupFormUnit.h"
#include "printers/ExtraPrinterUnit.h"
#include "printers/PrintOptions.h"
#include "platform/text/TextConversion.h"
#include "common/TextFont.h"
#include "common/WaitMessageUnit.h"

namespace zvox {
namespace {

// Answers script questions about printers and changes the task's printer, working on the
// process-wide PrinterObject and the settings in ZvoMain->SData. A printer comes in as an index or
// a name, and the chosen one is stored as intPrintIndex, one higher than its index, so index 0 is
// kept as 1. Setting a printer stores the choice first and then probes it, with an optional wait
// for a network printer. Raw data goes the other way: the stored setting selects the printer, the
// command is turned into bytes and these are sent under the printer's name.
QString textOf(const Variant& v) { return v.isEmptyOrNull() ? QString() : v.toText(); }

QString withoutBackslashes(QString s) { return s.remove(QLatin1Char('\\')); }

// Languages 2 and 3 share the traditional wording; 1 is English, and the other values fall through
// to simplified Chinese in the text helpers here.
bool traditional() { return intLanguage == 2 || intLanguage == 3; }

QString noPrinterText() {
  if (intLanguage == 1) return QStringLiteral("No printer!");
  return traditional() ? QStringLiteral("無印表機！") : QStringLiteral("无打印机！");
}

// The scope starts at -1 because getPrinterName takes -1 as the default printer. With 3 printers,
// index 5 gives the scope -1..2.
QString outOfRangeText(int index, int count) {
  const QString n = QString::number(index), last = QString::number(count - 1);
  if (intLanguage == 1) return QStringLiteral("NO.") + n + QStringLiteral(" printer no exist(number scope:-1..") + last + u')';
  if (traditional()) return n + QStringLiteral("號印表機不存在(編號範圍：-1..") + last + u')';
  return n + QStringLiteral("号打印机不存在(编号范围：-1..") + last + u')';
}

QString printerNotExistText(const QString& text) {
  const QString q = QLatin1Char('"') + text + QLatin1Char('"');
  if (intLanguage == 1) return QStringLiteral("Printer") + q + QStringLiteral(" is not exist!");
  return (traditional() ? QStringLiteral("印表機") : QStringLiteral("打印机")) + q + QStringLiteral("不存在");
}

// The suffixes of GET_PRINTER_NAME in the order they are tried; the position is the property code.
constexpr const char* kSuffixes[] = {":printername", ":drivername",     ":portname",      ":orientation",
                                     ":papersize",   ":paperlength",    ":paperwidth",    ":copies",
                                     ":defaultsource", ":printquality", ":color",         ":duplex",
                                     ":formname",    ":comment",        ":driverversion"};

// One probe of a printer: select it and go back to the selection before.
bool selectAndBack(int index) {
  try {
    // The present index must be read before the probe, or there is nothing to go back to. A throw
    // from either select counts as a failed probe.
    const int32_t before = PrinterObject::instance().index();
    SelectPrinterIndexChecked(index);
    SelectPrinterIndexChecked(before);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

QByteArray ansiBytes(const QString& text) { return zvo::text::encode(text, QStringLiteral("ansi")); }

// Low byte first and no byte order mark: "A" becomes 41 00. A character outside the basic plane is
// two QChars and so gives four bytes.
QByteArray utf16le(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xff));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

QByteArray rawBytes(const QString& command, const QString& encoding) {
  // The name is searched for known words, so it may carry other text around them; a blank name
  // means ANSI.
  const QString name = encoding.toLower();
  QByteArray bytes;
  if (name.contains(QLatin1String("utf-8"))) bytes = command.toUtf8();
  else if (name.contains(QLatin1String("unicode"))) bytes = utf16le(command);
  else if (name.trimmed().isEmpty() || name.contains(QLatin1String("ansi"))) bytes = ansiBytes(command);
  else if (name.contains(QLatin1String("gbk"))) bytes = zvo::text::encode(command, QStringLiteral("936"));
  else if (name.contains(QLatin1String("euc-jp"))) bytes = zvo::text::encode(command, QStringLiteral("20932"));
  else {
    // A name not listed above goes to the converter as written, trimmed. If it is refused as an
    // invalid argument, ANSI is used; other exceptions pass on to the caller.
    try {
      bytes = zvo::text::encode(command, encoding.trimmed());
    } catch (const std::invalid_argument&) {
      bytes = ansiBytes(command);
    }
  }
  // No bytes from a text that has characters means the conversion gave nothing, so ANSI is tried.
  // An empty command stays empty.
  if (bytes.isEmpty() && !command.isEmpty()) bytes = ansiBytes(command);
  return bytes;
}

}  // namespace

int TPSetupForm::getPrintersCount() { return InstalledPrinterCount(); }

QString TPSetupForm::getPrinterName(const Variant& oPrinterIndex) {
  QString result;
  try {
    const int count = getPrintersCount();
    if (count <= 0) {
      ShowWarning(noPrinterText());
      return result;
    }
    const QString given = textOf(oPrinterIndex);
    // A blank argument asks for the default printer. The warnings below still quote the text as
    // given.
    const QString text = given.trimmed().isEmpty() ? QStringLiteral("-1") : given;
    int code = 0, index = 0;
    // A plain number keeps code 0, the printer's name, so "2" and "2:printername" ask for the same
    // thing.
    if (IsIntegerText(text)) {
      index = text.trimmed().toInt();
    } else {
      const QString lower = text.toLower();
      code = -1;
      for (int i = 0; i < int(std::size(kSuffixes)); ++i)
        if (lower.contains(QLatin1String(kSuffixes[i]))) {
          code = i;
          break;
        }
      QString rest = text;
      // What is left after taking out the suffix must be a whole number. "2:PortName" gives code 2
      // and rest "2"; ":portname" alone leaves an empty rest.
      if (code >= 0) rest.remove(QLatin1String(kSuffixes[code]), Qt::CaseInsensitive);
      if (code < 0 || !IsIntegerText(rest)) {
        ShowWarning(QStringLiteral("Invalid Parameter:") + given);
        return result;
      }
      index = rest.trimmed().toInt();
    }
    if (index < -1 || index >= count) {
      ShowWarning(outOfRangeText(index, count));
      return result;
    }
    const QString name =
        index == -1 ? GetDefaultPrinterName() : PrinterObject::instance().printers().value(index);
    // Just the printer name loses its backslashes: a share \\srv\HP reads srvHP. The other
    // properties are looked up with the full name.
    if (code == 0) result = withoutBackslashes(name);
    else result = GetPrinterInfoField(code, name);
  } catch (const std::exception&) {
    // The result stays as it is.
  }
  return result;
}

bool TPSetupForm::setPrinterIndex(const Variant& oIndexOrName) {
  try {
    const QString text = textOf(oIndexOrName);
    const int32_t index = PrinterIndexOf(text);
    if (index >= 0) {
      // Stored before the probe, so the task keeps the new index even when the printer does not
      // answer and the result is false.
      ZvoMain->SData.intPrintIndex = index + 1;
      if (!tryNetPrinterSelect(index)) return false;
      // A successful choice locks the printer; setPrinterIndexA or RESELECT_PRINTER must come
      // afterwards to unlock it.
      ZvoMain->SData.blPrintIndexCanModi = false;
      return true;
    }
    ShowWarning(printerNotExistText(text));
  } catch (const std::exception&) {
  }
  return false;
}

bool TPSetupForm::setPrinterIndexA(const Variant& oIndexOrName) {
  const bool result = setPrinterIndex(oIndexOrName);
  // Has to follow the call, which clears this flag on success.
  if (result) ZvoMain->SData.blPrintIndexCanModi = true;
  return result;
}

bool TPSetupForm::tryNetPrinterSelect(int intIndex) {
  try {
    // Two quick attempts come before the user is disturbed. With blTryLinkPrinterNoAlert set,
    // their failure is final.
    if (selectAndBack(intIndex) || selectAndBack(intIndex)) return true;
    if (ZvoMain->SData.blTryLinkPrinterNoAlert) return false;
    const QString question = intLanguage >= 1 && intLanguage <= 3
                                 ? QStringLiteral("Selected (network)Printer is not OK,now waiting?")
                                 : QStringLiteral("所选(网络)打印设备没准备好，继续等待吗？");
    if (!AskOkCancel(question)) return false;
    TWaitMessageForm* wait = ZvoMain->WtMessage;
    if (!wait) return false;
    wait->ShowByID(QString(), 10, 0, 0, 0);
    // The user ends the wait by closing the window; messages run between attempts.
    while (wait->Visible()) {
      if (selectAndBack(intIndex)) {
        wait->NormalClose();
        return true;
      }
      wait->StepIt();
      QCoreApplication::processEvents();
      // The events just handled may have closed the window, so it is tested again to leave without
      // one more pause.
      if (!wait->Visible()) break;
      QThread::msleep(100);
    }
  } catch (const std::exception&) {
  }
  return false;
}

int TPSetupForm::SelectPrinter() {
  try {
    int32_t copies = 0;
    bool collate = true;
    const int32_t index = ChoosePrinterByDialog(this, &copies, &collate);
    if (index < 0) return -1;
    // Selecting comes before storing: if it throws, the task's settings are untouched and the
    // result is -1.
    SelectPrinterIndexChecked(index);
    TprnSetup& d = ZvoMain->SData;
    d.intPrintIndex = index + 1;
    d.intPrintCopies = copies;
    d.intNOCollate = collate ? 0 : 1;
    d.blPrintIndexOnceSelected = true;
    return index;
  } catch (const std::exception&) {
    return -1;
  }
}

QString TPSetupForm::getPageSizeList(const Variant& oPrinterIndex, const QString& strPlit) {
  QString text = textOf(oPrinterIndex);
  // Blank is resolved as "-1". A negative result from the lookup gives an empty list without a
  // warning.
  if (text.trimmed().isEmpty()) text = QStringLiteral("-1");
  const int32_t index = PrinterIndexOf(text);
  if (index < 0) return {};
  return GetPaperNames(PrinterObject::instance().printers().value(index), strPlit);
}

bool TPSetupForm::PrintRawData(const QString& strCommand) {
  try {
    PrinterObject& po = PrinterObject::instance();
    const int32_t index = GetPrinterIndex(ZvoMain->SData);
    // With a negative index the printer object's current selection is used as it stands.
    if (index >= 0) SelectPrinterIndexChecked(index);
    QString name = po.printers().value(po.index());
    // Printer entries may carry a port, and the spooler is given the name alone: "Laser on LPT1:"
    // is cut to "Laser".
    const qsizetype on = name.indexOf(QLatin1String(" on "));
    if (on >= 0) name.truncate(on);
    const QString title = QStringLiteral("SendRawData:") + strCommand.trimmed().left(50);
    const QByteArray bytes = rawBytes(strCommand, ZvoMain->SData.strSendRawDataEncode);
    int32_t openError = 0;
    if (SendRawDataToPrinter(name, title, bytes, &openError)) return true;
    // A failed send with no open error returns false silently; the message is just for a printer
    // that could not be opened.
    if (openError != 0) ShowWarning(QStringLiteral("Selected printer no exist!ErrorID:") + QString::number(openError));
    return false;
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SEND_PRINT_RAWDATA Error:") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zvox
