#pragma once
#include <QString>

namespace zvo::text {

// The code page that "ansi" (or an empty encoding) means. A setting, 936 unless the environment
// variable ZELVO_ANSI_CODEPAGE names a known code page when it is first asked for.
int systemAnsiCodePage();
// Throws std::invalid_argument for a code page that iconvNameForCodePage does not know.
void setSystemAnsiCodePage(int codePage);

// The iconv name for a Windows code page number ("CP936" for 936); empty when unknown.
QString iconvNameForCodePage(int codePage);

// The iconv name for an encoding given as a code page number in text ("936"), "cpNNN",
// "windows-NNN", a Windows name ("gbk", "gb2312", "big5", "unicode" = UTF-16LE, "ansi" or empty =
// the system ANSI code page) or any name iconv knows. Throws std::invalid_argument naming the
// encoding when none of these applies.
QString iconvNameForEncoding(const QString& encoding);

}  // namespace zvo::text
