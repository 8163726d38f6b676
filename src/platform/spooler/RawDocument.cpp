#include "platform/spooler/RawDocument.h"

#include <QDir>
#include <QFileInfo>

#include "platform/spooler/SettingsFolder.h"

#include "platform/spooler/SpoolerTypes.h"

namespace zvo::spooler {

RawDocument::RawDocument(std::unique_ptr<JobSink> sink)
    : sink_(std::move(sink)), file_(spoolFileTemplate(QStringLiteral(".prn"))) {
  if (!file_.open())
    throw SpoolerError(ErrorCode::Internal,
                       QStringLiteral("cannot make a spool file in %1: %2").arg(QFileInfo(file_.fileTemplate()).path(), file_.errorString()));
  cleanup_.reset(QFile::encodeName(file_.fileName()));
}

RawDocument::~RawDocument() {
  if (open_) abort();
}

void RawDocument::requireOpen() const {
  if (!open_) throw SpoolerError(ErrorCode::NotPossible, QStringLiteral("the document has ended"));
}

void RawDocument::write(const QByteArray& bytes) {
  requireOpen();
  if (file_.write(bytes) != bytes.size())
    throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the spool file: %1").arg(file_.errorString()));
}

int RawDocument::end() {
  requireOpen();
  try {
    if (!file_.flush() || !file_.seek(0))
      throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the spool file: %1").arg(file_.errorString()));
    sink_->submit(file_, DataFormat::Raw, 0);
  } catch (...) {
    abort();
    throw;
  }
  open_ = false;
  return sink_->id();
}

void RawDocument::abort() noexcept {
  if (!open_) return;
  open_ = false;
  sink_->cancel();
}

}  // namespace zvo::spooler
