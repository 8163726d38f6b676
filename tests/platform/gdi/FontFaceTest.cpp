// Whole-pixel advances: each character's is the font's own, rounded, however often and in
// whatever order it is asked, with combining marks and surrogate pairs kept to their cluster.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/gdi/FontFace.h"
#include "support/LogFonts.h"

using namespace zvo::gdi;
using namespace zvo::test;

namespace {

int ownAdvance(const FontFace& face, const QString& cluster) {
  return int(std::lround(QFontMetricsF(face.font()).horizontalAdvance(cluster)));
}

TEST(FontFaceAdvances, EveryLatin1CharacterHasTheFontsOwnAdvanceFirstAndAgain) {
  const LogFont fonts[] = {/* 1 */ logFont(QStringLiteral("Arial"), -13),
                           /* 2 */ logFont(QStringLiteral("Times New Roman"), -40),
                           /* 3 */ logFont(QStringLiteral("Courier New"), -9)};
  for (size_t row = 0; row < std::size(fonts); ++row) {
    const FontFace face(fonts[row]);
    QString all;
    for (char16_t c = 0x20; c <= 0xFF; ++c) all += QChar(c);
    // First asked all together from the top down, then one by one and all again.
    QString reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    const std::vector<int> first = face.advances(reversed, 0);
    const std::vector<int> again = face.advances(all, 2);
    for (qsizetype i = 0; i < all.size(); ++i) {
      const QString one(all[i]);
      const int own = ownAdvance(face, one);
      EXPECT_EQ(first[size_t(all.size() - 1 - i)], own) << "row " << row + 1 << " U+" << std::hex << int(all[i].unicode());
      EXPECT_EQ(again[size_t(i)], own + 2) << "row " << row + 1 << " U+" << std::hex << int(all[i].unicode());
      EXPECT_EQ(face.advances(one, 0), std::vector<int>{own});
    }
    EXPECT_EQ(face.width(all, 2), std::accumulate(again.begin(), again.end(), 0)) << "row " << row + 1;
  }
}

struct ClusterCase {
  QString text;
  std::vector<int> starts;  // 1 where a unit starts a character
};

TEST(FontFaceAdvances, ClustersKeepTheirMarksAndPairs) {
  const ClusterCase cases[] = {
      /* 1 */ {QStringLiteral("ab"), {1, 1}},
      /* 2 */ {QString::fromUtf16(u"e\u0301x"), {1, 0, 1}},          // a combining acute joins the e
      /* 3 */ {QString::fromUtf16(u"\u00FF\u02FFz"), {1, 1, 1}},     // the last units below U+0300
      /* 4 */ {QString::fromUtf16(u"a\U0001D11Eb"), {1, 1, 0, 1}},  // a surrogate pair is one character
      /* 5 */ {QString::fromUtf16(u"\u0301a"), {1, 1}},             // a mark that opens the text stands alone
      /* 6 */ {QString::fromUtf16(u"\u4E2D\u20DD"), {1, 0}},        // an enclosing mark joins its character
  };
  const FontFace face(logFont(QStringLiteral("Arial"), -16));
  for (size_t row = 0; row < std::size(cases); ++row) {
    const ClusterCase& k = cases[row];
    const std::vector<int> advances = face.advances(k.text, 1);
    ASSERT_EQ(advances.size(), k.starts.size()) << "row " << row + 1;
    int sum = 0;
    for (qsizetype i = 0; i < k.text.size(); ++i) {
      EXPECT_EQ(FontFace::startsCharacter(k.text, i), k.starts[size_t(i)] == 1) << "row " << row + 1 << " unit " << i;
      if (!k.starts[size_t(i)]) {
        EXPECT_EQ(advances[size_t(i)], 0) << "row " << row + 1 << " unit " << i;
      }
      sum += advances[size_t(i)];
    }
    EXPECT_EQ(face.width(k.text, 1), sum) << "row " << row + 1;
  }
}

}  // namespace
