// Raw, unbuffered writes to the standard streams. Every byte a run prints
// goes through here, so that each call reaches the kernel as one write.
#pragma once

#include <span>
#include <string_view>

namespace velto {

inline constexpr int standardOutput = 1;
inline constexpr int standardError = 2;

// Writes the pieces one after another to `fd`, as a single system call where
// the platform can gather them (writev) and the kernel takes them whole.
// Interrupted writes are retried and short writes continued; a stream in
// non-blocking mode that is full is waited for (poll) and then written. On
// any other error, or when the stream takes nothing, the rest is given up
// and false is returned. Never allocates.
bool writePieces(int fd, std::span<const std::string_view> pieces);

// The same for one run of bytes. On POSIX this is plain write(2) (the system
// call itself on Linux x86-64), which is async-signal-safe, so the signal
// handler writes its message through it.
bool writeAll(int fd, std::string_view bytes);

}  // namespace velto
