#include "platform/trace/Trace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace zvo::trace {
namespace {

QString typeName(const std::type_info* type) {
  if (!type) return QStringLiteral("an exception of unknown type");
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                        std::free);
  return QString::fromLatin1(status == 0 && readable ? readable.get() : type->name());
}

}  // namespace

QString currentException() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return QStringLiteral("no exception");
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return typeName(&typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
  } catch (...) {
    // Not a std::exception: the type is all there is to name.
    return typeName(abi::__cxa_current_exception_type());
  }
}

void dropped(const QLoggingCategory& category, const char* where) noexcept {
  // Off by default: nothing is built unless the category is on.
  qCWarning(category).noquote() << where << "dropped" << currentException();
}

}  // namespace zvo::trace
