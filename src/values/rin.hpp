// The record a script builds with rin(...): three numbers, carried bit for bit.
#pragma once

#include <cstdint>

namespace velto {

struct Rin {
  double spacing{0.0};
  double emphasis{0.0};
  std::int64_t depth{0};
};

// Validates and clamps nothing; cannot fail.
constexpr Rin rin(double spacing, double emphasis, std::int64_t depth) { return Rin{spacing, emphasis, depth}; }

}  // namespace velto
