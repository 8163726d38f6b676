#pragma once
// Symbols drawn the way the readers want them: on white, at a whole number of pixels per
// narrow module, with a margin of ten modules on every side.
#include <QImage>
#include <functional>
#include <QString>
#include <ostream>

#include "codes/LinearCodes.h"
#include "platform/gdi/Canvas.h"

namespace zvo::codes::test {

// Narrow modules of the record's symbol (0 when it cannot be encoded).
int symbolModules(const TBarCode& code);
// The symbol at px pixels per narrow module, bars of barModules modules, no text unless the
// record asks for it; turned by code.Angle about its origin, the image fitting it.
QImage renderLinear(TBarCode code, int px = 2, int barModules = 40);
// Module string as 0/1 at one pixel per narrow module, trailing spaces dropped.
QString moduleBits(const TBarCode& code);

// Drawn into an enhanced metafile for a 600 ppi device, then played back onto a white image
// of the picture's size: the road every page and the item's own painting take.
QImage throughMetafile(QSize size, const std::function<void(zvo::gdi::Canvas&)>& draw);

}  // namespace zvo::codes::test

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
