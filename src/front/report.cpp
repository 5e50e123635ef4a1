// Building and writing the unhandled-failure report.
#include "front/report.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "base/output.hpp"

namespace velto {
namespace {

// The routine's name starts in column 26 unless the prefix is already long.
constexpr std::size_t raiseSiteColumn = 25;

}  // namespace

void ReportBuffer::appendWhole(std::string_view piece) {
  if (length + piece.size() >= capacity) return;
  std::copy(piece.begin(), piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  length += piece.size();
}

void appendRaiseSiteLine(ReportBuffer& report, const RaiseSite& site) {
  // The line is a single piece: measure it first, then copy it whole or not
  // at all. Only the unit and routine names are unbounded.
  std::array<char, 24> number{};  // "(" + up to 19 digits + ")"
  std::size_t numberLength = 0;
  if (site.sourceLine > 0) {
    number[0] = '(';
    const auto [end, error] = std::to_chars(number.data() + 1, number.data() + number.size() - 1, site.sourceLine);
    *end = ')';
    numberLength = static_cast<std::size_t>(end - number.data()) + 1;
  }
  const std::size_t prefix = site.sourceUnit.size() + numberLength;
  const std::size_t padding = prefix < raiseSiteColumn - 1 ? raiseSiteColumn - prefix : 1;
  const std::size_t total = prefix + padding + site.routine.size() + 1;
  if (report.length + total >= ReportBuffer::capacity) return;

  report.appendWhole(site.sourceUnit);
  report.appendWhole({number.data(), numberLength});
  std::fill_n(report.bytes.begin() + static_cast<std::ptrdiff_t>(report.length), padding, ' ');
  report.length += padding;
  report.appendWhole(site.routine);
  report.appendWhole("\n");
}

void formatUnhandledReport(const Failure& failure, ReportBuffer& report) {
  appendRaiseSiteLine(report, failure.raiseSite);
  report.appendWhole("Error: unhandled exception: ");
  report.appendWhole(failure.message);
  report.appendWhole(" [");
  report.appendWhole(failure.kind);
  report.appendWhole("]\n");
}

void reportUnhandledError(const Failure& failure) {
  ReportBuffer report;
  formatUnhandledReport(failure, report);
  showErrorMessage(report.view());
}

}  // namespace velto
