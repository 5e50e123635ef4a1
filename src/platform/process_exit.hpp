// What the exit path needs of the platform: which thread it runs on and how
// to end the process at once. Everything here is async-signal-safe.
#pragma once

#include <cstdint>

namespace velto {

// Whether a console interrupt runs its handler on a thread of its own
// (Windows) rather than on the thread it interrupted (POSIX).
bool interruptsRunOnTheirOwnThread();

// An id of the calling thread, never 0.
std::uint64_t currentThreadId();

// Ends the process with `status` at once: no exit procedures, no clean-up.
[[noreturn]] void endProcessNow(int status);

}  // namespace velto
