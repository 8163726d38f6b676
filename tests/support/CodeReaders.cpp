/*
 * Gives tests an independent opinion on drawn symbols. An image is decoded either in process by
 * ZXing, from a grey copy in memory, or by zbarimg, from a temporary PNG; zint works the other way
 * and encodes data into rows to compare with. The external tools run synchronously, each with a 30
 * second wait, and their standard output is the result.
 */
#include "support/CodeReaders.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ZXing/ReadBarcode.h"

namespace zvo::test {

std::optional<Reading> readWithZXing(const QImage& image, const ZXingOptions& options) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  // The view only points at the pixels of gray, which must therefore live until ReadBarcode
  // returns. The row stride is passed because QImage pads rows to 4 bytes: 101 grey pixels take
  // 104 bytes.
  ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                        int(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  if (!options.formats.isEmpty()) hints.setFormats(ZXing::BarcodeFormatsFromString(options.formats.toStdString()));
  hints.setTryHarder(options.tryHarder);
  hints.setTryRotate(true);
  hints.setIsPure(options.pure);
  hints.setTryCode39ExtendedMode(options.code39Extended);
  hints.setReturnCodabarStartEnd(options.codabarStartEnd);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  Reading r;
  r.text = QString::fromStdString(result.text());
  const auto& bytes = result.bytes();
  r.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  r.format = QString::fromStdString(ZXing::ToString(result.format()));
  r.symbologyId = QString::fromStdString(result.symbologyIdentifier());
  r.ecLevel = QString::fromStdString(result.ecLevel());
  return r;
}

bool haveTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

QString readWithZbar(const QImage& image, const QStringList& arguments) {
  // The folder and its PNG are deleted on return, so the tool has to be waited for in this
  // function.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  image.save(file);
  QProcess p;
  p.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--raw"), QStringLiteral("-q")} + arguments + QStringList{file});
  p.waitForFinished(30000);
  QString out = QString::fromUtf8(p.readAllStandardOutput());
  while (out.endsWith(u'\n')) out.chop(1);
  return out;
}

QStringList zintDump(const QStringList& arguments, const QString& data) {
  QProcess p;
  p.start(QStringLiteral("zint"), arguments + QStringList{QStringLiteral("--dump"), QStringLiteral("-d"), data});
  p.waitForFinished(30000);
  // Dropping empty parts keeps the final newline from adding an empty row.
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace zvo::test
