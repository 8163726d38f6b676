#pragma once
// The bytes of a two-dimensional code's data: a text in the encoding its charset name selects.
// Unknown names fall back to the system ANSI code page; names never reach iconv unchecked
// (the text layer's alias table and name checks stand in between).
#include <QByteArray>
#include <QString>

namespace zvo::codes {

// The encoding (as zvo::text::encode takes it) that a charset name selects: blank or "ansi"
// the ANSI code page, "gbk" 936, "euc-jp" 20932, "unicode" UTF-16LE, else the name itself when
// the text layer knows it, else the ANSI code page.
QString GetCodeEncoding(const QString& charset);

// The text in that encoding; UTF-16 without a byte-order mark.
QByteArray TextToCodeBytes(const QString& text, const QString& charset);

// False for the multi-byte encodings (utf-7, utf-8, unicode, gb2312, gbk, big5, euc-jp, utf-16,
// shift-jis, 874, 949); true otherwise, an empty name included.
bool IsSingleByteCharset(const QString& charset);

}  // namespace zvo::codes
