/*
 * Moves messages both ways over two descriptors, driven by socket notifiers. send() puts a message
 * in outbox_ and at once writes what the pipe takes; writeReady() sends the rest as the pipe
 * drains. Incoming bytes gather in inbox_ until a NUL completes a message, which then goes to the
 * message handler. End of file or a failed read or write leads to close(), which stops both
 * directions, while the descriptors themselves stay open until the destructor.
 */
#include "platform/browser/DevToolsPipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace zvo::browser {

DevToolsPipe::DevToolsPipe(int writeFd, int readFd) : writeFd_(writeFd), readFd_(readFd) {
  for (int fd : {writeFd_, readFd_}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  readNotifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { readReady(); });
  writeNotifier_ = std::make_unique<QSocketNotifier>(writeFd_, QSocketNotifier::Write);
  // Enabled only while output is left over: an empty pipe is writable all the time and would wake
  // the loop without end.
  writeNotifier_->setEnabled(false);
  connect(writeNotifier_.get(), &QSocketNotifier::activated, this, [this] { writeReady(); });
}

DevToolsPipe::~DevToolsPipe() {
  // The notifiers go first, so none still watches a descriptor number that is closed and may be
  // reused. The closed handler is not called from here.
  readNotifier_.reset();
  writeNotifier_.reset();
  ::close(writeFd_);
  ::close(readFd_);
}

void DevToolsPipe::send(std::string message) {
  if (!open_) return;
  message.push_back('\0');
  // Counts the NUL too, as writeReady() subtracts every byte written.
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
      // This empties outbox_, so front refers to nothing afterwards and the loop must be left at
      // once.
      close();
      return;
    }
    outOffset_ += size_t(written);
    queued_ -= size_t(written);
    if (outOffset_ == front.size()) {
      outbox_.pop_front();
      outOffset_ = 0;
    }
    // A message of 150000 bytes, NUL included, goes out as 65536, 65536 and 18928 bytes over three
    // turns; short messages go on in the same turn.
    if (size_t(written) == sliceBytes) break;  // let the loop run before the next slice
  }
  if (open_) writeNotifier_->setEnabled(!outbox_.empty());
}

void DevToolsPipe::readReady() {
  readBuffer_.resize(sliceBytes);
  const ssize_t n = ::read(readFd_, readBuffer_.data(), readBuffer_.size());
  if (n == 0) {
    close();
    return;
  }
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return;
    close();
    return;
  }
  // What was left in the inbox holds no NUL, so only new bytes are searched. With "ab" kept and
  // "c", NUL, "d" read, the search starts at 2, finds 3, yields "abc" and keeps "d".
  const size_t scanFrom = inbox_.size();
  inbox_.append(readBuffer_.data(), size_t(n));
  // Whole messages leave the inbox before any is handed on: a handler that runs the event
  // loop may come back here.
  std::vector<std::string> messages;
  size_t start = 0;
  for (size_t end = inbox_.find('\0', scanFrom); end != std::string::npos; end = inbox_.find('\0', start)) {
    messages.push_back(inbox_.substr(start, end - start));
    start = end + 1;
  }
  if (start > 0) inbox_.erase(0, start);
  for (std::string& message : messages) {
    // A handler may have led to close(); the remaining messages are then dropped.
    if (!open_) return;
    if (onMessage_) onMessage_(std::move(message));
  }
}

void DevToolsPipe::close() {
  if (!open_) return;
  // Cleared before the handler runs, so a nested call returns early and the handler finds the pipe
  // already closed and its queue empty.
  open_ = false;
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  outbox_.clear();
  queued_ = 0;
  if (onClosed_) onClosed_();
}

}  // namespace zvo::browser
