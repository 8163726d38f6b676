#pragma once
#include <stdexcept>
#include <string>

namespace zvo::chart {

// A chart property set outside its range (3D percent, rotation, elevation, wall size).
class ChartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zvo::chart
