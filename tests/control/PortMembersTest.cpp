// The port members against pseudo-terminal pairs: the pair's terminal side is
// the port's device (through the port map file), the test plays the device on
// the other side and reads the terminal's settings back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "platform/ports/Ports.h"
#include "support/ControlFixture.h"
#include "support/Pty.h"

using zvo::com::Variant;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

using zvo::test::Pty;

class PortMembersTest : public ControlTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.isValid());
    saved = qgetenv("ZELVO_PROGRAM_FILES");
    qputenv("ZELVO_PROGRAM_FILES", sandbox.path().toLocal8Bit());
    const QString folder = sandbox.path() + QStringLiteral("/Quillmarsh/Zelvo");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile map(folder + QStringLiteral("/Ports.ini"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(QStringLiteral("[Ports]\nCOM1=%1\nCOM12=%2\n").arg(one.path, twelve.path).toLocal8Bit());
    map.close();
    ControlTest::SetUp();
    messages->defaultConsent = {true, false};
  }
  void TearDown() override {
    ControlTest::TearDown();
    qputenv("ZELVO_PROGRAM_FILES", saved);
  }
  Variant writePort(const char* port, const QString& data) { return call("WRITE_PORT_DATA", {Variant(port), Variant(data)}); }

  QTemporaryDir sandbox;
  QByteArray saved;
  Pty one, twelve;
};

TEST_F(PortMembersTest, ModeTexts) {
  const struct {
    const char* port;
    const char* data;
    bool result;
    speed_t speed;  // 0: not checked
    int stopBits;   // 0: not checked
    int readTimeout, writeTimeout;
  } rows[] = {
      /*1*/ {"com1", "mode com1: 9600,n,8,1", true, B9600, 1, 0, 0},
      /*2*/ {"COM1", "MODE  COM1:  19200,  ,  ,2,1000,500", true, B19200, 2, 1000, 500},
      /*3*/ {"COM1", "MODE COM1: 9600,,8,1", true, B9600, 1, 0, 0},
      /*4*/ {"COM1", "MODE COM1: 2400", true, B2400, 1, 0, 0},
      /*5*/ {"COM1", "MODE COM1: 4800,,,1.5", false, B2400, 1, 0, 0},
      /*6*/ {"COM1", "MODE COM1: fast", false, B2400, 1, 0, 0},
      /*7*/ {"COM1", "MODE COM1: 9600,N,8,1,soon", false, B2400, 1, 0, 0},
      /*8*/ {"COM1", "MODE COM1: 9600,E,7,1", false, B2400, 1, 0, 0},  // a pseudo-terminal keeps 8 bits, no parity
      /*9*/ {"COM12", "MODE COM12: 4800,N,8,2,20,30", true, B4800, 2, 20, 30},
  };
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << ++row << ": " << r.data);
    Pty& device = QString::fromLatin1(r.port).toUpper() == QLatin1String("COM12") ? twelve : one;
    EXPECT_EQ(writePort(r.port, QString::fromLatin1(r.data)), Variant(r.result));
    const termios t = device.settings();
    EXPECT_EQ(cfgetospeed(&t), r.speed);
    EXPECT_EQ((t.c_cflag & CSTOPB) ? 2 : 1, r.stopBits);
    const zvo::ports::PortTimeouts timeouts = zvo::ports::Ports().timeouts(QString::fromLatin1(r.port));
    EXPECT_EQ(timeouts.read, r.readTimeout);
    EXPECT_EQ(timeouts.write, r.writeTimeout);
    EXPECT_EQ(device.received(1, 100ms), QByteArray()) << "a mode text never reaches the device";
  }
  EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(PortMembersTest, DataArrivesUnchanged) {
  // Another port's mode text is data for this one.
  EXPECT_EQ(writePort("COM1", QStringLiteral("MODE COM2: 9600")), Variant(true));
  EXPECT_EQ(one.received(15), QByteArray("MODE COM2: 9600"));
  const QString text = QString::fromUtf16(u"line\r\n\n中\t\x01end");
  EXPECT_EQ(writePort("com1", text), Variant(true));
  const QByteArray ansi("line\r\n\n\xD6\xD0\t\x01end");
  EXPECT_EQ(one.received(ansi.size()), ansi);
  EXPECT_EQ(writePort("COM12", QStringLiteral("twelve")), Variant(true));
  EXPECT_EQ(twelve.received(6), QByteArray("twelve"));
  EXPECT_EQ(one.received(1, 100ms), QByteArray());
}

TEST_F(PortMembersTest, ReadsStopAtByte26AndAtTheTimeout) {
  // A mode makes the line raw, so bytes pass as the device sends them.
  ASSERT_EQ(writePort("COM1", QStringLiteral("MODE COM1: 9600,,,,300")), Variant(true));
  one.send(QByteArray("abc\x1A" "def"));
  EXPECT_EQ(call("READ_PORT_DATA", {Variant("com1")}), Variant(QStringLiteral("abc")));
  // What came after the stop byte is read next, up to the time-out.
  one.send(QByteArray("\xD6\xD0"));
  const auto start = Clock::now();
  EXPECT_EQ(call("READ_PORT_DATA", {Variant("COM1")}), Variant(QString::fromUtf16(u"def中")));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 4000ms) << "the read time-out, not the wait without one";
  EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(PortMembersTest, UnknownNamesAndRefusals) {
  // A raw line: no echo of what the device side sends.
  ASSERT_EQ(writePort("COM1", QStringLiteral("MODE COM1: 9600,,,,100")), Variant(true));
  for (const char* name : {"USB1", "PRN", "COM", "COM1:", " COM1", "LPT1x", ""}) {
    SCOPED_TRACE(name);
    messages->calls.clear();
    EXPECT_EQ(writePort(name, QStringLiteral("x")), Variant(false));
    EXPECT_EQ(call("READ_PORT_DATA", {Variant(name)}), Variant(QString()));
    const QString shown = QStringLiteral("the port \"%1\" can not found!").arg(QString::fromLatin1(name).toUpper());
    EXPECT_EQ(warnings(), (QStringList{shown, shown}));
  }
  EXPECT_EQ(one.received(1, 100ms), QByteArray());
  // A port without a device: false, and a read names the failure.
  messages->calls.clear();
  EXPECT_EQ(writePort("COM0", QStringLiteral("x")), Variant(false));
  EXPECT_EQ(call("READ_PORT_DATA", {Variant("COM0")}), Variant(QString()));
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].startsWith(QStringLiteral("ReadPortData Error\uFF1A"))) << warnings()[0].toStdString();
  // Refused by the user: nothing sent, nothing read, and asked for the port by name.
  messages->defaultConsent = {};
  messages->calls.clear();
  EXPECT_EQ(writePort("COM1", QStringLiteral("secret")), Variant(false));
  EXPECT_EQ(messages->lastConsentRequest.resource, QStringLiteral("port:COM1"));
  EXPECT_EQ(messages->lastConsentRequest.host, QStringLiteral("LocalHtmFile"));
  EXPECT_EQ(writePort("COM1", QStringLiteral("MODE COM1: 1200")), Variant(false));
  const termios t = one.settings();
  EXPECT_NE(cfgetospeed(&t), speed_t(B1200));
  one.send("data");
  EXPECT_EQ(call("READ_PORT_DATA", {Variant("COM1")}), Variant(QString()));
  EXPECT_EQ(one.received(1, 100ms), QByteArray());
}

}  // namespace
