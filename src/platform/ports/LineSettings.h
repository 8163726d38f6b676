#pragma once
#include <termios.h>

#include "platform/ports/PortMode.h"

namespace zvo::ports {

// The character format bits a mode sets (and raw mode keeps).
inline constexpr tcflag_t characterFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

// The terminal settings with the mode's line settings (speed, parity, data bits, stop bits) put
// in; what the mode leaves out stays as it is. Throws PortError with InvalidParameter for a baud
// rate termios has no constant for, data bits outside 5..8, 1.5 stop bits or a negative time-out.
termios withLineSettings(const termios& current, const PortMode& mode);

// True when the device kept everything of `wanted` that withLineSettings() sets.
bool keptLineSettings(const termios& wanted, const termios& kept);

}  // namespace zvo::ports
