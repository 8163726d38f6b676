#include "platform/browser/DevToolsPipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zvo::browser {

DevToolsPipe::DevToolsPipe(int writeFd, int readFd) : writeFd_(writeFd), readFd_(readFd) {
  for (int fd : {writeFd_, readFd_}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  readNotifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { readReady(); });
  writeNotifier_ = std::make_unique<QSocketNotifier>(writeFd_, QSocketNotifier::Write);
  writeNotifier_->setEnabled(false);
  connect(writeNotifier_.get(), &QSocketNotifier::activated, this, [this] { writeReady(); });
}

DevToolsPipe::~DevToolsPipe() {
  readNotifier_.reset();
  writeNotifier_.reset();
  ::close(writeFd_);
  ::close(readFd_);
}

void DevToolsPipe::send(std::string message) {
  if (!open_) return;
  message.push_back('\0');
  queued_ += message.size();
  outbox_.push_back(std::move(message));
  writeReady();
}

void DevToolsPipe::writeReady() {
  // One slice per turn of the event loop keeps the thread responsive while a large
  // message drains.
  while (open_ && !outbox_.empty()) {
    const std::string& front = outbox_.front();
    const size_t n = std::min(sliceBytes, front.size() - outOffset_);
    const ssize_t written = ::write(writeFd_, front.data() + outOffset_, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      close();
      return;
    }
    outOffset_ += size_t(written);
    queued_ -= size_t(written);
    if (outOffset_ == front.size()) {
      outbox_.pop_front();
      outOffset_ = 0;
    }
    if (size_t(written) == sliceBytes) break;  // let the loop run before the next slice
  }
  if (open_) writeNotifier_->setEnabled(!outbox_.empty());
}

void DevToolsPipe::readReady() {
  char buffer[sliceBytes];
  const ssize_t n = ::read(readFd_, buffer, sizeof buffer);
  if (n == 0) {
    close();
    return;
  }
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return;
    close();
    return;
  }
  size_t scanFrom = inbox_.size();
  inbox_.append(buffer, size_t(n));
  size_t start = 0;
  for (;;) {
    const size_t end = inbox_.find('\0', scanFrom);
    if (end == std::string::npos) break;
    std::string message = inbox_.substr(start, end - start);
    start = end + 1;
    scanFrom = start;
    if (onMessage_) onMessage_(std::move(message));
    if (!open_) return;
  }
  if (start > 0) inbox_.erase(0, start);
}

void DevToolsPipe::close() {
  if (!open_) return;
  open_ = false;
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  outbox_.clear();
  queued_ = 0;
  if (onClosed_) onClosed_();
}

}  // namespace zvo::browser
