#pragma once
// Plain GDI values and records: code written for GDI reads naturally against these.
#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

namespace zvo::gdi {

// A colour as GDI keeps it: 0x00BBGGRR.
using ColorRef = std::uint32_t;
constexpr ColorRef rgb(int r, int g, int b) {
  return ColorRef(r & 0xFF) | (ColorRef(g & 0xFF) << 8) | (ColorRef(b & 0xFF) << 16);
}
inline QColor toQColor(ColorRef c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline ColorRef fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

// A GDI rectangle: right and bottom lie outside it, so (0,0,10,10) covers pixels 0..9.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool isEmpty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Pen styles, end caps, joins and type.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
              PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_STYLE_MASK = 0xF;
// At most this many dash and gap lengths in a PS_USERSTYLE pen.
constexpr int kMaxUserStyleEntries = 16;
constexpr int PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00;
constexpr int PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000;
constexpr int PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000;

// Brush styles and hatches.
constexpr int BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;

// Background modes.
constexpr int TRANSPARENT = 1, OPAQUE = 2;

// Text alignment.
constexpr int TA_NOUPDATECP = 0, TA_UPDATECP = 1;
constexpr int TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_HMASK = 6;
constexpr int TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24, TA_VMASK = 24;

// ExtTextOut options.
constexpr int ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4;

// DrawText formats.
constexpr int DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
              DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
              DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000;

// Stretch modes.
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;

// Polygon fill modes.
constexpr int ALTERNATE = 1, WINDING = 2;

// Region combination and world transform changes.
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3;

// Font weights and character sets used by callers.
constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_NORMAL = 400, FW_BOLD = 700, FW_HEAVY = 900;
constexpr int ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SHIFTJIS_CHARSET = 128, GB2312_CHARSET = 134,
              CHINESEBIG5_CHARSET = 136, GREEK_CHARSET = 161, HEBREW_CHARSET = 177, ARABIC_CHARSET = 178,
              RUSSIAN_CHARSET = 204;

// Device capability indices and technologies.
constexpr int TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12,
              LOGPIXELSX = 88, LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111,
              PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113;
constexpr int DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_METAFILE = 5;

struct Pen {
  int style = PS_SOLID;  // style | end cap | join | type
  int width = 0;         // logical units; 0 is one device pixel whatever the transform
  ColorRef color = 0;
  // PS_USERSTYLE: dash, gap, dash, ... lengths in logical units (a geometric pen's), so the
  // pattern scales with the drawing as the width does.
  std::vector<int> userStyle = {};
  friend bool operator==(const Pen&, const Pen&) = default;
};

// GDI's dash and gap lengths of a cosmetic pen's style, in device pixels; empty for a style
// drawn without gaps.
inline std::vector<int> cosmeticDashes(int style) {
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

struct Brush {
  int style = BS_SOLID;
  ColorRef color = rgb(255, 255, 255);
  int hatch = HS_HORIZONTAL;
  friend bool operator==(const Brush&, const Brush&) = default;
};

struct LogFont {
  int height = 0;       // < 0: character height, > 0: cell height, 0: default
  int escapement = 0;   // tenths of a degree, counter-clockwise
  int orientation = 0;
  int weight = FW_DONTCARE;
  bool italic = false, underline = false, strikeOut = false;
  int charSet = DEFAULT_CHARSET;
  QString faceName;
  friend bool operator==(const LogFont&, const LogFont&) = default;
};

struct TextMetrics {
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0, weight = FW_NORMAL;
  bool italic = false, underlined = false, struckOut = false;
  int charSet = DEFAULT_CHARSET;
};

}  // namespace zvo::gdi
