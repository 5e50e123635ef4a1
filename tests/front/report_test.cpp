// The unhandled-failure report's buffer rules and the raise-site line.
#include "front/report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velto {
namespace {

std::string reportOf(const Failure& failure) {
  ReportBuffer report;
  formatUnhandledReport(failure, report);
  return std::string(report.view());
}

TEST(Report, ShowsRaiseSiteMessageAndKind) {
  const Failure failure{"ValueError", "invalid float: x", RaiseSite{"parseFloat", "number.cpp", 42}};
  EXPECT_EQ(reportOf(failure),
            "number.cpp(42)           parseFloat\n"
            "Error: unhandled exception: invalid float: x [ValueError]\n");
}

}  // namespace
}  // namespace velto
