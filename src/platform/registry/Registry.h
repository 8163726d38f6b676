#pragma once
#include <QString>

namespace zvo::registry {

// Reads a string value under the local machine's root. Key paths and value names compare without
// case; the key path's leading backslash is optional. There is no store behind it: the one value
// the system asks for is ProgramFilesDir under "\Software\Microsoft\Windows\CurrentVersion",
// which answers $ZELVO_PROGRAM_FILES, else $XDG_DATA_HOME, else ~/.local/share (empty variables
// count as unset). Any other value is not found: an empty text and *found = false.
QString readValue(const QString& keyPath, const QString& name, bool* found = nullptr);

}  // namespace zvo::registry
