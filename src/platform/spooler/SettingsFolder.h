#pragma once
#include <QString>

namespace zvo::spooler {

// Where the spooler layer keeps its files: the "spooler" folder of the program's settings tree
// (ProgramFilesDir, then Quillmarsh/Zelvo). Not created here.
QString spoolerSettingsFolder();

}  // namespace zvo::spooler
