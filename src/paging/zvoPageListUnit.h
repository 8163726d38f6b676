#pragma once
// The page store of one page build: TzvoStream keeps the bytes in memory while
// they are small and moves them to a temporary file once they pass a limit;
// TzvoPageList appends page records (each an enhanced metafile) to it and finds
// them again by their stored offsets.
#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/spooler/TemporaryFiles.h"

namespace zvox {

// A stream or page store operation that failed; the page build reports it.
class EzvoPageStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum SeekOrigin { soBeginning, soCurrent, soEnd };

class TzvoStream {
 public:
  // Record offsets are 32-bit signed, so no stream may grow past this.
  static constexpr int32_t MaxStreamSize = 2147483647;

  // pSizeLimit lowers the largest size the stream accepts (never above
  // MaxStreamSize); it exists so the size guard can be exercised cheaply.
  explicit TzvoStream(int32_t pMemoryLimit, int32_t pSizeLimit = MaxStreamSize);
  ~TzvoStream();
  TzvoStream(const TzvoStream&) = delete;
  TzvoStream& operator=(const TzvoStream&) = delete;

  // Returns the bytes read: fewer than Count at the end of the stream.
  int32_t Read(void* Buffer, int32_t Count);
  // Writes all Count bytes or throws: past the size limit, when the temporary
  // file cannot be made, or when the file refuses the bytes.
  int32_t Write(const void* Buffer, int32_t Count);
  // Returns the new position; a target before 0 or past the size limit throws.
  int32_t Seek(int32_t Offset, SeekOrigin Origin);
  int32_t Position();
  int32_t Size();
  // Cuts the stream back to NewSize (0 .. Size); the data stays where it is.
  void Truncate(int32_t NewSize);

  bool InMemory();
  QString FileName();  // empty while the data is in memory

  void LockStream() { FLock.lock(); }
  void UnlockStream() { FLock.unlock(); }

 private:
  void MoveToFile();
  void WriteFile(int64_t At, const char* Data, int64_t Count);

  QRecursiveMutex FLock;
  QByteArray MemoryStream;
  QString FFilename;
  zvo::spooler::TemporaryFileGuard FCleanup;  // removed also when a signal ends the process
  int FileStream = -1;  // descriptor of the temporary file after the move
  bool FInMemory = true;
  int32_t FMemoryLimit;
  int32_t FSizeLimit;
  int64_t FPosition = 0;
  int64_t FSize = 0;
};

class TzvoPageList {
 public:
  static constexpr int32_t HeaderSize = 108;

  TzvoPageList() = default;
  ~TzvoPageList();
  TzvoPageList(const TzvoPageList&) = delete;
  TzvoPageList& operator=(const TzvoPageList&) = delete;

  // Appends one page: the metafile's bytes exactly as it saves them. Refuses
  // bytes that are not a metafile whose header's nBytes is their length. On
  // failure the stream is cut back and the page is not counted.
  void AddPage(const QByteArray& emf);
  // The metafile bytes of page PageNumber; nothing outside 1..PageCount.
  // A damaged store throws.
  std::optional<QByteArray> GetPage(int32_t PageNumber);
  // Rewrites the header with the final page count.
  void Finish();
  // Forgets the pages; the stream's bytes stay as they are.
  void Clear();

  int32_t PageCount();
  TzvoStream* Stream() { return FStream.get(); }
  // The list owns the stream it refers to; assigning another (or none) frees it.
  void SetStream(std::unique_ptr<TzvoStream> Stream);

  void LockList() { FLock.lock(); }
  void UnlockList() { FLock.unlock(); }

 private:
  TzvoStream& RequireStream();
  void WriteHeader(int32_t Count);
  void SeekPageRecord(int32_t PageNumber);
  QByteArray ReadRecord(int32_t PageNumber);

  QRecursiveMutex FLock;
  int32_t FPageCount = 0;
  std::unique_ptr<TzvoStream> FStream;
};

}  // namespace zvox
