// The fatal-signal handler: one line on standard error and status 1.
#pragma once

#include <string_view>

namespace velto {

// The line the handler writes for `signal`, line feed included; "unknown
// signal" for a number it does not handle. Never allocates.
std::string_view signalMessage(int signal);

// Writes the signal's line with showErrorMessage and ends the process with
// status 1 through the exit path. Async-signal-safe on POSIX: one write(2),
// the exit procedures, _exit.
[[noreturn]] void signalHandler(int signal);

// Installs signalHandler for SIGINT, SIGSEGV, SIGABRT, SIGFPE and SIGILL, in
// this order. Every other signal keeps its default action; a console's
// Ctrl+Break (Windows) keeps the system's ending and status too, but takes
// the exit path to it.
void installSignalHandlers();

}  // namespace velto
