// Signal handlers through sigaction(2).
#include "platform/signals.hpp"

#include <csignal>

namespace velto {

void installSignalHandler(int signal, SignalHandler handler, std::span<const int> heldWhileHandling) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int held : heldWhileHandling) sigaddset(&action.sa_mask, held);
  sigaction(signal, &action, nullptr);
}

// A terminal has no code pages for a run to give back: its other keys keep
// their signals' default actions.
void endConsoleBreaksThrough(ConsoleBreakEnding) {}

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace velto
