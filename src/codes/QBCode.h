#pragma once
// The barcode item control: holds the code type, the data and every setting of the three code
// families (linear, QR Code, PDF417), chooses the QR version and module width from its size,
// paints itself as the printer would draw it and draws itself onto page canvases at any scale.
//
// User-interface thread only (the code-type setter may show a message box). Nothing throws:
// data that cannot be drawn draws the engines' red texts. Setters count repaint requests.
#include <QString>

#include "codes/LinearCodes.h"
#include "common/TypesUnit.h"
#include "common/ZvoMetafile.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

class TQBCode {
 public:
  TQBCode();

  void SetBounds(int left, int top, int width, int height);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  bool IsQRCode() const { return FintCodeType == zvo::codes::LastLinearCodeType() + 1; }
  bool IsPDF417() const { return FintCodeType == zvo::codes::LastLinearCodeType() + 2; }

  // The code with its top-left corner at (left, top) on a canvas whose pixels are rate.X
  // (across) and rate.Y (down) times smaller than the control's.
  void drwCodeOnCanvas(zvo::gdi::Canvas& canvas, int left, int top, TRate rate) const;
  // The control's own picture in (0, 0, Width, Height): drawn at the printer's resolution
  // into a metafile, then stretched down.
  void Paint(zvo::gdi::Canvas& canvas) const;
  // The printer's pixels per inch over the screen's, read once; 6.25 without a printer.
  static double PrinterRatio();

  int QRVersion() const { return FQRVersion; }
  void SetQRVersion(int v);
  int CurVersion() const { return iVersion; }
  int QRLineWidth() const { return iQRLineWidth; }
  QString Value() const { return FValue; }
  void SetValue(const QString& v);
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor v);
  TColor FrontColor() const { return FDepColor; }
  void SetFrontColor(TColor v);
  QString CodeType() const { return FCodeType; }
  void SetCodeType(const QString& v);
  int intCodeType() const { return FintCodeType; }
  bool blShowText() const { return FShowText; }
  void SetblShowText(bool v);
  bool blCheckSum() const { return FCheckSum; }
  void SetblCheckSum(bool v);
  int BarTextSize() const { return FfontSize; }
  void SetBarTextSize(int v);
  bool qbLowPrecision() const { return FintLowPrecision; }
  void SetqbLowPrecision(bool v);
  const TRotateBound& QBRotateBound() const { return FQBRotateBound; }
  void SetQBRotateBound(const TRotateBound& v);
  QString QREncodeMode() const { return FQREncodeMode; }
  void SetQREncodeMode(const QString& v);
  QString QRErrorLevel() const { return FQRErrorLevel; }
  void SetQRErrorLevel(const QString& v);
  QString Charset() const { return FCharset; }
  void SetCharset(const QString& v);
  int PDF417Mode() const { return FPDF417Mode; }
  void SetPDF417Mode(int v);
  int PDF417ERRLevel() const { return FPDF417ERRLevel; }
  void SetPDF417ERRLevel(int v);
  int PDF417Cols() const { return FPDF417Cols; }
  void SetPDF417Cols(int v);
  int PDF417H_W() const { return FPDF417H_W; }
  void SetPDF417H_W(int v);
  bool PDF417Short() const { return FPDF417Short; }
  void SetPDF417Short(bool v);
  int iTxtAlignment() const { return FTxtAlignment; }
  void SetiTxtAlignment(int v);

  // The linear record the setters keep in step.
  const zvo::codes::TBarCode& BarCode() const { return FBarCode; }
  // Every repaint the control asked for.
  int RepaintCount = 0;

 private:
  void ChooseQRVersion();
  void Invalidate() { ++RepaintCount; }

  int FLeft = 0, FTop = 0, FWidth = 100, FHeight = 100;
  int FQRVersion = 0;
  int FfontSize = 9;
  int FintCodeType = -1;  // no type yet
  int FTxtAlignment = 0;
  TColor FBkColor = zvo::codes::clDefault;
  TColor FDepColor = 0;
  bool FShowText = true, FCheckSum = false, FintLowPrecision = false, FPDF417Short = false;
  QString FValue, FCodeType, FCharset, FQREncodeMode, FQRErrorLevel;
  TRotateBound FQBRotateBound;
  int FPDF417Mode = 0, FPDF417ERRLevel = -1, FPDF417Cols = 0, FPDF417H_W = 0;
  int iQRLineWidth = 1;
  int iVersion = 0;
  zvo::codes::TBarCode FBarCode;
};

}  // namespace zvox
