#pragma once
#include <QByteArray>
#include <QString>

namespace zvo::image {

enum class ImageFormat { Unknown, Jpeg, Png, Gif, Bmp };

// The format the leading bytes announce; Unknown for anything else (also for empty data).
ImageFormat sniffFormat(const QByteArray& bytes);

// The format a file name's extension asks for (.jpg/.jpeg/.png/.gif/.bmp, any case).
ImageFormat formatForFileName(const QString& path);

}  // namespace zvo::image
