// The line settings a mode puts into a terminal's settings, bit by bit (a pseudo-terminal cannot
// hold parity or data bits, so PortsTest reads back only what it keeps).
#include <gtest/gtest.h>

#include "platform/ports/LineSettings.h"
#include "platform/ports/PortError.h"

using namespace zvo::ports;

namespace {

// All flags not named here are zero. The 9600 in both directions is the speed that rows without a
// rate expect to find unchanged.
termios base() {
  termios t {};
  t.c_cflag = CS8 | CREAD | CLOCAL;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  return t;
}

}  // namespace

TEST(LineSettingsTest, EachSettingSetsItsBitsAndLeavesTheOthers) {
  struct Row {
    int row;
    tcflag_t start;  // character format bits before
    PortMode mode;
    tcflag_t format;  // character format bits after
    speed_t speed;
  };
  // An empty field in a mode means "leave as it is": row 11 changes nothing, row 7 only the speed.
  // Mark and Space are PARENB with CMSPAR, and PARODD tells them apart. Going back to None, as in
  // row 6, has to clear PARODD and CMSPAR along with PARENB.
  const Row rows[] = {
      {1, CS8, {9600, Parity::None, 8, StopBits::One, 0, 0}, CS8, B9600},
      {2, CS8, {19200, Parity::Even, 7, StopBits::Two, 0, 0}, CS7 | PARENB | CSTOPB, B19200},
      {3, CS8, {{}, Parity::Odd, {}, {}, 0, 0}, CS8 | PARENB | PARODD, B9600},
      {4, CS8, {{}, Parity::Mark, {}, {}, 0, 0}, CS8 | PARENB | PARODD | CMSPAR, B9600},
      {5, CS8, {{}, Parity::Space, {}, {}, 0, 0}, CS8 | PARENB | CMSPAR, B9600},
      {6, CS7 | PARENB | PARODD | CMSPAR, {{}, Parity::None, {}, {}, 0, 0}, CS7, B9600},
      {7, CS7 | PARENB | CSTOPB, {115200, {}, {}, {}, 0, 0}, CS7 | PARENB | CSTOPB, B115200},
      {8, CS8 | CSTOPB, {{}, {}, 5, StopBits::One, 0, 0}, CS5, B9600},
      {9, CS8, {{}, {}, 6, {}, 0, 0}, CS6, B9600},
      {10, CS5 | PARENB, {{}, Parity::Even, 8, StopBits::Two, 0, 0}, CS8 | PARENB | CSTOPB, B9600},
      {11, CS8 | PARENB | PARODD, {}, CS8 | PARENB | PARODD, B9600},
  };
  for (const Row& r : rows) {
    termios t = base();
    // The old format bits must be cleared before the row's are put in. On Linux CS5 is zero, so
    // for row 10 an OR onto the CS8 from base() would leave 8 data bits.
    t.c_cflag = (t.c_cflag & ~characterFormatBits) | r.start;
    const termios out = withLineSettings(t, r.mode);
    EXPECT_EQ(out.c_cflag & characterFormatBits, r.format) << r.row;
    EXPECT_EQ(out.c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL)) << r.row;
    EXPECT_EQ(cfgetospeed(&out), r.speed) << r.row;
    EXPECT_EQ(cfgetispeed(&out), r.speed) << r.row;
    // Settings compared with themselves must count as kept, whatever the format.
    EXPECT_TRUE(keptLineSettings(out, out)) << r.row;
  }
}

TEST(LineSettingsTest, ValuesThePortCannotTakeAreRefused) {
  struct Row {
    int row;
    PortMode mode;
  };
  // Each row fills a single field, so the refusal can only come from that value. Data bits of 4
  // and 9 lie just outside the accepted 5 to 8, and 12345 is no rate termios has a constant for.
  const Row rows[] = {
      {1, {{}, {}, {}, StopBits::OneAndHalf, 0, 0}},
      {2, {12345, {}, {}, {}, 0, 0}},
      {3, {-9600, {}, {}, {}, 0, 0}},
      {4, {{}, {}, 4, {}, 0, 0}},
      {5, {{}, {}, 9, {}, 0, 0}},
      {6, {{}, {}, {}, {}, -1, 0}},
      {7, {{}, {}, {}, {}, 0, -1}},
  };
  for (const Row& r : rows) {
    try {
      withLineSettings(base(), r.mode);
      // Reached only when the call returns normally, since a refusal jumps to the handler below.
      ADD_FAILURE() << "row " << r.row << " accepted";
    } catch (const PortError& e) {
      EXPECT_EQ(e.code(), PortErrorCode::InvalidParameter) << r.row;
    }
  }
  // Every standard rate up to 4 Mbaud is taken.
  for (int rate : {50, 300, 1200, 9600, 38400, 57600, 115200, 230400, 921600, 4000000})
    EXPECT_NO_THROW(withLineSettings(base(), {rate, {}, {}, {}, 0, 0})) << rate;
}

TEST(LineSettingsTest, ADeviceThatDropsASettingHasNotKeptIt) {
  // The settings asked for are CS7 with PARENB and CSTOPB at 19200. Each row below alters a copy
  // the way a device might when it reports back something else.
  const termios wanted = withLineSettings(base(), {19200, Parity::Even, 7, StopBits::Two, 0, 0});
  struct Row {
    int row;
    std::function<void(termios&)> change;
    bool kept;
  };
  // Row 4 adds PARODD while parity is on, which turns even into odd and so counts as a loss. Rows
  // 6 and 7 change one direction each, so both speeds have to be compared.
  const Row rows[] = {
      {1, [](termios&) {}, true},
      {2, [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS8; }, false},
      {3, [](termios& t) { t.c_cflag &= ~PARENB; }, false},
      {4, [](termios& t) { t.c_cflag |= PARODD; }, false},
      {5, [](termios& t) { t.c_cflag &= ~CSTOPB; }, false},
      {6, [](termios& t) { cfsetospeed(&t, B9600); }, false},
      {7, [](termios& t) { cfsetispeed(&t, B9600); }, false},
      {8, [](termios& t) { t.c_cflag |= CRTSCTS; }, true},  // not a line setting of ours
  };
  for (const Row& r : rows) {
    termios kept = wanted;
    r.change(kept);
    EXPECT_EQ(keptLineSettings(wanted, kept), r.kept) << r.row;
  }
  // Without parity, the bits that only qualify parity need not be kept.
  const termios none = withLineSettings(base(), {9600, Parity::None, 8, StopBits::One, 0, 0});
  // PARENB is clear here, so an extra CMSPAR has no effect on the line and must not be taken for a
  // refusal.
  termios kept = none;
  kept.c_cflag |= CMSPAR;
  EXPECT_TRUE(keptLineSettings(none, kept));
}
