/*
 * Fills the record in one pass over the item's fields and getters, leaving the item unchanged. An
 * item without a text or barcode control keeps the struct's defaults in those fields, so two such
 * records still compare sensibly.
 */
#include "design/ItemPropertyRecord.h"

namespace zvox::design {

ItemPropertyRecord ItemPropertyRecord::of(const TModiControl& m) {
  ItemPropertyRecord r;
  r.name = m.strItemClassName;
  // The address is copied, not the target: the record owns nothing, and equality here means linked
  // to the same item object.
  r.linked = m.linkedCon;
  r.top10 = m.i10Top(), r.left10 = m.i10Left(), r.width10 = m.i10Width(), r.height10 = m.i10Height();
  // Each bound's unit travels with its number, so a change of unit alone already makes two records
  // unequal.
  const TBDUnit4& u = m.p4BoundUnit4;
  r.topUnit = u.iTopUnit, r.leftUnit = u.iLeftUnit, r.widthUnit = u.iWidthUnit, r.heightUnit = u.iHeightUnit;
  r.role = m.ptPageType(), r.horz = m.hnHorzOrnt(), r.vert = m.hnVertOrnt();
  r.previewOnly = m.blPreviewOnly, r.repeat = m.blRepeat;
  r.pageIndex = m.strPageIndex, r.pageUnIndex = m.strPageUnIndex;
  r.startPage = m.intNumberStartPage, r.startValue = m.intStartNumberValue;
  r.lineSpacing = m.intTextLineSpacing, r.letterSpacing = m.intLetterSpacing;
  r.textFrame = m.intTextFrame, r.spacePatch = m.intSpacePatch, r.alignJustify = m.GetintAlignJustify();
  r.readOnly = m.EReadOnly();
  if (const TRichMemoEdit* t = m.TextControl()) r.text = t->Text;
  r.imgMode = m.hnImgMode(), r.transColor = m.clTransColor();
  r.content = m.strContent();
  if (const TQBCode* b = m.BarCodeControl()) {
    r.barValue = b->Value(), r.barShowText = b->blShowText(), r.barLowPrecision = b->qbLowPrecision();
    r.barGround = b->BkColor(), r.qrVersion = b->QRVersion(), r.qrErrCorrect = b->QRErrorLevel();
    r.charset = b->Charset(), r.pdfMode = b->PDF417Mode(), r.pdfErrLevel = b->PDF417ERRLevel();
    r.pdfCols = b->PDF417Cols(), r.pdfHW = b->PDF417H_W(), r.pdfShort = b->PDF417Short();
  }
  return r;
}

}  // namespace zvox::design
