// Reading an interactive console, where the platform tells one apart from a
// file: what the script reader needs of it when the console is the script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velto {

// The most UTF-16 units one console read takes.
inline constexpr std::size_t consoleReadSize = 2048;

// True when the open file `fd` is an interactive console, which is read with
// console reads instead of byte reads: on Windows a character device whose
// console mode can be read (NUL is a character device too, but has none).
// Never on POSIX, where a terminal reads like a file, a line per read.
bool isInteractiveConsole(int fd);

// One console read of at most `size` units (ReadConsoleW): how many units
// were read, or minus the system's error number. A read that a Ctrl-C cuts
// short is made again, as an interrupted file read is: the interrupt's own
// handler, on a thread of its own, ends the run meanwhile.
std::int64_t readConsole(int fd, char16_t* units, std::size_t size);

// The system's message text for an error number of readConsole, as UTF-8 and
// without the line end Windows puts after it.
std::string consoleErrorText(std::uint32_t error);

}  // namespace velto
