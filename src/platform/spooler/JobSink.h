#pragma once
// The back end's side of one job while a document is spooled: the job exists (its id is known)
// from the start, and the spooled data is handed over once at the end.
#include <QFile>

namespace zvo::spooler {

enum class DataFormat {
  Pdf,  // pages made by this layer
  Raw,  // bytes for the device as they are
};

class JobSink {
 public:
  // A job that was neither submitted nor cancelled is cancelled.
  virtual ~JobSink() = default;
  virtual int id() const = 0;
  // Hands the data over; the job then waits to print. Throws SpoolerError.
  virtual void submit(QFile& data, DataFormat format, int pages) = 0;
  // Withdraws a job that was not submitted. Never throws.
  virtual void cancel() noexcept = 0;
};

}  // namespace zvo::spooler
