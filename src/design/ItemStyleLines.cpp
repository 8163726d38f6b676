/*
 * Turns one item's state into script lines by comparing it with what a replay would already hold:
 * the form's default styles for some properties, fixed start values for others. append writes the
 * kind's own lines first, then those shared by the kinds, with links near the end. Text and
 * barcode items, and shapes in the layout code, are read through ShownStyle, which picks the data
 * control or the script state. Links to later items leave marks on the items themselves, so append
 * must run once per visible item, in list order, with fresh visible numbers and cleared marks.
 */
#include "design/ItemStyleLines.h"

#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/ZvoMetafile.h"
#include "design/ScriptLiteral.h"
#include "task/PSetupFormUnit.h"

namespace zvox {

namespace {

QString flag(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString num(int v) { return QString::number(v); }

bool isTableKind(TPRNClassType k) { return k == cdtTable || k == cdtTBUrl; }

// The reference a replayed script finds the item by: its own name, or its
// number among the visible items.
QString referenceOf(const TModiControl* m) {
  // A name counts as the item's own when it differs from "ITEM" plus its index. With iAllIndex 4,
  // "ITEM4" yields the bare visible number, say 3 for iTmpVisibleIndex 2, while "Total" yields the
  // quoted name. The visible numbers must be refreshed beforehand, or the script would point at
  // another item.
  if (m->strItemClassName != QStringLiteral("ITEM") + QString::number(m->iAllIndex))
    return QuotedScriptText(m->strItemClassName);
  return QString::number(m->iTmpVisibleIndex + 1);
}

// A second-page offset as the script gave it: a number bare, anything else as
// a text (the item keeps a text in double quotes).
QString offsetValue(const QString& stored) {
  QString t = stored;
  // One outer pair of quotes comes off, so a stored "12" in quotes is written as a bare 12. The
  // size test keeps a lone quote character from counting as both ends.
  if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) t = t.mid(1, t.size() - 2);
  return IsCanonicalNumberText(t) ? t : QuotedScriptText(t);
}

}  // namespace

// Reads the general style first, then lets the shape and barcode blocks overwrite what they keep
// elsewhere. Fields that no block sets stay at the struct's defaults.
ShownStyle::ShownStyle(const TModiControl* m) {
  const bool prepared = !m->blNeedPrepare;
  // Both conditions matter: an unprepared text item still has old values in its edit, and a kind
  // without a text control has no edit to read. Both cases take the script state below.
  if (const TRichMemoEdit* e = m->TextControl(); e && prepared) {
    text = e->Text, fontName = e->FontName, color = e->FontColor, fontStyle = e->FontStyle, alignment = e->Alignment;
    fontSize = m->GetTextFontSize();
  } else {
    text = m->strContent(), fontName = m->strDefFontName(), color = m->fcDefFontColor();
    fontStyle = m->fsDefFontStyle(), alignment = m->alDefAlignment();
    // A text item shows its size in whole or half points.
    fontSize = m->GetDefTextFontSize();
    // The size goes through whole pixels and back to points. At 96 ppi, 10.5 gives 14 pixels,
    // which is 10.5 again and is kept; 10 gives 13 pixels, or 9.75, which is no half point and
    // rounds to 10. By the same path 9.5 also ends as 10. Without this step the written size could
    // differ from the one the prepared edit reports.
    if (m->ObjectType() == cdtText) {
      const int ppi = m->ZvoMCon ? m->ZvoMCon->iPixelsPerInch : 96;
      const double points = std::abs(RoundInt(fontSize * ppi / 72.0)) / double(ppi) * 72.0;
      const double shown = QString::number(points, 'f', 2).toDouble();
      fontSize = std::fmod(shown, 0.5) == 0 ? shown : RoundInt(shown);
    }
  }
  if (const ShapeData* s = m->ShapeControl()) {
    if (prepared) {
      color = s->Shape.Pen.Color, penWidth = s->Shape.Pen.Width, penStyle = s->Shape.GetPenStyle();
      shapeType = s->Shape.ShapeType();
    } else {
      // The colour is not set here because the script state's colour was already read above; a
      // shape uses that same field for its pen.
      penStyle = m->psDefPenStyle(), shapeType = m->stDefShapeType();
      // Broken lines draw one pixel wide.
      penWidth = penStyle >= psDash && penStyle <= psDashDotDot && m->intDefPenWidth() > 1 ? 1 : m->intDefPenWidth();
    }
  }
  // For a barcode, fontName carries the code type rather than a font, in both branches. An
  // unprepared one keeps the colour read above and takes its text size rounded to a whole number.
  if (const TQBCode* b = m->BarCodeControl()) {
    if (prepared) {
      color = b->FrontColor(), fontName = b->CodeType(), fontSize = b->BarTextSize();
      showBarText = b->blShowText(), checkSum = b->blCheckSum(), lowPrecision = b->qbLowPrecision();
    } else {
      fontName = b->CodeType();
      fontSize = RoundInt(m->GetDefTextFontSize());
      showBarText = m->blDefBarTextShow, checkSum = m->blBarCheckSum, lowPrecision = m->blDefLowPrecision;
    }
  }
}

// The form is kept by reference and must outlive this object; linkLines also walks its item list.
ItemStyleLines::ItemStyleLines(TPSetupForm& form, const QString& prefix, int unitIndex)
    : form_(form), v_(prefix), unitIndex_(unitIndex) {}

// The value goes in as it stands, so a caller passes a number or text that is already quoted. With
// prefix ZELVO, key Angle and value 90 the result is ZELVO.SET_PRINT_STYLEA(0,"Angle",90); where 0
// means the item just added.
QString ItemStyleLines::line(const QString& key, const QString& bareValue) const {
  return v_ + QStringLiteral(".SET_PRINT_STYLEA(0,\"") + key + QStringLiteral("\",") + bareValue +
         QStringLiteral(");");
}

QString ItemStyleLines::quoted(const QString& key, const QString& text) const {
  return line(key, QuotedScriptText(text));
}

void ItemStyleLines::append(TModiControl* m, int index, QStringList& out) {
  const TPRNClassType kind = m->ObjectType();
  // Text and barcode items are left out because their call line already carries a changed name as
  // its first argument. The index here is the position in the whole list, hidden items included,
  // and has to match the one used for the call line.
  if (kind != cdtText && kind != cdtBarCode && m->strItemClassName != QStringLiteral("ITEM") + QString::number(index))
    out << quoted(QStringLiteral("ItemName"), m->strItemClassName);
  if (kind == cdtText) textLines(m, out);
  if (kind == cdtBarCode) barCodeLines(m, out);
  if (kind == cdtChart) chartLines(m, out);
  commonLines(m, out);
}

// Font values are compared with the form's defaults, since the script has set those before its
// first item. An item equal to them needs no line, even when the value itself is unusual.
void ItemStyleLines::textLines(TModiControl* m, QStringList& out) const {
  const ShownStyle e(m);
  const TPSetupForm& f = form_;
  if (e.fontName != f.pDefaultFontName) out << quoted(QStringLiteral("FontName"), e.fontName);
  if (e.fontSize != f.pDefaultFontSize) out << line(QStringLiteral("FontSize"), ScriptNumber(e.fontSize));
  if (e.color != f.pDefaultFontColor) out << quoted(QStringLiteral("FontColor"), ColorToHex(e.color));
  if (e.alignment != f.pDefaultAlignment)
    out << line(QStringLiteral("Alignment"), num(AlignmentToScriptValue(static_cast<TAlignment>(e.alignment))));
  struct Style {
    const char* key;
    int bit;
  };
  // Each bit is compared with the default's bit rather than with zero. If the default is bold and
  // the item is not, the line Bold,0 is written; without it the replayed item would turn bold.
  for (const Style s : {Style{"Bold", fsBold}, Style{"Italic", fsItalic}, Style{"Underline", fsUnderline}})
    if ((e.fontStyle & s.bit) != (f.pDefaultFontStyle & s.bit))
      out << line(QLatin1String(s.key), flag(e.fontStyle & s.bit));
  // These settings have no default on the form, so zero, or false for TextNeatRow, is the value
  // that needs no line.
  if (m->intTextFrame != 0) out << line(QStringLiteral("TextFrame"), num(m->intTextFrame));
  if (m->intSpacePatch != 0) out << line(QStringLiteral("SpacePatch"), num(m->intSpacePatch));
  if (m->GetintAlignJustify() != 0) out << line(QStringLiteral("AlignJustify"), num(m->GetintAlignJustify()));
  if (m->blTextNeatRow) out << line(QStringLiteral("TextNeatRow"), QStringLiteral("1"));
}

void ItemStyleLines::barCodeLines(TModiControl* m, QStringList& out) const {
  const TQBCode* b = m->BarCodeControl();
  if (!b) return;
  const TPSetupForm& f = form_;
  // Colour, size and the three switches come from the shown style because they depend on whether
  // the item is prepared. The code-specific settings below are read straight from the barcode
  // control.
  const ShownStyle shown(m);
  // A replayed barcode starts in the default colour of later items.
  if (shown.color != f.pDefaultFontColor) out << quoted(QStringLiteral("Color"), ColorToHex(shown.color));
  if (shown.fontSize != f.pDefaultFontSize) out << line(QStringLiteral("FontSize"), ScriptNumber(shown.fontSize));
  const bool checkSum = shown.checkSum, lowPrecision = shown.lowPrecision;
  if (!shown.showBarText) out << v_ + QStringLiteral(".SET_PRINT_STYLEA(0,\"ShowBarText\",0);");
  if (checkSum) out << v_ + QStringLiteral(".SET_PRINT_STYLEA(0,\"BarCheckSum\",1);");
  if (b->BkColor() != clDefault) out << quoted(QStringLiteral("GroundColor"), ColorToHex(b->BkColor()));
  // The settings of one code family are written only for that family, so values left from another
  // code type do not reach the script.
  const bool qr = b->IsQRCode(), pdf = b->IsPDF417();
  if (qr && b->QRVersion() > 0) out << line(QStringLiteral("QRCodeVersion"), num(b->QRVersion()));
  if (qr && b->QRErrorLevel() != QLatin1String("M")) out << quoted(QStringLiteral("QRCodeErrorLevel"), b->QRErrorLevel());
  if (qr && b->QREncodeMode() != QLatin1String("B")) out << quoted(QStringLiteral("QRCodeEncodeMode"), b->QREncodeMode());
  if (lowPrecision) out << v_ + QStringLiteral(".SET_PRINT_STYLEA(0,\"NotOnlyHighPrecision\",true);");
  if (pdf && b->PDF417Mode() != 0) out << line(QStringLiteral("PDF417EncodeMode"), num(b->PDF417Mode()));
  // Level 0 is a real choice and is written; a negative level means none was chosen. Mode, columns
  // and the H_W value instead use zero for no line.
  if (pdf && b->PDF417ERRLevel() >= 0) out << line(QStringLiteral("PDF417ErrorLevel"), num(b->PDF417ERRLevel()));
  if (pdf && b->PDF417Cols() != 0) out << line(QStringLiteral("PDF417Columns"), num(b->PDF417Cols()));
  if (pdf && b->PDF417H_W() != 0) out << line(QStringLiteral("PDF417H_W"), num(b->PDF417H_W()));
  if (pdf && b->PDF417Short()) out << line(QStringLiteral("PDF417Short"), QStringLiteral("1"));
  // An empty charset and "ansi" in whatever case count as the start value. Other code types get no
  // charset line, even when the control holds one.
  if ((qr || pdf) && !b->Charset().isEmpty() && b->Charset().toLower() != QLatin1String("ansi"))
    out << quoted(QStringLiteral("DataCharset"), b->Charset());
  if (m->GetintAlignJustify() != 0) out << line(QStringLiteral("AlignJustify"), num(m->GetintAlignJustify()));
}

void ItemStyleLines::chartLines(TModiControl* m, QStringList& out) const {
  const TZvoChart* c = m->ChartControl();
  if (!c) return;
  const TChartStyle& s = c->ChartStyle;
  // The rows are written in this order. The values are already texts, so the loop can quote each
  // one alike, and an empty one means the chart keeps its own setting and gets no line.
  const std::pair<const char*, QString> rows[] = {
      {"ChartStyle", c->ChartStyleSS()},
      {"ChartLeftTitle", s.strAxisLeftTitle},
      {"ChartBottomTitle", s.strAxisBottomTitle},
      {"ChartTopTitle", s.strAxisTopTitle},
      {"ChartRightTitle", s.strAxisRightTitle},
      {"ChartTitle", s.strTitle},
      {"ChartFoot", s.strFoot},
      {"ChartBKStartColor", s.strGradientStartColor},
      {"ChartBKEndColor", s.strGradientEndColor},
      {"ChartMarkColor", s.strSeriesMarkColor},
      {"LeftWallColor", s.strWallLeftColor},
      {"BottomWallColor", s.strWallBottomColor},
      {"BackWallColor", s.strWallBackColor},
  };
  for (const auto& [key, value] : rows)
    if (!value.isEmpty()) out << quoted(QLatin1String(key), value);
}

// Runs for each kind after its own lines. It is not const like the others because linkLines
// changes marks on the items.
void ItemStyleLines::commonLines(TModiControl* m, QStringList& out) {
  const TPSetupForm& f = form_;
  const TPRNClassType kind = m->ObjectType();
  const TPRNPageType role = m->ptPageType();
  const TBDUnit4& u = m->p4BoundUnit4;
  // A far-edge anchor gives the replayed item its stretching lock.
  const TPRNHorzOrient replayHorz = u.blRightMargin ? chnClient : f.pDefaultHorzOrnt;
  const TPRNVertOrient replayVert = u.blBottomMargin ? cvnClient : f.pDefaultVertOrnt;
  // The resolution serves the conversion of the spacing lengths; 96 stands in when the form has no
  // main object.
  const int ppi = f.ZvoMain ? f.ZvoMain->iPixelsPerInch : 96;

  if (role != f.pDefaultPageType) out << line(QStringLiteral("ItemType"), num(role));
  if (m->hnHorzOrnt() != replayHorz) out << line(QStringLiteral("Horient"), num(m->hnHorzOrnt()));
  if (m->hnVertOrnt() != replayVert) out << line(QStringLiteral("Vorient"), num(m->hnVertOrnt()));
  if (m->hnImgMode() != f.pDefaultImgMode) out << line(QStringLiteral("Stretch"), num(m->hnImgMode()));
  if (m->GetintAngle() != f.pDefaultAngle) out << line(QStringLiteral("Angle"), num(m->GetintAngle()));
  if (!m->strPageIndex.isEmpty()) out << quoted(QStringLiteral("PageIndex"), m->strPageIndex);
  if (!m->strPageUnIndex.isEmpty()) out << quoted(QStringLiteral("PageUnIndex"), m->strPageUnIndex);
  if (m->blPreviewOnly != f.pDefaultPreviewOnly) out << line(QStringLiteral("PreviewOnly"), flag(m->blPreviewOnly));
  if (m->EReadOnly() != f.pDefaultReadOnly) out << line(QStringLiteral("ReadOnly"), flag(m->EReadOnly()));
  if (m->blRepeat) out << line(QStringLiteral("Repeat"), QStringLiteral("1"));
  if (m->intAngleOfPageInside != 0) out << line(QStringLiteral("AngleOfPageInside"), num(m->intAngleOfPageInside));
  // The start page applies to headers, footers, page numbers and page counts, but the start value
  // only to the last two. A header with start page 3 and start value 5 therefore gets
  // NumberStartPage,3 and no StartNumberValue.
  if ((role == cptHeadFoot || role == cptPageNo || role == cptPageCount) && m->intNumberStartPage > 1)
    out << line(QStringLiteral("NumberStartPage"), num(m->intNumberStartPage));
  if ((role == cptPageNo || role == cptPageCount) && m->intStartNumberValue != 1)
    out << line(QStringLiteral("StartNumberValue"), num(m->intStartNumberValue));
  // The spacings are held in whole pixels while FormatBoundForCode takes tenths, as it does for
  // the paper's bounds, hence the factor: a spacing of 4 is passed as 40. The result is in the
  // unit chosen for the code panel.
  if (m->intTextLineSpacing != 0)
    out << line(QStringLiteral("LineSpacing"), FormatBoundForCode(m->intTextLineSpacing * 10, 0, 0, unitIndex_, ppi));
  if (m->intLetterSpacing != 0)
    out << line(QStringLiteral("LetterSpacing"), FormatBoundForCode(m->intLetterSpacing * 10, 0, 0, unitIndex_, ppi));
  if (m->blTransColorImg()) out << quoted(QStringLiteral("TransColor"), ColorToHex(m->clTransColor()));
  const TOffUnit2& o = m->pSecondOffUnit2;
  // The computed offset decides whether a line is needed, but the stored text is what gets
  // written, so a length with a unit keeps the form it was given in.
  if (o.iTopOffC != 0) out << line(QStringLiteral("Offset2Top"), offsetValue(o.strTopOff));
  if (o.iLeftOffC != 0) out << line(QStringLiteral("Offset2Left"), offsetValue(o.strLeftOff));
  if (!m->ContentVPName().isEmpty()) out << quoted(QStringLiteral("ContentVName"), m->ContentVPName());
  linkLines(m, out);
  if (m->intLinkNewpage > 0 && (role == cptPageData || role == cptMulPage))
    out << line(QStringLiteral("LinkNewpage"), num(m->intLinkNewpage));
  if (isTableKind(kind)) {
    // A replayed table anchored to the bottom edge already takes scope 1.
    const int replayScope = u.blBottomMargin ? 1 : 0;
    if (m->intTableHeightScope != replayScope)
      out << line(QStringLiteral("TableHeightScope"), num(m->intTableHeightScope));
  }
  // Text, shape and barcode items have no page to wait for, so a wait time left on them is not
  // written.
  if (kind != cdtText && kind != cdtShape && kind != cdtBarCode && m->intWebWaitMSecs > 0)
    out << line(QStringLiteral("HtmWaitMilSecs"), num(m->intWebWaitMSecs));
  if ((kind == cdtHtmText || kind == cdtUrl) && m->intTableRowThickNess != 20)
    out << line(QStringLiteral("TableRowThickNess"), num(m->intTableRowThickNess));
}

// Writes the item's own link and then the links that were waiting for it. Suppose the first item
// links to the third, both unnamed: at the first, both are marked and nothing is written; at the
// third, the loop finds the first and writes SET_PRINT_STYLEA(1,"LinkedItem",3). A link to a
// hidden item gives no line, since the script would not contain its target.
void ItemStyleLines::linkLines(TModiControl* x, QStringList& out) {
  // A replayed script can name only items that exist already: a link to a
  // later item waits until that item has been written.
  if (TModiControl* target = x->linkedCon; target && target->Visible()) {
    // An earlier target already exists in the replay, so the link can be written at once for item
    // 0.
    if (target->iTmpVisibleIndex < x->iTmpVisibleIndex) {
      out << line(QStringLiteral("LinkedItem"), referenceOf(target));
    } else {
      x->blLinkOtherForProgram = true;
      target->blSomeLinksForProgram = true;
    }
  }
  if (!x->blSomeLinksForProgram) return;
  // The mark is cleared before the search, so these links are written once even if the item is
  // handled again.
  x->blSomeLinksForProgram = false;
  for (auto& item : form_.ItemControls) {
    TModiControl* w = item.get();
    // Items from here on are not written yet. Those with a backward link to this item will write
    // it themselves.
    if (w == x) break;
    // The waiting mark alone is not enough: an earlier item may be waiting for a different, still
    // later target, so its link must also lead here.
    if (!w->Visible() || !w->blLinkOtherForProgram || w->linkedCon != x) continue;
    out << v_ + QStringLiteral(".SET_PRINT_STYLEA(") + referenceOf(w) + QStringLiteral(",\"LinkedItem\",") +
               referenceOf(x) + QStringLiteral(");");
    w->blLinkOtherForProgram = false;
  }
}

}  // namespace zvox
