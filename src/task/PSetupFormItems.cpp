// Item creation: every item of a task is made here, with the holder's default
// style and the task's start-page counters.
#include <QRegularExpression>
#include <cstdio>

#include "common/BaseProcUnit.h"
#include "common/Color.h"
#include "common/Messages.h"
#include "task/PSetupFormUnit.h"
#include "task/TaskTrace.h"

namespace zvox {

void TPSetupForm::restoreStyleDefault() {
  pDefaultPageType = cptPageData;
  pDefaultHorzOrnt = chnLeft;
  pDefaultVertOrnt = cvnTop;
  pDefaultImgMode = cstCrop;
  pDefaultAngle = 0;
  pDefaultFontSize = 9;
  pDefaultFontName = intLanguage == 0 ? QStringLiteral("宋体") : QStringLiteral("tahoma");
  pDefaultFontColor = 0;
  pDefaultFontStyle = 0;
  pDefaultAlignment = taLeftJustify;
  pDefaultPenWidth = 1;
  pDefaultPenStyle = psSolid;
  pDefaultPreviewOnly = false;
  pDefaultReadOnly = true;
}

void TPSetupForm::setConStyleDefault(TModiControl* m) {
  m->SetptDefPageType(pDefaultPageType);
  m->SethnDefHorzOrnt(pDefaultHorzOrnt);
  m->SethnDefVertOrnt(pDefaultVertOrnt);
  m->SethnDefImgMode(pDefaultImgMode);
  m->SetintDefAngle(pDefaultAngle);
  m->SetDefTextFontSize(pDefaultFontSize);
  m->SetstrDefFontName(pDefaultFontName);
  m->SetfcDefFontColor(pDefaultFontColor);
  m->SetfsDefFontStyle(pDefaultFontStyle);
  m->SetalDefAlignment(pDefaultAlignment);
  m->SetintDefPenWidth(pDefaultPenWidth);
  m->SetpsDefPenStyle(pDefaultPenStyle);
  m->blPreviewOnly = pDefaultPreviewOnly;
  m->SetEReadOnly(pDefaultReadOnly);
}

bool TPSetupForm::anyFlowingItem() const {
  for (const auto& item : ItemControls)
    if (item->ptPageType() == cptPageData || item->ptPageType() == cptMulPage) return true;
  return false;
}

bool TPSetupForm::newPage() {
  if (anyFlowingItem()) ++ZvoMain->SData.intBeginPage;
  return true;
}

bool TPSetupForm::newPageA() {
  if (anyFlowingItem()) ++ZvoMain->SData.intBeginPageA;
  return true;
}

// The name as the holder keeps it: refused names (with their warning) become no name.
QString TPSetupForm::checkedName(const QString& name) {
  if (name.isEmpty()) return name;  // most items have none
  if (name.contains(QLatin1String("ITEM"))) {
    ShowWarning(QStringLiteral("Item name no permit including \"ITEM\"!"));
    return {};
  }
  static const QStringList kSelectors = {QStringLiteral("ALL"), QStringLiteral("SELECTED"), QStringLiteral("UNSELECTED"),
                                         QStringLiteral("FIRST"), QStringLiteral("LAST")};
  // Characters that would break stored layout files and generated script.
  static const QRegularExpression kUnsafe(QStringLiteral("[\"\\\\\\r\\n=\\[\\]]"));
  if (kSelectors.contains(name.toUpper()) || kUnsafe.match(name).hasMatch()) {
    ShowWarning(QLatin1Char('"') + name + QStringLiteral("\" is invalid item name!"));
    return {};
  }
  return name;
}

void TPSetupForm::setCreatedBounds(TModiControl* m, const TBDUnit4& b, const TPoSize& s) {
  const int W = PaperWidth(), H = PaperHeight();
  auto percentOf = [](int hundredths, int size) { return RoundInt(hundredths * 10.0 * size / 10000.0); };
  const int left = b.iLeftUnit == luPercent ? percentOf(b.iLeftC, W) : s.iLeft;
  const int top = b.iTopUnit == luPercent ? percentOf(b.iTopC, H) : s.iTop;
  const int width = b.iWidthUnit == luPercent ? percentOf(b.iWidthC, W) : s.iWidth;
  const int height = b.iHeightUnit == luPercent ? percentOf(b.iHeightC, H) : s.iHeight;
  m->Seti10DefLeft(left);
  m->Seti10DefTop(top);
  m->Seti10DefWidth(width);
  m->Seti10DefHeight(height);
  if (b.blRightMargin) {
    m->SethnDefHorzOrnt(chnClient);
    m->Seti10DefWidth(10 * W - width - m->i10DefLeft());
  }
  if (b.blBottomMargin) {
    m->SethnDefVertOrnt(cvnClient);
    m->Seti10DefHeight(10 * H - height - m->i10DefTop());
    if (m->ObjectType() == cdtTable || m->ObjectType() == cdtTBUrl) m->intTableHeightScope = 1;
  }
}

// A new item of a kind with the default style, on the paper, at its script bounds.
std::unique_ptr<TModiControl> TPSetupForm::newItem(TPRNClassType kind, const TBDUnit4& bound, const TPoSize& size) {
  auto item = std::make_unique<TModiControl>(ZvoMain);
  TModiControl* m = item.get();
  m->PaperItem = PaperControl.get();
  m->WebFormHandle = WebForm;
  // The data control shows the default style before any output too. A barcode takes the
  // style before its control exists (its type is set by its own member, not by the default
  // font name) and then only the colour; every other kind takes it once its control exists.
  if (kind == cdtBarCode) {
    setConStyleDefault(m);
    m->SetObjectType(kind);
    m->SetfcDefFontColor(pDefaultFontColor);
  } else {
    m->SetObjectType(kind);
    setConStyleDefault(m);
  }
  m->onVisibilityChanged = [this] { MarkVisibleIndexStale(); };
  m->p4BoundUnit4 = bound;
  setCreatedBounds(m, bound, size);
  // Bounds the script gives are no adjustment: only a difference from them marks the item.
  m->blChanged = false;
  return item;
}

// Numbers, names and lists the item; in page design it shows at once.
TModiControl* TPSetupForm::appendItem(std::unique_ptr<TModiControl> item, const QString& name, bool designAdd,
                                      bool showNow) {
  TModiControl* m = item.get();
  m->blDesignAdded = designAdd;
  m->intBeginPage = ZvoMain->SData.intBeginPage;
  m->intBeginPageA = ZvoMain->SData.intBeginPageA;
  m->iAllIndex = ItemCount();
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    // The name most items get, made in one piece.
    char made[16];
    const int length = std::snprintf(made, sizeof made, "ITEM%d", m->iAllIndex);
    m->strItemClassName = QString::fromLatin1(made, length);
  } else {
    m->strItemClassName = trimmed;
  }
  ItemControls.push_back(std::move(item));
  ItemListAddRemove(true, m);
  if (blOnLineDesign && showNow) ShowNewItem(m, designAdd);
  return m;
}

TModiControl* TPSetupForm::addPRNDataItem(const QString& strItemName, TPRNClassType intOBJClass,
                                          const QString& strContent, bool blDesignAdd, const TBDUnit4& p4fBound,
                                          const TPoSize& f960LoSize) {
  try {
    auto item = newItem(intOBJClass, p4fBound, f960LoSize);
    item->SetstrContent(strContent);
    ZvoMain->SData.intDataByesCount += static_cast<int>(strContent.size());
    const QString name = checkedName(strItemName);
    TModiControl* m = appendItem(std::move(item), name, blDesignAdd, intOBJClass != cdtBarCode && intOBJClass != cdtChart);
    ApplyTextShowBorder(m);
    return m;
  } catch (...) {
    // A half-made item is dropped with the unique pointer; nothing is left in the list.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::addPRNDataItem");
    return nullptr;
  }
}

TModiControl* TPSetupForm::addPRNShapeItem(int intPenStyle, int intPenWidth, TPRNShapeType ShpType,
                                           const Variant& varColor, bool blDesignAdd, const TBDUnit4& p4fBound,
                                           const TPoSize& f960LoSize) {
  try {
    auto item = newItem(cdtShape, p4fBound, f960LoSize);
    item->SetstDefShapeType(ShpType);
    item->SetintDefPenWidth(intPenWidth);
    item->SetpsDefPenStyle(intPenStyle >= 0 && intPenStyle <= 4 ? static_cast<TPenStyle>(intPenStyle) : psSolid);
    item->SetfcDefFontColor(ValueToColor(varColor, item->fcDefFontColor(), 1));
    return appendItem(std::move(item), QString(), blDesignAdd, true);  // shapes are never named
  } catch (...) {
    zvo::trace::dropped(taskTrace(), "TPSetupForm::addPRNShapeItem");
    return nullptr;
  }
}

TModiControl* TPSetupForm::addPRNBarCode(const QString& strItemName, const QString& strCodeType,
                                         const QString& strCodeValue, bool blDesignAdd, const TBDUnit4& p4fBound,
                                         const TPoSize& f10LoSize) {
  TModiControl* m = addPRNDataItem(strItemName, cdtBarCode, strCodeValue, blDesignAdd, p4fBound, f10LoSize);
  if (!m) return nullptr;
  try {
    TQBCode* code = m->BarCodeControl();
    code->SetCodeType(strCodeType);
    code->SetValue(strCodeValue);
    // The item keeps its barcode type in its font-name field.
    m->SetstrDefFontName(code->CodeType());
    m->SetDefTextFontSize(pDefaultFontSize);
    if (blOnLineDesign) ShowNewItem(m, blDesignAdd);
    return m;
  } catch (...) {
    zvo::trace::dropped(taskTrace(), "TPSetupForm::addPRNBarCode");
    return nullptr;
  }
}

TModiControl* TPSetupForm::addPRNChart(const QString& strItemName, const QString& strChartType,
                                       const QString& strContent, bool blDesignAdd, const TBDUnit4& p4fBound,
                                       const TPoSize& f10LoSize) {
  TModiControl* m = addPRNDataItem(strItemName, cdtChart, strContent, blDesignAdd, p4fBound, f10LoSize);
  if (!m) return nullptr;
  try {
    // An empty kind list keeps the control's own.
    if (!strChartType.isEmpty()) m->ChartControl()->strSerieTypeSS = strChartType;
    if (blOnLineDesign) ShowNewItem(m, blDesignAdd);
    return m;
  } catch (...) {
    zvo::trace::dropped(taskTrace(), "TPSetupForm::addPRNChart");
    return nullptr;
  }
}

bool TPSetupForm::addPRNData(const QString& strItemName, TPRNClassType intOBJClass, const QString& strContent,
                             bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f960LoSize) {
  return addPRNDataItem(strItemName, intOBJClass, strContent, blDesignAdd, p4fBound, f960LoSize) != nullptr;
}

bool TPSetupForm::addPRNShape(int intPenStyle, int intPenWidth, TPRNShapeType ShpType, const Variant& varColor,
                              bool blDesignAdd, const TBDUnit4& p4fBound, const TPoSize& f960LoSize) {
  return addPRNShapeItem(intPenStyle, intPenWidth, ShpType, varColor, blDesignAdd, p4fBound, f960LoSize) != nullptr;
}

}  // namespace zvox
