#pragma once
#include <termios.h>

#include <optional>

namespace zvo::ports {

// The termios speed constant of a baud rate; none for rates termios has no constant for.
std::optional<speed_t> speedOfBaudRate(int baudRate);
// The baud rate of a speed constant; none for an unknown constant.
std::optional<int> baudRateOfSpeed(speed_t speed);

}  // namespace zvo::ports
