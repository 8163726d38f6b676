// The pipe's framing and its bounded, non-blocking writes, against plain pipes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/browser/DevToolsPipe.h"

using zvo::browser::DevToolsPipe;

namespace {

// Drives a DevToolsPipe over two plain pipes inside one process, with the test standing in for the
// other end. Bytes written to toPipe[1] come back as messages in got, and what send() puts out is
// read at fromPipe[0]. Reading and queued writing go on in the event loop, so a test calls spin()
// between acting and checking.
struct Peer {
  int toPipe[2];    // the test writes [1]; the pipe reads [0]
  int fromPipe[2];  // the pipe writes [1]; the test reads [0]
  std::unique_ptr<DevToolsPipe> pipe;
  std::vector<std::string> got;
  int closed = 0;
  Peer() {
    EXPECT_EQ(::pipe(toPipe), 0);
    EXPECT_EQ(::pipe(fromPipe), 0);
    // The test's read end must not block: the large-message test reads until the pipe is empty and
    // then has to return to the loop that refills it.
    fcntl(fromPipe[0], F_SETFL, O_NONBLOCK);
    pipe = std::make_unique<DevToolsPipe>(fromPipe[1], toPipe[0]);
    pipe->setMessageHandler([this](std::string&& m) { got.push_back(std::move(m)); });
    pipe->setClosedHandler([this] { ++closed; });
  }
  ~Peer() {
    // The handlers write to got and closed, which are declared after pipe and would otherwise be
    // destroyed before it.
    pipe.reset();
    for (int fd : {toPipe[1], fromPipe[0]})
      if (fd >= 0) ::close(fd);
  }
  void spin(const std::function<bool()>& until, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!until() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
};

TEST(DevToolsPipeTest, MessagesEndAtNulWhateverTheReadsCutThemInto) {
  Peer p;
  struct Row {
    int row;
    std::vector<std::string> writes;
    std::vector<std::string> messages;
  } rows[] = {
      {1, {std::string("a\0", 2)}, {"a"}},
      {2, {std::string("a\0bc", 4), std::string("d\0", 2)}, {"a", "bcd"}},
      {3, {std::string("x", 1), std::string("y", 1), std::string("\0\0", 2)}, {"xy", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    p.got.clear();
    for (const std::string& w : row.writes) {
      ASSERT_EQ(::write(p.toPipe[1], w.data(), w.size()), ssize_t(w.size()));
      // The condition never holds, so the loop runs for the full 100 ms and this piece can be read
      // before the next is written.
      p.spin([] { return false; }, 100);
    }
    EXPECT_EQ(p.got, row.messages);
  }
}

TEST(DevToolsPipeTest, ALargeMessageGoesOutInSlicesWithoutBlocking) {
  Peer p;
  std::string big(3 * 1024 * 1024, 'q');
  big[12345] = 'z';
  p.pipe->send(big);
  // A pipe holds far less than this: the rest waits for the loop, send() did not block.
  EXPECT_GT(p.pipe->queuedBytes(), 0u);
  std::string received;
  char buffer[65536];
  p.spin([&] {
    for (;;) {
      const ssize_t n = ::read(p.fromPipe[0], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, size_t(n));
    }
    // One byte more than the text, 3145728 + 1, for the NUL that ends a message.
    return received.size() == big.size() + 1;
  });
  ASSERT_EQ(received.size(), big.size() + 1);
  EXPECT_EQ(received.back(), '\0');
  EXPECT_EQ(received.substr(0, big.size()), big);
  EXPECT_EQ(p.pipe->queuedBytes(), 0u);
}

TEST(DevToolsPipeTest, TheOtherEndClosingIsReportedOnce) {
  Peer p;
  ::close(p.toPipe[1]);
  // Keeps the destructor from closing the same number again.
  p.toPipe[1] = -1;
  p.spin([&] { return p.closed > 0; });
  p.spin([] { return false; }, 100);
  EXPECT_EQ(p.closed, 1);
  EXPECT_FALSE(p.pipe->isOpen());
}

}  // namespace
