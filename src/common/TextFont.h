#pragma once
// Character sets for characters and font names, substitute fonts, line wrapping by
// the Chinese and Western line-break rules, text fitted to a width by letter spacing,
// and a few small text routines.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/gdi/Canvas.h"
#include "common/TypesUnit.h"

namespace zvox {

// Character sets. The numbers are the font character sets pages and stored layouts
// use (0 ANSI, 1 default, 128 Shift-JIS, 134 GB2312, 136 Big5, 161 Greek, 177 Hebrew,
// 178 Arabic, 204 Cyrillic). The record keeps the enumerated font lists; a null record
// enumerates afresh on every call.
int CharsetForChar(char32_t c, const QString& fontName, TZvoRec* rec);
int CharsetForText(const QString& text, const QString& fontName, TZvoRec* rec);
int CharsetForFont(const QString& fontName, TZvoRec* rec);
int CharsetForFontName(const QString& fontName, int charset, TZvoRec* rec);
bool FontHasCharset(const QString& fontName, int charset, TZvoRec* rec);
QString SubstituteFontForChar(const QString& fontName, const QString& fallbackName, int charset, TZvoRec* rec,
                              bool force, const QString& text);
bool IsCJKChar(char32_t c);

// The font character set of the system's ANSI code page (134 for 936).
int SystemDefaultCharset();

// Text layout. Widths are the canvas's text extents (character extra included).
QStringList SplitWords(const QString& text, bool neat);
QStringList WrapTextLines(zvo::gdi::Canvas& canvas, const QString& text, const QString& fontName, int width,
                          int fontHeight, int charset, bool neat);
int FitTextCharExtra(zvo::gdi::Canvas& canvas, const QString& text, int width);
void TextOutFitWidth(zvo::gdi::Canvas& canvas, const QString& text, int x, int y, int width, int angle,
                     int frameCode);
void TextOutEx(zvo::gdi::Canvas& canvas, int x, int y, int angle, int weightExtra, int frameCode,
               const QString& text);

// Small text routines.
bool IsIntegerText(const QString& text);
QStringList SplitTwoLevels(const QString& text, const QString& firstSeparators, const QString& secondSeparators);
QString CapitalizeWords(const QString& text);
QString SamePositionChars(const QString& a, const QString& b);
// Dates "yyyy-mm-dd" and times "HH:mm:ss" (either or both), also written with "/", ".",
// 年, 月, 日 and a half-day marker (上午, 下午, AM, PM). A time alone lies on 30 December
// 1899. Throws std::invalid_argument for a text that does not read.
QDateTime ParseDateTimeText(const QString& text);

}  // namespace zvox
