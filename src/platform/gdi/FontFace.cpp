#include "platform/gdi/FontFace.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <map>
#include <tuple>

namespace zvo::gdi {

namespace {

// GDI's default font (height 0) is about a 16-pixel cell.
constexpr int kDefaultCellHeight = 16;
// Heights beyond this come only from broken input; clamping keeps the rasteriser sane.
constexpr int kMaxPixelSize = 16384;

QFont baseFont(const LogFont& lf) {
  QFont f;
  if (!lf.faceName.isEmpty()) f.setFamilies({lf.faceName});
  const int weight = lf.weight <= 0 ? FW_NORMAL : std::clamp(lf.weight, 1, 1000);
  f.setWeight(QFont::Weight(weight));
  f.setItalic(lf.italic);
  f.setKerning(false);  // GDI places characters by their own advances
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// Pixel (em) size for a GDI height: negative is the character height, positive the cell.
int emPixels(const QFont& probeBase, int height) {
  if (height < 0) return std::clamp(-height, 1, kMaxPixelSize);
  const int cell = height == 0 ? kDefaultCellHeight : height;
  QFont probe(probeBase);
  probe.setPixelSize(1000);
  QFontMetricsF fm(probe);
  const double ratio = (fm.ascent() + fm.descent()) / 1000.0;
  return std::clamp(int(std::lround(cell / (ratio > 0 ? ratio : 1.0))), 1, kMaxPixelSize);
}

using Key = std::tuple<int, int, bool, bool, bool, int, QString>;

}  // namespace

FontFace::FontFace(const LogFont& lf) : font_(baseFont(lf)) {
  const int em = emPixels(font_, lf.height);
  font_.setPixelSize(em);
  raw_ = QRawFont::fromFont(font_);
  QFontMetricsF fm(font_);
  metrics_.ascent = int(std::lround(fm.ascent()));
  metrics_.descent = int(std::lround(fm.descent()));
  metrics_.height = metrics_.ascent + metrics_.descent;
  metrics_.internalLeading = std::max(0, metrics_.height - em);
  metrics_.externalLeading = std::max(0, int(std::lround(fm.leading())));
  metrics_.aveCharWidth = int(std::lround(fm.averageCharWidth()));
  metrics_.maxCharWidth = int(std::lround(fm.maxWidth()));
  metrics_.weight = lf.weight <= 0 ? FW_NORMAL : std::clamp(lf.weight, 1, 1000);
  metrics_.italic = lf.italic;
  metrics_.underlined = lf.underline;
  metrics_.struckOut = lf.strikeOut;
  metrics_.charSet = lf.charSet;
  underlinePos_ = fm.underlinePos();
  strikeOutPos_ = fm.strikeOutPos();
  lineWidth_ = std::max(1.0, fm.lineWidth());
}

std::shared_ptr<const FontFace> FontFace::realise(const LogFont& lf) {
  // Pages use a handful of fonts over and over; the UI thread is the only one that draws.
  thread_local std::map<Key, std::shared_ptr<const FontFace>> faces;
  Key key{lf.height, lf.weight, lf.italic, lf.underline, lf.strikeOut, lf.charSet, lf.faceName};
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  if (faces.size() > 256) faces.clear();
  auto face = std::make_shared<const FontFace>(lf);
  faces.emplace(std::move(key), face);
  return face;
}

bool FontFace::startsCharacter(QStringView text, qsizetype i) {
  const QChar c = text[i];
  if (c.unicode() < 0x300) return true;  // no combining mark nor surrogate lies below U+0300
  if (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) return false;
  if (i > 0 && (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing)) return false;
  return true;
}

int FontFace::clusterAdvance(QStringView cluster) const {
  const bool single = cluster.size() == 1 || (cluster.size() == 2 && cluster[0].isHighSurrogate());
  char32_t code = 0;
  if (single) {
    code = cluster.size() == 1 ? cluster[0].unicode() : QChar::surrogateToUcs4(cluster[0], cluster[1]);
    // Latin-1 from a table: most text of a page is, and a hash look-up per character shows.
    if (code < latin1_.size() && latin1_[code] != kUnknown) return latin1_[code];
    if (auto it = cache_.constFind(code); it != cache_.cend()) return *it;
  }
  const int advance = int(std::lround(QFontMetricsF(font_).horizontalAdvance(cluster.toString())));
  if (single) {
    if (code < latin1_.size()) latin1_[code] = advance;
    else cache_.insert(code, advance);
  }
  return advance;
}

int FontFace::width(QStringView text, int charExtra) const {
  int sum = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype j = i + 1;
    while (j < text.size() && !startsCharacter(text, j)) ++j;
    sum += clusterAdvance(text.mid(i, j - i)) + charExtra;
    i = j;
  }
  return sum;
}

std::vector<int> FontFace::advances(QStringView text, int charExtra) const {
  std::vector<int> out(size_t(text.size()), 0);
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype j = i + 1;
    while (j < text.size() && !startsCharacter(text, j)) ++j;
    out[size_t(i)] = clusterAdvance(text.mid(i, j - i)) + charExtra;
    i = j;
  }
  return out;
}

}  // namespace zvo::gdi
