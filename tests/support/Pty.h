#pragma once
// A pseudo-terminal pair standing in for a serial device: the port opens the
// slave's path, the test talks on the master.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace zvo::test {

struct Pty {
  int master = -1, slave = -1;
  QString path;
  Pty() {
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    path = QString::fromLocal8Bit(name);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  // The line settings the port left on the device.
  termios settings() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }
  void send(const QByteArray& b) const { ASSERT_EQ(::write(master, b.constData(), size_t(b.size())), b.size()); }
  // What the port sent, waiting until `count` bytes came or `wait` passed.
  QByteArray received(qsizetype count, std::chrono::milliseconds wait = std::chrono::milliseconds(1000)) const {
    QByteArray out;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) out.append(buf, n);
    }
    return out;
  }
};

}  // namespace zvo::test
