// The console's code pages, where the platform has them.
#pragma once

#include <cstdint>

namespace velto {

// The four console calls a switch of the code pages is made of. The program
// uses the system's console; a test passes its own. A failing query returns
// what the system returns then (0, which is not 65001); the result of a
// setting is not looked at, so the setters have none.
struct ConsoleCodePages {
  std::uint32_t (*outputCodePage)();
  std::uint32_t (*inputCodePage)();
  void (*setOutputCodePage)(std::uint32_t codePage);
  void (*setInputCodePage)(std::uint32_t codePage);
};

// The process's own console (GetConsoleOutputCP, GetConsoleCP and their
// setters on Windows), or null where consoles have no code pages: there the
// terminal's own encoding applies and there is nothing to switch.
const ConsoleCodePages* systemConsole();

}  // namespace velto
