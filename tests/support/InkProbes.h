#pragma once
// Ink probes for drawing tests: a white image to draw on, and where and how much
// ink lies on it.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/gdi/PainterCanvas.h"

namespace zvo::test {

inline QImage whiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Draws on a fresh white image and hands it back once painting has ended.
inline QImage drawn(int w, int h, const std::function<void(gdi::Canvas&)>& draw) {
  QImage image = whiteImage(w, h);
  {
    gdi::PainterCanvas canvas(image);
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

// How many pixels of `r` (cut to the image) are darker than grey level `below`.
inline int darkIn(const QImage& image, QRect r, int below) {
  int n = 0;
  r = r.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) < below;
  return n;
}

// The rightmost column holding a pixel darker than `below` (-1 when none does).
inline int rightmostDark(const QImage& image, int below) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < below) return x;
  return -1;
}

// Whether every channel of a lies within tolerance of b's.
inline bool nearColour(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Bounding box of the pixels within tolerance of a colour (QRgb, 0xRRGGBB; null when none is).
inline QRect colourBounds(const QImage& image, QRgb colour, int tolerance) {
  int l = image.width(), t = image.height(), r = -1, b = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (nearColour(image.pixel(x, y), colour, tolerance)) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

inline QRgb px(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

constexpr QRgb kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

}  // namespace zvo::test
