#pragma once
// The one place tests fake printers: the printers file of the embedded spooler,
// which it reads again whenever the file changed, so a test's printers take effect at once.
#include <QByteArray>

namespace zvo::test {

// Replaces the embedded spooler's printers file (INI text, see LocalSpooler.h).
void writeEmbeddedPrinters(const QByteArray& ini);
// Removes the printers file: the next use writes the first-use printer again.
void removeEmbeddedPrinters();
// count PDF printers named "P1" .. "Pn", the first the default; none for 0.
QByteArray pdfPrinters(int count);

}  // namespace zvo::test
