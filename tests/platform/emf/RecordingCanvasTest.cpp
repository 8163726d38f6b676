// What the recorder writes: EXTTEXTOUTW with advances for every text, objects only when they change.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "EmfTestSupport.h"
#include "platform/emf/RecordingCanvas.h"
#include "support/LogFonts.h"

using namespace zvo::emf;
using namespace zvo::emf::test;
using namespace zvo::gdi;

namespace {

// Record types used below, as the format numbers them.
constexpr quint32 kCreatePen = 38, kCreateBrush = 39, kSelectObject = 37, kDeleteObject = 40, kExtTextOutW = 84,
                  kExtCreateFont = 82, kEof = 14, kHeader = 1;

struct RawRecord {
  quint32 type;
  QByteArray data;
  quint32 u32(int at) const {
    quint32 v;
    std::memcpy(&v, data.constData() + at, 4);
    return v;
  }
};

std::vector<RawRecord> records(const Metafile& m) {
  std::vector<RawRecord> out;
  const QByteArray& b = m.bytes();
  for (qsizetype at = 0; at < b.size();) {
    RawRecord r;
    std::memcpy(&r.type, b.constData() + at, 4);
    quint32 size;
    std::memcpy(&size, b.constData() + at + 4, 4);
    r.data = b.mid(at, size);
    out.push_back(r);
    at += size;
  }
  return out;
}

std::map<quint32, int> census(const Metafile& m) {
  std::map<quint32, int> n;
  for (const RawRecord& r : records(m)) ++n[r.type];
  return n;
}

LogFont arial(int height) { return zvo::test::logFont(QStringLiteral("Arial"), height); }

TEST(RecordContent, EveryTextCarriesItsAdvancesWithTheCharacterExtra) {
  std::vector<int> expected;
  const Metafile m = record(300, 100, 96, [&](Canvas& cv) {
    cv.setFont(arial(-16));
    cv.setTextCharacterExtra(5);
    expected = cv.textAdvances(QStringLiteral("Wave"));
    cv.textOut(10, 10, QStringLiteral("Wave"));
    Rect r{0, 40, 300, 100};
    cv.drawText(QStringLiteral("Drawn"), r, DT_SINGLELINE);
  });
  int texts = 0;
  for (const RawRecord& r : records(m)) {
    if (r.type != kExtTextOutW) continue;
    ++texts;
    const quint32 count = r.u32(44), offDx = r.u32(72);
    ASSERT_NE(offDx, 0u);
    ASSERT_LE(offDx + 4 * count, quint32(r.data.size()));
    if (texts == 1) {
      ASSERT_EQ(count, 4u);
      for (quint32 i = 0; i < count; ++i) EXPECT_EQ(int(r.u32(int(offDx + 4 * i))), expected[i]);
    }
  }
  EXPECT_EQ(texts, 2);
  // Character extra has no record of its own in the format: it lives only in the advances.
  std::vector<int> plain;
  record(10, 10, 96, [&](Canvas& cv) {
    cv.setFont(arial(-16));
    plain = cv.textAdvances(QStringLiteral("Wave"));
  });
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(expected[i], plain[i] + 5);
}

TEST(RecordContent, ObjectsAreWrittenOnlyWhenTheyChangeAndFreedWhenUnused) {
  const Metafile m = record(200, 200, 96, [](Canvas& cv) {
    for (int i = 0; i < 50; ++i) {
      cv.setPen({PS_SOLID, 1, rgb(255, 0, 0)});  // the same pen over and over
      cv.rectangle({i, i, i + 10, i + 10});
    }
    for (int i = 0; i < 50; ++i) {
      cv.setBrush({BS_SOLID, rgb(i, 0, 0), 0});  // a new brush every time
      cv.ellipse({i, i, i + 10, i + 10});
    }
  });
  const auto n = census(m);
  EXPECT_EQ(n.at(kCreatePen), 1);
  EXPECT_EQ(n.at(kCreateBrush), 51);   // the first rectangles' white brush, then one per ellipse
  EXPECT_EQ(n.at(kDeleteObject), 50);  // each replaced brush; the last stays selected
  EXPECT_EQ(n.at(kSelectObject), 52);
  EXPECT_EQ(n.at(kHeader), 1);
  EXPECT_EQ(n.at(kEof), 1);
  EXPECT_LE(m.handleCount(), 4);
  EXPECT_EQ(m.recordCount(), quint32(records(m).size()));
  EXPECT_EQ(records(m).back().type, kEof);
}

TEST(RecordContent, SavedObjectsLiveUntilTheirStateIsRestored) {
  const Metafile m = record(100, 100, 96, [](Canvas& cv) {
    cv.setFont(arial(-10));
    cv.textOut(0, 0, QStringLiteral("a"));
    cv.saveDC();
    cv.setFont(arial(-20));
    cv.textOut(0, 0, QStringLiteral("b"));
    cv.restoreDC(-1);
    cv.textOut(0, 0, QStringLiteral("c"));  // the first font is selected again by the restore
  });
  const auto all = records(m);
  const auto n = census(m);
  EXPECT_EQ(n.at(kExtCreateFont), 2);
  // The second font is deleted only after the restore, and the first is never deleted.
  int restore = -1, deleted = -1;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].type == 34) restore = int(i);
    if (all[i].type == kDeleteObject) deleted = int(i);
  }
  EXPECT_EQ(n.at(kDeleteObject), 1);
  EXPECT_GT(deleted, restore);
}

TEST(RecordContent, FirstUseSelectsObjectsEvenWhenTheyEqualTheDefaults) {
  const Metafile m = record(100, 100, 96, [](Canvas& cv) { cv.rectangle({0, 0, 10, 10}); });
  const auto n = census(m);
  EXPECT_EQ(n.at(kCreatePen), 1);
  EXPECT_EQ(n.at(kCreateBrush), 1);
}

}  // namespace
