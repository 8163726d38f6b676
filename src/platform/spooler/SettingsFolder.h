#pragma once
#include <QString>

namespace zvo::spooler {

// Where the spooler layer keeps its files: the "spooler" folder of the program's settings tree
// (ProgramFilesDir, then Quillmarsh/Zelvo). Not created here.
QString spoolerSettingsFolder();

// The folder for spool and page files: TMPDIR's folder, else /tmp. Throws
// SpoolerError (Internal) naming TMPDIR when that folder does not exist, so no
// file is ever made elsewhere (a missing TMPDIR would otherwise put it in "/").
QString temporaryFolder();
// A name template for a spool file in that folder: ".../zelvo-spool-XXXXXX" + suffix.
QString spoolFileTemplate(const QString& suffix);

}  // namespace zvo::spooler
