#pragma once
// The converters from the texts the browser reports (computed styles, inline styles and
// attributes) to the integers a render node keeps: lengths, font sizes and weights, style
// and decoration flags, alignment codes, border styles and widths, integer attributes and
// the border-collapse flag.
//
// Each converter is a pure function: no state, any thread. None throws: a value that cannot
// be read gives the default the caller passes, or the fixed default each one names.
// Numbers are read as scripts write them ("." as the decimal separator). A result that does
// not fit 32 bits counts as unreadable.
//
// The browser of this system reports computed lengths in px, numeric weights and no
// relative font sizes; the keyword, unit and relative-size branches stay for inline style
// and attribute texts, and for values a page writes itself.
#include <QString>
#include <cstdint>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

namespace zvox {

// Horizontal alignment codes (the text drawer's flags).
constexpr int32_t kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2;
// Vertical alignment codes.
constexpr int32_t kVAlignTop = 0, kVAlignCenter = 4, kVAlignBottom = 8;

// Lengths to pixels at ppi: px, in, cm, mm, pt, pc; em and % of a fixed 16 pixels; a bare
// number is pixels. The first unit text found anywhere in the text decides, so "inherit"
// (holding "in") gives the default.
int32_t CssLengthToPx(const zvo::com::Variant& value, int32_t defaultValue, int32_t ppi);

// A font size to a pixel height: keywords and HTML sizes 1 to 7, the relative HTML sizes
// "-1" to "-6" against root, units (rem against root, em and % against parent), "smaller"
// and "larger" against parent, and any other number: 8 or more gives 48. Otherwise 16.
// root and parent are taken as absolute values.
int32_t CssFontSizeToPx(const zvo::com::Variant& value, int32_t ppi, int32_t rootHeight, int32_t parentHeight);

// The weight number: an integer value as it is; "normal" 400, "bold" 600, "lighter" 200,
// compared exactly (untrimmed, case kept); anything else 400.
int32_t CssFontWeight(const zvo::com::Variant& value);

// Adds italic ("italic", "oblique"), strike-out ("strike", "line-through"), underline and
// bold for each of those words found in the text; never removes a flag.
TFontStyles CssFontStyleFlags(const zvo::com::Variant& value, TFontStyles flags);

// "left", "center", "right" (exactly, any case); anything else, justify too, the default.
int32_t CssTextAlign(const QString& text, int32_t defaultCode);

// The first of "top", "bottom", "middle" found in the text; otherwise the default.
int32_t CssVerticalAlign(const QString& text, int32_t defaultCode);

// An integer attribute; the default for a blank or non-integer text.
int32_t AttrToInt(const QString& text, int32_t defaultValue);

// A border style name (any case); sbsInset for anything else, an empty text included.
TBordStyle CssBorderStyle(const QString& text);

// Whether a table's border attribute governs the border widths of a node, and that
// table's border width in pixels.
struct TableBorderState {
  bool governs = false;
  int32_t width = 0;
};

// One side's border width. tagName is the node's (lower case), standardsMode its
// document's, ppi that of the node's drawing canvas font; inlineStyle is the inline border
// style text of that side (empty without one).
int32_t CssBorderWidthToPx(const QString& widthText, TBordStyle style, const QString& inlineStyle,
                           const QString& tagName, bool standardsMode, int32_t ppi, const TableBorderState& table);

// 1 for a text holding "collapse"; the default for an empty value and anything else.
int32_t CssCollapseFlag(const zvo::com::Variant& value, int32_t defaultValue);

}  // namespace zvox
