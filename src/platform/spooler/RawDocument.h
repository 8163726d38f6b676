#pragma once
// Bytes for the device, sent unchanged. The job exists from the start; the bytes reach the
// spooler when the document ends.
#include <QByteArray>
#include <QTemporaryFile>
#include <memory>

#include "platform/spooler/TemporaryFiles.h"
#include "platform/spooler/JobSink.h"

namespace zvo::spooler {

class RawDocument {
 public:
  explicit RawDocument(std::unique_ptr<JobSink> sink);
  ~RawDocument();  // a document that was not ended is cancelled
  RawDocument(const RawDocument&) = delete;
  RawDocument& operator=(const RawDocument&) = delete;

  int jobId() const { return sink_->id(); }
  void write(const QByteArray& bytes);
  int end();  // answers the job id
  void abort() noexcept;

 private:
  void requireOpen() const;

  std::unique_ptr<JobSink> sink_;
  QTemporaryFile file_;
  TemporaryFileGuard cleanup_;  // removed also when a signal ends the process
  bool open_ = true;
};

}  // namespace zvo::spooler
