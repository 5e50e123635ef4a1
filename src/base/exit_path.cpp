// Exit procedures and process endings.
#include "base/exit_path.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>
#include <thread>

#include "platform/stream_write.hpp"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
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

// Set, under the list's lock, by the first ending that runs the procedures;
// later endings never run them again.
bool procsRan = false;

#if defined(_WIN32)
// Windows delivers Ctrl-C on a thread of its own, which must wait for the list
// like any other thread; a fault on the thread that holds the list must not.
std::atomic<DWORD> listOwner{0};
#endif

void lockList() {
  while (exitProcs.lock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
#if defined(_WIN32)
  listOwner.store(GetCurrentThreadId(), std::memory_order_relaxed);
#endif
}

void unlockList() {
#if defined(_WIN32)
  listOwner.store(0, std::memory_order_relaxed);
#endif
  exitProcs.lock.clear(std::memory_order_release);
}

// Inside a signal handler. On POSIX the handler runs on the interrupted
// thread (there is only one), so a held list is held by the code it
// interrupted: waiting would never end, and the list is taken only when it is
// free at once. On Windows the interrupt comes on another thread, which waits
// until the main thread lets go; only a fault on the holding thread itself
// gives up.
bool lockListFromSignal() {
#if defined(_WIN32)
  if (listOwner.load(std::memory_order_relaxed) == GetCurrentThreadId()) return false;
  lockList();
  return true;
#else
  return !exitProcs.lock.test_and_set(std::memory_order_acquire);
#endif
}

// Runs the procedures, newest first, unless an earlier ending already did.
void runExitProcsLocked() {
  if (!procsRan) {
    procsRan = true;
    for (std::size_t i = exitProcs.count; i > 0; --i) exitProcs.procedures[i - 1]();
  }
  unlockList();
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
  if (!first) endNow(status);
  // Our output is written unbuffered, so there is nothing left to flush;
  // std::exit still runs the C++ runtime's own clean-up (and leak checkers).
  std::exit(status);
}

void exitProcessFromSignal(int status) {
  if (lockListFromSignal()) runExitProcsLocked();
  endNow(status);
}

void outOfMemory() {
  constexpr std::string_view message = "out of memory\n";
  writeAll(standardError, message);
  exitProcess(1);
}

void installOutOfMemoryHandler() { std::set_new_handler(outOfMemory); }

}  // namespace velto
