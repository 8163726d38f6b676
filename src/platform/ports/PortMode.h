#pragma once
#include <optional>

namespace zvo::ports {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

// What a mode sets on a serial port. An absent line setting leaves the port's value as it is.
struct PortMode {
  std::optional<int> baudRate;
  std::optional<Parity> parity;
  std::optional<int> dataBits;  // 5..8
  std::optional<StopBits> stopBits;
  int readTimeout = 0;   // milliseconds for a whole read; 0: see Ports::read()
  int writeTimeout = 0;  // milliseconds for a whole write; 0: see Ports::write()
};

struct PortTimeouts {
  int read = 0;
  int write = 0;
};

}  // namespace zvo::ports
