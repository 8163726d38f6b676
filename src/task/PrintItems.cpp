// Stored layout adjustments and the preparation of items before an output.
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "common/BaseProcUnit.h"
#include "platform/ini/IniFile.h"
#include "common/Messages.h"
#include "task/PSetupFormUnit.h"
#include "common/Pinyin.h"
#include "common/SetupFolder.h"
#include "common/TextFont.h"
#include "common/WaitMessageUnit.h"
#include "html/WebFormUnit.h"
#include "task/TaskTrace.h"

namespace zvox {

namespace {

// Stage codes of a failed preparation, shown with the operation error. The
// output bridge reports 0, the preview form 11 and 21, the page builder 12 to
// 19 and the text-mode builder 23; preparation takes the thirties.
constexpr int kStageNames = 31;    // mode, file names, captions, the layout file
constexpr int kStageRestore = 32;  // items back to their script state
constexpr int kStageStored = 33;   // the user's stored adjustments
constexpr int kStageRender = 34;   // contents rendered at the paper's size
constexpr int kStageExtent = 35;   // data extent and a paper that follows the content

constexpr TColor clSilver = 0x00C0C0C0;  // 12632256
// The paper is stored in the same sections as the items, under this fixed key. It takes the place
// that strItemClassName has for an item.
const QString kPaperKey = QStringLiteral("ITEMPanelPPTL");

// Sections of the layout file; the spellings are the file format.
const QString sTop = QStringLiteral("PRNTOP"), sLeft = QStringLiteral("PRNLEFT");
const QString sWidth = QStringLiteral("PRNWIDTH"), sHeight = QStringLiteral("PRNHEIGHT");
const QString sPageType = QStringLiteral("PRNPageType"), sHorz = QStringLiteral("PRNHorzOrnt");
const QString sVert = QStringLiteral("PRNVertOrnt"), sAngle = QStringLiteral("PRNAngle");
const QString sInvisible = QStringLiteral("PRNINVISIBLE");
const QString sFontSize = QStringLiteral("PRNFONTSIZE"), sFontName = QStringLiteral("PRNFONTNAME");
const QString sFontColor = QStringLiteral("PRNFONTCOLOR"), sBold = QStringLiteral("PRNBOLD");
const QString sItalic = QStringLiteral("PRNITALIC"), sUnderline = QStringLiteral("PRNUNDERLINE");
const QString sAlignment = QStringLiteral("PRNALIGNMENT");
const QString sPenColor = QStringLiteral("PRNPENCOLOR"), sPenWidth = QStringLiteral("PRNPENWIDTH");
const QString sPenStyle = QStringLiteral("PRNPENSTYPLE"), sShapeType = QStringLiteral("PRNSHAPETYPE");
const QString sStretch = QStringLiteral("PRNStretch");

// True for the two page types whose items keep their normal ground; restore() gives text and shape
// items of the other types a silver one.
bool flowing(const TModiControl* m) { return m->ptPageType() == cptPageData || m->ptPageType() == cptMulPage; }

QString flag(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// Stored decimals always use "." whatever the locale.
QString decimal(double v) { return QString::number(v, 'g', 12); }

// Writes to out only when the whole trimmed text is a number. An empty entry fails, so the
// caller's current value stays.
bool readDecimal(const QString& text, double* out) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);  // QString reads the C locale only
  if (ok) *out = v;
  return ok;
}

// "1" adds the style, "0" removes it, anything else changes nothing.
TFontStyles switchStyle(TFontStyles styles, FontStyleBit one, const QString& v) {
  const QString t = v.trimmed();
  if (t == QLatin1String("1")) return styles | one;
  if (t == QLatin1String("0")) return styles & ~one;
  return styles;
}

// The pen width a shape shows for a style: GDI draws broken lines one pixel wide.
int shownPenWidth(int width, TPenStyle style) {
  // A script width of 3 gives 1 with psDash and 3 with psSolid. The range test needs the broken
  // styles to stay next to each other in TPenStyle, from psDash to psDashDotDot.
  return style >= psDash && style <= psDashDotDot && width > 1 ? 1 : width;
}

// Does nothing without a visible wait window, so the loops call it for each item without asking
// whether one was shown.
void stepWait(TZvoRec* rec) {
  if (rec && rec->WtMessage && rec->WtMessage->Visible()) rec->WtMessage->StepIt();
}

// Does nothing once the window is hidden, so the success path and both catch blocks of
// SetPrintItems can call it alike.
void closeWait(TZvoRec* rec) {
  if (rec && rec->WtMessage && rec->WtMessage->Visible()) rec->WtMessage->NormalClose();
}

// Reads the stored values of one item (or the paper) by the item's name.
class StoredValues {
 public:
  // Borrows the form and copies the key. Nothing is cached: each query reads the layout file again
  // through ReadFormSetups.
  StoredValues(TPSetupForm& form, const QString& key) : form_(form), key_(key) {}
  QString text(const QString& section) const { return form_.ReadFormSetups(section, key_); }
  // An empty entry answers false before it is parsed, so "nothing stored" and "not a number" both
  // leave the caller's setting alone.
  bool integer(const QString& section, int* out) const {
    const QString t = text(section);
    return !t.isEmpty() && ReadIntegerText(t, out);
  }
  // Rejects a value out of range instead of clamping it, because callers cast the result to an
  // enum. A stored page type of 7, read with the range 0 to 4, leaves the item's type as it was.
  bool integerIn(const QString& section, int lo, int hi, int* out) const {
    int v = 0;
    if (!integer(section, &v) || v < lo || v > hi) return false;
    *out = v;
    return true;
  }

 private:
  TPSetupForm& form_;
  QString key_;
};

}  // namespace

// ---- the layout file

QString TPSetupForm::ReadFormSetups(const QString& strRegion, const QString& strIndent) {
  // The section names the property and the key names the item, so the layout of one item is spread
  // over many sections. The file name goes along with the open file here, while writing passes the
  // open file alone.
  const TprnSetup& d = ZvoMain->SData;
  return ReadIniString(d.theINIFile.get(), d.strIniFileName, strRegion, strIndent);
}

// Writes through theINIFile, which SetPrintItems opens for the current mode and task name.
// Preparation therefore has to come before storing.
void TPSetupForm::WriteFormSetups(const QString& strRegion, const QString& strIndent, const QString& strTheValue) {
  WriteIniString(ZvoMain->SData.theINIFile.get(), strRegion, strIndent, strTheValue);
}

// Stores only what is marked blChanged and clears each mark once that item is written. After a
// failure the failing item and those behind it keep their marks, so the next call writes them
// again.
void TPSetupForm::WritePostionValue() {
  try {
    // Lengths go out as whole numbers converted by getZvoPXbyDSP, and readOne converts them back
    // with getDspPXbyZVO. The tenths of a pixel held in the i10 values do not survive the round
    // trip.
    auto lengths = [this](TModiControl* m) {
      const QString& key = m->strItemClassName;
      // The top is written for each stored item, and the readers rely on it: an empty PRNTOP entry
      // means that nothing is stored under this key.
      WriteFormSetups(sTop, key, QString::number(getZvoPXbyDSP(m->Top())));
      WriteFormSetups(sLeft, key, QString::number(getZvoPXbyDSP(m->Left())));
      WriteFormSetups(sWidth, key, QString::number(getZvoPXbyDSP(m->Width())));
      WriteFormSetups(sHeight, key, QString::number(getZvoPXbyDSP(m->Height())));
    };
    for (auto& item : ItemControls) {
      TModiControl* m = item.get();
      if (!m->blChanged) continue;
      const QString& key = m->strItemClassName;
      lengths(m);
      // The enums are stored by ordinal. Reordering their values would change the meaning of
      // layout files already written.
      WriteFormSetups(sPageType, key, QString::number(m->ptPageType()));
      WriteFormSetups(sHorz, key, QString::number(m->hnHorzOrnt()));
      WriteFormSetups(sVert, key, QString::number(m->hnVertOrnt()));
      WriteFormSetups(sAngle, key, QString::number(m->GetintAngle()));
      // The sense is inverted: a hidden item stores "1", a shown one "0".
      WriteFormSetups(sInvisible, key, flag(!m->Visible()));
      switch (m->ObjectType()) {
        case cdtText:
          if (TRichMemoEdit* e = m->TextControl()) {
            // A size of 10.5 points is stored as "10.5"; readOne takes it back through
            // readDecimal, which accepts fractions.
            WriteFormSetups(sFontSize, key, decimal(m->GetTextFontSize()));
            WriteFormSetups(sFontName, key, e->FontName);
            WriteFormSetups(sFontColor, key, QString::number(e->FontColor));
            WriteFormSetups(sBold, key, flag(e->FontStyle & fsBold));
            WriteFormSetups(sItalic, key, flag(e->FontStyle & fsItalic));
            WriteFormSetups(sUnderline, key, flag(e->FontStyle & fsUnderline));
            WriteFormSetups(sAlignment, key, QString::number(e->Alignment));
          }
          break;
        case cdtShape:
          if (ShapeData* s = m->ShapeControl()) {
            WriteFormSetups(sPenColor, key, QString::number(s->Shape.Pen.Color));
            WriteFormSetups(sPenWidth, key, QString::number(s->Shape.Pen.Width));
            WriteFormSetups(sPenStyle, key, QString::number(s->Shape.GetPenStyle()));
            WriteFormSetups(sShapeType, key, QString::number(s->Shape.ShapeType()));
          }
          break;
        case cdtImage: WriteFormSetups(sStretch, key, QString::number(m->hnImgMode())); break;
        case cdtBarCode:
          // A barcode keeps its type in the font-name field.
          if (const TQBCode* b = m->BarCodeControl()) {
            WriteFormSetups(sFontSize, key, decimal(m->GetTextFontSize()));
            WriteFormSetups(sFontName, key, b->CodeType());
            WriteFormSetups(sFontColor, key, QString::number(b->FrontColor()));
          }
          break;
        default: break;
      }
      // Cleared last, so an item whose writing throws halfway is still marked and gets written in
      // full next time.
      m->blChanged = false;
    }
    // The paper stores only its box. It comes after the items, so a failing item also leaves the
    // paper unwritten and still marked.
    if (PaperControl && PaperControl->blChanged) {
      TModiControl* p = PaperControl.get();
      WriteFormSetups(sTop, kPaperKey, QString::number(getZvoPXbyDSP(p->Top())));
      WriteFormSetups(sLeft, kPaperKey, QString::number(getZvoPXbyDSP(p->Left())));
      WriteFormSetups(sWidth, kPaperKey, QString::number(getZvoPXbyDSP(p->Width())));
      WriteFormSetups(sHeight, kPaperKey, QString::number(getZvoPXbyDSP(p->Height())));
      p->blChanged = false;
    }
  } catch (...) {
    // What was written so far stays written.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::WritePostionValue");
  }
}

namespace {

// The throwing bodies; the public routines swallow, preparation reports.
struct Preparer {
  // The borrowed holder is the only member. All state lives in the form and its items, so each
  // caller makes a short-lived Preparer.
  TPSetupForm& f;

  void restore(TModiControl* m) {
    // An item without a data object is left entirely as it is, its visibility and marks included.
    if (!m->DataObject()) return;
    // Items the design window added are hidden in the script's state.
    const bool scriptVisible = !m->blDesignAdded && !m->blDefDeleted;
    // The comparison has to run before the setters below overwrite the current values. A mark that
    // is already set is kept, and the comparisons are then skipped.
    if (!m->blChanged)
      m->blChanged = m->Visible() != scriptVisible || m->ptPageType() != m->ptDefPageType() ||
                     m->hnHorzOrnt() != m->hnDefHorzOrnt() || m->hnVertOrnt() != m->hnDefVertOrnt() ||
                     m->i10Left() != m->i10DefLeft() || m->i10Top() != m->i10DefTop() ||
                     m->i10Width() != m->i10DefWidth() || m->i10Height() != m->i10DefHeight() ||
                     m->hnImgMode() != m->hnDefImgMode();
    // An item the script deleted stays hidden like one the design window added.
    m->SetVisible(scriptVisible);
    // Repaints only while the window itself is shown; an output prepared without the window needs
    // no painting here.
    if (f.isVisible()) m->Update();
    m->SetptPageType(m->ptDefPageType());
    m->SethnHorzOrnt(m->hnDefHorzOrnt());
    m->SethnImgMode(m->hnDefImgMode());
    m->SethnVertOrnt(m->hnDefVertOrnt());
    m->SetintAngle(m->intDefAngle());
    m->Seti10Left(m->i10DefLeft());
    m->Seti10Top(m->i10DefTop());
    f.DispHeadFootColor(m);
    m->Seti10Width(m->i10DefWidth());
    m->Seti10Height(m->i10DefHeight());
    switch (m->ObjectType()) {
      case cdtChart:
        // A chart without a table takes the item's size (a loaded table sizes it when rendered).
        if (TZvoChart* c = m->ChartControl(); c && m->strContent().isEmpty())
          c->SetBounds(m->Left(), m->Top(), m->Width(), m->Height());
        break;
      case cdtText:
        if (TRichMemoEdit* e = m->TextControl()) {
          // Second half of the change test, for the text properties. It is skipped when the box or
          // placement already differed, and must again come before the assignments.
          if (!m->blChanged)
            m->blChanged = e->FontName != m->strDefFontName() || e->FontColor != m->fcDefFontColor() ||
                           m->GetTextFontSize() != m->GetDefTextFontSize() || e->FontStyle != m->fsDefFontStyle() ||
                           e->Alignment != m->alDefAlignment();
          // Text can be edited in design mode whatever EReadOnly() says; in the other modes
          // EReadOnly() decides. SetPrintItems therefore sets DesignSetupMode before it restores
          // items.
          e->ReadOnly = f.ZvoMain->SData.DesignSetupMode != cdsDesign && m->EReadOnly();
          e->FontName = m->strDefFontName();
          // The character set is derived from the font name, so it follows the assignment above;
          // the edit and iRichDefEditCharset must hold the same value.
          e->FontCharset = CharsetForFont(e->FontName, f.ZvoMain);
          m->iRichDefEditCharset = e->FontCharset;
          e->FontColor = m->fcDefFontColor();
          m->SetTextFontSize(m->GetDefTextFontSize());
          e->FontStyle = m->fsDefFontStyle();
          e->Alignment = m->alDefAlignment();
          e->Text = m->strContent();  // the edit keeps its character set
          // flowing() sees the script's page type here, because SetptPageType has already run
          // above.
          if (!flowing(m)) e->BackColor = clSilver;
        }
        break;
      case cdtShape:
        if (ShapeData* s = m->ShapeControl()) {
          TPRNShape& sh = s->Shape;
          // The width is compared in its shown form. A dashed shape with script width 3 has a pen
          // of 1; compared with the raw 3 it would count as changed at each restore.
          if (!m->blChanged)
            m->blChanged = sh.Pen.Color != m->fcDefFontColor() ||
                           sh.Pen.Width != shownPenWidth(m->intDefPenWidth(), m->psDefPenStyle()) ||
                           sh.GetPenStyle() != m->psDefPenStyle() || sh.ShapeType() != m->stDefShapeType();
          sh.Pen.Color = m->fcDefFontColor();
          sh.Pen.Width = shownPenWidth(m->intDefPenWidth(), m->psDefPenStyle());
          sh.SetPenStyle(m->psDefPenStyle());
          sh.SetShapeType(m->stDefShapeType());
          if (!flowing(m)) sh.Brush.Color = clSilver;
        }
        break;
      case cdtBarCode:
        if (TQBCode* b = m->BarCodeControl()) {
          // For a barcode the default font name holds the code type, so it is compared with
          // CodeType() and passed to SetCodeType below.
          if (!m->blChanged)
            m->blChanged = b->FrontColor() != m->fcDefFontColor() || b->CodeType() != m->strDefFontName() ||
                           m->GetTextFontSize() != m->GetDefTextFontSize();
          b->SetFrontColor(m->fcDefFontColor());
          b->SetCodeType(m->strDefFontName());
          b->SetblShowText(m->blDefBarTextShow);
          b->SetblCheckSum(m->blBarCheckSum);
          b->SetqbLowPrecision(m->blDefLowPrecision);
          m->SetTextFontSize(m->GetDefTextFontSize());
        }
        break;
      default: break;  // the picture kinds only take the window's context menu
    }
  }

  // HTML, address, table, picture and chart contents load through the task's browser form,
  // at the paper's size.
  void render(TModiControl* m) { f.repHtmControl(m); }

  // Lays the stored values over the item's present state, property by property; an entry that is
  // empty or cannot be read changes nothing. It neither tests that the layout file exists nor
  // clears blChanged: callers see to both where they need it.
  void readOne(TModiControl* m) {
    StoredValues v(f, m->strItemClassName);
    // No top means no stored layout for this item. If it is marked changed it goes back to its
    // script state and is rendered again; otherwise only its colour is refreshed.
    if (v.text(sTop).isEmpty()) {
      if (m->blChanged) {
        restore(m);
        render(m);
      }
      f.DispHeadFootColor(m);
      return;
    }
    int n = 0;
    // The i10 values are tenths of a display pixel: if getDspPXbyZVO answers 120, the item's top
    // becomes 1200. The shared n is used only after a successful read, so a value left over from
    // another entry cannot slip in.
    if (v.integer(sTop, &n)) m->Seti10Top(10 * f.getDspPXbyZVO(n));
    if (v.integer(sLeft, &n)) m->Seti10Left(10 * f.getDspPXbyZVO(n));
    if (v.integer(sWidth, &n)) m->Seti10Width(10 * f.getDspPXbyZVO(n));
    if (v.integer(sHeight, &n)) m->Seti10Height(10 * f.getDspPXbyZVO(n));
    if (v.integerIn(sPageType, 0, 4, &n)) m->SetptPageType(static_cast<TPRNPageType>(n));
    if (v.integerIn(sHorz, 0, 3, &n)) m->SethnHorzOrnt(static_cast<TPRNHorzOrient>(n));
    if (v.integerIn(sVert, 0, 3, &n)) m->SethnVertOrnt(static_cast<TPRNVertOrient>(n));
    if (v.integer(sAngle, &n)) m->SetintAngle(n);
    const QString invisible = v.text(sInvisible);
    // An empty entry keeps the present visibility. Otherwise " 1 " hides the item, and other text,
    // such as "0", shows it.
    if (!invisible.isEmpty()) {
      const bool show = invisible.trimmed() != QLatin1String("1");
      if (show != m->Visible()) {
        m->SetVisible(show);
        // The window's item list must match the visibility. Asking first whether the item is
        // listed prevents a second entry for it, and a removal of one that is not there.
        const bool listed = std::find(f.ItemListLines.begin(), f.ItemListLines.end(), m) != f.ItemListLines.end();
        if (show != listed) f.ItemListAddRemove(show, m);
        m->Update();
      }
    }
    switch (m->ObjectType()) {
      case cdtText:
        if (TRichMemoEdit* e = m->TextControl()) {
          double size = 0;
          if (readDecimal(v.text(sFontSize), &size)) m->SetTextFontSize(size);
          const QString name = v.text(sFontName);
          // Name and character set change together; a new name with the old set would leave the
          // edit with a set chosen for another font.
          if (!name.isEmpty()) {
            e->FontName = name;
            e->FontCharset = CharsetForFont(name, f.ZvoMain);
            m->iRichDefEditCharset = e->FontCharset;
          }
          if (v.integer(sFontColor, &n)) e->FontColor = n;
          // Each style has its own entry and touches only its own bit: with bold and italic on, a
          // stored "0" for bold leaves italic alone.
          e->FontStyle = switchStyle(e->FontStyle, fsBold, v.text(sBold));
          e->FontStyle = switchStyle(e->FontStyle, fsItalic, v.text(sItalic));
          e->FontStyle = switchStyle(e->FontStyle, fsUnderline, v.text(sUnderline));
          if (v.integerIn(sAlignment, 0, 2, &n)) e->Alignment = static_cast<TAlignment>(n);
        }
        break;
      case cdtShape:
        if (ShapeData* s = m->ShapeControl()) {
          if (v.integer(sPenColor, &n)) s->Shape.Pen.Color = n;
          if (v.integer(sPenWidth, &n)) s->Shape.Pen.Width = n;
          // Unlike the ranged entries, a number outside 1 to 4 is not ignored but turns the pen
          // solid: 3 is kept, 7 gives psSolid.
          if (v.integer(sPenStyle, &n)) s->Shape.SetPenStyle(n >= 1 && n <= 4 ? n : psSolid);
          if (v.integerIn(sShapeType, 0, 5, &n)) s->Shape.SetShapeType(static_cast<TPRNShapeType>(n));
        }
        break;
      case cdtImage:
        if (v.integerIn(sStretch, 0, 2, &n)) m->SethnImgMode(static_cast<TPRNImgMode>(n));
        break;
      case cdtBarCode:
        if (TQBCode* b = m->BarCodeControl()) {
          if (v.integer(sFontColor, &n)) b->SetFrontColor(n);
          // The text size is whole points; a fractional value is ignored.
          if (v.integer(sFontSize, &n)) m->SetTextFontSize(n);
          const QString type = v.text(sFontName);
          if (!type.isEmpty()) {
            // A stored type the control refuses shows no box.
            const bool quiet = blQuietAlerts;
            // Alerts are silenced only around this call. The earlier value is put back afterwards,
            // not false, because the task may already be running quietly.
            blQuietAlerts = true;
            b->SetCodeType(type);
            blQuietAlerts = quiet;
          }
        }
        break;
      default: break;
    }
    f.DispHeadFootColor(m);
  }

  // With blAll the paper and all items are read, otherwise only those marked blChanged, which
  // takes unsaved changes back to the stored layout. The marks are cleared along the way.
  void readAll(bool blAll) {
    const TprnSetup& d = f.ZvoMain->SData;
    // Without a layout file nothing is touched, the marks included, so changed items keep their
    // present state.
    if (d.strIniFileName.isEmpty() || !QFileInfo::exists(d.strIniFileName)) return;
    TModiControl* p = f.PaperControl.get();
    if (blAll || p->blChanged) {
      StoredValues v(f, kPaperKey);
      // Same rule as for items: an empty top means no stored paper. A changed paper then returns
      // to its script bounds, while an unchanged one stays as it is.
      if (!v.text(sTop).isEmpty()) {
        int n = 0;
        if (v.integer(sTop, &n)) p->Seti10Top(10 * f.getDspPXbyZVO(n));
        if (v.integer(sLeft, &n)) p->Seti10Left(10 * f.getDspPXbyZVO(n));
        if (v.integer(sWidth, &n)) p->Seti10Width(10 * f.getDspPXbyZVO(n));
        if (v.integer(sHeight, &n)) p->Seti10Height(10 * f.getDspPXbyZVO(n));
      } else if (p->blChanged) {
        f.ResetPaperControl();
      }
      p->blChanged = false;
    }
    for (auto& item : f.ItemControls) {
      TModiControl* m = item.get();
      if (blAll || m->blChanged) readOne(m);
      m->blChanged = false;
      // Steps for each item, read or not, to keep pace with the total that SetPrintItems gives the
      // wait window.
      stepWait(f.ZvoMain);
    }
  }

  void measureExtent() { f.readDataMaxBottom(); }

  // Orientation code 3 without a set paper: the given height is added below the content.
  void followContent() {
    const TprnSetup& d = f.ZvoMain->SData;
    if (d.blSetPapered || d.intCustmOrient != 3) return;
    TModiControl* p = f.PaperControl.get();
    // Tenths of a millimetre become tenths of a pixel: 100 (10 mm) at 96 pixels per inch is 100 *
    // 10 / 254 * 96 = 377.95, rounded to 378.
    const int given = RoundInt(d.intCustmHeightMM10 * 10 / 254.0 * f.ZvoMain->iPixelsPerInch);
    // iDataMaxBottom is in whole pixels and includes the paper's position, hence the factor 10 and
    // the subtraction of the paper's top. With a bottom of 500, 378 from above and a top of 50 the
    // result is 5000 + 378 - 50 = 5328. Only the default height is set, and measureExtent must
    // have run before.
    p->Seti10DefHeight(10 * d.iDataMaxBottom + given - p->i10Top());
  }
};

}  // namespace

// Resets the item's properties but does not render its content; a caller that needs the content at
// the restored size has to call repHtmControl as well.
void TPSetupForm::RestoreItemDefaults(TModiControl* mcon) {
  try {
    Preparer{*this}.restore(mcon);
  } catch (...) {
    // The window's restore goes on with the next item.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::RestoreItemDefaults");
  }
}

void TPSetupForm::RestoreAllDefaults() {
  try {
    // The paper goes first because contents are rendered at the size of its box.
    ResetPaperControl();
    // Marked by hand so that WritePostionValue stores the restored bounds over those in the layout
    // file.
    PaperControl->blChanged = true;
    // Both counters restart before the rendering below, as they do in a full preparation.
    ZvoMain->SData.intMTBufFilesCount = 0;
    ZvoMain->SData.intMTBufFilesOKCount = 0;
    Preparer prep{*this};
    for (auto& item : ItemControls) {
      // Restore comes before render, so that the content is rendered with the script's box and
      // style and not the user's.
      prep.restore(item.get());
      prep.render(item.get());
    }
  } catch (...) {
    // The items before the failing one are restored.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::RestoreAllDefaults");
  }
}

void TPSetupForm::ReadPostionValue(bool blAll) {
  try {
    // An exception ends the whole pass: items not reached keep both their state and their
    // blChanged marks.
    Preparer{*this}.readAll(blAll);
  } catch (...) {
    // What was read so far stays.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::ReadPostionValue");
  }
}

void TPSetupForm::ReadOneConPostionValue(TModiControl* mcon) {
  try {
    // Leaves blChanged as it is, unlike readAll, which clears it after each item.
    Preparer{*this}.readOne(mcon);
  } catch (...) {
    // The item keeps what was read so far.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::ReadOneConPostionValue");
  }
}

// Prepares the task for one output. While blNeedCreatePrintItems is set, it restores, adjusts and
// renders all items; for a kept task it handles only those marked blNeedPrepare. A failure is
// shown to the user and then thrown on, so callers must not go on to output.
void TPSetupForm::SetPrintItems(bool blDefaultPrint, TPRNDesignSetupMode FDesignStupMode) {
  // Loading contents processes events: a script may call in, and the guard
  // refuses task changes while an output runs.
  const bool wasOuting = blOuting;
  // The former value is saved, not assumed false, because an output may already be running; each
  // way out puts it back.
  blOuting = true;
  TprnSetup& d = ZvoMain->SData;
  Preparer prep{*this};
  // Advanced before each step, so that the catch blocks can show which step failed.
  int stage = kStageNames;
  try {
    // Decided before an unnamed design task gets its substitute name below. Such a task thus never
    // reads stored values, even though strInitTaskName is no longer empty afterwards.
    const bool applyStored = !blDefaultPrint && !d.strInitTaskName.isEmpty();
    d.DesignSetupMode = FDesignStupMode;
    const bool design = FDesignStupMode == cdsDesign;
    if (design && d.strInitTaskName.isEmpty()) d.strInitTaskName = QStringLiteral("NoPrintTaskName");
    if (d.strTaskExtraID.isEmpty()) d.strTaskExtraID = NewTaskID();
    const QString root = getLogoRootDir();
    // Depends on the mode and the task name, so it follows the lines that settle both.
    d.strIniFileName = GetPrintIniFileName(design, root, d.strInitTaskName);
    // The task name is the script's: it becomes a safe file-name part.
    const QString bufFolder = GetSetupRootDir(root, QStringLiteral("tempdata"));
    // Stays empty when there is no buffer folder. Otherwise the trailing new ID keeps the buffer
    // files of one preparation apart from those of another with the same task name.
    d.strMTBufFilePrename =
        bufFolder.isEmpty() ? QString()
                            : bufFolder + QStringLiteral("/m") + SafeFileNamePart(GetFirstPinyin(d.strInitTaskName)) +
                                  NewTaskID();
    const int lang = intLanguage;
    if (design) {
      setWindowTitle(lang == 1 ? QStringLiteral("Print Design")
                               : (lang == 2 || lang == 3) ? QStringLiteral("列印設計") : QStringLiteral("打印设计"));
      // A design session starts without its earlier layout file. Even with applyStored set,
      // readAll then finds no file and leaves the script's state in place.
      if (!d.strIniFileName.isEmpty()) DeleteFileIfExists(d.strIniFileName);
    } else if (!blQuietAlerts) {
      setWindowTitle(lang == 1 ? QStringLiteral("Print Setup")
                               : (lang == 2 || lang == 3) ? QStringLiteral("列印維護") : QStringLiteral("打印维护"));
    }

    if (!blNeedCreatePrintItems) {
      // A kept task: the layout file follows the mode (setup and design files
      // differ), and items added or restyled since the last output are prepared.
      if (!d.theINIFile || d.theINIFile->fileName() != d.strIniFileName) d.theINIFile = OpenIniFile(d.strIniFileName);
      closeWait(ZvoMain);
      std::vector<TModiControl*> marked;
      for (auto& item : ItemControls)
        if (item->blNeedPrepare) marked.push_back(item.get());
      if (!marked.empty()) {
        // Checked once for the whole loop, because readOne does not look for the file itself.
        const bool fileExists = !d.strIniFileName.isEmpty() && QFileInfo::exists(d.strIniFileName);
        for (TModiControl* m : marked) {
          stage = kStageRestore;
          prep.restore(m);
          // restore() marks the differences it finds. Left set, the mark would make readOne
          // restore and render the item a second time when nothing is stored for it.
          m->blChanged = false;
          if (applyStored && fileExists) {
            stage = kStageStored;
            prep.readOne(m);
            m->blChanged = false;
          }
          stage = kStageRender;
          prep.render(m);
          // Cleared only after rendering, so an item that fails stays marked and is prepared again
          // at the next output.
          m->blNeedPrepare = false;
        }
        stage = kStageExtent;
        // One changed item can move the task's extent, so it is measured again over all items;
        // followContent then works from the new bottom.
        prep.measureExtent();
        prep.followContent();
      }
      blOuting = wasOuting;
      return;
    }

    const int count = ItemCount();
    TWaitMessageForm* wait = ZvoMain->WtMessage;
    const QString waitText = ZvoMain->ShowModeOption.strWaitPrintMessage;
    // Shown when there is a message to display or the task has more than 400 items. The total
    // allows one step per item in each pass plus one: 10 items give 31 with stored values
    // (restore, read, render) and 21 without.
    if (wait && (!waitText.trimmed().isEmpty() || count > 400))
      wait->ShowByID(waitText, (applyStored ? 3 : 2) * count + 1, 1, 1, 0);
    d.theINIFile = OpenIniFile(d.strIniFileName);
    // Back to the script's bounds before any item is handled; stored paper bounds may replace them
    // in readAll, still ahead of rendering.
    ResetPaperControl();

    stage = kStageRestore;
    for (auto& item : ItemControls) {
      prep.restore(item.get());
      item->blChanged = false;
      stepWait(ZvoMain);
    }
    stage = kStageStored;
    // Stored values go over the restored state and before rendering, so that contents are rendered
    // once, at their final size.
    if (applyStored) prep.readAll(true);
    d.intMTBufFilesCount = 0;
    d.intMTBufFilesOKCount = 0;
    stage = kStageRender;
    // Contents load through this form, so it must point to the task's record before the first
    // render.
    if (WebForm) WebForm->ZvoWeb = ZvoMain;
    for (auto& item : ItemControls) {
      prep.render(item.get());
      stepWait(ZvoMain);
    }
    stage = kStageExtent;
    prep.measureExtent();
    prep.followContent();
    for (auto& item : ItemControls) item->blNeedPrepare = false;
    closeWait(ZvoMain);
    // Reached only when all stages succeeded. After an exception the flag is still set, and the
    // next call takes the full path again.
    blNeedCreatePrintItems = false;
    blOuting = wasOuting;
  } catch (const std::exception& e) {
    // Half-prepared items must not be output as if all went well; the next
    // output prepares the task again.
    closeWait(ZvoMain);
    blOuting = wasOuting;
    ShowOperationError(stage, QString::fromUtf8(e.what()));
    throw;
  } catch (...) {
    closeWait(ZvoMain);
    blOuting = wasOuting;
    ShowOperationError(stage, QStringLiteral("unknown failure"));
    throw;
  }
}

}  // namespace zvox
