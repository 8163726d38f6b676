/*
 * Reads printed PDFs back through the poppler tools and makes pages that can be recognised
 * afterwards. markerPage and markerOf are two halves of one check: both place the squares with
 * cellOf, so a change to its geometry keeps them in step. The PDF helpers go through runTool and
 * report failure by their return value, so callers must compare it.
 */
#include "support/SpoolerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace zvo::spooler::test {

int pdfPageCount(const QString& pdf) {
  const ToolResult r = runTool(QStringLiteral("pdfinfo"), {pdf});
  // MultilineOption lets ^ match at the start of any line, since the page count is not on the
  // first line of the output.
  const auto m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                     .match(QString::fromUtf8(r.out));
  return r.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSizePoints(const QString& pdf, int page) {
  const ToolResult r = runTool(QStringLiteral("pdfinfo"),
                               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
  // The " x " and "pts" keep a file size line, which is given in bytes, from matching.
  const auto m = QRegularExpression(QStringLiteral("size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(QString::fromUtf8(r.out));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QImage renderPdfPage(const QString& pdf, int page, int dpi) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("page"));
  // With -singlefile the tool adds no page number to the name, so the picture is exactly base plus
  // ".png". It is loaded before dir goes out of scope and removes it.
  const ToolResult r = runTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, base});
  if (r.exitCode != 0) return {};
  return QImage(base + QStringLiteral(".png"));
}

QString pdfPageText(const QString& pdf, int page) {
  const ToolResult r = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                             QStringLiteral("-l"), QString::number(page), pdf,
                                                             QStringLiteral("-")});
  return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

namespace {
// Cells count from 1, row by row. For a 600 x 400 area at the origin, n = 5 gives w = h = 200, col
// 1 and row 1, so the square is 100 x 100 at (250, 250).
QRect cellOf(const QRect& area, int n) {
  const int w = area.width() / 3;
  const int h = area.height() / 2;
  const int col = (n - 1) % 3;
  const int row = (n - 1) / 3;
  // The square fills the middle half of its cell.
  return QRect(area.left() + col * w + w / 4, area.top() + row * h + h / 4, w / 2, h / 2);
}
}  // namespace

Document::PagePainter markerPage(int n) {
  // n is captured by value because the painter runs after markerPage has returned.
  return [n](QPainter& painter, const QRect& printable) {
    painter.fillRect(cellOf(printable, n), Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(printable.width() / 20, printable.height() / 20 + painter.fontMetrics().ascent()),
                     QStringLiteral("Page %1").arg(n));
  };
}

int markerOf(const QImage& page, const QRect& printable) {
  int best = 0;
  for (int n = 1; n <= 6; ++n) {
    // Two pixels come off each side so that blurred or rounded edges do not count against the
    // square.
    const QRect c = cellOf(printable, n).adjusted(2, 2, -2, -2);
    if (c.isEmpty()) continue;
    long dark = 0, all = 0;
    for (int y = c.top(); y <= c.bottom(); ++y)
      for (int x = c.left(); x <= c.right(); ++x, ++all)
        if (page.valid(x, y) && qGray(page.pixel(x, y)) < 64) ++dark;
    // More than nine tenths must be dark: of 96 x 96 = 9216 pixels, at least 8295. Pixels outside
    // the image count as not dark.
    if (all > 0 && dark * 10 > all * 9) {
      if (best != 0) return -1;  // two squares: not one marker page
      best = n;
    }
  }
  return best;
}

// The default 400 tries sleep for 10 s in all, with one last test after the final sleep. The sleep
// blocks this thread and runs no events, so a condition that waits for events must process them
// itself.
bool eventually(const std::function<bool()>& condition, int tries) {
  for (int i = 0; i < tries; ++i) {
    if (condition()) return true;
    QThread::msleep(25);
  }
  return condition();
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace zvo::spooler::test
