#pragma once
// Our own paper forms per printer. A form prints as a custom size (media Custom.WxHmm), so it
// works on every spooler; the registry only remembers its name, size and imageable area.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ini/IniDocument.h"

namespace zvo::spooler {

struct PaperForm {
  QString name;
  int code = 0;  // FirstFormCode or above, kept when the form is replaced
  int widthMM10 = 0;
  int lengthMM10 = 0;
  // The imageable area: left, top, right and bottom edges measured from the form's top left.
  int imageLeft = 0;
  int imageTop = 0;
  int imageRight = 0;
  int imageBottom = 0;
  bool operator==(const PaperForm&) const = default;
};

// The file is read once and again only when it changed (see WatchedFile). Its calls may come from
// any thread.
class FormRegistry {
 public:
  // forms.ini in the spooler's settings folder unless another file is given.
  explicit FormRegistry(QString fileName = {});
  ~FormRegistry();
  FormRegistry(FormRegistry&&) noexcept;
  FormRegistry& operator=(FormRegistry&&) noexcept;

  const QString& fileName() const { return fileName_; }

  // In the order they were first added.
  std::vector<PaperForm> forms(const QString& printer) const;
  // Form names compare without letter case.
  std::optional<PaperForm> form(const QString& printer, const QString& name) const;

  // Adds the form, or replaces the one of that name, which keeps its code (form.code is not
  // read). Returns it as stored. Throws SpoolerError when the name is unusable (empty, or holding
  // "=", "]" or a line break), the size is not positive, the imageable area does not lie inside
  // the form, or the file cannot be written.
  PaperForm addOrSetForm(const QString& printer, const PaperForm& form);
  // The same with the whole form imageable.
  PaperForm addOrSetForm(const QString& printer, const QString& name, int widthMM10, int lengthMM10);
  // True when a form was removed.
  bool removeForm(const QString& printer, const QString& name);

 private:
  struct Cache;
  // The sections of the file as it is now.
  std::shared_ptr<const std::vector<ini::IniDocument::Section>> sections() const;
  void forget() const;

  QString fileName_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace zvo::spooler
