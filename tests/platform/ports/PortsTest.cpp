// Ports against pseudo-terminal pairs: the port's device is the pair's terminal side, the test
// plays the device on the other side and reads the terminal's settings back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <atomic>
#include <future>
#include <thread>

#include "platform/ports/Ports.h"
#include "support/Pty.h"

using namespace zvo::ports;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using zvo::test::Pty;

class PortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile f(dir.filePath(QStringLiteral("Ports.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString regular = dir.filePath(QStringLiteral("plain.txt"));
    QFile(regular).open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[Ports]\nCOM1=%1\nCOM12=%2\nLPT1=/dev/null\nCOM5=%3\nCOM6=%4\n")
                .arg(one.path, twelve.path, dir.filePath(QStringLiteral("missing")), regular)
                .toLocal8Bit());
  }
  int codeOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const PortError& e) {
      return e.code();
    }
    return 0;
  }

  QTemporaryDir dir;
  Pty one, twelve;
  Ports ports{PortMap(dir.filePath(QStringLiteral("Ports.ini")))};
};

speed_t speedOf(const termios& t) { return cfgetospeed(&t); }

}  // namespace

// A pseudo-terminal is always 8 data bits without parity (the kernel puts those back on every
// change), so these cases set speeds and stop bits; the other line settings are checked in
// LineSettingsTest, and a pseudo-terminal's refusal of them below.
TEST_F(PortsTest, ModesSetTheLineAndKeepWhatTheyLeaveOut) {
  struct Row {
    int row;
    PortMode before;
    PortMode mode;
    speed_t speed;
    bool twoStops;
    PortTimeouts timeouts;
  };
  const PortMode base{9600, Parity::None, 8, StopBits::One, 0, 0};
  const PortMode twoStops{19200, Parity::None, 8, StopBits::Two, 0, 0};
  const Row rows[] = {
      {1, twoStops, base, B9600, false, {0, 0}},
      {2, base, {19200, Parity::None, 8, StopBits::Two, 1000, 500}, B19200, true, {1000, 500}},
      {3, twoStops, {9600, {}, {}, {}, 0, 0}, B9600, true, {0, 0}},
      {4, twoStops, {{}, Parity::None, {}, StopBits::One, 0, 0}, B19200, false, {0, 0}},
      {5, base, {115200, {}, {}, {}, 0, 250}, B115200, false, {0, 250}},
      {6, twoStops, {}, B19200, true, {0, 0}},
      {7, base, {50, {}, 8, {}, 7, 0}, B50, false, {7, 0}},
  };
  for (const Row& r : rows) {
    ports.setMode(QStringLiteral("COM1"), r.before);
    ports.setMode(QStringLiteral("com1"), r.mode);
    const termios t = one.settings();
    EXPECT_EQ(speedOf(t), r.speed) << r.row;
    EXPECT_EQ(cfgetispeed(&t), r.speed) << r.row;
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8)) << r.row;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, r.twoStops) << r.row;
    EXPECT_EQ(ports.timeouts(QStringLiteral("COM1")).read, r.timeouts.read) << r.row;
    EXPECT_EQ(ports.timeouts(QStringLiteral("COM1")).write, r.timeouts.write) << r.row;
  }
  // Another port is its own device: its time-outs are untouched.
  EXPECT_EQ(ports.timeouts(QStringLiteral("COM12")).read, 0);
}

TEST_F(PortsTest, RefusedModesChangeNothing) {
  ports.setMode(QStringLiteral("COM1"), {19200, Parity::None, 8, StopBits::Two, 700, 800});
  struct Row {
    int row;
    PortMode mode;
  };
  const Row rows[] = {
      {1, {9600, Parity::None, 8, StopBits::OneAndHalf, 0, 0}},
      {2, {12345, Parity::None, 8, StopBits::One, 0, 0}},
      {3, {9600, Parity::None, 4, StopBits::One, 0, 0}},
      {4, {9600, Parity::None, 9, StopBits::One, 0, 0}},
      {5, {9600, Parity::None, 8, StopBits::One, -1, 0}},
      {6, {9600, Parity::None, 8, StopBits::One, 0, -5}},
      {7, {0, {}, {}, {}, 0, 0}},
      // What the device does not keep: a pseudo-terminal has no parity and no 7-bit bytes.
      {8, {9600, Parity::Even, 8, StopBits::One, 0, 0}},
      {9, {9600, Parity::None, 7, StopBits::One, 0, 0}},
      {10, {9600, Parity::Mark, 8, StopBits::One, 0, 0}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(codeOf([&] { ports.setMode(QStringLiteral("COM1"), r.mode); }), PortErrorCode::InvalidParameter) << r.row;
    const termios t = one.settings();
    EXPECT_EQ(speedOf(t), speed_t(B19200)) << r.row;
    EXPECT_TRUE(t.c_cflag & CSTOPB) << r.row;
    EXPECT_EQ(ports.timeouts(QStringLiteral("COM1")).read, 700) << r.row;
    EXPECT_EQ(ports.timeouts(QStringLiteral("COM1")).write, 800) << r.row;
  }
}

TEST_F(PortsTest, WrittenBytesArriveUnchangedOnARawLine) {
  // openpty() gives a cooked terminal: newline translation, line editing, echo.
  ASSERT_TRUE(one.settings().c_oflag & OPOST);
  ASSERT_TRUE(one.settings().c_lflag & ICANON);
  ports.setMode(QStringLiteral("COM1"), {4800, Parity::None, 8, StopBits::Two, 0, 0});
  QByteArray data;
  for (int i = 0; i < 256; ++i) data.append(char(i));
  data.append("\r\n\n\x1A\x03\x04 end");
  ports.write(QStringLiteral("COM1"), data);
  EXPECT_EQ(one.received(data.size()), data);
  const termios t = one.settings();
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
  // Going raw kept the line's speed and character format.
  EXPECT_EQ(speedOf(t), speed_t(B4800));
  EXPECT_TRUE(t.c_cflag & CSTOPB);

  // A two-digit port is a port like any other.
  ports.write(QStringLiteral("COM12"), "to twelve");
  EXPECT_EQ(twelve.received(9), QByteArray("to twelve"));
}

TEST_F(PortsTest, ReadsStopAtByte26AndAtTheTimeOut) {
  ports.setMode(QStringLiteral("COM1"), {9600, Parity::None, 8, StopBits::One, 300, 0});
  one.send(QByteArray("hello\x1A" "world", 11));
  auto start = Clock::now();
  EXPECT_EQ(ports.read(QStringLiteral("COM1")), QByteArray("hello"));
  EXPECT_LT(Clock::now() - start, 250ms);  // the stop byte ended it, not the time-out
  // Nothing after the stop byte was taken: the next read finds it and ends at the time-out.
  start = Clock::now();
  EXPECT_EQ(ports.read(QStringLiteral("COM1")), QByteArray("world"));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 290ms);
  EXPECT_LT(took, 2s);
  // Data that comes while the read waits is part of it; no stop byte reads byte 26 as data.
  std::thread device([this] {
    std::this_thread::sleep_for(100ms);
    one.send(QByteArray("late\x1A", 5));
  });
  EXPECT_EQ(ports.read(QStringLiteral("COM1"), std::nullopt), QByteArray("late\x1A", 5));
  device.join();
}

TEST_F(PortsTest, AZeroReadTimeOutWaitsFiveSeconds) {
  ports.setMode(QStringLiteral("COM1"), {9600, {}, {}, {}, 0, 0});
  const auto start = Clock::now();
  EXPECT_EQ(ports.read(QStringLiteral("COM1")), QByteArray());
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 4900ms);
  EXPECT_LT(took, 7s);
}

TEST_F(PortsTest, SettingAModeDiscardsWhatWasNotRead) {
  ports.setMode(QStringLiteral("COM1"), {9600, {}, {}, {}, 200, 0});
  one.send("stale");
  std::this_thread::sleep_for(50ms);
  ports.setMode(QStringLiteral("COM1"), {9600, {}, {}, {}, 200, 0});
  one.send("fresh");
  EXPECT_EQ(ports.read(QStringLiteral("COM1")), QByteArray("fresh"));
}

TEST_F(PortsTest, APortInUseIsRefused) {
  ports.setMode(QStringLiteral("COM1"), {9600, {}, {}, {}, 600, 0});
  auto reading = std::async(std::launch::async, [this] { return ports.read(QStringLiteral("COM1")); });
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(codeOf([&] { ports.write(QStringLiteral("COM1"), "x"); }), PortErrorCode::AccessDenied);
  EXPECT_EQ(codeOf([&] { ports.setMode(QStringLiteral("COM1"), {}); }), PortErrorCode::AccessDenied);
  EXPECT_EQ(reading.get(), QByteArray());
  // Free again once the read is over.
  ports.write(QStringLiteral("COM1"), "x");
  EXPECT_EQ(one.received(1), QByteArray("x"));
}

TEST_F(PortsTest, AWriteTheDeviceDoesNotTakeEndsAtItsTimeOut) {
  ports.setMode(QStringLiteral("COM1"), {9600, {}, {}, {}, 0, 200});
  // Nobody reads the other side: the terminal's buffers fill up.
  const QByteArray big(4 << 20, 'z');
  const auto start = Clock::now();
  EXPECT_EQ(codeOf([&] { ports.write(QStringLiteral("COM1"), big); }), PortErrorCode::Timeout);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 190ms);
  EXPECT_LT(took, 3s);
}

TEST_F(PortsTest, UnknownNamesAndDevicesAreRefused) {
  struct Row {
    int row;
    QString name;
    int code;       // for every call
    int modeCode;   // for setMode, when it differs
  };
  const Row rows[] = {
      {1, "USB1", PortErrorCode::InvalidName, 0},
      {2, "PRN", PortErrorCode::InvalidName, 0},
      {3, "COM1:", PortErrorCode::InvalidName, 0},
      {4, "COM0", PortErrorCode::FileNotFound, 0},
      {5, "COM5", PortErrorCode::FileNotFound, 0},  // the mapped device is missing
      {6, "COM6", PortErrorCode::FileNotFound, 0},  // a plain file is no device
      {7, "LPT1", 0, PortErrorCode::InvalidFunction},  // a device without line settings
  };
  for (const Row& r : rows) {
    EXPECT_EQ(codeOf([&] { ports.write(r.name, "data"); }), r.code) << r.row;
    EXPECT_EQ(codeOf([&] { ports.read(r.name); }), r.code) << r.row;
    EXPECT_EQ(codeOf([&] { ports.setMode(r.name, {9600, {}, {}, {}, 0, 0}); }), r.modeCode ? r.modeCode : r.code) << r.row;
  }
  EXPECT_EQ(QFile(dir.filePath(QStringLiteral("plain.txt"))).size(), 0);  // never written
}

TEST_F(PortsTest, WithoutWriteTimeOutAWriteWaitsWhileTheDeviceTakesBytes) {
  ports.setMode(QStringLiteral("COM1"), {9600, {}, {}, {}, 0, 0});
  // The device reads slowly: 64 KiB in pieces over about 6.5 s, longer than the 5 s bound.
  const QByteArray big(64 << 10, 'q');
  std::atomic<bool> writing{true};
  QByteArray got;
  std::thread device([&] {
    std::this_thread::sleep_for(300ms);
    while (writing || got.size() < big.size()) {
      char buf[1024];
      const ssize_t n = ::read(one.master, buf, sizeof buf);
      if (n > 0) got.append(buf, n);
      std::this_thread::sleep_for(100ms);
      if (!writing && n <= 0) break;
    }
  });
  const auto start = Clock::now();
  EXPECT_NO_THROW(ports.write(QStringLiteral("COM1"), big));
  writing = false;
  device.join();
  EXPECT_GT(Clock::now() - start, 5s);
  EXPECT_EQ(got, big);

  // A device that stops taking anything: given up after the bound (counted from the last
  // bytes the terminal's buffers still took in).
  const auto stalled = Clock::now();
  EXPECT_EQ(codeOf([&] { ports.write(QStringLiteral("COM1"), QByteArray(4 << 20, 'z')); }), PortErrorCode::Timeout);
  const auto took = Clock::now() - stalled;
  EXPECT_GE(took, 4900ms);
  EXPECT_LT(took, 20s);
}
