#pragma once
#include <QString>
#include <QStringList>

#include "platform/ini/IniDocument.h"

namespace zvo::ini {

// A profile (INI) file with the Windows profile rules: sections and keys compare without case,
// the first of repeated names wins, order and comments are kept on rewrite, and a missing file
// reads as empty. Reading never creates the file.
//
// Every call reads the file as it is on disk now, so another IniFile (or another program) writing
// the same file is seen at once; the parsed content is reused while the bytes are unchanged.
//
// Writes rewrite the whole file at once through a temporary file that is renamed over it, so a
// crash leaves either the old or the new file. They return false, and change nothing, when:
// the folder is missing (it is not created) or not writable, the file exists but cannot be read
// (rewriting it would lose its content), a name is empty, a section name holds ']' or a key '=',
// or a name or value holds a line break (it would break the file into other lines).
// How readInteger reads a value: a decimal number with an optional sign, in range.
std::optional<int> parseInteger(const QString& text);

class IniFile {
 public:
  explicit IniFile(QString fileName);

  const QString& fileName() const { return fileName_; }

  // The key's value without surrounding blanks; the default when the key is missing.
  QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  [[nodiscard]] bool writeString(const QString& section, const QString& key, const QString& value);

  // A decimal number with an optional sign; anything else, or out of range, gives the default.
  int readInteger(const QString& section, const QString& key, int defaultValue) const;
  [[nodiscard]] bool writeInteger(const QString& section, const QString& key, int value);

  // Stored as "1" or "0"; any non-zero number reads as true, anything unreadable as the default.
  bool readBool(const QString& section, const QString& key, bool defaultValue) const;
  [[nodiscard]] bool writeBool(const QString& section, const QString& key, bool value);

  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;
  QStringList readSection(const QString& section) const;  // key names in file order
  QStringList readSections() const;                        // section names in file order

  // Removes every section of the name / every line of the key in the section seen.
  // Nothing to remove is success and leaves the file untouched (a missing file stays missing).
  [[nodiscard]] bool eraseSection(const QString& section);
  [[nodiscard]] bool deleteKey(const QString& section, const QString& key);

 private:
  enum class State { Missing, Loaded, Unreadable };
  const IniDocument& document() const;  // reads the file, parses it again when it changed
  bool save(const IniDocument& doc);

  QString fileName_;
  mutable IniDocument doc_;
  mutable QByteArray bytes_;  // what doc_ was parsed from
  mutable State state_ = State::Missing;
};

}  // namespace zvo::ini
