/*
 * Converts between samples and RIFF/WAVE bytes, and moves those bytes to and from disk. Writing
 * goes from encodeWave() to a temporary file that is synced and then renamed over the target.
 * Reading goes from readWaveFile() to decodeWave(), which walks the chunks up to the first data
 * chunk and then checks the format's ranges. Bad content is reported as InvalidData, a failed
 * write with a code derived from errno; isWaveFile() turns a SpeechError into false.
 */
#include "platform/speech/WaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/speech/SpeechError.h"

namespace zvo::speech {

namespace {

void putU16(QByteArray& out, uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

void putU32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

uint16_t getU16(const QByteArray& b, qsizetype at) {
  return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// Bytes are widened to unsigned 32 bits before the shift, so a top byte of 0x80 or more does not
// reach the sign bit of an int. The caller makes sure that four bytes are there.
uint32_t getU32(const QByteArray& b, qsizetype at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) |
         (uint32_t(uint8_t(b[at + 2])) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24);
}

[[noreturn]] void invalid(const QString& why) {
  throw SpeechError(SpeechErrorCode::InvalidData, QStringLiteral("not a PCM wave file: %1").arg(why));
}

[[noreturn]] void fileFailure(const QString& what, const QString& fileName, int error) {
  throw SpeechError(speechErrorCodeFromErrno(error),
                    QStringLiteral("%1 \"%2\": %3").arg(what, fileName, QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

QByteArray encodeWave(const std::vector<int16_t>& samples, int sampleRate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  QByteArray out;
  out.reserve(44 + qsizetype(dataBytes));
  out.append("RIFF");
  // The header takes 44 bytes, and the RIFF size leaves out the first 8: three samples give 6 data
  // bytes, a RIFF size of 42 and a file of 50.
  putU32(out, 36 + dataBytes);
  out.append("WAVE");
  out.append("fmt ");
  putU32(out, 16);
  putU16(out, 1);  // linear PCM
  putU16(out, 1);  // mono
  putU32(out, uint32_t(sampleRate));
  putU32(out, uint32_t(sampleRate) * 2);
  putU16(out, 2);
  putU16(out, 16);
  out.append("data");
  putU32(out, dataBytes);
  for (int16_t s : samples) putU16(out, uint16_t(s));
  return out;
}

void writeWaveFile(const QString& fileName, const std::vector<int16_t>& samples, int sampleRate) {
  if (fileName.isEmpty()) throw SpeechError(SpeechErrorCode::InvalidParameter, QStringLiteral("no wave file name"));
  const QByteArray bytes = encodeWave(samples, sampleRate);
  const QFileInfo info(fileName);
  static std::atomic<unsigned> counter{0};
  const QString temp = info.absolutePath() + QStringLiteral("/.%1.%2.%3.tmp")
                                                 .arg(info.fileName())
                                                 .arg(::getpid())
                                                 .arg(counter++);
  const QByteArray tempPath = QFile::encodeName(temp);
  // The process id and the counter in the name keep concurrent writers apart, and O_EXCL refuses a
  // name that already exists instead of overwriting that file.
  const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) fileFailure(QStringLiteral("cannot create a file beside"), fileName, errno);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as EIO rather than tried for ever. The
      // value is taken before close() and unlink(), which may change errno.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(tempPath.constData());
      fileFailure(QStringLiteral("cannot write"), fileName, error);
    }
    done += n;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int error = errno;
    ::unlink(tempPath.constData());
    fileFailure(QStringLiteral("cannot write"), fileName, error);
  }
  // Reached only after the sync and the close succeeded, so the target name does not lead to
  // half-written bytes. rename() works within one file system, which is why the temporary file
  // sits in the target's folder.
  if (::rename(tempPath.constData(), QFile::encodeName(fileName).constData()) != 0) {
    const int error = errno;
    ::unlink(tempPath.constData());
    fileFailure(QStringLiteral("cannot replace"), fileName, error);
  }
}

WaveData decodeWave(const QByteArray& bytes) {
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") invalid(QStringLiteral("no RIFF/WAVE header"));
  WaveData wave;
  bool haveFormat = false;
  bool haveData = false;
  qsizetype at = 12;
  while (at + 8 <= bytes.size() && !haveData) {
    const QByteArray id = bytes.mid(at, 4);
    const uint32_t size = getU32(bytes, at + 4);
    const qsizetype body = at + 8;
    // A data chunk may claim more than was written (a recording cut short): take what is there.
    const qsizetype available = std::min<qsizetype>(qsizetype(size), bytes.size() - body);
    if (id == "fmt ") {
      if (available < 16) invalid(QStringLiteral("short format chunk"));
      uint16_t tag = getU16(bytes, body);
      if (tag == 0xFFFE) {
        if (available < 26) invalid(QStringLiteral("short extensible format chunk"));
        tag = getU16(bytes, body + 24);  // the first two bytes of the sub-format GUID
      }
      if (tag != 1) invalid(QStringLiteral("format tag %1 is not linear PCM").arg(tag));
      wave.format.channels = getU16(bytes, body + 2);
      // Values from 2^31 up turn negative here and fail the range check below.
      wave.format.sampleRate = int(getU32(bytes, body + 4));
      wave.format.bitsPerSample = getU16(bytes, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) invalid(QStringLiteral("data before the format"));
      wave.samples = bytes.mid(body, available);
      haveData = true;
    }
    // Steps by the claimed size, so a chunk that overstates it ends the walk. A 16-byte format
    // chunk at 12 has its body at 20 and leads to 36; a chunk of 5 bytes takes up 6.
    at = body + qsizetype(size) + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) invalid(QStringLiteral("no format chunk"));
  if (!haveData) invalid(QStringLiteral("no data chunk"));
  const WaveFormat& f = wave.format;
  if (f.channels < 1 || f.channels > 2) invalid(QStringLiteral("%1 channels").arg(f.channels));
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) invalid(QStringLiteral("%1 bits per sample").arg(f.bitsPerSample));
  if (f.sampleRate < 1000 || f.sampleRate > 384000) invalid(QStringLiteral("sample rate %1").arg(f.sampleRate));
  // The checks above make this at least 1, so the remainder is defined. A cut recording loses its
  // partial frame: 10 bytes of 16-bit stereo are kept as 8.
  const qsizetype frame = f.channels * f.bitsPerSample / 8;
  wave.samples.truncate(wave.samples.size() - wave.samples.size() % frame);
  return wave;
}

WaveData readWaveFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that exists but does not open counts as AccessDenied, whatever the cause.
    const int code = !file.exists() ? SpeechErrorCode::FileNotFound : SpeechErrorCode::AccessDenied;
    throw SpeechError(code, QStringLiteral("cannot read \"%1\": %2").arg(fileName, file.errorString()));
  }
  return decodeWave(file.readAll());
}

bool isWaveFile(const QString& fileName) {
  try {
    const QFileInfo info(fileName);
    if (!info.isFile()) return false;
    // The whole file is read and decoded, so the cost grows with its size.
    readWaveFile(fileName);
    return true;
  } catch (const SpeechError&) {
    return false;  // the answer is the report
  }
}

}  // namespace zvo::speech
