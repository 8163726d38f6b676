#pragma once
// Text files as a page reads and writes them: the encoding a byte-order mark
// or an encoding name selects, lines ended by CR LF.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zvox {

struct TextFileEncoding {
  QString name;      // the encoding as the text layer takes it
  QByteArray mark;   // the byte-order mark written first; empty for none
};

// By encoding name, compared in lower case: "utf-8", "utf-7", "unicode",
// "utf-16", "utf-16be", "big5", "gbk", "euc-jp"; any other the ANSI code page.
TextFileEncoding TextEncodingByName(const QString& name);
// The name a file's first two bytes choose: FF FE "unicode", FE FF "utf-16be",
// EF BB "utf-8", anything else "ansi".
QString TextEncodingNameOfStart(const QByteArray& firstBytes);

// Lines split at CR LF, CR or LF; a last line break ends the last line.
QStringList SplitTextLines(const QString& text);

// A file's bytes as text: the mark selects UTF-8, UTF-16 LE or BE, else the
// ANSI code page; every line followed by CR LF.
QString DecodeTextFile(const QByteArray& bytes);
// The length of the file's byte-order mark (0, 2 or 3).
int TextMarkLength(const QByteArray& bytes);

// A character the encoding cannot hold.
class UnencodableText : public std::runtime_error {
 public:
  UnencodableText(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The text in the encoding, without a mark; throws UnencodableText naming the
// first character the encoding cannot hold.
QByteArray EncodeText(const QString& text, const TextFileEncoding& encoding);

// Every line followed by CR LF, in the encoding, after its mark.
QByteArray EncodeTextLines(const QStringList& lines, const TextFileEncoding& encoding);

}  // namespace zvox
