#pragma once
#include <QString>
#include <stdexcept>

namespace zvox {

// What is not built yet, named: its one text is "NAME is not available yet". The
// member boundary turns it, like any failure, into the script's error with that text.
class NotAvailable : public std::runtime_error {
 public:
  explicit NotAvailable(const QString& name)
      : std::runtime_error((name + QStringLiteral(" is not available yet")).toStdString()), name_(name) {}
  const QString& name() const { return name_; }

 private:
  QString name_;
};

}  // namespace zvox
