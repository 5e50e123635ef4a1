// The fatal-signal handlers: each handled signal ends the run with its line
// on standard error and status 1. The signals are raised in the process
// itself so that this also runs where they cannot be sent from outside
// (Windows); tests/e2e/signals.py sends them to a running velto on POSIX.
#include "front/signals.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "base/exit_path.hpp"
#include "platform/stream_write.hpp"

namespace velto {
namespace {

void sayExitProcedure() { writeAll(standardError, "exit procedure\n"); }

TEST(SignalsDeathTest, EachHandledSignalEndsWithItsLineAndStatus1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int signal;
    std::string line;
  };
  const Case cases[] = {
      {SIGINT, "SIGINT: Interrupted by Ctrl-C.\n"},
      {SIGSEGV, "SIGSEGV: Illegal storage access. (Attempt to read from nil?)\n"},
      {SIGABRT, "SIGABRT: Abnormal termination.\n"},
      {SIGFPE, "SIGFPE: Arithmetic error.\n"},
      {SIGILL, "SIGILL: Illegal operation.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EXIT(
        {
          installSignalHandlers();
          addExitProc(sayExitProcedure);
          std::raise(c.signal);
        },
        testing::ExitedWithCode(1), testing::Eq(c.line + "exit procedure\n"));
  }
}

#if !defined(_WIN32)
// While one handled signal is being handled the others are held back, so
// that a second one cannot cut the first one's message short.
TEST(SignalsDeathTest, EachHandlerHoldsBackEveryHandledSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int handled[] = {SIGINT, SIGSEGV, SIGABRT, SIGFPE, SIGILL};
  EXPECT_EXIT(
      {
        installSignalHandlers();
        std::string loose;
        for (const int signal : handled) {
          struct sigaction action {};
          if (sigaction(signal, nullptr, &action) != 0) loose += "no action for " + std::to_string(signal) + "\n";
          for (const int held : handled) {
            if (sigismember(&action.sa_mask, held) != 1) {
              loose += std::to_string(held) + " not held while handling " + std::to_string(signal) + "\n";
            }
          }
        }
        writeAll(standardError, loose);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), testing::Eq(""));
}
#endif

TEST(Signals, OtherNumbersAreUnknown) {
  EXPECT_EQ(signalMessage(SIGTERM), "unknown signal\n");
  EXPECT_EQ(signalMessage(0), "unknown signal\n");
}

}  // namespace
}  // namespace velto
