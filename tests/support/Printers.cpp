/*
 * Writes, removes and composes the printers file in the spooler's settings folder; pdfPrinters
 * only builds the text, which takes effect once passed to writeEmbeddedPrinters.
 */
#include "support/Printers.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "platform/spooler/SettingsFolder.h"

namespace zvo::test {

void writeEmbeddedPrinters(const QByteArray& ini) {
  const QString folder = zvo::spooler::spoolerSettingsFolder();
  QDir().mkpath(folder);
  QFile f(folder + QStringLiteral("/printers.ini"));
  // A short write throws too, so a test cannot go on with half a file.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ini) != ini.size())
    throw std::runtime_error("cannot write the embedded spooler's printers file");
}

void removeEmbeddedPrinters() { QFile::remove(zvo::spooler::spoolerSettingsFolder() + QStringLiteral("/printers.ini")); }

QByteArray pdfPrinters(int count) {
  QByteArray ini = "[Spooler]\n";
  // For 2 the text names P1 as default and lists P1 and P2; for 0 only the Spooler header remains.
  if (count > 0) ini += "Default=P1\n";
  for (int i = 1; i <= count; ++i) ini += "[Printer:P" + QByteArray::number(i) + "]\nKind=pdf\n";
  return ini;
}

}  // namespace zvo::test
