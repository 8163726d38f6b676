#include "platform/ports/Ports.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/ports/LineSettings.h"

namespace zvo::ports {

namespace {

using Clock = std::chrono::steady_clock;

std::mutex& timeoutMutex() {
  static std::mutex m;
  return m;
}

// Per device path: what the last setMode() of this process gave.
std::map<QString, PortTimeouts>& timeoutTable() {
  static std::map<QString, PortTimeouts> table;
  return table;
}

PortTimeouts timeoutsOf(const QString& device) {
  std::lock_guard lock(timeoutMutex());
  const auto it = timeoutTable().find(device);
  return it == timeoutTable().end() ? PortTimeouts{} : it->second;
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void fail(const QString& what, const QString& port, int error) {
  throw PortError(portErrorCodeFromErrno(error), QStringLiteral("%1 %2: %3").arg(what, port, errnoText(error)));
}

// Keeps a port's device open for one call.
class Device {
 public:
  Device(const QString& port, const QString& path, int access) : port_(port) {
    const QByteArray native = QFile::encodeName(path);
    fd_ = ::open(native.constData(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail(QStringLiteral("cannot open"), port_ + QStringLiteral(" (") + path + QLatin1Char(')'), errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISCHR(st.st_mode)) {
      ::close(fd_);
      throw PortError(PortErrorCode::FileNotFound, QStringLiteral("%1: %2 is no device").arg(port_, path));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd_);
      fail(QStringLiteral("cannot take"), port_, error == EWOULDBLOCK ? EBUSY : error);
    }
    terminal_ = ::isatty(fd_) == 1;
    if (terminal_) {
      ::ioctl(fd_, TIOCEXCL);
      exclusive_ = true;
      termios t {};
      if (::tcgetattr(fd_, &t) != 0) failAndClose(QStringLiteral("cannot read the settings of"));
      const tcflag_t format = t.c_cflag & characterFormatBits;
      ::cfmakeraw(&t);
      t.c_cflag = (t.c_cflag & ~characterFormatBits) | format | CLOCAL | CREAD;
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      if (::tcsetattr(fd_, TCSANOW, &t) != 0) failAndClose(QStringLiteral("cannot make raw"));
    }
  }
  ~Device() {
    if (exclusive_) ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  int fd() const { return fd_; }
  bool terminal() const { return terminal_; }
  const QString& port() const { return port_; }

 private:
  [[noreturn]] void failAndClose(const QString& what) {
    const int error = errno;
    if (exclusive_) ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fail(what, port_, error);
  }

  QString port_;
  int fd_ = -1;
  bool terminal_ = false;
  bool exclusive_ = false;
};

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : int(std::min<long long>(left, 1 << 30));
}

Clock::time_point deadlineAfter(int timeout) {
  return Clock::now() + std::chrono::milliseconds(timeout > 0 ? timeout : Ports::unboundedWait);
}

// Polls for the events until the deadline; false when it passed. Throws when the device fails.
bool waitFor(const Device& device, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{device.fd(), events, 0};
    const int n = ::poll(&p, 1, remainingMs(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(QStringLiteral("cannot wait on"), device.port(), errno);
    if (n == 0) return false;
    if (p.revents & (POLLERR | POLLNVAL))
      throw PortError(PortErrorCode::GeneralFailure, QStringLiteral("%1 failed").arg(device.port()));
    return true;  // ready, or hung up (the read or write then says what happened)
  }
}

}  // namespace

Ports::Ports(PortMap map) : map_(std::move(map)) {}

void Ports::setMode(const QString& name, const PortMode& mode) {
  const QString path = map_.devicePath(name);
  const QString port = parsePortName(name)->text;
  // The values are checked on a blank settings record first, so a refused mode changes nothing.
  withLineSettings(termios{}, mode);

  Device device(port, path, O_RDWR);
  if (!device.terminal())
    throw PortError(PortErrorCode::InvalidFunction, QStringLiteral("%1 (%2) has no line settings").arg(port, path));
  if (::tcflush(device.fd(), TCIFLUSH) != 0) fail(QStringLiteral("cannot discard the input of"), port, errno);
  termios current {};
  if (::tcgetattr(device.fd(), &current) != 0) fail(QStringLiteral("cannot read the settings of"), port, errno);
  const termios wanted = withLineSettings(current, mode);
  if (::tcsetattr(device.fd(), TCSANOW, &wanted) != 0) fail(QStringLiteral("cannot apply the settings to"), port, errno);
  // tcsetattr() succeeds when any part was taken: read back what the device kept, and put the
  // old settings back when it did not keep them all.
  termios kept {};
  if (::tcgetattr(device.fd(), &kept) != 0) fail(QStringLiteral("cannot read the settings of"), port, errno);
  if (!keptLineSettings(wanted, kept)) {
    ::tcsetattr(device.fd(), TCSANOW, &current);
    throw PortError(PortErrorCode::InvalidParameter, QStringLiteral("%1 does not keep these settings").arg(port));
  }
  std::lock_guard lock(timeoutMutex());
  timeoutTable()[path] = PortTimeouts{mode.readTimeout, mode.writeTimeout};
}

PortTimeouts Ports::timeouts(const QString& name) const { return timeoutsOf(map_.devicePath(name)); }

void Ports::write(const QString& name, const QByteArray& data) {
  const QString path = map_.devicePath(name);
  const QString port = parsePortName(name)->text;
  const int timeout = timeoutsOf(path).write;
  // A time-out bounds the whole write; without one, the write waits while the device makes
  // progress (a slow line takes its time) and gives up after unboundedWait without any.
  auto deadline = deadlineAfter(timeout);
  const auto progressed = [&] {
    if (timeout == 0) deadline = deadlineAfter(0);
  };
  Device device(port, path, O_WRONLY);
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(device.fd(), data.constData() + done, size_t(data.size() - done));
    if (n > 0) {
      done += n;
      progressed();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) fail(QStringLiteral("cannot write to"), port, errno);
    // A parallel port driver may not wait in poll() at all: do not spin on it.
    if (!device.terminal()) ::usleep(5000);
    if (!waitFor(device, POLLOUT, deadline)) {
      if (device.terminal()) ::tcflush(device.fd(), TCOFLUSH);
      throw PortError(PortErrorCode::Timeout, QStringLiteral("%1 took %2 of %3 bytes in its time-out").arg(port).arg(done).arg(data.size()));
    }
  }
  // The bytes are queued; wait until they have gone out, so closing does not wait unbounded.
  if (device.terminal()) {
    int queued = 0;
    int before = -1;
    while (::ioctl(device.fd(), TIOCOUTQ, &queued) == 0 && queued > 0) {
      if (before >= 0 && queued < before) progressed();
      before = queued;
      if (Clock::now() >= deadline) {
        ::tcflush(device.fd(), TCOFLUSH);
        throw PortError(PortErrorCode::Timeout, QStringLiteral("%1 did not send %2 bytes in its time-out").arg(port).arg(queued));
      }
      ::usleep(2000);
    }
  }
}

QByteArray Ports::read(const QString& name, std::optional<char> stopByte) {
  const QString path = map_.devicePath(name);
  const QString port = parsePortName(name)->text;
  const auto deadline = deadlineAfter(timeoutsOf(path).read);
  Device device(port, path, O_RDONLY);
  QByteArray out;
  for (;;) {
    char c = 0;
    // One byte at a time, so nothing after the stop byte leaves the device's buffer.
    const ssize_t n = ::read(device.fd(), &c, 1);
    if (n == 1) {
      if (stopByte && c == *stopByte) return out;
      out.append(c);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return out;  // the device has no more (end of file)
    if (errno == EIO) return out;  // the other side hung up
    if (errno != EAGAIN) fail(QStringLiteral("cannot read from"), port, errno);
    if (!device.terminal()) ::usleep(5000);  // as in write()
    if (Clock::now() >= deadline || !waitFor(device, POLLIN, deadline)) return out;
  }
}

}  // namespace zvo::ports
