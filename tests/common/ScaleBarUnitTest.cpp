// The millimetre rulers: tick units, numbering, the unit text, repaints and
// the cursor line, checked on rendered pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "common/ScaleBarUnit.h"
#include "support/Widgets.h"

using namespace zvox;

namespace {

// Renders rulers inside a coloured host and compares single pixels and whole text cells with what
// the tick layout predicts. Rig builds the host and its ruler, the tests set scale, zero position
// or colours, and the picture is then read back. Tick positions follow from zero position plus
// millimetres times pixels per millimetre, so the expected numbers can be worked out by hand. Text
// is checked by drawing the same string with the same font into a cell and laying it over the
// picture. The last tests turn to repaint counts and to the cursor line, a child widget that moves
// with the mouse.
const QColor kHost(200, 220, 240), kGrey(128, 128, 128);

// The host is sized and coloured before the ruler is created, because the ruler takes the host's
// size at creation. The host owns the ruler, so bar is valid only as long as the host lives.
struct Rig {
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
  TScaleBar* bar = nullptr;
  Rig(int w, int h, bool horizontal = true) {
    host->resize(w, h);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, kHost);
    host->setPalette(pal);
    bar = new TScaleBar(host.get());
    bar->SetIsHorizonBar(horizontal);
  }
  QImage render() const {
    QImage img(host->size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    host->render(&img);
    return img;
  }
};

QColor px(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

// Must match the font the ruler draws with, as the cell comparisons are exact.
QFont rulerFont(const TScaleBar& bar) {
  QFont f = bar.font();
  f.setPointSize(7);
  return f;
}

// A text cell as the ruler writes it: opaque background, ink in the front colour.
QImage textCell(const QFont& font, const QString& text, const QColor& back, const QColor& front) {
  const QFontMetrics fm(font);
  QImage cell(fm.horizontalAdvance(text), fm.height(), QImage::Format_RGB32);
  cell.fill(back);
  QPainter p(&cell);
  p.setFont(font);
  p.setPen(front);
  // drawText takes the baseline, so the ascent puts the top of the text on row 0 of the cell.
  p.drawText(QPoint(0, fm.ascent()), text);
  return cell;
}

// Pixels of the cell placed at (x0, y0) that lie inside img and differ from it.
int cellMismatches(const QImage& img, const QImage& cell, int x0, int y0) {
  int bad = 0;
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x) {
      const int ix = x0 + x, iy = y0 + y;
      // Cell pixels beyond the picture are skipped, so a cell placed at y = -1 is compared without
      // its top row. A cell wholly outside would report 0.
      if (ix < 0 || iy < 0 || ix >= img.width() || iy >= img.height()) continue;
      if (img.pixel(ix, iy) != cell.pixel(x, y)) ++bad;
    }
  return bad;
}

using zvo::test::settle;

using PaintCounter = zvo::test::PaintLog;

}  // namespace

TEST(ScaleBar, CreationDefaults) {
  Rig rig(300, 30);
  TScaleBar& bar = *rig.bar;
  EXPECT_EQ(bar.geometry(), QRect(0, 0, 300, 30));
  EXPECT_TRUE(bar.IsHorizonBar());
  EXPECT_EQ(bar.ZeroPos(), 0);
  // An inch is 25.4 mm, so at 96 dpi the default scale is about 3.78 pixels per millimetre.
  EXPECT_DOUBLE_EQ(bar.PixelsPerMM(), bar.logicalDpiY() / 25.4);
  EXPECT_EQ(bar.BackColor(), 0x20000000);
  // 8421504 is 0x808080, the same grey as kGrey; the cursor line's 0x404040 is half of it in each
  // channel.
  EXPECT_EQ(bar.FrontColor(), 8421504);
  ASSERT_TRUE(bar.CurLine);
  EXPECT_EQ(bar.CurLine->parentWidget(), &bar);
  EXPECT_TRUE(bar.CurLine->isHidden());
  EXPECT_TRUE(bar.CurLine->Transparent());
  EXPECT_EQ(bar.CurLine->clLineColor, 0x404040);
}

TEST(ScaleBar, FollowsTheParentsSize) {
  Rig rig(300, 30);
  // Qt holds back resize events for a hidden widget, so the host is shown before it is resized.
  rig.host->show();
  rig.host->resize(420, 25);
  settle();
  EXPECT_EQ(rig.bar->geometry(), QRect(0, 0, 420, 25));
}

TEST(ScaleBar, PixelsPerMMNeverBelowOne) {
  struct Case { double in, stored; };
  for (const Case& tc : {Case{0.5, 1}, Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{1.5, 1.5}, Case{40, 40}}) {
    Rig rig(100, 30);
    rig.bar->SetPixelsPerMM(tc.in);
    EXPECT_DOUBLE_EQ(rig.bar->PixelsPerMM(), tc.stored) << tc.in;
  }
}

// Horizontal ruler 400 x 30: numbered ticks run the full height, middle ticks from
// row 10, small ticks from row 20; the bottom row is a line.
TEST(ScaleBar, HorizontalTickUnitsAndNumbers) {
  struct Case {
    double ppm;
    int zero;
    std::vector<int> ticks;  // the first ticks drawn, in order
    const char* kinds;       // N numbered, M middle, s small
    int numberedAt;
    const char* number;
  };
  // The millimetres per tick depend on the scale: 1 at 3.78 and 10, 0.1 at 40, and 3 at 1.
  // Positions are cut to whole pixels, so at 3.78 the fifth tick, 18.9, lands on 18. A scale of
  // 0.25 is raised to 1 and gives the same ticks as 1. With zero at 55, x = 5 is -5 mm, a middle
  // tick, and x = 155 is 100 / 10 = 10 mm.
  const Case cases[] = {
      {3.78, 0, {0, 3, 7, 11, 15, 18, 22, 26, 30, 34, 37}, "NssssMssssN", 37, "10"},
      {40, 0, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40}, "NssssMssssN", 40, "1"},
      {1, 0, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, "NssssMssssN", 30, "30"},
      {0.25, 0, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, "NssssMssssN", 60, "60"},
      {10, 55, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105}, "MssssNssssM", 55, "0"},
      {10, 55, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105}, "MssssNssssM", 155, "10"},
      {10, 155, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105}, "MssssNssssM", 55, "-10"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << "ppm " << tc.ppm << " zero " << tc.zero << " at " << tc.numberedAt);
    Rig rig(400, 30);
    rig.bar->SetPixelsPerMM(tc.ppm);
    rig.bar->SetZeroPos(tc.zero);
    const QImage img = rig.render();
    // Painting has replaced the stored back colour with the host's. The value keeps red in the
    // lowest byte, then green, then blue.
    EXPECT_EQ(rig.bar->BackColor(), kHost.red() | kHost.green() << 8 | kHost.blue() << 16);
    // Row 28 carries every tick and nothing else up to the last listed one.
    for (int x = 0; x <= tc.ticks.back(); ++x) {
      const bool tick = std::find(tc.ticks.begin(), tc.ticks.end(), x) != tc.ticks.end();
      EXPECT_EQ(px(img, x, 28), tick ? kGrey : kHost) << "x " << x;
    }
    for (size_t i = 0; i < tc.ticks.size(); ++i) {
      const int x = tc.ticks[i];
      const char kind = tc.kinds[i];
      // Rows are read in pairs on both sides of each start: 19 and 20 for small ticks, 9 and 10
      // for middle ones. A tick starting one row too early or too late fails.
      EXPECT_EQ(px(img, x, 19), kind == 's' ? kHost : kGrey) << "x " << x;
      EXPECT_EQ(px(img, x, 20), kGrey) << "x " << x;
      EXPECT_EQ(px(img, x, 10), kind == 's' ? kHost : kGrey) << "x " << x;
      EXPECT_EQ(px(img, x, 9), kind == 'N' ? kGrey : kHost) << "x " << x;
      if (kind == 'N') {
        EXPECT_EQ(px(img, x, 0), kGrey) << "x " << x;
      }
    }
    for (int x = 0; x < 400; ++x) EXPECT_EQ(px(img, x, 29), kGrey) << "bottom x " << x;
    // The number ends 1 pixel left of its tick, its top at -1.
    const QFont font = rulerFont(*rig.bar);
    const QImage cell = textCell(font, QString::fromLatin1(tc.number), kHost, kGrey);
    EXPECT_EQ(cellMismatches(img, cell, tc.numberedAt - cell.width() - 1, -1), 0);
  }
}

TEST(ScaleBar, UnitTextTakesTheLastNumbersPlace) {
  struct Case { int width; double ppm; int zero; int lastNumberAt; const char* lastNumber; };
  // The last number is the last one whose tick fits. At width 300 the tick for 30 would fall on x
  // = 300, one past the last column, so 20 at x = 200 is the last; with zero at 55, 30 falls on
  // 355.
  for (const Case& tc : {Case{300, 10, 0, 200, "20"}, Case{250, 10, 0, 200, "20"}, Case{400, 10, 55, 355, "30"}}) {
    SCOPED_TRACE(tc.width);
    Rig rig(tc.width, 30);
    rig.bar->SetPixelsPerMM(tc.ppm);
    rig.bar->SetZeroPos(tc.zero);
    const QImage img = rig.render();
    const QFont font = rulerFont(*rig.bar);
    const QFontMetrics fm(font);
    const QImage mm = textCell(font, QStringLiteral("mm"), kHost, kGrey);
    // The number would start at its tick minus its width minus 1; the unit text starts one pixel
    // further left and covers it.
    const int x = tc.lastNumberAt - fm.horizontalAdvance(QString::fromLatin1(tc.lastNumber)) - 1 - 1;
    // The text must fit here, since otherwise it would be moved left and the expected x would be
    // wrong.
    ASSERT_LE(x + mm.width(), tc.width);
    EXPECT_EQ(cellMismatches(img, mm, x, -1), 0);
    // The number before it is still there.
    const QImage prev = textCell(font, QString::number(QString::fromLatin1(tc.lastNumber).toInt() - 10), kHost, kGrey);
    // Numbers are 10 mm apart, which is 100 pixels at this scale.
    EXPECT_EQ(cellMismatches(img, prev, tc.lastNumberAt - 100 - prev.width() - 1, -1), 0);
  }
}

TEST(ScaleBar, UnitTextIsPulledBackInsideTheRightEdge) {
  Rig rig(200, 30);
  rig.bar->SetPixelsPerMM(10);
  rig.bar->SetZeroPos(199);  // the 0 mark on the last column
  const QImage img = rig.render();
  const QFont font = rulerFont(*rig.bar);
  const QImage mm = textCell(font, QStringLiteral("mm"), kHost, kGrey);
  // The unit text would start at 199 - width of "0" - 2, so it passes column 200 just when it is
  // more than 3 pixels wider than the digit.
  ASSERT_GT(mm.width(), QFontMetrics(font).horizontalAdvance(QStringLiteral("0")) + 3);  // so it would pass the edge
  EXPECT_EQ(cellMismatches(img, mm, 200 - mm.width(), -1), 0);
}

TEST(ScaleBar, UnitTextWithoutAnyNumberStartsAtTheLeft) {
  Rig rig(50, 30);
  rig.bar->SetPixelsPerMM(10);
  // 0 mm falls on -15 and 10 mm on 85, both outside the 50 columns, so no number is met.
  rig.bar->SetZeroPos(-15);  // ticks 1 to 6 only
  const QImage img = rig.render();
  const QImage mm = textCell(rulerFont(*rig.bar), QStringLiteral("mm"), kHost, kGrey);
  // With no number to replace, the text keeps a starting place of x = -1 and y = 0, one row lower
  // than numbers are drawn.
  EXPECT_EQ(cellMismatches(img, mm, -1, 0), 0);
  EXPECT_EQ(px(img, 5, 28), kGrey);
  EXPECT_EQ(px(img, 15, 28), kGrey);
}

TEST(ScaleBar, ANumberLeftOfTheRulerStillCountsAsTheLast) {
  Rig rig(50, 30);
  rig.bar->SetPixelsPerMM(10);
  rig.bar->SetZeroPos(-105);  // tick 10 falls at -5, its number and the unit text with it
  const QImage img = rig.render();
  // The next number, 20, belongs to x = 95, also out of view. Clean rows here show that the unit
  // text did not fall back to the left edge as in the test above.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 50; ++x)
      if (x % 10 != 5) {
        EXPECT_EQ(px(img, x, y), kHost) << x << "," << y;
      }
}

// Vertical ruler 45 wide: middle ticks from column 16, small ticks from column 30,
// numbers along the left edge reading upward just below their ticks.
TEST(ScaleBar, VerticalTicks) {
  // Same scale and zero as a horizontal case, so the same tick list applies with x and y swapped.
  // Column 43 takes the part of row 28, and column 44 is the edge line.
  Rig rig(45, 400, false);
  rig.bar->SetPixelsPerMM(10);
  rig.bar->SetZeroPos(55);
  const QImage img = rig.render();
  const std::vector<int> ticks = {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105};
  const char* kinds = "MssssNssssM";
  for (int y = 0; y <= ticks.back(); ++y) {
    const bool tick = std::find(ticks.begin(), ticks.end(), y) != ticks.end();
    EXPECT_EQ(px(img, 43, y), tick ? kGrey : kHost) << "y " << y;
  }
  for (size_t i = 0; i < ticks.size(); ++i) {
    const int y = ticks[i];
    EXPECT_EQ(px(img, 29, y), kinds[i] == 's' ? kHost : kGrey) << "y " << y;
    EXPECT_EQ(px(img, 30, y), kGrey) << "y " << y;
    EXPECT_EQ(px(img, 16, y), kinds[i] == 's' ? kHost : kGrey) << "y " << y;
    EXPECT_EQ(px(img, 15, y), kinds[i] == 'N' ? kGrey : kHost) << "y " << y;
  }
  for (int y = 0; y < 400; ++y) EXPECT_EQ(px(img, 44, y), kGrey) << "right y " << y;
}

TEST(ScaleBar, VerticalNumbersReadUpwardBelowTheirTicks) {
  Rig rig(45, 400, false);
  rig.bar->SetPixelsPerMM(10);
  rig.bar->SetZeroPos(55);
  const QImage img = rig.render();
  const QFont font = rulerFont(*rig.bar);
  const QString text = QStringLiteral("20");  // tick 20 at y = 255
  const int t = 255, w = QFontMetrics(font).horizontalAdvance(text);
  const QImage cell = textCell(font, text, kHost, kGrey);
  // In Qt a positive angle turns clockwise on screen, so -90 gives text that reads upward and 90
  // text that reads downward.
  const QImage up = cell.transformed(QTransform().rotate(-90));
  const QImage down = cell.transformed(QTransform().rotate(90));
  ASSERT_EQ(up.size(), QSize(cell.height(), cell.width()));
  // Ink of the ruler inside the rotated cell: it spans x -1 .. h-2 and y t+1 .. t+w.
  int inkInside = 0, inkOutside = 0, agreeUp = 0, agreeDown = 0;
  // The limit lies between the two greys: 128 for the ink and about 216 for the host colour.
  auto ink = [](QRgb c) { return qGray(c) < 175; };
  for (int y = t - 8; y <= t + w + 8; ++y)
    for (int x = 0; x < 14; ++x) {
      if (y == t || y == t + 10 || y == t - 10) continue;  // ticks
      const bool inside = x <= cell.height() - 2 && y >= t + 1 && y <= t + w;
      const bool isInk = ink(img.pixel(x, y));
      (inside ? inkInside : inkOutside) += isInk;
      if (!inside) continue;
      // Shifts ruler coordinates back into the rotated cell, whose column 0 lies at x = -1 and is
      // never seen.
      const int cx = x + 1, cy = y - (t + 1);
      agreeUp += isInk == ink(up.pixel(cx, cy));
      agreeDown += isInk == ink(down.pixel(cx, cy));
    }
  EXPECT_GT(inkInside, 10);
  EXPECT_EQ(inkOutside, 0);
  const int area = (cell.height() - 1) * w;
  // Glyphs drawn turned are hinted differently from a turned picture: compare the likeness.
  EXPECT_GT(agreeUp, area * 7 / 10);
  // Background alone makes both directions agree on many pixels, so upward must also beat downward
  // by a clear margin.
  EXPECT_GT(agreeUp - agreeDown, area / 10) << agreeUp << " " << agreeDown;
}

TEST(ScaleBar, ParentlessRulerPaintsItsBackColor) {
  TScaleBar bar(nullptr);
  bar.resize(200, 30);
  // With no parent to take a colour from, the ruler keeps this value, which is pure green, through
  // the render.
  bar.SetBackColor(0x0000FF00);
  bar.SetPixelsPerMM(10);
  QImage img(bar.size(), QImage::Format_RGB32);
  bar.render(&img);
  EXPECT_EQ(bar.BackColor(), 0x0000FF00);
  EXPECT_EQ(px(img, 7, 28), QColor(0, 255, 0));
  EXPECT_EQ(px(img, 10, 28), kGrey);
}

TEST(ScaleBar, RepaintsOnEveryWriteButAnUnchangedZeroPos) {
  Rig rig(300, 30);
  rig.host->show();
  settle();
  PaintCounter paints(rig.bar);
  TScaleBar& bar = *rig.bar;
  // The steps run in order on one ruler: the second write of 55 counts as unchanged only because
  // the first has stored it. The other setters repaint even when given the value they already
  // hold.
  struct Step { std::function<void()> write; int repaints; const char* what; };
  const Step steps[] = {
      {[&] { bar.SetZeroPos(55); }, 1, "ZeroPos 55"},
      {[&] { bar.SetZeroPos(55); }, 0, "ZeroPos 55 again"},
      {[&] { bar.SetZeroPos(56); }, 1, "ZeroPos 56"},
      {[&] { bar.SetPixelsPerMM(bar.PixelsPerMM()); }, 1, "same PixelsPerMM"},
      {[&] { bar.SetBackColor(bar.BackColor()); }, 1, "same BackColor"},
      {[&] { bar.SetFrontColor(bar.FrontColor()); }, 1, "same FrontColor"},
      {[&] { bar.SetIsHorizonBar(true); }, 1, "same IsHorizonBar"},
  };
  for (const Step& s : steps) {
    // The counter keeps adding up across steps, so each step compares against its own starting
    // count.
    const int before = paints.count;
    s.write();
    settle();
    EXPECT_EQ(paints.count - before, s.repaints) << s.what;
  }
}

TEST(ScaleBar, FrontColorHalvesIntoTheCursorLine) {
  struct Case { TColor front, line; };
  // Each channel is halved on its own and rounded down: 0x12, 0x34, 0x56 become 0x09, 0x1A, 0x2B.
  // The last case tells this from halving the whole number, which would give 0x008080 instead of
  // 0.
  for (const Case& tc : {Case{8421504, 0x404040}, Case{0xFFFFFF, 0x7F7F7F}, Case{0x0000FF, 0x00007F},
                         Case{0x123456, 0x091A2B}, Case{0x010101, 0}}) {
    Rig rig(100, 30);
    rig.bar->SetFrontColor(tc.front);
    EXPECT_EQ(rig.bar->FrontColor(), tc.front);
    EXPECT_EQ(rig.bar->CurLine->clLineColor, tc.line) << std::hex << tc.front;
  }
  Rig rig(100, 30);
  rig.bar->SetFrontColor(0x0000FF);
  rig.bar->SetPixelsPerMM(10);
  const QImage img = rig.render();
  EXPECT_EQ(px(img, 10, 28), QColor(255, 0, 0));
  EXPECT_EQ(px(img, 50, 29), QColor(255, 0, 0));
}

TEST(ScaleBar, CursorLineFollowsTheMouseAndPaintsDots) {
  struct Case { bool horizontal; QPoint mouse; };
  for (const Case& tc : {Case{true, {123, 5}}, Case{false, {5, 123}}}) {
    SCOPED_TRACE(tc.horizontal);
    Rig rig(tc.horizontal ? 300 : 30, tc.horizontal ? 30 : 300, tc.horizontal);
    // Moved off the screen origin so that global and local coordinates differ, and mixing them up
    // would show.
    rig.host->move(40, 60);
    rig.host->show();
    settle();
    TCurLine& line = *rig.bar->CurLine;
    QCursor::setPos(rig.host->mapToGlobal(tc.mouse));
    // The rest depends on the cursor really being there, so the test stops here if the platform
    // did not move it.
    ASSERT_EQ(rig.host->mapFromGlobal(QCursor::pos()), tc.mouse);
    rig.bar->refreshCurPos();
    settle();
    EXPECT_FALSE(line.isHidden());
    if (tc.horizontal) {
      EXPECT_EQ(line.geometry(), QRect(123, 0, 1, 30));
    } else {
      EXPECT_EQ(line.geometry(), QRect(0, 123, 30, 1));
    }
    const QImage img = rig.render();
    // 64 is 0x40, the line's default colour. Dots sit on even pixels, and odd ones must show
    // something else.
    const QColor dot(64, 64, 64);
    for (int i = 0; i < 30; ++i) {
      const QPoint p = tc.horizontal ? QPoint(123, i) : QPoint(i, 123);
      if (i % 2 == 0)
        EXPECT_EQ(px(img, p.x(), p.y()), dot) << i;
      else
        EXPECT_NE(px(img, p.x(), p.y()), dot) << i;
    }
    // The next mouse move over the ruler carries the line along.
    QCursor::setPos(rig.host->mapToGlobal(tc.mouse + QPoint(17, 17)));
    // Both axes move by 17, so either ruler expects 123 + 17 = 140. The real cursor is moved too,
    // so the event and the cursor agree.
    QMouseEvent move(QEvent::MouseMove, QPointF(tc.mouse + QPoint(17, 17)), QPointF(QCursor::pos()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rig.bar, &move);
    EXPECT_EQ(tc.horizontal ? line.x() : line.y(), 140);
  }
}

TEST(ScaleBar, NothingHappensWithoutACursorLine) {
  Rig rig(300, 30);
  // CurLine reads as null once the line is deleted, and the ruler must then cope with it in a
  // cursor refresh, a colour change and a paint.
  delete rig.bar->CurLine.data();
  ASSERT_FALSE(rig.bar->CurLine);
  rig.bar->refreshCurPos();
  rig.bar->SetFrontColor(0xFF);
  const QImage img = rig.render();
  // The bottom line in the new front colour shows that the colour was stored and painting still
  // ran.
  EXPECT_EQ(px(img, 0, 29), QColor(255, 0, 0));
}
