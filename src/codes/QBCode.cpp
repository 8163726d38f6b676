/*
 * Holds the settings of one barcode item and sends drawing to the linear, QR Code or PDF417 engine
 * by FintCodeType. Setters copy what the linear engine needs into FBarCode, and those that affect
 * the QR fit run ChooseQRVersion again, so iVersion and iQRLineWidth are current before drawing.
 * Invalidate only counts. Paint goes through drwCodeOnCanvas at printer scale and shrinks the
 * result, so page and screen share one drawing path.
 */
#include "codes/QBCode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "codes/LinearDrawing.h"
#include "codes/PDF417.h"
#include "codes/QRCode.h"
#include "common/Messages.h"
#include "printers/ExtraPrinterUnit.h"
#include "codes/CodesTrace.h"

namespace zvox {

using namespace zvo::codes;

namespace {
constexpr int kScreenPixelsPerInch = 96;
int trunc(double v) { return static_cast<int>(std::trunc(v)); }
}  // namespace

TQBCode::TQBCode() {
  // Defaults go through the setters so that FBarCode receives them as well; RepaintCount is
  // therefore already above zero after construction.
  SetQREncodeMode(QStringLiteral("B"));
  SetQRErrorLevel(QStringLiteral("M"));
  SetBkColor(static_cast<TColor>(clDefault));
  SetFrontColor(0);
  SetblShowText(true);
  SetblCheckSum(false);
  SetBarTextSize(9);
  SetCodeType(QStringLiteral("Code39"));
  FBarCode.Modul = 1;
  FBarCode.Ratio = 2;
  SetCharset(QString());
  SetPDF417Mode(0);
  SetPDF417ERRLevel(-1);
  SetPDF417Cols(0);
  SetPDF417H_W(0);
  SetPDF417Short(false);
  SetiTxtAlignment(0);
  ChooseQRVersion();
}

void TQBCode::SetBounds(int left, int top, int width, int height) {
  FLeft = left, FTop = top, FWidth = width, FHeight = height;
  ChooseQRVersion();
  Invalidate();
}

void TQBCode::ChooseQRVersion() {
  const int side = std::min(FWidth, FHeight);
  if (IsQRVersion(FQRVersion)) {
    iVersion = FQRVersion;
  } else {
    // 14 is the fallback and is not tried. A text too long even for it still gets 14, and drawing
    // then shows the overflow message. An empty text counts as fitting, so it takes the first
    // version listed.
    iVersion = 14;
    for (int v : kQRVersions) {
      if (v == 14) break;
      if (TryQREncode(v, FValue, FQRErrorLevel, FQREncodeMode, FCharset) == 0) {
        iVersion = v;
        break;
      }
    }
  }
  // 17 + 4 x version modules plus a one-module margin on both sides. A side of 100 at version 1
  // gives 100 / 23 = 4 pixels per module.
  const int s = 4 * iVersion + 19;
  iQRLineWidth = side >= s ? side / s : 1;
}

void TQBCode::SetQRVersion(int v) {
  FQRVersion = v;
  ChooseQRVersion();
  Invalidate();
}

void TQBCode::SetValue(const QString& v) {
  // Line breaks are stripped according to the code type in force now, so the type should be set
  // before the value.
  FValue = v;
  // Two-dimensional codes carry line breaks; a linear code's data has none.
  if (!IsQRCode() && !IsPDF417()) FValue.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  // An emptied value empties the linear symbol too, rather than printing the old data.
  FBarCode.strDefValue = FValue;
  FBarCode.strLastValue = FValue;
  ChooseQRVersion();
  Invalidate();
}

void TQBCode::SetCodeType(const QString& v) {
  const QString lower = v.toLower();
  if (lower == QLatin1String("qrcode")) {
    // The two matrix codes take the numbers just after the last linear type, which IsQRCode and
    // IsPDF417 test for.
    FintCodeType = LastLinearCodeType() + 1, FCodeType = QStringLiteral("QRCode");
  } else if (lower == QLatin1String("pdf417")) {
    FintCodeType = LastLinearCodeType() + 2, FCodeType = QStringLiteral("PDF417");
  } else if (!v.isEmpty()) {
    // The lookup works on a copy, so a name that is refused leaves the current type alone. While
    // no type is set yet the result is taken regardless, which gives the control a type from
    // construction on.
    TBarCode copy = FBarCode;
    if (SetBarCodeTypeByName(v, copy, !blQuietAlerts) || FintCodeType < 0) {
      FBarCode.CodeType = copy.CodeType;
      FBarCode.strType = copy.strType;
      FintCodeType = int(copy.CodeType);
      FCodeType = copy.strType;
    }
  }
  Invalidate();
}

void TQBCode::SetiTxtAlignment(int v) {
  FTxtAlignment = v;
  FBarCode.iTxtAlignment = v;
  Invalidate();
}

void TQBCode::SetBkColor(TColor v) {
  FBkColor = v;
  FBarCode.clBGColor = static_cast<ColorRef>(v);
  Invalidate();
}

void TQBCode::SetFrontColor(TColor v) {
  FDepColor = v;
  FBarCode.clColor = static_cast<ColorRef>(v);
  Invalidate();
}

void TQBCode::SetQBRotateBound(const TRotateBound& v) {
  FQBRotateBound = v;
  // Linear codes turn by iAngle; the matrix codes read iAngle90 when they are drawn.
  FBarCode.Angle = v.iAngle;
  Invalidate();
}

void TQBCode::SetblShowText(bool v) { FShowText = FBarCode.blShowText = v, Invalidate(); }
void TQBCode::SetblCheckSum(bool v) { FCheckSum = FBarCode.blCheckSum = v, Invalidate(); }
void TQBCode::SetqbLowPrecision(bool v) { FintLowPrecision = FBarCode.blLowPrecision = v, Invalidate(); }

void TQBCode::SetPDF417Cols(int v) {
  // An out-of-range value keeps the old one, but the repaint is still counted.
  if (v >= 0 && v <= 30) FPDF417Cols = v;
  Invalidate();
}
void TQBCode::SetPDF417ERRLevel(int v) {
  // -1 is automatic; drwCodeOnCanvas adds 1 because DrawPDF417 takes 0 for that.
  if (v >= -1 && v <= 8) FPDF417ERRLevel = v;
  Invalidate();
}
void TQBCode::SetPDF417H_W(int v) {
  if (v >= 0) FPDF417H_W = v;
  Invalidate();
}
void TQBCode::SetPDF417Mode(int v) {
  if (v >= 0) FPDF417Mode = v;
  Invalidate();
}
void TQBCode::SetPDF417Short(bool v) { FPDF417Short = v, Invalidate(); }

void TQBCode::SetCharset(const QString& v) {
  FCharset = v;
  ChooseQRVersion();
  Invalidate();
}

void TQBCode::SetQREncodeMode(const QString& v) {
  if (!v.trimmed().isEmpty()) {
    // Only the first letter counts, in upper case, so "byte" is stored as "B". A blank string
    // changes nothing.
    FQREncodeMode = v.left(1).toUpper();
    ChooseQRVersion();
  }
  Invalidate();
}

void TQBCode::SetQRErrorLevel(const QString& v) {
  if (!v.trimmed().isEmpty()) {
    FQRErrorLevel = v.left(1).toUpper();
    ChooseQRVersion();
  }
  Invalidate();
}

void TQBCode::SetBarTextSize(int v) {
  FfontSize = v;
  // Points to screen pixels, negative for character height: 9 points give -12.
  FBarCode.FontHeight = -trunc(v / 72.0 * kScreenPixelsPerInch);
  Invalidate();
}

void TQBCode::drwCodeOnCanvas(zvo::gdi::Canvas& canvas, int left, int top, TRate rate) const {
  const double X = rate.X, Y = rate.Y;
  const auto bg = static_cast<ColorRef>(FBkColor), fg = static_cast<ColorRef>(FDepColor);
  if (IsPDF417()) {
    DrawPDF417(canvas, left, top, trunc(FWidth * X), trunc(FHeight * Y), FQBRotateBound.iAngle90,
               FPDF417ERRLevel + 1, FPDF417Cols, FPDF417Mode, FPDF417H_W, trunc(9 * X), fg, bg, FPDF417Short, FValue,
               FCharset);
  } else if (IsQRCode()) {
    // Scaling the module and then cutting it to whole pixels keeps modules equal: 4 pixels at 6.25
    // become 25.
    DrawQRCode(canvas, left, top, iVersion, trunc(iQRLineWidth * X), FQBRotateBound.iAngle90, FValue, FQRErrorLevel,
               FQREncodeMode, FCharset, bg, fg, trunc(9 * X));
  } else {
    // The scaled sizes go into a copy, so FBarCode keeps the control's own scale.
    TBarCode code = FBarCode;
    code.Left = left + trunc(FQBRotateBound.iLeftOffset * X);
    code.Top = top + trunc(FQBRotateBound.iTopOffset * Y);
    code.Width = trunc(FQBRotateBound.iWidth * X);
    code.Height = trunc(FQBRotateBound.iHeight * Y);
    code.BarsWidth = code.Width;
    // Computed from the point size again, not from the already truncated FontHeight, so only one
    // truncation happens: 9 points at 6.25 give -75.
    code.FontHeight = -trunc(FfontSize / 72.0 * 96 * X);
    DrawBarCode(canvas, code);
  }
}

double TQBCode::PrinterRatio() {
  // The first result lasts for the life of the program, the fallback included, so a printer chosen
  // later does not change it. 600 dots per inch give 6.25.
  static const double ratio = [] {
    try {
      PrinterObject& printer = PrinterObject::instance();
      const QString name = printer.name();
      if (name.isEmpty()) return 6.25;
      const double r = double(printer.spooler().resolution(name).x) / kScreenPixelsPerInch;
      return r > 0 ? r : 6.25;
    } catch (...) {
      zvo::trace::dropped(codesTrace(), "TQBCode::PrinterRatio");
      return 6.25;
    }
  }();
  return ratio;
}

void TQBCode::Paint(zvo::gdi::Canvas& canvas) const {
  const double ratio = PrinterRatio();
  // The metafile needs a positive size, so a zero or negative control size is made usable here;
  // the target rectangle below keeps the control's own values.
  const int w = trunc(std::max(std::abs(FWidth), 1) * ratio), h = trunc(std::max(std::abs(FHeight), 1) * ratio);
  TZvoMetafile metafile = TZvoMetafile::CreateByWidthHeight(w, h, zvo::gdi::DeviceInfo::screen(QSize(w, h)));
  drwCodeOnCanvas(*metafile.FMetaCanvas(), 0, 0, MakeRate(ratio, ratio));
  metafile.StretchDrawTo(&canvas, zvo::gdi::Rect{0, 0, FWidth, FHeight});
}

}  // namespace zvox
