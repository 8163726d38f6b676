// Broken metafiles are refused with MetafileError, never a crash or a read out of bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "EmfTestSupport.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"

using namespace zvo::emf;
using namespace zvo::emf::test;
using namespace zvo::gdi;

namespace {

// Recorded once and shared by the tests. They damage copies, and QByteArray detaches on write, so
// these bytes stay intact.
const QByteArray& sceneBytes() {
  static const QByteArray bytes = record(kSceneWidth, kSceneHeight, 96, drawScene).bytes();
  return bytes;
}

// Loads and plays; true when both went through.
bool loadAndPlay(const QByteArray& bytes) {
  // The damage may be noticed while loading or only while playing; callers accept a refusal from
  // either step.
  const Metafile m = Metafile::fromBytes(bytes);
  QImage image = whiteImage(64, 48);
  PainterCanvas canvas(image);
  playMetafile(m, canvas, {0, 0, 64, 48});
  return true;
}

// Copies the bytes because a record field need not be suitably aligned for a direct read. The
// caller must make sure that four bytes exist at the offset.
quint32 u32(const QByteArray& b, qsizetype at) {
  quint32 v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}
void setU32(QByteArray& b, qsizetype at, quint32 v) { std::memcpy(b.data() + at, &v, 4); }

// Offset of the first record of a type.
qsizetype recordAt(const QByteArray& b, quint32 type) {
  // Each record starts with its type and its size, four bytes each, and the size leads to the next
  // record. Call this before damaging the bytes: a size of zero would keep the loop in place
  // forever.
  for (qsizetype at = 0; at + 8 <= b.size(); at += u32(b, at + 4))
    if (u32(b, at) == type) return at;
  // The returned 0 only lets the caller carry on; the test is already marked as failed.
  ADD_FAILURE() << "no record of type " << type;
  return 0;
}

constexpr quint32 kCreatePen = 38, kExtTextOutW = 84, kStretchDiBits = 81, kEof = 14;

// The name becomes part of the test name, so it must be unique and made of letters and digits.
// apply alters the bytes in place.
struct Corruption {
  const char* name;
  std::function<void(QByteArray&)> apply;
};

// Found by GoogleTest through the argument's namespace; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

class CorruptMetafile : public ::testing::TestWithParam<Corruption> {};

TEST_P(CorruptMetafile, IsRefusedWithAnError) {
  QByteArray bytes = sceneBytes();
  GetParam().apply(bytes);
  EXPECT_THROW(loadAndPlay(bytes), MetafileError);
}

// Offsets follow the EMF layout. In the header, 4 holds its own size and so the start of the
// second record, 40 the signature, 48 the total bytes and 52 the record count. In a text record,
// 44 is the character count, 48 the string offset and 72 the offset of the advances. Where an
// entry cuts or extends the data and also rewrites 48, the total agrees again, so the refusal has
// to come from the records themselves.
const Corruption kCorruptions[] = {
    {"Empty", [](QByteArray& b) { b.clear(); }},
    {"TruncatedInHeader", [](QByteArray& b) { b.truncate(60); }},
    {"TruncatedAfterHeader", [](QByteArray& b) { b.truncate(u32(b, 4) + 4); }},
    {"TruncatedHalfway", [](QByteArray& b) { b.truncate(b.size() / 2); }},
    {"TruncatedLastByte", [](QByteArray& b) { b.chop(1); }},
    {"TruncatedWithHeaderFixed", [](QByteArray& b) { b.truncate(b.size() / 2 / 4 * 4); setU32(b, 48, quint32(b.size())); }},
    {"NBytesTooLarge", [](QByteArray& b) { setU32(b, 48, quint32(b.size() + 4)); }},
    {"NBytesTooSmall", [](QByteArray& b) { setU32(b, 48, quint32(b.size() - 4)); }},
    {"RecordCountLie", [](QByteArray& b) { setU32(b, 52, u32(b, 52) + 1); }},
    {"WrongSignature", [](QByteArray& b) { b[40] = 'X'; }},
    {"NotAHeaderFirst", [](QByteArray& b) { setU32(b, 0, kCreatePen); }},
    {"ZeroSizeRecord", [](QByteArray& b) { setU32(b, u32(b, 4) + 4, 0); }},
    {"RecordSizeNotAMultipleOfFour", [](QByteArray& b) { setU32(b, u32(b, 4) + 4, 13); }},
    {"RecordSizePastTheEnd", [](QByteArray& b) { setU32(b, u32(b, 4) + 4, 0x7FFFFFF0); }},
    {"NoEndOfFile", [](QByteArray& b) { setU32(b, recordAt(b, kEof), 70); }},
    {"BytesAfterEndOfFile", [](QByteArray& b) { b.append(QByteArray(8, '\0')); setU32(b, 48, quint32(b.size())); }},
    {"TextStringOutsideRecord", [](QByteArray& b) { const auto at = recordAt(b, kExtTextOutW); setU32(b, at + 48, 0x10000000); }},
    {"TextCountTooLarge", [](QByteArray& b) { const auto at = recordAt(b, kExtTextOutW); setU32(b, at + 44, 0x40000000); }},
    {"TextAdvancesOutsideRecord", [](QByteArray& b) { const auto at = recordAt(b, kExtTextOutW); setU32(b, at + 72, u32(b, at + 4) - 4); }},
    {"BitmapBitsOutsideRecord", [](QByteArray& b) { const auto at = recordAt(b, kStretchDiBits); setU32(b, at + 56, 0x7FFFFF00); }},
    {"BitmapAbsurdSize", [](QByteArray& b) {
       const auto at = recordAt(b, kStretchDiBits);
       // The field at 48 is the offset of the bitmap header from the record's start. In that
       // header width is at 4 and height at 8.
       const auto bmi = at + u32(b, at + 48);
       // Multiplying two such sides does not fit in 32 bits, so a size computed in 32 bits could
       // wrap to something that looks plausible.
       setU32(b, bmi + 4, 0x7FFFFFFF);
       setU32(b, bmi + 8, 0x7FFFFFFF);
     }},
    {"BitmapBitsShorterThanItsSize", [](QByteArray& b) {
       const auto at = recordAt(b, kStretchDiBits);
       const auto bmi = at + u32(b, at + 48);
       // Claims four times the rows while the pixel bytes stay as they are. Unsigned
       // multiplication also works for a negative, top-down height: -8 becomes -32.
       setU32(b, bmi + 8, u32(b, bmi + 8) * 4);
     }},
    {"ObjectHandleOutOfRange", [](QByteArray& b) { setU32(b, recordAt(b, kCreatePen) + 8, 0x00FFFFFF); }},
};

INSTANTIATE_TEST_SUITE_P(Table, CorruptMetafile, ::testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

// The control for the table above: it shows that the refusals come from the damage and not from
// the scene.
TEST(CorruptMetafile, TheUntouchedSceneLoadsAndPlays) { EXPECT_TRUE(loadAndPlay(sceneBytes())); }

TEST(CorruptMetafile, LoadingAMissingFileIsAnError) {
  EXPECT_THROW(Metafile::load(QStringLiteral("/nonexistent/zelvo.emf")), MetafileError);
}

// Random bytes changed and random cuts: each either plays or throws MetafileError.
TEST(CorruptMetafile, RandomDamageNeverCrashes) {
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  const QByteArray& good = sceneBytes();
  int refused = 0, played = 0;
  for (int round = 0; round < 400; ++round) {
    QByteArray b = good;
    if (round % 4 == 0) {
      // The remainder is below the size, so at least one byte is lost and the cut may leave
      // nothing at all.
      b.truncate(qsizetype(random() % quint32(b.size())));
    } else {
      const int changes = 1 + int(random() % 4);
      // A changed byte may land in a colour or a coordinate, or get its old value back, so such a
      // file may well play.
      for (int i = 0; i < changes; ++i) b[qsizetype(random() % quint32(b.size()))] = char(random());
    }
    // Any exception other than MetafileError leaves the loop and fails the test.
    try {
      loadAndPlay(b);
      ++played;
    } catch (const MetafileError&) {
      ++refused;
    }
  }
  EXPECT_EQ(refused + played, 400);
  // A quarter of the rounds, 100, are cuts, so passing this takes refusals among the changed files
  // too, even if every cut is refused.
  EXPECT_GT(refused, 100);
}

}  // namespace
