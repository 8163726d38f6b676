#pragma once
// Linear (one-dimensional) barcode encoders: a code-type name becomes a TBarCodeType, and the
// data of a TBarCode record becomes a module string, one character per bar or space:
//   '0'..'3' a space of width class 0..3, '5'..'8' a full bar, 'A'..'D' a short bar.
// Width classes: modules[0] = Modul, [1] = Round(Modul * Ratio), [2] = [1] * 3 div 2, [3] = [1] * 2.
//
// Encoders are pure: they throw nothing and keep no state. Data a symbology cannot take
// exactly (wrong characters, too many digits, a wrong check digit, no data) gives an empty
// module string, never a symbol of other data. SetBarCodeTypeByName may show a message box
// through the process's message service, so it belongs to the user-interface thread; the rest
// may run on any thread.
#include <QString>
#include <array>
#include <span>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace zvo::codes {

using zvo::gdi::ColorRef;

// A colour that is not given: the element is not painted.
constexpr ColorRef clDefault = 0x20000000;

enum TBarCodeType {
  Code128A, Code128B, Code128C, Code128Auto, CodeEAN8, CodeEAN13, CodeEAN128A, CodeEAN128B,
  CodeEAN128C, Code39, Code39Extended, Code2_5_interleaved, Code2_5_industrial, Code2_5_matrix,
  CodeUPC_A, CodeUPC_E0, CodeUPC_E1, CodeUPC_Supp2, CodeUPC_Supp5, Code93, Code93Extended,
  CodeMSI, CodePostNet, CodeCodabar
};

struct TBarCode {
  TBarCodeType CodeType = CodeEAN13;
  int Top = 0, Left = 0;
  int Width = 0;       // length available for the bars, device pixels
  int Height = 0;      // full height, text line included
  int FontHeight = 0;  // negative: character height in pixels
  int Modul = 1;       // narrow module width
  int Angle = 0;       // degrees, counter-clockwise
  int BarsWidth = 0;   // symbol length the text is fitted to
  int iTxtAlignment = 0;
  QString strType;
  QString strLastValue;  // the human-readable text
  QString strDefValue;   // the data
  bool blCheckSum = false;
  bool blShowText = false;
  bool blLowPrecision = false;
  double Ratio = 2.0;
  ColorRef clColor = 0;
  ColorRef clBGColor = clDefault;
  std::array<int, 4> modules{1, 2, 3, 4};
};

// Encodes r.strDefValue (and may rewrite r.strLastValue); empty when it cannot be encoded.
using LinearEncoder = QString (*)(TBarCode& r);

// One row per symbology, in TBarCodeType order.
struct LinearSymbology {
  TBarCodeType type;
  const char* name;     // what SetBarCodeTypeByName accepts (lower case)
  const char* display;  // strType
  bool digitsOnly;      // spaces are removed and only digits accepted
  double ratio;         // wide to narrow
  LinearEncoder encode;
};
std::span<const LinearSymbology> linearSymbologies();

// Looks the lower-cased name up. No match: CodeEAN13 / "EAN13", false and, when allowBox,
// the warning "BarCode Type(name) Invalid!" through the message service.
bool SetBarCodeTypeByName(const QString& name, TBarCode& code, bool allowBox);
constexpr int LastLinearCodeType() { return CodeCodabar; }

TBarCode SetBarCodeModuleWidths(const TBarCode& code);
// The module string of the record's data, or empty. Writes Ratio and modules back, removes
// spaces from the data of digit-only symbologies, and lets the encoder rewrite strLastValue.
QString GetBarCodeModules(TBarCode& code);

// Element widths (digits 1..4, bar first) as module characters.
QString WidthsToModules(const QString& widths);
// Digits: "0" in front up to n, or cut to the first n.
QString PadDigits(const QString& s, int n);

// The family encoders.
QString Encode2of5Interleaved(TBarCode& r);
QString Encode2of5Industrial(TBarCode& r);
QString Encode2of5Matrix(TBarCode& r);
QString EncodeCode39(TBarCode& r);
QString EncodeCode39Extended(TBarCode& r);
QString EncodeCode93(TBarCode& r);
QString EncodeCode93Extended(TBarCode& r);
QString EncodeMSI(TBarCode& r);
QString EncodePostNet(TBarCode& r);
QString EncodeCodabar(TBarCode& r);
QString EncodeEAN8(TBarCode& r);
QString EncodeEAN13(TBarCode& r);
QString EncodeUPCA(TBarCode& r);
QString EncodeUPCE0(TBarCode& r);
QString EncodeUPCE1(TBarCode& r);
QString EncodeSupp5(TBarCode& r);
QString EncodeSupp2(TBarCode& r);
QString EncodeCode128(TBarCode& r);

// Table lookups: the character's value, -1 when it has none.
int Code39Index(QChar c);
int Code93Index(QChar c);
int CodabarIndex(QChar c);
int Code128IndexA(QChar c);
int Code128IndexB(QChar c);
int Code128IndexC(QStringView pair);

// The Code 128 symbol values of the record's data, start and check included (no stop);
// empty when the data does not suit the chosen set.
std::vector<int> Code128Values(const TBarCode& r);
// The check digit of EAN/UPC digits (weights 3, 1, 3, ... from the right).
int EanCheckDigit(QStringView digits);
// The MSI modulo-10 check digit of a digit string of any length.
int MsiCheckDigit(QStringView digits);
// The UPC-A digits (11, no check) that six UPC-E digits stand for in number system 0 or 1.
QString UpcEToUpcA(QStringView six, int numberSystem);

}  // namespace zvo::codes
