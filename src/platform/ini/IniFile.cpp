/*
 * Gives typed access to a profile file that is read from disk again on each call, so changes made
 * by others are seen. Reads go through document(), which parses only when the bytes differ from
 * the cached ones. Writes change a copy of that document and pass it to save, which replaces the
 * file and then the cache, so a failed save leaves the cache as it was. An unreadable file reads
 * as empty but refuses edits, as saving would replace content that was never seen.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>

namespace zvo::ini {
namespace {

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// Refuses names that would break the line format: a key "a=b" would be read back as key "a", and a
// line break would split the entry in two.
bool validNames(const QString& section, const QString& key) {
  const QString s = section.trimmed(), k = key.trimmed();
  return !s.isEmpty() && !k.isEmpty() && !s.contains(u']') && !k.contains(u'=') && !hasLineBreak(s) &&
         !hasLineBreak(k);
}

}  // namespace

// Takes the text only as a whole: "+5" gives 5, while "+-5", "12abc", " 5", an empty text and
// 2147483648, which does not fit a 32-bit int, give no value. Characters outside Latin-1 become
// '?' and fail as well.
std::optional<int> parseInteger(const QString& text) {
  const QByteArray digits = text.toLatin1();
  const char* first = digits.constData();
  const char* last = first + digits.size();
  if (first != last && *first == '+') {  // from_chars takes '-' but not '+'
    ++first;
    if (first != last && *first == '-') return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value, 10);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

// Sets state_ along with the result, so callers that edit must test it after this call. The
// returned reference is to the cache, which the next call may overwrite.
const IniDocument& IniFile::document() const {
  QFile file(fileName_);
  if (fileName_.isEmpty() || !file.exists()) {
    state_ = State::Missing;
    bytes_.clear();
    doc_ = IniDocument();
    return doc_;
  }
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  // Covers both a failed open and a read that broke off, so a partial file is never parsed.
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    state_ = State::Unreadable;
    bytes_.clear();
    doc_ = IniDocument();
    return doc_;
  }
  // After a missing or unreadable phase the cache is empty, so the text is parsed whatever the
  // bytes are.
  if (state_ != State::Loaded || bytes != bytes_) {
    doc_ = IniDocument::parse(bytes);
    bytes_ = bytes;
    state_ = State::Loaded;
  }
  return doc_;
}

bool IniFile::save(const IniDocument& doc) {
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = doc.serialize();
  if (file.write(bytes) != bytes.size() || !file.commit()) return false;
  // Storing the written bytes with the document lets the next read match them and skip parsing.
  doc_ = doc;
  bytes_ = bytes;
  state_ = State::Loaded;
  return true;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
  return document().value(section, key).value_or(defaultValue);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  if (!validNames(section, key) || hasLineBreak(value)) return false;
  IniDocument doc = document();
  // Only Unreadable stops the write; a Missing file starts from an empty document and is created
  // by save.
  if (state_ == State::Unreadable) return false;
  doc.setValue(section, key, value);
  return save(doc);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
  const auto text = document().value(section, key);
  if (!text) return defaultValue;
  // The default also stands in for a value that is present but is not an integer.
  return parseInteger(*text).value_or(defaultValue);
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
  // Any integer other than 0 is true. A word such as "true" is no integer and gives the default.
  return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
  return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const { return document().hasSection(section); }

bool IniFile::valueExists(const QString& section, const QString& key) const {
  return document().value(section, key).has_value();
}

QStringList IniFile::readSection(const QString& section) const { return document().keyNames(section); }

QStringList IniFile::readSections() const { return document().sectionNames(); }

bool IniFile::eraseSection(const QString& section) {
  IniDocument doc = document();
  if (state_ == State::Unreadable) return false;
  // Nothing to remove counts as success and leaves the file unwritten, so a missing file is not
  // created here.
  if (!doc.removeSection(section)) return true;
  return save(doc);
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
  IniDocument doc = document();
  if (state_ == State::Unreadable) return false;
  if (!doc.removeKey(section, key)) return true;
  return save(doc);
}

}  // namespace zvo::ini
