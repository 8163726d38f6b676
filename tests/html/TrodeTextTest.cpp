// Line boxes drawn with the node's font: sub- and superscript, decoration lines, line
// backgrounds, letter spacing, by pixels.
#include "html/TrodeText.h"

#include <gtest/gtest.h>

#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

namespace zvox {
namespace {

using namespace zvo::gdi;

// The image stays beside its ink bounds because the background test looks for one colour in the
// pixels, while the other tests compare where the ink begins and ends.
struct Drawn {
  QImage image;
  QRect ink;
};

// The defaults are the plain case that the tests vary one setting at a time: three letters in a
// box 200 pixels wide and 30 high (210 - 10 by 40 - 10), with no style and no extra flags.
struct TextCase {
  bool sub = false, sup = false, standards = true;
  TFontStyles style = 0;
  QString text = "XHX";
  TRect R{10, 10, 210, 40};
  int flags = 0;
  TColor lineBackground = clDefault;
  int letterSpacing = 0;
};

// Gives a fresh node and line the settings of the case and draws them on white, so two results
// differ only by what their cases changed.
Drawn drawText(const TextCase& c) {
  Drawn out{zvo::test::whiteImage(240, 60), {}};
  {
    // The canvas lives in an inner block, so it is gone before the ink is measured in the image it
    // painted on.
    PainterCanvas canvas(out.image);
    TPRNTrode node;
    node.ndNodeName = "span";
    node.pDrawCanvas = &canvas;
    node.ftFontColor = 0;
    node.ftFontStyle = c.style;
    node.blIsNDSub = c.sub;
    node.blIsNDSup = c.sup;
    node.blDocType = c.standards;
    node.ftFontLetterSpacing = c.letterSpacing;
    TLineText line;
    line.ovLineText = c.text;
    // The pixel figures below follow from this height of 18: a sixth is 3, a third is 6, two
    // thirds are 12 and a quarter is 4.5.
    line.intTextHeight = -18;
    line.intPreCharset = 1;
    line.strPreFontName = "Arial";
    line.cSBKColor = c.lineBackground;
    // A value other than 0 shows that the call restores the previous extra and does not merely
    // reset it.
    canvas.setTextCharacterExtra(2);
    DrawTrodeText(&node, c.R, line, QString(), c.flags);
    EXPECT_EQ(canvas.textCharacterExtra(), 2) << "the character extra comes back";
  }
  out.ink = zvo::test::inkBounds(out.image);
  return out;
}

TEST(DrawTrodeText, SubAndSuperscriptShrinkAndShift) {
  const Drawn normal = drawText({});
  ASSERT_FALSE(normal.ink.isNull());
  struct Case {
    int row;
    bool sub, sup, standards;
    int topShiftMin, topShiftMax;  // against the normal text's ink top
  } cases[] = {
      {1, true, false, true, 4, 7},     // a third of the font height lower
      {2, true, false, false, 10, 14},  // two thirds in quirks mode
      {3, false, true, true, -6, -2},   // the box ends |h| higher, the text centred in it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TextCase t;
    t.sub = c.sub;
    t.sup = c.sup;
    t.standards = c.standards;
    const Drawn d = drawText(t);
    ASSERT_FALSE(d.ink.isNull());
    // Five sixths of the font height.
    EXPECT_NEAR(d.ink.height(), normal.ink.height() * 5.0 / 6.0, 1.0);
    EXPECT_NEAR(d.ink.width(), normal.ink.width() * 5.0 / 6.0, 2.0);
    const int shift = d.ink.top() - normal.ink.top();
    EXPECT_GE(shift, c.topShiftMin);
    EXPECT_LE(shift, c.topShiftMax);
    // The shift is vertical alone: smaller text still begins at the same left edge.
    EXPECT_EQ(d.ink.left(), normal.ink.left());
  }
}

TEST(DrawTrodeText, UnderlinesSpanTheTextOrANoBreakSpacesBox) {
  TextCase nbsp;
  // A no-break space leaves no ink of its own, so what is measured is the underline: one pixel
  // high and at most 14 - 10 = 4 pixels long.
  nbsp.text = QString(QChar(0x00A0));
  nbsp.style = fsUnderline;
  nbsp.R = TRect{10, 10, 14, 40};
  // Without clipping, the word in the next case can run past this 4-pixel box, and its line can be
  // measured at more than 20 pixels.
  nbsp.flags = DT_NOCLIP;
  const Drawn a = drawText(nbsp);
  ASSERT_FALSE(a.ink.isNull());
  EXPECT_LE(a.ink.width(), 4) << "no longer than the box is wide";
  EXPECT_EQ(a.ink.height(), 1);

  TextCase word = nbsp;
  word.text = "abc";
  const Drawn b = drawText(word);
  const Drawn plain = [&] {
    TextCase p = word;
    p.style = 0;
    return drawText(p);
  }();
  EXPECT_GT(b.ink.width(), 20) << "the text's full measured width";
  EXPECT_GT(b.ink.bottom(), plain.ink.bottom()) << "a line under the text";
}

TEST(DrawTrodeText, OverlinesRunAlongTheBoxTop) {
  TextCase c;
  c.R = TRect{10, 10, 210, 50};
  const Drawn plain = drawText(c);
  TextCase over = c;
  // The overline of a node with the decoration: a line above the text.
  Drawn d{zvo::test::whiteImage(240, 60), {}};
  {
    // Drawn by hand because TextCase has no overline: that decoration is a flag of the node, not
    // one of the font styles that drawText passes on.
    PainterCanvas canvas(d.image);
    TPRNTrode node;
    node.pDrawCanvas = &canvas;
    node.ndOverline = true;
    TLineText line;
    line.ovLineText = c.text;
    line.intTextHeight = -18;
    line.strPreFontName = "Arial";
    DrawTrodeText(&node, over.R, line, QString(), 0);
  }
  d.ink = zvo::test::inkBounds(d.image);
  EXPECT_LT(d.ink.top(), plain.ink.top());
}

TEST(DrawTrodeText, ALineBackgroundFillsTheBox) {
  TextCase c;
  // The colour is stored as blue, green, red, so 0xFF9933 has red 0x33, green 0x99 and blue 0xFF,
  // the order in which qRgb takes them below.
  c.lineBackground = 0xFF9933;
  const Drawn d = drawText(c);
  EXPECT_EQ(zvo::test::colourBounds(d.image, qRgb(0x33, 0x99, 0xFF), 0), QRect(10, 10, 200, 30));
}

TEST(DrawTrodeText, LetterSpacingWidensTheText) {
  TextCase c;
  const Drawn plain = drawText(c);
  // The plain case has a spacing of 0 and keeps the canvas's 2 between letters. Here 6 takes its
  // place, so the two gaps of "XHX" add 2 * 4 = 8 pixels.
  c.letterSpacing = 6;
  const Drawn spaced = drawText(c);
  // Two gaps widen by the spacing less the extra the canvas had.
  EXPECT_NEAR(spaced.ink.width(), plain.ink.width() + 2 * (6 - 2), 1);
}

TEST(DrawTrodeText, VerticalWritingTurnsTheTextAQuarterFromTheBoxsRightTop) {
  struct Case {
    int row;
    bool sub, sup;
    // 18 / 4 = 4.5 is cut to 4, and the offset runs along the page's height: down for a subscript,
    // up for a superscript.
    int shift;  // a quarter of the font height
  } cases[] = {{1, false, false, 0}, {2, true, false, 4}, {3, false, true, -4}};
  // Filled by row 1 and compared with by the later rows, so the unshifted case must stay first.
  QRect plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    QImage image = zvo::test::whiteImage(120, 200);
    {
      PainterCanvas canvas(image);
      TPRNTrode node;
      node.pDrawCanvas = &canvas;
      node.ndWriteMode = "tb-rl";
      node.blIsNDSub = c.sub;
      node.blIsNDSup = c.sup;
      TLineText line;
      line.ovLineText = "Vertical";
      line.intTextHeight = -18;
      line.strPreFontName = "Arial";
      DrawTrodeText(&node, TRect{40, 20, 60, 180}, line, QString(), 0);
    }
    const QRect ink = zvo::test::inkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 2 * ink.width()) << "turned a quarter";
    EXPECT_LE(ink.right(), 60);
    // The turned glyphs take their height sideways: 60 less 18 pixels of font and 2 of tolerance
    // puts the leftmost ink at 40 or beyond.
    EXPECT_GE(ink.left(), 60 - 18 - 2) << "the glyphs hang left of the box's right edge";
    if (c.row == 1) plain = ink;
    else EXPECT_EQ(ink.top() - plain.top(), c.shift);
  }
}

// The first call has a node without a canvas, the second no node at all. Nothing is asserted: the
// test passes when both calls return without a crash.
TEST(DrawTrodeText, NothingWithoutACanvas) {
  TPRNTrode node;
  DrawTrodeText(&node, TRect{0, 0, 10, 10}, TLineText{}, QString("x"), 0);
  DrawTrodeText(nullptr, TRect{0, 0, 10, 10}, TLineText{}, QString("x"), 0);
}

}  // namespace
}  // namespace zvox
