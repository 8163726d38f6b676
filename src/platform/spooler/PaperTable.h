#pragma once
// Our table between the system's paper codes, the paper names scripts use, and PWG media names.
#include <QString>
#include <span>

namespace zvo::spooler {

inline constexpr int UserPaperCode = 256;  // a size given by width and length
inline constexpr int FirstFormCode = 257;  // paper forms get codes from here on

struct PaperEntry {
  int code;
  const char* name;
  const char* pwgName;
  int widthMM10;  // portrait
  int lengthMM10;
};

// In the order printers without a list of their own offer them.
std::span<const PaperEntry> paperTable();

const PaperEntry* paperByCode(int code);
const PaperEntry* paperByName(const QString& name);  // letter case ignored
const PaperEntry* paperByPwgName(const QString& pwgName);
// The first entry whose portrait size is within toleranceMM10 of the size, in either orientation.
const PaperEntry* paperBySize(int widthMM10, int lengthMM10, int toleranceMM10);

// "Custom.WxHmm" with whole millimetres, or one decimal when the size has tenths.
QString customMediaName(int widthMM10, int lengthMM10);

}  // namespace zvo::spooler
