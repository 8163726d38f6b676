#pragma once
// An enhanced metafile: its bytes, checked record by record, and the facts of its header.
#include <QByteArray>
#include <QSize>
#include <QString>

#include "platform/gdi/GdiTypes.h"
#include "platform/emf/MetafileError.h"

namespace zvo::emf {

class Metafile {
 public:
  Metafile() = default;  // empty: no bytes, no picture
  // Takes the bytes of one metafile; throws MetafileError unless they are a whole, sound one.
  static Metafile fromBytes(QByteArray bytes);
  static Metafile load(const QString& path);
  void save(const QString& path) const;  // throws MetafileError when the file cannot be written

  bool isEmpty() const { return bytes_.isEmpty(); }
  const QByteArray& bytes() const { return bytes_; }

  // The picture in reference-device pixels (the frame through the reference resolution).
  int width() const { return size_.width(); }
  int height() const { return size_.height(); }
  QSize size() const { return size_; }
  gdi::Rect frame() const { return frame_; }    // 0.01 mm, as the header holds it
  gdi::Rect bounds() const { return bounds_; }  // device pixels, inclusive
  double dpiX() const { return dpiX_; }
  double dpiY() const { return dpiY_; }
  quint32 nBytes() const { return quint32(bytes_.size()); }
  quint32 recordCount() const { return records_; }
  quint16 handleCount() const { return handles_; }

  // Reads the nBytes field of a header at the start of data (0 when too short to hold one).
  static quint32 headerBytes(const char* data, qsizetype size);

 private:
  QByteArray bytes_;
  QSize size_;
  gdi::Rect frame_, bounds_;
  double dpiX_ = 96, dpiY_ = 96;
  quint32 records_ = 0;
  quint16 handles_ = 0;
};

}  // namespace zvo::emf
