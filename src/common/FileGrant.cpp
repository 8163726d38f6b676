/*
 * Reduces a file name to one canonical key, so that different spellings of a path and links to it
 * compare equal. GrantKey yields the key or an empty text when there is none, and GrantKeyAllowed
 * turns the empty one down.
 */
#include "common/FileGrant.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zvox {

bool HasControlCharacters(const QString& name) {
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

QString VisibleName(const QString& name) {
  QString out;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool direction = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                           (u >= 0x2066 && u <= 0x2069);
    if (direction || c.category() == QChar::Other_Control)
      out += QStringLiteral("\\u") + QString::number(uint(u), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

QString CanonicalTarget(const QString& name) {
  // No lexical clean-up: "sub/../x" is resolved the kernel's way, through what "sub" is.
  const QString path = QDir::isAbsolutePath(name) ? name : QDir::currentPath() + QLatin1Char('/') + name;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // Only the folder is resolved, since the file itself may not exist yet. The folder must exist,
  // or the result is empty.
  const QString folder = QFileInfo(slash <= 0 ? QStringLiteral("/") : path.left(slash)).canonicalFilePath();
  if (folder.isEmpty()) return {};
  return (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + path.mid(slash + 1);
}

QString GrantKey(const QString& name) {
  if (name.isEmpty()) return {};
  QFileInfo info(name);
  if (info.exists()) {
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
  }
  // A link to nothing yet: a write creates its target, so the target is the key.
  QString path = name;
  // The limit ends a circle of links; a name that is still a link afterwards gets no key.
  for (int hops = 0; info.isSymLink() && hops < 40; ++hops) {
    path = info.symLinkTarget();
    info = QFileInfo(path);
  }
  if (info.isSymLink()) return {};
  return CanonicalTarget(path);
}

bool GrantKeyAllowed(const QString& key) {
  if (key.isEmpty() || HasControlCharacters(key)) return false;
  for (const QChar c : key)
    if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']')) return false;
  return true;
}

namespace {

bool sameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
  // Device and inode together identify a file, so hard links match too. stat follows symbolic
  // links.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool IsConsentStore(const QString& key, const QString& storeFileName) {
  // The store's bare name is enough, in any folder and any letter case. The name checks also work
  // when neither file exists, where comparing inodes cannot.
  if (QFileInfo(key).fileName().compare(QFileInfo(storeFileName).fileName(), Qt::CaseInsensitive) == 0) return true;
  if (key.compare(storeFileName, Qt::CaseInsensitive) == 0) return true;
  return sameFile(key, storeFileName);
}

}  // namespace zvox
