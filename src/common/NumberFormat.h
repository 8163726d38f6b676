#pragma once
// Numbers written with numeric format codes: "0" digit, "#" optional digit,
// "." decimal point, "," thousands separator, "E+" "E-" exponent, quoted text,
// up to three ";" sections (positive; negative; zero). "." and "," are written.
#include <QString>

namespace zvox {

// An empty format writes the number as the system writes reals. The value must be finite.
QString FormatFloatText(const QString& format, double value);

}  // namespace zvox
