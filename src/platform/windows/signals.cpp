// Signal handlers through the C runtime's signal; the console interrupt
// arrives as SIGINT on a thread of its own. Ctrl+Break, which the C runtime
// would leave to the system, has a console handler of ours.
#include "platform/signals.hpp"

#include <csignal>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velto {
namespace {

ConsoleBreakEnding breakEnding = nullptr;

// Console events come on a thread the system starts for each, which asks
// the handlers newest first until one takes the event. This one takes only
// Ctrl+Break; a Ctrl-C goes on to the C runtime's handler, and so to SIGINT.
BOOL WINAPI endOnBreak(DWORD event) {
  if (event != CTRL_BREAK_EVENT) return FALSE;
  breakEnding(static_cast<int>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

// The C runtime holds no signal back while a handler runs.
void installSignalHandler(int signal, SignalHandler handler, std::span<const int>) { std::signal(signal, handler); }

// Left to the system, a Ctrl+Break ends the process at once, and the console
// keeps the code pages the run switched it to.
void endConsoleBreaksThrough(ConsoleBreakEnding ending) {
  breakEnding = ending;
  SetConsoleCtrlHandler(endOnBreak, TRUE);
}

// Windows has no signal for a pipe without a reader: the write just fails.
void ignoreBrokenPipes() {}

}  // namespace velto
