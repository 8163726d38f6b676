#pragma once
// Argument and length conversion: script lengths in px, pt, mm, cm, in or
// percent, far-edge prefixes, and lengths back to text.
#include <QString>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

namespace zvox {

using zvo::com::Variant;

// Unit codes of a length argument.
enum LengthUnit { luPx = 0, luPt = 1, luMm = 2, luCm = 3, luIn = 4, luPercent = 5 };

bool VarIsEmptyOrNull(const Variant& v);
bool VarIsStrOrNumber(const Variant& v);

TPoSize MakePoSize(int32_t top, int32_t left, int32_t width, int32_t height);
TBDUnit4 MakeBDUnit4(int32_t topC, int32_t leftC, int32_t widthC, int32_t heightC);

int32_t GetValueUnitType(const Variant& v);
// Inches, or the bare percentage for a percent text; an unreadable length
// warns "Invalid Parameter(unit):" and counts as one inch.
double ValueToInches(const Variant& v);
// The percentage times factor, rounded; unreadable warns "Invalid Percent(unit):" and gives 0.
int32_t PercentValueOf(const Variant& v, int32_t factor);
TBDUnit4 GetBDUnit4(const Variant& top, const Variant& left, const Variant& width, const Variant& height);

// Tenths of a display pixel, and display pixels, at a pixel density.
int32_t getDisp960PXs(const Variant& v, int32_t pixelsPerInch);
int32_t getDispPXs(const Variant& v, int32_t pixelsPerInch);

// Puts a "RightMargin:" length in the width and a "BottomMargin:" one in the height.
void SwapFarEdgeArgs(Variant& width, Variant& height);

// A length in tenths of a display pixel as text in a unit; base is the paper
// length that a percentage refers to.
QString FormatLengthWithUnit(int32_t value, int32_t unit, int32_t base, int32_t pixelsPerInch, bool withSuffix);

// Paper lengths: in, cm, mm, pt, px, or a bare number of tenths of a millimetre.
int32_t LengthToMM10(const Variant& v);

// A member's text argument: Null and Empty give an empty text.
QString VarText(const Variant& v);
// A decimal integer with an optional sign and blanks around it; false for anything else.
bool ReadIntegerText(const QString& text, int32_t* out);

// Whole-number rounding of the whole system: halves go to the even neighbour.
int32_t RoundInt(double v);

}  // namespace zvox
