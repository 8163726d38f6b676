/*
 * Splits a profile text into lines, tags each as section header, key or other, and answers lookups
 * by scanning that list. A section is not stored as a unit: it is the run of lines from its header
 * to the next one, so edits simply insert, replace or erase lines. Each line keeps its raw bytes
 * beside the parsed name and value; serialize uses only the former and lookups only the latter, so
 * the two must be set together.
 */
#include "platform/ini/IniDocument.h"

#include <QSet>

#include <algorithm>

namespace zvo::ini {
namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Keeps the spelling that came first; a later one that differs only in case is dropped.
void appendDistinct(QStringList& names, const QString& name) {
  for (const QString& n : names)
    if (sameName(n, name)) return;
  names.append(name);
}

}  // namespace

IniDocument IniDocument::parse(const QByteArray& bytes) {
  IniDocument doc;
  QByteArray text = bytes;
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  // Splitting an empty text would give one empty row, which serialize would write back as a blank
  // line.
  if (text.isEmpty()) return doc;
  QList<QByteArray> rows = text.split('\n');
  // "a\nb\n" splits into "a", "b" and an empty row that stands for no line.
  if (rows.size() > 1 && rows.last().isEmpty()) rows.removeLast();  // the final line end
  if (rows.first().endsWith('\r')) doc.lineEnd_ = "\r\n";

  bool inSection = false;  // lines before the first header belong to no section
  for (QByteArray& row : rows) {
    if (row.endsWith('\r')) row.chop(1);
    Line line;
    line.raw = row;
    const QString t = QString::fromUtf8(row).trimmed();
    if (t.startsWith(u'[')) {
      // The last bracket closes the name, so "[a]b]" is named "a]b"; without a closing bracket the
      // rest of the line is the name.
      const qsizetype close = t.lastIndexOf(u']');
      line.kind = Kind::Section;
      line.name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
      inSection = true;
    } else if (inSection && !t.startsWith(u';')) {
      const qsizetype eq = t.indexOf(u'=');
      // A line without '=' or starting with it stays Other. Only the first '=' separates, so
      // "a=b=c" is key "a" with value "b=c".
      if (eq > 0) {
        line.name = t.left(eq).trimmed();
        line.value = t.mid(eq + 1).trimmed();
        if (!line.name.isEmpty()) line.kind = Kind::Key;
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

// Ends every line, including a last one that was read without a line end.
QByteArray IniDocument::serialize() const {
  QByteArray out;
  for (const Line& line : lines_) {
    out += line.raw;
    out += lineEnd_;
  }
  return out;
}

IniDocument::Line IniDocument::sectionLine(const QString& name) {
  return Line{Kind::Section, ('[' + name + ']').toUtf8(), name, {}};
}

// The raw line takes the value as given while the stored one is trimmed, so a lookup gives the
// same answer before and after the file is read again.
IniDocument::Line IniDocument::keyLine(const QString& name, const QString& value) {
  return Line{Kind::Key, (name + '=' + value).toUtf8(), name, value.trimmed()};
}

int IniDocument::firstSection(const QString& section) const {
  const QString name = section.trimmed();
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, name)) return int(i);
  return -1;
}

// Expects a valid header index. For the last section the result is the number of lines.
int IniDocument::sectionEnd(int header) const {
  size_t i = size_t(header) + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return int(i);
}

// Call only with a header that was found; -1 would make the search start at the top of the file.
int IniDocument::keyIndex(int header, const QString& key) const {
  const QString name = key.trimmed();
  const int end = sectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, name)) return i;
  return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
  const int header = firstSection(section);
  if (header < 0) return std::nullopt;
  const int i = keyIndex(header, key);
  if (i < 0) return std::nullopt;
  return lines_[i].value;
}

bool IniDocument::hasSection(const QString& section) const { return firstSection(section) >= 0; }

QStringList IniDocument::sectionNames() const {
  QStringList names;
  for (const Line& line : lines_)
    if (line.kind == Kind::Section) appendDistinct(names, line.name);
  return names;
}

QStringList IniDocument::keyNames(const QString& section) const {
  QStringList names;
  const int header = firstSection(section);
  if (header < 0) return names;
  const int end = sectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key) appendDistinct(names, lines_[i].name);
  return names;
}

std::optional<QString> IniDocument::Section::value(const QString& key) const {
  const QString name = key.trimmed();
  for (const auto& [k, v] : values)
    if (sameName(k, name)) return v;
  return std::nullopt;
}

std::vector<IniDocument::Section> IniDocument::sections() const {
  std::vector<Section> list;
  // Names in plain ASCII are found by their lower case among the ASCII ones; every other pairing
  // goes through the lookups' own comparison (the others are rare).
  QSet<QString> asciiSeen;
  QStringList othersSeen;
  auto taken = [&](const QString& name) {
    // Checked for ASCII names too, since a name outside ASCII can equal one without case: the
    // Kelvin sign U+212A matches "k".
    for (const QString& other : othersSeen)
      if (sameName(other, name)) return true;
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 128; });
    if (ascii) {
      const QString lower = name.toLower();
      if (asciiSeen.contains(lower)) return true;
      asciiSeen.insert(lower);
      return false;
    }
    // The list holds all names accepted so far, so this also finds an ASCII name that matches.
    for (const Section& s : list)
      if (sameName(s.name, name)) return true;
    othersSeen << name;
    return false;
  };
  Section* current = nullptr;  // null inside a later section of a name already taken
  for (const Line& line : lines_) {
    if (line.kind == Kind::Section) {
      current = nullptr;
      if (taken(line.name)) continue;
      list.push_back({line.name, {}});
      // Valid only until the next push_back, which may move the sections; current is reset at each
      // header before that can happen.
      current = &list.back();
    } else if (line.kind == Kind::Key && current && !current->value(line.name)) {
      current->values.emplace_back(line.name, line.value);
    }
  }
  return list;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
  const int header = firstSection(section);
  if (header < 0) {
    lines_.push_back(sectionLine(section.trimmed()));
    lines_.push_back(keyLine(key.trimmed(), value));
    return;
  }
  const int i = keyIndex(header, key);
  if (i >= 0) {
    lines_[i] = keyLine(lines_[i].name, value);  // the stored spelling of the key stays
    return;
  }
  // After the section's last key, so trailing comments and blank lines stay behind the keys.
  int at = header + 1;
  const int end = sectionEnd(header);
  // With lines "[s]", "a=1", "; note" and a blank one, the new key goes to index 2, before the
  // note. A section without keys gets it right below the header.
  for (int j = header + 1; j < end; ++j)
    if (lines_[j].kind == Kind::Key) at = j + 1;
  lines_.insert(lines_.begin() + at, keyLine(key.trimmed(), value));
}

bool IniDocument::removeSection(const QString& section) {
  bool removed = false;
  // Erasing shifts the later indexes, so each round searches again from the top. Comments and
  // blank lines up to the next header go too.
  for (int header = firstSection(section); header >= 0; header = firstSection(section)) {
    lines_.erase(lines_.begin() + header, lines_.begin() + sectionEnd(header));
    removed = true;
  }
  return removed;
}

bool IniDocument::removeKey(const QString& section, const QString& key) {
  const int header = firstSection(section);
  if (header < 0) return false;
  bool removed = false;
  // The header index stays valid in this loop because only lines after it are erased.
  for (int i = keyIndex(header, key); i >= 0; i = keyIndex(header, key)) {
    lines_.erase(lines_.begin() + i);
    removed = true;
  }
  return removed;
}

}  // namespace zvo::ini
