#pragma once
// Real barcode readers for tests: ZXing-C++ in process, zbarimg and zint as tools.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace zvo::test {

struct Reading {
  QString text;            // UTF-8 decoded
  QByteArray bytes;        // the raw bytes of the content
  QString format;          // ZXing's format name
  QString symbologyId;     // "]C1" and so on
  QString ecLevel;         // as ZXing reports it
};

struct ZXingOptions {
  QString formats;               // e.g. "Code128", "QRCode"; empty: all
  bool code39Extended = false;
  bool codabarStartEnd = false;
  bool tryHarder = true;
  bool pure = false;
};

// The first symbol ZXing finds, or nothing.
std::optional<Reading> readWithZXing(const QImage& image, const ZXingOptions& options = {});

// zbarimg --raw -q with the given extra arguments (e.g. "-Sean2.enable"); empty when nothing was
// read. The image is written to a temporary PNG first.
QString readWithZbar(const QImage& image, const QStringList& arguments = {});
bool haveTool(const QString& program);

// zint's --dump of a symbol: one line of 0/1 per row.
QStringList zintDump(const QStringList& arguments, const QString& data);

}  // namespace zvo::test
