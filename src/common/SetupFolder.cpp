/*
 * Turns a settings root into a folder inside the settings base, and builds the INI file names and
 * small INI reads and writes on top of it. SetupFolderPath only computes and checks the path;
 * GetSetupRootDir calls it, creates the folder and checks again, and the file-name routines go
 * through the latter. An empty string is how a refusal or a failure travels up, so callers test
 * for it before appending a file name. Task names are encoded before they become part of a file
 * name.
 */
#include "common/SetupFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "platform/ini/IniFile.h"
#include "common/Messages.h"
#include "platform/registry/Registry.h"

namespace zvox {
namespace {

const QString kMakerFolder = QStringLiteral("Quillmarsh");

// The root's pieces (split at "\" and "/", empty pieces dropped) appended to the folder.
QString appendPieces(QString folder, QStringView rest) {
  static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
  // With an empty folder the result starts at "/": "\a//b" gives "/a/b". Pieces such as ".." are
  // kept here and resolved by cleanPath in SetupFolderPath.
  for (const QString& piece : rest.toString().split(separators, Qt::SkipEmptyParts)) folder += QLatin1Char('/') + piece;
  return folder;
}

// Compares text only and expects path to be cleaned already. The added slash makes the match end
// at a whole name: "/opt/app" holds "/opt/app/x" but not "/opt/apple". An empty folder holds
// nothing.
bool within(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString dir = QDir::cleanPath(folder);
  return path == dir || path.startsWith(dir.endsWith(u'/') ? dir : dir + u'/');
}

// The deepest folder of path that exists, as the kernel resolves it (links
// followed); "/" at the least.
QString resolvedExistingPart(QString path) {
  // Drops one name at a time: if only "/opt" exists, "/opt/a/b" becomes "/opt/a", then "/opt",
  // which is returned resolved.
  while (path.size() > 1) {
    const QFileInfo info(path);
    if (info.exists()) return info.canonicalFilePath();
    const qsizetype slash = path.lastIndexOf(u'/');
    path = slash <= 0 ? QStringLiteral("/") : path.left(slash);
  }
  return QStringLiteral("/");
}

// Inside the base also as the kernel sees it: no link on the way leads out.
bool resolvesWithin(const QString& folder, const QString& base) {
  // The base is resolved too, since it may itself lie behind a link and a resolved folder would
  // then not match its unresolved text. If the base does not exist yet, a folder under it reduces
  // to the same existing ancestor and passes.
  const QString resolvedBase = resolvedExistingPart(base);
  return within(resolvedExistingPart(folder), resolvedBase);
}

// "%" is not kept, so a literal one becomes "%25" and cannot be confused with an encoded byte.
bool keepInName(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
  if (c == U' ' || c == U'-' || c == U'_' || c == U'.') return true;
  return (c >= 0x3040 && c <= 0x30FF)       // kana
         || (c >= 0x3400 && c <= 0x4DBF)    // ideographs, extension A
         || (c >= 0x4E00 && c <= 0x9FFF)    // unified ideographs
         || (c >= 0xAC00 && c <= 0xD7A3)    // Hangul syllables
         || (c >= 0xF900 && c <= 0xFAFF)    // compatibility ideographs
         || (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographic planes
}

QString percentEncoded(char32_t c) {
  QString out;
  // The cast to uchar matters where char is signed: byte 0xC3 would otherwise widen to a huge
  // number. "/" gives "%2F" and "é" gives "%C3%A9".
  for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
    out += u'%' + QStringLiteral("%1").arg(uint(static_cast<uchar>(byte)), 2, 16, QLatin1Char('0')).toUpper();
  return out;
}

}  // namespace

QString RegistryString(const QString& keyPath, const QString& valueName) {
  return zvo::registry::readValue(keyPath, valueName);
}

QString SetupBaseDir() {
  // Trailing separators go because callers append their own; the loop stops at one character so
  // that a base of "/" survives.
  QString base = RegistryString(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion"),
                                QStringLiteral("ProgramFilesDir"))
                     .trimmed();
  while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\'))) base.chop(1);
  return base;
}

QString SetupFolderPath(const QString& root, const QString& subFolder) {
  const QString r = root.trimmed();
  const QString base = SetupBaseDir();
  if (r.isEmpty()) {
    if (base.isEmpty()) return {};
    QString folder = QDir::cleanPath(base + u'/' + kMakerFolder + u'/' + GetProductName());
    if (!subFolder.isEmpty()) folder += u'/' + subFolder;
    return folder;
  }
  // There are no drives here: a drive's path is read from the one file-system root.
  const bool drive = r.size() >= 2 && r[1] == u':';
  const bool absolute = drive || r.startsWith(u'/') || r.startsWith(u'\\');
  if (!absolute && base.isEmpty()) return {};
  // ".." is resolved before the containment test, so with the base "/opt/p" the root "../x"
  // becomes "/opt/x" and is refused, while "D:\opt\p\a" becomes "/opt/p/a" and passes the text
  // test.
  const QString folder = QDir::cleanPath(appendPieces(absolute ? QString() : base, QStringView(r).mid(drive ? 2 : 0)));
  // A root such as "/" or "D:" has no pieces and leaves an empty path, which stands for the
  // file-system root.
  const QString built = folder.isEmpty() ? QStringLiteral("/") : folder;
  // A page's root stays inside the settings base, also through links.
  return within(built, base) && resolvesWithin(built, base) ? built : QString();
}

// A blank root is allowed even when no base is known, so true does not promise that a folder can
// be had.
bool SetupRootAllowed(const QString& root) { return root.trimmed().isEmpty() || !SetupFolderPath(root).isEmpty(); }

QString GetSetupRootDir(const QString& root, const QString& subFolder) {
  const QString folder = SetupFolderPath(root, subFolder);
  if (folder.isEmpty()) return {};
  // The result of mkpath is not used; the isDir test at the end decides instead.
  QDir().mkpath(folder);
  const QString base = SetupBaseDir();
  // Repeated after creation because the first check could resolve only the part that existed then.
  // The default folder skips this check.
  if (!root.trimmed().isEmpty() && !resolvesWithin(folder, base)) return {};
  return QFileInfo(folder).isDir() ? folder : QString();
}

QString FileAccessSetupsFileName() {
  const QString folder = GetSetupRootDir(QString());
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/FileAccessSetups.ini");
}

std::shared_ptr<zvo::ini::IniFile> OpenIniFile(const QString& fileName) {
  if (fileName.trimmed().isEmpty()) return nullptr;
  return std::make_shared<zvo::ini::IniFile>(fileName);
}

QString ReadIniString(const zvo::ini::IniFile* ini, const QString& fileName, const QString& section,
                      const QString& key) {
  if (!ini || fileName.isEmpty() || !QFileInfo::exists(fileName)) return {};
  return ini->readString(section, key, QString());
}

bool WriteIniString(zvo::ini::IniFile* ini, const QString& section, const QString& key, const QString& value) {
  return ini && ini->writeString(section, key, value);
}

QString ReadTaskIniString(const QString& section, const QString& key, const TprnSetup& setup) {
  return ReadIniString(setup.theINIFile.get(), setup.strIniFileName, section, key);
}

bool DeleteFileIfExists(const QString& fileName) {
  const QFileInfo info(fileName);
  // exists() follows links and is false for a dangling one, so isSymLink is needed to notice that
  // the name is still taken. A second QFileInfo is made after the removal because the first may
  // hold cached answers.
  if (!info.exists() && !info.isSymLink()) return true;
  QFile::remove(fileName);
  const QFileInfo after(fileName);
  return !after.exists() && !after.isSymLink();
}

QString CustmSetupValue(bool write, const QString& root, const QString& section, const QString& key,
                        const QString& value) {
  // This creates the folder even when the call only reads.
  const QString folder = GetSetupRootDir(root);
  if (folder.isEmpty()) return {};
  const QString fileName = folder + QStringLiteral("/CustmSetup.ini");
  zvo::ini::IniFile ini(fileName);
  if (write) {
    WriteIniString(&ini, section, key, value);  // a lost write is not reported
    return {};
  }
  return ReadIniString(&ini, fileName, section, key);
}

QString SafeFileNamePart(const QString& name) {
  // Works on whole code points, so a character stored as a surrogate pair is kept or encoded as
  // one. "A/B" becomes "A%2FB", and ".." becomes "%2E%2E" and so cannot name the parent folder.
  const QList<uint> codes = name.toUcs4();
  const bool onlyDots = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.'; });
  QString out;
  for (const uint c : codes) {
    const char32_t code = static_cast<char32_t>(c);
    if (!onlyDots && keepInName(code))
      out += QString::fromUcs4(&code, 1);
    else
      out += percentEncoded(code);
  }
  return out;
}

QString GetPrintIniFileName(bool design, const QString& root, const QString& taskName) {
  const QString name = taskName.trimmed();
  // Tested before the folder is asked for, so a blank name creates nothing on disk.
  if (name.isEmpty()) return {};
  const QString folder = GetSetupRootDir(root);
  if (folder.isEmpty()) return {};
  return folder + (design ? QStringLiteral("/PrintDesigns_") : QStringLiteral("/PrintSetups_")) +
         SafeFileNamePart(name) + QStringLiteral(".ini");
}

Variant GET_PRINT_INIFFNAME_Value(TZvoRec& rec, const Variant& taskName) {
  const QString name = taskName.isEmptyOrNull() ? QString() : taskName.toText();
  return Variant(GetPrintIniFileName(false, rec.strLogoRootDir, name));
}

}  // namespace zvox
