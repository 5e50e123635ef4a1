// The unhandled-failure report: the two lines on standard error that end a
// run whose raised failure reached the top level.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/failure.hpp"

namespace velto {

// The report is assembled here without requesting memory: each piece is
// appended whole while the bytes used stay below the capacity, or left out.
struct ReportBuffer {
  static constexpr std::size_t capacity = 2000;
  std::array<char, capacity> bytes{};
  std::size_t length{0};

  // Appends `piece` when length + its size < capacity; otherwise leaves it out.
  void appendWhole(std::string_view piece);
  std::string_view view() const { return {bytes.data(), length}; }
};

// The raise-site line without allocating: unit, "(line)" when line > 0, the
// padding that brings the line to 25 bytes (one space once 24 are used), the
// routine and a line feed. Appended as one piece.
void appendRaiseSiteLine(ReportBuffer& report, const RaiseSite& site);

// Builds the whole report (pure; used by reportUnhandledError and tests).
void formatUnhandledReport(const Failure& failure, ReportBuffer& report);

// Writes the report with one write to standard error.
void reportUnhandledError(const Failure& failure);

}  // namespace velto
