#pragma once
#include <QByteArray>

namespace zvo::text {

// One iconv conversion descriptor, opened for one call and closed with the object.
// Input that the target cannot take, or that is not valid in the source, is replaced rather
// than ending the conversion.
class IconvConverter {
 public:
  IconvConverter(const QByteArray& to, const QByteArray& from);  // throws std::invalid_argument
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Input is UTF-32 in host order. A character the target cannot represent is written as the
  // target's '?' (the default character of the Windows conversions).
  QByteArray encode(const QByteArray& utf32);
  // Output is UTF-32 in host order. Each code unit (unitSize bytes: 1, or 2 and 4 for UTF-16 and
  // UTF-32 sources) that does not start a valid sequence, and an incomplete sequence at the end,
  // becomes U+FFFD; the conversion goes on after it.
  QByteArray decode(const QByteArray& bytes, int unitSize);

 private:
  enum class Mode { Encode, Decode };
  QByteArray run(const QByteArray& input, Mode mode, int unitSize);
  // Converts as much as fits into out from offset used; false when out is full.
  bool convert(char** in, size_t* inLeft, QByteArray& out, qsizetype& used, int& error);

  void* cd_;
};

// The iconv name of UTF-32 in this machine's byte order.
const char* hostUtf32();

}  // namespace zvo::text
