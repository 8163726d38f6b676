#pragma once
#include <QString>

namespace zvo::gdi {

// Points fontconfig at the project's face-name substitutes. Must run before the
// first QGuiApplication is created; an explicit FONTCONFIG_FILE is left alone.
void installFontSubstitutes();

// The folder holding the program's resources: $ZELVO_RESOURCES, else the source tree's.
QString resourceDir();

}  // namespace zvo::gdi
