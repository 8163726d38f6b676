// Bitmap copies, clipping, world transforms, save and restore, device capabilities.
#include <gtest/gtest.h>

#include "support/InkProbes.h"

using namespace zvo::gdi;
using namespace zvo::test;

namespace {

// A 2 x 2 picture: red, green / blue, black.
QImage quad() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, 0xFFFF0000);
  image.setPixel(1, 0, 0xFF00FF00);
  image.setPixel(0, 1, 0xFF0000FF);
  image.setPixel(1, 1, 0xFF000000);
  return image;
}

TEST(Bitmaps, StretchCoversTheTargetExactly) {
  // Stretching 2 x 2 pixels over 20 x 20 gives each source pixel a 10 x 10 block, with the blocks
  // starting at 10 and 20 on both axes.
  const QImage image = drawn(40, 40, [](Canvas& cv) { cv.stretchBlt({10, 10, 30, 30}, quad(), {0, 0, 2, 2}); });
  EXPECT_EQ(inkBounds(image), QRect(10, 10, 20, 20));
  EXPECT_EQ(px(image, 10, 10), kRed);
  EXPECT_EQ(px(image, 29, 10), kGreen);
  EXPECT_EQ(px(image, 10, 29), kBlue);
  EXPECT_EQ(px(image, 29, 29), kBlack);
  // Pixels 19 and 20 lie on either side of the seam at 10 + 20 / 2 = 20, so a filter that blended
  // neighbouring source pixels would fail here.
  EXPECT_EQ(px(image, 19, 19), kRed);
  EXPECT_EQ(px(image, 20, 20), kBlack);
}

TEST(Bitmaps, SourceRectangleAndMirroring) {
  // Rectangles hold left, top, right and bottom, so {1, 0, 2, 1} picks the single green pixel.
  const QImage part = drawn(20, 20, [](Canvas& cv) { cv.stretchBlt({0, 0, 10, 10}, quad(), {1, 0, 2, 1}); });
  EXPECT_EQ(inkBounds(part, kGreen, true), QRect(0, 0, 10, 10));
  // Left and right are swapped (10 and 0): the picture still covers columns 0 to 9, but mirrored,
  // with green on the left.
  const QImage mirrored = drawn(20, 20, [](Canvas& cv) { cv.stretchBlt({10, 0, 0, 10}, quad(), {0, 0, 2, 2}); });
  EXPECT_EQ(px(mirrored, 0, 0), kGreen);
  EXPECT_EQ(px(mirrored, 9, 0), kRed);
}

TEST(Bitmaps, AlphaIsIgnoredAsGdiDoes) {
  QImage image(1, 1, QImage::Format_ARGB32);
  // ARGB32 is not premultiplied, so the pixel keeps its red although its alpha is 0. A copy that
  // blended would leave no red behind.
  image.setPixel(0, 0, qRgba(255, 0, 0, 0));
  const QImage out = drawn(4, 4, [&](Canvas& cv) { cv.bitBlt(0, 0, image); });
  EXPECT_EQ(px(out, 0, 0), kRed);
}

TEST(Bitmaps, TransparentCopyLeavesOneColourOut) {
  const QImage image = drawn(40, 40, [](Canvas& cv) {
    // Yellow does not occur in quad(), so a pixel that was left out can be told from one that was
    // painted.
    cv.fillRect({0, 0, 40, 40}, Brush{BS_SOLID, rgb(255, 255, 0), 0});
    cv.transparentBlt({0, 0, 20, 20}, quad(), {0, 0, 2, 2}, rgb(0, 255, 0));
  });
  EXPECT_EQ(px(image, 0, 0), kRed);
  EXPECT_EQ(px(image, 15, 5), 0xFFFF00u);  // green left out: the yellow shows
  EXPECT_EQ(px(image, 5, 15), kBlue);
  EXPECT_EQ(px(image, 30, 30), 0xFFFF00u);
}

TEST(Bitmaps, ParallelogramTurnsAPage) {
  // Upper-left to (20, 0), upper-right to (20, 20), lower-left to (0, 0): a quarter turn clockwise.
  const QImage image = drawn(40, 40, [](Canvas& cv) {
    // The source's x axis runs down from (20, 0) and its y axis runs left, so source point (u, v)
    // lands at (20 - 10v, 10u). The centre of red, (0.5, 0.5), goes to (15, 5).
    const QPoint points[3] = {{20, 0}, {20, 20}, {0, 0}};
    cv.plgBlt(points, quad(), {0, 0, 2, 2});
  });
  EXPECT_EQ(px(image, 15, 5), kRed);     // upper-left quadrant of the source, now upper right
  EXPECT_EQ(px(image, 15, 15), kGreen);  // upper-right, now lower right
  EXPECT_EQ(px(image, 5, 5), kBlue);
  EXPECT_EQ(px(image, 5, 15), kBlack);
}

TEST(Clipping, IntersectAndSaveRestore) {
  const QImage image = drawn(40, 40, [](Canvas& cv) {
    const int level = cv.saveDC();
    EXPECT_EQ(level, 1);
    cv.intersectClipRect({5, 5, 15, 15});
    // The two clips together leave {10, 5, 15, 15}, the 5 x 10 block checked below.
    cv.intersectClipRect({10, 0, 40, 40});
    cv.fillRect({0, 0, 40, 40}, Brush{BS_SOLID, rgb(255, 0, 0), 0});
    // -1 undoes the latest save. No clip was set then, so the restored state has no clip at all
    // rather than a region the size of the device.
    EXPECT_TRUE(cv.restoreDC(-1));
    EXPECT_FALSE(cv.clipRegion().has_value());
    cv.fillRect({30, 30, 32, 32}, Brush{BS_SOLID, rgb(0, 0, 255), 0});
  });
  EXPECT_EQ(inkBounds(image, kRed, true), QRect(10, 5, 5, 10));
  EXPECT_EQ(px(image, 31, 31), kBlue);
}

TEST(Clipping, RegionModes) {
  QImage image = whiteImage(50, 50);
  PainterCanvas cv(image);
  const QRegion a(0, 0, 20, 20), b(10, 10, 20, 20);
  cv.selectClipRegion(a, RGN_COPY);
  cv.selectClipRegion(b, RGN_AND);
  EXPECT_EQ(*cv.clipRegion(), QRegion(10, 10, 10, 10));
  cv.selectClipRegion(a, RGN_COPY);
  cv.selectClipRegion(b, RGN_OR);
  EXPECT_EQ(*cv.clipRegion(), a.united(b));
  // This works on the union left by RGN_OR; taking b away from it leaves a without b.
  cv.selectClipRegion(b, RGN_DIFF);
  EXPECT_EQ(*cv.clipRegion(), a.subtracted(b));
  // The current region is a without b, so the exclusive or with a leaves just their overlap, 10 x
  // 10 at (10, 10).
  cv.selectClipRegion(a, RGN_XOR);
  EXPECT_EQ(*cv.clipRegion(), a.subtracted(b).xored(a));
  cv.selectClipRegion(std::nullopt, RGN_COPY);
  EXPECT_FALSE(cv.clipRegion().has_value());
  // Without a clip, combining starts from the whole device.
  cv.selectClipRegion(b, RGN_DIFF);
  EXPECT_EQ(*cv.clipRegion(), QRegion(0, 0, 50, 50).subtracted(b));
}

TEST(Clipping, ClipIsInDevicePixelsAndStaysWhenTheTransformChanges) {
  const QImage image = drawn(60, 60, [](Canvas& cv) {
    cv.setWorldTransform(QTransform::fromScale(2, 2));
    cv.intersectClipRect({0, 0, 10, 10});  // device 0..19
    // The clip was scaled to device pixels when it was set. If it were kept in logical units,
    // going back to the identity would shrink it to 10 x 10.
    cv.setWorldTransform(QTransform());
    cv.fillRect({0, 0, 60, 60}, Brush{BS_SOLID, rgb(255, 0, 0), 0});
  });
  EXPECT_EQ(inkBounds(image), QRect(0, 0, 20, 20));
}

TEST(WorldTransform, SetModifyAndRestore) {
  QImage image = whiteImage(100, 100);
  {
    // The inner scope destroys the canvas before the image is read.
    PainterCanvas cv(image);
    cv.setWorldTransform(QTransform::fromTranslate(30, 0));
    // The new matrix goes in front of the current one: (5, 5) scales to (10, 10), then moves to
    // (40, 10). The other order would give (70, 10).
    cv.modifyWorldTransform(QTransform::fromScale(2, 2), MWT_LEFTMULTIPLY);  // scale first, then move
    EXPECT_EQ(cv.worldTransform().map(QPointF(5, 5)), QPointF(40, 10));
    cv.saveDC();
    cv.modifyWorldTransform(QTransform(), MWT_IDENTITY);
    EXPECT_TRUE(cv.worldTransform().isIdentity());
    // A positive argument names a level as saveDC() returned it, here the first.
    cv.restoreDC(1);
    EXPECT_EQ(cv.worldTransform().map(QPointF(5, 5)), QPointF(40, 10));
    cv.fillRect({0, 0, 10, 10}, Brush{BS_SOLID, rgb(255, 0, 0), 0});
    // A right multiplication acts after the current transform: (0, 0) goes to (30, 0), then to
    // (31, 1). Multiplied from the left, the step would be doubled to (32, 2).
    cv.modifyWorldTransform(QTransform::fromTranslate(1, 1), MWT_RIGHTMULTIPLY);
    EXPECT_EQ(cv.worldTransform().map(QPointF(0, 0)), QPointF(31, 1));
  }
  EXPECT_EQ(inkBounds(image), QRect(30, 0, 20, 20));
}

TEST(SaveRestore, WholeStateComesBack) {
  QImage image = whiteImage(10, 10);
  PainterCanvas cv(image);
  cv.setPen({PS_DASH, 1, rgb(1, 2, 3)});
  cv.setTextColor(rgb(9, 9, 9));
  cv.setTextCharacterExtra(3);
  cv.moveTo(4, 5);
  EXPECT_EQ(cv.saveDC(), 1);
  EXPECT_EQ(cv.saveDC(), 2);
  cv.setPen({PS_SOLID, 4, 0});
  cv.setTextColor(0);
  cv.setTextCharacterExtra(0);
  cv.setBkMode(TRANSPARENT);
  cv.moveTo(0, 0);
  // Restoring level 1 also drops level 2 above it, so nothing is left on the stack.
  EXPECT_TRUE(cv.restoreDC(1));
  EXPECT_EQ(cv.saveLevel(), 0);
  EXPECT_EQ(cv.pen(), (Pen{PS_DASH, 1, rgb(1, 2, 3)}));
  EXPECT_EQ(cv.textColor(), rgb(9, 9, 9));
  EXPECT_EQ(cv.textCharacterExtra(), 3);
  // The background mode was not set before the save, so the default must come back too.
  EXPECT_EQ(cv.bkMode(), OPAQUE);
  EXPECT_EQ(cv.currentPosition(), QPoint(4, 5));
  // With an empty stack a relative restore fails, and 0 names no level.
  EXPECT_FALSE(cv.restoreDC(-1));
  EXPECT_FALSE(cv.restoreDC(0));
  cv.saveDC();
  // One level is saved, so both level 2 and two steps back reach beyond the stack. The failed
  // calls must leave that level in place for the last restore.
  EXPECT_FALSE(cv.restoreDC(2));
  EXPECT_FALSE(cv.restoreDC(-2));
  EXPECT_TRUE(cv.restoreDC(-1));
}

TEST(DeviceCaps, ScreenBitmapAndPrinter) {
  QImage image = whiteImage(960, 480);
  PainterCanvas screen(image);
  EXPECT_EQ(screen.deviceCaps(LOGPIXELSX), 96);
  // Sizes are in millimetres: 960 pixels at 96 per inch are 10 inches, or 254 mm, and 480 pixels
  // are 127 mm.
  EXPECT_EQ(screen.deviceCaps(HORZSIZE), 254);
  EXPECT_EQ(screen.deviceCaps(VERTSIZE), 127);
  EXPECT_EQ(screen.deviceCaps(PHYSICALWIDTH), 960);
  EXPECT_EQ(screen.deviceCaps(TECHNOLOGY), DT_RASDISPLAY);

  QImage hires = whiteImage(300, 300);
  // QImage stores whole dots per metre: 600 / 0.0254 is 23622.05, kept as 23622. That converts
  // back to 599.999, so the resolution must be rounded, not cut off, to report 600.
  hires.setDotsPerMeterX(int(600 / 0.0254 + 0.5));
  hires.setDotsPerMeterY(int(600 / 0.0254 + 0.5));
  PainterCanvas bitmap(hires);
  EXPECT_EQ(bitmap.deviceCaps(LOGPIXELSY), 600);

  // A4 at 600 ppi with 4 mm margins all round.
  QImage sheet = whiteImage(10, 10);
  // The arguments are the printable area, the resolution, the whole sheet and the offset of the
  // printable area. Across, 4961 - 2 * 94 = 4773.
  const DeviceInfo a4 = DeviceInfo::printer({4773, 6827}, 600, 600, {4961, 7016}, {94, 94});
  PainterCanvas printer(sheet, a4);
  EXPECT_EQ(printer.deviceCaps(TECHNOLOGY), DT_RASPRINTER);
  // The size is that of the printable area, not of the paper: 4773 / 600 * 25.4 gives 202 mm.
  EXPECT_EQ(printer.deviceCaps(HORZSIZE), 202);
  EXPECT_EQ(printer.deviceCaps(VERTSIZE), 289);
  EXPECT_EQ(printer.deviceCaps(LOGPIXELSX), 600);
  EXPECT_EQ(printer.deviceCaps(PHYSICALWIDTH), 4961);
  EXPECT_EQ(printer.deviceCaps(PHYSICALHEIGHT), 7016);
  EXPECT_EQ(printer.deviceCaps(PHYSICALOFFSETX), 94);
  EXPECT_EQ(printer.deviceCaps(PHYSICALOFFSETY), 94);
  EXPECT_EQ(printer.deviceCaps(12345), 0);
}

TEST(Attributes, SettersReturnThePreviousValueAndRejectNonsense) {
  QImage image = whiteImage(10, 10);
  PainterCanvas cv(image);
  EXPECT_EQ(cv.setBkMode(TRANSPARENT), OPAQUE);
  // An unknown mode returns 0 and leaves the current one unchanged, as the next check shows.
  EXPECT_EQ(cv.setBkMode(77), 0);
  EXPECT_EQ(cv.bkMode(), TRANSPARENT);
  EXPECT_EQ(cv.setTextAlign(TA_BOTTOM | TA_RIGHT), TA_TOP | TA_LEFT);
  EXPECT_EQ(cv.setStretchBltMode(HALFTONE), COLORONCOLOR);
  EXPECT_EQ(cv.setStretchBltMode(0), 0);
  EXPECT_EQ(cv.setTextColor(rgb(1, 2, 3)), rgb(0, 0, 0));
}

}  // namespace
