/*
 * Makes the test pictures, measures how far two pictures differ, and runs ImageMagick for an
 * independent opinion. The pictures are computed, not random, so each run sees the same pixels. An
 * outside decode goes from magickDecode through runTool to readPam, and a failure at any step
 * comes back as an empty optional, which callers test before using the value.
 */
#include "ImageTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <cmath>

#include "support/TestSupport.h"

namespace zvo::image::test {

QImage fewColors(bool withAlpha) {
  QImage image(37, 29, QImage::Format_ARGB32);
  const QRgb colors[] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 40), qRgb(20, 160, 60), qRgb(30, 60, 220), qRgb(250, 220, 0)};
  // Blocks are 7 wide and 5 high, and each step right or down moves to the next colour, so
  // neighbours differ. Pixel (15, 12) has index 2 + 2 = 4, which is the blue (30, 60, 220).
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, colors[(x / 7 + y / 5) % 6]);
  image.setPixel(1, 0, colors[1]);
  image.setPixel(35, 1, colors[2]);
  image.setPixel(0, 27, colors[3]);
  image.setPixel(36, 28, colors[4]);
  // Clearing comes last, so it also wipes the odd pixels at (1, 0) and (0, 27).
  if (withAlpha)
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < 4; ++x) image.setPixel(x, y, 0);
  return image.convertToFormat(withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // Red runs from 0 to 255 across and green from 0 to 255 down, while blue waves between about 28
  // and 228 along the diagonal. Both sides must be at least 2, or the divisors become zero.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 128 + int(100 * std::sin((x + y) / 9.0))));
  return image;
}

int maxDifference(const QImage& a, const QImage& b) {
  // -1 fails a test for exactly 0 but lies below any tolerance, so sizes need their own check
  // where a tolerance is allowed.
  if (a.size() != b.size()) return -1;
  // A common format lets an RGB32 picture be compared with an ARGB32 one; opaque pixels get alpha
  // 255.
  const QImage pa = a.convertToFormat(QImage::Format_ARGB32), pb = b.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int y = 0; y < pa.height(); ++y)
    for (int x = 0; x < pa.width(); ++x) {
      const QRgb p = pa.pixel(x, y), q = pb.pixel(x, y);
      if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                        std::abs(qAlpha(p) - qAlpha(q))});
    }
  return worst;
}

// The squared error is averaged over three channels and all pixels; an error of 5 everywhere gives
// 25, or about 34.2 dB. The loops follow the size of a, so b must be of the same size. Alpha is
// not counted.
double psnr(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d[] = {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)};
      for (int v : d) sum += v * v;
    }
  const double mse = sum / (3.0 * a.width() * a.height());
  // Identical pictures would divide by zero; 99 stands for a perfect match.
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

QImage readPam(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf("ENDHDR\n");
  if (!bytes.startsWith("P7\n") || end < 0) return {};
  int width = 0, height = 0, depth = 0;
  for (const QByteArray& line : bytes.left(end).split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    // Header lines are a key and one value; others, such as P7, are passed over. Missing sizes
    // stay 0 and end in a null picture.
    if (words.size() != 2) continue;
    if (words[0] == "WIDTH") width = words[1].toInt();
    if (words[0] == "HEIGHT") height = words[1].toInt();
    if (words[0] == "DEPTH") depth = words[1].toInt();
  }
  // The samples start right after "ENDHDR\n", which is 7 bytes long.
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + end + 7);
  // Checked before any sample is read. A 23 x 17 picture of depth 4 needs 1564 bytes; widening to
  // qsizetype first keeps the product from overflowing int.
  if (depth < 1 || depth > 4 || bytes.size() - (end + 7) < qsizetype(width) * height * depth) return {};
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, p += depth) {
      // Depth 1 is gray, 2 gray with alpha, 3 RGB and 4 RGBA; alpha is the last sample. Gray
      // repeats the first sample, as the second is alpha or belongs to the next pixel.
      const bool gray = depth <= 2, alpha = depth == 2 || depth == 4;
      const int r = p[0], g = gray ? p[0] : p[1], b = gray ? p[0] : p[2];
      image.setPixel(x, y, qRgba(r, g, b, alpha ? p[depth - 1] : 255));
    }
  return image;
}

QString imageFixture(const QString& name) { return zvo::test::fixturePath(QStringLiteral("image/") + name); }

std::optional<QByteArray> runTool(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return std::nullopt;
  QProcess process;
  process.start(program, arguments);
  // This also covers a program that does not start or takes longer than 60 seconds. Success with
  // no output still gives a value, an empty array.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return process.readAllStandardOutput();
}

std::optional<QString> identify(const QString& path) {
  // The doubled backslash passes \n on for identify to expand. An animation prints one line per
  // frame, and only the first is kept.
  const auto out = runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h\\n"), path});
  if (!out) return std::nullopt;
  return QString::fromLatin1(*out).section(u'\n', 0, 0);
}

std::optional<QImage> magickDecode(const QString& path) {
  // [0] picks the first frame, and flattening on a transparent background places it on the full
  // canvas, so a frame with an offset keeps its position. Depth 8 gives the one byte per sample
  // that readPam expects, and PAM:- writes to standard output.
  const auto out = runTool(QStringLiteral("convert"), {path + QStringLiteral("[0]"), QStringLiteral("-colorspace"), QStringLiteral("sRGB"),
                                                       QStringLiteral("-background"), QStringLiteral("none"), QStringLiteral("-flatten"),
                                                       QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("PAM:-")});
  if (!out) return std::nullopt;
  const QImage image = readPam(*out);
  if (image.isNull()) return std::nullopt;
  return image;
}

}  // namespace zvo::image::test
