#include "codes/LinearCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/ui/MessageService.h"

namespace zvo::codes {
namespace {

bool allDigits(QStringView s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

int digitAt(QStringView s, qsizetype i) { return s[i].unicode() - u'0'; }

// Width digits, bar first (Code 93 and Code 128 patterns).
void appendBarFirst(QString& out, const char* widths) {
  for (int i = 0; widths[i]; ++i) {
    const int w = widths[i] - '0';
    out += QChar(i % 2 == 0 ? '4' + w : '0' + w - 1);
  }
}

// Width digits, space first (the L and G codes of EAN/UPC).
void appendSpaceFirst(QString& out, const char* widths, bool reversed) {
  const int n = int(std::strlen(widths));
  for (int i = 0; i < n; ++i) {
    const int w = widths[reversed ? n - 1 - i : i] - '0';
    out += QChar(i % 2 == 0 ? '0' + w - 1 : '4' + w);
  }
}

// Five wide/narrow flags per digit.
constexpr const char* k2of5[10] = {"00110", "10001", "01001", "11000", "00101",
                                   "10100", "01100", "00011", "10010", "01010"};

// Code 39: characters in value order, nine wide/narrow flags (bar, space, ... bar) each.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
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
  auto set = [&](char a, char b) {
    buf[0] = a, buf[1] = b, buf[2] = 0;
    return buf;
  };
  if (c == 0) return set('%', 'U');
  if (c <= 26) return set('$', char('A' + c - 1));
  if (c <= 31) return set('%', char('A' + c - 27));
  if (c == 32) return set(' ', 0);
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
constexpr const char* kEan13Parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
constexpr const char* kUpcE0Parity[10] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                          "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};
constexpr const char* kSupp5Parity[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                          "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};
constexpr const char* kSupp2Parity[4] = {"LL", "LG", "GL", "GG"};

void appendEanDigit(QString& out, int d, char set) {
  if (set == 'R')
    appendBarFirst(out, kEanL[d]);
  else
    appendSpaceFirst(out, kEanL[d], set == 'G');
}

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
constexpr const char* kCode128Stop = "2331112";
constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kFnc1 = 102, kToC = 99, kToB = 100;

// The digits of a fixed-length EAN/UPC symbol, check digit last; empty when they do not fit or
// the given check digit is wrong.
QString fixedDigits(const TBarCode& r, int total) {
  const QString& s = r.strDefValue;
  if (r.blCheckSum) {
    if (s.size() > total - 1) return {};
    const QString body = PadDigits(s, total - 1);
    return body + QChar('0' + EanCheckDigit(body));
  }
  if (s.size() > total) return {};
  const QString all = PadDigits(s, total);
  if (digitAt(all, total - 1) != EanCheckDigit(QStringView(all).left(total - 1))) return {};
  return all;
}

QString encodeUpcE(TBarCode& r, int numberSystem) {
  const QString& s = r.strDefValue;
  QString digits;
  if (r.blCheckSum) {
    if (s.size() > 6) return {};
    digits = PadDigits(s, 6);
    digits += QChar('0' + EanCheckDigit(UpcEToUpcA(digits, numberSystem)));
  } else {
    if (s.size() > 7) return {};
    digits = PadDigits(s, 7);
    if (digitAt(digits, 6) != EanCheckDigit(UpcEToUpcA(QStringView(digits).left(6), numberSystem)))
      return {};
  }
  const char* parity = kUpcE0Parity[digitAt(digits, 6)];
  QString out = QStringLiteral("505");
  for (int i = 0; i < 6; ++i) {
    char set = parity[i];
    if (numberSystem == 1) set = set == 'G' ? 'L' : 'G';
    appendEanDigit(out, digitAt(digits, i), set);
  }
  out += QStringLiteral("050505");
  r.strLastValue = digits;
  return out;
}

// Weights 3, 9, 3, ... from the rightmost digit, modulo 10.
int addOnCheckDigit(QStringView digits) {
  int sum = 0;
  for (qsizetype i = 0; i < digits.size(); ++i)
    sum += digitAt(digits, digits.size() - 1 - i) * (i % 2 == 0 ? 3 : 9);
  return sum % 10;
}

void appendFlags(QString& out, const char* flags, bool barFirst) {
  for (int i = 0; flags[i]; ++i) {
    const bool bar = (i % 2 == 0) == barFirst;
    const bool wide = flags[i] == '1';
    out += QChar(bar ? (wide ? '6' : '5') : (wide ? '1' : '0'));
  }
}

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
static_assert(std::size(kSymbologies) == LastLinearCodeType() + 1);

QString applicationTitle() {
  const QString title = QGuiApplication::applicationDisplayName();
  return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

}  // namespace

std::span<const LinearSymbology> linearSymbologies() { return kSymbologies; }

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
    zvo::ui::messages().show(zvo::ui::MessageKind::Warning, applicationTitle(),
                             QStringLiteral("BarCode Type(") + lower + QStringLiteral(") Invalid!"));
  return false;
}

TBarCode SetBarCodeModuleWidths(const TBarCode& code) {
  TBarCode r = code;
  const int t = int(r.CodeType);
  r.Ratio = t >= 0 && t <= LastLinearCodeType() ? kSymbologies[t].ratio : 2.0;
  r.modules[0] = r.Modul;
  r.modules[1] = int(std::nearbyint(r.Modul * r.Ratio));  // halves to even
  r.modules[2] = r.modules[1] * 3 / 2;
  r.modules[3] = r.modules[1] * 2;
  return r;
}

QString GetBarCodeModules(TBarCode& code) {
  code = SetBarCodeModuleWidths(code);
  const int t = int(code.CodeType);
  if (t < 0 || t > LastLinearCodeType()) return {};
  const LinearSymbology& row = kSymbologies[t];
  if (row.digitsOnly) {
    code.strDefValue.remove(u' ');
    if (!allDigits(code.strDefValue)) return {};
  }
  if (code.strDefValue.isEmpty()) return {};  // no data, no symbol
  return row.encode(code);
}

QString WidthsToModules(const QString& widths) {
  QString out;
  out.reserve(widths.size());
  appendBarFirst(out, widths.toLatin1().constData());
  return out;
}

QString PadDigits(const QString& s, int n) {
  if (s.size() >= n) return s.left(n);
  return QString(n - s.size(), u'0') + s;
}

int EanCheckDigit(QStringView digits) {
  int sum = 0;
  for (qsizetype i = 0; i < digits.size(); ++i)
    sum += digitAt(digits, digits.size() - 1 - i) * (i % 2 == 0 ? 3 : 1);
  return (10 - sum % 10) % 10;
}

int MsiCheckDigit(QStringView digits) {
  // The digits in odd places from the right form one number, which is doubled as a digit
  // string: any length, no overflow.
  QString odd;
  for (qsizetype i = digits.size() - 1; i >= 0; i -= 2) odd.prepend(digits[i]);
  int sum = 0, carry = 0;
  for (qsizetype i = odd.size() - 1; i >= 0; --i) {
    const int v = digitAt(odd, i) * 2 + carry;
    sum += v % 10;
    carry = v / 10;
  }
  sum += carry;
  for (qsizetype i = digits.size() - 2; i >= 0; i -= 2) sum += digitAt(digits, i);
  return (10 - sum % 10) % 10;
}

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

int Code39Index(QChar c) {
  if (c.unicode() > 127) return -1;
  const char* p = std::strchr(kCode39Chars, char(c.unicode()));
  return p && c.unicode() ? int(p - kCode39Chars) : -1;
}

int Code93Index(QChar c) {
  if (c.unicode() > 127) return -1;
  const char* p = std::strchr(kCode93Chars, char(c.unicode()));
  return p && c.unicode() ? int(p - kCode93Chars) : -1;
}

int CodabarIndex(QChar c) {
  if (c.unicode() > 127) return -1;
  const char* p = std::strchr(kCodabarChars, char(c.unicode()));
  return p && c.unicode() ? int(p - kCodabarChars) : -1;
}

int Code128IndexA(QChar c) {
  const int u = c.unicode();
  return u >= 32 && u <= 95 ? u - 32 : -1;
}

int Code128IndexB(QChar c) {
  const int u = c.unicode();
  return u >= 32 && u <= 126 ? u - 32 : -1;
}

int Code128IndexC(QStringView pair) {
  if (pair.size() != 2 || !allDigits(pair)) return -1;
  return digitAt(pair, 0) * 10 + digitAt(pair, 1);
}

// ---- 2 of 5

QString Encode2of5Interleaved(TBarCode& r) {
  QString digits = r.strDefValue;
  if (digits.size() % 2) digits.prepend(u'0');
  QString out = QStringLiteral("5050");
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    const char* a = k2of5[digitAt(digits, i)];
    const char* b = k2of5[digitAt(digits, i + 1)];
    for (int k = 0; k < 5; ++k) {
      out += QChar(a[k] == '1' ? '6' : '5');
      out += QChar(b[k] == '1' ? '1' : '0');
    }
  }
  return out + QStringLiteral("605");
}

QString Encode2of5Industrial(TBarCode& r) {
  QString out = QStringLiteral("606050");
  for (QChar c : r.strDefValue) {
    const char* flags = k2of5[c.unicode() - u'0'];
    for (int k = 0; k < 5; ++k) out += flags[k] == '1' ? QStringLiteral("60") : QStringLiteral("50");
  }
  return out + QStringLiteral("605060");
}

QString Encode2of5Matrix(TBarCode& r) {
  QString out = QStringLiteral("705050");
  for (QChar c : r.strDefValue) {
    appendFlags(out, k2of5[c.unicode() - u'0'], true);
    out += u'0';
  }
  return out + QStringLiteral("70505");
}

// ---- Code 39

QString EncodeCode39(TBarCode& r) {
  QString data = r.strDefValue;
  if (data.startsWith(u'*')) data.remove(0, 1);
  if (data.endsWith(u'*')) data.chop(1);
  if (data.isEmpty() || data.contains(u'*')) return {};
  const QString framed = u'*' + data + u'*';
  QString out;
  int sum = 0;
  for (qsizetype i = 0; i < framed.size(); ++i) {
    const int v = Code39Index(framed[i]);
    if (v < 0) return {};
    if (i == framed.size() - 1 && r.blCheckSum) {
      appendFlags(out, kCode39[sum % 43], true);
      out += u'0';
    }
    if (v < 43) sum += v;
    appendFlags(out, kCode39[v], true);
    out += u'0';
  }
  r.strLastValue = framed;
  return out;
}

QString EncodeCode39Extended(TBarCode& r) {
  QString data = r.strDefValue;
  if (data.startsWith(u'*')) data.remove(0, 1);
  if (data.endsWith(u'*')) data.chop(1);
  QString expansion;
  char pair[3];
  for (QChar c : data) {
    if (c.unicode() > 127) return {};
    expansion += QLatin1String(fullAsciiPair(c.unicode(), pair));
  }
  TBarCode work = r;
  work.strDefValue = expansion;
  const QString out = EncodeCode39(work);
  if (!out.isEmpty()) r.strLastValue = u'*' + data + u'*';
  return out;
}

// ---- Code 93

QString EncodeCode93(TBarCode& r) {
  std::vector<int> values;
  values.reserve(r.strDefValue.size() + 2);
  for (QChar c : r.strDefValue) {
    const int v = Code93Index(c);
    if (v < 0) return {};
    values.push_back(v);
  }
  auto check = [&](int maxWeight) {
    int sum = 0;
    for (size_t i = 0; i < values.size(); ++i) sum += values[values.size() - 1 - i] * int(i % maxWeight + 1);
    return sum % 47;
  };
  values.push_back(check(20));
  values.push_back(check(15));
  QString out;
  appendBarFirst(out, "111141");
  for (int v : values) appendBarFirst(out, kCode93[v]);
  appendBarFirst(out, "1111411");
  return out;
}

QString EncodeCode93Extended(TBarCode& r) {
  QString expansion;
  char pair[3];
  for (QChar c : r.strDefValue) {
    if (c.unicode() > 127) return {};
    const char* p = fullAsciiPair(c.unicode(), pair);
    char shifted[3] = {p[0], p[1], 0};
    if (p[1]) {
      switch (p[0]) {
        case '$': shifted[0] = '['; break;
        case '%': shifted[0] = ']'; break;
        case '/': shifted[0] = '{'; break;
        case '+': shifted[0] = '}'; break;
      }
    }
    expansion += QLatin1String(shifted);
  }
  TBarCode work = r;
  work.strDefValue = expansion;
  return EncodeCode93(work);
}

// ---- MSI, PostNet, Codabar

QString EncodeMSI(TBarCode& r) {
  QString out = QStringLiteral("60");
  auto digit = [&](int d) {
    for (int bit = 3; bit >= 0; --bit) out += (d >> bit) & 1 ? QStringLiteral("60") : QStringLiteral("51");
  };
  for (QChar c : r.strDefValue) digit(c.unicode() - u'0');
  digit(MsiCheckDigit(r.strDefValue));
  return out + QStringLiteral("515");
}

QString EncodePostNet(TBarCode& r) {
  static constexpr const char* kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                               "01010", "01100", "10001", "10010", "10100"};
  QString out = QStringLiteral("51");
  for (QChar c : r.strDefValue) {
    const char* bars = kPostNet[c.unicode() - u'0'];
    for (int k = 0; k < 5; ++k) {
      out += QChar(bars[k] == '1' ? '5' : 'A');
      out += u'1';
    }
  }
  return out + u'5';
}

QString EncodeCodabar(TBarCode& r) {
  QString out;
  appendFlags(out, kCodabar[CodabarIndex(u'A')], true);
  out += u'0';
  for (QChar c : r.strDefValue) {
    const int v = CodabarIndex(c);
    if (v < 0 || v >= 16) return {};  // start and stop letters are not data
    appendFlags(out, kCodabar[v], true);
    out += u'0';
  }
  appendFlags(out, kCodabar[CodabarIndex(u'B')], true);
  return out;
}

// ---- EAN and UPC

QString EncodeEAN8(TBarCode& r) {
  const QString d = fixedDigits(r, 8);
  if (d.isEmpty()) return {};
  QString out = QStringLiteral("505");
  for (int i = 0; i < 4; ++i) appendEanDigit(out, digitAt(d, i), 'L');
  out += QStringLiteral("05050");
  for (int i = 4; i < 8; ++i) appendEanDigit(out, digitAt(d, i), 'R');
  r.strLastValue = d;
  return out + QStringLiteral("505");
}

QString EncodeEAN13(TBarCode& r) {
  const QString d = fixedDigits(r, 13);
  if (d.isEmpty()) return {};
  const char* parity = kEan13Parity[digitAt(d, 0)];
  QString out = QStringLiteral("505");
  for (int i = 1; i < 7; ++i) appendEanDigit(out, digitAt(d, i), parity[i - 1]);
  out += QStringLiteral("05050");
  for (int i = 7; i < 13; ++i) appendEanDigit(out, digitAt(d, i), 'R');
  r.strLastValue = d;
  return out + QStringLiteral("505");
}

QString EncodeUPCA(TBarCode& r) {
  const QString d = fixedDigits(r, 12);
  if (d.isEmpty()) return {};
  QString out = QStringLiteral("505");
  for (int i = 0; i < 6; ++i) appendEanDigit(out, digitAt(d, i), 'L');
  out += QStringLiteral("05050");
  for (int i = 6; i < 12; ++i) appendEanDigit(out, digitAt(d, i), 'R');
  r.strLastValue = d;
  return out + QStringLiteral("505");
}

QString EncodeUPCE0(TBarCode& r) { return encodeUpcE(r, 0); }
QString EncodeUPCE1(TBarCode& r) { return encodeUpcE(r, 1); }

QString EncodeSupp5(TBarCode& r) {
  if (r.strDefValue.size() > 5) return {};
  const QString d = PadDigits(r.strDefValue, 5);
  const int check = addOnCheckDigit(d);
  const char* parity = kSupp5Parity[check];
  QString out = QStringLiteral("506");
  for (int i = 0; i < 5; ++i) {
    if (i) out += QStringLiteral("05");
    appendEanDigit(out, digitAt(d, i), parity[i]);
  }
  r.strLastValue = r.blCheckSum ? d + QChar('0' + check) : d;
  return out;
}

QString EncodeSupp2(TBarCode& r) {
  if (r.strDefValue.size() > 2) return {};
  const QString d = PadDigits(r.strDefValue, 2);
  const char* parity = kSupp2Parity[(digitAt(d, 0) * 10 + digitAt(d, 1)) % 4];
  QString out = QStringLiteral("506");
  appendEanDigit(out, digitAt(d, 0), parity[0]);
  out += QStringLiteral("05");
  appendEanDigit(out, digitAt(d, 1), parity[1]);
  r.strLastValue = d;  // the add-on's parity carries no further digit
  return out;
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
      if (!allDigits(data)) return {};
      const QString digits = data.size() % 2 ? u'0' + data : data;
      v.push_back(kStartC);
      if (ean) v.push_back(kFnc1);
      for (qsizetype i = 0; i < digits.size(); i += 2) v.push_back(Code128IndexC(QStringView(digits).mid(i, 2)));
      break;
    }
    case Code128Auto: {
      int set = 0;  // 'B' or 'C' once started
      for (qsizetype i = 0; i < data.size(); ++i) {
        const bool pair = i + 1 < data.size() && data[i].isDigit() && data[i + 1].isDigit() &&
                          data[i].unicode() < 128 && data[i + 1].unicode() < 128;
        const int want = pair ? 'C' : 'B';
        if (set == 0)
          v.push_back(want == 'C' ? kStartC : kStartB);
        else if (set != want)
          v.push_back(want == 'C' ? kToC : kToB);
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
  for (size_t i = 1; i < v.size(); ++i) sum += long(i) * v[i];
  v.push_back(int(sum % 103));
  return v;
}

QString EncodeCode128(TBarCode& r) {
  const std::vector<int> values = Code128Values(r);
  if (values.empty()) return {};
  QString out;
  out.reserve(int(values.size()) * 6 + 7);
  for (int v : values) appendBarFirst(out, kCode128[v]);
  appendBarFirst(out, kCode128Stop);
  return out;
}

}  // namespace zvo::codes
