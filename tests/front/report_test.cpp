// The unhandled-failure report: the 2000-byte buffer rule and the raise-site line.
#include "front/report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velto {
namespace {

using namespace std::string_literals;

const RaiseSite numberSite{"parseFloat", "number.cpp", 42};
const std::string numberSiteLine = "number.cpp(42)           parseFloat\n";
const std::string opening = "Error: unhandled exception: ";

std::string reportOf(const Failure& failure) {
  ReportBuffer report;
  formatUnhandledReport(failure, report);
  return std::string(report.view());
}

std::string siteLineOf(const RaiseSite& site) {
  ReportBuffer report;
  appendRaiseSiteLine(report, site);
  return std::string(report.view());
}

TEST(Report, ShowsRaiseSiteMessageAndKind) {
  EXPECT_EQ(reportOf({"ValueError", "invalid float: x", numberSite}),
            numberSiteLine + opening + "invalid float: x [ValueError]\n");
}

TEST(Report, KeepsNulBytesOfTheMessage) {
  EXPECT_EQ(reportOf({"ValueError", "a\0b"s, numberSite}), numberSiteLine + opening + "a\0b [ValueError]\n"s);
}

TEST(Report, LeavesOutAMessageThatDoesNotFitButKeepsTheLaterPieces) {
  const std::string message(3000, '7');
  EXPECT_EQ(reportOf({"ValueError", message, numberSite}), numberSiteLine + opening + " [ValueError]\n");
}

TEST(Report, AMessageReachingExactly1999BytesEndsTheReport) {
  const std::size_t room = 1999 - numberSiteLine.size() - opening.size();
  const std::string message(room, 'm');
  const std::string report = reportOf({"ValueError", message, numberSite});
  EXPECT_EQ(report.size(), 1999u);
  EXPECT_EQ(report, numberSiteLine + opening + message);
}

TEST(Report, AMessageOneByteLongerIsLeftOut) {
  const std::size_t room = 1999 - numberSiteLine.size() - opening.size();
  const std::string message(room + 1, 'm');
  EXPECT_EQ(reportOf({"ValueError", message, numberSite}), numberSiteLine + opening + " [ValueError]\n");
}

TEST(RaiseSiteLine, PadsTheRoutineToColumn26UnlessThePrefixIsLong) {
  struct Case {
    RaiseSite site;
    std::string want;
  };
  const Case cases[] = {
      // A 12-byte unit with a four-digit line: 18 bytes, then 7 spaces.
      {{"parseInt", "abcdefgh.cpp", 1201}, "abcdefgh.cpp(1201)       parseInt\n"},
      // Line 0 is not printed at all.
      {{"open", "x.cpp", 0}, "x.cpp                    open\n"},
      // 23 bytes: two spaces bring the line to 25.
      {{"open", "abcdefghijklmnop.cpp", 7}, "abcdefghijklmnop.cpp(7)  open\n"},
      // Exactly 24 bytes: one space.
      {{"open", "abcdefghijklmnopq.cpp", 7}, "abcdefghijklmnopq.cpp(7) open\n"},
      // Longer: still one space.
      {{"open", "a_rather_long_source_unit_name.cpp", 123}, "a_rather_long_source_unit_name.cpp(123) open\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(siteLineOf(c.site), c.want);
  }
}

TEST(RaiseSiteLine, IsLeftOutWholeWhenItDoesNotFit) {
  const std::string unit(2100, 'u');
  EXPECT_EQ(reportOf({"IOError", "m", RaiseSite{"open", unit, 3}}), opening + "m [IOError]\n");
}

TEST(RaiseSite, NamesTheBaseNameOfTheRaisingSourceFile) {
  EXPECT_EQ(baseName("/a/b/front/report.cpp"), "report.cpp");
  EXPECT_EQ(baseName("C:\\src\\number.cpp"), "number.cpp");
  EXPECT_EQ(baseName("plain.cpp"), "plain.cpp");
}

}  // namespace
}  // namespace velto
