// Installing signal handlers, and the signals that must not end a run.
#pragma once

#include <span>

namespace velto {

using SignalHandler = void (*)(int signal);

// Installs `handler` for `signal`. Where the platform can (POSIX), the
// signals of `heldWhileHandling` wait while the handler runs, so that two
// handled signals do not interleave their messages.
void installSignalHandler(int signal, SignalHandler handler, std::span<const int> heldWhileHandling);

// A reader that goes away must not kill the run: where writing to a pipe
// without a reader raises a signal (POSIX's SIGPIPE), it is ignored, and the
// failed write is handled like any other.
void ignoreBrokenPipes();

}  // namespace velto
