// Signal handlers through the C runtime's signal; the console interrupt
// arrives as SIGINT on a thread of its own.
#include "platform/signals.hpp"

#include <csignal>

namespace velto {

// The C runtime holds no signal back while a handler runs.
void installSignalHandler(int signal, SignalHandler handler, std::span<const int>) { std::signal(signal, handler); }

// Windows has no signal for a pipe without a reader: the write just fails.
void ignoreBrokenPipes() {}

}  // namespace velto
