#pragma once
// Base64 of texts in the ANSI code page.
#include <QByteArray>
#include <QString>

namespace zvox {

// Base64 with CR LF after every 76 characters of output.
QString EncodeBase64Lines(const QByteArray& bytes);
// Characters outside the alphabet are skipped; "=" ends a group.
QByteArray DecodeBase64Loose(const QByteArray& text);

// Encodes the text's ANSI bytes, or decodes base64 back to ANSI text.
QString ConvertBase64Text(bool encode, const QString& text);

}  // namespace zvox
