// The trace sink: how a dropped exception is named, and that a category stays
// quiet until a rule turns it on.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>
#include <functional>
#include <new>
#include <stdexcept>

#include "platform/trace/Trace.h"

namespace tracetest {
// A standard exception under a name of its own: the trace must report the thrown type,
// tracetest::DiskFull, while the text comes from the inherited what().
struct DiskFull : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Has no std::exception base and so no what() text, which leaves the type name alone to report.
struct Oddity {};
}  // namespace tracetest

namespace {

// The warnings of one category while it lives.
class CapturedWarnings {
 public:
  // The pointer is kept, not the text, so the category name must outlive this object. current_ is
  // set before the handler goes in, so the first message already finds its target.
  explicit CapturedWarnings(const char* category) : category_(category) {
    current_ = this;
    previous_ = qInstallMessageHandler(&CapturedWarnings::handle);
  }
  ~CapturedWarnings() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  QStringList lines;

 private:
  // Qt takes a plain function with no user data, so the live object is reached through the static
  // current_, which has room for one capture at a time. Messages that do not match are swallowed,
  // not passed to the previous handler.
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current_ && type == QtWarningMsg && context.category && qstrcmp(context.category, current_->category_) == 0)
      current_->lines << text;
  }
  static inline CapturedWarnings* current_ = nullptr;
  const char* category_;
  QtMessageHandler previous_ = nullptr;
};

TEST(Trace, NamesTheExceptionBeingHandled) {
  struct Row {
    int n;
    std::function<void()> raise;
    const char* named;
  };
  const Row rows[] = {
      {1, [] { throw std::invalid_argument("not a number"); }, "std::invalid_argument: not a number"},
      {2, [] { throw tracetest::DiskFull("no room"); }, "tracetest::DiskFull: no room"},
      {3, [] { throw tracetest::Oddity{}; }, "tracetest::Oddity"},
      {4, [] { throw 7; }, "int"},
      {5, [] { throw std::bad_alloc(); }, "std::bad_alloc: std::bad_alloc"},
      {6, [] { throw std::runtime_error("\u7EB8\u5F20"); }, "std::runtime_error: \u7EB8\u5F20"},
  };
  for (const Row& row : rows) {
    try {
      row.raise();
      ADD_FAILURE() << row.n << " did not throw";
    } catch (...) {
      // Asked inside the catch block, because the exception stops being the current one when the
      // block ends.
      EXPECT_EQ(zvo::trace::currentException(), QString::fromUtf8(row.named)) << row.n;
    }
  }
  EXPECT_EQ(zvo::trace::currentException(), QStringLiteral("no exception"));
}

TEST(Trace, NamingLeavesTheExceptionToRethrow) {
  bool rethrown = false;
  try {
    try {
      throw tracetest::DiskFull("no room");
    } catch (...) {
      zvo::trace::currentException();
      throw;
    }
  } catch (const tracetest::DiskFull& e) {
    rethrown = std::string(e.what()) == "no room";
  }
  EXPECT_TRUE(rethrown);
}

TEST(Trace, ACategoryIsQuietUntilARuleTurnsItOn) {
  // This variable takes precedence over setFilterRules, so with it set the steps below might not
  // switch the category.
  if (qEnvironmentVariableIsSet("QT_LOGGING_RULES")) GTEST_SKIP() << "QT_LOGGING_RULES decides the categories here";
  static const zvo::trace::Category category("zelvo.tracetest");
  CapturedWarnings captured("zelvo.tracetest");
  int dropped = 0;
  // The counter rises even while the category is quiet, so the number in the text tells which drop
  // was logged: of the four, 2 and 3 get through.
  const auto drop = [&] {
    try {
      throw std::runtime_error("boom " + std::to_string(++dropped));
    } catch (...) {
      zvo::trace::dropped(category, "the site");
    }
  };
  drop();
  QLoggingCategory::setFilterRules(QStringLiteral("zelvo.tracetest.warning=true"));
  drop();
  QLoggingCategory::setFilterRules(QStringLiteral("zelvo.*=true"));
  drop();
  QLoggingCategory::setFilterRules(QString());
  drop();
  EXPECT_EQ(captured.lines, QStringList({QStringLiteral("the site dropped std::runtime_error: boom 2"),
                                         QStringLiteral("the site dropped std::runtime_error: boom 3")}));
}

}  // namespace
