/*
 * Wraps an iconv descriptor and keeps a conversion going over bad input. encode and decode both
 * use run, which calls convert until the input is used up, enlarging the output when it is full
 * and putting a replacement where iconv stops. The output array is larger than its content while
 * this goes on; used counts the valid bytes, and run cuts the array to that length at the end.
 */
#include "platform/text/IconvConverter.h"

#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>
#include <string>

namespace zvo::text {
namespace {

iconv_t handle(void* cd) { return static_cast<iconv_t>(cd); }

void appendCodePoint(QByteArray& out, qsizetype& used, char32_t c) {
  if (out.size() - used < qsizetype(sizeof c)) out.resize(out.size() * 2 + 16);
  std::memcpy(out.data() + used, &c, sizeof c);
  used += sizeof c;
}

}  // namespace

const char* hostUtf32() { return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-32LE" : "UTF-32BE"; }

IconvConverter::IconvConverter(const QByteArray& to, const QByteArray& from) {
  const iconv_t cd = iconv_open(to.constData(), from.constData());
  // Throwing here means the destructor does not run, so a failed descriptor is never closed.
  if (cd == iconv_t(-1))
    throw std::invalid_argument("no conversion from " + from.toStdString() + " to " + to.toStdString());
  cd_ = cd;
}

IconvConverter::~IconvConverter() { iconv_close(handle(cd_)); }

bool IconvConverter::convert(char** in, size_t* inLeft, QByteArray& out, qsizetype& used, int& error) {
  char* outPtr = out.data() + used;
  size_t outLeft = size_t(out.size() - used);
  // iconv advances the input and output positions even when it stops early, so a repeated call
  // continues where this one ended.
  const size_t result = iconv(handle(cd_), in, inLeft, &outPtr, &outLeft);
  error = result == size_t(-1) ? errno : 0;
  // Must precede the resize, which may move the buffer and leave outPtr dangling.
  used = outPtr - out.data();
  if (error == E2BIG) {
    out.resize(out.size() * 2 + 16);
    return false;
  }
  // True says only that space sufficed; error may still hold EILSEQ or EINVAL for run to handle.
  return true;
}

QByteArray IconvConverter::run(const QByteArray& input, Mode mode, int unitSize) {
  // Four bytes of output per input byte suffice when each byte decodes to one UTF-32 character.
  QByteArray out(input.size() * 4 + 16, Qt::Uninitialized);
  qsizetype used = 0;
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = size_t(input.size());
  while (inLeft > 0) {
    int error = 0;
    if (!convert(&in, &inLeft, out, used, error)) continue;
    if (error == 0) break;
    if (error != EILSEQ && error != EINVAL) throw std::runtime_error("iconv failed: " + std::to_string(error));
    if (error == EINVAL) {  // a sequence cut off by the end of the input
      if (mode == Mode::Decode) appendCodePoint(out, used, U'\uFFFD');
      break;
    }
    if (mode == Mode::Decode) {
      appendCodePoint(out, used, U'\uFFFD');
      // The minimum guards the end: with 2-byte units and 1 byte left, only 1 is skipped.
      const size_t skip = std::min(size_t(unitSize), inLeft);
      in += skip;
      inLeft -= skip;
      continue;
    }
    // Encoding: the unrepresentable character becomes '?', sent through the same descriptor so
    // that stateful targets stay in step.
    in += sizeof(char32_t);
    inLeft -= sizeof(char32_t);
    char32_t question = U'?';
    char* q = reinterpret_cast<char*>(&question);
    size_t qLeft = sizeof question;
    while (qLeft > 0 && !convert(&q, &qLeft, out, used, error)) {
    }
  }
  // Return a stateful target to its initial state.
  int error = 0;
  // Null input makes iconv write the closing shift sequence, for example ISO-2022-JP's return to
  // ASCII; this too may need a larger buffer.
  while (!convert(nullptr, nullptr, out, used, error)) {
  }
  out.truncate(used);
  return out;
}

QByteArray IconvConverter::encode(const QByteArray& utf32) { return run(utf32, Mode::Encode, sizeof(char32_t)); }

QByteArray IconvConverter::decode(const QByteArray& bytes, int unitSize) { return run(bytes, Mode::Decode, unitSize); }

}  // namespace zvo::text
