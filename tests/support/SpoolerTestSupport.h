#pragma once
// Helpers of the spooler tests: real tools (poppler, CUPS clients) and pages that can be told
// apart when read back.
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/spooler/Document.h"
#include "support/Tools.h"

namespace zvo::spooler::test {

using zvo::test::runTool;
using zvo::test::ToolResult;

// poppler-utils
int pdfPageCount(const QString& pdf);
QSizeF pdfPageSizePoints(const QString& pdf, int page);
QImage renderPdfPage(const QString& pdf, int page, int dpi);
QString pdfPageText(const QString& pdf, int page);

// Page n shows the text "Page n" and a filled square in cell n (1 to 6, three across, two
// down) of its printable area.
Document::PagePainter markerPage(int n);
// The cell whose square a rendered page shows, 0 when none is dark. The image is the whole
// paper; printable gives the printable area's place on it in the image's pixels.
int markerOf(const QImage& page, const QRect& printable);

// Device settings asking for a paper code (with a custom size in tenths of a millimetre when
// the code is the custom one) in an orientation.
inline DeviceSettings paperSettings(int code, int orientation = Orientation::Portrait, int w = 0, int l = 0) {
  DeviceSettings s;
  s.paperCode = code;
  s.orientation = orientation;
  s.paperWidthMM10 = w;
  s.paperLengthMM10 = l;
  return s;
}

// Tries the condition up to tries times, 25 ms apart.
bool eventually(const std::function<bool()>& condition, int tries = 400);

QByteArray readFile(const QString& path);

}  // namespace zvo::spooler::test
