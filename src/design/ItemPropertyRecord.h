#pragma once
// Every property of an item that the property dialog edits, read from the item
// as one value: the dialog keeps the one it read at opening and puts it back on
// Cancel, and a test can compare it with the item after any edit.
#include <QString>

#include "common/TypesUnit.h"
#include "task/ModiControls.h"

namespace zvox {
class TPSetupForm;
}

namespace zvox::design {

struct ItemPropertyRecord {
  QString name;
  TModiControl* linked = nullptr;
  int top10 = 0, left10 = 0, width10 = 0, height10 = 0;
  int topUnit = 0, leftUnit = 0, widthUnit = 0, heightUnit = 0;
  TPRNPageType role = cptPageData;
  TPRNHorzOrient horz = chnLeft;
  TPRNVertOrient vert = cvnTop;
  bool previewOnly = false, repeat = false;
  // As the item holds them (the dialog shows them trimmed and in lower case).
  QString pageIndex, pageUnIndex;
  int startPage = 1, startValue = 1;
  int lineSpacing = 0, letterSpacing = 0, textFrame = 0, spacePatch = 0, alignJustify = 0;
  bool readOnly = false;
  QString text;  // a text item's text
  TPRNImgMode imgMode = cstCrop;
  TColor transColor = clDefault;
  QString content;
  // A barcode's settings.
  QString barValue;
  bool barShowText = false, barLowPrecision = false;
  TColor barGround = clDefault;
  int qrVersion = 0;
  QString qrErrCorrect, charset;
  int pdfMode = 0, pdfErrLevel = -1, pdfCols = 0, pdfHW = 0;
  bool pdfShort = false;

  static ItemPropertyRecord of(const TModiControl& item);
  bool operator==(const ItemPropertyRecord&) const = default;
};

}  // namespace zvox::design
