// Exit procedures and process endings.
#include "front/exit_path.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>

#include "front/stream_write.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velto {
namespace {

// Start-up registers at most two procedures (the console code pages); the
// rest is headroom for tests.
constexpr std::size_t exitProcCapacity = 16;

struct ExitProcList {
  std::array<ExitProc, exitProcCapacity> procedures{};
  std::size_t count{0};
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
};

ExitProcList exitProcs;

// Set by the first ending; a second ending never runs the procedures again.
std::atomic<bool> ending{false};

void lockList() {
  while (exitProcs.lock.test_and_set(std::memory_order_acquire)) {
  }
}

void unlockList() { exitProcs.lock.clear(std::memory_order_release); }

// Runs the procedures once, newest first. Returns false when another ending
// got here first. A signal handler may interrupt addExitProc on the same
// thread, so from there the list is only taken when it is free at once.
bool runExitProcs(bool fromSignal) {
  if (ending.exchange(true)) return false;
  if (fromSignal) {
    if (exitProcs.lock.test_and_set(std::memory_order_acquire)) return true;
  } else {
    lockList();
  }
  for (std::size_t i = exitProcs.count; i > 0; --i) exitProcs.procedures[i - 1]();
  unlockList();
  return true;
}

[[noreturn]] void endNow(int status) {
#if defined(_WIN32)
  std::_Exit(status);
#else
  _exit(status);
#endif
}

}  // namespace

void addExitProc(ExitProc procedure) {
  lockList();
  if (exitProcs.count == exitProcCapacity) std::abort();
  exitProcs.procedures[exitProcs.count++] = procedure;
  unlockList();
}

void exitProcess(int status) {
  if (!runExitProcs(false)) endNow(status);
  // Our output is written unbuffered, so there is nothing left to flush;
  // std::exit still runs the C++ runtime's own clean-up (and leak checkers).
  std::exit(status);
}

void exitProcessFromSignal(int status) {
  runExitProcs(true);
  endNow(status);
}

void outOfMemory() {
  constexpr std::string_view message = "out of memory\n";
  writeAll(standardError, message);
  exitProcess(1);
}

void installOutOfMemoryHandler() { std::set_new_handler(outOfMemory); }

}  // namespace velto
