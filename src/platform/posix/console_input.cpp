// POSIX has no console reads: a terminal as the script is read like a file,
// and each read gives the line typed so far once Enter (or Ctrl-D) is pressed.
#include "platform/console_input.hpp"

#include <cerrno>
#include <cstring>

namespace velto {

bool isInteractiveConsole(int) { return false; }

std::int64_t readConsole(int, char16_t*, std::size_t) { return -ENOTTY; }

std::string consoleErrorText(std::uint32_t error) { return std::strerror(static_cast<int>(error)); }

}  // namespace velto
