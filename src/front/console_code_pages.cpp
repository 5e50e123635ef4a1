// The console code pages: UTF-8 during the run, the saved pages after it.
#include "front/console_code_pages.hpp"

#include "base/exit_path.hpp"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace velto {
namespace {

const ConsoleCodePages* savedConsole = nullptr;
std::uint32_t savedOutputCP = 0;
std::uint32_t savedInputCP = 0;

#if defined(_WIN32)

std::uint32_t windowsOutputCodePage() { return GetConsoleOutputCP(); }
std::uint32_t windowsInputCodePage() { return GetConsoleCP(); }
// Without a console (output to a pipe or a file) these fail; that is fine.
void windowsSetOutputCodePage(std::uint32_t codePage) { SetConsoleOutputCP(codePage); }
void windowsSetInputCodePage(std::uint32_t codePage) { SetConsoleCP(codePage); }

constexpr ConsoleCodePages windowsConsole{windowsOutputCodePage, windowsInputCodePage, windowsSetOutputCodePage,
                                          windowsSetInputCodePage};

#endif

}  // namespace

void switchConsoleToUtf8(const ConsoleCodePages& console) {
  savedConsole = &console;
  savedOutputCP = console.outputCodePage();
  savedInputCP = console.inputCodePage();
  if (savedOutputCP != utf8CodePage) {
    console.setOutputCodePage(utf8CodePage);
    addExitProc(restoreConsoleOutputCP);
  }
  if (savedInputCP != utf8CodePage) {
    console.setInputCodePage(utf8CodePage);
    addExitProc(restoreConsoleCP);
  }
}

void restoreConsoleOutputCP() { savedConsole->setOutputCodePage(savedOutputCP); }

void restoreConsoleCP() { savedConsole->setInputCodePage(savedInputCP); }

#if defined(_WIN32)
const ConsoleCodePages& systemConsole() { return windowsConsole; }
#endif

}  // namespace velto
