/*
 * Keeps the pages of a print job as metafile bytes in one growing stream and finds them again by
 * number. The stream starts in memory and moves to a temporary file for good once a write passes
 * the memory limit. On top of it the page list writes a 108-byte header and then a chain of
 * records: page number, offset of the next record, the metafile, and the record's own offset. The
 * trailing offset lets a search walk backwards, the leading one forwards. A stream must be set
 * before pages are added, and reading relies on where the last call left the stream's position.
 */
#include "paging/zvoPageListUnit.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QtEndian>

#include "platform/spooler/SettingsFolder.h"
#include "platform/spooler/SpoolerTypes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zvox {

namespace {

[[noreturn]] void Fail(const QString& text) { throw EzvoPageStoreError(text.toStdString()); }

// Reads errno, so it has to run before another call can overwrite the value.
QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

// ---------------------------------------------------------------- TzvoStream

TzvoStream::TzvoStream(int32_t pMemoryLimit, int32_t pSizeLimit)
    : FMemoryLimit(pMemoryLimit), FSizeLimit(std::clamp(pSizeLimit, 0, MaxStreamSize)) {}

// The name is empty unless the data moved to a file, so a stream that stayed in memory has nothing
// to close or unlink here.
TzvoStream::~TzvoStream() {
  QMutexLocker lock(&FLock);
  MemoryStream = QByteArray();
  if (FileStream >= 0) ::close(FileStream);
  // Whatever happened before, the temporary file must not outlive the stream.
  FCleanup.reset();
  if (!FFilename.isEmpty()) ::unlink(QFile::encodeName(FFilename).constData());
}

int32_t TzvoStream::Read(void* Buffer, int32_t Count) {
  QMutexLocker lock(&FLock);
  // Seek may place the position beyond the end, so this also covers a position greater than FSize,
  // where the difference below would be negative.
  if (Count <= 0 || FPosition >= FSize) return 0;
  const int64_t want = std::min<int64_t>(Count, FSize - FPosition);
  int64_t done = 0;
  if (FInMemory) {
    std::memcpy(Buffer, MemoryStream.constData() + FPosition, size_t(want));
    done = want;
  } else {
    while (done < want) {
      // pread takes the offset explicitly and may return fewer bytes than asked, hence the loop.
      // FPosition moves only after the loop, so a failed read leaves it where it was.
      const ssize_t n = ::pread(FileStream, static_cast<char*>(Buffer) + done, size_t(want - done), off_t(FPosition + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(QStringLiteral("reading the page file %1 failed: %2").arg(FFilename, SystemError()));
      // The file is shorter than FSize says; the caller gets a short count, which ReadInt and
      // ReadRecord turn into an error.
      if (n == 0) break;
      done += n;
    }
  }
  FPosition += done;
  return int32_t(done);
}

int32_t TzvoStream::Write(const void* Buffer, int32_t Count) {
  QMutexLocker lock(&FLock);
  if (Count < 0) Fail(QStringLiteral("a write of %1 bytes").arg(Count));
  if (Count == 0) return 0;
  // Added in 64 bits: a position near 2147483647 plus Count would overflow an int32_t before the
  // limit could be tested.
  const int64_t end = FPosition + Count;
  if (end > FSizeLimit)
    Fail(QStringLiteral("the pages would take the page store past %1 bytes").arg(FSizeLimit));
  // Moving before the bytes are written leaves the stream untouched when no
  // temporary file can be made; the bytes that end up in the file are the same.
  if (FInMemory && std::max(FSize, end) > FMemoryLimit) MoveToFile();
  // Tested again because MoveToFile above may just have changed the mode.
  if (FInMemory) {
    // After a seek past the end the gap is filled with zeros, which is also how a gap in the file
    // reads back.
    if (end > MemoryStream.size()) MemoryStream.resize(end, '\0');
    std::memcpy(MemoryStream.data() + FPosition, Buffer, size_t(Count));
    FSize = std::max(FSize, end);
  } else {
    // WriteFile raises FSize itself. If it throws midway, FPosition stays at the start of the
    // write while FSize covers the bytes that did arrive.
    WriteFile(FPosition, static_cast<const char*>(Buffer), Count);
  }
  FPosition = end;
  return Count;
}

void TzvoStream::WriteFile(int64_t At, const char* Data, int64_t Count) {
  int64_t done = 0;
  while (done < Count) {
    const ssize_t n = ::pwrite(FileStream, Data + done, size_t(Count - done), off_t(At + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(QStringLiteral("writing the page file %1 failed: %2").arg(FFilename, SystemError()));
    done += n;
    // Updated after each piece, so that FSize matches the file even if a later piece fails and
    // Truncate can cut the partial data away.
    FSize = std::max(FSize, At + done);
  }
}

// Called by Write with FLock held. It either completes the move or throws with the stream still in
// memory and its contents intact.
void TzvoStream::MoveToFile() {
  QString folder;
  try {
    folder = zvo::spooler::temporaryFolder();  // the spool files' folder too
  } catch (const zvo::spooler::SpoolerError& e) {
    Fail(QStringLiteral("there is no temporary folder for the page file: ") + QString::fromUtf8(e.what()));
  }
  // mkostemp replaces the six X characters in place, so the template must be a writable buffer;
  // the real name is read back from it afterwards.
  QByteArray name = QFile::encodeName(folder + QStringLiteral("/zvoXXXXXX"));
  // mkostemp creates the file (mode 0600) and reserves the name; close-on-exec
  // keeps the descriptor out of the programs this process starts.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) Fail(QStringLiteral("cannot create a page file in %1: %2").arg(folder, SystemError()));
  FileStream = fd;
  FFilename = QFile::decodeName(name);
  // Registered before the copy starts, so the file is already covered while the bytes are being
  // written.
  FCleanup.reset(name);
  try {
    WriteFile(0, MemoryStream.constData(), MemoryStream.size());
  } catch (...) {
    ::close(fd);
    FCleanup.reset();
    ::unlink(name.constData());
    // MemoryStream has not been released and FInMemory is still true, so resetting these two
    // fields restores the state before the call.
    FileStream = -1;
    FFilename.clear();
    throw;
  }
  // Released only now that the file holds a full copy.
  MemoryStream = QByteArray();
  FInMemory = false;
}

// Moves only the position, not the size: a target past the end is accepted up to FSizeLimit, and
// the stream grows when something is written there.
int32_t TzvoStream::Seek(int32_t Offset, SeekOrigin Origin) {
  QMutexLocker lock(&FLock);
  const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  const int64_t target = base + Offset;
  if (target < 0 || target > FSizeLimit) Fail(QStringLiteral("a seek to %1 is outside the page store").arg(target));
  FPosition = target;
  return int32_t(target);
}

int32_t TzvoStream::Position() {
  QMutexLocker lock(&FLock);
  return int32_t(FPosition);
}

int32_t TzvoStream::Size() {
  QMutexLocker lock(&FLock);
  return int32_t(FSize);
}

void TzvoStream::Truncate(int32_t NewSize) {
  QMutexLocker lock(&FLock);
  if (NewSize < 0 || NewSize > FSize) Fail(QStringLiteral("cannot cut the page store to %1 bytes").arg(NewSize));
  if (FInMemory) {
    MemoryStream.truncate(NewSize);
  } else {
    int rc;
    do rc = ::ftruncate(FileStream, off_t(NewSize));
    while (rc < 0 && errno == EINTR);
    if (rc < 0) Fail(QStringLiteral("cutting back the page file %1 failed: %2").arg(FFilename, SystemError()));
  }
  // Reached only when the cut succeeded. The position is pulled back as well, or the next write
  // would leave a gap.
  FSize = NewSize;
  FPosition = std::min<int64_t>(FPosition, NewSize);
}

bool TzvoStream::InMemory() {
  QMutexLocker lock(&FLock);
  return FInMemory;
}

QString TzvoStream::FileName() {
  QMutexLocker lock(&FLock);
  return FFilename;
}

// -------------------------------------------------------------- TzvoPageList

namespace {

constexpr int32_t kEmfHeaderMin = 88;             // the fixed part of every metafile header
constexpr int32_t kRecordMin = 12 + kEmfHeaderMin;  // page number, next offset, metafile, own offset
constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmfSignature = 0x464D4520;

quint32 Le32(const char* p) { return qFromLittleEndian<quint32>(p); }

// The header's nBytes, or nothing when the bytes do not start a metafile.
std::optional<quint32> EmfLength(const char* header) {
  // Reads up to offset 51, so callers must supply the fixed header: AddPage checks the length
  // first and ReadRecord has read 88 bytes.
  if (Le32(header) != kEmrHeader || Le32(header + 40) != kEmfSignature) return std::nullopt;
  return Le32(header + 48);
}

[[noreturn]] void Damaged(const QString& what) { Fail(QStringLiteral("the page store is damaged: ") + what); }

// Advances the position by four bytes, so successive calls step through the fields of a record.
int32_t ReadInt(TzvoStream& s) {
  char b[4];
  if (s.Read(b, 4) != 4) Damaged(QStringLiteral("it ends inside a page record"));
  return qFromLittleEndian<int32_t>(b);
}

}  // namespace

TzvoPageList::~TzvoPageList() = default;

// WriteHeader, SeekPageRecord and ReadRecord use FStream without a check, so the public methods
// call this first, with the list's lock held.
TzvoStream& TzvoPageList::RequireStream() {
  if (!FStream) Fail(QStringLiteral("the page list has no stream"));
  return *FStream;
}

void TzvoPageList::SetStream(std::unique_ptr<TzvoStream> Stream) {
  QMutexLocker lock(&FLock);
  FStream = std::move(Stream);
}

int32_t TzvoPageList::PageCount() {
  QMutexLocker lock(&FLock);
  return FPageCount;
}

// The layout is 4 bytes of count, 100 of filler and 4 zero bytes, together HeaderSize. The
// position ends at 108, where the record of page 1 starts.
void TzvoPageList::WriteHeader(int32_t Count) {
  char header[HeaderSize];
  qToLittleEndian(Count, header);
  std::memset(header + 4, 0x48, 100);
  std::memset(header + 104, 0, 4);
  FStream->Seek(0, soBeginning);
  FStream->Write(header, HeaderSize);
}

void TzvoPageList::AddPage(const QByteArray& emf) {
  if (emf.size() < kEmfHeaderMin) Fail(QStringLiteral("a page of %1 bytes is not a metafile").arg(emf.size()));
  const std::optional<quint32> length = EmfLength(emf.constData());
  if (!length) Fail(QStringLiteral("the page is not an enhanced metafile"));
  if (*length != quint64(emf.size()))
    Fail(QStringLiteral("the page holds %1 bytes but its header says %2").arg(emf.size()).arg(*length));
  // Leaves room for the record's three integers, so the record size computed below fits an
  // int32_t.
  if (emf.size() > TzvoStream::MaxStreamSize - 12) Fail(QStringLiteral("the page is too large for the page store"));

  QMutexLocker lock(&FLock);
  TzvoStream& s = RequireStream();
  const int32_t number = FPageCount + 1;
  // Page 1 always starts a fresh stream, so its record lies at offset 108 even
  // after Clear left older bytes behind.
  if (number == 1) s.Truncate(0);
  // Taken after the cut above, so a failed first page leaves an empty stream without even a
  // header.
  const int32_t rollback = s.Size();
  try {
    if (number == 1) WriteHeader(1);
    // For page 1 with a 200-byte metafile, start is 108 and size 212: the next offset stored is
    // 320, and the bytes 316 to 319 hold 108.
    const int32_t start = s.Seek(0, soEnd);
    // The record goes out in one write (one system call once the store is a file): its
    // number, where the record after it begins, the page, and where it began itself.
    const qsizetype size = 12 + emf.size();
    QByteArray record(size, Qt::Uninitialized);
    qToLittleEndian(number, record.data());
    // The cap only keeps the conversion in range; a record reaching past INT32_MAX is refused by
    // Write just below.
    qToLittleEndian(int32_t(std::min<int64_t>(int64_t(start) + size, INT32_MAX)), record.data() + 4);
    std::memcpy(record.data() + 8, emf.constData(), size_t(emf.size()));
    qToLittleEndian(start, record.data() + 8 + emf.size());
    s.Write(record.constData(), int32_t(size));
  } catch (...) {
    // A half record must never stay behind a counted page.
    s.Truncate(rollback);
    throw;
  }
  // Counted only once the record is complete. The position is now the end of the stream, from
  // which SeekPageRecord can start.
  FPageCount = number;
}

// Walks from the current position, which must be the start of a record or the end of the stream.
// ReadRecord stops right behind its record, so reading pages in ascending order needs no walking.
void TzvoPageList::SeekPageRecord(int32_t PageNumber) {
  TzvoStream& s = *FStream;
  if (PageNumber == 1) {
    s.Seek(HeaderSize, soBeginning);
    return;
  }
  const int64_t size = s.Size();
  auto checkStart = [&](int64_t at) {
    if (at < HeaderSize || at > size - kRecordMin) Damaged(QStringLiteral("a record offset %1 is outside it").arg(at));
  };
  int64_t at = s.Position();
  // No record starts at the end, but the last four bytes hold the start of the last record, so the
  // walk begins there.
  if (at == size) {
    if (size < HeaderSize + kRecordMin) Damaged(QStringLiteral("it holds only %1 bytes").arg(size));
    s.Seek(-4, soEnd);
    at = ReadInt(s);
  }
  checkStart(at);
  s.Seek(int32_t(at), soBeginning);
  int32_t number = ReadInt(s);
  if (number < 1 || number > FPageCount) Damaged(QStringLiteral("a record holds page number %1").arg(number));
  // Each step must move the right way and meet the next number in the chain,
  // so the walk ends after at most PageCount steps whatever the bytes say.
  while (number != PageNumber) {
    const bool forward = number < PageNumber;
    int64_t to;
    if (forward) {
      to = ReadInt(s);
    } else {
      // The four bytes before a record are the previous record's own offset. From offset 108 they
      // are the header's zero bytes, and checkStart refuses offset 0.
      s.Seek(int32_t(at - 4), soBeginning);
      to = ReadInt(s);
    }
    if (forward ? to <= at : to >= at) Damaged(QStringLiteral("the chain of page %1 leads nowhere").arg(number));
    checkStart(to);
    at = to;
    s.Seek(int32_t(at), soBeginning);
    const int32_t expected = forward ? number + 1 : number - 1;
    number = ReadInt(s);
    if (number != expected) Damaged(QStringLiteral("page %1 stands where page %2 belongs").arg(number).arg(expected));
  }
  // Reading the number moved the position four bytes on; ReadRecord expects the record's start.
  s.Seek(int32_t(at), soBeginning);
}

QByteArray TzvoPageList::ReadRecord(int32_t PageNumber) {
  TzvoStream& s = *FStream;
  const int64_t start = s.Position();
  const int32_t number = ReadInt(s);
  if (number != PageNumber) Damaged(QStringLiteral("page %1 stands where page %2 belongs").arg(number).arg(PageNumber));
  const int64_t next = ReadInt(s);
  // The fixed header is read first because it holds the length; the rest is allocated only after
  // that length has been checked.
  QByteArray emf(kEmfHeaderMin, Qt::Uninitialized);
  if (s.Read(emf.data(), kEmfHeaderMin) != kEmfHeaderMin) Damaged(QStringLiteral("page %1 is cut short").arg(PageNumber));
  const std::optional<quint32> length = EmfLength(emf.constData());
  if (!length || *length < quint32(kEmfHeaderMin)) Damaged(QStringLiteral("page %1 is not a metafile").arg(PageNumber));
  // Computed in 64 bits since a damaged length can be huge. The bound on next also limits the
  // resize below to bytes the stream holds.
  if (start + 12 + int64_t(*length) != next || next > s.Size())
    Damaged(QStringLiteral("the size of page %1 disagrees with its record").arg(PageNumber));
  emf.resize(qsizetype(*length));
  const int32_t rest = int32_t(*length) - kEmfHeaderMin;
  if (s.Read(emf.data() + kEmfHeaderMin, rest) != rest) Damaged(QStringLiteral("page %1 is cut short").arg(PageNumber));
  // Besides checking the backward link, this read leaves the position at the next record or at the
  // end.
  if (ReadInt(s) != start) Damaged(QStringLiteral("page %1 does not point back to its record").arg(PageNumber));
  return emf;
}

std::optional<QByteArray> TzvoPageList::GetPage(int32_t PageNumber) {
  QMutexLocker lock(&FLock);
  // Comes before the stream is required, so a list without pages answers with nothing even when it
  // has no stream.
  if (PageNumber < 1 || PageNumber > FPageCount) return std::nullopt;
  TzvoStream& s = RequireStream();
  try {
    SeekPageRecord(PageNumber);
    return ReadRecord(PageNumber);
  } catch (...) {
    // The end of the stream is the one place the next search can trust.
    s.Seek(0, soEnd);
    throw;
  }
}

// Overwrites the header in place and leaves the position at 108, a record start, so GetPage still
// works afterwards.
void TzvoPageList::Finish() {
  QMutexLocker lock(&FLock);
  RequireStream();
  WriteHeader(FPageCount);
}

// Only the count is reset; the next AddPage gets number 1 and empties the stream then.
void TzvoPageList::Clear() {
  QMutexLocker lock(&FLock);
  FPageCount = 0;
}

}  // namespace zvox
