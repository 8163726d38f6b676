#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace zvo::image::test {

// 37 x 29, six flat colours in blocks with odd single pixels near the corners, so a
// flipped or shifted decode shows. Opaque unless withAlpha: then the left columns are
// fully transparent.
QImage fewColors(bool withAlpha = false);

// A smooth ramp with thousands of colours, like a photograph.
QImage photo(int width = 64, int height = 48);

// The largest difference of any channel between two pictures of the same size; pixels
// transparent in both count as equal whatever their colour. -1 when the sizes differ.
int maxDifference(const QImage& a, const QImage& b);

// Peak signal-to-noise ratio of the colour channels, in dB.
double psnr(const QImage& a, const QImage& b);

// Reads an 8-bit PAM file (as ImageMagick writes it) into ARGB32.
QImage readPam(const QByteArray& bytes);

// The fixture folder of this layer.
QString imageFixture(const QString& name);

// Runs an ImageMagick tool; nullopt when the tool is not installed or fails.
std::optional<QByteArray> runTool(const QString& tool, const QStringList& arguments);

// ImageMagick's "FORMAT WIDTH HEIGHT" for a file.
std::optional<QString> identify(const QString& path);

// ImageMagick's decode of a file's first frame on its screen, in sRGB.
std::optional<QImage> magickDecode(const QString& path);

}  // namespace zvo::image::test
