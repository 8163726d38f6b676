#include "control/ZvoxTLB.h"

namespace zvox {
namespace {

using zvo::com::MemberInfo;
using zvo::com::MemberKind;
using zvo::com::ParamInfo;
using zvo::com::ParamKind;

constexpr ParamKind V = ParamKind::Variant;
constexpr ParamKind I = ParamKind::I4;
constexpr ParamKind B = ParamKind::BSTR;

MemberInfo prop(const char* name, int dispid, ParamKind kind) {
  return {QString::fromLatin1(name), dispid, MemberKind::Property, {{QStringLiteral("Value"), kind}}, false};
}

MemberInfo method(const char* name, int dispid, std::initializer_list<std::pair<const char*, ParamKind>> params,
                  bool hasResult) {
  MemberInfo m{QString::fromLatin1(name), dispid, MemberKind::Method, {}, hasResult};
  for (const auto& [n, k] : params) m.params.push_back({QString::fromLatin1(n), k});
  return m;
}

}  // namespace


const zvo::com::DispatchTable& IZelvoXTable() {
  static const zvo::com::DispatchTable table(QStringLiteral("IZelvoX"), {
      prop("Caption", -518, B),
      prop("Color", 0xc9, V),
      prop("Border", 0xca, I),
      prop("Inbrowse", 0xcb, V),
      prop("Version", 0xd0, V),
      prop("intVersion", 0xd1, V),
      method("NewPage", 0xd2, {}, true),
      method("NewPageA", 0xd3, {}, true),
      method("PRINT_INIT", 0xe3, {{"strTaskName", V}}, true),
      method("SET_PRINT_PAPER", 0xd4, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strPrintName", V}}, true),
      method("PRINT_INITA", 0xd5, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strPrintTask", V}}, true),
      method("PRINT", 0xd6, {}, true),
      method("PREVIEW", 0xe4, {}, true),
      method("PRINT_SETUP", 0xd7, {}, true),
      method("ADD_PRINT_TEXT", 0xd8, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strContent", V}}, false),
      method("ADD_PRINT_HTML", 0xd9, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strHtml", V}}, false),
      method("SET_PRINT_TEXT_STYLE", 0xda, {{"intItemNO", V}, {"strFontName", V}, {"intSize", I}, {"intBold", I}, {"intItalic", I}, {"intUnderline", I}, {"intAlignment", I}}, false),
      method("ADD_PRINT_HTM", 0xdb, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strHtml", V}}, false),
      method("SET_PRINT_STYLE", 0xdc, {{"strStyleName", V}, {"varStyleValue", V}}, false),
      method("SET_PRINT_STYLEA", 0xdd, {{"varItemNameID", V}, {"strStyleName", V}, {"varStyleValue", V}}, false),
      method("GET_PRINTER_COUNT", 0xde, {}, true),
      method("GET_PRINTER_NAME", 0xdf, {{"intPrinterNO", V}}, true),
      method("SET_PRINTER_INDEX", 0xe0, {{"oIndexOrName", V}}, true),
      method("PRINTA", 0xe1, {}, true),
      method("ADD_PRINT_RECT", 0xe2, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"intLineStyle", V}, {"intLineWidth", V}}, false),
      method("ADD_PRINT_ELLIPSE", 0xe5, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"intLineStyle", V}, {"intLineWidth", V}}, false),
      method("SET_PRINT_TEXT_STYLEA", 0xe6, {{"varItemNO", V}, {"strFontName", V}, {"intSize", V}, {"intBold", V}, {"intItalic", V}, {"intUnderline", V}, {"intAlignment", V}, {"varColor", V}}, false),
      method("ADD_PRINT_ELLIPSEA", 0xe7, {{"intTop", I}, {"intLeft", I}, {"intWidth", I}, {"intHeight", I}, {"intPenStyle", I}, {"intPenWidth", I}, {"intColor", I}}, false),
      method("ADD_PRINT_RECTA", 0xe8, {{"intTop", I}, {"intLeft", I}, {"intWidth", I}, {"intHeight", I}, {"intPenStyle", I}, {"intPenWidth", I}, {"intColor", I}}, false),
      method("PREVIEWA", 0xe9, {}, true),
      method("PRINTB", 0xea, {}, true),
      method("PREVIEWB", 0xeb, {}, true),
      method("SET_PRINT_PROPERTY", 0xec, {{"intItemNO", I}, {"intPageType", I}, {"intHorzOrient", I}, {"intVertOrient", I}}, false),
      method("PRINT_DESIGN", 0xed, {}, true),
      method("ADD_PRINT_DNLINE", 0xee, {{"intTop", I}, {"intLeft", I}, {"intWidth", I}, {"intHeight", I}, {"intPenStyle", I}, {"intPenWidth", I}}, false),
      method("ADD_PRINT_DNLINEA", 0xef, {{"intTop", I}, {"intLeft", I}, {"intWidth", I}, {"intHeight", I}, {"intPenStyle", I}, {"intPenWidth", I}, {"intColor", I}}, false),
      method("ADD_PRINT_UPLINE", 0xf0, {{"intTop", I}, {"intLeft", I}, {"intWidth", I}, {"intHeight", I}, {"intPenStyle", I}, {"intPenWidth", I}}, false),
      method("ADD_PRINT_UPLINEA", 0xf1, {{"intTop", I}, {"intLeft", I}, {"intWidth", I}, {"intHeight", I}, {"intPenStyle", I}, {"intPenWidth", I}, {"intColor", I}}, false),
      method("ADD_PRINT_TEXTA", 0xf2, {{"strItemName", V}, {"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strContent", V}}, false),
      method("ADD_PRINT_HTMLA", 0xf3, {{"strItemName", V}, {"intTop", I}, {"intLeft", I}, {"intWidth", I}, {"intHeight", I}, {"strContent", V}}, false),
      method("SET_PRINT_TEXT_STYLEB", 0xf4, {{"strItemName", V}, {"strFontName", V}, {"intSize", I}, {"intBold", I}, {"intItalic", I}, {"intUnderline", I}, {"intAlignment", I}, {"intColor", I}}, false),
      method("SET_PRINT_PROPERTYA", 0xf5, {{"strItemName", V}, {"intPageType", I}, {"intHorzOrient", I}, {"intVertOrient", I}}, false),
      method("SET_PRINT_PAGESIZE", 0xf6, {{"intOrient", V}, {"oPageWidth", V}, {"oPageHeight", V}, {"strPageName", V}}, false),
      method("SET_PRINTER_INDEXA", 0xf7, {{"oIndexOrName", V}}, true),
      method("ADD_PRINT_SETUP_BKIMG", 0xf8, {{"strContent", V}}, false),
      method("GET_FILE_TEXT", 0xf9, {{"strFileName", V}}, true),
      method("IS_FILE_EXIST", 0xfa, {{"strFileName", V}}, true),
      method("GET_FILE_TIME", 0xfb, {{"strFileName", V}}, true),
      method("WRITE_FILE_TEXT", 0xfc, {{"WriteMode", V}, {"strFileName", V}, {"strText", V}}, true),
      method("GET_PRINT_INIFFNAME", 0xfd, {{"strPrintTaskName", V}}, true),
      method("BURL_HOST", 0xfe, {}, true),
      method("ADD_PRINT_SHAPE", 0xff, {{"intShapeType", V}, {"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"intLineStyle", V}, {"intLineWidth", V}, {"varColor", V}}, false),
      method("ADD_PRINT_LINE", 0x100, {{"oTop1", V}, {"oLeft1", V}, {"oTop2", V}, {"oLeft2", V}, {"intLineStyle", V}, {"intLineWidth", V}}, false),
      method("ADD_PRINT_URL", 0x101, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strURL", V}}, false),
      method("SELECT_PRINTER", 0x102, {}, true),
      method("SET_PRINT_COPIES", 0x103, {{"intCopies", V}}, true),
      method("SET_PREVIEW_MODE", 0x104, {{"intMode", V}}, false),
      method("ADD_PRINT_TABLE", 0x105, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strHtml", V}}, false),
      method("ADD_PRINT_TBURL", 0x106, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strURL", V}}, false),
      method("ADD_PRINT_IMAGE", 0x107, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"strHtml", V}}, false),
      method("SET_PREVIEW_WINDOW", 0x108, {{"intDispMode", V}, {"intToolMode", V}, {"blDirectPrint", V}, {"oWidth", V}, {"oHeight", V}, {"strPButtonCaptoin", V}}, false),
      method("SEND_PRINT_RAWDATA", 0x109, {{"strRawData", V}}, true),
      method("WRITE_PORT_DATA", 0x10a, {{"strPortName", V}, {"strData", V}}, true),
      method("SET_SHOW_MODE", 0x10b, {{"strModeType", V}, {"varModeValue", V}}, true),
      method("READ_PORT_DATA", 0x10d, {{"strPortName", V}}, true),
      method("SET_PRINT_MODE", 0x10e, {{"strModeType", V}, {"varModeValue", V}}, true),
      method("SAVE_TO_FILE", 0x10f, {{"strFileName", V}}, true),
      method("SET_SAVE_MODE", 0x110, {{"varModeName", V}, {"varModeValue", V}}, true),
      method("GET_SYSTEM_INFO", 0x111, {{"InfoType", V}}, true),
      method("ADD_PRINT_BARCODE", 0x112, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"oCodeType", V}, {"oCodeValue", V}}, false),
      method("ADD_PRINT_BARCODEA", 0x113, {{"strItemName", B}, {"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"oCodeType", V}, {"oCodeValue", V}}, false),
      method("ADD_PRINT_CHART", 0x114, {{"oTop", V}, {"oLeft", V}, {"oWidth", V}, {"oHeight", V}, {"oType", V}, {"strHtml", V}}, false),
      method("SHOW_CHART", 0x115, {}, false),
      method("GET_VALUE", 0x116, {{"ValueType", V}, {"ValueIndex", V}}, true),
      method("FACE_IN_OUT", 0x117, {{"oType", V}, {"oSet", V}}, true),
      method("FORMAT", 0x118, {{"oType", V}, {"oValue", V}}, true),
      method("GET_DIALOG_VALUE", 0x119, {{"oType", V}, {"oPreValue", V}}, true),
      method("GET_PAGESIZES_LIST", 0x11a, {{"oPrinterName", V}, {"strSplit", V}}, true),
      method("DO_ACTION", 0x11b, {{"ActName", V}, {"ActValue", V}}, true),  });
  return table;
}

const zvo::com::DispatchTable& IZelvoXEventsTable() {
  static const zvo::com::DispatchTable table(QStringLiteral("IZelvoXEvents"), {
      method("OnActivate", 0xc9, {}, false),
      method("OnClick", 0xca, {}, false),
      method("OnCreate", 0xcb, {}, false),
      method("OnDblClick", 0xcc, {}, false),
      method("OnDestroy", 0xcd, {}, false),
      method("OnDeactivate", 0xce, {}, false),
      method("OnKeyPress", 0xcf, {{"Key", ParamKind::I2Ref}}, false),
      method("OnPaint", 0xd2, {}, false),
      method("OnResize", 0xd0, {}, false),
  });
  return table;
}

}  // namespace zvox
