// Border sides, bands and strips, collapsed cells, backgrounds and control buttons, by pixels;
// one bordered cell against the browser's own picture of it.
#include "html/TrodeBorders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "common/TextDraw.h"
#include "platform/browser/BrowserPage.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

namespace zvox {
namespace {

using namespace zvo::gdi;
using zvo::test::whiteImage;

// Draws element borders, backgrounds and control buttons into small white images and checks the
// outcome pixel by pixel. The box tests build a border description, paint it through a canvas that
// lives in an inner scope, and read the image once that canvas is gone. Tables of cases carry a
// row number that is put into the failure trace, so a failing row can be told apart. The node
// tests set up cells linked to a table and to neighbours, because collapsed borders depend on who
// else draws the shared line. The last test loads a page in a browser and compares its capture
// with the local drawing.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;
// The two colour types order their bytes differently: TColor keeps red in the low byte, so red is
// 0x0000FF above but 0xFFFF0000 as a QRgb. Drawing calls take the k constants, pixel checks take
// these.
const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255);

// The outer and inner colours are separate so that a test can see where one band ends and the next
// begins. Passing the same colour twice gives a side of one colour.
TDPBound allSides(int width, TBordStyle style, TColor outer, TColor inner) {
  TDPBound bd;
  bd.wLeft = bd.wTop = bd.wRight = bd.wBottom = width;
  bd.tyLeft = bd.tyTop = bd.tyRight = bd.tyBottom = style;
  bd.cLeft = bd.cTop = bd.cRight = bd.cBottom = outer;
  bd.cLeftIn = bd.cTopIn = bd.cRightIn = bd.cBottomIn = inner;
  return bd;
}

// R excludes its right and bottom edge, so the default box covers pixels 10 to 59 and leaves a
// margin on every side in which stray ink would show. An empty drawn value leaves all four sides
// switched on.
QImage drawBox(const TDPBound& bd, BorderSideFlags drawn = {}, TRect R = TRect{10, 10, 60, 60}) {
  QImage image = whiteImage(80, 80);
  {
    // The canvas has to be destroyed before the image is returned, so that painting has ended when
    // the pixels are read.
    PainterCanvas canvas(image);
    DrawBoxBorders(canvas, R, bd, drawn, false, {});
  }
  return image;
}

// The colours of the columns from x0 on at row y.
std::vector<QRgb> columns(const QImage& image, int x0, int count, int y) {
  // Alpha is forced to opaque because qRgb yields opaque values; the comparison then rests on
  // colour alone.
  std::vector<QRgb> out;
  for (int x = x0; x < x0 + count; ++x) out.push_back(image.pixel(x, y) | 0xFF000000u);
  return out;
}
std::vector<QRgb> rows(const QImage& image, int y0, int count, int x) {
  std::vector<QRgb> out;
  for (int y = y0; y < y0 + count; ++y) out.push_back(image.pixel(x, y) | 0xFF000000u);
  return out;
}

// ---- bands of every other style: what each side shows across its width

TEST(DrawBoxBorders, SidesShowTheirOuterAndInnerBands) {
  // Each list ends with a white pixel, which proves that the border stops at its width. With an
  // odd width the outer band takes the extra pixel: 5 splits into 3 and 2.
  struct Case {
    int row, width;
    TBordStyle style;
    std::vector<QRgb> across;  // from the box edge inwards, one past the border
  } cases[] = {
      {1, 3, sbsDouble, {red, white, blue, white}},         // 1 outer, 1 gap, 1 inner
      {2, 2, sbsDouble, {red, red, white}},                 // a = 0: one 2-pixel band
      {3, 5, sbsSolid, {red, red, red, blue, blue, white}},  // 3 outer, 2 inner
      {4, 5, sbsGroove, {red, red, red, blue, blue, white}},
      {5, 6, sbsDouble, {red, red, white, white, blue, blue, white}},
      {6, 1, sbsSolid, {red, white}},
      {7, 4, sbsInset, {red, red, blue, blue, white}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Sampling at 35, the middle of the box, keeps clear of the corners, where two sides meet.
    const QImage image = drawBox(allSides(c.width, c.style, kRed, kBlue));
    const int n = int(c.across.size());
    EXPECT_EQ(columns(image, 10, n, 35), c.across) << "left";
    EXPECT_EQ(rows(image, 10, n, 35), c.across) << "top";
    // The right and bottom sides are read from the inside towards the edge, so the expected list
    // is reversed. For row 1, n is 4 and columns 56 to 59 must be white, blue, white, red.
    std::vector<QRgb> back(c.across.rbegin(), c.across.rend());
    EXPECT_EQ(columns(image, 60 - n, n, 35), back) << "right";
    EXPECT_EQ(rows(image, 60 - n, n, 35), back) << "bottom";
    EXPECT_EQ(image.pixel(60, 35) | 0xFF000000u, white) << "nothing right of the box";
    EXPECT_EQ(image.pixel(35, 60) | 0xFF000000u, white) << "nothing below the box";
  }
}

// A 5-pixel corner is split along its diagonal. Pixel (12, 10) lies 2 across and 0 down, so it
// belongs to the top; (10, 12) lies 0 across and 2 down, so it belongs to the left. Without the
// left side the top band keeps its full rectangle and covers both.
TEST(DrawBoxBorders, CornersAreMitredOnlyWhereTheMeetingSideIsDrawn) {
  TDPBound bd = allSides(5, sbsSolid, kRed, kRed);
  bd.cTop = bd.cTopIn = kBlue;
  const QImage both = drawBox(bd);
  EXPECT_EQ(both.pixel(12, 10) | 0xFF000000u, blue) << "the top band's corner above the diagonal";
  EXPECT_EQ(both.pixel(10, 12) | 0xFF000000u, red) << "the left band's corner below it";
  BorderSideFlags noLeft;
  noLeft.left = false;
  const QImage straight = drawBox(bd, noLeft);
  EXPECT_EQ(straight.pixel(10, 12) | 0xFF000000u, blue) << "the top band runs to the box edge";
  // Further down the same column nothing may be drawn, since only the top band reaches the left
  // edge.
  EXPECT_EQ(straight.pixel(10, 30) | 0xFF000000u, white);
}

// Both a zero and a negative width count as no side. The top is checked as well, so that a box
// that draws nothing at all cannot pass.
TEST(DrawBoxBorders, SidesWithoutWidthAreSkipped) {
  TDPBound bd = allSides(3, sbsSolid, kRed, kRed);
  bd.wLeft = 0;
  bd.wBottom = -2;
  const QImage image = drawBox(bd);
  EXPECT_EQ(image.pixel(10, 35) | 0xFF000000u, white);
  EXPECT_EQ(image.pixel(35, 59) | 0xFF000000u, white);
  EXPECT_EQ(image.pixel(35, 10) | 0xFF000000u, red);
}

// ---- dotted and dashed strips

int runsOfInk(const QImage& image, int y, int x0, int x1, int* lastInk = nullptr) {
  // A run starts where ink follows a blank pixel, so touching dots count as one. The range
  // excludes x1, and lastInk is left as it was when the row has no ink, which is why the caller
  // presets it to -1.
  int runs = 0;
  bool in = false;
  for (int x = x0; x < x1; ++x) {
    const bool ink = zvo::test::isInk(image.pixel(x, y));
    if (ink && !in) ++runs;
    if (ink && lastInk) *lastInk = x;
    in = ink;
  }
  return runs;
}

TEST(DrawDashedBorderSide, DotsAndDashesFillTheirStrip) {
  // A dash is twice as long as the strip is thick. In row 4 that would be 8 pixels on a strip of
  // 7, so the single dash is cut and its last pixel is 5 + 7 - 1 = 11.
  struct Case {
    int row;
    bool dotted;
    int length, thickness;
    int runs;
  } cases[] = {
      {1, true, 40, 4, 6},   // c = 5 gaps: six dots, the last flush with the end
      {2, false, 40, 4, 3},  // dashes 8 long, gaps 8: 0-8, 16-24, 32-40
      {3, true, 100, 6, 9},
      {4, false, 7, 4, 1},   // too short for a gap: one dash, cut at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    QImage image = whiteImage(c.length + 20, 20);
    {
      PainterCanvas canvas(image);
      DrawDashedBorderSide(canvas, TRect{5, 5, 5 + c.length, 5 + c.thickness}, kRed, c.dotted, true);
    }
    int last = -1;
    // The row halfway through the thickness is read, where even a round dot is at its widest.
    EXPECT_EQ(runsOfInk(image, 5 + c.thickness / 2, 0, image.width(), &last), c.runs);
    EXPECT_EQ(last, 5 + c.length - 1) << "the last dot or dash ends at the strip's end";
    // TRect takes left, top, right, bottom, whereas QRect takes a position and a size; both
    // describe the same strip here. Ink outside it, or short of any edge, fails.
    EXPECT_EQ(zvo::test::inkBounds(image), QRect(5, 5, c.length, c.thickness));
  }
}

TEST(DrawDashedBorderSide, DashedStripsFollowTheirOwnCount) {
  QImage image = whiteImage(60, 10);
  {
    PainterCanvas canvas(image);
    DrawDashedBorderSide(canvas, TRect{0, 0, 40, 4}, kRed, false, true);
  }
  // Checks the exact positions, which a count of runs cannot: pixel 7 is ink, 8 is blank, 16
  // starts the second dash and 39 ends the third.
  for (int x = 0; x < 40; ++x) {
    const bool dash = x < 8 || (x >= 16 && x < 24) || x >= 32;
    EXPECT_EQ(zvo::test::isInk(image.pixel(x, 2)), dash) << x;
  }
}

TEST(DrawDashedBorderSide, AOnePixelSideIsADottedLineAtTheOuterEdge) {
  // Left and top strips are near sides, right and bottom far ones; each line stays on the
  // strip's own pixels.
  TDPBound bd = allSides(1, sbsDashed, kRed, kRed);
  bd.tyTop = bd.tyBottom = sbsDotted;
  const QImage image = drawBox(bd);
  // 10 and 59 are the first and last columns of the box. The 40 rows examined leave out the
  // corners, where the top and bottom lines would add ink.
  for (int x : {10, 59}) {
    int ink = 0, gaps = 0;
    for (int y = 15; y < 55; ++y) (zvo::test::isInk(image.pixel(x, y)) ? ink : gaps)++;
    EXPECT_GT(ink, 5) << x;
    EXPECT_GT(gaps, 5) << x << ": dotted, not solid";
  }
  for (int y : {10, 59}) EXPECT_GT(runsOfInk(image, y, 12, 58), 3) << y;
  // A far side placed one pixel too far out would widen these bounds beyond 50 by 50.
  EXPECT_EQ(zvo::test::inkBounds(image), QRect(10, 10, 50, 50));
}

// ---- nodes: collapsed cells, backgrounds, buttons

struct CellGrid {
  QImage image = whiteImage(140, 60);
  std::unique_ptr<PainterCanvas> canvas;
  TPRNTrode table, a, b;
  CellGrid(int width) {
    canvas = std::make_unique<PainterCanvas>(image);
    table.iTDMinLeft = 10, table.iTDMinTop = 10, table.iTDMaxRight = 110, table.iTDMaxBottom = 40;
    for (TPRNTrode* cell : {&a, &b}) {
      cell->ndNodeName = "td";
      cell->tableTrode = &table;
      cell->ndBorderCollapse = true;
      cell->pDrawCanvas = canvas.get();
      cell->ndStyleBorderBD = allSides(width, sbsSolid, kRed, kRed);
    }
    // The second cell gets its own colour so that a pixel on the shared line tells which cell
    // painted it last.
    b.ndStyleBorderBD.cLeft = b.ndStyleBorderBD.cLeftIn = b.ndStyleBorderBD.cTop = b.ndStyleBorderBD.cTopIn =
        b.ndStyleBorderBD.cRight = b.ndStyleBorderBD.cRightIn = b.ndStyleBorderBD.cBottom =
            b.ndStyleBorderBD.cBottomIn = kBlue;
    // The cells meet at x = 60: the left one covers columns 10 to 59, the right one 60 to 109.
    // Their outer edges equal the table's limits.
    a.ndNodeRect = TRect{10, 10, 60, 40};
    b.ndNodeRect = TRect{60, 10, 110, 40};
    b.leftTrode = &a;
  }
  // Cells are painted left to right, so the right one wins where they overlap. The canvas is
  // released before the image is handed back, so a grid can be drawn only once.
  QImage draw() {
    for (TPRNTrode* cell : {&a, &b})
      DrawTrodeBorders(canvas.get(), cell->ndNodeRect, cell, nullptr, nullptr, MakeBorderDrawOptions(false, false, 3, 0),
                       true, true);
    canvas.reset();
    return image;
  }
};

TEST(DrawTrodeBorders, AOnePixelSharedBorderIsDrawnOnceByTheCellLeftOfIt) {
  CellGrid grid(1);
  const QImage image = grid.draw();
  EXPECT_EQ(image.pixel(59, 25) | 0xFF000000u, red) << "the left cell's right side";
  EXPECT_EQ(image.pixel(60, 25) | 0xFF000000u, white) << "the right cell draws no left side";
  EXPECT_EQ(image.pixel(10, 25) | 0xFF000000u, red);
  EXPECT_EQ(image.pixel(109, 25) | 0xFF000000u, blue);
}

// Half of 4 is 2, so the left cell's right side moves from 56..59 to 58..61 and the right cell's
// left side from 60..63 to the same columns.
TEST(DrawTrodeBorders, AWiderSharedBorderIsDrawnByBothCellsCentredOnTheGridLine) {
  CellGrid grid(4);
  const QImage image = grid.draw();
  // Each cell moves that side out by half its width: both cover 58..61, the right cell last.
  EXPECT_EQ(columns(image, 56, 8, 25), (std::vector<QRgb>{white, white, blue, blue, blue, blue, white, white}));
  EXPECT_EQ(image.pixel(64, 25) | 0xFF000000u, white);
  // A second grid paints the left cell alone, because in the first one its red is hidden under the
  // blue.
  CellGrid alone(4);
  DrawTrodeBorders(alone.canvas.get(), alone.a.ndNodeRect, &alone.a, nullptr, nullptr,
                   MakeBorderDrawOptions(false, false, 3, 0), true, true);
  alone.canvas.reset();
  EXPECT_EQ(columns(alone.image, 56, 8, 25), (std::vector<QRgb>{white, white, red, red, red, red, white, white}))
      << "the left cell's own side lies under the right cell's";
}

// The cell's bottom lies on the table's bottom in every row, so the table's own bottom border
// normally replaces the cell's. Row 12 has no such border, and the cell then draws its own. In
// rows 10 and 11 another part of the table follows, so the cell closes itself although the table
// has a bottom border.
TEST(DrawTrodeBorders, CollapsedCellsDrawTheirTopAndBottomByPartAndNeighbours) {
  struct Case {
    int row;
    // As the remarks on the rows show, 1 stands for a head and 2 for a foot.
    int kind;
    bool hasHead, hasFoot, headTree;
    int headCellBottom;     // the head table's last row, in the cell's column
    int tableTop, tableBottom;  // the table's own border widths
    bool atTop;             // else a cell above with aboveBottom
    int aboveBottom;
    bool top, bottom;       // drawn
  } cases[] = {
      {1, 3, false, false, false, 0, 0, 2, true, 0, true, false},
      {2, 0, false, false, false, 0, 0, 2, true, 0, true, false},
      {3, 0, true, false, false, 0, 0, 2, true, 0, false, false},  // the head above draws that line
      {4, 0, true, false, true, 0, 0, 2, true, 0, true, false},    // unless its last row has none
      {5, 0, true, false, true, 2, 0, 2, true, 0, false, false},
      {6, 2, false, false, false, 0, 0, 2, true, 0, false, false},  // a foot's top belongs to the rows
      {7, 3, false, false, false, 0, 2, 2, true, 0, false, false},  // the table's frame draws it
      {8, 3, false, false, false, 0, 0, 2, false, 0, true, false},  // the cell above has no bottom
      {9, 3, false, false, false, 0, 0, 2, false, 1, false, false},
      {10, 1, false, false, false, 0, 0, 2, true, 0, true, true},   // a head's last row closes itself
      {11, 0, false, true, false, 0, 0, 2, true, 0, true, true},    // rows above a foot too
      {12, 3, false, false, false, 0, 0, 0, true, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    QImage image = whiteImage(80, 60);
    {
      PainterCanvas canvas(image);
      TPRNTrode table, cell, above, headTable, headRoot, headCell;
      // The cell's top is fixed at 10, so a table top of 10 places it in the first row and a table
      // top of 0 places it lower down.
      table.iTDMinLeft = 10, table.iTDMinTop = c.atTop ? 10 : 0, table.iTDMaxRight = 70, table.iTDMaxBottom = 40;
      table.ndStyleBorderBD.wTop = c.tableTop;
      table.ndStyleBorderBD.wBottom = c.tableBottom;
      cell.tableTrode = &table;
      cell.ndBorderCollapse = true;
      cell.ndNodeRect = TRect{10, 10, 70, 40};
      cell.ndStyleBorderBD = allSides(1, sbsSolid, kRed, kRed);
      // The column number picks the cell to look at in the head's last row; the head table below
      // has a single row with a single column.
      cell.pColID = 0;
      if (!c.atTop) {
        above.ndStyleBorderBD.wBottom = c.aboveBottom;
        cell.topTrode = &above;
      }
      headCell.ndStyleBorderBD.wBottom = c.headCellBottom;
      headTable.fullTdCells = {{TlinkCell{&headCell, 0}}};
      // The head is handed over as a root node that leads to its table, so both nodes are needed.
      // Row 3 passes no head tree, and the head is then taken to draw the line.
      headRoot.tableTrode = &headTable;
      DrawTrodeBorders(&canvas, cell.ndNodeRect, &cell, nullptr, c.headTree ? &headRoot : nullptr,
                       MakeBorderDrawOptions(c.hasHead, c.hasFoot, c.kind, 0), false, true);
    }
    // Column 40 is far from the left and right sides, so only the top or bottom side can colour
    // it.
    EXPECT_EQ(image.pixel(40, 10) | 0xFF000000u, c.top ? red : white) << "top";
    EXPECT_EQ(image.pixel(40, 39) | 0xFF000000u, c.bottom ? red : white) << "bottom";
  }
}

// Neither cell may shift its sides. Were they collapsed, a 2-pixel side would move out by 1 and
// the right cell's blue would cover 59 and 60; as plain boxes, 59 stays red and 60 is blue.
TEST(DrawTrodeBorders, TheTableFrameItselfIsAPlainBox) {
  CellGrid grid(2);
  grid.a.tableTrode = nullptr;  // collapsed borders outside a table: a plain box too
  grid.b.ndBorderCollapse = false;
  const QImage image = grid.draw();
  EXPECT_EQ(image.pixel(60, 25) | 0xFF000000u, blue);
  EXPECT_EQ(image.pixel(59, 25) | 0xFF000000u, red);
  DrawTrodeBorders(nullptr, TRect{0, 0, 5, 5}, &grid.a, nullptr, nullptr, {}, true, true);  // no canvas: nothing
}

TEST(DrawTrodeBackground, BlocksFillTheirBoxInlinesTheirClientRectangles) {
  // The returned code follows the kind of element, not whether anything was painted: transparent
  // nodes still give 1 or 2. The two spellings of the word show that case does not matter.
  struct Case {
    int row;
    const char* name;
    const char* background;
    int code;
    bool boxFilled, lineFilled;
  } cases[] = {
      {1, "div", "#00ff00", 1, true, true},
      {2, "input", "#00ff00", 1, true, true},
      {3, "span", "#00ff00", 2, false, true},
      {4, "div", "TRANSPARENT", 1, false, false},
      {5, "b", "transparent", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    QImage image = whiteImage(100, 60);
    int code;
    {
      PainterCanvas canvas(image);
      TPRNTrode node;
      node.ndNodeName = c.name;
      node.ndStrBackGroundColor = c.background;
      // Green is set in every row, so in the transparent rows it is the background text that must
      // stop the fill.
      node.ndNodeBkColor = kGreen;
      node.pDrawCanvas = &canvas;
      node.ndNodeRect = TRect{0, 0, 50, 30};
      // The line's rectangle is given in the node's old position. Moved by (10, 20) it covers x 30
      // to 59 and y 20 to 29, so (35, 25) lies in it while (12, 45) lies only in the box.
      node.Rects = {TRect{20, 0, 50, 10}};
      code = DrawTrodeBackground(&node, TRect{10, 20, 60, 50});  // the box moved by (10, 20)
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ((image.pixel(12, 45) | 0xFF000000u) == green, c.boxFilled);
    EXPECT_EQ((image.pixel(35, 25) | 0xFF000000u) == green, c.lineFilled) << "the line moved with the box";
    if (c.code == 2 && c.lineFilled) EXPECT_EQ(zvo::test::inkBounds(image), QRect(30, 20, 30, 10));
  }
}

TEST(DrawElementFrame, SelectsAndTextareasGetTheirButtons) {
  // A textarea with neither overflow flag has its button even without text. With automatic
  // overflow the button appears once the lines reach the rows: 2 of 3 is too few, 3 of 3 is
  // enough.
  struct Case {
    int row;
    const char* name;
    int selectSize;
    bool overflowHidden, overflowAuto;
    int lines, rows;
    bool button;
  } cases[] = {
      {1, "select", 1, false, false, 0, 0, true},  // drop-down
      {2, "select", 4, false, false, 0, 0, true},  // list box: scroll bar
      {3, "select", 0, false, false, 0, 0, false},
      {4, "textarea", 0, false, false, 0, 3, true},
      {5, "textarea", 0, true, false, 9, 3, false},
      {6, "textarea", 0, false, true, 2, 3, false},
      {7, "textarea", 0, false, true, 3, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    QImage image = whiteImage(120, 60);
    {
      PainterCanvas canvas(image);
      TPRNTrode node;
      node.ndNodeName = c.name;
      node.pDrawCanvas = &canvas;
      node.iSelectNodeSize = c.selectSize;
      node.blOverflowHidden = c.overflowHidden;
      node.blOverflowAuto = c.overflowAuto;
      node.iTextAreaRows = c.rows;
      node.Texts.resize(size_t(c.lines));
      node.blDocType = true;
      node.ftFontHeight = 12;
      // White borders still take up room, so the ink that remains is the button's alone and its
      // place shows that the border widths were subtracted.
      node.ndStyleBorderBD = allSides(2, sbsSolid, clWhite, clWhite);  // borders that leave no ink
      node.ndStyleBorderBD.wLeft = 0;
      node.ndNodeRect = TRect{10, 10, 110, 50};
      DrawElementFrame(&node, nullptr, nullptr, node.ndNodeRect, MakeBorderDrawOptions(false, false, 3, 0), 1,
                       true, true);
    }
    const QRect ink = zvo::test::inkBounds(image);
    if (!c.button) {
      EXPECT_TRUE(ink.isNull());
      continue;
    }
    // The button is 16 pixels wide at the right, inside the borders.
    EXPECT_EQ(ink.left(), 108 - 16);
    EXPECT_EQ(ink.right(), 107);
    EXPECT_GE(ink.top(), 12);
    EXPECT_LE(ink.bottom(), 47);
  }
}

// ---- one bordered cell against the browser

TEST(DrawTrodeBorders, ABorderedCellMatchesTheBrowsersPictureAtItsBorderAndFill) {
  auto page = zvo::browser::openPage();
  page->setViewport(QSize(400, 300));
  zvo::browser::LoadRequest request;
  request.html = QStringLiteral(
      "<!DOCTYPE html><html><body style='margin:0'>"
      "<table style='border-spacing:0;border:0' cellpadding=0><tr>"
      "<td id=a style='border:4px solid #c03020;background:#20a040;width:60px;height:30px'></td>"
      "<td id=b style='border:6px double #102080;background:#f0e000;width:50px;height:30px'></td>"
      "</tr></table></body></html>");
  request.limitMs = 20000;
  ASSERT_TRUE(page->load(request).complete());
  const zvo::browser::Snapshot snap = page->snapshot();
  const nlohmann::json& styles = snap.doc["styles"];
  // The cells, their boxes and their computed borders.
  std::vector<const nlohmann::json*> cells;
  // The walk goes depth first and needs a std::function so that it can call itself. It stores
  // pointers into the snapshot's document, which must stay alive and unchanged while the cells are
  // used.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
    if (n.value("t", 0) == 1 && n.value("n", std::string()) == "td") cells.push_back(&n);
    if (n.contains("c"))
      for (const auto& c : n["c"]) walk(c);
  };
  walk(snap.doc["root"]);
  ASSERT_EQ(cells.size(), 2u);
  // Turns "#rrggbb" into a TColor by swapping red and blue while green stays put: "#c03020"
  // becomes 0x2030C0.
  auto colourOf = [](const std::string& hex) {
    const uint32_t v = std::stoul(hex.substr(1), nullptr, 16);
    return TColor(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
  };
  for (const nlohmann::json* cell : cells) {
    const auto& r = (*cell)["r"];
    // The right and bottom values are exclusive, but a QRect built from two points includes both,
    // hence the minus one. A cell from 0 to 68 gets a last column of 67 and a width of 68.
    const QRect box(QPoint(r[0].get<int>(), r[1].get<int>()), QPoint(r[2].get<int>() - 1, r[3].get<int>() - 1));
    const nlohmann::json& s = styles.at((*cell)["s"].get<size_t>());
    TPRNTrode node;
    node.ndNodeName = "td";
    node.ndStrBackGroundColor = QString::fromStdString(s["background-color"].get<std::string>());
    node.ndNodeBkColor = colourOf(node.ndStrBackGroundColor.toStdString());
    // The top side stands for all four, because the page gives each cell a uniform border.
    // std::stoi stops at the first character that is not a digit, so a unit after the number does
    // no harm.
    const int w = std::stoi(s["border-top-width"].get<std::string>());
    const TColor c = colourOf(s["border-top-color"].get<std::string>());
    node.ndStyleBorderBD =
        allSides(w, s["border-top-style"].get<std::string>() == "double" ? sbsDouble : sbsSolid, c, c);
    QImage ours = whiteImage(box.width(), box.height());
    {
      PainterCanvas canvas(ours);
      node.pDrawCanvas = &canvas;
      const TRect R{0, 0, box.width(), box.height()};
      // The fill must come before the borders: it reaches under them and shows through the gap of
      // the double border.
      FillRectByPolygon(&canvas, node.ndNodeBkColor, R);
      DrawTrodeBorders(&canvas, R, &node, nullptr, nullptr, MakeBorderDrawOptions(false, false, 3, 0), true, true);
    }
    const auto pictures = page->capture(box);
    ASSERT_EQ(pictures.size(), 1u);
    const QImage& theirs = pictures[0].image;
    int differ = 0;
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x) {
        // The capture has two pixels per page pixel in each direction, so one of each group of
        // four is sampled: (3, 0) is compared with (7, 1).
        const QRgb t = theirs.pixel(x * 2 + 1, y * 2 + 1);
        if (!zvo::test::nearColour(ours.pixel(x, y), t, 2)) {
          // Only the first five differing pixels of a cell are listed, to keep the log readable;
          // the count goes on for the final check.
          if (++differ <= 5) ADD_FAILURE() << "cell at " << box.x() << ": pixel " << x << "," << y;
        }
      }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace zvox
