/*
 * Gives a page access to local files and ports and shows the file and colour dialogs. File
 * requests pass through FileReadWriteInLaw, which has GrantedOrAsk look for a stored grant for the
 * page's host and, failing that, lets AskAccessFile ask the user; only then is the file touched.
 * ZvoWait must be set before a request gets that far. Failures surface differently: ReadLocalFile
 * warns, WriteLocalFile returns a text, and the Base64 methods let a FileFailure reach their
 * caller.
 */
#include "common/WaitingUnit.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

#include "common/AskUnit.h"
#include "common/Base64Text.h"
#include "common/Color.h"
#include "common/FileGrant.h"
#include "common/HttpHeader.h"
#include "common/LocalTextFile.h"
#include "common/Messages.h"
#include "common/SetupFolder.h"
#include "common/ZvoMetafile.h"
#include "platform/ini/IniFile.h"
#include "platform/text/TextConversion.h"
#include "platform/ui/MessageService.h"

namespace zvox {
namespace {

// A type of its own lets ReadLocalFile turn file errors into a warning while the logic_error of a
// missing control record still passes through.
class FileFailure : public std::runtime_error {
 public:
  explicit FileFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QString fileNameInvalid() { return LanguageText(u"文件名无效！", u"File name invalid!", u"文件名無效！"); }

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw FileFailure(f.errorString());
  const QByteArray bytes = f.readAll();
  // QFile::readAll returns what it got even when reading fails, so only the error state tells a
  // short read from a complete one.
  if (f.error() != QFileDevice::NoError) throw FileFailure(f.errorString());
  return bytes;
}

// Written to a temporary file in the same folder and renamed over the old one.
void replaceFile(const QString& path, const QByteArray& data) {
  QSaveFile f(path);
  // With the fallback off, open fails when no temporary file can be made, instead of writing into
  // the old file, which a failure could leave half written.
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) throw FileFailure(f.errorString());
  if (f.write(data) != data.size()) {
    const QString error = f.errorString();
    f.cancelWriting();
    throw FileFailure(error);
  }
  // The old file is replaced only here; on every earlier exit it keeps its content.
  if (!f.commit()) throw FileFailure(f.errorString());
}

void appendToFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) throw FileFailure(f.errorString());
  // The flush brings out a late write error, such as a full disk, while it can still be thrown; in
  // the destructor it would be lost.
  if (f.write(data) != data.size() || !f.flush()) throw FileFailure(f.errorString());
}

bool endsWithLineBreak(const QByteArray& body, const QString& encodingName) {
  auto last = [&](char first, char second) {
    QByteArray pair(2, first);
    pair[1] = second;
    return body.endsWith(pair);
  };
  // Two-byte text needs both bytes compared. A line feed is 0A 00 in little-endian order and 00 0A
  // in big-endian, where a test of the last byte alone would also match the character 01 0A.
  if (encodingName == QLatin1String("unicode")) return last('\n', 0) || last('\r', 0);
  if (encodingName == QLatin1String("utf-16be")) return last(0, '\n') || last(0, '\r');
  return body.endsWith('\n') || body.endsWith('\r');
}

}  // namespace

TNormalForm::TNormalForm(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  // A widget with the Qt::Window flag does not inherit its parent's font. Only the family is taken
  // over; the size and style stay the form's own.
  if (owner) {
    QFont f = font();
    f.setFamily(owner->font().family());
    setFont(f);
  }
}

bool TNormalForm::FileReadWriteInLaw(const QString& strFullFileName) {
  if (strFullFileName.isEmpty()) return false;
  // The methods below open the path that GrantKey returns, so the file the user is asked about is
  // the file that is used.
  const QString key = GrantKey(strFullFileName);
  if (!GrantKeyAllowed(key)) return false;
  return GrantedOrAsk(key, true);
}

bool TNormalForm::PortReadWriteInLaw(const QString& portName) {
  // The prefix keeps ports apart from files in the same store, and upper case lets "com1" and
  // "COM1" share one grant.
  const QString key = QStringLiteral("port:") + portName.toUpper();
  if (portName.isEmpty() || !GrantKeyAllowed(key)) return false;
  return GrantedOrAsk(key, false);
}

bool TNormalForm::GrantedOrAsk(const QString& key, bool isFile) {
  if (!ZvoWait) throw std::logic_error("the utility form has no control record");
  // A failed settings folder refuses: the store is never placed elsewhere.
  const QString store = FileAccessSetupsFileName();
  // The store itself is refused as a file, since writing to it could add grants without asking the
  // user.
  if (store.isEmpty() || (isFile && IsConsentStore(key, store))) return false;
  QString host = GetHttpHeader(*ZvoWait).strHost.toLower();
  // Pages without a host share this one section, so a lasting grant given to one holds for the
  // others.
  if (host.isEmpty()) host = QStringLiteral("LocalHtmFile");
  const zvo::ini::IniFile ini(store);
  // Only a stored "1" skips the question; a missing entry or another value leads to the dialog.
  if (ini.readString(host, key) == QLatin1String("1")) return true;
  return AskAccessFile(host, key, store);
}

bool TNormalForm::AskAccessFile(const QString& strHostName, const QString& strFullFileName,
                                const QString& strBaseRightFilename) {
  const zvo::ui::ConsentRequest request = ConsentTexts(VisibleName(strFullFileName), VisibleName(strHostName), this);
  const zvo::ui::ConsentAnswer answer = zvo::ui::messages().askConsent(this, request);
  // Only a lasting yes is stored. A refusal leaves no trace, so the next access asks again.
  if (answer.allowed && answer.always) {
    zvo::ini::IniFile ini(strBaseRightFilename);
    // Not stored is not refused: the access is still granted for this call.
    (void)ini.writeString(strHostName, strFullFileName, QStringLiteral("1"));
  }
  return answer.allowed;
}

QString TNormalForm::ReadLocalFile(const QString& strFullFileName) {
  const QString key = GrantKey(strFullFileName);
  try {
    // Thrown here so that the user sees a reason; FileReadWriteInLaw would turn the same key down
    // without a word.
    if (!key.isEmpty() && !GrantKeyAllowed(key)) throw FileFailure(fileNameInvalid());
    // Consent comes before the test for existence, so a refused file and a missing one both give
    // an empty text.
    if (!FileReadWriteInLaw(strFullFileName) || !QFileInfo(key).isFile()) return {};
    return DecodeTextFile(readAll(key));
  } catch (const FileFailure& e) {
    ShowWarning(QStringLiteral("ReadFile Error\uFF1A") + QString::fromStdString(e.what()));
  }
  return {};
}

QString TNormalForm::WriteLocalFile(const QString& strWriteMode, const QString& strFullFileName, const QString& text) {
  const QString key = GrantKey(strFullFileName);
  try {
    if (!key.isEmpty() && !GrantKeyAllowed(key)) throw FileFailure(fileNameInvalid());
    if (!FileReadWriteInLaw(strFullFileName)) return QStringLiteral("do nothing");
    const bool append = strWriteMode == QLatin1String("1"), prepend = strWriteMode == QLatin1String("2");
    if ((append || prepend) && QFileInfo(key).isFile()) {
      // New text must match what the file holds, so the encoding comes from the old bytes and not
      // from the caller.
      const QByteArray old = readAll(key);
      const QString encodingName = TextEncodingNameOfStart(old.left(2));
      const TextFileEncoding encoding = TextEncodingByName(encodingName);
      // The UTF-8 mark is three bytes long and the name was found from the first two, so the full
      // mark is tested here. A file without it gives 0.
      const int mark = encodingName == QLatin1String("utf-8") ? (old.startsWith("\xEF\xBB\xBF") ? 3 : 0)
                                                               : TextMarkLength(old);
      const QByteArray body = old.mid(mark);
      // The earlier last line keeps its own line, as it would when read.
      const QByteArray lineEnd = EncodeText(QStringLiteral("\r\n"), encoding);
      // Appending "b" to a file holding "a" gives "a", line break, "b", line break; prepending
      // gives the same with the two swapped. An old text that already ends with a break gets no
      // second one.
      const QByteArray closing = !body.isEmpty() && !endsWithLineBreak(body, encodingName) ? lineEnd : QByteArray();
      const QByteArray entry = EncodeText(text, encoding) + lineEnd;
      if (append)
        appendToFile(key, closing + entry);
      else
        replaceFile(key, old.left(mark) + entry + body + closing);
    } else {
      // Here strWriteMode is handed over as an encoding name. Modes "1" and "2" also arrive here
      // when there is no file yet to add to.
      replaceFile(key, EncodeTextLines(SplitTextLines(text), TextEncodingByName(strWriteMode)));
    }
    return QStringLiteral("ok");
  } catch (const std::exception& e) {
    return QStringLiteral("WriteFile Error\uFF1A") + QString::fromStdString(e.what());
  }
}

QString TNormalForm::FileEncodeToBase64String(const QString& strFilename) {
  if (!FileReadWriteInLaw(strFilename)) return {};
  const QString key = GrantKey(strFilename);
  if (!QFileInfo(key).isFile()) {
    ShowWarning(QStringLiteral("File \"") + strFilename + QStringLiteral("\" not exist!"));
    return {};
  }
  // A read error is not caught here, so the caller must be ready for a FileFailure.
  return EncodeBase64Lines(readAll(key));
}

bool TNormalForm::Base64StringDecodeToFile(const QString& strENstring, const QString& strFileName) {
  if (!FileReadWriteInLaw(strFileName)) return false;
  // Base64 uses only ASCII characters, which the ansi encoding carries unchanged. A false result
  // means access was refused; a failed write throws.
  replaceFile(GrantKey(strFileName), DecodeBase64Loose(zvo::text::encode(strENstring, QStringLiteral("ansi"))));
  return true;
}

QWidget* TNormalForm::dialogOwner() {
  // The form itself is never shown: a dialog over it would stand over no window.
  return parentWidget() ? parentWidget() : this;
}

QString TNormalForm::getFileNameByDialog(bool blToOpen, const QString& strOldFileName) {
  zvo::ui::MessageService& ui = zvo::ui::messages();
  // A name that starts like this is a list of file types for the filter; any other text is the
  // proposed file name.
  if (strOldFileName.startsWith(QLatin1Char('.')) || strOldFileName.startsWith(QLatin1String("*."))) {
    QString pattern = strOldFileName;
    // Stars are removed first and then put before each dot, so both spellings end alike:
    // ".bmp;*.JPG" becomes "*.bmp;*.jpg". The second step alone would give "**.JPG".
    pattern.replace(QLatin1String("*."), QLatin1String("."));
    pattern.replace(QLatin1String("."), QLatin1String("*."));
    pattern = pattern.toLower();
    if (!blToOpen) {
      zvo::ui::SaveFileRequest request;
      request.filter = pattern + QLatin1Char('|') + pattern;
      return ui.saveFileName(dialogOwner(), request);
    }
    zvo::ui::OpenFileRequest request;
    // One picture type anywhere in the list is enough. The comparison is case-sensitive and relies
    // on the lower-casing above.
    for (const char* picture : {"*.bmp", "*.jpg", "*.jpeg", "*.ico", "*.emf", "*.wmf", "*.png"})
      request.picture = request.picture || pattern.contains(QLatin1String(picture));
    request.filter = request.picture ? QStringLiteral("All (") + pattern + QStringLiteral(")|") + pattern
                                     : pattern + QLatin1Char('|') + pattern;
    return ui.openFileName(dialogOwner(), request);
  }
  const QString filter = QStringLiteral("all (*.*) file|*.*");
  if (!blToOpen) {
    zvo::ui::SaveFileRequest request;
    request.filter = filter;
    request.proposedName = strOldFileName;
    return ui.saveFileName(dialogOwner(), request);
  }
  zvo::ui::OpenFileRequest request;
  request.filter = filter;
  request.proposedName = strOldFileName;
  return ui.openFileName(dialogOwner(), request);
}

QString TNormalForm::getColorByDialog(const zvo::com::Variant& OldColor) {
  constexpr TColor kDefault = 0x20000000;  // no colour: the dialog's own start
  const TColor old = ValueToColor(OldColor, kDefault, 1);
  // Red sits in the low byte, so 0x000000FF opens the dialog on pure red. The packing at the end
  // reverses this.
  const QColor initial = old == kDefault ? QColor() : QColor(old & 0xFF, (old >> 8) & 0xFF, (old >> 16) & 0xFF);
  const std::optional<QColor> chosen = zvo::ui::messages().chooseColor(dialogOwner(), initial);
  // A cancelled dialog gives an empty text, which differs from black.
  if (!chosen || !chosen->isValid()) return {};
  return ColorToHex(TColor(chosen->red() | chosen->green() << 8 | chosen->blue() << 16));
}

QString GetFileTimeText(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  const QFileInfo info(fileName);
  if (!info.isFile()) return {};
  const QDateTime written = info.lastModified().toLocalTime();
  // A file time on or before this day counts as no time and gives an empty text.
  if (!written.isValid() || written.date() <= QDate(1899, 12, 30)) return {};
  return written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A folder of that name does not count as a file.
bool IsFileExist(const QString& fileName) { return !fileName.isEmpty() && QFileInfo(fileName).isFile(); }

}  // namespace zvox
