/*
 * Holds the fixed texts and choices of the property dialog as tables that are built on first use
 * and handed out by const reference. The caption and hint tables are keyed by widget object name,
 * while the string lists become the entries of combo boxes. For some lists the dialog works with
 * an entry's position, for others with its text, so the order or the spelling is part of the
 * meaning. The QR version list and its number list describe the same choices and have to be
 * changed together.
 */
#include "design/PropertyDialogTables.h"

namespace zvox::design {

namespace {
// Keeps the rows below short; every row of the caption table uses it.
constexpr TextProperty C = TextProperty::Caption;
}  // namespace

// Each row gives an object name, the property to set and the text in simplified Chinese, English
// and traditional Chinese, in that order. Names such as "RadioGroupBase.text" and
// "RadioGroupBase.other" carry a suffix to give one widget several rows.
const std::vector<CaptionRow>& PropertyCaptionTable() {
  // A text with bars holds one caption per choice, so the three languages need the same number of
  // parts in the same order: "First|Last|Odd|Even|NO:" has five, as do its Chinese forms. The
  // spaces around some tab titles belong to the text.
  static const std::vector<CaptionRow> rows = {
      {"TSetPropertyStyleForm", C, u"设置属性", u"Set property", u"設置屬性:"},
      {"ButtonOK", C, u"确定", u"OK", u"確定"},
      {"ButtonCancel", C, u"取消", u"Cancel", u"取消"},
      {"TabSheetBase", C, u" 基本属性 ", u"Base Property", u" 基本屬性 "},
      {"TabSheetText", C, u" 文本属性 ", u"Text Property", u" 文本屬性 "},
      {"TabSheetIMG", C, u" 图片属性 ", u"Image Property", u" 圖片屬性 "},
      {"TabSheetBarCode", C, u" 条码属性 ", u"BarCode Property", u" 條碼屬性 "},
      {"TabSheetHTML", C, u" URL/HTML ", u" URL/HTML ", u" URL/HTML "},
      {"LabelBase", C, u"对象类型:", u"Item Type:", u"物件類型:"},
      {"LabelItemName", C, u"对象类名:", u"ClassName:", u"項目類名:"},
      {"LabelLinkItem", C, u"关联对象:", u"LinkedItem:", u"關聯項目:"},
      {"LabelTop", C, u"上边距:", u"Top:", u"上邊距:"},
      {"LabelLeft", C, u"左边距:", u"Left:", u"左邊距:"},
      {"LabelWidth", C, u"宽度:", u"Width:", u"寬度:"},
      {"LabelHeight", C, u"高度:", u"Height:", u"高度:"},
      {"LabelHort", C, u"左右位置:", u"HorzOrient:", u"左右位置:"},
      {"LabelVert", C, u"上下位置:", u"VertOrient:", u"上下位置:"},
      {"RadioGroupHort", C, u"左边距固定|右边距固定|水平居中|水平拉伸", u"LeftFixed|RightFixed|H-Center|H-Client",
       u"左邊距固定|右邊距固定|左右居中|左右拉伸"},
      {"RadioGroupVert", C, u"上边距固定|下边距固定|垂直居中|垂直拉伸", u"TopFixed|BottomFixed|V-Center|V-Client",
       u"上邊距固定|下邊距固定|上下居中|上下拉伸"},
      {"RadioGroupBase.text", C, u"普通|眉脚|页号|页数|多页文", u"Normal|HeadFoot|PageNo|PageCount|MulPage",
       u"普通|眉腳|頁號|頁數|多頁文"},
      {"RadioGroupBase.other", C, u"正常打印|每页打印", u"Normal Print|Print every page", u"正常列印|每頁列印"},
      {"CheckBoxPreviewOnly", C, u"仅用来预览(不打印)", u"Preview Only(No Print)", u"僅預覽"},
      {"CheckBoxRepeat", C, u"满页重复", u"Repeat", u"滿頁重復"},
      {"CheckBoxPageIndex", C, u"仅在如下页打印:", u"Only print on these page:", u"僅在如下頁列印:"},
      {"CheckBoxPageUnIndex", C, u"不在如下页打印:", u"Not print on these page:", u"不在如下頁列印:"},
      {"RadioGroupPageIndex", C, u"第一页|最后页|奇数页|偶数页|页:", u"First|Last|Odd|Even|NO:",
       u"第一頁|最後頁|奇數頁|偶數頁|頁:"},
      {"RadioGroupPageUnIndex", C, u"第一页|最后页|奇数页|偶数页|页:", u"First|Last|Odd|Even|NO:",
       u"第一頁|最後頁|奇數頁|偶數頁|頁:"},
      {"LabelLine", C, u"文本行间距:", u"Line Spacing:", u"文本行間距:"},
      {"LabelLetter", C, u"文本字间距:", u"Letter Spacing:", u"文本字間距:"},
      {"LabelTextFrame", C, u"文本框类型:", u"Text Frame:", u"文本框類型:"},
      {"LabelStartPage", C, u"从第", u"From NO.", u"從第"},
      {"LabelStartPage2", C, u"开始打印,页号起始值", u"Print,PageNO Fisrt:", u"開始列印,頁號起始值"},
      {"CheckBoxTextReadOnly", C, u"文本只读(打印维护时)", u"Text ReadOnly(in SETUP)", u"文本唯讀(列印維護時)"},
      {"CheckBoxSpacePatch", C, u"文本尾补空格", u"Text Patched by Space", u"文本尾補空格"},
      {"CheckBoxAlignJustify", C, u"文本两端靠齐", u"Text Align Justify", u"文本兩端靠齊"},
      {"RadioGroupIMG.title", C, u"图片模式:", u"Image Mode:", u"圖片模式:"},
      {"RadioGroupIMG", C, u"原始大小|变形缩放|不变形缩放", u"AutoSize|Stretch|Proportional", u"原始大小|變形縮放|不變形縮放"},
      {"LabelTranstColor", C, u"图片透(底)色:", u"TransparentColor:", u"圖片透(底)色:"},
      {"LabelGroundColor", C, u"底色:", u"GroundColor:", u"底色:"},
      {"BarTransparent", C, u"条码底色透明", u"Transparent", u"條碼底色透明"},
      {"LabelBarCode", C, u"条码值:", u"BarCode Value:", u"條碼值:"},
      {"CheckBoxShowBarText", C, u"条码图含文字", u"Show BarCode Text", u"條碼圖含文字"},
      {"CheckLowPrecision", C, u"也适应低精度输出设备", u"Not Only High-precision Printer", u"也適應低精度輸出設備"},
      {"LabelQrVersion", C, u"QRCode版本:", u"QRCode Version:", u"QRCode版本:"},
      {"LabelQRCodeErrCorrect", C, u"QRCode容错级:", u"QRCode ErrCorrect:", u"QRCode容錯級:"},
      {"LabelPDF417Mode", C, u"压缩模式:", u"Compact Mode:", u"壓縮模式:"},
      {"LabelPDF417H_W", C, u"基条高(×倍):", u"BarHeight(×W):", u"基條高(×倍):"},
      {"CheckBoxPDF417Short", C, u"截短模式", u"Short Mode", u"截短模式"},
      {"LabelPDF417ErrLevel", C, u"容错级别:", u"Error Level:", u"容錯級別:"},
      {"LabelPDF417Cols", C, u"数据列数:", u"Data Columns:", u"數據列數:"},
      {"LabelDataCharset", C, u"数据字符集:", u"Data Charset:", u"數據字元集:"},
      {"loadHTML1", C, u"导入HTML代码...", u"Load HTML Codes ...", u"導入HTML代碼..."},
      {"SelectaIMGFilePath1", C, u"选择图片路径...", u"Select Image File Path...", u"選擇圖片路徑..."},
      {"HTMLsaveAsFile1", C, u"另存到文件...", u"Save As File...", u"另存到文件..."},
  };
  // The table is a function static, so the reference stays valid until the program ends and later
  // calls build nothing. C++ also guarantees that its first construction happens once, even with
  // several threads.
  return rows;
}

// Pairs a widget's object name with the name of a style. The first column has no repeats, but the
// second does: CheckBoxPageIndex, RadioGroupPageIndex and EditPageIndex all lead to "PageIndex",
// since they set parts of one value.
const std::vector<StyleHintRow>& PropertyHintTable() {
  static const std::vector<StyleHintRow> rows = {
      {"RadioGroupBase", "ItemType"},        {"RadioGroupHort", "Horient"},
      {"RadioGroupVert", "Vorient"},         {"EditItemName", "ItemName"},
      {"EditLinkItem", "LinkedItem"},        {"CheckBoxPreviewOnly", "PreviewOnly"},
      {"CheckBoxRepeat", "Repeat"},          {"CheckBoxPageIndex", "PageIndex"},
      {"RadioGroupPageIndex", "PageIndex"},  {"EditPageIndex", "PageIndex"},
      {"CheckBoxPageUnIndex", "PageUnIndex"}, {"RadioGroupPageUnIndex", "PageUnIndex"},
      {"EditPageUnIndex", "PageUnIndex"},    {"EditLine", "LineSpacing"},
      {"EditLetter", "LetterSpacing"},       {"EditStartPage", "NumberStartPage"},
      {"EditStartNumberValue", "StartNumberValue"}, {"ComboBoxTextFrame", "TextFrame"},
      {"CheckBoxTextReadOnly", "ReadOnly"},  {"CheckBoxSpacePatch", "SpacePatch"},
      {"CheckBoxAlignJustify", "AlignJustify"}, {"CheckBoxTextWrap", "Wrap"},
      {"RadioGroupIMG", "Stretch"},          {"CheckBoxTranstColor", "TransColor"},
      {"GroundColorColor", "GroundColor"},   {"ComboBoxQrVersion", "QRCodeVersion"},
      {"ComboBoxQRCodeErrCorrect", "QRCodeErrCorrect"}, {"LabelQRCodeErrCorrect", "QRCodeErrCorrect"},
      {"ComboBoxPDF417Mode", "PDF417EncodeMode"}, {"ComboBoxPDF417ERRLevel", "PDF417ErrorLevel"},
      {"ComboBoxPDF417Cols", "PDF417Columns"}, {"ComboBoxPDF417H_W", "PDF417H_W"},
      {"CheckBoxPDF417Short", "PDF417Short"}, {"ComboBoxDataCharset", "DataCharset"},
      {"CheckBoxHTMLwrap", "Wrap"},
  };
  return rows;
}

// Unit signs are the same in each language, so they have no rows in the caption table. This holds
// for the lists below as well.
const QStringList& UnitEntries() {
  static const QStringList l = {"px", "pt", "mm", "cm", "in", "%"};
  return l;
}
// Fifteen entries, at positions 0 to 14. The names with a leading L repeat the six plain ones in
// the same order, six places further on: "Rect" is at 5 and "LRect" at 11.
const QStringList& TextFrameEntries() {
  static const QStringList l = {"None", "Uper",   "Under",   "Left",     "Right", "Rect", "Ellipse", "LUper",
                                "LUnder", "LLeft", "LRight", "LRect", "LEllipse", "Grid", "Divi"};
  return l;
}
// "Auto" has to stay first, because the dialog treats entry 0 as version 0. The other entries must
// be plain numbers, since their text is converted with toInt.
const QStringList& QrVersionEntries() {
  static const QStringList l = {"Auto", "1", "2", "3", "5", "7", "10", "14"};
  return l;
}
// The same versions as numbers, without "Auto", so each sits one place lower than in
// QrVersionEntries: 10 is at position 5 here and at 6 there. A version added to one list must go
// into the other at the matching place, or loadBarCode selects the wrong entry.
const std::vector<int>& QrVersionValues() {
  static const std::vector<int> v = {1, 2, 3, 5, 7, 10, 14};
  return v;
}
// loadBarCode has the positions 0, 1 and 2 written into its code, so a change of order or a new
// level needs a change there too. The texts must remain bare letters, because they are passed to
// the control unchanged.
const QStringList& QrErrCorrectEntries() {
  static const QStringList l = {"L", "M", "H"};
  return l;
}
// The position is the mode itself and the text is never parsed. The leading digit only shows the
// user the same number.
const QStringList& Pdf417ModeEntries() {
  static const QStringList l = {"0(Auto)", "1(txt)", "2(bin)"};
  return l;
}
// The first entry is level -1, so the dialog subtracts 1 from the position: entry 4 is level 3.
// The count in brackets is 2 to the power of level + 1, which gives 16 for level 3 and 512 for
// level 8.
const QStringList& Pdf417ErrLevelEntries() {
  static const QStringList l = {"-1(Auto)", "0(2byes)",  "1(4byes)",   "2(8byes)",   "3(16byes)",
                                "4(32byes)", "5(64byes)", "6(128byes)", "7(256byes)", "8(512byes)"};
  return l;
}
// The position equals the number of columns, with 0 for automatic, so the list can't skip a number
// without a conversion in the dialog.
const QStringList& Pdf417ColsEntries() {
  static const QStringList l = {"0(Auto)", "1", "2", "3", "4", "5", "6", "7", "8"};
  return l;
}
// As with the columns, the position is the value: "×3" at position 3 passes 3 to SetPDF417H_W. The
// sign before the digit is harmless because the text is not converted to a number.
const QStringList& Pdf417HWEntries() {
  static const QStringList l = {QStringLiteral("0(Auto)"), QStringLiteral("×1"), QStringLiteral("×2"),
                                QStringLiteral("×3"),      QStringLiteral("×4"), QStringLiteral("×5"),
                                QStringLiteral("×6"),      QStringLiteral("×7"), QStringLiteral("×8")};
  return l;
}
// Here the text counts and not the position: loadBarCode looks the name up without regard to case
// and the handler passes the chosen text to SetCharset. Entries can be reordered freely, but a
// changed spelling changes what the item receives.
const QStringList& DataCharsetEntries() {
  static const QStringList l = {"ANSI",         "UTF-8",        "GB2312",       "GBK",          "BIG5",
                                "EUC-JP",       "UTF-7",        "UNICODE",      "UTF-16",       "UTF-16BE",
                                "SHIFT-JIS",    "Windows-874",  "Windows-1250", "Windows-1251", "Windows-1253",
                                "Windows-1254", "Windows-1255", "Windows-1256", "Windows-1257", "Windows-1258"};
  return l;
}

}  // namespace zvox::design
