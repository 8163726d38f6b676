#pragma once
#include <stdexcept>
#include <string>

namespace zvo::emf {

// A metafile that cannot be read: truncated, malformed, or lying about its own sizes.
class MetafileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zvo::emf
