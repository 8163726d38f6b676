#pragma once
// Small helpers for canvas tests: a white image to draw on and where its ink lies.
#include <QImage>
#include <QRect>
#include <functional>
#include <memory>

#include "platform/gdi/PainterCanvas.h"

namespace zvo::gdi::test {

inline QImage whiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Draws on a fresh white image and hands it back once painting has ended.
inline QImage drawn(int w, int h, const std::function<void(Canvas&)>& draw) {
  QImage image = whiteImage(w, h);
  {
    PainterCanvas canvas(image);
    draw(canvas);
  }
  return image;
}

inline bool isInk(QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }

// Bounding box of every pixel that is not white (null when there is none).
inline QRect inkBounds(const QImage& image, QRgb only = 0, bool exact = false) {
  int l = image.width(), t = image.height(), r = -1, b = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (exact ? (p & 0xFFFFFF) == (only & 0xFFFFFF) : isInk(p)) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
    }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

inline QRgb px(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

constexpr QRgb kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

}  // namespace zvo::gdi::test
