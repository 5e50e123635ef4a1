// echo around its buffer's size, quit and the exit path: what reaches
// standard output and standard error, and the status.
#include "base/output.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "front/command_line.hpp"
#include "platform/stream_write.hpp"
#include "support/expect_raises.hpp"
#include "support/standard_output.hpp"

namespace velto {
namespace {

using namespace std::string_literals;
using ::testing::Eq;
using ::testing::ExitedWithCode;

// A line of up to 65,535 bytes is gathered with its line feed in the 65,536
// bytes of the echo buffer; a longer one goes out from where its pieces lie.
// Either way every byte arrives, in order, in one write.
TEST(Echo, WritesLinesAroundTheBufferSizeWholeInOneWrite) {
  struct Case {
    std::size_t head;
    std::size_t middle;
    std::size_t tail;
  };
  const Case cases[] = {
      {65535, 0, 0}, {65536, 0, 0}, {65537, 0, 0},  // one piece
      {2, 65532, 1}, {2, 65532, 2}, {2, 65532, 3},  // the last piece meets the boundary
      {0, 0, 65535}, {0, 0, 65536}, {0, 0, 65537},  // empty pieces before it
      {65534, 1, 0}, {65534, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.head) + " + " + std::to_string(c.middle) + " + " + std::to_string(c.tail));
    // Every piece is its own pattern, so that a byte out of place shows.
    std::string line;
    for (std::size_t i = 0; i < c.head + c.middle + c.tail; ++i) line += static_cast<char>('a' + i % 23 + i / 65536);
    const std::string_view all = line;
    const std::string_view head = all.substr(0, c.head);
    const std::string_view middle = all.substr(c.head, c.middle);
    const std::string_view tail = all.substr(c.head + c.middle);
    const std::string want = line + "\n";
#if defined(_WIN32)
    test_support::StandardOutputFile output;
    ASSERT_TRUE(output.ready());
    echo({head, middle, tail});
    const std::string got = output.written();
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
#else
    test_support::StandardOutputWrites output;
    ASSERT_TRUE(output.ready());
    echo({head, middle, tail});
    const std::vector<std::string> writes = output.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].size(), want.size());
    EXPECT_TRUE(writes[0] == want);
#endif
  }
}

// The echo buffer keeps the spaces of the last indented line, so that the
// next one writes only those missing. A line too long for the buffer, whose
// first pieces were copied over those spaces before its size showed, must
// leave none of its bytes in a later line's indentation.
TEST(Echo, AnIndentedLineAfterALineTooLongForTheBufferStartsWithSpaces) {
  const ShortPiece marker{{'-', ' '}, 2};
  const std::string tooLong(70000, 'x');
  const std::string want =
      std::string(60, ' ') + "- first\n" + "ab" + tooLong + "\n" + std::string(40, ' ') + "- second\n";
#if defined(_WIN32)
  test_support::StandardOutputFile output;
#else
  test_support::StandardOutputWrites output;
#endif
  ASSERT_TRUE(output.ready());
  echoIndented(0, 60, marker, "first");
  echo({"ab", tooLong});
  echoIndented(0, 40, marker, "second");
#if defined(_WIN32)
  const std::string got = output.written();
#else
  std::string got;
  for (const std::string& write : output.writes()) got += write;
#endif
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
  EXPECT_EQ(got.substr(got.size() - 49), std::string(40, ' ') + "- second\n");
}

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
    EXPECT_RAISES(paramStr(index), "IndexDefect", "index " + std::to_string(index) + " not in 0 .. 1", "paramStr");
  }
  setCommandLine(0, argv);
  EXPECT_EQ(paramCount(), -1);
  EXPECT_RAISES(paramStr(0), "IndexDefect", "index out of bounds, the container is empty", "paramStr");
}
#endif

}  // namespace
}  // namespace velto
