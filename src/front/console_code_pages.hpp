// Switching the console to UTF-8 for the run and back at every ending.
#pragma once

#include <cstdint>

#include "platform/code_pages.hpp"

namespace velto {

inline constexpr std::uint32_t utf8CodePage = 65001;

// Reads the output, then the input code page and saves both; for each that is
// not 65001, registers its restoration with addExitProc and sets it to 65001,
// output first, so that the input page is restored first. `console` is kept for
// the restorations and must live until the process ends.
void switchConsoleToUtf8(const ConsoleCodePages& console);

// Exit procedures: set the output, respectively input, code page back to the
// value saved by switchConsoleToUtf8.
void restoreConsoleOutputCP();
void restoreConsoleCP();

}  // namespace velto
