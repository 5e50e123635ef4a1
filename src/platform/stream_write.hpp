// Raw, unbuffered writes to the standard streams. Every byte a run prints
// goes through here, so that each call reaches the kernel as one write.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#if defined(__linux__) && defined(__x86_64__) && defined(__LP64__)
#define VELTO_WRITE_SYSCALL 1
#include <sys/syscall.h>
#endif

namespace velto {

inline constexpr int standardOutput = 1;
inline constexpr int standardError = 2;

// Where the platform tells text from binary streams (Windows), puts standard
// input, output and error in binary mode, so that a line feed is the one
// byte 10 both ways; elsewhere there is nothing to do.
void putStandardStreamsInBinaryMode();

// Writes the pieces one after another to `fd`, as a single system call where
// the platform can gather them (writev) and the kernel takes them whole.
// Interrupted writes are retried and short writes continued; a stream in
// non-blocking mode that is full is waited for (poll) and then written. On
// any other error, or when the stream takes nothing, the rest is given up
// and false is returned. Never allocates.
bool writePieces(int fd, std::span<const std::string_view> pieces);

#if defined(VELTO_WRITE_SYSCALL)

// One write(2), made in place: what the kernel took, or minus the error
// number. Inlined with writeAll into echo's callers, so that the loop over
// the script's lines returns from nothing after its system call: on kernels
// with return-stack mitigations a return right after a system call is
// costly, about a tenth of a small write. Against the C library's write()
// in the same place the render workload took 0.960x [0.81 - 1.10] on
// /dev/null, 0.981x on a file and no different on a pipe (41 pairs).
inline long writeOnce(int fd, const char* bytes, std::size_t size) {
  long result = SYS_write;
  asm volatile("syscall" : "+a"(result) : "D"(long{fd}), "S"(bytes), "d"(size) : "rcx", "r11", "memory");
  return result;
}

// writeAll after a first write that did not take all of `bytes` (it took
// `written`, or failed with minus the error number).
bool finishWrite(int fd, std::string_view bytes, long written);

// The same for one run of bytes: plain write(2), which is async-signal-safe,
// so the signal handler writes its message through it. The first write is
// made inline; what a short or refused write needs is not.
inline bool writeAll(int fd, std::string_view bytes) {
  if (bytes.empty()) return true;
  const long written = writeOnce(fd, bytes.data(), bytes.size());
  if (written == static_cast<long>(bytes.size())) [[likely]] return true;
  return finishWrite(fd, bytes, written);
}

#else

// The same for one run of bytes. On POSIX this is plain write(2), which is
// async-signal-safe, so the signal handler writes its message through it.
bool writeAll(int fd, std::string_view bytes);

#endif

}  // namespace velto
