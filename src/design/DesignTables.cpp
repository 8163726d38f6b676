/*
 * Supplies the design window's fixed data: interface texts, insert entries, demo contents, lock
 * and role descriptions, bar code names and tool groups. The tables are function-local statics,
 * built on the first call and returned by reference, so callers can hold on to them. Where a text
 * depends on the language, a group number chooses among three wordings stored side by side.
 * PositionOn combines the tool group table with the enable text, and LayoutFor builds the window's
 * layout from its answers.
 */
#include "design/DesignTables.h"

namespace zvox::design {

namespace {
// These say which text of a control a row supplies: caption, hint or window title. The title
// occurs once, for the picture dialog.
constexpr TextProperty C = TextProperty::Caption;
constexpr TextProperty H = TextProperty::Hint;
constexpr TextProperty T = TextProperty::Title;
}  // namespace

// Rows read: control name, property, then simplified, English and traditional text. A name may
// have several rows, as ButtonCancel has a caption and a hint, so a lookup needs both name and
// property. A text that is the same in several languages is repeated in each column, because
// CaptionText has no fallback and would return an empty column as it is.
const std::vector<CaptionRow>& CaptionTable() {
  static const std::vector<CaptionRow> rows = {
      {"Label8", C, u"位置移动", u"Position", u"位置移動"},
      {"Label8", H, u"按住Ctrl快速移动", u"key CTRL Pressed Quicken Up", u"按住Ctrl快速移動"},
      {"BTRight", H, u"右移Ctrl+→或Ctrl+Alt+→", u"Rightward:CTRL+→ or CTRL+ALT+→", u"右移Ctrl+→或Ctrl+Alt+→"},
      {"BTLeft", H, u"左移Ctrl+←或Ctrl+Alt+←", u"Leftward:CTRL+←or CTRL+ALT+←", u"左移Ctrl+←或Ctrl+Alt+←"},
      {"BTUp", H, u"上移Ctrl+↑或Ctrl+Alt+↑", u"Upward:CTRL+↑or CTRL+ALT+↑", u"上移Ctrl+↑或Ctrl+Alt+↑"},
      {"BTDown", H, u"下移Ctrl+↓或Ctrl+Alt+↓", u"Downward:CTRL+↓or CTRL+ALT+↓", u"下移Ctrl+↓或Ctrl+Alt+↓"},
      {"SpeedColor", H, u"颜色", u"Set Color", u"顔色"},
      {"LabelFont", C, u"字体", u"Font", u"字體"},
      {"LabelSize", C, u"大小", u"Size", u"大小"},
      {"LabelAngle", C, u"旋角", u"Angle", u"旋角"},
      {"LabelWidth", C, u"宽", u"W:", u"寬"},
      {"Labelheight", C, u"高", u"H:", u"高"},
      {"UpWidthButton", H, u"Alt+→", u"Alt+→", u"Alt+→"},
      {"DownWidthButton", H, u"Alt+←", u"Alt+←", u"Alt+←"},
      {"UpHeightButton", H, u"Alt+↑", u"Alt+↑", u"Alt+↑"},
      {"DownHeightButton", H, u"Alt+↓", u"Alt+↓", u"Alt+↓"},
      {"ToolBold", H, u"文本粗体", u"Letter Bold", u"文本粗體"},
      {"ToolItalic", H, u"文本斜体", u"Letter Italic", u"文本斜體"},
      {"ToolUnderline", H, u"文本下划线", u"Letter Underline", u"文本下劃線"},
      {"TAligtLeft", H, u"(文本)左靠齐或(图)截取", u"Letter Left Justify", u"文本左靠齊"},
      {"TAligtCenter", H, u"(文本)居中或(图)扩展缩放", u"Letter Center", u"文本居中"},
      {"TAligtRight", H, u"(文本)右靠齐或(图)原比例缩放", u"Letter Right Justify", u"文本右靠齊"},
      {"ToolDshSolid", H, u"实线", u"Solid Line", u"實線"},
      {"ToolDshDash", H, u"破折线", u"Dash Line", u"破折線"},
      {"ToolDshDot", H, u"点线", u"Dotted Line", u"點線"},
      {"ToolDshDashDot", H, u"点划线", u"Dashdotted Line", u"點劃線"},
      {"ToolDshDashDotDot", H, u"双点划线", u"Double Dashdotted Line", u"雙點劃線"},
      {"ToolBnLeftRight", H, u"左右靠齐", u"Left-Right Ward Justify", u"左右靠齊"},
      {"ToolBnUpDown", H, u"上下靠齐", u"Up-Down Ward Justify", u"上下靠齊"},
      {"ToolBnWidth", H, u"等宽处理", u"Width Justify", u"等寬處理"},
      {"ToolBnHeight", H, u"等高处理", u"Height Justify", u"等高處理"},
      {"ToolButtonGrandImage", H, u"装载背景图", u"Background Picture", u"裝載背景圖"},
      {"ToolButtonDesign", H, u"打印设计", u"Print Design", u"列印設計"},
      {"ToolButtonHeadFoot", H, u"页眉页脚", u"Page Header-Footer", u"頁眉頁腳"},
      {"ButtonApply", H, u"保存当前的状态", u"Save Current State", u"保存當前的狀態"},
      {"ButtonCancel", C, u"复原", u"Cancel", u"複原"},
      {"ButtonCancel", H, u"回到上次保存时的状态", u"Cancel Current State", u"回到上次保存的狀態"},
      {"ToolButtonDefault", H, u"恢复到缺省状态", u"Restore Default State", u"恢複到缺省狀態"},
      {"ButtonPreview", C, u" 预览 ", u"Preview", u" 預覽 "},
      {"ButtonPreview", H, u"打印预览", u"Preview for Print", u"預覽列印"},
      {"ButtonPrint", C, u" 打印 ", u"Print", u" 列印 "},
      {"ButtonPrint", H, u"开始打印", u"Start Print", u"開始列印"},
      {"MenuItemOutExcel", C, u"导出为Excel文件...", u"Save as EXCEL file", u"Save as EXCEL file"},
      {"NCodesUndo", C, u"撤消", u"Cancel", u"撤消"},
      {"NCodesCut", C, u"剪切", u"Cut", u"剪切"},
      {"NCodesCopy", C, u"复制", u"Copy", u"複制"},
      {"NCodesPaste", C, u"粘贴", u"Paste", u"粘貼"},
      {"NCodesClear", C, u"删除", u"Delete", u"刪除"},
      {"NCodesSelectAll", C, u"全选", u"Select all", u"全選"},
      {"NCodesPrint", C, u"打印", u"Print", u"列印"},
      {"NDefaultPos", C, u"恢复缺省位置", u"Restore Default Position", u"恢複缺省位置"},
      {"NDefaultSize", C, u"恢复缺省大小", u"Restore Default Size", u"恢複缺省大小"},
      {"NDefaultFont", C, u"恢复缺省字体", u"Restore Default Font", u"恢複缺省字體"},
      {"NDefaultPenstyle", C, u"恢复缺省线型", u"Restore Default Line-style", u"恢複缺省線型"},
      {"NDefaultAll", C, u"恢复整体缺省", u"Restore All Default", u"恢複整體缺省"},
      {"NLoadBK", C, u"装载背景图...", u"Load Background Picture...", u"裝載背景圖..."},
      {"OpenPictureDialog1", T, u"背景图装载", u"Load Background Picture", u"背景圖裝載"},
      {"NClearBK", C, u"清除背景图", u"Clear Background Picture", u"清除背景圖"},
      {"NGoLeft", C, u"向左靠齐", u"Left Justify", u"向左靠齊"},
      {"NGoRight", C, u"向右靠齐 ", u"Right Justify", u"向右靠齊 "},
      {"NGoLRCenter", C, u"左右居中对齐", u"Horizontal Center", u"左右居中對齊"},
      {"NGoLREque", C, u"左右等距离", u"Horizontal Space Equally", u"左右等距離"},
      {"NGoTop", C, u"向上靠齐", u"Top Justify", u"向上靠齊"},
      {"NGoBottom", C, u"向下靠齐", u"Bottom Justify", u"向下靠齊"},
      {"NGoUDCenter", C, u"上下居中对齐", u"Vertical Center", u"上下居中對齊"},
      {"NGoUDEque", C, u"上下等距离", u"Vertical Space Equally", u"上下等距離"},
      {"NMinWidth", C, u"按最小等宽", u"Shrink to Smallest Width", u"按最小等寬"},
      {"NMaxWidth", C, u"按最大等宽", u"Grow to Largest Width", u"按最大等寬"},
      {"NAvgWidth", C, u"按平均等宽", u"Same to Average Width", u"按平均等寬"},
      {"NMinHigh", C, u"按最小等高", u"Shrink to Smallest Height", u"按最小等高"},
      {"NMaxhigh", C, u"按最大等高", u"Grow to Largest Height", u"按最大等高"},
      {"NAvgHigh", C, u"按平均等高", u"Same to Average Height", u"按平均等高"},
      {"NCtrlDel", C, u"删除  Ctrl+Del", u"Delete  Ctrl+Del", u"刪除  Ctrl+Del"},
      {"NSelAll", C, u"全部选定", u"Select All", u"全部選定"},
      {"NCreateCode", C, u"生成程序代码", u"Create JS Codes", u"生成程式代碼"},
      {"NHead", C, u"设为页眉", u"Page Header", u"設爲頁眉"},
      {"NCenterHead", C, u"居中页眉", u"Horizontal Center", u"居中頁眉"},
      {"NLeftHead", C, u"靠左页眉", u"Left Justify", u"靠左頁眉"},
      {"NRightHead", C, u"靠右页眉", u"Right Justify", u"靠右頁眉"},
      {"NClientHead", C, u"左右伸展", u"Left-Right Justify", u"左右伸展"},
      {"NFoot", C, u"设为页脚", u"Page Footer", u"設爲頁腳"},
      {"NCenterFoot", C, u"居中页脚", u"Horizontal Center", u"居中頁腳"},
      {"NLeftFoot", C, u"靠左页脚", u"Left Justify", u"靠左頁腳"},
      {"NRightFoot", C, u"靠右页脚", u"Right Justify", u"靠右頁腳"},
      {"NClientFoot", C, u"左右伸展", u"Left-Right Justify", u"左右伸展"},
      {"NPosFast", C, u"位置锁定", u"Fix Position", u"位置鎖定"},
      {"NPosHorizontal", C, u"左右位置", u"Horizontal Position", u"左右位置"},
      {"NPosLeft", C, u"左边距固定(默认)", u"Left Fix(default)", u"左邊距固定(默認)"},
      {"NPosRight", C, u"右边距固定", u"Right Fix", u"右邊距固定"},
      {"NPosHorCenter", C, u"水平方向自动居中", u"Center Fix", u"水平方向自動居中"},
      {"NPosLeftRight", C, u"左边距和右边距都固定", u"Left-Right Fix", u"左邊距和右邊距都固定"},
      {"NPosVertical", C, u"上下位置", u"Vertical Position", u"上下位置"},
      {"NPosTop", C, u"上边距固定(默认)", u"Top Fix(default)", u"上邊距固定(默認)"},
      {"NPosBottom", C, u"下边距离固定", u"Bottom Fix", u"下邊距離固定"},
      {"NPosVerCenter", C, u"垂直方向自动居中", u"Center Fix", u"垂直方向自動居中"},
      {"NPosTopBotom", C, u"上边距和下边距都固定", u"Top-Bottom Fix", u"上邊距和下邊距都固定"},
      {"NPagePerty", C, u"对象属性", u"Property", u"對象屬性"},
      {"NNoHeadFoot", C, u"设为普通项(默认)", u"Normal(default)", u"設爲普通項(默認)"},
      {"NPageNumber", C, u"设为\"页号\"项", u"Page Number", u"設爲\"頁號\"項"},
      {"NPageCount", C, u"设为\"页数\"项", u"Page Count", u"設爲\"頁數\"項"},
      {"NLongText", C, u"设为多页文档", u"Multi-Page Text", u"設爲多頁文檔"},
      {"ClosePanelButton", H, u"关闭代码框", u"Close Codes Window", u"關閉代碼框"},
      {"CloseFormButton", H, u"关闭", u"Close", u"關閉"},
      {"CloseDataList", H, u"关闭", u"Close", u"關閉"},
      {"ShowScalebar1", C, u"显示标尺", u"Show Scalebar", u"顯示尺規欄"},
      // The text-border entries are English in every language.
      {"TextShow", C, u"Text-border Show", u"Text-border Show", u"Text-border Show"},
      {"TextShow3D", C, u"3D", u"3D", u"3D"},
      {"BorderSigle", C, u"Single", u"Single", u"Single"},
      {"TextShowBorderNone", C, u"None", u"None", u"None"},
      // The insert entries and their submenus.
      {"NInsertTxt", C, u"插入文本项", u"Insert TEXT", u"插入文本項"},
      {"NInsertHtmls", C, u"插入超文本项", u"Insert HTML", u"插入超文本項"},
      {"NInsertHtm", C, u"插入超文本", u"Insert HTML", u"插入超文本"},
      {"NInsertTable", C, u"插入超文本表格", u"Insert HTML-TABLE", u"插入超文本表格"},
      {"NInsertUrl", C, u"插入URL", u"Insert URL", u"插入URL"},
      {"NInsertTBUrl", C, u"插入URL表格", u"Insert TABLE-URL", u"插入URL表格"},
      {"NInsertImage", C, u"插入图片", u"Insert IMAGE", u"插入圖像"},
      {"NInsertRects", C, u"插入矩形", u"Insert RECTANGLE", u"插入矩形"},
      {"NInsertRect", C, u"插入矩形线", u"Insert RECTANGLE ", u"插入矩形線"},
      {"NInsertSolidRect", C, u"插入实心矩形", u"Insert solid RECTANGLE", u"插入實心矩形"},
      {"NInsertEllipses", C, u"插入椭圆", u"Insert ELLIPSE", u"插入橢圓"},
      {"NInsertEllipse", C, u"插入椭圆线", u"Insert ELLIPSE", u"插入橢圓線"},
      {"NInsertSolidEllipse", C, u"插入实心椭圆", u"Insert solid ELLIPSE", u"插入實心橢圓"},
      {"NInsertLine", C, u"插入直线", u"Insert LINE", u"插入直線"},
      {"NInsertUpLine", C, u"斜上直线", u"Insert up-askant LINE", u"斜上直線"},
      {"NInsertDownLine", C, u"斜下直线", u"Insert down-askant LINE", u"斜下直線"},
      {"NInsertBarCode", C, u"插入条码", u"Insert BarCode", u"插入條碼"},
      {"NInsertChart", C, u"插入图表...", u"Insert Chart...", u"插入圖表..."},
      // The item list's popup and the items' popup.
      {"NListRefresh", C, u"刷新", u"Refresh", u"刷新"},
      {"NListToFront", C, u"置顶层", u"Bring to Front", u"置頂層"},
      {"SetItemName", C, u"设置属性", u"Set Property", u"設置屬性"},
      {"SetInItemName", C, u"设置属性", u"Set Property", u"設置屬性"},
      // The background entries.
      {"NSetupBK", C, u"调整背景图...", u"Setup Background Picture...", u"調整背景圖..."},
      {"BKCheckItem", C, u"预览含背景图(不打印)", u"Background Picture in Preview", u"預覽含背景圖(不列印)"},
      {"BKPrintCheckItem", C, u"打印含背景图", u"Background Picture in Print", u"列印含背景圖"},
      {"LockButton", H, u"纸钉:点击解锁后可整体拖动", u"纸钉:点击解锁后可整体拖动", u"纸钉:点击解锁后可整体拖动"},
  };
  return rows;
}

// Group 1 is English, 2 traditional, and any other number simplified. The language number 3, which
// CodePanel treats as traditional, would come out simplified here, so callers must map it to 2
// first.
QString CaptionText(const CaptionRow& row, int group) {
  // fromUtf16 without a length reads up to the terminating zero and copies, so the result does not
  // depend on the table.
  return QString::fromUtf16(group == 1 ? row.english : group == 2 ? row.traditional : row.simplified);
}

// Each row ties a menu entry to what it inserts, and names the submenu entry it belongs to, or
// nullptr for NInsertTxt, NInsertBarCode and NInsertChart. These names and submenu names also
// occur in CaptionTable, so a new entry needs its caption row there as well.
const std::vector<InsertEntry>& InsertTable() {
  // The shape column tells rows apart only where the type is cdtShape: the six shape rows share
  // that type and differ by shape, whereas texts, tables and bar codes carry cstRect too.
  static const std::vector<InsertEntry> rows = {
      {"NInsertTxt", InsertKind::Text, nullptr, cdtText, cstRect, 100, 20},
      {"NInsertHtm", InsertKind::Html, "NInsertHtmls", cdtHtmText, cstRect, 300, 100},
      {"NInsertTable", InsertKind::Table, "NInsertHtmls", cdtTable, cstRect, 300, 100},
      {"NInsertUrl", InsertKind::Url, "NInsertHtmls", cdtUrl, cstRect, 300, 160},
      {"NInsertTBUrl", InsertKind::TableUrl, "NInsertHtmls", cdtTBUrl, cstRect, 300, 160},
      {"NInsertImage", InsertKind::Image, "NInsertHtmls", cdtImage, cstRect, 300, 160},
      {"NInsertRect", InsertKind::Rect, "NInsertRects", cdtShape, cstRect, 100, 60},
      {"NInsertSolidRect", InsertKind::SolidRect, "NInsertRects", cdtShape, cstSolidRect, 100, 60},
      {"NInsertEllipse", InsertKind::Ellipse, "NInsertEllipses", cdtShape, cstEllipse, 100, 60},
      {"NInsertSolidEllipse", InsertKind::SolidEllipse, "NInsertEllipses", cdtShape, cstSolidEllipse, 100, 60},
      {"NInsertUpLine", InsertKind::UpLine, "NInsertLine", cdtShape, cstUpLine, 100, 60},
      {"NInsertDownLine", InsertKind::DownLine, "NInsertLine", cdtShape, cstDownLine, 100, 60},
      {"NInsertBarCode", InsertKind::BarCode, nullptr, cdtBarCode, cstRect, 100, 60},
      {"NInsertChart", InsertKind::Chart, nullptr, cdtChart, cstRect, 400, 220},
  };
  return rows;
}

// A lone \r parts the lines. The prompt in red is part of the HTML itself, so it shows until
// someone edits the content.
QString DemoHtmlContent() {
  return QStringLiteral("<body>\r HTML Demo content\r <br><font color=\"#FF0000\">Double click me and modify...</font>\r</body>");
}

QString DemoTableContent() {
  // The adjacent literals join into a single string, so the style rule runs straight into the
  // table tag; breaks exist only where a \r is written. Collapsed borders draw one line between
  // neighbouring cells of the two-by-two table.
  return QStringLiteral(
      "<style> table,td,th {border: 1px solid black;border-style: solid;border-collapse: collapse}</style>"
      "<table border=\"1\">\r<tr>\r  <td>Demo data1</td>\r  <td>Demo data2</td>\r</tr>\r<tr>\r"
      "  <td><font color=\"#FF0000\">Double click me and modify...</font></td>\r  <td>Demo data3</td>\r</tr>\r"
      "</table>");
}

QString DemoImageContent() {
  // The src attribute holds prompt text, so there is no picture to load until the user types a
  // real address.
  return QStringLiteral(
      "Please use IMG to set the image address\r<br><font color=\"#FF0000\">Double click me and modify...</font>\r"
      "<br><img src=\"URL address...\"/>");
}

// Describes in words how an item is tied to the page. The 16 combinations are whole phrases, not
// two halves joined: chnRight with cvnTop reads "Top-Right fixed", while chnRight with cvnBottom
// reads "Right-Bottom fixed".
QString LockText(TPRNHorzOrient horz, TPRNVertOrient vert, int group) {
  // The order here is English, simplified, traditional, unlike CaptionTable, which puts simplified
  // first.
  struct Row {
    const char16_t *en, *zh, *tw;
  };
  // Rows by horizontal lock in the order left, centre, right, client; columns by
  // vertical lock top, centre, bottom, client.
  static const Row rows[4][4] = {
      {{u"Left-Top fixed", u"左、上边距固定", u"左、上邊距固定"},
       {u"Left fixed,Verti-center", u"左边距固定-垂直居中", u"左邊距固定-垂直居中"},
       {u"Left-Bottom fixed", u"左、下边距固定", u"左、下邊距固定"},
       {u"Left-Top-Bottom fixed", u"左、上、下边距固定", u"左、上、下邊距固定"}},
      {{u"Hori-center,Top fixed", u"水平居中-上边距固定", u"水平居中-上邊距固定"},
       {u"Hori-center,Vertical center", u"水平居中-垂直居中", u"水平居中-垂直居中"},
       {u"Hori-center,Bottom fixed", u"水平居中-下边距固定", u"水平居中-下邊距固定"},
       {u"Hori-center,Top-Bottom fixed", u"水平居中-上、下边距固定", u"水平居中-上、下邊距固定"}},
      {{u"Top-Right fixed", u"右、上边距固定", u"右、上邊距固定"},
       {u"Right fixed,Verti-center", u"右边距固定-垂直居中", u"右邊距固定-垂直居中"},
       {u"Right-Bottom fixed", u"右、下边距固定", u"右、下邊距固定"},
       {u"Right-Top-Bottom fixed", u"右、上、下边距固定", u"右、上、下邊距固定"}},
      {{u"Left-Top-Right fixed", u"左、右、上边距固定", u"左、右、上邊距固定"},
       {u"Left-Right fixed,Verti-center", u"左、右边距固定-垂直居中", u"左、右邊距固定-垂直居中"},
       {u"Left-Right-Bottom fixed", u"左、右、下边距固定", u"左、右、下邊距固定"},
       {u"Client fixed", u"左、右、上、下边距固定", u"左、右、上、下邊距固定"}},
  };
  // Maps each constant by name, so the table does not depend on the enums' numeric values. Any
  // value not tested takes 3, the client row, which keeps the index within the table.
  const int h = horz == chnLeft ? 0 : horz == chnCenter ? 1 : horz == chnRight ? 2 : 3;
  const int v = vert == cvnTop ? 0 : vert == cvnCenter ? 1 : vert == cvnBottom ? 2 : 3;
  // For chnCenter and cvnTop this is rows[1][0]; group 1 then returns "Hori-center,Top fixed" and
  // group 0 its simplified wording.
  const Row& r = rows[h][v];
  return QString::fromUtf16(group == 1 ? r.en : group == 2 ? r.tw : r.zh);
}

// Gives the tail of an item's description according to its page role. The separator belongs to the
// suffix, a comma in English and a hyphen in Chinese, so it can be appended as it is: "Left-Top
// fixed" plus ",Header". vert is consulted for cptHeadFoot only.
QString RoleSuffix(TPRNPageType role, TPRNVertOrient vert, int group) {
  // Empty defaults make a role without a case return an empty string, so appending it changes
  // nothing.
  const char16_t *en = u"", *zh = u"", *tw = u"";
  switch (role) {
    case cptPageNo: en = u",PageNumber", zh = u"-页号", tw = u"-頁號"; break;
    case cptPageCount: en = u",PageCount", zh = u"-页数", tw = u"-頁數"; break;
    case cptMulPage: en = u",MulPage", zh = u"-多页项", tw = u"-多頁項"; break;
    case cptHeadFoot:
      // A top lock means header and a bottom lock footer; any other, such as cvnCenter, gets the
      // combined word. The commas make each branch a single statement, so the unbraced if and else
      // cover all three assignments; with semicolons they would need braces.
      if (vert == cvnTop)
        en = u",Header", zh = u"-页眉", tw = u"-頁眉";
      else if (vert == cvnBottom)
        en = u",Footer", zh = u"-页脚", tw = u"-頁腳";
      else
        en = u",HeaderFooter", zh = u"-眉脚", tw = u"-眉腳";
      break;
    default: break;
  }
  return QString::fromUtf16(group == 1 ? en : group == 2 ? tw : zh);
}

// The names are the same in every language, so no group is taken. 128A and EAN128A are separate
// entries, so names must be compared whole, not by their ending.
const std::vector<QString>& BarCodeTypeNames() {
  // Positions run from 0 for 128A to 25 for PDF417. Inserting a name shifts those behind it, so an
  // index stored elsewhere would change its meaning.
  static const std::vector<QString> names = {
      "128A",  "128B",   "128C",   "128Auto",  "EAN8",     "EAN13",    "EAN128A", "EAN128B", "EAN128C",
      "Code39", "39Extended", "2_5interleaved", "2_5industrial", "2_5matrix", "UPC_A", "UPC_E0", "UPC_E1",
      "UPCsupp2", "UPCsupp5", "Code93", "93Extended", "MSI", "PostNet", "Codabar", "QRCode", "PDF417"};
  return names;
}

// Rows tie a group to its one-based position in the enable text and to the names of its controls,
// packed in one string and parted by blanks. LayoutFor asks for 1, 2 to 8, 9 to 13 and 14 by
// number, so renumbering a row here means changing that code too.
const std::vector<ToolGroupRow>& ToolGroupTable() {
  // The boolean is onInDesign: positions 1 to 13 are on in the design window whatever the text
  // says, and only 14 still follows the text there.
  static const std::vector<ToolGroupRow> rows = {
      {ToolGroup::Move, 1, '1', true, "ToolBarMove EditWidth EditHeight UpDownWidthPanel UpDownHeightPanel PanelLock"},
      {ToolGroup::Color, 2, '1', true, "SpeedColor"},
      {ToolGroup::Font, 3, '1', true, "ComboBoxFont BarComboBox LabelFont"},
      {ToolGroup::Size, 4, '1', true, "EditFontSize LabelSize UpDownFontSizePanel"},
      {ToolGroup::Angle, 5, '1', true, "EditAngle LabelAngle UpDownAnglePanel"},
      {ToolGroup::Style, 6, '1', true, "PanelBIUAL"},
      {ToolGroup::PenStyle, 7, '1', true, "PanelDashDot"},
      {ToolGroup::Align, 8, '1', true, "PanelLRTB"},
      {ToolGroup::Delete, 9, '0', true, "NCtrlDel"},
      {ToolGroup::Header, 10, '0', true, "NHead"},
      {ToolGroup::Footer, 11, '0', true, "NFoot"},
      {ToolGroup::PosLock, 12, '0', true, "NPosFast"},
      {ToolGroup::PageRole, 13, '0', true, "NPagePerty"},
      // The embedded window's close button counts in the design window too.
      {ToolGroup::CloseButton, 14, '1', false, "CloseFormButton"},
  };
  return rows;
}

// Answers on unless something switches the position off. For the setup window and the text "10",
// position 1 is on, 2 is off, and 3 is on because the text ends before it. In the design window
// position 2 is on as well.
bool PositionOn(const QString& enabless, int position, bool design) {
  // The design override is looked up before the text; with design false no row can match and the
  // text alone decides.
  for (const ToolGroupRow& row : ToolGroupTable())
    if (row.position == position && design && row.onInDesign) return true;
  // The range tests come first because at() must not be called outside the text. Only the
  // character '0' means off, so a blank or a letter counts as on; the '0' or '1' in the table row
  // is not consulted.
  return position < 1 || position > enabless.size() || enabless.at(position - 1) != QLatin1Char('0');
}

}  // namespace zvox::design
