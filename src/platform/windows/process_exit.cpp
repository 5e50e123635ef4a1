// Threads and the immediate end on Windows.
#include "platform/process_exit.hpp"

#include <cstdlib>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velto {

// Windows delivers Ctrl-C on a thread it starts for the purpose.
bool interruptsRunOnTheirOwnThread() { return true; }

std::uint64_t currentThreadId() { return GetCurrentThreadId(); }

void endProcessNow(int status) { std::_Exit(status); }

}  // namespace velto
