/*
 * Turns the text of a TBarCode into a string of module characters, one per bar or space: '0' to
 * '3' are spaces of widths 1 to 4, '5' to '8' bars of those widths. GetBarCodeModules sets the
 * module widths, picks the table row by the code's type, checks digit-only data and calls the
 * row's encoder. The encoders check what is left, append ready-made fragments to a per-thread
 * buffer and return a copy of it; an empty string means the data cannot be encoded. Some also
 * write the text with its check digit or framing to strLastValue.
 */
#include "codes/LinearCodes.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "common/Messages.h"
#include "platform/ui/MessageService.h"

namespace zvo::codes {
namespace {

// Compares with '0' to '9' directly, so digits of other scripts fail. An empty text passes;
// callers test for that separately.
bool allDigits(QStringView s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Does no check of its own: the character must already be known to be an ASCII digit.
int digitAt(QStringView s, qsizetype i) { return s[i].unicode() - u'0'; }

// Module characters are collected in a per-thread scratch buffer and become one QString at
// the end: one allocation per symbol.
std::string& scratch() {
  // Each call empties the same buffer, so an encoder must not call another user of scratch() while
  // it is still filling its own symbol. An encoder that gives up halfway needs no cleanup for the
  // same reason.
  thread_local std::string buffer;
  buffer.clear();
  return buffer;
}
QString finished(const std::string& out) { return QString::fromLatin1(out.data(), qsizetype(out.size())); }

// Width digits, bar first (Code 93 and Code 128 patterns).
void appendBarFirst(std::string& out, const char* widths) {
  // Even positions are bars and odd ones spaces. The widths "2331112" become "6270506": bar 2 is
  // '6', space 3 is '2', bar 3 is '7', and so on.
  for (int i = 0; widths[i]; ++i) {
    const int w = widths[i] - '0';
    out += char(i % 2 == 0 ? '4' + w : '0' + w - 1);
  }
}

// Character lookups of the ASCII tables.
struct Lookup {
  // The position of each character in its table, or -1. Signed char is wide enough because the
  // tables hold fewer than 128 characters.
  signed char value[128];
  explicit Lookup(const char* chars) {
    std::fill(std::begin(value), std::end(value), -1);
    for (int i = 0; chars[i]; ++i) value[uchar(chars[i])] = static_cast<signed char>(i);
  }
  int operator()(QChar c) const { return c.unicode() < 128 ? value[c.unicode()] : -1; }
};

// Five wide/narrow flags per digit.
constexpr const char* k2of5[10] = {"00110", "10001", "01001", "11000", "00101",
                                   "10100", "01100", "00011", "10010", "01010"};

// Code 39: characters in value order, nine wide/narrow flags (bar, space, ... bar) each.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// The last entry, value 43, is the asterisk that starts and stops a symbol. It never takes part in
// the check sum, which runs modulo 43.
constexpr const char* kCode39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010", "010010100"};

// The full-ASCII pairs of codes 0..127 (Code 39 letters; Code 93 writes its shifts for $ % / +).
const char* fullAsciiPair(int c, char* buf) {
  // Writes into the caller's buffer of three characters and returns it. A second character of 0
  // makes a one-character string, which is how callers tell a plain character from a pair: 'a'
  // gives "+A", 'A' gives "A".
  auto set = [&](char a, char b) {
    buf[0] = a, buf[1] = b, buf[2] = 0;
    return buf;
  };
  if (c == 0) return set('%', 'U');
  if (c <= 26) return set('$', char('A' + c - 1));
  if (c <= 31) return set('%', char('A' + c - 27));
  if (c == 32) return set(' ', 0);
  // Codes 33 to 44 become "/A" to "/L". The shift characters themselves are therefore always
  // written as pairs, '$' as "/D" and '+' as "/K", and cannot be mistaken for a shift.
  if (c <= 44) return set('/', char('A' + c - 33));
  if (c == 45) return set('/', 'M');
  if (c == 46) return set('/', 'N');
  if (c == 47) return set('/', 'O');
  if (c <= 57) return set(char(c), 0);
  if (c == 58) return set('/', 'Z');
  if (c <= 63) return set('%', char('F' + c - 59));
  if (c == 64) return set('%', 'V');
  if (c <= 90) return set(char(c), 0);
  if (c <= 95) return set('%', char('K' + c - 91));
  if (c == 96) return set('%', 'W');
  if (c <= 122) return set('+', char('A' + c - 97));
  return set('%', char('P' + c - 123));
}

// Code 93: values 0..46 (43..46 are the shifts, written "[", "]", "{", "}" in data).
constexpr char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
constexpr const char* kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211"};

// Codabar: seven wide/narrow flags (bar first) per character.
constexpr char kCodabarChars[] = "0123456789-$:/.+ABCD";
constexpr const char* kCodabar[20] = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// EAN/UPC L codes (space first); R is the same bar first, G the L code reversed.
constexpr const char* kEanL[10] = {"3211", "2221", "2122", "1411", "1132",
                                   "1231", "1114", "1312", "1213", "3112"};
// Indexed by the first of the 13 digits, which has no bars of its own; the mix of L and G sets on
// the left half carries it.
constexpr const char* kEan13Parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// Indexed by the check digit, for number system 0. Number system 1 uses the same rows with L and G
// exchanged.
constexpr const char* kUpcE0Parity[10] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                          "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};
// Indexed by the add-on's weighted check sum, which is shown only through this pattern.
constexpr const char* kSupp5Parity[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                          "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};
// Indexed by the two-digit value modulo 4.
constexpr const char* kSupp2Parity[4] = {"LL", "LG", "GL", "GG"};

// Code 128: values 0..102, starts 103..105.
constexpr const char* kCode128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Seven widths instead of six, ending in a bar, so it is kept out of the six-character table and
// converted on its own.
constexpr const char* kCode128Stop = "2331112";
// Module fragments of the table entries, made once from the tables above.
struct Fragments {
  // Every array has one character more than its fragment for the closing zero; the encoders append
  // by fixed length, so those lengths must match the sizes here.
  char code39[44][11];    // nine elements and the gap
  char codabar[20][9];    // seven elements and the gap
  char postnet[10][11];   // five bars, each with its wide space
  char msi[16][9];        // four bits
  char ean[3][10][5];     // L, G, R
  char matrix[10][7];     // bar, space, bar, space, bar and the gap
  char industrial[10][11];
  char code93[47][7];
  char code128[106][7];
  Fragments() {
    // Converts wide/narrow flags, bar first: a wide bar is '6', a narrow one '5', a wide space
    // '1', a narrow one '0'. The Code 39 digit 0, "000110100" with its gap, becomes "5051606050".
    auto flags = [](char* out, const char* f, bool gap) {
      int n = 0;
      for (int i = 0; f[i]; ++i) {
        const bool bar = i % 2 == 0, wide = f[i] == '1';
        out[n++] = bar ? (wide ? '6' : '5') : (wide ? '1' : '0');
      }
      if (gap) out[n++] = '0';
      out[n] = 0;
    };
    for (int i = 0; i < 44; ++i) flags(code39[i], kCode39[i], true);
    for (int i = 0; i < 20; ++i) flags(codabar[i], kCodabar[i], true);
    static constexpr const char* kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                                 "01010", "01100", "10001", "10010", "10100"};
    for (int d = 0; d < 10; ++d) {
      // A 1 is the ordinary bar '5' and a 0 is the separate bar character 'A'; the space after
      // either is '1'. The digit 1, "00011", becomes "A1A1A15151".
      for (int k = 0; k < 5; ++k) postnet[d][2 * k] = kPostNet[d][k] == '1' ? '5' : 'A', postnet[d][2 * k + 1] = '1';
      postnet[d][10] = 0;
    }
    for (int d = 0; d < 16; ++d) {
      for (int b = 0; b < 4; ++b) {
        // Takes the bits from the highest down. A 1 is a wide bar and a narrow space, a 0 the
        // reverse, so both fill three units: 9 is 1001 and gives "60515160".
        const bool one = (d >> (3 - b)) & 1;
        msi[d][2 * b] = one ? '6' : '5', msi[d][2 * b + 1] = one ? '0' : '1';
      }
      msi[d][8] = 0;
    }
    for (int d = 0; d < 10; ++d) {
      flags(matrix[d], k2of5[d], true);
      // Only the bars carry the digit here; every space is narrow. The digit 1, "10001", becomes
      // "6050505060".
      for (int k = 0; k < 5; ++k) industrial[d][2 * k] = k2of5[d][k] == '1' ? '6' : '5', industrial[d][2 * k + 1] = '0';
      industrial[d][10] = 0;
    }
    // The same conversion as appendBarFirst, but into a fixed array. It closes the text at index
    // 6, so it suits six-width patterns only.
    auto widths = [](char* out, const char* w) {
      for (int i = 0; w[i]; ++i) out[i] = char(i % 2 == 0 ? '4' + (w[i] - '0') : '0' + (w[i] - '0') - 1);
      out[6] = 0;
    };
    for (int i = 0; i < 47; ++i) widths(code93[i], kCode93[i]);
    for (int i = 0; i < 106; ++i) widths(code128[i], kCode128[i]);
    for (int d = 0; d < 10; ++d)
      for (int i = 0; i < 4; ++i) {
        // L and G start with a space and R with a bar, so the same position is a space in one and
        // a bar in the other. Digit 0, "3211", gives L "2605", G "0517" from the reversed widths,
        // and R "7150".
        const int wl = kEanL[d][i] - '0', wg = kEanL[d][3 - i] - '0';
        ean[0][d][i] = char(i % 2 == 0 ? '0' + wl - 1 : '4' + wl);
        ean[1][d][i] = char(i % 2 == 0 ? '0' + wg - 1 : '4' + wg);
        ean[2][d][i] = char(i % 2 == 0 ? '4' + wl : '0' + wl - 1);
        ean[0][d][4] = ean[1][d][4] = ean[2][d][4] = 0;
      }
  }
};
const Fragments& fragments() {
  // Built on first use and only read afterwards, so all threads can share the one copy, unlike the
  // scratch buffer.
  static const Fragments f;
  return f;
}

void appendEanDigit(std::string& out, int d, char set) {
  // Any set letter other than 'L' and 'G' selects R.
  out.append(fragments().ean[set == 'L' ? 0 : set == 'G' ? 1 : 2][d], 4);
}

constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kFnc1 = 102, kToC = 99, kToB = 100;

// The digits (as numbers) of a fixed-length EAN/UPC symbol, check digit last; false when they
// do not fit or the given check digit is wrong. The data holds digits only.
int checkOf(const int* d, int n) {
  // Weights run 3, 1, 3, 1 from the right, so leading zeros do not change the result. For
  // 400638133393 the sum is 89 and the check digit 1.
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += d[n - 1 - i] * (i % 2 == 0 ? 3 : 1);
  // The outer modulo turns 10 into 0 when the sum is already a multiple of ten.
  return (10 - sum % 10) % 10;
}
// Right-aligns the digits in n places with zeros in front, and refuses text that is too long
// rather than cutting it.
bool padded(const QString& s, int n, int* d) {
  if (s.size() > n) return false;
  const int pad = n - int(s.size());
  for (int i = 0; i < n; ++i) d[i] = i < pad ? 0 : s[i - pad].unicode() - u'0';
  return true;
}
bool fixedDigits(const TBarCode& r, int total, int* d) {
  // With blCheckSum the data must leave out the check digit, so 13 digits for an EAN-13 are
  // refused. Without it the last digit is taken as the check digit and has to be right.
  if (r.blCheckSum) {
    if (!padded(r.strDefValue, total - 1, d)) return false;
    d[total - 1] = checkOf(d, total - 1);
    return true;
  }
  return padded(r.strDefValue, total, d) && d[total - 1] == checkOf(d, total - 1);
}
QString digitText(const int* d, int n) {
  // The string starts uninitialised, so the loop has to write all n places.
  QString t(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) t[i] = QChar(u'0' + d[i]);
  return t;
}

// The check digit of six UPC-E digits: that of the UPC-A number they stand for.
int upcECheck(const int* d, int numberSystem) {
  // The remaining places start as zero, so each case below sets only the places that the short
  // form carries.
  int a[11] = {numberSystem};
  switch (d[5]) {
    // The sixth digit tells where the zeros were dropped. With number system 0, 425261 stands for
    // 04210000526, whose check digit is 4.
    case 0: case 1: case 2: a[1] = d[0], a[2] = d[1], a[3] = d[5], a[8] = d[2], a[9] = d[3], a[10] = d[4]; break;
    case 3: a[1] = d[0], a[2] = d[1], a[3] = d[2], a[9] = d[3], a[10] = d[4]; break;
    case 4: a[1] = d[0], a[2] = d[1], a[3] = d[2], a[4] = d[3], a[10] = d[4]; break;
    default: a[1] = d[0], a[2] = d[1], a[3] = d[2], a[4] = d[3], a[5] = d[4], a[10] = d[5];
  }
  return checkOf(a, 11);
}

// Only six digits are drawn. The check digit selects the parity pattern and the number system
// decides whether that pattern is inverted, so neither has bars of its own.
QString encodeUpcE(TBarCode& r, int numberSystem) {
  int d[7];
  if (r.blCheckSum) {
    if (!padded(r.strDefValue, 6, d)) return {};
    d[6] = upcECheck(d, numberSystem);
  } else {
    if (!padded(r.strDefValue, 7, d)) return {};
    if (d[6] != upcECheck(d, numberSystem)) return {};
  }
  const char* parity = kUpcE0Parity[d[6]];
  std::string& out = scratch();
  out += "505";
  for (int i = 0; i < 6; ++i) {
    char set = parity[i];
    // The inverted pattern is the only difference between the two number systems in the drawn
    // symbol.
    if (numberSystem == 1) set = set == 'G' ? 'L' : 'G';
    appendEanDigit(out, d[i], set);
  }
  out += "050505";
  r.strLastValue = digitText(d, 7);
  return finished(out);
}


// The rows must stand in the order of the type's values, since the type is used directly as an
// index. Names are lower case because the lookup lowers what it is given. The flag marks
// digit-only data, and the number is the wide-to-narrow ratio.
constexpr LinearSymbology kSymbologies[] = {
    {Code128A, "128a", "128A", false, 2.0, EncodeCode128},
    {Code128B, "128b", "128B", false, 2.0, EncodeCode128},
    {Code128C, "128c", "128C", true, 2.0, EncodeCode128},
    {Code128Auto, "128auto", "128Auto", false, 2.0, EncodeCode128},
    {CodeEAN8, "ean8", "EAN8", true, 2.0, EncodeEAN8},
    {CodeEAN13, "ean13", "EAN13", true, 2.0, EncodeEAN13},
    {CodeEAN128A, "ean128a", "EAN128A", false, 2.0, EncodeCode128},
    {CodeEAN128B, "ean128b", "EAN128B", false, 2.0, EncodeCode128},
    {CodeEAN128C, "ean128c", "EAN128C", false, 2.0, EncodeCode128},
    {Code39, "code39", "Code39", false, 2.0, EncodeCode39},
    {Code39Extended, "39extended", "39Extended", false, 2.0, EncodeCode39Extended},
    {Code2_5_interleaved, "2_5interleaved", "2_5interleaved", true, 2.0, Encode2of5Interleaved},
    {Code2_5_industrial, "2_5industrial", "2_5industrial", true, 2.0, Encode2of5Industrial},
    {Code2_5_matrix, "2_5matrix", "2_5matrix", true, 2.25, Encode2of5Matrix},
    {CodeUPC_A, "upc_a", "UPC_A", true, 2.0, EncodeUPCA},
    {CodeUPC_E0, "upc_e0", "UPC_E0", true, 2.0, EncodeUPCE0},
    {CodeUPC_E1, "upc_e1", "UPC_E1", true, 2.0, EncodeUPCE1},
    {CodeUPC_Supp2, "upcsupp2", "UPCsupp2", true, 2.0, EncodeSupp2},
    {CodeUPC_Supp5, "upcsupp5", "UPCsupp5", true, 2.0, EncodeSupp5},
    {Code93, "code93", "Code93", false, 2.0, EncodeCode93},
    {Code93Extended, "93extended", "93Extended", false, 2.0, EncodeCode93Extended},
    {CodeMSI, "msi", "MSI", true, 2.0, EncodeMSI},
    {CodePostNet, "postnet", "PostNet", true, 2.0, EncodePostNet},
    {CodeCodabar, "codabar", "Codabar", false, 2.0, EncodeCodabar},
};
// Compares only the number of rows, so the order has to be kept by hand when a type is added.
static_assert(std::size(kSymbologies) == LastLinearCodeType() + 1);

}  // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const LinearSymbology> linearSymbologies() { return kSymbologies; }

// Ignores case. For an unknown name the code still becomes a usable EAN13, so false tells the
// caller that the type was replaced; the warning appears only with allowBox.
bool SetBarCodeTypeByName(const QString& name, TBarCode& code, bool allowBox) {
  const QString lower = name.toLower();
  for (const LinearSymbology& row : kSymbologies)
    if (lower == QLatin1String(row.name)) {
      code.CodeType = row.type;
      code.strType = QLatin1String(row.display);
      return true;
    }
  code.CodeType = CodeEAN13;
  code.strType = QStringLiteral("EAN13");
  if (allowBox)
    zvo::ui::messages().show(zvo::ui::MessageKind::Warning, zvox::ApplicationTitle(),
                             QStringLiteral("BarCode Type(") + lower + QStringLiteral(") Invalid!"));
  return false;
}

namespace {
void setModuleWidths(TBarCode& r) {
  const int t = int(r.CodeType);
  // Overwrites any ratio the caller had set. A type outside the table gets 2.0 here and is refused
  // later by GetBarCodeModules.
  r.Ratio = t >= 0 && t <= LastLinearCodeType() ? kSymbologies[t].ratio : 2.0;
  r.modules[0] = r.Modul;
  // With Modul 2 and ratio 2.0 the four widths are 2, 4, 6 and 8. With ratio 2.25 the second is
  // 4.5, rounded to 4.
  r.modules[1] = int(std::nearbyint(r.Modul * r.Ratio));  // halves to even
  // Integer arithmetic drops the half: a second width of 7 gives 10 here.
  r.modules[2] = r.modules[1] * 3 / 2;
  r.modules[3] = r.modules[1] * 2;
}
}  // namespace

// Works on a copy, so the caller's record keeps its old widths.
TBarCode SetBarCodeModuleWidths(const TBarCode& code) {
  TBarCode r = code;
  setModuleWidths(r);
  return r;
}

// Changes the record it is given: the widths and ratio are set, blanks are removed from digit-only
// data, and the encoder may set strLastValue.
QString GetBarCodeModules(TBarCode& code) {
  setModuleWidths(code);
  const int t = int(code.CodeType);
  if (t < 0 || t > LastLinearCodeType()) return {};
  const LinearSymbology& row = kSymbologies[t];
  // The digit encoders use each character minus '0' as a table index without checking it, so this
  // test must come before them.
  if (row.digitsOnly) {
    if (code.strDefValue.contains(u' ')) code.strDefValue.remove(u' ');
    if (!allDigits(code.strDefValue)) return {};
  }
  // Stands after the blanks are removed, so that digit-only data made of blanks alone is caught as
  // well.
  if (code.strDefValue.isEmpty()) return {};  // no data, no symbol
  return row.encode(code);
}

QString WidthsToModules(const QString& widths) {
  std::string& out = scratch();
  appendBarFirst(out, widths.toLatin1().constData());
  return finished(out);
}

// Longer text is cut to its first n characters, so "123456" with n = 4 gives "1234"; the encoders'
// own padding refuses such text instead.
QString PadDigits(const QString& s, int n) {
  if (s.size() >= n) return s.left(n);
  return QString(n - s.size(), u'0') + s;
}

// The same weighting as checkOf, for text of any length. An empty text gives 0, and characters
// other than digits must be kept out by the caller.
int EanCheckDigit(QStringView digits) {
  int sum = 0;
  for (qsizetype i = 0; i < digits.size(); ++i)
    sum += digitAt(digits, digits.size() - 1 - i) * (i % 2 == 0 ? 3 : 1);
  return (10 - sum % 10) % 10;
}

int MsiCheckDigit(QStringView digits) {
  // The digits in odd places from the right form one number, which is doubled digit by digit
  // from its lowest: any length, no overflow.
  int sum = 0, carry = 0;
  // For 1234567 the number is 1357; doubled it is 2714, with digit sum 14.
  for (qsizetype i = digits.size() - 1; i >= 0; i -= 2) {
    const int v = digitAt(digits, i) * 2 + carry;
    sum += v % 10;
    carry = v / 10;
  }
  // The last carry is the leading digit of the doubled number: a lone 7 doubles to 14 and must
  // count 4 + 1.
  sum += carry;
  // The other digits are added undoubled: 6 + 4 + 2 brings the example to 26, so its check digit
  // is 4.
  for (qsizetype i = digits.size() - 2; i >= 0; i -= 2) sum += digitAt(digits, i);
  return (10 - sum % 10) % 10;
}

// Gives the number system and ten digits without a check digit, using the same zero rules as
// upcECheck; the two must change together. 123456 with system 0 becomes 01234500006. The caller
// must pass six digits, since the sixth is read unchecked.
QString UpcEToUpcA(QStringView six, int numberSystem) {
  const QString d = six.toString();
  QString body;
  switch (d[5].unicode()) {
    case u'0': case u'1': case u'2':
      body = d.left(2) + d[5] + QStringLiteral("0000") + d.mid(2, 3);
      break;
    case u'3':
      body = d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
      break;
    case u'4':
      body = d.left(4) + QStringLiteral("00000") + d[4];
      break;
    default:
      body = d.left(5) + QStringLiteral("0000") + d[5];
  }
  return QChar('0' + numberSystem) + body;
}

// Gives 43 for the asterisk, which callers must refuse inside data, and -1 for characters outside
// the table.
int Code39Index(QChar c) {
  static const Lookup lookup(kCode39Chars);
  return lookup(c);
}

int Code93Index(QChar c) {
  static const Lookup lookup(kCode93Chars);
  return lookup(c);
}

int CodabarIndex(QChar c) {
  static const Lookup lookup(kCodabarChars);
  return lookup(c);
}

// Covers codes 32 to 95 only; lower-case letters and control characters give -1.
int Code128IndexA(QChar c) {
  const int u = c.unicode();
  return u >= 32 && u <= 95 ? u - 32 : -1;
}

int Code128IndexB(QChar c) {
  const int u = c.unicode();
  return u >= 32 && u <= 126 ? u - 32 : -1;
}

// Needs exactly two ASCII digits, so "07" gives 7 and a single digit gives -1.
int Code128IndexC(QStringView pair) {
  if (pair.size() != 2 || !allDigits(pair)) return -1;
  return digitAt(pair, 0) * 10 + digitAt(pair, 1);
}

// ---- 2 of 5

QString Encode2of5Interleaved(TBarCode& r) {
  const QString& data = r.strDefValue;
  const bool odd = data.size() % 2;
  // Digits are drawn in pairs, so an odd count gets a zero in front without copying the data: 123
  // is read as 0, 1, 2, 3.
  auto digit = [&](qsizetype i) { return odd ? (i == 0 ? 0 : data[i - 1].unicode() - u'0') : data[i].unicode() - u'0'; };
  std::string& out = scratch();
  out += "5050";
  for (qsizetype i = 0; i < data.size() + (odd ? 1 : 0); i += 2) {
    const char* a = k2of5[digit(i)];
    const char* b = k2of5[digit(i + 1)];
    // The first digit of the pair sets the five bars and the second the five spaces between them.
    // The pair 0 and 1 gives "5150606051".
    for (int k = 0; k < 5; ++k) {
      out += a[k] == '1' ? '6' : '5';
      out += b[k] == '1' ? '1' : '0';
    }
  }
  out += "605";
  return finished(out);
}

QString Encode2of5Industrial(TBarCode& r) {
  std::string& out = scratch();
  out += "606050";
  for (QChar c : r.strDefValue) {
    out.append(fragments().industrial[c.unicode() - u'0'], 10);
  }
  out += "605060";
  return finished(out);
}

QString Encode2of5Matrix(TBarCode& r) {
  std::string& out = scratch();
  out += "705050";
  // Each fragment is three bars, two spaces and a narrow gap, so bars and spaces both carry the
  // digit: 1 gives "605060".
  for (QChar c : r.strDefValue) out.append(fragments().matrix[c.unicode() - u'0'], 6);
  out += "70505";
  return finished(out);
}

// ---- Code 39

namespace {
// Code 39 of data without its framing asterisks: start, data, optional check, stop.
QString code39Of(QStringView data, bool checkSum) {
  const auto& table = fragments().code39;
  std::string& out = scratch();
  out.append(table[43], 10);
  int sum = 0;
  for (QChar c : data) {
    const int v = Code39Index(c);
    // An asterisk in the data would read as the stop character and end the symbol early.
    if (v < 0 || v == 43) return {};  // outside the table, or an asterisk inside the data
    sum += v;
    out.append(table[v], 10);
  }
  // The check character is the sum of the values modulo 43: for AB it is 10 + 11 = 21, the letter
  // L.
  if (checkSum) out.append(table[sum % 43], 10);
  out.append(table[43], 10);
  return finished(out);
}

// Removes at most one asterisk from each end, whether or not the other is there. The result points
// into the given string, which must outlive it.
QStringView unframed(const QString& data) {
  QStringView v(data);
  if (v.startsWith(u'*')) v = v.mid(1);
  if (v.endsWith(u'*')) v.chop(1);
  return v;
}
}  // namespace

QString EncodeCode39(TBarCode& r) {
  const QStringView data = unframed(r.strDefValue);
  if (data.isEmpty()) return {};
  QString out = code39Of(data, r.blCheckSum);
  // Written only on success, so refused data leaves the earlier value in place. The check
  // character is not part of it.
  if (!out.isEmpty()) r.strLastValue = u'*' + data.toString() + u'*';
  return out;
}

QString EncodeCode39Extended(TBarCode& r) {
  const QStringView data = unframed(r.strDefValue);
  if (data.isEmpty()) return {};
  char expansion[512];
  QString big;
  int n = 0;
  char pair[3];
  for (QChar c : data) {
    if (c.unicode() > 127) return {};
    const char* p = fullAsciiPair(c.unicode(), pair);
    for (int j = 0; p[j]; ++j) {
      // The fixed buffer is emptied into the string whenever it is full, so data of any length
      // fits.
      if (n == int(sizeof expansion)) big += QLatin1String(expansion, n), n = 0;
      expansion[n++] = p[j];
    }
  }
  big += QLatin1String(expansion, n);
  // The check character is computed over the expanded pairs, not over the characters the user
  // typed, while strLastValue keeps the typed text.
  QString out = code39Of(big, r.blCheckSum);
  if (!out.isEmpty()) r.strLastValue = u'*' + data.toString() + u'*';
  return out;
}

// ---- Code 93

namespace {
// A second per-thread buffer, separate from scratch(), so the values stay intact while the symbol
// is being written.
std::vector<int>& valueScratch() {
  thread_local std::vector<int> values;
  values.clear();
  return values;
}

QString code93Of(std::vector<int>& values) {
  auto check = [&](int maxWeight) {
    int sum = 0;
    // Weights start at 1 on the rightmost value and begin again after maxWeight.
    for (size_t i = 0; i < values.size(); ++i) sum += values[values.size() - 1 - i] * int(i % maxWeight + 1);
    return sum % 47;
  };
  // The order matters, because the second check also covers the first. For AB, values 10 and 11,
  // the first is 11 + 20 = 31 and the second 31 + 22 + 30 = 83, modulo 47 = 36.
  values.push_back(check(20));
  values.push_back(check(15));
  std::string& out = scratch();
  out += "505080";  // start 111141
  for (int v : values) out.append(fragments().code93[v], 6);
  out += "5050805";  // stop 1111411
  return finished(out);
}
}  // namespace

QString EncodeCode93(TBarCode& r) {
  std::vector<int>& values = valueScratch();
  for (QChar c : r.strDefValue) {
    const int v = Code93Index(c);
    if (v < 0) return {};
    values.push_back(v);
  }
  return code93Of(values);
}

QString EncodeCode93Extended(TBarCode& r) {
  std::vector<int>& values = valueScratch();
  char pair[3];
  for (QChar c : r.strDefValue) {
    if (c.unicode() > 127) return {};
    const char* p = fullAsciiPair(c.unicode(), pair);
    // A pair takes two values, and both count in the check sums: 'a' is "+A" and gives 46 and 10.
    if (p[1]) {
      // The Code 39 shift letters are Code 93's shift characters ($) (%) (/) (+).
      values.push_back(p[0] == '$' ? 43 : p[0] == '%' ? 44 : p[0] == '/' ? 45 : p[0] == '+' ? 46 : Code93Index(QChar(p[0])));
      values.push_back(Code93Index(QChar(p[1])));
    } else {
      values.push_back(Code93Index(QChar(p[0])));
    }
  }
  return code93Of(values);
}

// ---- MSI, PostNet, Codabar

QString EncodeMSI(TBarCode& r) {
  std::string& out = scratch();
  out += "60";
  auto digit = [&](int d) { out.append(fragments().msi[d], 8); };
  for (QChar c : r.strDefValue) digit(c.unicode() - u'0');
  // The check digit is added whatever blCheckSum says.
  digit(MsiCheckDigit(r.strDefValue));
  out += "515";
  return finished(out);
}

QString EncodePostNet(TBarCode& r) {
  std::string& out = scratch();
  out += "51";
  // The digits are drawn as given; blCheckSum plays no part here.
  for (QChar c : r.strDefValue) out.append(fragments().postnet[c.unicode() - u'0'], 10);
  out += '5';
  return finished(out);
}

QString EncodeCodabar(TBarCode& r) {
  std::string& out = scratch();
  const auto& table = fragments().codabar;
  out.append(table[16], 8);  // start A
  for (QChar c : r.strDefValue) {
    const int v = CodabarIndex(c);
    // Values 16 to 19 are the letters A to D.
    if (v < 0 || v >= 16) return {};  // start and stop letters are not data
    out.append(table[v], 8);
  }
  out.append(table[17], 7);  // stop B, no gap
  return finished(out);
}

// ---- EAN and UPC

namespace {
// Guard, the left digits in their sets, centre, the right digits in R, guard.
QString eanUpc(const int* d, int n, int left, const char* leftSets) {
  std::string& out = scratch();
  out += "505";
  // Starts at the first digit that has bars: index 1 for EAN-13, where n - 2 * left is 13 - 12,
  // and index 0 for the other two callers. Without parity sets the whole left half uses L.
  for (int i = 0; i < left; ++i) appendEanDigit(out, d[n - 2 * left + i], leftSets ? leftSets[i] : 'L');
  out += "05050";
  for (int i = n - left; i < n; ++i) appendEanDigit(out, d[i], 'R');
  out += "505";
  return finished(out);
}
}  // namespace

QString EncodeEAN8(TBarCode& r) {
  int d[8];
  if (!fixedDigits(r, 8, d)) return {};
  r.strLastValue = digitText(d, 8);
  return eanUpc(d, 8, 4, nullptr);
}

QString EncodeEAN13(TBarCode& r) {
  int d[13];
  if (!fixedDigits(r, 13, d)) return {};
  r.strLastValue = digitText(d, 13);
  return eanUpc(d, 13, 6, kEan13Parity[d[0]]);  // the first digit lives in the parities
}

QString EncodeUPCA(TBarCode& r) {
  int d[12];
  if (!fixedDigits(r, 12, d)) return {};
  r.strLastValue = digitText(d, 12);
  return eanUpc(d, 12, 6, nullptr);
}

QString EncodeUPCE0(TBarCode& r) { return encodeUpcE(r, 0); }
QString EncodeUPCE1(TBarCode& r) { return encodeUpcE(r, 1); }

QString EncodeSupp5(TBarCode& r) {
  int d[5];
  if (!padded(r.strDefValue, 5, d)) return {};
  // For 52495 this is 3 * 14 + 9 * 11 = 141, so the check is 1 and the sets are GLGLL.
  const int check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
  const char* parity = kSupp5Parity[check];
  std::string& out = scratch();
  out += "506";
  for (int i = 0; i < 5; ++i) {
    // The digits are set apart by a narrow space and bar; none follows the last one.
    if (i) out += "05";
    appendEanDigit(out, d[i], parity[i]);
  }
  r.strLastValue = digitText(d, 5);
  // The check is added to the text only; the bars are the same with or without blCheckSum.
  if (r.blCheckSum) r.strLastValue += QChar(u'0' + check);
  return finished(out);
}

QString EncodeSupp2(TBarCode& r) {
  int d[2];
  if (!padded(r.strDefValue, 2, d)) return {};
  // The value 53 leaves 1, so the sets are L and G.
  const char* parity = kSupp2Parity[(d[0] * 10 + d[1]) % 4];
  std::string& out = scratch();
  out += "506";
  appendEanDigit(out, d[0], parity[0]);
  out += "05";
  appendEanDigit(out, d[1], parity[1]);
  r.strLastValue = digitText(d, 2);  // the add-on's parity carries no further digit
  return finished(out);
}

// ---- Code 128

std::vector<int> Code128Values(const TBarCode& r) {
  const QString& data = r.strDefValue;
  std::vector<int> v;
  v.reserve(data.size() + 4);
  const bool ean = r.CodeType == CodeEAN128A || r.CodeType == CodeEAN128B || r.CodeType == CodeEAN128C;
  auto single = [&](int start, int (*index)(QChar)) {
    v.push_back(start);
    if (ean) v.push_back(kFnc1);
    for (QChar c : data) {
      const int x = index(c);
      if (x < 0) return false;
      v.push_back(x);
    }
    return true;
  };
  bool ok = true;
  switch (r.CodeType) {
    case Code128A: case CodeEAN128A: ok = single(kStartA, Code128IndexA); break;
    case Code128B: case CodeEAN128B: ok = single(kStartB, Code128IndexB); break;
    case Code128C: case CodeEAN128C: {
      // Needed here as well because the EAN128C row is not marked digit-only. A pair that is not
      // digits would give -1, which is no valid table index.
      if (!allDigits(data)) return {};
      // Set C holds digits in pairs, so an odd count gets a leading zero: 123 is encoded as 01 and
      // 23.
      const QString digits = data.size() % 2 ? u'0' + data : data;
      v.push_back(kStartC);
      if (ean) v.push_back(kFnc1);
      for (qsizetype i = 0; i < digits.size(); i += 2) v.push_back(Code128IndexC(QStringView(digits).mid(i, 2)));
      break;
    }
    case Code128Auto: {
      int set = 0;  // 'B' or 'C' once started
      for (qsizetype i = 0; i < data.size(); ++i) {
        // Any two neighbouring ASCII digits go into set C and everything else into B. The extra
        // test for codes below 128 is needed because isDigit also accepts digits of other scripts.
        const bool pair = i + 1 < data.size() && data[i].isDigit() && data[i + 1].isDigit() &&
                          data[i].unicode() < 128 && data[i + 1].unicode() < 128;
        const int want = pair ? 'C' : 'B';
        if (set == 0)
          v.push_back(want == 'C' ? kStartC : kStartB);
        else if (set != want)
          v.push_back(want == 'C' ? kToC : kToB);
        // A switch value is added only when the set changes: AB12 gives 104, 33, 34, 99, 12, and
        // 123 gives 105, 12, 100, 19.
        set = want;
        if (pair) {
          v.push_back(Code128IndexC(QStringView(data).mid(i, 2)));
          ++i;
        } else {
          const int x = Code128IndexB(data[i]);
          if (x < 0) return {};
          v.push_back(x);
        }
      }
      break;
    }
    default: return {};
  }
  if (!ok || v.empty()) return {};
  long sum = v[0];
  // The start value counts once and each later value by its position. For AB12 the sum is 104 + 33
  // + 68 + 297 + 48 = 550, and modulo 103 the check value is 35.
  for (size_t i = 1; i < v.size(); ++i) sum += long(i) * v[i];
  v.push_back(int(sum % 103));
  return v;
}

QString EncodeCode128(TBarCode& r) {
  const std::vector<int> values = Code128Values(r);
  if (values.empty()) return {};
  std::string& out = scratch();
  // All values lie between 0 and 105, since unsuitable characters were refused before, so each has
  // a pattern of six widths.
  for (int v : values) out.append(fragments().code128[v], 6);
  appendBarFirst(out, kCode128Stop);
  return finished(out);
}

}  // namespace zvo::codes
