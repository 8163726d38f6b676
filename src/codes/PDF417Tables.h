#pragma once
// The standard's PDF417 tables: codeword patterns per cluster and the error correction
// coefficients, which are the generator polynomials' coefficients, computed when loaded.
#include <cstdint>
#include <span>

namespace zvo::codes {

// [cluster index 0, 1, 2 for clusters 0, 3, 6][codeword]
extern const std::uint32_t kPDF417Patterns[3][929];
constexpr std::uint32_t kPDF417Start = 130728;  // 8 1 1 1 1 1 1 3

// Level 0..8: the 2^(level+1) coefficients of (x - 3)(x - 3^2)...(x - 3^k) modulo 929 below
// the leading 1, low order first; empty for other levels.
std::span<const int> PDF417Coefficients(int level);

}  // namespace zvo::codes
