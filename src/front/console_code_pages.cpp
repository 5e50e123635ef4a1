// The console code pages: UTF-8 during the run, the saved pages after it.
#include "front/console_code_pages.hpp"

#include "base/exit_path.hpp"

namespace velto {
namespace {

const ConsoleCodePages* savedConsole = nullptr;
std::uint32_t savedOutputCP = 0;
std::uint32_t savedInputCP = 0;

}  // namespace

// Each restoration is registered before its page is set: an interrupt that
// comes between the two then still gives the page back (and one that comes
// before the setting sets the page the console has).
void switchConsoleToUtf8(const ConsoleCodePages& console) {
  savedConsole = &console;
  savedOutputCP = console.outputCodePage();
  savedInputCP = console.inputCodePage();
  if (savedOutputCP != utf8CodePage) {
    addExitProc(restoreConsoleOutputCP);
    console.setOutputCodePage(utf8CodePage);
  }
  if (savedInputCP != utf8CodePage) {
    addExitProc(restoreConsoleCP);
    console.setInputCodePage(utf8CodePage);
  }
}

void restoreConsoleOutputCP() { savedConsole->setOutputCodePage(savedOutputCP); }

void restoreConsoleCP() { savedConsole->setInputCodePage(savedInputCP); }

}  // namespace velto
