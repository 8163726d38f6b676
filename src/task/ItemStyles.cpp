// Item styles: the default style of later items, and one style on the items a
// selector, a number or a name addresses.
#include <QRegularExpression>
#include <stdexcept>

#include "common/BaseProcUnit.h"
#include "common/Color.h"
#include "common/ContentSource.h"
#include "common/HttpHeader.h"
#include "common/Messages.h"
#include "task/PSetupFormUnit.h"
#include "task/KeyTable.h"
#include "common/TextCheck.h"

namespace zvox {
namespace {

// Only "1" and "true" in any case mean true. Other texts, among them " 1" with a blank, "yes" and
// the empty text, read as false without an error, so a wrong value switches the setting off.
bool boolOf(const Variant& v) {
  const QString t = VarText(v);
  return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// A decimal integer with an optional sign; anything else is an error the caller reports.
int intOf(const Variant& v) {
  static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
  const QString t = VarText(v);
  bool ok = false;
  // The pattern settles the form and toInt the range. "2.5" fails the pattern, while "3000000000"
  // passes it but does not fit an int; in both cases ok stays false and the next line throws.
  const int n = re.match(t).hasMatch() ? t.trimmed().toInt(&ok) : 0;
  if (!ok) throw std::invalid_argument(("'" + t + "' is not a valid integer value").toStdString());
  return n;
}

// The same, but a failure keeps the field as it was.
bool tryIntOf(const Variant& v, int* out) {
  // The out value is written only once intOf has returned, so the callers can assign n to a field
  // when this answers true and leave the field alone when it answers false.
  try {
    *out = intOf(v);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

double numberOf(const Variant& v) {
  double d = 0;
  // A numeric variant is taken as it is and never goes through text; only the other types are
  // parsed, and a text that does not parse throws.
  if (v.isNumber()) return v.toDouble();
  if (!zvo::com::parseNumber(VarText(v), &d))
    throw std::invalid_argument(("'" + VarText(v) + "' is not a valid floating point value").toStdString());
  return d;
}

// 1 adds the style, 0 removes it, anything else changes nothing.
TFontStyles switchStyle(TFontStyles styles, FontStyleBit one, const Variant& v) {
  // "true" and "false" count as neither here, unlike in boolOf: setting bold to "true" leaves the
  // style as it was.
  const QString t = VarText(v).trimmed();
  if (t == QLatin1String("1")) return styles | one;
  if (t == QLatin1String("0")) return styles & ~one;
  return styles;
}

// Tells which subtypes setSingleStyle takes as an item number by their value. Others, such as I8
// or a floating number, must pass its digit pattern as text first.
bool isIntegerSubtype(const Variant& v) {
  using zvo::com::VarType;
  switch (v.type()) {
    case VarType::I1:
    case VarType::I2:
    case VarType::I4:
    case VarType::UI2:
    case VarType::UI4: return true;
    default: return false;
  }
}

// The chart control's styles: 0 is the positional style string, 1-12 its string styles.
constexpr KeyRow<int> kChartStyles[] = {
    {"chartstyle", 0},        {"chartlefttitle", 1},    {"chartbottomtitle", 2}, {"charttoptitle", 3},
    {"chartrighttitle", 4},   {"charttitle", 5},        {"chartfoot", 6},        {"chartbkstartcolor", 7},
    {"chartbkendcolor", 8},   {"chartmarkcolor", 9},    {"leftwallcolor", 10},   {"bottomwallcolor", 11},
    {"backwallcolor", 12},    {"groundcolor", 12},
};

}  // namespace

// Changes only the defaults the form holds; no existing item is touched. Keys are compared without
// regard to case but must be written without the "item" prefix that setSingleStyleByCon strips,
// apart from "itemtype". An unknown key is ignored without a warning.
void TPSetupForm::setDefaultStyle(const QString& strStyleType, const Variant& v) {
  const QString s = strStyleType.toLower();
  try {
    // Each branch converts before it assigns, so a conversion that throws leaves the old default
    // in place. The font size is rounded to a whole number here, whereas the same style on a
    // single item keeps its fraction.
    if (s == QLatin1String("fontname")) pDefaultFontName = VarText(v);
    else if (s == QLatin1String("fontcolor") || s == QLatin1String("color"))
      pDefaultFontColor = ValueToColor(v, pDefaultFontColor, 1);
    else if (s == QLatin1String("fontsize")) pDefaultFontSize = RoundInt(numberOf(v));
    else if (s == QLatin1String("angle")) pDefaultAngle = intOf(v);
    else if (s == QLatin1String("bold")) pDefaultFontStyle = switchStyle(pDefaultFontStyle, fsBold, v);
    else if (s == QLatin1String("italic")) pDefaultFontStyle = switchStyle(pDefaultFontStyle, fsItalic, v);
    else if (s == QLatin1String("underline")) pDefaultFontStyle = switchStyle(pDefaultFontStyle, fsUnderline, v);
    else if (s == QLatin1String("alignment")) pDefaultAlignment = AlignmentOf(v);
    else if (s == QLatin1String("penwidth")) pDefaultPenWidth = intOf(v);
    else if (s == QLatin1String("penstyle")) pDefaultPenStyle = PenStyleOf(v);
    else if (s == QLatin1String("itemtype")) pDefaultPageType = PageTypeOf(v);
    else if (s == QLatin1String("horient")) pDefaultHorzOrnt = HorzOrientOf(v);
    else if (s == QLatin1String("vorient")) pDefaultVertOrnt = VertOrientOf(v);
    else if (s == QLatin1String("stretch")) pDefaultImgMode = ImgModeOf(v);
    else if (s == QLatin1String("previewonly")) pDefaultPreviewOnly = boolOf(v);
    else if (s == QLatin1String("readonly")) pDefaultReadOnly = boolOf(v);
  } catch (const std::invalid_argument&) {
    ShowWarning(QStringLiteral("Set \"") + strStyleType + QStringLiteral("\" Error,Please check syntax!"));
  }
}

// Resolves the selector in a fixed order: empty or "0", the group words, "first" and "last", a
// number, and at last an item name. A conversion error is turned into a warning on the number path
// by setSingleStyleByNum; on the other paths it travels on to the caller.
void TPSetupForm::setSingleStyle(const QString& strStyleType, const Variant& selector, const Variant& value) {
  const QString sel = VarText(selector).trimmed();
  const QString lower = sel.toLower();
  if (sel.isEmpty() || sel == QLatin1String("0")) {
    // Number 0 reaches the last item, because setSingleStyleByNum adds the item count to numbers
    // below 1.
    setSingleStyleByNum(0, strStyleType, value);
    return;
  }
  if (lower == QLatin1String("selected") || lower == QLatin1String("unselected") || lower == QLatin1String("all")) {
    // The targets are gathered before the first style is applied, because a style can change what
    // Selected() answers: "deleted" ends in SetSelected(false) for an item in the selection list.
    std::vector<TModiControl*> targets;
    for (auto& item : ItemControls)
      if (lower == QLatin1String("all") || item->Selected() == (lower == QLatin1String("selected")))
        targets.push_back(item.get());
    for (TModiControl* m : targets) setSingleStyleByCon(m, strStyleType, value);
    return;
  }
  if (lower == QLatin1String("first") || lower == QLatin1String("last")) {
    if (TModiControl* m = FirstOrLastVisibleItem(lower == QLatin1String("first"))) setSingleStyleByCon(m, strStyleType, value);
    return;
  }
  static const QRegularExpression number(QStringLiteral("^[+-]?\\d+$"));
  bool ok = false;
  // ok is set only by the text conversion, so the next line tests the subtype as well. A text of
  // digits too large for an int leaves ok false and is then looked up as a name.
  const int n = isIntegerSubtype(selector) ? selector.toInt32() : (number.match(sel).hasMatch() ? sel.toInt(&ok) : 0);
  // A number that finds no item, or whose style fails, falls through to the name search. With 5
  // items, "12" is out of range, yet an item named "12" still gets the style.
  if ((isIntegerSubtype(selector) || ok) && setSingleStyleByNum(n, strStyleType, value)) return;
  std::vector<TModiControl*> targets;
  // Names need not be unique: each item whose trimmed name equals the selector in any case is
  // collected, and when none matches nothing happens.
  for (auto& item : ItemControls)
    if (item->strItemClassName.trimmed().toUpper() == sel.toUpper()) targets.push_back(item.get());
  for (TModiControl* m : targets) setSingleStyleByCon(m, strStyleType, value);
}

// Returns true only when the style was applied. False covers a number out of range, an item not
// found and a failed conversion, and it sends setSingleStyle on to its name search.
bool TPSetupForm::setSingleStyleByNum(int intItemNO, const QString& strStyleType, const Variant& value) {
  int n = intItemNO;
  // Numbers start at 1, and those below 1 count back from the end. With 5 items, 0 becomes 5, -1
  // becomes 4 and -4 becomes 1, while -5 becomes 0 and is refused by the next line.
  if (n < 1) n += ItemCount();
  if (n < 1 || n > ItemCount()) return false;
  // In the online design window a positive number is looked up among the visible items. Numbers
  // counted from the end, and numbers outside that mode, go by the item's place in storage.
  TModiControl* m = blOnLineDesign && intItemNO > 0 ? FindItemByVisibleIndexOrName(QString::number(n)) : Item(n - 1);
  if (!m) return false;
  try {
    setSingleStyleByCon(m, strStyleType, value);
    return true;
  } catch (const std::exception&) {
    // The warning shows the number as the caller gave it, not the one counted from the end.
    ShowWarning(QStringLiteral("Set \"") + strStyleType + QStringLiteral("\"(number ") + QString::number(intItemNO) +
                QStringLiteral(") Error,Please check syntax!"));
    return false;
  }
}

// Finds a visible item by its one-based number or by its name in any case. Hidden items are never
// returned, and an empty reference gives null.
TModiControl* TPSetupForm::getConByVisiIndexOrItemName(const Variant& ref) {
  QString text = VarText(ref).toLower().trimmed();
  if (text.isEmpty()) return nullptr;
  static const QRegularExpression number(QStringLiteral("^[+-]?\\d+$"));
  if (number.match(text).hasMatch()) {
    int n = text.toInt();
    // The number is turned into the text of a zero-based visible index, which the loop compares:
    // "3" becomes "2". With 5 items, "-1" becomes 4 and then "3", the fourth visible item.
    if (n < 0) n += ItemCount();
    text = QString::number(n - 1);
  }
  // The loop compares the index stored in each item, so the indexes must be brought up to date
  // first.
  RefreshVisibleIndex();
  for (auto& item : ItemControls)
    if (item->Visible() &&
        (item->strItemClassName.toLower() == text || QString::number(item->iTmpVisibleIndex) == text))
      return item.get();
  return nullptr;
}

// Takes an item out of the selection and does nothing when it is not in the list. The list holds
// plain pointers, so erasing the entry does not free the item.
void TPSetupForm::deleteConInLstSelects(TModiControl* m) {
  const auto it = std::find(lstSelects.begin(), lstSelects.end(), m);
  if (it == lstSelects.end()) return;
  // SetSelected(false) also runs the item's OnSelect handler, at a moment when the item is still
  // in lstSelects.
  m->SetSelected(false);
  lstSelects.erase(it);
  // The multiple selection flag stands for two items or more, so it falls as soon as one or none
  // is left.
  if (lstSelects.size() <= 1) blMulSelected = false;
}

// Following the links from target leads back to source: linking would close a cycle.
static bool closesCycle(TModiControl* source, TModiControl* target) {
  // Starting at the target itself also catches an item linked to itself. If A is already linked to
  // B, linking B to A walks from A to B, meets the source and is refused. The walk ends only
  // because the existing links form no cycle, which is why new links must pass this test.
  for (TModiControl* m = target; m; m = m->linkedCon)
    if (m == source) return true;
  return false;
}

// Applies one style to one item; the first branch that matches the key wins. Bad values are met in
// three ways: intOf and numberOf throw before the setter runs, tryIntOf keeps the old field
// silently, and the enum converters fall back to a default. An unknown key changes nothing.
void TPSetupForm::setSingleStyleByCon(TModiControl* m, const QString& strStyleType, const Variant& v) {
  QString s = strStyleType.toLower();
  // Every style also answers to "item" in front, except these four.
  if (s.startsWith(QLatin1String("item")) && s != QLatin1String("itemtype") && s != QLatin1String("itemname")) {
    // "itemfontsize" becomes "fontsize" and goes on. "itemfontcolor" becomes "fontcolor", which is
    // on the list below, so the call ends without any effect.
    s = s.mid(4);
    static const QStringList kNoPrefixed = {QStringLiteral("fontcolor"), QStringLiteral("color"),
                                            QStringLiteral("itemtype"), QStringLiteral("itemname")};
    if (kNoPrefixed.contains(s)) return;
  }
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (s == QLatin1String(n)) return true;
    return false;
  };
  const TPRNClassType kind = m->ObjectType();
  int n = 0;

  if (is({"fontname"})) m->SetstrDefFontName(VarText(v));
  else if (is({"fontcolor", "color"})) m->SetfcDefFontColor(ValueToColor(v, m->fcDefFontColor(), 1));
  else if (is({"fontsize"})) m->SetDefTextFontSize(numberOf(v));
  else if (is({"angle"})) m->SetintDefAngle(intOf(v));
  else if (is({"bold"})) m->SetfsDefFontStyle(switchStyle(m->fsDefFontStyle(), fsBold, v));
  else if (is({"italic"})) m->SetfsDefFontStyle(switchStyle(m->fsDefFontStyle(), fsItalic, v));
  else if (is({"underline"})) m->SetfsDefFontStyle(switchStyle(m->fsDefFontStyle(), fsUnderline, v));
  else if (is({"alignment"})) m->SetalDefAlignment(AlignmentOf(v));
  else if (is({"penwidth"})) m->SetintDefPenWidth(intOf(v));
  else if (is({"penstyle"})) m->SetpsDefPenStyle(PenStyleOf(v));
  else if (is({"itemtype"})) {
    // The page number and page count types are accepted on text items only; on another kind the
    // item keeps the type it has.
    const TPRNPageType t = PageTypeOf(v);
    if ((t != cptPageNo && t != cptPageCount) || kind == cdtText) m->SetptDefPageType(t);
  } else if (is({"horient"})) m->SethnDefHorzOrnt(HorzOrientOf(v));
  else if (is({"vorient"})) m->SethnDefVertOrnt(VertOrientOf(v));
  else if (is({"stretch"})) m->SethnDefImgMode(ImgModeOf(v));
  else if (is({"angleofpageinside"})) {
    // Folds the angle into 0 to 360: 370 becomes 10 and -90 becomes 270, while 360 itself stays. A
    // result other than 0 raises a flag shared by the whole job, and setting the angle back to 0
    // does not lower it here.
    int a = intOf(v);
    while (a > 360) a -= 360;
    while (a < 0) a += 360;
    m->intAngleOfPageInside = a;
    if (a != 0) ZvoMain->SData.blSomeRotatedPage = true;
  } else if (is({"pageindex", "pageunindex"})) {
    // The four key words are stored in lower case, so "First" is kept as "first"; other texts are
    // stored exactly as given.
    QString t = VarText(v);
    static const QStringList kWords = {QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("odd"),
                                       QStringLiteral("even")};
    if (kWords.contains(t.toLower())) t = t.toLower();
    (s == QLatin1String("pageindex") ? m->strPageIndex : m->strPageUnIndex) = t;
  } else if (is({"top2offset", "offset2top", "left2offset", "offset2left"})) {
    const bool top = s.contains(QLatin1String("top"));
    // The stored number depends on its unit: a percentage for luPercent, display pixels otherwise.
    // The unit and the number must therefore be read together. The text is kept beside them, bare
    // when numeric and in quotes otherwise, so 12 stays 12 but 10mm becomes "10mm".
    const int unit = GetValueUnitType(v);
    const int c = unit == luPercent ? RoundInt(ValueToInches(v) * 100) : VariantToDisplayPixels(v);
    const QString t = VarText(v);
    const QString stored = IsNumericText(t) ? t : QLatin1Char('"') + t + QLatin1Char('"');
    TOffUnit2& o = m->pSecondOffUnit2;
    if (top) o.iTopOffUnit = unit, o.iTopOffC = c, o.strTopOff = stored;
    else o.iLeftOffUnit = unit, o.iLeftOffC = c, o.strLeftOff = stored;
  } else if (is({"linkeditem"})) {
    RefreshVisibleIndex();
    // A target that is not found gives null, which removes the link the item had; a refused cycle
    // removes it as well. The levels are refreshed only after the assignment, so that they are
    // worked out from the new link.
    TModiControl* target = getConByVisiIndexOrItemName(v);
    // Any link that would close a cycle is refused: the page builder would follow it forever.
    m->linkedCon = target && !closesCycle(m, target) ? target : nullptr;
    RefreshLinkItemLevel();
  } else if (is({"linknewpage"})) {
    // The words stand for 1 and 0, and other integers are stored as they are. A text that is
    // neither leaves the field alone.
    const QString t = VarText(v).toLower();
    if (t == QLatin1String("true")) m->intLinkNewpage = 1;
    else if (t == QLatin1String("false")) m->intLinkNewpage = 0;
    else if (tryIntOf(v, &n)) m->intLinkNewpage = n;
  } else if (is({"numberstartpage"})) {
    if (tryIntOf(v, &n)) m->intNumberStartPage = n;
  } else if (is({"startnumbervalue"})) {
    if (tryIntOf(v, &n)) m->intStartNumberValue = n;
  } else if (is({"repeat"})) m->blRepeat = boolOf(v);
  else if (is({"tableheightscope"})) {
    // A value outside 0 to 3 falls back to 0 and not to the nearest bound, so 7 gives 0.
    if (tryIntOf(v, &n)) m->intTableHeightScope = n;
    if (m->intTableHeightScope > 3 || m->intTableHeightScope < 0) m->intTableHeightScope = 0;
  } else if (is({"tablerowthickness"})) {
    if (tryIntOf(v, &n)) m->intTableRowThickNess = n;
    if (m->intTableRowThickNess < 0) m->intTableRowThickNess = 0;
  } else if (is({"htmwaitmilsecs"})) {
    // Here the nearest bound is taken: 20000 becomes 15000 and -5 becomes 0.
    if (tryIntOf(v, &n)) m->intWebWaitMSecs = n;
    m->intWebWaitMSecs = std::clamp(m->intWebWaitMSecs, 0, 15000);
  } else if (is({"linespacing"})) m->intTextLineSpacing = VariantToDisplayPixels(v);
  else if (is({"letterspacing"})) m->intLetterSpacing = VariantToDisplayPixels(v);
  else if (is({"textframe"})) {
    if (tryIntOf(v, &n)) m->intTextFrame = n;
  } else if (is({"spacepatch"})) {
    if (tryIntOf(v, &n)) m->intSpacePatch = n;
  } else if (is({"alignjustify"})) {
    if (tryIntOf(v, &n)) m->SetintAlignJustify(n);
  } else if (is({"textneatrow"})) m->blTextNeatRow = boolOf(v);
  else if (is({"previewonly"})) m->blPreviewOnly = boolOf(v);
  else if (is({"readonly"})) {
    m->SetEReadOnly(boolOf(v));
    DispHeadFootColor(m);
  }
  else if (is({"deleted"})) {
    const bool deleted = boolOf(v);
    m->blDefDeleted = deleted;  // part of the script's layout, so a restore keeps it hidden
    m->SetVisible(!deleted);
    // Deletion only hides the item here and takes it off the list and the selection; the object
    // stays. Setting "deleted" to false shows it again but does not select it again.
    if (blOnLineDesign) ItemListAddRemove(!deleted, m);
    if (deleted) deleteConInLstSelects(m);
  } else if (is({"transcolor"})) m->SetclTransColor(ValueToColor(v, clDefault, 1));
  else if (is({"itemname"})) {
    // Names holding "item" are kept for the automatic ones, "ITEM" with a number, and the five
    // selector words would be caught by setSingleStyle before its name search. The refused
    // characters matter because getClassNameForProgramm puts a name between quotes without
    // escaping it. A refused name leaves the old one.
    const QString name = VarText(v);
    static const QStringList kSelectors = {QStringLiteral("ALL"), QStringLiteral("SELECTED"), QStringLiteral("UNSELECTED"),
                                           QStringLiteral("FIRST"), QStringLiteral("LAST")};
    static const QRegularExpression kUnsafe(QStringLiteral("[\"\\\\\\r\\n=\\[\\]]"));
    if (name.toUpper().contains(QLatin1String("ITEM")) || kSelectors.contains(name.toUpper()) ||
        kUnsafe.match(name).hasMatch())
      ShowWarning(QLatin1Char('"') + name + QStringLiteral("\" is invalid item class name!"));
    else
      m->strItemClassName = name;
  } else if (is({"contentvname"})) m->SetContentVPName(VarText(v));
  else if (const KeyRow<int>* chart = kind == cdtChart ? findKey(kChartStyles, s) : nullptr) {
    // The chart keys count only on chart items, so "groundcolor" and "backwallcolor" on a barcode
    // go on to the barcode branch. Number 0 hands over the whole positional string, and the others
    // set one string style each.
    if (TZvoChart* c = m->ChartControl()) {
      if (chart->handler == 0)
        c->setChartStyle(VarText(v));
      else
        c->setChartStringStyle(chart->handler, VarText(v));
    }
  } else if (is({"content"})) {
    const QString t = VarText(v);
    // Relative addresses in the content are resolved against this address. The item's kind then
    // decides whether the text is markup, an address, an image source, a barcode value or plain
    // text.
    const QString base = GetHttpHeader(*ZvoMain).strURI;
    switch (kind) {
      case cdtHtml:
      case cdtHtmText:
      case cdtTable:
      case cdtChart: m->SetstrContent(PrepareHtmlText(t, base)); break;
      case cdtUrl:
      case cdtTBUrl: m->SetstrContent(MakeAbsoluteURL(t, base)); break;
      case cdtImage: m->SetstrContent(ResolveContentSource(t, base)); break;
      case cdtBarCode:
        m->SetstrContent(t);
        // The barcode control holds its own value, so it must be given the text besides the item's
        // content.
        if (TQBCode* b = m->BarCodeControl()) b->SetValue(t);
        break;
      default: m->SetstrContent(t); break;
    }
    if (blOnLineDesign) {
      // The open design window shows the new content at once, on the one selected item.
      if (kind == cdtText) {
        if (TRichMemoEdit* e = m->TextControl()) e->Text = m->strContent();
      } else {
        repHtmControl(m);
      }
      ShowSelectedAlone(m);
      m->Update();
    }
  } else if (is({"showbartext"})) {
    // The wish is stored on items of other kinds too, but only a barcode has a control to pass it
    // to.
    m->blDefBarTextShow = boolOf(v);
    if (TQBCode* b = kind == cdtBarCode ? m->BarCodeControl() : nullptr) b->SetblShowText(m->blDefBarTextShow);
  } else if (is({"barchecksum"})) m->blBarCheckSum = boolOf(v);
  else if (is({"notonlyhighprecision"})) m->blDefLowPrecision = boolOf(v);
  else if (TQBCode* b = kind == cdtBarCode ? m->BarCodeControl() : nullptr) {
    // The barcode control's own settings; integer settings refuse other texts.
    if (is({"qrcodeversion"})) b->SetQRVersion(intOf(v));
    else if (is({"qrcodeerrorlevel"})) b->SetQRErrorLevel(VarText(v));
    else if (is({"qrcodeencodemode"})) b->SetQREncodeMode(VarText(v));
    else if (is({"pdf417encodemode"})) b->SetPDF417Mode(intOf(v));
    else if (is({"pdf417errorlevel"})) b->SetPDF417ERRLevel(intOf(v));
    else if (is({"pdf417columns"})) b->SetPDF417Cols(intOf(v));
    else if (is({"pdf417h_w"})) b->SetPDF417H_W(intOf(v));
    else if (is({"pdf417short"})) b->SetPDF417Short(boolOf(v));
    else if (is({"datacharset"})) b->SetCharset(VarText(v));
    else if (is({"backwallcolor", "groundcolor"})) b->SetBkColor(ValueToColor(v, b->BkColor(), 1));
  } else if (is({"qrcodeversion", "pdf417encodemode", "pdf417errorlevel", "pdf417columns", "pdf417h_w"})) {
    // Barcode controls take these; the value must still be an integer.
    intOf(v);
  }
  // The chart styles act on the chart control only.
  if (blOnLineDesign) DispHeadFootColor(m);
}

void TPSetupForm::setPRNDataStyle(int intItemNO, const QString& strFontName, int intSize, int intBold, int intItalic,
                                  int intUnderline, int intAlignment, const Variant& varColor) {
  // Numbers run from 1 to the item count with no counting from the end, and a number outside that
  // range is ignored silently.
  if (intItemNO < 1 || intItemNO > ItemCount()) return;
  TModiControl* m = Item(intItemNO - 1);
  m->SetstrDefFontName(strFontName);
  m->SetfcDefFontColor(ValueToColor(varColor, pDefaultFontColor, 1));
  m->SetDefTextFontSize(intSize);
  // The styles are built from nothing, so a flag other than 1 switches its style off. This differs
  // from switchStyle, which keeps the style unless it is given 0 or 1.
  TFontStyles styles = 0;
  if (intBold == 1) styles |= fsBold;
  if (intItalic == 1) styles |= fsItalic;
  if (intUnderline == 1) styles |= fsUnderline;
  m->SetfsDefFontStyle(styles);
  m->SetalDefAlignment(AlignmentOf(Variant(int32_t{intAlignment})));
}

void TPSetupForm::setPRNDataStyleByName(const QString& strItemName, const QString& strFontName, int intSize,
                                        int intBold, int intItalic, int intUnderline, int intAlignment,
                                        const Variant& varColor) {
  // Each item with the name is styled, not only the first. The loop counts from 0 and
  // setPRNDataStyle from 1, hence i + 1.
  for (int i = 0; i < ItemCount(); ++i)
    if (Item(i)->strItemClassName.trimmed().compare(strItemName.trimmed(), Qt::CaseInsensitive) == 0)
      setPRNDataStyle(i + 1, strFontName, intSize, intBold, intItalic, intUnderline, intAlignment, varColor);
}

void TPSetupForm::setPRNPropertyByName(const QString& strItemName, int intPageType, int intHorzOrient,
                                       int intVertOrient) {
  for (auto& item : ItemControls) {
    if (item->strItemClassName.trimmed().compare(strItemName.trimmed(), Qt::CaseInsensitive) != 0) continue;
    // Going through setSingleStyleByCon keeps its rules: a page number type is refused on items
    // that are not text, and orientations outside 1 to 3 become 0.
    setSingleStyleByCon(item.get(), QStringLiteral("itemtype"), Variant(int32_t{intPageType}));
    setSingleStyleByCon(item.get(), QStringLiteral("horient"), Variant(int32_t{intHorzOrient}));
    setSingleStyleByCon(item.get(), QStringLiteral("vorient"), Variant(int32_t{intVertOrient}));
  }
}

}  // namespace zvox
