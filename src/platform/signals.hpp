// Installing signal handlers, and the signals that must not end a run.
#pragma once

#include <span>

namespace velto {

using SignalHandler = void (*)(int signal);

// Installs `handler` for `signal`. Where the platform can (POSIX), the
// signals of `heldWhileHandling` wait while the handler runs, so that two
// handled signals do not interleave their messages.
void installSignalHandler(int signal, SignalHandler handler, std::span<const int> heldWhileHandling);

using ConsoleBreakEnding = void (*)(int status);

// Where a console has a second interrupt beside Ctrl-C that no handled
// signal covers (Windows' Ctrl+Break), has it end the run through `ending`
// with the status the system's own ending gives (STATUS_CONTROL_C_EXIT), on
// the thread that delivers it; `ending` does not return. Nothing elsewhere.
void endConsoleBreaksThrough(ConsoleBreakEnding ending);

// A reader that goes away must not kill the run: where writing to a pipe
// without a reader raises a signal (POSIX's SIGPIPE), it is ignored, and the
// failed write is handled like any other.
void ignoreBrokenPipes();

}  // namespace velto
