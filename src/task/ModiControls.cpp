/*
 * Keeps one item of the design page in step with the control that holds its data. SetObjectType
 * builds that control, and the typed accessors then answer null for the other kinds, so setters
 * store a value and pass it on only where it applies. Positions are kept in tenths of a pixel and
 * rounded on their way to SetBounds, which lays the control and, when the size changed, recomputes
 * the turned bound. Setters of default values also set the current ones. Mouse moves may leave
 * negative sizes, which CheckWidthHeight turns round at the next press, release or deselection.
 */
#include "task/ModiControls.h"

#include <type_traits>

#include <QFileInfo>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/ContentSource.h"
#include "common/WaitMessageUnit.h"
#include "html/RenderTree.h"
#include "task/TaskTrace.h"

namespace zvox {


namespace {

// A value equal to a whole number (numbers, or texts of digits); false when it is none.
bool wholeNumberOf(const Variant& v, int64_t* out) {
  if (v.isInteger() || v.type() == zvo::com::VarType::BOOL) {
    *out = static_cast<int64_t>(v.changeType(zvo::com::VarType::I8).integerValue());
    return true;
  }
  double d = 0;
  if (v.isFloat() || v.type() == zvo::com::VarType::CY) {
    d = v.toDouble();
  } else if (v.isText()) {
    if (!zvo::com::parseNumber(v.textValue(), &d)) return false;
  } else {
    return false;
  }
  // "2.0" passes as 2 and "2.5" does not. NaN fails the first test, as it never equals itself, and
  // infinity the second. Up to 9e15 a double still holds each whole number exactly, so the cast
  // loses nothing.
  if (std::trunc(d) != d || std::fabs(d) > 9e15) return false;
  *out = static_cast<int64_t>(d);
  return true;
}

// A value outside the range gives 0 and not the nearest bound: with 1 to 3 allowed, 4 gives 0. The
// callers start their ranges at 1 or 2, so 0 is free to mean that nothing was chosen.
int pickOf(const Variant& v, int lo, int hi) {
  int64_t n = 0;
  return wholeNumberOf(v, &n) && n >= lo && n <= hi ? static_cast<int>(n) : 0;
}

// Converted to a whole number (rounded), for the settings that the Part converts.
int convertedOf(const Variant& v, int lo, int hi) {
  // A failed conversion is traced and becomes 0, so a pen style or image mode that cannot be read
  // ends as value 0 and the caller gets no exception to warn about.
  try {
    const int n = v.toInt32();
    return n >= lo && n <= hi ? n : 0;
  } catch (...) {
    zvo::trace::dropped(taskTrace(), "convertedOf");
    return 0;
  }
}

}  // namespace

// The casts here and below rely on the enum values being equal to the script's numbers, so
// reordering those enums would change what scripts get.
TPRNPageType PageTypeOf(const Variant& v) { return static_cast<TPRNPageType>(pickOf(v, 1, 4)); }
TPRNHorzOrient HorzOrientOf(const Variant& v) { return static_cast<TPRNHorzOrient>(pickOf(v, 1, 3)); }
TPRNVertOrient VertOrientOf(const Variant& v) { return static_cast<TPRNVertOrient>(pickOf(v, 1, 3)); }
TAlignment AlignmentOf(const Variant& v) {
  // 1 is outside the range asked for and so reaches the default together with the invalid values:
  // both mean left. AlignmentToScriptValue is the way back and answers 1 for left.
  switch (pickOf(v, 2, 3)) {
    case 2: return taCenter;
    case 3: return taRightJustify;
    default: return taLeftJustify;
  }
}
int AlignmentToScriptValue(TAlignment a) { return a == taCenter ? 2 : a == taRightJustify ? 3 : 1; }
TPenStyle PenStyleOf(const Variant& v) { return static_cast<TPenStyle>(convertedOf(v, 0, 4)); }
TPRNImgMode ImgModeOf(const Variant& v) { return static_cast<TPRNImgMode>(convertedOf(v, 0, 2)); }

// Keeps the sign and folds into -359 to 359: 450 becomes 90, -450 becomes -90 and -360 becomes 0.
// CalRotateBound makes negative angles positive on its own copy.
int FoldAngle(int a) {
  while (a >= 360) a -= 360;
  while (a < -359) a += 360;
  return a;
}

// The turned bound is worked out at once, so it holds usable values before a size or an angle is
// set.
TModiControl::TModiControl(TZvoRec* rec) : ZvoMCon(rec) { CalRotateBound(); }

TModiControl::~TModiControl() {
  // Most items never had trees; what else the freeing clears goes with the item anyway.
  if (WEBFormData.MainTrode || WEBFormData.HeadTrode || WEBFormData.FootTrode) FreeDataTrodes();
}

namespace {

// The data control as one of its kinds, or null. The kinds are final and each names itself,
// so one comparison answers what a dynamic cast would: the accessors are asked several
// times per item at its creation and on every page.
template <class K>
K* dataAs(DataControl* data) {
  static_assert(std::is_final_v<K>);
  return data && data->Kind == K::kKind ? static_cast<K*>(data) : nullptr;
}

}  // namespace

TZvoChart* TModiControl::ChartControl() const {
  auto* c = dataAs<ChartData>(FDataObject.get());
  return c ? c->Chart.data() : nullptr;
}
TRichMemoEdit* TModiControl::TextControl() const { return dataAs<TRichMemoEdit>(FDataObject.get()); }
ImageData* TModiControl::ImageControl() const { return dataAs<ImageData>(FDataObject.get()); }
ShapeData* TModiControl::ShapeControl() const { return dataAs<ShapeData>(FDataObject.get()); }
// The pointer leads into the data object the item owns, so it must not be kept across
// SetObjectType, which destroys that object.
TQBCode* TModiControl::BarCodeControl() const {
  auto* b = dataAs<BarCodeData>(FDataObject.get());
  return b ? &b->Code : nullptr;
}
PaperArea* TModiControl::PaperBox() const { return dataAs<PaperArea>(FDataObject.get()); }

// Sets the whole pixels only. The tenths belong to the Seti10 setters, so a direct call leaves
// them behind, and getOleBound reads the tenths. The onBounds handler runs even when nothing
// changed; the turned bound depends on the size alone and is not recomputed for a mere move.
void TModiControl::SetBounds(int left, int top, int width, int height) {
  const bool sized = width != FWidth || height != FHeight;
  if (left != FLeft || top != FTop || sized) blChanged = true;
  FLeft = left, FTop = top, FWidth = width, FHeight = height;
  layDataControl();
  if (onBounds) onBounds(this);
  if (sized) CalRotateBound();
}

// The control is laid out each time, but the handler hears only of a real change.
void TModiControl::SetVisible(bool v) {
  const bool changed = v != FVisible;
  FVisible = v;
  layDataControl();
  if (changed && onVisibilityChanged) onVisibilityChanged();
}

void TModiControl::Update() {
  if (FDataObject) FDataObject->Visible = FVisible;
}

void TModiControl::layDataControl() {
  if (!FDataObject) return;
  FDataObject->Visible = FVisible;
  FDataObject->Left = FLeft, FDataObject->Top = FTop, FDataObject->Width = FWidth, FDataObject->Height = FHeight;
  // Barcode and chart data wrap an inner control with bounds of its own, which must follow the
  // wrapper's.
  if (TQBCode* b = BarCodeControl()) b->SetBounds(FLeft, FTop, FWidth, FHeight);
  if (TZvoChart* c = ChartControl()) c->SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TModiControl::SetObjectType(TPRNClassType kind) {
  // The old control goes first, and with it the pointers the accessors gave out. Settings made
  // earlier are not all carried over to the new control; the text case takes the read-only state
  // itself.
  FDataObject.reset();
  FClassType = kind;
  FClassSet = true;
  // Sizes are in tenths, so 1000 by 200 is 100 by 20 pixels. A width of 0 means that no case chose
  // a size, and the item then keeps the one it has.
  int w = 0, h = 0;
  switch (kind) {
    case cdtPanel: {
      FDataObject = std::make_unique<PaperArea>();
      Seti10DefLeft(0);
      Seti10DefTop(0);
      w = 8000, h = 6000;
      break;
    }
    case cdtHtml:
    case cdtHtmText:
    case cdtUrl:
    case cdtTable:
    case cdtTBUrl:
    case cdtImage: FDataObject = std::make_unique<ImageData>(), w = 1000, h = 1000; break;
    case cdtText: {
      auto edit = std::make_unique<TRichMemoEdit>();
      // SetTextFontSize and GetTextFontSize convert points with this resolution, so it must be set
      // before a font size is. Without a record 96 is taken.
      edit->FontPixelsPerInch = ZvoMCon ? ZvoMCon->iPixelsPerInch : 96;
      edit->ReadOnly = FReadOnly;
      iRichDefEditCharset = edit->FontCharset;
      FDataObject = std::move(edit);
      w = 1000, h = 200;
      break;
    }
    case cdtShape: {
      auto shape = std::make_unique<ShapeData>();
      shape->Shape.Pen.Style = psSolid;
      FDataObject = std::move(shape);
      w = 600, h = 300;
      break;
    }
    case cdtBarCode: FDataObject = std::make_unique<BarCodeData>(), w = 1000, h = 400; break;
    case cdtChart: {
      // The chart's mouse acts on the item: clicks select it, drags move it.
      auto data = std::make_unique<ChartData>();
      zvo::chart::ChartWidget* view = data->Chart->MainChart;
      // Positions are handed on in screen coordinates because the view moves with the item during
      // a drag; local ones would shift under the cursor and spoil the differences MouseMove takes.
      view->onMouseDown = [this, view](Qt::MouseButton, Qt::KeyboardModifiers, QPoint p) {
        MouseDown(dsDataControl, view->mapToGlobal(p));
      };
      view->onMouseMove = [this, view](Qt::MouseButton b, Qt::KeyboardModifiers k, QPoint p) {
        // A drag needs the left button alone, so with a modifier such as Ctrl held the chart does
        // not move.
        MouseMove(dsDataControl, b == Qt::LeftButton && k == Qt::NoModifier, view->mapToGlobal(p));
      };
      view->onMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { MouseUp(dsDataControl); };
      view->onDblClick = [this] {
        if (onDblClick) onDblClick(this);
      };
      FDataObject = std::move(data);
      w = 1000, h = 1000;
      break;
    }
  }
  if (w) {
    Seti10DefWidth(w);
    Seti10DefHeight(h);
  }
  layDataControl();
}

// The flag is set before PaintPoints, which shows or hides the points by it, and OnSelect comes
// last so that its handler sees the finished state. The points come into use at the first
// selection; deselecting first straightens a size that a drag left negative.
void TModiControl::SetSelected(bool v) {
  Fselected = v;
  if (v) {
    if (!FPointsCreated) FPointsCreated = true, intPointWidth = 7;
  } else {
    CheckWidthHeight();
  }
  PaintPoints();
  if (OnSelect) OnSelect(this, v);
}

// The eight points are made on first use, so items that were never selected or given a drag
// setting do not carry them.
std::array<DragPointPlace, 8>& TModiControl::points() {
  if (!FPoints) FPoints = std::make_unique<std::array<DragPointPlace, 8>>();
  return *FPoints;
}

const std::array<DragPointPlace, 8>& TModiControl::Points() const {
  // Reading must not create the points, so an item without them answers with one shared array of
  // default values.
  static const std::array<DragPointPlace, 8> kNone{};
  return FPoints ? *FPoints : kNone;
}

// True holds the item still: MouseMove drags only while FPermitDrag is false, and the points then
// show a plain arrow. The cursors follow the point order of PaintPoints: 0 to 2 down the left
// side, 3 to 5 down the right, then top and bottom.
void TModiControl::SetPermitDrag(bool v) {
  FPermitDrag = v;
  static constexpr Qt::CursorShape kResize[8] = {Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor,
                                                 Qt::SizeVerCursor,   Qt::SizeVerCursor};
  std::array<DragPointPlace, 8>& places = points();
  for (int i = 0; i < 8; ++i) places[i].Cursor = v ? Qt::ArrowCursor : kResize[i];
}

void TModiControl::SetEReadOnly(bool v) {
  blNeedPrepare = true;
  FReadOnly = v;
  if (auto* t = TextControl()) t->ReadOnly = v;
}

// The tenths stay exact while the pixels are rounded: 1234 is laid at 123 but remains 1234, so
// repeated moves do not add up rounding errors. They are stored before SetBounds so that an
// onBounds handler already reads the new value.
void TModiControl::Seti10Left(int v) { F10Left = v, SetBounds(RoundInt(v / 10.0), FTop, FWidth, FHeight); }
void TModiControl::Seti10Top(int v) { F10Top = v, SetBounds(FLeft, RoundInt(v / 10.0), FWidth, FHeight); }
void TModiControl::Seti10Width(int v) { F10Width = v, SetBounds(FLeft, FTop, RoundInt(v / 10.0), FHeight); }
void TModiControl::Seti10Height(int v) { F10Height = v, SetBounds(FLeft, FTop, FWidth, RoundInt(v / 10.0)); }
// A default position or size also becomes the current one, which overwrites what a drag had set.
void TModiControl::Seti10DefLeft(int v) { blNeedPrepare = true, F10DefLeft = v, Seti10Left(v), FDefLeft = RoundInt(v / 10.0); }
void TModiControl::Seti10DefTop(int v) { blNeedPrepare = true, F10DefTop = v, Seti10Top(v), FDefTop = RoundInt(v / 10.0); }
void TModiControl::Seti10DefWidth(int v) { blNeedPrepare = true, F10DefWidth = v, Seti10Width(v), FDefWidth = RoundInt(v / 10.0); }
void TModiControl::Seti10DefHeight(int v) { blNeedPrepare = true, F10DefHeight = v, Seti10Height(v), FDefHeight = RoundInt(v / 10.0); }

void TModiControl::SethnDefImgMode(TPRNImgMode v) {
  blNeedPrepare = true;
  FhnDefImgMode = v;
  SethnImgMode(v);
}

void TModiControl::SethnImgMode(TPRNImgMode v) {
  FhnImgMode = v;
  // The other page kinds use ImageData as well, so the type of the control is not enough and the
  // item's kind must be tested. Proportional scaling needs stretching too, hence both flags for
  // cstProport.
  if (FClassType == cdtImage)
    if (auto* img = ImageControl()) {
      img->Proportional = v == cstProport;
      img->Stretch = v == cstStretch || v == cstProport;
    }
}

void TModiControl::SetintDefAngle(int v) {
  blNeedPrepare = true;
  FintDefAngle = FoldAngle(v);
  SetintAngle(FintDefAngle);
}

void TModiControl::SetintAngle(int v) {
  FintAngle = FoldAngle(v);
  CalRotateBound();
}

// For these codes a stored 135 is answered as 90, and -45, which is 315 when made positive, as
// 270. Other items answer the stored angle, which may be negative.
int TModiControl::GetintAngle() const {
  // Two-dimensional codes only turn by quarter turns.
  if (const TQBCode* b = BarCodeControl())
    if (b->IsQRCode() || b->IsPDF417()) return FRotateBound.iAngle90;
  return FintAngle;
}

void TModiControl::SetDefTextFontSize(double v) {
  blNeedPrepare = true;
  FDefTextSize = v;
  SetTextFontSize(v);
}

void TModiControl::SetTextFontSize(double v) {
  FTextSize = v;
  // A negative font height means the height of the characters without the extra leading, as in
  // GDI. At 96 pixels per inch 12 points give 12 * 96 / 72 = 16, stored as -16.
  if (auto* t = TextControl()) t->FontHeight = -RoundInt(v * t->FontPixelsPerInch / 72.0);
  if (TQBCode* b = BarCodeControl()) b->SetBarTextSize(RoundInt(v));
}

double TModiControl::GetTextFontSize() const {
  if (auto* t = TextControl()) {
    // The size is worked back from whole pixels and so may be slightly off. 10 points at 96 per
    // inch became 13 pixels, which read as 9.75; that is no multiple of 0.5 and is rounded to 10.
    // 10.5 points became 14 pixels and read back exactly.
    const double points = std::abs(t->FontHeight) / static_cast<double>(t->FontPixelsPerInch) * 72.0;
    const double shown = QString::number(points, 'f', 2).toDouble();
    return std::fmod(shown, 0.5) == 0 ? shown : RoundInt(shown);
  }
  if (const TQBCode* b = BarCodeControl()) return b->BarTextSize();
  return FTextSize;
}

void TModiControl::SetstrDefFontName(const QString& v) {
  blNeedPrepare = true;
  FstrDefFontName = v;
  if (auto* t = TextControl()) {
    t->FontName = v;
    // The charset is read after the name is set, as the control may settle it from the font.
    iRichDefEditCharset = t->FontCharset;
  }
  // On a barcode the font name chooses the type of code.
  if (TQBCode* b = BarCodeControl()) b->SetCodeType(v);
}

void TModiControl::SetfcDefFontColor(TColor v) {
  blNeedPrepare = true;
  FfcDefFontColor = v;
  if (auto* t = TextControl()) t->FontColor = v;
  if (auto* s = ShapeControl()) s->Shape.Pen.Color = v;
  if (TQBCode* b = BarCodeControl()) b->SetFrontColor(v);
}

void TModiControl::SetfsDefFontStyle(TFontStyles v) {
  blNeedPrepare = true;
  FfsDefFontStyle = v;
  if (auto* t = TextControl()) t->FontStyle = v;
}

void TModiControl::SetalDefAlignment(TAlignment v) {
  blNeedPrepare = true;
  FalDefAlignment = v;
  if (auto* t = TextControl()) t->Alignment = v;
}

void TModiControl::SetintDefPenWidth(int v) {
  blNeedPrepare = true;
  FintDefPenWidth = v;
  if (auto* s = ShapeControl()) s->Shape.Pen.Width = v;
}

void TModiControl::SetpsDefPenStyle(TPenStyle v) {
  blNeedPrepare = true;
  FpsDefPenStyle = v;
  if (auto* s = ShapeControl()) {
    // Only the control's pen becomes thinner; the default width keeps the value asked for. After a
    // width of 3 and a dashed style, PenWidth() answers 1.
    s->Shape.SetPenStyle(v);
    // GDI draws broken lines only one pixel wide.
    if (v >= psDash && v <= psDashDotDot && s->Shape.Pen.Width > 1) s->Shape.Pen.Width = 1;
  }
}

void TModiControl::SetstDefShapeType(TPRNShapeType v) {
  blNeedPrepare = true;
  FstDefShapeType = v;
  if (auto* s = ShapeControl()) s->Shape.SetShapeType(v);
}

void TModiControl::SetintAlignJustify(int v) {
  // A value out of range is dropped and the former setting stays.
  if (v < 0 || v > 3) return;
  FintAlignJustify = v;
  if (TQBCode* b = BarCodeControl()) b->SetiTxtAlignment(v);
}

void TModiControl::SetclTransColor(TColor v) {
  FclTransColor = v;
  // clDefault stands for no transparent colour, so setting it switches the effect off.
  FblTransColorImg = v != clDefault;
  if (FClassType == cdtImage)
    if (auto* img = ImageControl()) {
      img->Transparent = FblTransColorImg;
      img->TransparentColor = v;
    }
}

void TModiControl::SetstrContent(const QString& v) {
  blNeedPrepare = true;
  FstrContent = v;
  // This comes before the "url:" test because it may replace the content with its cleaned form.
  // For other kinds iContentFrom is left as it was.
  if (FClassType == cdtImage) classifyImageContent();
  // "url:" in any case, told without making the lowered copy (no other letter lowers to these).
  auto at = [this](int k, char16_t lower) {
    const char16_t c = FstrContent[k].unicode();
    // The second comparison is limited to letters: for the colon the same sum would give 0x3A -
    // 0x20 = 0x1A, a control character that would then pass for a colon.
    return c == lower || (lower >= u'a' && lower <= u'z' && c == char16_t(lower - u'a' + u'A'));
  };
  blURLContent = FstrContent.size() >= 4 && at(0, u'u') && at(1, u'r') && at(2, u'l') && at(3, u':');
}

void TModiControl::classifyImageContent() {
  QString cleaned = FstrContent;  // cleaned of blanks and line breaks by the test
  // The test changes its argument, which is why it gets a copy. The cleaned text is adopted only
  // when it names a file; for a data URL or other text the content stays as it was given.
  if (IsExistingLocalFile(cleaned)) {
    FstrContent = cleaned;
    iContentFrom = 1;
  } else if (IsBase64DataURL(cleaned)) {
    iContentFrom = 2;
  } else {
    iContentFrom = 0;
  }
}

void TModiControl::SetContentVPName(const QString& v) {
  // One refused character rejects the whole name, and the old one stays without a warning. An
  // empty name passes and clears it.
  for (QChar c : v)
    if (c.unicode() > 0x7F || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(') ||
        c == QLatin1Char(')') || c == QLatin1Char(','))
      return;
  FstrContentVPName = v;
}

// What the control really holds comes first, since it can differ from the default; the stored
// default answers only for kinds without a control that has a colour.
TColor TModiControl::Color() const {
  if (auto* t = TextControl()) return t->FontColor;
  if (auto* s = ShapeControl()) return s->Shape.Pen.Color;
  if (const TQBCode* b = BarCodeControl()) return b->FrontColor();
  return FfcDefFontColor;
}

QString TModiControl::FontName() const {
  if (auto* t = TextControl()) return t->FontName;
  return FstrDefFontName;
}

TAlignment TModiControl::Alignment() const {
  if (auto* t = TextControl()) return t->Alignment;
  return FalDefAlignment;
}

int TModiControl::PenWidth() const {
  if (auto* s = ShapeControl()) return s->Shape.Pen.Width;
  return FintDefPenWidth;
}

TPenStyle TModiControl::PenStyle() const {
  if (auto* s = ShapeControl()) return static_cast<TPenStyle>(s->Shape.GetPenStyle());
  return FpsDefPenStyle;
}

bool TModiControl::FontBold() const {
  auto* t = TextControl();
  return ((t ? t->FontStyle : FfsDefFontStyle) & fsBold) != 0;
}

bool TModiControl::FontItalic() const {
  auto* t = TextControl();
  return ((t ? t->FontStyle : FfsDefFontStyle) & fsItalic) != 0;
}

bool TModiControl::FontUnderline() const {
  auto* t = TextControl();
  return ((t ? t->FontStyle : FfsDefFontStyle) & fsUnderline) != 0;
}

QString TModiControl::getTypeName() const {
  switch (FClassType) {
    case cdtPanel: return QStringLiteral("Panel");
    case cdtHtml: return QStringLiteral("Html");
    case cdtShape: {
      // The names stand in the order of the shape type's values 0 to 5; a value outside them gives
      // plain "Shape".
      static const char* const kShapes[] = {"UpLine", "DownLine", "Rect", "Ellipse", "SolidRect", "SolidEllipse"};
      const auto* s = ShapeControl();
      const int t = s ? s->Shape.ShapeType() : -1;
      return QStringLiteral("Shape") + (t >= 0 && t <= 5 ? QString::fromLatin1(kShapes[t]) : QString());
    }
    case cdtHtmText: return QStringLiteral("Htm");
    case cdtUrl: return QStringLiteral("Url");
    case cdtTable: return QStringLiteral("Table");
    case cdtTBUrl: return QStringLiteral("TableUrl");
    case cdtImage: return QStringLiteral("Image");
    case cdtBarCode: return QStringLiteral("BarCode");
    case cdtChart: return QStringLiteral("Chart");
    default: return QStringLiteral("Text");
  }
}

int TModiControl::paperWidth10() const { return PaperItem ? PaperItem->Width() * 10 : 8000; }
int TModiControl::paperHeight10() const { return PaperItem ? PaperItem->Height() * 10 : 8000; }

// Answers one bound as text for a script, in the unit it was given in where there is one. An index
// other than top, width or height is answered as left.
Variant TModiControl::getOleBound(const QString& index, int unit) const {
  const int ppi = ZvoMCon ? ZvoMCon->iPixelsPerInch : 96;
  const int pw = paperWidth10(), ph = paperHeight10();
  // The tenths the item holds, not its whole-pixel control bounds: a length reads back as it was set.
  const int left = F10Left, top = F10Top, width = F10Width, height = F10Height;
  const TBDUnit4& u = p4BoundUnit4;
  const auto* shape = ShapeControl();
  // A black line is described by its two end points instead of a box: top and left give the start,
  // width the vertical end and height the horizontal end. An up line at left 100, top 200, width
  // 300 and height 50 gives top 250, left 100, width 200, height 400. Lines in other colours give
  // plain bounds.
  const bool blackLine = shape && Color() == 0 &&
                         (shape->Shape.ShapeType() == cstUpLine || shape->Shape.ShapeType() == cstDownLine);
  const bool up = shape && shape->Shape.ShapeType() == cstUpLine;

  int value = 0, base = 0, boundUnit = 0;
  QString prefix;
  const QString i = index.toLower();
  if (blackLine && i == QLatin1String("top")) {
    value = up ? top + height : top, base = ph, boundUnit = u.iTopUnit;
  } else if (blackLine && i == QLatin1String("width")) {
    // The answer is a vertical position although it is asked for as width, so it takes the
    // height's unit and margin and is measured against the paper height.
    value = up ? top : top + height, base = ph, boundUnit = u.iHeightUnit;
    if (u.blBottomMargin) prefix = QStringLiteral("BottomMargin:"), value = ph - value;
  } else if (blackLine && i == QLatin1String("height")) {
    value = left + width, base = pw, boundUnit = u.iWidthUnit;
    if (u.blRightMargin) prefix = QStringLiteral("RightMargin:"), value = pw - value;
  } else if (i == QLatin1String("height")) {
    value = height, base = ph, boundUnit = u.iHeightUnit;
    // With a bottom margin the distance to the paper's lower edge is given instead of the height:
    // on paper 8000 high, top 1000 and height 5000 give 2000.
    if (u.blBottomMargin) prefix = QStringLiteral("BottomMargin:"), value = ph - top - height;
  } else if (i == QLatin1String("width")) {
    value = width, base = pw, boundUnit = u.iWidthUnit;
    if (u.blRightMargin) prefix = QStringLiteral("RightMargin:"), value = pw - left - width;
  } else if (i == QLatin1String("top")) {
    value = top, base = ph, boundUnit = u.iTopUnit;
  } else {
    value = left, base = pw, boundUnit = u.iLeftUnit;
  }
  const QChar q(u'"');
  // The unit the bound was set in goes before the one the caller asks for, and with neither the
  // answer is in pixels. Only a pixel value without a margin prefix goes out without quotes.
  if (boundUnit >= 1 && boundUnit <= 5)
    return Variant(q + prefix + FormatLengthWithUnit(value, boundUnit, base, ppi, true) + q);
  if (unit >= 1 && unit <= 5) return Variant(q + prefix + FormatLengthWithUnit(value, unit, base, ppi, true) + q);
  const QString px = FormatLengthWithUnit(value, 0, base, ppi, false);
  return Variant(prefix.isEmpty() ? px : q + prefix + px + q);
}

QString TModiControl::getClassNameForProgramm() const {
  // A name other than the automatic one goes out in quotes; otherwise the item is told by its
  // visible number, counted from 1. That index is read as it stands, so it must have been
  // refreshed before.
  if (strItemClassName != QStringLiteral("ITEM") + QString::number(iAllIndex))
    return QLatin1Char('"') + strItemClassName + QLatin1Char('"');
  return QString::number(iTmpVisibleIndex + 1);
}

void TModiControl::MouseDown(int sender, QPoint screenPos) {
  // A size still negative from an earlier drag is straightened first, so that the new drag starts
  // from proper edges.
  CheckWidthHeight();
  if (onMessage) onMessage();
  FDragSender = sender;
  ptPrevP = screenPos;
  if (onMouseDown) onMouseDown(this);
}

void TModiControl::MouseMove(int sender, bool onlyLeftButton, QPoint screenPos) {
  if (onMessage) onMessage();
  // The sender must be the one pressed, so a drag begun on one point cannot go on as a move of
  // another part.
  if (Fselected && !FPermitDrag && onlyLeftButton && sender == FDragSender) {
    ptNextP = screenPos;
    const int dx = ptNextP.x() - ptPrevP.x(), dy = ptNextP.y() - ptPrevP.y();
    // Small moves are saved up and not lost, because the start point advances only when the limit
    // is passed: 3 pixels and 3 more make one step of 6.
    if (std::abs(dx) > 4 || std::abs(dy) > 4) {
      ptPrevP = ptNextP;
      struct Move {
        int l, t, w, h;
      };
      // How each sender moves the four bounds, in units of (dx, dy).
      Move m{0, 0, 0, 0};
      switch (sender) {
        case dsItem:
        case dsDataControl: m = {dx, dy, 0, 0}; break;
        // A point on the left or top moves that edge and takes the same amount off the size, so
        // the opposite edge stays in place. With dx 10 and dy 6, left grows by 10 and top by 6
        // while width and height shrink by as much.
        case 0: m = {dx, dy, -dx, -dy}; break;
        case 1: m = {dx, 0, -dx, 0}; break;
        case 2: m = {dx, 0, -dx, dy}; break;
        case 3: m = {0, dy, dx, -dy}; break;
        case 4: m = {0, 0, dx, 0}; break;
        case 5: m = {0, 0, dx, dy}; break;
        case 6: m = {0, dy, 0, -dy}; break;
        case 7: m = {0, 0, 0, dy}; break;
        default: break;
      }
      // Pixels become tenths and are added to the exact values, so a left of 1234 moved by 10
      // becomes 1334. The size may drop below zero here; it is put right when the button is
      // released.
      if (m.l) Seti10Left(F10Left + m.l * 10);
      if (m.t) Seti10Top(F10Top + m.t * 10);
      if (m.w) Seti10Width(F10Width + m.w * 10);
      if (m.h) Seti10Height(F10Height + m.h * 10);
      layDataControl();
      if (sender >= 0) PaintPoints();
      if (onModied) onModied(this, m.l, m.t, m.w, m.h);
    }
  }
  if (onMouseMove) onMouseMove(this);
}

void TModiControl::MouseUp(int) {
  // The size is straightened before the points are placed, since they are laid out from the item's
  // edges.
  CheckWidthHeight();
  PaintPoints();
  if (onMouseUp) onMouseUp(this);
}

void TModiControl::PaintPoints() {
  if (!FPointsCreated) return;
  const int w = intPointWidth, L = FLeft, T = FTop, W = FWidth, H = FHeight;
  const int midY = T + RoundInt((H - w) / 2.0), midX = L + RoundInt((W - w) / 2.0);
  // The order is the contract with MouseMove and the cursors in SetPermitDrag: the index of a
  // point is the sender of its drag. The points lie outside the item: with left 100, width 51 and
  // points of 7, they stand at 93, 122 and 151.
  const QPoint places[8] = {{L - w, T - w}, {L - w, midY}, {L - w, T + H}, {L + W, T - w},
                            {L + W, midY},  {L + W, T + H}, {midX, T - w}, {midX, T + H}};
  for (int i = 0; i < 8; ++i) {
    points()[i].Left = places[i].x();
    points()[i].Top = places[i].y();
    points()[i].Visible = Fselected;
  }
}

void TModiControl::CheckWidthHeight() {
  // Mirroring a line on one axis turns its slope, so its type changes. When both sizes are
  // negative it is turned twice and ends as it began.
  auto turnLine = [this] {
    if (auto* s = ShapeControl()) {
      if (s->Shape.ShapeType() == cstUpLine)
        s->Shape.SetShapeType(cstDownLine);
      else if (s->Shape.ShapeType() == cstDownLine)
        s->Shape.SetShapeType(cstUpLine);
    }
  };
  if (F10Width < 0) {
    // The edge moves while the width is still negative: left 500 with width -200 becomes left 300,
    // and then the width becomes 200. In the other order the edge would move the wrong way.
    Seti10Left(F10Left + F10Width);
    Seti10Width(-F10Width);
    turnLine();
  }
  if (F10Height < 0) {
    Seti10Top(F10Top + F10Height);
    Seti10Height(-F10Height);
    turnLine();
  }
}

// Works out where the turned content starts and how large it may be to stay inside the item.
// Quarter turns are exact; for other angles a search tries each start point and keeps the largest
// fit.
void TModiControl::CalRotateBound() {
  // A drag can make the size zero or negative, and the divisions below need at least 1.
  const int W = std::max(1, std::abs(FWidth)), H = std::max(1, std::abs(FHeight));
  TRotateBound& r = FRotateBound;
  r.iTopOffset = 0, r.iLeftOffset = 0, r.iWidth = W, r.iHeight = H;
  int a = FintAngle;
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  r.iAngle = a;
  r.iAngle90 = a / 90 * 90;
  // The offsets give the start corner: bottom left at 90, bottom right at 180 and top right at
  // 270. At 90 and 270 width and height change places.
  if (a == 90) {
    r.iTopOffset = H, r.iWidth = H, r.iHeight = W;
  } else if (a == 180) {
    r.iTopOffset = H, r.iLeftOffset = W;
  } else if (a == 270) {
    r.iLeftOffset = W, r.iWidth = H, r.iHeight = W;
  } else if ((a >= 1 && a <= 89) || (a >= 181 && a <= 269)) {
    // Angles past 180 use the search for the angle less 180, and the start corner found is then
    // mirrored to the opposite side.
    const double t = (a > 180 ? a - 180 : a) * M_PI / 180.0, s = std::sin(t), c = std::cos(t);
    long long best = 0;
    for (int i = 1; i <= H - 1; ++i) {
      // The start is i below the top on the left side, and w is the length that rises just to the
      // top edge. The height side then reaches the bottom e pixels to the right, which leaves f
      // for the width. At 30 degrees in 200 by 100 with i at 60, w is 120, e 23, f 204 and h 46.
      int w = static_cast<int>(std::trunc(i / s));
      const int e = static_cast<int>(std::trunc((H - i) * s / c));
      if (e > W) continue;
      const int f = static_cast<int>(std::trunc((W - e) / c));
      if (f >= 0 && f < w) w = f;
      int h = static_cast<int>(std::trunc((H - i) / c));
      // Keeps the content from being taller than the item's proportions. For 200 by 100, w 80 and
      // h 60 compare as 8000 < 12000, so h drops to 40. The products are 64 bits wide because two
      // large sizes could overflow an int.
      if (static_cast<long long>(H) * w < static_cast<long long>(h) * W) h = static_cast<int>(std::trunc(double(H) * w / W));
      // Only a larger area replaces the best, so the first of equal fits stays. When none has an
      // area, the bound keeps the item's full size and no offset.
      if (static_cast<long long>(w) * h > best) {
        best = static_cast<long long>(w) * h;
        r.iWidth = w, r.iHeight = h;
        if (a < 181)
          r.iTopOffset = i;
        else
          r.iTopOffset = H - i, r.iLeftOffset = W;
      }
    }
  } else if ((a >= 91 && a <= 179) || (a >= 271 && a <= 359)) {
    // The angle is taken less a quarter turn, so the start now slides along the width and the
    // roles of W and H in the fit change places. The proportion test keeps them as they were,
    // because w and h are still measured along the content.
    const double t = (a > 270 ? a - 270 : a - 90) * M_PI / 180.0, s = std::sin(t), c = std::cos(t);
    long long best = 0;
    for (int i = 1; i <= W - 1; ++i) {
      int w = static_cast<int>(std::trunc(i / s));
      const int e = static_cast<int>(std::trunc((W - i) * s / c));
      if (e > H) continue;
      const int f = static_cast<int>(std::trunc((H - e) / c));
      if (f >= 0 && f < w) w = f;
      int h = static_cast<int>(std::trunc((W - i) / c));
      if (static_cast<long long>(H) * w < static_cast<long long>(h) * W) h = static_cast<int>(std::trunc(double(H) * w / W));
      if (static_cast<long long>(w) * h > best) {
        best = static_cast<long long>(w) * h;
        r.iWidth = w, r.iHeight = h;
        if (a < 271)
          r.iTopOffset = H, r.iLeftOffset = i;
        else
          r.iLeftOffset = W - i;
      }
    }
  }
  // Shape and barcode controls are handed the new bound here, so this must follow each change of
  // size or angle.
  if (auto* s = ShapeControl()) s->Shape.SetShpRotateBound(r);
  if (TQBCode* b = BarCodeControl()) b->SetQBRotateBound(r);
}

void TModiControl::FreeDataTrodes() {
  // The render trees belong to the HTML engine; freeing them deletes their spill files.
  for (std::unique_ptr<TPRNTrode>* tree : {&WEBFormData.MainTrode, &WEBFormData.HeadTrode, &WEBFormData.FootTrode}) {
    // The cells go first, while the tree that leads to them still exists.
    FreeTrodeCells(tree->get());
    FreeTrode(*tree);
  }
  // The data flag and the texts are cleared with the trees, so that the item does not claim data
  // it no longer has.
  WEBFormData.BrowserMetafile.clear();
  WEBFormData.blExistData = false;
  WEBFormData.strDocumentHTML.clear();
}

}  // namespace zvox
