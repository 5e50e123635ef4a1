// Switching the console to UTF-8 for the run and back at every ending.
#pragma once

#include <cstdint>

namespace velto {

inline constexpr std::uint32_t utf8CodePage = 65001;

// The four console calls the switch is made of. The program passes the
// system's console; a test passes its own. A failing query returns what the
// system returns then (0, which is not 65001); the result of a setting is not
// looked at, so the setters have none.
struct ConsoleCodePages {
  std::uint32_t (*outputCodePage)();
  std::uint32_t (*inputCodePage)();
  void (*setOutputCodePage)(std::uint32_t codePage);
  void (*setInputCodePage)(std::uint32_t codePage);
};

// Reads the output, then the input code page and saves both; sets each that
// is not 65001 to 65001 and registers its restoration with addExitProc, output
// first, so that the input page is restored first. `console` is kept for the
// restorations and must live until the process ends.
void switchConsoleToUtf8(const ConsoleCodePages& console);

// Exit procedures: set the output, respectively input, code page back to the
// value saved by switchConsoleToUtf8.
void restoreConsoleOutputCP();
void restoreConsoleCP();

#if defined(_WIN32)
// The process's own console.
const ConsoleCodePages& systemConsole();
#endif

}  // namespace velto
