// Copies of items dragged with Ctrl in the design window.
#include <algorithm>

#include "common/BaseProcUnit.h"
#include "task/PSetupFormUnit.h"

namespace zvox {

namespace {

// Contents that need loading are not copied: the copy shows a text the user edits.
const char16_t kHtmlDemo[] =
    u"<body>\r HTML Demo content\r <br><font color=\"#FF0000\">Double click me and modify...</font>\r</body>";
const char16_t kTableDemo[] =
    u"<style> table,td,th {border: 1px solid black;border-style: solid;border-collapse: collapse}</style>"
    u"<table border=\"1\">\r<tr>\r  <td>Demo data1</td>\r  <td>Demo data2</td>\r</tr>\r<tr>\r"
    u"  <td><font color=\"#FF0000\">Double click me and modify...</font></td>\r  <td>Demo data3</td>\r</tr>\r</table>";
const char16_t kImageDemo[] =
    u"Please use IMG to set the image address\r<br><font color=\"#FF0000\">Double click me and modify...</font>\r"
    u"<br><img src=\"URL address...\"/>";

}  // namespace

// Makes a new item of the source's kind, moved by dx and dy, then copies its settings, renders it
// and adds it to the selection. Returns null for a null source, a panel, or a kind that yields no
// copy.
TModiControl* TPSetupForm::PasteOneMcontrol(TModiControl* source, int dx, int dy) {
  if (!source || source->ObjectType() == cdtPanel) return nullptr;
  const TPRNClassType kind = source->ObjectType();
  const TBDUnit4 bound = MakeBDUnit4(0, 0, 0, 0);
  // Positions are in tenths, so the offsets are multiplied by 10: a top of 500 with dy 3 becomes
  // 530. The size is taken over unchanged.
  const TPoSize size = MakePoSize(source->i10Top() + 10 * dy, source->i10Left() + 10 * dx, source->i10Width(),
                                  source->i10Height());

  // Always without a name: a copy that shared its source's name would share its
  // stored adjustments, so moving one would move both at the next preparation.
  TModiControl* copy = nullptr;
  switch (kind) {
    case cdtText: {
      // An edit receives its text when the item is prepared; before that the content is the text.
      const TRichMemoEdit* e = source->TextControl();
      const QString sourceText = e && !source->blNeedPrepare ? e->Text : source->strContent();
      // The number is the item count before the copy is added, plus one: with four items present
      // the text starts with "(复制5)".
      const QString content = QStringLiteral("(复制") + QString::number(ItemCount() + 1) + QLatin1Char(')') + sourceText;
      copy = addPRNDataItem(QString(), kind, content, true, bound, size);
      break;
    }
    case cdtHtml:
    case cdtHtmText: copy = addPRNDataItem(QString(), kind, QString::fromUtf16(kHtmlDemo), true, bound, size); break;
    case cdtTable: copy = addPRNDataItem(QString(), kind, QString::fromUtf16(kTableDemo), true, bound, size); break;
    case cdtImage: copy = addPRNDataItem(QString(), kind, QString::fromUtf16(kImageDemo), true, bound, size); break;
    case cdtUrl:
    case cdtTBUrl: copy = addPRNDataItem(QString(), kind, QStringLiteral("about:URL"), true, bound, size); break;
    case cdtBarCode:
      // A barcode of the source's type and value; the item keeps its type in the font-name field.
      if (const TQBCode* b = source->BarCodeControl())
        copy = addPRNBarCode(QString(), b->CodeType(), b->Value(), true, bound, size);
      break;
    case cdtChart:
      // The source's kind list, no table.
      if (const TZvoChart* c = source->ChartControl())
        copy = addPRNChart(QString(), c->strSerieTypeSS, QString(), true, bound, size);
      break;
    case cdtShape: {
      const ShapeData* s = source->ShapeControl();
      const TPRNShapeType type = s ? s->Shape.ShapeType() : source->stDefShapeType();
      // The solid style, width 1 and colour 0 are only starting values; the shape case further
      // down replaces them with the source's pen when it has a shape control.
      copy = addPRNShapeItem(psSolid, 1, type, Variant(int32_t{0}), true, bound, size);
      break;
    }
    default: break;
  }
  // Nothing has been copied or selected at this point, so leaving here has no effect on the
  // selection.
  if (!copy) return nullptr;

  // The source's current values, not its defaults, go into the copy's default settings, so a copy
  // looks like the source as it is now. They have to be in place before RestoreItemDefaults is
  // called below.
  copy->SetptDefPageType(source->ptPageType());
  copy->SethnDefHorzOrnt(source->hnHorzOrnt());
  copy->SethnDefVertOrnt(source->hnVertOrnt());
  copy->SethnDefImgMode(source->hnImgMode());
  copy->intTextFrame = source->intTextFrame;
  copy->intSpacePatch = source->intSpacePatch;
  copy->SetintAlignJustify(source->GetintAlignJustify());
  copy->strPageIndex = source->strPageIndex;
  copy->strPageUnIndex = source->strPageUnIndex;
  copy->blPreviewOnly = source->blPreviewOnly;
  copy->SetEReadOnly(source->EReadOnly());
  copy->blRepeat = source->blRepeat;
  copy->intNumberStartPage = source->intNumberStartPage;
  copy->intStartNumberValue = source->intStartNumberValue;
  copy->intTextLineSpacing = source->intTextLineSpacing;
  copy->intLetterSpacing = source->intLetterSpacing;
  copy->SetclTransColor(source->clTransColor());
  copy->pSecondOffUnit2 = source->pSecondOffUnit2;
  copy->intLinkNewpage = source->intLinkNewpage;
  copy->intTableHeightScope = source->intTableHeightScope;
  copy->intWebWaitMSecs = source->intWebWaitMSecs;
  copy->intAngleOfPageInside = source->intAngleOfPageInside;
  copy->intTableRowThickNess = source->intTableRowThickNess;
  copy->blTextNeatRow = source->blTextNeatRow;
  copy->SetintDefAngle(source->GetintAngle());

  // These settings depend on the kind. They read from the source's inner control where one is
  // needed, because that holds the present state.
  switch (kind) {
    case cdtText: {
      copy->SetstrDefFontName(source->FontName());
      copy->SetDefTextFontSize(source->GetTextFontSize());
      copy->SetfcDefFontColor(source->Color());
      const TRichMemoEdit* e = source->TextControl();
      // Without an edit control the style comes from the source's default.
      copy->SetfsDefFontStyle(e ? e->FontStyle : source->fsDefFontStyle());
      copy->SetalDefAlignment(source->Alignment());
      break;
    }
    case cdtShape:
      if (const ShapeData* s = source->ShapeControl()) {
        copy->SetstDefShapeType(s->Shape.ShapeType());
        copy->SetfcDefFontColor(s->Shape.Pen.Color);
        copy->SetintDefPenWidth(s->Shape.Pen.Width);
        copy->SetpsDefPenStyle(static_cast<TPenStyle>(s->Shape.GetPenStyle()));
      }
      break;
    case cdtImage:
      if (const ImageData* from = source->ImageControl())
        if (ImageData* to = copy->ImageControl()) {
          // Both flags are copied straight between the picture controls, so this needs a control
          // on either side.
          to->Proportional = from->Proportional;
          to->Stretch = from->Stretch;
        }
      break;
    case cdtBarCode:
      if (const TQBCode* from = source->BarCodeControl()) {
        copy->SetfcDefFontColor(from->FrontColor());
        copy->blDefBarTextShow = from->blShowText();
        copy->blBarCheckSum = from->blCheckSum();
        copy->blDefLowPrecision = from->qbLowPrecision();
        copy->SetDefTextFontSize(source->GetTextFontSize());
        // The background colour and QR version are set on the new barcode control itself, while
        // the values above go to the item.
        if (TQBCode* to = copy->BarCodeControl()) {
          to->SetBkColor(from->BkColor());
          to->SetQRVersion(from->QRVersion());
        }
      }
      break;
    default: break;
  }

  // Runs after all settings are copied and before the content is rendered, so both steps work from
  // the complete state.
  RestoreItemDefaults(copy);
  // Rendered after its script state is set: a lock to the paper's width sizes the content.
  repHtmControl(copy);
  copy->SetVisible(true);
  // The repaint is skipped while the form is hidden.
  if (isVisible()) copy->Update();
  copy->blChanged = true;
  // The selected flag and lstSelects have to agree; the search keeps the copy from being listed
  // twice if it is already there. Items selected before stay in the list.
  copy->SetSelected(true);
  if (std::find(lstSelects.begin(), lstSelects.end(), copy) == lstSelects.end()) lstSelects.push_back(copy);
  // Called last, when the copy has its final settings and is part of the selection.
  DispHeadFootColor(copy);
  return copy;
}

}  // namespace zvox
