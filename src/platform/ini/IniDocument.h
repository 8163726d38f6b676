#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace zvo::ini {

// The lines of one profile file, kept as read so that a rewrite changes only the lines an edit
// touches (comments, blank lines, unknown lines and their bytes stay as they were).
// Lookups follow the profile rules: names compare without case, surrounding blanks of names and
// values are not part of them, and only the first section of a name and, inside it, the first key
// of a name are seen.
class IniDocument {
 public:
  static IniDocument parse(const QByteArray& bytes);  // a leading UTF-8 BOM is dropped
  QByteArray serialize() const;                       // UTF-8, no BOM, line ends as the first line had

  std::optional<QString> value(const QString& section, const QString& key) const;
  bool hasSection(const QString& section) const;
  QStringList sectionNames() const;                   // distinct, in file order, first spelling
  QStringList keyNames(const QString& section) const;  // distinct, in file order, first spelling

  // Every section as the lookups see it, in one pass: the first section of each name, in file
  // order and first spelling, with the first value of each of its keys in file order.
  struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> values;  // key name (first spelling), value
    std::optional<QString> value(const QString& key) const;
  };
  std::vector<Section> sections() const;

  // Replaces the value of the key seen, or adds the key at the end of the section's keys, or adds
  // the section at the end of the file.
  void setValue(const QString& section, const QString& key, const QString& value);
  // Removes every section of that name with its lines. True when something was removed.
  bool removeSection(const QString& section);
  // Removes every line of that key in the section seen, so no hidden duplicate surfaces.
  bool removeKey(const QString& section, const QString& key);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    QByteArray raw;  // without the line end
    QString name;    // section or key name, trimmed
    QString value;   // key value, trimmed
  };
  static Line sectionLine(const QString& name);
  static Line keyLine(const QString& name, const QString& value);
  int firstSection(const QString& section) const;  // header index or -1
  int sectionEnd(int header) const;                 // index after the section's last line
  int keyIndex(int header, const QString& key) const;

  std::vector<Line> lines_;
  QByteArray lineEnd_ = "\n";
};

}  // namespace zvo::ini
