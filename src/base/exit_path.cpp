// Exit procedures and process endings.
#include "base/exit_path.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>
#include <thread>

#include "platform/process_exit.hpp"
#include "platform/stream_write.hpp"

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

// Set, under the list's lock, by the first ending that runs the procedures;
// later endings never run them again.
bool procsRan = false;

// The thread that holds the list, 0 when none does. An interrupt that comes
// on a thread of its own must wait for the list like any other thread; a
// fault on the thread that holds the list must not.
std::atomic<std::uint64_t> listOwner{0};

void lockList() {
  while (exitProcs.lock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  listOwner.store(currentThreadId(), std::memory_order_relaxed);
}

void unlockList() {
  listOwner.store(0, std::memory_order_relaxed);
  exitProcs.lock.clear(std::memory_order_release);
}

// Inside a signal handler. On POSIX the handler runs on the interrupted
// thread (there is only one), so a held list is held by the code it
// interrupted: waiting would never end, and the list is taken only when it is
// free at once. On Windows the interrupt comes on another thread, which waits
// until the main thread lets go; only a fault on the holding thread itself
// gives up.
bool lockListFromSignal() {
  if (!interruptsRunOnTheirOwnThread()) return !exitProcs.lock.test_and_set(std::memory_order_acquire);
  if (listOwner.load(std::memory_order_relaxed) == currentThreadId()) return false;
  lockList();
  return true;
}

// Runs the procedures, newest first, unless an earlier ending already did.
void runExitProcsLocked() {
  if (!procsRan) {
    procsRan = true;
    for (std::size_t i = exitProcs.count; i > 0; --i) exitProcs.procedures[i - 1]();
  }
  unlockList();
}

}  // namespace

void addExitProc(ExitProc procedure) {
  lockList();
  const bool full = exitProcs.count == exitProcCapacity;
  if (!full) exitProcs.procedures[exitProcs.count++] = procedure;
  unlockList();
  // Aborting raises SIGABRT, whose handler takes the list: let go of it first.
  if (full) std::abort();
}

void exitProcess(int status) {
  lockList();
  const bool first = !procsRan;
  runExitProcsLocked();
  if (!first) endProcessNow(status);
  // Our output is written unbuffered, so there is nothing left to flush;
  // std::exit still runs the C++ runtime's own clean-up (and leak checkers).
  std::exit(status);
}

void exitProcessFromSignal(int status) {
  if (lockListFromSignal()) runExitProcsLocked();
  endProcessNow(status);
}

void outOfMemory() {
  constexpr std::string_view message = "out of memory\n";
  writeAll(standardError, message);
  exitProcess(1);
}

void installOutOfMemoryHandler() { std::set_new_handler(outOfMemory); }

}  // namespace velto
