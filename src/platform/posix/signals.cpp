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

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace velto
