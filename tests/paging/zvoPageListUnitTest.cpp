// Page store: exact record bytes, the move to a temporary file, reading pages in
// any order, damaged stores, refused pages and the size guard.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <sys/stat.h>

#include "paging/zvoPageListUnit.h"
#include "support/ChildProcess.h"

using namespace zvox;

namespace {

// The stored form of one number in the page store: Le(248) is the bytes F8 00 00 00, and a
// negative value is written in two's complement.
QByteArray Le(int32_t v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

void PutLe(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// A valid metafile of nBytes bytes: the 108-byte header, a comment record
// holding filler derived from seed when there is room, and the end record.
QByteArray MakeEmf(int32_t nBytes, char seed) {
  // What is left after the header and the end record. 128 bytes leave 0, so there is no comment
  // record and seed has no effect; 140 leave 12, a comment without filler; 132 would leave 4, too
  // little for a record, and is reported as a failure.
  const int32_t comment = nBytes - 108 - 20;
  if (nBytes % 4 != 0 || (comment != 0 && comment < 12)) ADD_FAILURE() << "no metafile of " << nBytes << " bytes";
  QByteArray b(nBytes, '\0');
  PutLe(b, 0, 1);                  // EMR_HEADER
  PutLe(b, 4, 108);
  PutLe(b, 16, 100);               // bounds
  PutLe(b, 20, 100);
  PutLe(b, 32, 2000);              // frame, 0.01 mm
  PutLe(b, 36, 2000);
  PutLe(b, 40, 0x464D4520);        // " EMF"
  PutLe(b, 44, 0x10000);
  PutLe(b, 48, quint32(nBytes));
  PutLe(b, 52, comment ? 3 : 2);   // records
  PutLe(b, 56, 1);                 // handles
  PutLe(b, 72, 1000);              // device pixels
  PutLe(b, 76, 1000);
  PutLe(b, 80, 200);               // device millimetres
  PutLe(b, 84, 200);
  int at = 108;
  if (comment) {
    PutLe(b, at, 70);              // EMR_GDICOMMENT
    PutLe(b, at + 4, quint32(comment));
    PutLe(b, at + 8, quint32(comment - 12));
    // The filler repeats after 251 bytes, a length that fits no power of two, so a block copied to
    // the wrong place is likely to show.
    for (int i = 12; i < comment; ++i) b[at + i] = char(seed + i % 251);
    at += comment;
  }
  PutLe(b, at, 14);                // EMR_EOF
  // The end record gives its size of 20 twice, here and in its last four bytes, as the metafile
  // format requires.
  PutLe(b, at + 4, 20);
  PutLe(b, at + 12, 16);
  PutLe(b, at + 16, 20);
  return b;
}

// Adds up to 108 bytes, so the first record starts at offset 108. The four zero bytes stand
// directly before it, at the place where a later record has its predecessor's trailing field.
QByteArray Header(int32_t count) { return Le(count) + QByteArray(100, 'H') + QByteArray(4, '\0'); }

// Everything the stream holds, read through the stream; its position is kept.
QByteArray StreamBytes(TzvoStream& s) {
  // The list goes on reading from wherever the stream stands, so a look at the bytes must not
  // change the position.
  const int32_t keep = s.Position();
  QByteArray all(s.Size(), '\0');
  s.Seek(0, soBeginning);
  EXPECT_EQ(s.Read(all.data(), int32_t(all.size())), all.size());
  s.Seek(keep, soBeginning);
  return all;
}

// Opens the file separately from the stream, so it sees only what has really reached the file.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// The list takes ownership of the stream. Tests lower memoryLimit to force the move to a file
// early, and sizeLimit to make a write fail without a huge store.
std::unique_ptr<TzvoPageList> MakeList(int32_t memoryLimit = 250000, int32_t sizeLimit = TzvoStream::MaxStreamSize) {
  auto list = std::make_unique<TzvoPageList>();
  list->SetStream(std::make_unique<TzvoStream>(memoryLimit, sizeLimit));
  return list;
}

// Points TMPDIR at a private folder for the test, so every file the store makes
// can be seen.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    saved = qgetenv("TMPDIR");
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag is
    // needed to restore the right one of the two.
    hadSaved = qEnvironmentVariableIsSet("TMPDIR");
    UseTmpdir(dir.path());
  }
  void TearDown() override {
    if (hadSaved) qputenv("TMPDIR", saved);
    else qunsetenv("TMPDIR");
  }
  void UseTmpdir(const QString& path) {
    qputenv("TMPDIR", QFile::encodeName(path));
  }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir;
  QByteArray saved;
  bool hadSaved = false;
};

}  // namespace

TEST(PageStore, OnePageStoreHoldsHeaderAndOneRecord) {
  auto list = MakeList();
  const QByteArray emf = MakeEmf(128, 'a');
  list->AddPage(emf);
  EXPECT_EQ(list->PageCount(), 1);
  // A record is its number, the offset of the next record, the metafile and its own start. Here
  // the next offset is 108 + 12 + 128 = 248, which is also the stream size as there is no second
  // page.
  EXPECT_EQ(StreamBytes(*list->Stream()), Header(1) + Le(1) + Le(248) + emf + Le(108));
  EXPECT_TRUE(list->Stream()->InMemory());
}

TEST(PageStore, ThreePageStoreChainsRecordsAndFinishWritesTheCount) {
  auto list = MakeList();
  const QByteArray p1 = MakeEmf(128, 'a'), p2 = MakeEmf(140, 'b'), p3 = MakeEmf(200, 'c');
  for (const QByteArray& p : {p1, p2, p3}) list->AddPage(p);
  // Page 2 starts at 248 and takes 12 + 140 bytes, so its next offset is 400; page 3 ends at 400 +
  // 12 + 200 = 612. The next offsets lead forward and the trailing fields lead back.
  const QByteArray records = Le(1) + Le(248) + p1 + Le(108)
                           + Le(2) + Le(400) + p2 + Le(248)
                           + Le(3) + Le(612) + p3 + Le(400);
  // The count in the header still says 1 after three pages. It is brought up to date by Finish,
  // while PageCount follows each page at once.
  EXPECT_EQ(StreamBytes(*list->Stream()), Header(1) + records);
  list->Finish();
  EXPECT_EQ(StreamBytes(*list->Stream()), Header(3) + records);
  EXPECT_EQ(list->GetPage(2), p2);
}

TEST(PageStore, ReadsPagesInAnyOrder) {
  struct Case { const char* name; bool finishFirst; std::vector<int> order; };
  const Case cases[] = {
      {"ascending", false, {1, 2, 3, 4, 5}},
      {"last then backward", false, {5, 4, 3, 2, 1}},
      {"backward over several", false, {5, 2}},
      {"first again then last", false, {1, 2, 3, 1, 5}},
      {"same page twice", false, {3, 3}},
      {"forward skip", false, {2, 4}},
      {"from the header after finish", true, {4, 1, 5}},
  };
  const int sizes[] = {128, 140, 256, 128, 1000};
  std::vector<QByteArray> pages;
  // For these sizes the values are 108, 248, 400, 668, 808 and 1820.
  std::vector<int32_t> starts;  // record starts, then the stream size
  int32_t at = 108;
  for (int i = 0; i < 5; ++i) {
    pages.push_back(MakeEmf(sizes[i], char('a' + i)));
    starts.push_back(at);
    at += 12 + sizes[i];
  }
  starts.push_back(at);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = MakeList();
    for (const QByteArray& p : pages) list->AddPage(p);
    if (c.finishFirst) list->Finish();
    for (int n : c.order) {
      EXPECT_EQ(list->GetPage(n), pages[n - 1]) << "page " << n;
      // Left at the next record, so ascending reads need no walk.
      EXPECT_EQ(list->Stream()->Position(), starts[n]) << "page " << n;
    }
  }
}

TEST(PageStore, PageNumbersOutsideTheCountGiveNothingAndDoNotMove) {
  auto list = MakeList();
  EXPECT_EQ(list->GetPage(1), std::nullopt);
  for (int i = 0; i < 3; ++i) list->AddPage(MakeEmf(128, char('a' + i)));
  // Puts the position in the middle of the store, so that a move to either end by one of the
  // refused numbers would be noticed.
  ASSERT_TRUE(list->GetPage(2));
  const int32_t position = list->Stream()->Position();
  for (int n : {0, -1, 4, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(list->GetPage(n), std::nullopt) << n;
    EXPECT_EQ(list->Stream()->Position(), position) << n;
  }
  // A list without a stream has no pages, so reading gives nothing here, whereas adding a page to
  // such a list throws.
  TzvoPageList bare;
  EXPECT_EQ(bare.GetPage(1), std::nullopt);
}

TEST(PageStore, RefusesBytesThatAreNotAMetafileOfTheirLength) {
  const QByteArray good = MakeEmf(128, 'x');
  // Changes one field of a copy of the valid metafile, so each case fails for a single reason.
  // Offset 48 holds the length, which is really 128.
  auto with = [&](int at, quint32 v) { QByteArray b = good; PutLe(b, at, v); return b; };
  struct Case { const char* name; QByteArray bytes; };
  const Case cases[] = {
      {"empty", QByteArray()},
      {"shorter than a header", good.left(87)},
      {"not a header record", with(0, 2)},
      {"no signature", with(40, 0x464D4521)},
      {"nBytes too large", with(48, 132)},
      {"nBytes too small", with(48, 124)},
      {"cut short", good.left(124)},
  };
  auto list = MakeList();
  list->AddPage(good);
  // Taken after one good page, so the loop can show that a refused page leaves no trace in the
  // stream or in the count.
  const QByteArray before = StreamBytes(*list->Stream());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(list->AddPage(c.bytes), EzvoPageStoreError);
    EXPECT_EQ(list->PageCount(), 1);
    EXPECT_EQ(StreamBytes(*list->Stream()), before);
  }
}

TEST(PageStore, OperationsWithoutAStreamFail) {
  TzvoPageList list;
  EXPECT_THROW(list.AddPage(MakeEmf(128, 'a')), EzvoPageStoreError);
  EXPECT_THROW(list.Finish(), EzvoPageStoreError);
  EXPECT_EQ(list.PageCount(), 0);
}

TEST(PageStore, DamagedStoresAreErrorsAndTheListRecovers) {
  // Five pages of 128 bytes: page k starts at 108 + 140 (k - 1); the stream holds 808 bytes.
  auto start = [](int k) { return 108 + 140 * (k - 1); };
  struct Case {
    const char* name;
    // Decides which way the list walks: from 108 it follows the next offsets, from the end it
    // follows the trailing fields back. Damage is noticed only on a path that touches it.
    bool finishFirst;     // leaves the position at 108 instead of the end
    int32_t at, value;    // the four bytes to overwrite
    std::vector<int> fine;  // reads that still succeed first
    int failing;
    int intactAfter;
  };
  // In the first case, reading page 1 leaves the position at 248. The walk to page 4 then goes
  // through record 3, finds the number 2 there and fails. In the fourth case the walk back from
  // the end reaches record 5, whose predecessor field leads to 668 again, not to a smaller offset.
  const Case cases[] = {
      {"wrong number in the forward chain", false, start(3), 2, {1}, 4, 1},
      {"next offset points at its own record", true, start(2) + 4, start(2), {}, 3, 1},
      {"next offset outside the stream", true, start(1) + 4, 2000000000, {}, 2, 3},
      {"trailing field points forward", false, start(4) + 136, start(5), {5}, 2, 5},
      {"final four bytes at the stream size", false, 804, 808, {}, 3, 1},
      {"final four bytes into the header", false, 804, 0, {}, 3, 1},
      {"final four bytes negative", false, 804, -1, {}, 4, 1},
      {"nBytes past the end", false, start(3) + 8 + 48, 0x7FFFFFF0, {2}, 3, 1},
      {"nBytes disagrees with the record", false, start(5) + 8 + 48, 124, {}, 5, 1},
      {"page without a signature", false, start(2) + 8 + 40, 0, {1}, 2, 4},
      {"record does not point back", false, start(3) + 136, 0, {1, 2}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QByteArray> pages;
    auto list = MakeList();
    for (int i = 0; i < 5; ++i) {
      pages.push_back(MakeEmf(128, char('a' + i)));
      list->AddPage(pages.back());
    }
    if (c.finishFirst) list->Finish();
    TzvoStream& s = *list->Stream();
    ASSERT_EQ(s.Size(), 808);
    // The damage is written behind the list's back. The position has to be put back, or the next
    // read would start its walk from the overwritten field.
    const int32_t keep = s.Position();
    s.Seek(c.at, soBeginning);
    const QByteArray v = Le(c.value);
    s.Write(v.constData(), 4);
    s.Seek(keep, soBeginning);
    for (int n : c.fine) EXPECT_EQ(list->GetPage(n), pages[n - 1]) << "page " << n;
    EXPECT_THROW(list->GetPage(c.failing), EzvoPageStoreError);
    // One failed read must not spoil the list: a page that can be reached without the damaged
    // field is still returned with its exact bytes.
    EXPECT_EQ(list->GetPage(c.intactAfter), pages[c.intactAfter - 1]);
  }
}

TEST(PageStore, ClearForgetsPagesAndTheNextPageStartsAFreshStore) {
  auto list = MakeList();
  list->AddPage(MakeEmf(128, 'a'));
  list->AddPage(MakeEmf(140, 'b'));
  const QByteArray before = StreamBytes(*list->Stream());
  list->Clear();
  EXPECT_EQ(list->PageCount(), 0);
  EXPECT_EQ(list->GetPage(1), std::nullopt);
  // Clear forgets the pages but leaves the old bytes in the stream; they go when the next page is
  // added.
  EXPECT_EQ(StreamBytes(*list->Stream()), before);
  const QByteArray page = MakeEmf(200, 'z');
  list->AddPage(page);
  // The old store took 400 bytes and the new one ends at 108 + 12 + 200 = 320, so an exact match
  // also shows that the old tail was cut off.
  EXPECT_EQ(StreamBytes(*list->Stream()), Header(1) + Le(1) + Le(320) + page + Le(108));
  EXPECT_EQ(list->GetPage(1), page);
}

TEST(PageStore, LocksCanBeEnteredAgainByTheirHolder) {
  auto list = MakeList();
  const QByteArray page = MakeEmf(128, 'a');
  list->LockList();
  // A lock that its own thread could not enter twice would hang here. Each lock needs its own
  // unlock, and the stream's lock is released before the list's.
  list->LockList();
  list->Stream()->LockStream();
  list->AddPage(page);
  EXPECT_EQ(list->GetPage(1), page);
  list->Stream()->UnlockStream();
  list->UnlockList();
  list->UnlockList();
}

// ----------------------------------------------------------------- size guard

TEST(PageStoreGuard, StreamRefusesWritesPastTwoGibibytes) {
  // Nothing is written, so the real limit can be used without a 2 GiB file.
  TzvoStream s(250000);
  const char bytes[8] = {};
  // Seeking beyond the end is allowed and does not change the size. From here, 4 bytes would end
  // one byte past the limit, so the write must fail as a whole.
  EXPECT_EQ(s.Seek(TzvoStream::MaxStreamSize - 3, soBeginning), TzvoStream::MaxStreamSize - 3);
  EXPECT_THROW(s.Write(bytes, 4), EzvoPageStoreError);
  EXPECT_EQ(s.Seek(0, soEnd), 0);  // still empty
  EXPECT_EQ(s.Seek(TzvoStream::MaxStreamSize, soBeginning), TzvoStream::MaxStreamSize);
  EXPECT_THROW(s.Write(bytes, 1), EzvoPageStoreError);
  EXPECT_THROW(s.Seek(1, soCurrent), EzvoPageStoreError);
  EXPECT_THROW(s.Seek(-1, soBeginning), EzvoPageStoreError);
  EXPECT_EQ(s.Size(), 0);
  // The position was far beyond the memory limit, yet no file was made, because no byte was
  // accepted.
  EXPECT_TRUE(s.InMemory());
  EXPECT_TRUE(s.FileName().isEmpty());
}

TEST(PageStoreGuard, LoweredLimitAcceptsUpToItsLastByte) {
  TzvoStream s(250000, 1000);
  const QByteArray fill(1000, 'q');
  EXPECT_EQ(s.Write(fill.constData(), 1000), 1000);
  // Byte 1001 is one too many. The refused write must leave the first 1000 bytes as they are.
  EXPECT_THROW(s.Write("r", 1), EzvoPageStoreError);
  EXPECT_EQ(StreamBytes(s), fill);
}

TEST(PageStoreGuard, AFailedPageIsCutBackAndNotCounted) {
  // Two pages of 128 bytes fill 388 bytes; the third page (400 bytes) would
  // end at 800. Each limit stops it in a different field of its record.
  struct Case { const char* name; int pagesBefore; int32_t limit; };
  // The third record has its number at 388 to 391, the next offset at 392 to 395, the metafile at
  // 396 to 795 and the trailing field at 796 to 799. A limit of 799 is thus one byte short of the
  // whole record.
  const Case cases[] = {
      {"first page: in the header", 0, 100},
      {"first page: in the metafile", 0, 200},
      {"in the page number", 2, 391},
      {"in the next-record offset", 2, 395},
      {"in the metafile", 2, 600},
      {"in the trailing field", 2, 799},
  };
  const QByteArray p1 = MakeEmf(128, 'a'), p2 = MakeEmf(128, 'b'), big = MakeEmf(400, 'c'), small = MakeEmf(128, 'd');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = MakeList(250000, c.limit);
    if (c.pagesBefore) {
      list->AddPage(p1);
      list->AddPage(p2);
    }
    const QByteArray before = StreamBytes(*list->Stream());
    EXPECT_THROW(list->AddPage(c.pagesBefore ? big : p1), EzvoPageStoreError);
    EXPECT_EQ(list->PageCount(), c.pagesBefore);
    EXPECT_EQ(StreamBytes(*list->Stream()), before);
    if (!c.pagesBefore) continue;
    EXPECT_EQ(list->GetPage(2), p2);
    EXPECT_EQ(list->GetPage(1), p1);
    // The small page needs 140 bytes and would end at 528, so only the limits 600 and 799 leave
    // room for it.
    if (c.limit < 388 + 140) continue;
    // The chain goes on where the failed record began.
    list->AddPage(small);
    EXPECT_EQ(list->GetPage(3), small);
    EXPECT_EQ(list->GetPage(2), p2);
    // Built without any failure. Equal bytes show that the failed page used up no number and left
    // no gap in the offsets.
    auto reference = MakeList();
    for (const QByteArray& p : {p1, p2, small}) reference->AddPage(p);
    EXPECT_EQ(StreamBytes(*list->Stream()), StreamBytes(*reference->Stream()));
  }
}

// ------------------------------------------------------- the temporary file

TEST(PageFileOfAKilledRun, Child) {
  // Does its work only in the process started by the signal test; in an ordinary run it is
  // skipped.
  if (!zvo::test::inChildRun()) GTEST_SKIP() << "run by the signal test";
  TzvoStream s(1000);
  const QByteArray data(5000, 'x');
  s.Write(data.constData(), data.size());
  // The 5000 bytes are over the limit of 1000, so the stream already has a file whose name can be
  // reported. The stream is still in scope here, so its destructor has not removed that file.
  zvo::test::reportAndWait(QFile::encodeName(s.FileName()));
}

TEST_F(TempFolder, APageFileGoesWhenASignalEndsTheRun) {
  if (zvo::test::inChildRun()) GTEST_SKIP();
  const zvo::test::ChildResult r = zvo::test::runChildAndSignal(QStringLiteral("PageFileOfAKilledRun.Child"), SIGTERM);
  // The child inherits TMPDIR, so its file must lie in the private folder. The reported name shows
  // that there was a file at all; without that the empty folder below would prove nothing.
  ASSERT_TRUE(r.line.startsWith(QFile::encodeName(dir.path()) + "/zvo")) << r.line.toStdString();
  EXPECT_TRUE(r.killed);
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

TEST_F(TempFolder, StreamMovesToAFileAtOneByteOverTheLimit) {
  TzvoStream s(250000);
  QByteArray data(250001, '\0');
  for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7 + i / 251);
  // Exactly the limit still stays in memory; the single byte written next causes the move.
  EXPECT_EQ(s.Write(data.constData(), 250000), 250000);
  EXPECT_TRUE(s.InMemory());
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_EQ(s.Write(data.constData() + 250000, 1), 1);
  EXPECT_FALSE(s.InMemory());
  ASSERT_EQ(Files().size(), 1);
  EXPECT_TRUE(Files().first().startsWith("zvo"));
  EXPECT_EQ(s.FileName(), QDir(dir.path()).filePath(Files().first()));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(s.FileName()).constData(), &st), 0);
  // Only the owner may read and write the file. The mask removes the file type bits from the mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FileBytes(s.FileName()), data);
  EXPECT_EQ(StreamBytes(s), data);
  EXPECT_EQ(s.Position(), 250001);
}

TEST_F(TempFolder, PagesMoveWithIdenticalBytesAndLaterPagesAppendToTheFile) {
  auto list = MakeList();
  // With this memory limit the reference does not move to a file, so it shows what the bytes would
  // be without the move.
  auto reference = MakeList(TzvoStream::MaxStreamSize);
  auto add = [&](const QByteArray& p) {
    list->AddPage(p);
    reference->AddPage(p);
  };
  std::vector<QByteArray> pages = {MakeEmf(249880, 'a')};  // 108 + 12 + 249880 = 250000
  add(pages[0]);
  EXPECT_EQ(list->Stream()->Size(), 250000);
  EXPECT_TRUE(list->Stream()->InMemory());
  EXPECT_TRUE(Files().isEmpty());
  for (int i = 1; i < 4; ++i) {
    pages.push_back(MakeEmf(128 + 12 * i, char('a' + i)));
    add(pages.back());
    EXPECT_FALSE(list->Stream()->InMemory());
    // The first small page takes the store over the limit and creates the file; the next two must
    // go into the same file and not make another.
    ASSERT_EQ(Files().size(), 1);
    EXPECT_EQ(FileBytes(list->Stream()->FileName()), StreamBytes(*reference->Stream())) << "after page " << i + 1;
  }
  EXPECT_TRUE(reference->Stream()->InMemory());
  // Reads backward, forward and over several records, now from the file.
  for (int n : {4, 1, 3, 2, 4}) EXPECT_EQ(list->GetPage(n), pages[n - 1]) << "page " << n;
  list->Finish();
  reference->Finish();
  EXPECT_EQ(FileBytes(list->Stream()->FileName()), StreamBytes(*reference->Stream()));
}

TEST_F(TempFolder, FreeingTheStoreDeletesItsFile) {
  struct Case { const char* name; bool moved; bool throughSetStream; };
  const Case cases[] = {
      {"stayed in memory", false, false},
      {"moved, freed with the list", true, false},
      {"moved, stream freed first", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ten pages of 200 bytes take 108 + 10 * 212 = 2228 bytes, which is over 1000 but far below
    // 250000.
    auto list = MakeList(c.moved ? 1000 : 250000);
    for (int i = 0; i < 10; ++i) list->AddPage(MakeEmf(200, char('a' + i)));
    EXPECT_EQ(Files().size(), c.moved ? 1 : 0);
    if (c.throughSetStream) {
      // Replacing the stream frees it, so the file must be gone while the list itself still
      // exists.
      list->SetStream(nullptr);
      EXPECT_TRUE(Files().isEmpty());
    }
    list.reset();
    EXPECT_TRUE(Files().isEmpty());
  }
}

TEST_F(TempFolder, AFileThatCannotBeMadeFailsThePageAndKeepsTheDataInMemory) {
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // A plain file cannot hold other files, and the second path does not exist, so no temporary file
  // can be made in either.
  const QStringList targets = {dir.filePath("plain"), dir.filePath("missing")};
  // Remembered so that a file made in the current folder as a fallback would be noticed.
  const QStringList cwdBefore = QDir::current().entryList({"zvo*"}, QDir::Files);
  for (const QString& target : targets) {
    SCOPED_TRACE(target.toStdString());
    UseTmpdir(dir.path());
    auto list = MakeList();
    const QByteArray p1 = MakeEmf(249880, 'a'), p2 = MakeEmf(128, 'b');
    list->AddPage(p1);
    const QByteArray before = StreamBytes(*list->Stream());
    // Changed only after the first page has filled the memory to exactly 250000 bytes. The next
    // page forces the move, and the folder is looked up at that moment.
    UseTmpdir(target);
    EXPECT_THROW(list->AddPage(p2), EzvoPageStoreError);
    EXPECT_EQ(list->PageCount(), 1);
    EXPECT_TRUE(list->Stream()->InMemory());
    EXPECT_EQ(StreamBytes(*list->Stream()), before);
    EXPECT_EQ(Files(), QStringList{"plain"});
    EXPECT_EQ(QDir::current().entryList({"zvo*"}, QDir::Files), cwdBefore);
    // Once a folder is there again the same page goes through.
    UseTmpdir(dir.path());
    // The failed attempt must leave the list usable, with its count and position intact. The list
    // ends with each round and takes its file along, so the next round again finds only "plain".
    list->AddPage(p2);
    EXPECT_FALSE(list->Stream()->InMemory());
    EXPECT_EQ(list->GetPage(2), p2);
    EXPECT_EQ(list->GetPage(1), p1);
  }
}
