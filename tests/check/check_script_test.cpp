// The checker's form of a raised failure: the last line of velto's report,
// also where the report's 2000 bytes cut it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "base/failure.hpp"
#include "check/check_script.hpp"
#include "front/report.hpp"

namespace velto {
namespace {

// parse_float.cpp(47) and padding to 25 bytes, the routine, a line feed: 36 bytes.
const RaiseSite site{"parseFloat", "parse_float.cpp", 47};
constexpr std::size_t siteLine = 36;
constexpr std::size_t prefix = 28;  // "Error: unhandled exception: "

TEST(ReportedFailure, IsTheReportsLastLineWithoutItsPrefix) {
  struct Case {
    const char* label;
    std::size_t messageSize;
    std::string want;  // with M for the message
  };
  // L after the message is siteLine + prefix + size; a piece goes in while L stays below 2000.
  const std::size_t fillsTo1999 = 1999 - siteLine - prefix;
  const Case cases[] = {
      {"short", 5, "M [ValueError]"},
      {"kind still fits", fillsTo1999 - 15, "M [ValueError]"},
      {"brings the report to 1999 bytes: nothing after it fits", fillsTo1999, "M"},
      {"one byte more: left out, the rest follows", fillsTo1999 + 1, " [ValueError]"},
      {"far too long", 3000, " [ValueError]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Failure failure{"ValueError", std::string(c.messageSize, 'x'), site};
    ReportBuffer report;
    formatUnhandledReport(failure, report);
    ASSERT_EQ(report.view().find('\n'), siteLine - 1);

    std::string want = c.want;
    if (want.starts_with('M')) want.replace(0, 1, failure.message);
    EXPECT_EQ(reportedFailure(failure), want);
  }
}

TEST(ReportedFailure, KeepsNulBytes) {
  using namespace std::literals;
  const Failure failure{"ValueError", "invalid float: 1\0" "2"s, site};
  EXPECT_EQ(reportedFailure(failure), "invalid float: 1\0" "2 [ValueError]"s);
}

}  // namespace
}  // namespace velto
