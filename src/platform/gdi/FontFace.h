#pragma once
// A logical font made real: the Qt font, its GDI metrics and whole-pixel advances.
#include <QFont>
#include <QHash>
#include <array>
#include <climits>
#include <QRawFont>
#include <QStringView>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace zvo::gdi {

class FontFace {
 public:
  // Faces are shared: the same logical font (whatever its escapement) gives the same face.
  static std::shared_ptr<const FontFace> realise(const LogFont& font);

  explicit FontFace(const LogFont& font);

  const QFont& font() const { return font_; }
  const QRawFont& rawFont() const { return raw_; }
  const TextMetrics& metrics() const { return metrics_; }
  double underlinePosition() const { return underlinePos_; }
  double strikeOutPosition() const { return strikeOutPos_; }
  double lineWidth() const { return lineWidth_; }

  // One advance per UTF-16 unit, in whole pixels, each followed by charExtra; units that
  // continue a character (low surrogates, combining marks) get 0 and no extra.
  std::vector<int> advances(QStringView text, int charExtra) const;
  // The sum of the advances, without the list.
  int width(QStringView text, int charExtra) const;

  // True when the unit at i starts a new character.
  static bool startsCharacter(QStringView text, qsizetype i);

 private:
  int clusterAdvance(QStringView cluster) const;

  QFont font_;
  QRawFont raw_;
  TextMetrics metrics_;
  double underlinePos_ = 0, strikeOutPos_ = 0, lineWidth_ = 1;
  mutable QHash<char32_t, int> cache_;
  static constexpr int kUnknown = INT_MIN;
  mutable std::array<int, 256> latin1_ = [] {
    std::array<int, 256> a{};
    a.fill(kUnknown);
    return a;
  }();
};

}  // namespace zvo::gdi
