#pragma once
// The utility form: local files, base64 of files and the file and colour
// dialogs, each behind the user's consent for the page's host and that file.
// A form that is never shown; a member creates one, sets ZvoWait, calls one
// method and frees it. All of it runs on the interface thread.
#include <QString>
#include <QWidget>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

namespace zvox {

class TNormalForm : public QWidget {
 public:
  explicit TNormalForm(QWidget* owner);

  // Access to the file is granted: stored for the page's host as "1", or
  // allowed in the consent dialog. Refused without a question: an empty name,
  // a name no grant can be keyed by, the consent store itself, or no settings
  // folder. Throws when ZvoWait is not set.
  bool FileReadWriteInLaw(const QString& strFullFileName);
  // The consent dialog for the file; a grant ticked "always" is stored (a
  // failure to store it is ignored).
  // The same consent for a port ("COM1"), keyed "port:COM1" under the page's host.
  bool PortReadWriteInLaw(const QString& portName);
  bool AskAccessFile(const QString& strHostName, const QString& strFullFileName, const QString& strBaseRightFilename);

  // The file's text, every line followed by CR LF; empty when refused or
  // missing. A failure to load shows "ReadFile Error：" and answers empty.
  QString ReadLocalFile(const QString& strFullFileName);
  // "ok", "do nothing" (refused) or "WriteFile Error：" and the failure. Mode
  // "1" appends and "2" prepends to an existing file in its own encoding;
  // other modes replace the file in the encoding they name. Replacing goes
  // through a temporary file in the same folder, so a failed write leaves the
  // old file as it was.
  QString WriteLocalFile(const QString& strWriteMode, const QString& strFullFileName, const QString& text);

  // Base64 of the file's bytes, CR LF after every 76 characters; empty when
  // refused; a missing file shows a warning. Other failures throw.
  QString FileEncodeToBase64String(const QString& strFilename);
  // Decodes the text into the file (created or replaced); false when refused.
  bool Base64StringDecodeToFile(const QString& strENstring, const QString& strFileName);

  // The chosen full file name, or empty when cancelled. A previous value that
  // begins with "." or "*." is a filter pattern. The file and colour dialogs
  // belong to the form's owner (the form when it has none).
  QString getFileNameByDialog(bool blToOpen, const QString& strOldFileName);
  // "#RRGGBB" of the chosen colour, or empty when cancelled.
  QString getColorByDialog(const zvo::com::Variant& OldColor);

  TZvoRec* ZvoWait = nullptr;

 private:
  QWidget* dialogOwner();
  bool GrantedOrAsk(const QString& key, bool isFile);
};

// GET_FILE_TIME: the last write time in local time as "yyyy-mm-dd hh:mm:ss";
// empty for a folder, a missing file or a time before 30 December 1899.
QString GetFileTimeText(const QString& fileName);
// IS_FILE_EXIST: a file (not a folder), a link counting when its target exists.
bool IsFileExist(const QString& fileName);

}  // namespace zvox
