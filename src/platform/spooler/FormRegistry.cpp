/*
 * Keeps each printer's custom paper forms in an ini file, one section per printer. Reads go
 * through a parsed copy in Cache, which sections() renews when the watched file has changed.
 * Writes go straight to the file and then call forget(), so the next read does not rely on the old
 * copy. Codes are assigned on adding and kept when a form is replaced.
 */
#include "platform/spooler/FormRegistry.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ini/IniFile.h"
#include "platform/spooler/PaperTable.h"
#include "platform/spooler/SettingsFolder.h"
#include "platform/spooler/SpoolerTypes.h"
#include "platform/spooler/WatchedFile.h"

#include <mutex>

namespace zvo::spooler {
namespace {

// One key per form in the section "Forms:<printer>":
//   <form name>=<code>,<width>,<length>,<image left>,<image top>,<image right>,<image bottom>
QString sectionOf(const QString& printer) { return QStringLiteral("Forms:") + printer; }

// Accepts seven whole numbers, with spaces around them allowed. A wrong count, a code below
// FirstFormCode or a size that is not positive gives nullopt, so a damaged line costs one form and
// not the whole list.
std::optional<PaperForm> parse(const QString& name, const QString& value) {
  const QStringList parts = value.split(u',');
  if (parts.size() != 7) return std::nullopt;
  int n[7];
  for (int i = 0; i < 7; ++i) {
    bool ok = false;
    n[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  PaperForm f{name, n[0], n[1], n[2], n[3], n[4], n[5], n[6]};
  if (f.code < FirstFormCode || f.widthMM10 <= 0 || f.lengthMM10 <= 0) return std::nullopt;
  return f;
}

// The order of the fields must stay the same as in parse, which reads them by position.
QString format(const PaperForm& f) {
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
      .arg(f.code)
      .arg(f.widthMM10)
      .arg(f.lengthMM10)
      .arg(f.imageLeft)
      .arg(f.imageTop)
      .arg(f.imageRight)
      .arg(f.imageBottom);
}

}  // namespace

// Held through a pointer because a mutex cannot be moved while the registry can. The mutex guards
// both the watched file and the parsed sections.
struct FormRegistry::Cache {
  explicit Cache(const QString& fileName) : file(fileName) {}
  std::mutex mutex;
  WatchedFile file;
  std::shared_ptr<const std::vector<ini::IniDocument::Section>> sections;
};

FormRegistry::FormRegistry(QString fileName)
    : fileName_(fileName.isEmpty() ? spoolerSettingsFolder() + QStringLiteral("/forms.ini") : std::move(fileName)),
      cache_(std::make_unique<Cache>(fileName_)) {}

FormRegistry::~FormRegistry() = default;
FormRegistry::FormRegistry(FormRegistry&&) noexcept = default;
FormRegistry& FormRegistry::operator=(FormRegistry&&) noexcept = default;

// Callers get a shared snapshot. A later change puts a new vector in its place, so one that is
// still being read outside the lock stays whole.
std::shared_ptr<const std::vector<ini::IniDocument::Section>> FormRegistry::sections() const {
  std::lock_guard guard(cache_->mutex);
  if (cache_->file.refresh() || !cache_->sections)
    cache_->sections = std::make_shared<const std::vector<ini::IniDocument::Section>>(
        ini::IniDocument::parse(cache_->file.bytes()).sections());
  return cache_->sections;
}

void FormRegistry::forget() const {
  std::lock_guard guard(cache_->mutex);
  cache_->file.forget();
}

// Sections match without regard to case, and the first match ends the search. An unknown printer
// gives an empty list.
std::vector<PaperForm> FormRegistry::forms(const QString& printer) const {
  const auto all = sections();
  const QString section = sectionOf(printer).trimmed();
  std::vector<PaperForm> result;
  for (const ini::IniDocument::Section& s : *all) {
    if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (const auto& [key, value] : s.values)
      if (auto f = parse(key, value)) result.push_back(*f);
    break;
  }
  return result;
}

std::optional<PaperForm> FormRegistry::form(const QString& printer, const QString& name) const {
  for (const PaperForm& f : forms(printer))
    if (f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return f;
  return std::nullopt;
}

// Without an imageable area of its own, the form uses its full sheet. The code 0 is a placeholder
// that the other overload replaces.
PaperForm FormRegistry::addOrSetForm(const QString& printer, const QString& name, int widthMM10, int lengthMM10) {
  return addOrSetForm(printer, PaperForm{name, 0, widthMM10, lengthMM10, 0, 0, widthMM10, lengthMM10});
}

PaperForm FormRegistry::addOrSetForm(const QString& printer, const PaperForm& wanted) {
  PaperForm f = wanted;
  f.name = f.name.trimmed();
  // These characters would break the key's line or be misread when the file is parsed again, so
  // they are refused before anything is written.
  if (f.name.isEmpty() || f.name.contains(u'=') || f.name.contains(u']') || f.name.contains(u'\n') ||
      f.name.contains(u'\r'))
    throw SpoolerError(ErrorCode::BadRequest, QStringLiteral("unusable paper form name \"%1\"").arg(wanted.name));
  if (f.widthMM10 <= 0 || f.lengthMM10 <= 0)
    throw SpoolerError(ErrorCode::BadRequest, QStringLiteral("paper form \"%1\" has no size").arg(f.name));
  // The edges are positions from the top left, not margins: on a sheet 1000 wide, left 50 and
  // right 950 leave 50 free on each side.
  if (f.imageLeft < 0 || f.imageTop < 0 || f.imageRight > f.widthMM10 || f.imageBottom > f.lengthMM10 ||
      f.imageLeft >= f.imageRight || f.imageTop >= f.imageBottom)
    throw SpoolerError(ErrorCode::BadRequest,
                       QStringLiteral("the imageable area of paper form \"%1\" is not inside it").arg(f.name));

  const std::vector<PaperForm> existing = forms(printer);
  int next = FirstFormCode;
  f.code = 0;
  for (const PaperForm& e : existing) {
    // A new form gets one more than the highest code in use for this printer. With FirstFormCode
    // and FirstFormCode + 3 taken, it gets FirstFormCode + 4; the gap is not filled.
    next = std::max(next, e.code + 1);
    if (e.name.compare(f.name, Qt::CaseInsensitive) == 0) {
      f.code = e.code;
      f.name = e.name;
    }
  }
  if (f.code == 0) f.code = next;

  // The settings folder may not exist before the first form is saved.
  QDir().mkpath(QFileInfo(fileName_).absolutePath());
  ini::IniFile file(fileName_);
  // A replaced form keeps its key (and so its place); the key's first spelling stays.
  const bool written = file.writeString(sectionOf(printer), f.name, format(f));
  // Done before the result is checked, so a failed write also leads to a fresh read.
  forget();
  if (!written)
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the paper forms file %1").arg(fileName_));
  return f;
}

bool FormRegistry::removeForm(const QString& printer, const QString& name) {
  const auto f = form(printer, name);
  if (!f) return false;
  ini::IniFile file(fileName_);
  // Deletes by the stored spelling, since the caller's name may differ in case or outer spaces.
  const bool removed = file.deleteKey(sectionOf(printer), f->name);
  forget();
  if (!removed)
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the paper forms file %1").arg(fileName_));
  return true;
}

}  // namespace zvo::spooler
