// The console code pages: UTF-8 during the run, the saved pages after it.
#include "front/console_code_pages.hpp"

#include "base/exit_path.hpp"

namespace velto {
namespace {

const ConsoleCodePages* savedConsole = nullptr;
std::uint32_t savedOutputCP = 0;
std::uint32_t savedInputCP = 0;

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

}  // namespace velto
