/*
 * Checks the bytes of an enhanced metafile and draws its size and resolution from the header. load
 * reads a file and hands it to fromBytes, which tests the header, walks the whole record chain and
 * only then fills in a Metafile. The header's byte and record counts must agree with what the walk
 * finds. Code that holds a non-empty Metafile can therefore rely on whole records and one
 * end-of-file record at the end.
 */
#include "platform/emf/Metafile.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <cstring>

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
}

namespace zvo::emf {

namespace {

// Offsets inside the header record.
constexpr qsizetype kHeaderMin = 88, kHeaderWithMicrometers = 108;
constexpr quint32 kSignature = 0x464D4520;  // " EMF"

quint32 u32(const char* p) {
  quint32 v;
  std::memcpy(&v, p, 4);
  return v;
}

gdi::Rect rectAt(const char* p) {
  qint32 v[4];
  std::memcpy(v, p, 16);
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace

// Also gives 0 when the data does not begin with a header record or lacks the signature. It does
// not compare the field with size.
quint32 Metafile::headerBytes(const char* data, qsizetype size) {
  if (size < kHeaderMin || u32(data) != U_EMR_HEADER || u32(data + 40) != kSignature) return 0;
  return u32(data + 48);
}

Metafile Metafile::fromBytes(QByteArray bytes) {
  const qsizetype size = bytes.size();
  const char* d = bytes.constData();
  if (size < kHeaderMin) throw MetafileError("metafile too short for its header");
  if (u32(d) != U_EMR_HEADER) throw MetafileError("metafile does not start with a header record");
  const quint32 headerSize = u32(d + 4);
  if (headerSize < kHeaderMin || headerSize % 4 || headerSize > quint64(size))
    throw MetafileError("metafile header has a bad size");
  if (u32(d + 40) != kSignature) throw MetafileError("not an enhanced metafile");
  if (u32(d + 48) != quint64(size)) throw MetafileError("metafile length differs from its header's nBytes");

  // Walk the record chain: every record whole, inside the file, the last one EOF.
  quint32 count = 0;
  qsizetype offset = 0;
  bool ended = false;
  // A length of at least 8 guarantees that each turn moves forward, and the test against size -
  // offset that the next one starts inside the file. The header is walked as the first record, so
  // it is counted too.
  while (offset < size) {
    if (ended) throw MetafileError("records after the end-of-file record");
    if (size - offset < 8) throw MetafileError("truncated record");
    const quint32 type = u32(d + offset), length = u32(d + offset + 4);
    if (length < 8 || length % 4) throw MetafileError("record with a bad size");
    if (length > quint64(size - offset)) throw MetafileError("record runs past the end of the metafile");
    if (type == U_EMR_EOF && length < 20) throw MetafileError("end-of-file record too short");
    if (type != U_EMR_HEADER || offset == 0) {
      // Record types outside the library's range pass on their size alone.
      if (type >= U_EMR_MIN && type <= U_EMR_MAX && !U_emf_record_safe(d + offset))
        throw MetafileError("record " + std::to_string(type) + " is malformed");
    } else {
      throw MetafileError("second header record");
    }
    ended = type == U_EMR_EOF;
    offset += length;
    ++count;
  }
  if (!ended) throw MetafileError("metafile has no end-of-file record");
  if (u32(d + 52) != count) throw MetafileError("metafile record count differs from its header");

  Metafile m;
  m.bounds_ = rectAt(d + 8);
  m.frame_ = rectAt(d + 24);
  m.records_ = count;
  quint16 handles;
  std::memcpy(&handles, d + 56, 2);
  m.handles_ = handles;
  // Reference resolution: micrometres when the header has them, else millimetres.
  const qint32 devX = qint32(u32(d + 72)), devY = qint32(u32(d + 76));
  double umX = qint32(u32(d + 80)) * 1000.0, umY = qint32(u32(d + 84)) * 1000.0;
  if (headerSize >= kHeaderWithMicrometers && qint32(u32(d + 100)) > 0 && qint32(u32(d + 104)) > 0) {
    umX = qint32(u32(d + 100));
    umY = qint32(u32(d + 104));
  }
  if (devX > 0 && devY > 0 && umX > 0 && umY > 0) {
    // Pixels per inch, at 25400 micrometres to the inch: 1920 pixels over 508000 micrometres give
    // 96. If one of the four values is not positive, both axes stay at the default of 96.
    m.dpiX_ = devX * 25400.0 / umX;
    m.dpiY_ = devY * 25400.0 / umY;
  }
  // The frame is in 0.01 mm, 2540 to the inch, so a frame 2540 wide at 96 dpi is 96 pixels. A
  // reversed frame gives a negative size, which is kept.
  const double w = (double(m.frame_.right) - m.frame_.left) * m.dpiX_ / 2540.0;
  const double h = (double(m.frame_.bottom) - m.frame_.top) * m.dpiY_ / 2540.0;
  // The bound keeps the rounded values within an int.
  if (!(std::isfinite(w) && std::isfinite(h)) || std::abs(w) > 1e7 || std::abs(h) > 1e7)
    throw MetafileError("metafile frame out of range");
  m.size_ = QSize(int(std::lround(w)), int(std::lround(h)));
  m.bytes_ = std::move(bytes);
  return m;
}

Metafile Metafile::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw MetafileError("cannot open " + path.toStdString());
  return fromBytes(file.readAll());
}

void Metafile::save(const QString& path) const {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) != bytes_.size() || !file.commit())
    throw MetafileError("cannot write " + path.toStdString());
}

}  // namespace zvo::emf
