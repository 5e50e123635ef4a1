// Threads and the immediate end on POSIX.
#include "platform/process_exit.hpp"

#include <type_traits>

#include <pthread.h>
#include <unistd.h>

namespace velto {

bool interruptsRunOnTheirOwnThread() { return false; }

std::uint64_t currentThreadId() {
  static_assert(std::is_integral_v<pthread_t>, "a thread is named by a number");
  return static_cast<std::uint64_t>(pthread_self());
}

void endProcessNow(int status) { _exit(status); }

}  // namespace velto
