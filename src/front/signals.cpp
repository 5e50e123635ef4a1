// Turning the fatal signals into a message and exit status 1.
#include "front/signals.hpp"

#include <array>
#include <csignal>

#include "base/exit_path.hpp"
#include "base/output.hpp"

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

#if defined(_WIN32)

void installHandler(int signal) { std::signal(signal, signalHandler); }

#else

void installHandler(int signal) {
  struct sigaction action {};
  action.sa_handler = signalHandler;
  // While one handled signal is being handled the others wait: the run ends
  // with one message, not two interleaved.
  sigemptyset(&action.sa_mask);
  for (const HandledSignal& handled : handledSignals) sigaddset(&action.sa_mask, handled.number);
  sigaction(signal, &action, nullptr);
}

#endif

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
  for (const HandledSignal& handled : handledSignals) installHandler(handled.number);
}

}  // namespace velto
