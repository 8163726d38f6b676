#pragma once
// PDF417 (full or truncated): text or byte compaction, error correction levels 0 to 8 (or
// chosen from the data), 1 to 30 data columns (or chosen from the box), module width and row
// height fitted to the box, quarter-turn rotation. No quiet zone is drawn.
//
// Pure functions; nothing throws. Data that does not fit draws "PDF417 data overflow!", no
// data "PDF417 data null", both in red; an empty box draws nothing.
#include <QByteArray>
#include <QString>
#include <vector>

#include "codes/LinearCodes.h"
#include "platform/gdi/Canvas.h"

namespace zvo::codes {

struct PDF417Measure {
  int rows = 0;           // 0 when the symbol cannot be built
  int width = 0;          // modules
  int dataCodewords = 0;  // length descriptor included
};

struct PDF417Symbol {
  std::vector<int> codewords;  // data then error correction; empty when it cannot be built
  int dataCodewords = 0;
  int rows = 0;
  int columns = 0;
  int level = 0;
};

// Sub-mode (0 alpha, 1 lower, 2 mixed, 3 punctuation) and value of a printable ASCII byte;
// false for every other byte.
bool PDF417TextCode(unsigned char byte, int& subMode, int& value);
// True when every byte has a text value (and there is at least one byte).
bool PDF417IsText(const QByteArray& bytes);

PDF417Symbol PDF417TextCompaction(const QByteArray& bytes, int level, int columns);
PDF417Symbol PDF417ByteCompaction(const QByteArray& bytes, int level, int columns);
// The symbol of given data codewords (length descriptor first, filled up to rows x columns - k).
PDF417Symbol PDF417FromCodewords(std::vector<int> data, int level, int columns);
// Appends the error correction codewords after the first n.
void AddPDF417ErrorCorrection(std::vector<int>& codewords, int n, int level);
PDF417Measure MeasurePDF417(const QByteArray& bytes, int level, int columns, bool text, bool truncated);
// The level chosen from the data: 2 up to 40 data codewords, 3 up to 60, 4 up to 320, else 5.
int PDF417AutoLevel(const QByteArray& bytes, bool text);

// The eight run lengths of a 17-module pattern, from its first module.
QString PatternToWidths(std::uint32_t pattern);
// Each row as width strings (start, indicators, data, stop or the final bar).
std::vector<QString> PDF417RowWidths(const PDF417Symbol& symbol, bool truncated);

void DrawPDF417(zvo::gdi::Canvas& canvas, int left, int top, int boxWidth, int boxHeight, int angle,
                int levelSetting, int columnsSetting, int compaction, int rowHeightSetting, int fontSize,
                ColorRef foreground, ColorRef background, bool truncated, const QString& text, const QString& charset);
// Draws a built symbol into the box as DrawPDF417 does.
void DrawPDF417Symbol(zvo::gdi::Canvas& canvas, int left, int top, int boxWidth, int boxHeight, int angle,
                      int rowHeightSetting, ColorRef foreground, ColorRef background, bool truncated,
                      const PDF417Symbol& symbol);

}  // namespace zvo::codes
