#pragma once
// The one trace sink of the catch blocks that drop an exception.
//
// Each folder has one category (`zelvo.common`, `zelvo.task`, `zelvo.spooler`, ...),
// made as a `Category` in a header of that folder. Its reports are Qt warnings
// that stay off until QT_LOGGING_RULES turns them on, e.g.
// QT_LOGGING_RULES="zelvo.task.warning=true" or "zelvo.*=true"; they then go to
// Qt's message handler. Errors: `dropped` never throws. Threads: any thread.
#include <QLoggingCategory>
#include <QString>

namespace zvo::trace {

// A folder's category: off by default, so a dropped exception costs one check.
class Category : public QLoggingCategory {
 public:
  explicit Category(const char* name) : QLoggingCategory(name, QtCriticalMsg) {}
};

// Names the exception being handled: its type and, for a std::exception, its
// text ("std::invalid_argument: not a number"); "no exception" outside a handler.
QString currentException();

// Called inside a catch block: reports in `category` that `where` drops the
// exception being handled.
void dropped(const QLoggingCategory& category, const char* where) noexcept;

}  // namespace zvo::trace
