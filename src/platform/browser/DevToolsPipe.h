#pragma once
// The two pipe ends of a browser started with --remote-debugging-pipe: messages are JSON texts
// ended by a NUL byte. Reads and writes never block: they go in bounded slices whenever the
// event loop finds a pipe ready, so a large message never stalls the user-interface thread
// beyond one slice.
//
// Belongs to the thread that created it. Errors are not thrown: a broken pipe or end of file
// calls the closed handler once.
#include <QObject>
#include <QSocketNotifier>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zvo::browser {

class DevToolsPipe : public QObject {
  Q_OBJECT
 public:
  static constexpr size_t sliceBytes = 64 * 1024;

  // Takes ownership of both descriptors (made non-blocking here).
  DevToolsPipe(int writeFd, int readFd);
  ~DevToolsPipe() override;

  void setMessageHandler(std::function<void(std::string&&)> handler) { onMessage_ = std::move(handler); }
  void setClosedHandler(std::function<void()> handler) { onClosed_ = std::move(handler); }

  // Queues one message (the NUL is added here).
  void send(std::string message);
  bool isOpen() const { return open_; }
  size_t queuedBytes() const { return queued_; }

 private:
  void readReady();
  void writeReady();
  void close();

  int writeFd_;
  int readFd_;
  bool open_ = true;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  std::string inbox_;
  std::vector<char> readBuffer_;
  std::deque<std::string> outbox_;
  size_t outOffset_ = 0;
  size_t queued_ = 0;
  std::function<void(std::string&&)> onMessage_;
  std::function<void()> onClosed_;
};

}  // namespace zvo::browser
