// quit and the exit path: what reaches standard error and the status.
#include "base/output.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "front/command_line.hpp"
#include "platform/stream_write.hpp"

namespace velto {
namespace {

using namespace std::string_literals;
using ::testing::Eq;
using ::testing::ExitedWithCode;

TEST(QuitDeathTest, WritesTheMessageUpToItsFirstNulAndALineFeed) {
  EXPECT_EXIT(quit("Unknown statement: bo\0gus"s, 1), ExitedWithCode(1), Eq("Unknown statement: bo\n"));
  EXPECT_EXIT(quit("whole", 1), ExitedWithCode(1), Eq("whole\n"));
  EXPECT_EXIT(quit("", 1), ExitedWithCode(1), Eq("\n"));
}

TEST(QuitDeathTest, ClampsTheStatusTo32Bits) {
  // 2^32 + 3 clamps to INT32_MAX. Windows reports the whole 32-bit status,
  // POSIX only its low byte.
#if defined(_WIN32)
  constexpr int reported = 2147483647;
#else
  constexpr int reported = 255;
#endif
  EXPECT_EXIT(quit("big", 4294967299), ExitedWithCode(reported), Eq("big\n"));
}

void sayFirst() { writeAll(standardError, "first registered\n"); }
void saySecond() { writeAll(standardError, "second registered\n"); }

TEST(ExitPathDeathTest, RunsExitProceduresNewestFirstAtEveryEnding) {
  const auto registerBoth = [] {
    addExitProc(sayFirst);
    addExitProc(saySecond);
  };
  const std::string procedures = "second registered\nfirst registered\n";
  EXPECT_EXIT((registerBoth(), exitProcess(0)), ExitedWithCode(0), Eq(procedures));
  EXPECT_EXIT((registerBoth(), quit("stop", 1)), ExitedWithCode(1), Eq("stop\n" + procedures));
  EXPECT_EXIT((registerBoth(), outOfMemory()), ExitedWithCode(1), Eq("out of memory\n" + procedures));
  EXPECT_EXIT((registerBoth(), exitProcessFromSignal(1)), ExitedWithCode(1), Eq(procedures));
}

// On Windows the list is split from the process's own command line and the
// entry point's arguments are ignored, so this list cannot be handed in there.
#if !defined(_WIN32)
TEST(CommandLine, ParamStrRaisesIndexDefectOutsideTheList) {
  char program[] = "velto";
  char argument[] = "script.vlq";
  char* argv[] = {program, argument};
  setCommandLine(2, argv);
  EXPECT_EQ(paramCount(), 1);
  EXPECT_EQ(paramStr(0), "velto");
  EXPECT_EQ(paramStr(1), "script.vlq");
  for (const std::int64_t index : {std::int64_t{2}, std::int64_t{-1}}) {
    try {
      paramStr(index);
      ADD_FAILURE() << "no failure for index " << index;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind, "IndexDefect");
      EXPECT_EQ(failure.message, "index " + std::to_string(index) + " not in 0 .. 1");
      EXPECT_EQ(failure.raiseSite.routine, "paramStr");
    }
  }
  setCommandLine(0, argv);
  EXPECT_EQ(paramCount(), -1);
  try {
    paramStr(0);
    ADD_FAILURE() << "no failure on an empty list";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message, "index out of bounds, the container is empty");
  }
}
#endif

}  // namespace
}  // namespace velto
