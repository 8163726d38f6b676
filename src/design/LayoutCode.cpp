#include "design/LayoutCode.h"

#include "common/HttpHeader.h"
#include "common/Messages.h"
#include "common/ZvoMetafile.h"
#include "design/ItemStyleLines.h"
#include "design/ScriptLiteral.h"
#include "task/PSetupFormUnit.h"

namespace zvox {

namespace {

// 0 English, 1 simplified Chinese, 2 traditional Chinese: the generator's three text columns.
int textColumn() {
  // Languages 2 and 3 share the traditional column; every value other than 1, 2 and 3 falls to
  // simplified Chinese.
  if (intLanguage == 1) return 0;
  return intLanguage == 2 || intLanguage == 3 ? 2 : 1;
}

QString tr3(const char* english, const char* simplified, const char* traditional) {
  const char* t[] = {english, simplified, traditional};
  return QString::fromUtf8(t[textColumn()]);
}

// The item's visible number goes between prefix and suffix, and the two together close the call.
// For an image that is third among the visible items, the English text is ,"(here you put
// image(NO.3)HTMLcodes)"); with its leading comma. A new kind needs all three languages, since the
// column is used without a check.
struct Placeholder {
  TPRNClassType kind;
  const char* prefix[3];  // English, simplified, traditional
  const char* suffix[3];
};

// The stand-ins the panel shows for contents too long to read, by kind.
constexpr Placeholder kPlaceholders[] = {
    {cdtHtml,
     {",\"(here you put its(NO.", ",\"(超文本", ",\"(超文本"},
     {")HTML Codes)\");", "的HTML代码内容)\");", "的HTML代碼內容)\");"}},
    {cdtHtmText,
     {",\"(here you put its(NO.", ",\"(超文本", ",\"(超文本"},
     {")HTML Codes)\");", "的HTML代码内容)\");", "的HTML代碼內容)\");"}},
    {cdtUrl, {",\"(here you put its(NO.", ",\"页面URL地址", ",\"頁面URL地址"}, {")URLcodes)\");", "\");", "\");"}},
    {cdtTBUrl,
     {",\"(here you put its(NO.", ",\"表格页面URL地址", ",\"表格頁面URL地址"},
     {")URLcodes)\");", "\");", "\");"}},
    {cdtTable,
     {",\"(here you put table(NO.", ",\"(超文本", ",\"(超文本"},
     {")HTMLcodes by document.innerHTML)\");", "表格的HTML代码内容)\");", "表格的HTML代碼內容)\");"}},
    {cdtImage,
     {",\"(here you put image(NO.", ",\"(图像", ",\"(圖像"},
     {")HTMLcodes)\");", "的超文本路径)\");", "的超文本路徑)\");"}},
    {cdtChart,
     {",\"(here you put ChartData(NO.", ",\"(图表", ",\"(圖表"},
     {")TableCodes by document.innerHTML)\");", "的table超文本代码)\");", "的table超文本內容)\");"}},
};

// Joins a switch of the task to its script key through a member pointer, so one loop can test them
// all. A new switch needs only a new row.
struct PrintMode {
  bool TprnSetup::*field;
  const char* key;
};

constexpr PrintMode kPrintModes[] = {
    {&TprnSetup::blNoClearAfterPrint, "NOCLEAR_AFTER_PRINT"},
    {&TprnSetup::blDoubleSidedPrint, "DOUBLE_SIDED_PRINT"},
    {&TprnSetup::blAutoClosePreWindow, "AUTO_CLOSE_PREWINDOW"},
    {&TprnSetup::blSetupGetProgram, "PRINT_SETUP_PROGRAM"},
    {&TprnSetup::blTextModePrint, "TEXT_ONLY_MODE"},
    {&TprnSetup::blPositionBaseOnPaper, "POS_BASEON_PAPER"},
    {&TprnSetup::blCatchPrintStatus, "CATCH_PRINT_STATUS"},
    {&TprnSetup::blPrintIndexCanModi, "RESELECT_PRINTER"},
    {&TprnSetup::blPrintCopiesCanModi, "RESELECT_COPIES"},
    {&TprnSetup::blPrintPageSizeCanModi, "RESELECT_PAGESIZE"},
    {&TprnSetup::blPrintOrientCanModi, "RESELECT_ORIENT"},
    {&TprnSetup::blTryLinkPrinterNoAlert, "TRYLINKPRINTER_NOALERT"},
    {&TprnSetup::blProgramContentVName, "PROGRAM_CONTENT_BYVAR"},
    {&TprnSetup::blFullWidthForOverflow, "FULL_WIDTH_FOR_OVERFLOW"},
    {&TprnSetup::blFullHeightForOverflow, "FULL_HEIGHT_FOR_OVERFLOW"},
};

// Gives the call for the kinds that itemLine treats alike. Text, shapes and barcodes return
// earlier there with calls of their own, so the empty default is not reached for them.
const char* callOf(TPRNClassType kind) {
  switch (kind) {
    case cdtHtml: return ".ADD_PRINT_HTML";
    case cdtHtmText: return ".ADD_PRINT_HTM";
    case cdtUrl: return ".ADD_PRINT_URL";
    case cdtTBUrl: return ".ADD_PRINT_TBURL";
    case cdtTable: return ".ADD_PRINT_TABLE";
    case cdtImage: return ".ADD_PRINT_IMAGE";
    case cdtChart: return ".ADD_PRINT_CHART";
    default: return "";
  }
}

}  // namespace

// A unit outside 0 to 4 becomes 0, which is pixels, so a bad choice in the panel still gives
// usable code.
LayoutCode::LayoutCode(TPSetupForm& form, Mode mode, int unitIndex)
    : form_(form), mode_(mode), unitIndex_(unitIndex >= 0 && unitIndex <= 4 ? unitIndex : 0) {}

QString LayoutCode::variableName(const TPSetupForm& form) {
  const QString name = form.ZvoMain ? form.ZvoMain->strLogoProgramVarName : QString();
  return name.isEmpty() ? QStringLiteral("ZELVO") : name;
}

QString LayoutCode::panelTitle() {
  return tr3("the JS codes of current display(copy to your codes as default)",
             "当前布局风格的控制代码(可复制到页面程序中做为缺省)",
             "當前布局風格的控制代碼(可複制到頁面程式中做爲缺省)");
}

// Each line gets its line end, the last one too; an empty list gives an empty text.
QString LayoutCode::text(const QStringList& lines) {
  QString t;
  for (const QString& l : lines) t += l + QStringLiteral("\r\n");
  return t;
}

// Starts from clean state, so it can be called again on the same object. printModeLines has to run
// before itemLines because it sets contentByVariable_, which decides how contents are written.
QStringList LayoutCode::lines() {
  v_ = variableName(form_);
  out_.clear();
  newPages_ = newPagesA_ = 0;
  contentByVariable_ = false;
  if (mode_ == Mode::Panel) out_ << QString();
  taskLine();
  pageSizeLine();
  printModeLines();
  saveModeLine();
  backgroundLines();
  defaultStyleLines();
  form_.MarkVisibleIndexStale();
  form_.RefreshVisibleIndex();
  itemLines();
  return out_;
}

void LayoutCode::taskLine() {
  const TprnSetup& d = form_.ZvoMain->SData;
  // This name marks a task that was given none, so the script gets an empty name rather than the
  // marker.
  const QString name = d.strInitTaskName == QLatin1String("NoPrintTaskName") ? QString() : d.strInitTaskName;
  const TModiControl* paper = form_.PaperControl.get();
  const PaperArea* box = paper->PaperBox();
  // The paper's position is in tenths of a pixel and moves with the scroll box, whose position is
  // in whole pixels. With the view scrolled down by 30, a paper at the origin reads -300, and
  // adding 10 * 30 gives 0 again. Without this the code would depend on how the window happens to
  // be scrolled.
  const int top = paper->i10Top() + 10 * (box ? box->VertScrollPosition : 0);
  const int left = paper->i10Left() + 10 * (box ? box->HorzScrollPosition : 0);
  // A paper at the origin with the start size of 800 by 600 needs only the short call. The sizes
  // are converted to display pixels first because the control's width and height are in those.
  if (top == 0 && left == 0 && paper->Width() == form_.getDspPXbyZVO(800) &&
      paper->Height() == form_.getDspPXbyZVO(600)) {
    add(QStringLiteral(".PRINT_INIT(") + QuotedScriptText(name) + QStringLiteral(");"));
    return;
  }
  const int ppi = form_.ZvoMain->iPixelsPerInch;
  // Each bound goes with its own unit, and with 600 for the vertical ones and 800 for the
  // horizontal ones, the same start size as in the test above.
  const TBDUnit4& u = paper->p4BoundUnit4;
  add(QStringLiteral(".PRINT_INITA(") + FormatBoundForCode(top, u.iTopUnit, 600, unitIndex_, ppi) + QLatin1Char(',') +
      FormatBoundForCode(left, u.iLeftUnit, 800, unitIndex_, ppi) + QLatin1Char(',') +
      FormatBoundForCode(paper->i10Width(), u.iWidthUnit, 800, unitIndex_, ppi) + QLatin1Char(',') +
      FormatBoundForCode(paper->i10Height(), u.iHeightUnit, 600, unitIndex_, ppi) + QLatin1Char(',') +
      QuotedScriptText(name) + QStringLiteral(");"));
}

void LayoutCode::pageSizeLine() {
  const TprnSetup& d = form_.ZvoMain->SData;
  // Without this mark the script did not choose a page size, and the line would fix one for the
  // replay.
  if (!d.blSetPageSized) return;
  add(QStringLiteral(".SET_PRINT_PAGESIZE(") + QString::number(d.intCustmOrient) + QLatin1Char(',') +
      QString::number(d.intCustmWidthMM10) + QLatin1Char(',') + QString::number(d.intCustmHeightMM10) +
      QLatin1Char(',') + QuotedScriptText(d.strCustmPageName) + QStringLiteral(");"));
}

void LayoutCode::printModeLines() {
  const TprnSetup& d = form_.ZvoMain->SData;
  for (const PrintMode& p : kPrintModes)
    if (d.*p.field)
      add(QStringLiteral(".SET_PRINT_MODE(\"") + QLatin1String(p.key) + QStringLiteral("\",true);"));
  // Remembered for itemLine, which may then write a variable's name instead of the content it
  // holds.
  contentByVariable_ = d.blProgramContentVName;
}

void LayoutCode::saveModeLine() {
  const QString& ext = form_.ZvoMain->SData.strSaveAsImgFileExeName;
  if (!ext.isEmpty())
    add(QStringLiteral(".SET_SAVE_MODE(\"SAVEAS_IMGFILE_EXENAME\",") + QuotedScriptText(ext) + QStringLiteral(");"));
}

void LayoutCode::backgroundLines() {
  TPSetupForm& f = form_;
  // Without a background image the position and show lines would have nothing to act on, so the
  // whole block is skipped.
  if (f.strBKImgRAWContent.trimmed().isEmpty()) return;
  const QString base = GetHttpHeader(*f.ZvoMain).strURI;
  add(QStringLiteral(".ADD_PRINT_SETUP_BKIMG(") + QuotedScriptText(f.strBKImgRAWContent, true, base) +
      QStringLiteral(");"));
  // The show modes read task pixels.
  auto place = [&](const char* key, int displayPixels) {
    add(QStringLiteral(".SET_SHOW_MODE(\"") + QLatin1String(key) + QStringLiteral("\",") +
        QString::number(f.getZvoPXbyDSP(displayPixels)) + QStringLiteral(");"));
  };
  // Three separate reasons ask for the line: the user moved the image, it differs from its
  // default, or it is not at 1, where a replay puts it. A script default of 5 that was not touched
  // is still written, for the third reason. Width and height have no such fixed start and are
  // compared with their default alone.
  if (f.blBKImgLeftChanged || f.iBackImgLeft != f.iBackImgDefLeft || f.iBackImgLeft != 1)
    place("BKIMG_LEFT", f.iBackImgLeft);
  if (f.blBKImgTopChanged || f.iBackImgTop != f.iBackImgDefTop || f.iBackImgTop != 1) place("BKIMG_TOP", f.iBackImgTop);
  if (f.blBKImgWidthChanged || f.iBackImgWidth != f.iBackImgDefWidth) place("BKIMG_WIDTH", f.iBackImgWidth);
  if (f.blBKImgHeightChanged || f.iBackImgHeight != f.iBackImgDefHeight) place("BKIMG_HEIGHT", f.iBackImgHeight);

  // A choice replays as it stands now: the default's line (which sets the
  // current choice too), then the plain line when the current choice differs.
  const TShowOption& cur = f.ZvoMain->ShowModeOption;
  const TShowOption& def = f.ZvoMain->defShowModeOption;
  struct Choice {
    int current, byDefault;
    const char *on, *first;  // the show modes of values 1 and 2
  };
  const Choice choices[] = {{cur.intBkImageInPrew, def.intBkImageInPrew, "BKIMG_IN_PREVIEW", "BKIMG_IN_FIRSTPAGE"},
                            {cur.intBkImagePrint, def.intBkImagePrint, "BKIMG_PRINT", "BKIMG_PRINT_FIRSTPAGE"}};
  // Traced for the preview choice: default 1 and current 2 give DEF_BKIMG_IN_PREVIEW,true and then
  // BKIMG_IN_FIRSTPAGE,true. Default 1 and current 0 give the same first line and then
  // BKIMG_IN_PREVIEW,false to switch it off. With both 0 the value already matches replayed and no
  // line is written.
  for (const Choice& c : choices) {
    int replayed = 0;
    if (c.byDefault == 1 || c.byDefault == 2) {
      add(QStringLiteral(".SET_SHOW_MODE(\"DEF_") + QLatin1String(c.byDefault == 1 ? c.on : c.first) +
          QStringLiteral("\",true);"));
      replayed = c.byDefault;
    }
    if (c.current == replayed) continue;
    if (c.current == 1 || c.current == 2)
      add(QStringLiteral(".SET_SHOW_MODE(\"") + QLatin1String(c.current == 1 ? c.on : c.first) +
          QStringLiteral("\",true);"));
    else
      add(QStringLiteral(".SET_SHOW_MODE(\"") + QLatin1String(c.on) + QStringLiteral("\",false);"));
  }
}

void LayoutCode::defaultStyleLines() {
  const TPSetupForm& f = form_;
  auto style = [this](const char* key, const QString& value) {
    add(QStringLiteral(".SET_PRINT_STYLE(\"") + QLatin1String(key) + QStringLiteral("\",") + value +
        QStringLiteral(");"));
  };
  // The start font depends on the language, so the same font may need a line in one language and
  // none in another.
  const QString startFont = textColumn() == 1 ? QStringLiteral("宋体") : QStringLiteral("tahoma");
  // Each value is compared with the state of a fresh task, not with the form, because this is
  // where the form's defaults get into the script. ItemStyleLines then leaves out item values
  // equal to them, so a default missing here would be lost for the items as well.
  if (f.pDefaultPageType != cptPageData) style("ItemType", QString::number(f.pDefaultPageType));
  if (f.pDefaultFontName != startFont) style("FontName", QuotedScriptText(f.pDefaultFontName));
  if (f.pDefaultFontSize != 9) style("FontSize", QString::number(f.pDefaultFontSize));
  if (f.pDefaultFontColor != 0) style("FontColor", QuotedScriptText(ColorToHex(f.pDefaultFontColor)));
  if (f.pDefaultAlignment != taLeftJustify)
    style("Alignment", QString::number(AlignmentToScriptValue(f.pDefaultAlignment)));
  if (f.pDefaultFontStyle & fsBold) style("Bold", QStringLiteral("1"));
  if (f.pDefaultFontStyle & fsItalic) style("Italic", QStringLiteral("1"));
  if (f.pDefaultFontStyle & fsUnderline) style("Underline", QStringLiteral("1"));
  if (f.pDefaultAngle != 0) style("Angle", QString::number(f.pDefaultAngle));
  if (f.pDefaultHorzOrnt != chnLeft) style("Horient", QString::number(f.pDefaultHorzOrnt));
  if (f.pDefaultVertOrnt != cvnTop) style("Vorient", QString::number(f.pDefaultVertOrnt));
  if (f.pDefaultImgMode != cstCrop) style("Stretch", QString::number(f.pDefaultImgMode));
  if (f.pDefaultPenWidth != 1) style("PenWidth", QString::number(f.pDefaultPenWidth));
  if (f.pDefaultPenStyle != psSolid) style("PenStyle", QString::number(f.pDefaultPenStyle));
  if (f.pDefaultPreviewOnly) style("PreviewOnly", QStringLiteral("1"));
  // Read-only is on from the start, so the line is needed for the opposite case, unlike the
  // switches above.
  if (!f.pDefaultReadOnly) style("ReadOnly", QStringLiteral("0"));
}

void LayoutCode::itemLines() {
  // Link bookkeeping left by a run that failed half-way means nothing now.
  for (auto& item : form_.ItemControls) item->blLinkOtherForProgram = item->blSomeLinksForProgram = false;
  // One object serves the whole loop and gets the same prefix and unit as the call lines.
  ItemStyleLines styles(form_, v_, unitIndex_);
  for (int i = 0; i < form_.ItemCount(); ++i) {
    // The item holds how many page breaks came before it, and the counters hold how many are
    // written. If the first item has 2, two NewPage lines come before it; a next item with 2 adds
    // none, and one with 3 adds one.
    TModiControl* m = form_.Item(i);
    // Deleted items keep the page breaks they were added after.
    for (; newPages_ < m->intBeginPage; ++newPages_) add(QStringLiteral(".NewPage();"));
    for (; newPagesA_ < m->intBeginPageA; ++newPagesA_) add(QStringLiteral(".NewPageA();"));
    if (!m->Visible()) continue;
    // The call line must come directly before the style lines, because those address the newest
    // item as 0. The list position is passed to both so that they agree on whether the item is
    // named.
    itemLine(m, i);
    styles.append(m, i, out_);
  }
}

// The order is the one the ADD_PRINT calls expect. Each bound is asked for in the chosen unit and
// converted to text by the value itself.
QString LayoutCode::bounds(const TModiControl* m) const {
  QStringList parts;
  for (const char* b : {"top", "left", "width", "height"})
    parts << m->getOleBound(QLatin1String(b), unitIndex_).toText();
  return parts.join(QLatin1Char(','));
}

// Returns the rest of the call from the comma on, like contentArgument, so itemLine can append
// either one. A kind without a row gets an empty text, which still leaves a complete call.
QString LayoutCode::placeholder(const TModiControl* m) const {
  for (const Placeholder& p : kPlaceholders)
    if (p.kind == m->ObjectType())
      return QString::fromUtf8(p.prefix[textColumn()]) + QString::number(m->iTmpVisibleIndex + 1) +
             QString::fromUtf8(p.suffix[textColumn()]);
  return QStringLiteral(",\"\");");
}

// The base address is fetched only if it is to be removed, and is empty otherwise.
QString LayoutCode::contentArgument(const TModiControl* m, const QString& content, bool removeBase) const {
  const QString base = removeBase ? GetHttpHeader(*form_.ZvoMain).strURI : QString();
  return QLatin1Char(',') + QuotedScriptText(content, removeBase, base) + QStringLiteral(");");
}

// Each kind's branch adds exactly one line and returns; what is left at the end are the web
// contents, tables, images and charts. No branch writes styles beyond what the call itself takes,
// as ItemStyleLines adds those afterwards.
void LayoutCode::itemLine(TModiControl* m, int index) {
  const TPRNClassType kind = m->ObjectType();
  const bool panel = mode_ == Mode::Panel;
  QString a = bounds(m);
  // Only text and barcode calls have a form that takes a name. For the other kinds a changed name
  // follows as an ItemName line.
  const bool named = (kind == cdtText || kind == cdtBarCode) &&
                     m->strItemClassName != QStringLiteral("ITEM") + QString::number(index);
  if (named) a = QuotedScriptText(m->strItemClassName) + QLatin1Char(',') + a;
  // A variable name that is not a plain identifier path would not run: its content is written instead.
  const QString variable = m->ContentVPName();
  const bool byVariable = contentByVariable_ && !variable.isEmpty() && IsPlainIdentifierPath(variable);

  if (kind == cdtShape) {
    const ShownStyle s(m);
    const auto type = static_cast<TPRNShapeType>(s.shapeType);
    const TColor color = s.color;
    // The calls take pen styles 0 to 4; anything else is written as 0.
    const int style = s.penStyle >= 1 && s.penStyle <= 4 ? s.penStyle : 0;
    const QString pen = QString::number(style) + QLatin1Char(',') + QString::number(s.penWidth);
    // The colour-less members draw in black, the colour a replay would give them.
    const bool solid = type == cstSolidRect || type == cstSolidEllipse;
    // A solid shape goes through ADD_PRINT_SHAPE even in black, since no colour-less call exists
    // for it. A red rectangle also takes this path, while a black one becomes ADD_PRINT_RECT
    // without a colour.
    if (solid || color != 0) {
      add(QStringLiteral(".ADD_PRINT_SHAPE(") + QString::number(type) + QLatin1Char(',') + a + QLatin1Char(',') + pen +
          QLatin1Char(',') + QuotedScriptText(ColorToHex(color)) + QStringLiteral(");"));
      return;
    }
    // A black line's arguments are its end points (the bounds say so for a black line).
    const char* call = type == cstRect ? ".ADD_PRINT_RECT(" : type == cstEllipse ? ".ADD_PRINT_ELLIPSE(" : ".ADD_PRINT_LINE(";
    // A type that is neither rectangle nor ellipse ends up as a line here.
    add(QLatin1String(call) + a + QLatin1Char(',') + pen + QStringLiteral(");"));
    return;
  }

  if (kind == cdtBarCode) {
    const TQBCode* b = m->BarCodeControl();
    const QString call = named ? QStringLiteral(".ADD_PRINT_BARCODEA(") : QStringLiteral(".ADD_PRINT_BARCODE(");
    const QString type = QuotedScriptText(b->CodeType());
    if (byVariable)
      add(call + a + QLatin1Char(',') + type + QLatin1Char(',') + variable + QStringLiteral(");"));
    else
      add(call + a + QLatin1Char(',') + type + QLatin1Char(',') + QuotedScriptText(b->Value()) + QStringLiteral(");"));
    return;
  }

  if (kind == cdtText) {
    const QString call = named ? QStringLiteral(".ADD_PRINT_TEXTA(") : QStringLiteral(".ADD_PRINT_TEXT(");
    if (byVariable) {
      add(call + a + QLatin1Char(',') + variable + QStringLiteral(");"));
      return;
    }
    // The edit receives its text when the item is prepared; until then the content is the text.
    const QString body = ScriptTextBody(ShownStyle(m).text);
    // The length is measured on the escaped text, so characters that need an escape count more
    // than once. A body of exactly 30 is already shortened. The panel's text is then no longer the
    // item's full content, which is why this is not done outside panel mode.
    if (panel && body.size() >= 30) {
      add(call + a + QStringLiteral(",\"") + CutScriptTextBody(body, 30) +
          tr3("...(omitted)\");", "...(省略)\");", "...(省略)\");"));
      return;
    }
    add(call + a + QStringLiteral(",\"") + body + QStringLiteral("\");"));
    return;
  }

  QString call = QLatin1String(callOf(kind));
  if (kind == cdtChart) {
    // The series kinds go quoted: bare, "1-0-2" would replay as a sum.
    const TZvoChart* c = m->ChartControl();
    // A missing chart control and a blank list both give an empty quoted argument, so the content
    // after it keeps its place.
    const QString kinds = c ? c->strSerieTypeSS : QString();
    a += QLatin1Char(',') + QuotedScriptText(kinds.trimmed().isEmpty() ? QString() : kinds);
  }
  call += QLatin1Char('(') + a;
  if (byVariable) {
    add(call + QLatin1Char(',') + variable + QStringLiteral(");"));
    return;
  }
  const QString content = m->strContent();
  bool showContent = !panel;
  if (panel && (kind == cdtUrl || kind == cdtTBUrl)) showContent = !content.isEmpty();
  if (panel && kind == cdtImage) showContent = m->iContentFrom == 1;
  if (!showContent) {
    add(call + placeholder(m));
    return;
  }
  // An item whose content is itself an address keeps it whole. For the others the page's base
  // address is taken out of the content.
  const bool removeBase = kind != cdtUrl && kind != cdtTBUrl;
  add(call + contentArgument(m, content, removeBase));
}

}  // namespace zvox
