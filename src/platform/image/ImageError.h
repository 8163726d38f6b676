#pragma once
#include <QString>
#include <stdexcept>

namespace zvo::image {

// A picture could not be read or written; the text names the format and the reason.
class ImageError : public std::runtime_error {
public:
  explicit ImageError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

}  // namespace zvo::image
