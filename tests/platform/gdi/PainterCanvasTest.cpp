// What one drawing leaves on the painter must not change the next one: a run of drawings,
// each in its own cell and between SaveDC and RestoreDC as a page's items are, comes out
// exactly as the drawings made one by one on fresh pages, on an image and in a PDF page as
// poppler draws it.
#include <gtest/gtest.h>

#include <QDir>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QPainter>
#include <functional>
#include <vector>

#include "support/InkProbes.h"
#include "support/LogFonts.h"
#include "support/Tools.h"

using namespace zvo::gdi;
using namespace zvo::test;

namespace {

constexpr int kCell = 150, kColumns = 4, kRows = 4;

LogFont arial(int height, int escapement = 0) { return logFont(QStringLiteral("Arial"), height, escapement); }

QImage checker() {
  QImage image(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(200, 30, 30) : qRgb(20, 20, 120));
  return image;
}

// One drawing, its cell's top left corner given.
using Draw = std::function<void(Canvas&, int x, int y)>;

const std::vector<Draw>& drawings() {
  static const std::vector<Draw> list = {
      // 1 a plain run
      [](Canvas& c, int x, int y) {
        c.setFont(arial(-28));
        c.setBkMode(TRANSPARENT);
        c.textOut(x + 5, y + 20, QStringLiteral("Hag 1"));
      },
      // 2 a run on an opaque background
      [](Canvas& c, int x, int y) {
        c.setFont(arial(-24));
        c.setBkMode(OPAQUE);
        c.setBkColor(rgb(190, 190, 190));
        c.setTextColor(rgb(0, 90, 0));
        c.textOut(x + 5, y + 30, QStringLiteral("Back 2"));
      },
      // 3 a clipped run with an opaque box that cuts its glyphs
      [](Canvas& c, int x, int y) {
        c.setFont(arial(-40));
        c.setBkColor(rgb(230, 210, 120));
        const Rect box{x + 10, y + 30, x + 120, y + 55};
        c.extTextOut(x + 5, y + 20, ETO_CLIPPED | ETO_OPAQUE, &box, QStringLiteral("Clip 3"));
      },
      // 4 a turned run
      [](Canvas& c, int x, int y) {
        c.setFont(arial(-24, 450));
        c.setBkMode(TRANSPARENT);
        c.textOut(x + 20, y + 120, QStringLiteral("Turn 4"));
      },
      // 5 underlined and struck out
      [](Canvas& c, int x, int y) {
        LogFont f = arial(-26);
        f.underline = f.strikeOut = true;
        c.setFont(f);
        c.setBkMode(TRANSPARENT);
        c.setTextColor(rgb(150, 0, 0));
        c.textOut(x + 5, y + 40, QStringLiteral("Line 5"));
      },
      // 6 a dashed cosmetic line over an opaque background
      [](Canvas& c, int x, int y) {
        c.setPen(Pen{PS_DASH, 0, rgb(0, 0, 200)});
        c.setBkMode(OPAQUE);
        c.setBkColor(rgb(250, 180, 180));
        c.moveTo(x + 5, y + 70);
        c.lineTo(x + 140, y + 75);
      },
      // 7 a wide line
      [](Canvas& c, int x, int y) {
        c.setPen(Pen{PS_SOLID, 5, rgb(0, 120, 120)});
        c.moveTo(x + 10, y + 10);
        c.lineTo(x + 130, y + 130);
      },
      // 8 a hatched rectangle
      [](Canvas& c, int x, int y) {
        c.setPen(Pen{PS_SOLID, 1, rgb(0, 0, 0)});
        c.setBrush(Brush{BS_HATCHED, rgb(120, 0, 120), HS_CROSS});
        c.rectangle({x + 10, y + 10, x + 130, y + 100});
      },
      // 9 an ellipse
      [](Canvas& c, int x, int y) {
        c.setPen(Pen{PS_SOLID, 2, rgb(200, 100, 0)});
        c.setBrush(Brush{BS_SOLID, rgb(255, 240, 200)});
        c.ellipse({x + 10, y + 20, x + 140, y + 120});
      },
      // 10 a stretched bitmap
      [](Canvas& c, int x, int y) { c.stretchBlt({x + 10, y + 10, x + 90, y + 90}, checker(), {0, 0, 4, 4}); },
      // 11 a run under a scaled world
      [](Canvas& c, int x, int y) {
        QTransform t;
        t.translate(x, y);
        t.scale(1.5, 1.5);
        c.setWorldTransform(t);
        c.setFont(arial(-16));
        c.setBkMode(TRANSPARENT);
        c.textOut(4, 20, QStringLiteral("World 11"));
      },
      // 12 a run cut by a clip region
      [](Canvas& c, int x, int y) {
        c.selectClipRegion(QRegion(x, y, 70, kCell));
        c.setFont(arial(-30));
        c.setBkMode(TRANSPARENT);
        c.textOut(x + 5, y + 40, QStringLiteral("Region 12"));
      },
      // 13 a run after a line, in one drawing
      [](Canvas& c, int x, int y) {
        c.setPen(Pen{PS_DOT, 0, rgb(0, 0, 0)});
        c.moveTo(x + 5, y + 100);
        c.lineTo(x + 140, y + 100);
        c.setFont(arial(-22));
        c.setBkMode(TRANSPARENT);
        c.textOut(x + 5, y + 60, QStringLiteral("After 13"));
        c.moveTo(x + 5, y + 110);
        c.lineTo(x + 140, y + 110);
      },
  };
  return list;
}

QPoint cellOf(size_t i) { return {int(i % kColumns) * kCell, int(i / kColumns) * kCell}; }

// Draws the chosen drawings on one canvas, each between SaveDC and RestoreDC.
void drawSome(Canvas& c, const std::vector<size_t>& which) {
  for (size_t i : which) {
    const int level = c.saveDC();
    drawings()[i](c, cellOf(i).x(), cellOf(i).y());
    c.restoreDC(level);
  }
}

// The darkest of the pixels, channel by channel: drawings in separate cells combined.
void darken(QImage& into, const QImage& from) {
  ASSERT_EQ(into.size(), from.size());
  for (int y = 0; y < into.height(); ++y)
    for (int x = 0; x < into.width(); ++x) {
      const QRgb a = into.pixel(x, y), b = from.pixel(x, y);
      into.setPixel(x, y, qRgb(std::min(qRed(a), qRed(b)), std::min(qGreen(a), qGreen(b)), std::min(qBlue(a), qBlue(b))));
    }
}

std::vector<size_t> all() {
  std::vector<size_t> out(drawings().size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = i;
  return out;
}

// The orders of the run (0-based drawings): each drawing after a text run and after a shape.
const std::vector<std::vector<size_t>> kOrders = {
    /* 1 */ all(),
    /* 2 */ {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    /* 3 */ {0, 5, 1, 6, 2, 7, 3, 8, 4, 9, 10, 11, 12},
    /* 4 */ {5, 0, 6, 1, 7, 2, 8, 3, 9, 4, 12, 10, 11},
};

// The first pixel where two images differ, as text (empty when they are the same).
std::string firstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y) + " (cell " +
               std::to_string(y / kCell * kColumns + x / kCell + 1) + ")";
  return {};
}

TEST(PainterCanvasState, DrawingsInARunComeOutAsDrawnAlone) {
  const int w = kColumns * kCell, h = kRows * kCell;
  QImage alone = whiteImage(w, h);
  for (size_t i : all()) {
    const QImage one = drawn(w, h, [&](Canvas& c) { drawSome(c, {i}); });
    EXPECT_FALSE(inkBounds(one).isNull()) << "drawing " << i + 1 << " left no ink";
    darken(alone, one);
  }
  for (size_t row = 0; row < kOrders.size(); ++row) {
    const QImage together = drawn(w, h, [&](Canvas& c) { drawSome(c, kOrders[row]); });
    EXPECT_EQ(firstDifference(together, alone), "") << "order " << row + 1;
  }
}

// The page in a PDF at 300 ppi and poppler's picture of it at the same resolution.
QImage pdfPage(const QString& folder, const QString& name, const std::vector<size_t>& which) {
  const QString pdf = QDir(folder).filePath(name + QStringLiteral(".pdf"));
  {
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(kColumns * kCell / 300.0 * 25.4, kRows * kCell / 300.0 * 25.4),
                                 QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QSize size(kColumns * kCell, kRows * kCell);
    PainterCanvas canvas(writer, DeviceInfo::printer(size, 300, 300, size, QPoint(0, 0)));
    drawSome(canvas, which);
  }
  const QString stem = QDir(folder).filePath(name);
  const ToolResult r = runTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, stem});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

TEST(PainterCanvasState, DrawingsInAPdfRunComeOutAsDrawnAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage alone;
  for (size_t i : all()) {
    const QImage one = pdfPage(dir.path(), QStringLiteral("alone-%1").arg(i), {i});
    ASSERT_FALSE(one.isNull());
    if (alone.isNull()) alone = whiteImage(one.width(), one.height());
    EXPECT_FALSE(inkBounds(one).isNull()) << "drawing " << i + 1 << " left no ink";
    darken(alone, one);
  }
  for (size_t row = 0; row < kOrders.size(); ++row) {
    const QImage together = pdfPage(dir.path(), QStringLiteral("together-%1").arg(row), kOrders[row]);
    EXPECT_EQ(firstDifference(together, alone), "") << "order " << row + 1;
  }
}


// ---- over a PDF the canvas gives the painter only what changes the page

// Steps of a page, each setting all it draws with, so that it can also be drawn alone.
using Step = std::function<void(Canvas&)>;

Step run(int x, int y, const QString& text, int height = -24, ColorRef color = rgb(0, 0, 0)) {
  return [=](Canvas& c) {
    c.setFont(arial(height));
    c.setBkMode(TRANSPARENT);
    c.setTextColor(color);
    c.textOut(x, y, text);
  };
}

Step box(const Rect& r, ColorRef color) {
  return [=](Canvas& c) { c.fillRect(r, Brush{BS_SOLID, color}); };
}

Step clipped(const QRegion& region, Step inner) {
  return [=](Canvas& c) {
    c.selectClipRegion(region);
    inner(c);
  };
}

struct PdfCase {
  const char* what;
  std::vector<Step> steps;
};

// The page drawn on one canvas over the job's painter, or with a canvas per step (each one
// done before the next begins).
void drawPage(QPainter& painter, const PdfCase& c, bool canvasPerStep) {
  const QSize size(kColumns * kCell, kRows * kCell);
  const DeviceInfo device = DeviceInfo::printer(size, 300, 300, size, QPoint(0, 0));
  if (canvasPerStep) {
    for (const Step& step : c.steps) {
      PainterCanvas canvas(painter, device);
      step(canvas);
    }
    return;
  }
  PainterCanvas canvas(painter, device);
  for (const Step& step : c.steps) {
    const int level = canvas.saveDC();
    step(canvas);
    canvas.restoreDC(level);
  }
}

const std::vector<PdfCase>& pdfCases() {
  static const std::vector<PdfCase> list = {
      /* 1 */ {"runs in a row in one face and colour",
               {run(10, 10, QStringLiteral("One")), run(120, 10, QStringLiteral("two")), run(10, 60, QStringLiteral("three"))}},
      /* 2 */ {"a fill over the runs before it, then a run over the fill",
               {run(10, 10, QStringLiteral("Under")), run(10, 50, QStringLiteral("under")), box({20, 20, 200, 70}, rgb(40, 160, 40)),
                run(30, 30, QStringLiteral("Over"), -24, rgb(255, 255, 255))}},
      /* 3 */ {"runs changing colour and size",
               {run(10, 10, QStringLiteral("Red"), -24, rgb(200, 0, 0)), run(10, 50, QStringLiteral("Blue"), -24, rgb(0, 0, 200)),
                run(10, 90, QStringLiteral("Big"), -40, rgb(0, 0, 200)), run(10, 150, QStringLiteral("Small"), -14, rgb(0, 0, 200))}},
      /* 4 */ {"a character the face lacks between runs",
               {run(10, 10, QStringLiteral("Before")), run(10, 60, QString::fromUtf8("A\xe4\xb8\xad" "B")), run(10, 110, QStringLiteral("After"))}},
      /* 5 */ {"fills of one colour in a row, between runs",
               {box({10, 10, 60, 60}, rgb(0, 0, 0)), box({70, 10, 120, 60}, rgb(0, 0, 0)), run(10, 70, QStringLiteral("Mid")),
                box({130, 10, 180, 60}, rgb(0, 0, 0)), box({190, 10, 240, 60}, rgb(90, 90, 90)), box({250, 10, 300, 60}, rgb(0, 0, 0))}},
      /* 6 */ {"the same clip again and a clip taken away",
               {clipped(QRegion(0, 0, 60, 200), run(10, 10, QStringLiteral("Clipped"), -40)),
                clipped(QRegion(0, 0, 60, 200), run(10, 80, QStringLiteral("Clipped"), -40)), run(10, 150, QStringLiteral("Whole"), -40)}},
  };
  return list;
}

// The two pages of a case (one canvas, a canvas per step) as poppler draws them.
std::pair<QImage, QImage> pdfPages(const QString& folder, size_t row, QString* text = nullptr) {
  const QString pdf = QDir(folder).filePath(QStringLiteral("case-%1.pdf").arg(row));
  {
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(kColumns * kCell / 300.0 * 25.4, kRows * kCell / 300.0 * 25.4),
                                 QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    drawPage(painter, pdfCases()[row], false);
    writer.newPage();
    drawPage(painter, pdfCases()[row], true);
  }
  const QString stem = QDir(folder).filePath(QStringLiteral("case-%1").arg(row));
  const ToolResult r = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                            QStringLiteral("-png"), pdf, stem});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  if (text) {
    const ToolResult t = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    *text = QString::fromUtf8(t.out);
  }
  auto page = [&](int n) { return QImage(stem + QStringLiteral("-%1.png").arg(n)).convertToFormat(QImage::Format_RGB32); };
  return {page(1), page(2)};
}

TEST(PainterCanvasPdf, OneCanvasDrawsThePageAsACanvasPerStep) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (size_t row = 0; row < pdfCases().size(); ++row) {
    QString text;
    const auto [together, apart] = pdfPages(dir.path(), row, &text);
    ASSERT_FALSE(together.isNull()) << row + 1;
    EXPECT_FALSE(inkBounds(together).isNull()) << row + 1;
    EXPECT_EQ(firstDifference(together, apart), "") << "case " << row + 1 << ": " << pdfCases()[row].what;
    // Both pages give the same text.
    const QStringList pages = text.split(QChar(u'\f'));
    ASSERT_GE(pages.size(), 2) << row + 1;
    EXPECT_EQ(pages[0], pages[1]) << "case " << row + 1;
  }
}

// The text objects (BT ... ET) and the colours of fills (scn) written in each page's
// content, read back by python's zlib.
std::vector<std::pair<int, int>> contentCounts(const QString& pdf) {
  const QString script = QStringLiteral(
      "import re,sys,zlib\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "for m in re.finditer(rb'stream\\r?\\n',d):\n"
      "  e=d.find(b'endstream',m.end())\n"
      "  try: s=zlib.decompress(d[m.end():e])\n"
      "  except Exception: continue\n"
      "  if b'Tm' in s or b' f' in s: print(len(re.findall(rb'^BT$',s,re.M)), len(re.findall(rb' scn$',s,re.M)))\n");
  const ToolResult r = runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, pdf});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  std::vector<std::pair<int, int>> out;
  for (const QByteArray& line : r.out.split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() == 2) out.emplace_back(f[0].toInt(), f[1].toInt());
  }
  return out;
}

TEST(PainterCanvasPdf, RunsInARowAndFillsOfOneColourAreWrittenOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Want {
    size_t row;
    int textObjects, colours;  // on the page of one canvas
  };
  // 1: three runs, one text object (its colour inside it). 5: of the six fills the second
  // black one takes the colour already written; the run writes its own.
  const Want wants[] = {{0, 1, 1}, {4, 1, 5}};
  for (const Want& w : wants) {
    pdfPages(dir.path(), w.row);
    const auto counts = contentCounts(QDir(dir.path()).filePath(QStringLiteral("case-%1.pdf").arg(w.row)));
    ASSERT_EQ(counts.size(), 2u) << w.row + 1;
    EXPECT_EQ(counts[0].first, w.textObjects) << "case " << w.row + 1;
    EXPECT_EQ(counts[0].second, w.colours) << "case " << w.row + 1;
    EXPECT_LE(counts[0].first, counts[1].first) << "case " << w.row + 1;
  }
}

}  // namespace
