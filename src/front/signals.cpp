// Turning the fatal signals into a message and exit status 1.
#include "front/signals.hpp"

#include <array>
#include <csignal>
#include <cstddef>

#include "base/exit_path.hpp"
#include "base/output.hpp"
#include "platform/signals.hpp"

namespace velto {
namespace {

struct HandledSignal {
  int number;
  std::string_view line;
};

// In the order the handlers are installed.
constexpr std::array<HandledSignal, 5> handledSignals{{
    {SIGINT, "SIGINT: Interrupted by Ctrl-C.\n"},
    {SIGSEGV, "SIGSEGV: Illegal storage access. (Attempt to read from nil?)\n"},
    {SIGABRT, "SIGABRT: Abnormal termination.\n"},
    {SIGFPE, "SIGFPE: Arithmetic error.\n"},
    {SIGILL, "SIGILL: Illegal operation.\n"},
}};

// While one handled signal is being handled the others wait: the run ends
// with one message, not two interleaved.
constexpr std::array<int, handledSignals.size()> handledNumbers = [] {
  std::array<int, handledSignals.size()> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = handledSignals[i].number;
  return numbers;
}();

}  // namespace

std::string_view signalMessage(int signal) {
  for (const HandledSignal& handled : handledSignals) {
    if (handled.number == signal) return handled.line;
  }
  return "unknown signal\n";
}

void signalHandler(int signal) {
  showErrorMessage(signalMessage(signal));
  exitProcessFromSignal(1);
}

void installSignalHandlers() {
  for (const HandledSignal& handled : handledSignals) {
    installSignalHandler(handled.number, signalHandler, handledNumbers);
  }
  // Not a handled signal: no message and the system's status, but the exit
  // procedures run, so that the console gets its code pages back.
  endConsoleBreaksThrough(exitProcessFromSignal);
}

}  // namespace velto
