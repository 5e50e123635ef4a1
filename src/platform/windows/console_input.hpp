// The console as the script: lines typed at an interactive Windows console.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/console_text.hpp"

namespace velto {

// True when `handle` (a HANDLE) is an interactive console: a character
// device whose console mode can be read. NUL is a character device too, but
// has no console mode.
bool isInteractiveConsole(void* handle);

// Lines from an interactive console, read with ReadConsoleW, so that the
// console hands over what was typed as UTF-16 whatever its code pages. The
// handle stays its owner's: nothing here closes it, so that it is released
// once, by whoever opened it.
class ConsoleInput {
 public:
  static constexpr std::size_t readSize = 2048;

  explicit ConsoleInput(void* handle) : handle_(handle) {}

  // The next line, or nothing once the input has ended (a Ctrl+Z). After
  // that no read is made. The view stays valid until the next call. Raises
  // "IOError" "error: N `message`" (routine "raiseEIO") when a read fails.
  std::optional<std::string_view> nextLine();

 private:
  void* handle_;
  ConsoleLines lines_;
  bool ended_{false};
  std::array<char16_t, readSize> units_{};
};

}  // namespace velto
