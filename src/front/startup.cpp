// Start-up steps, each behind the platform it needs.
#include "front/startup.hpp"

#include <csignal>

#include "base/exit_path.hpp"
#include "front/command_line.hpp"
#include "front/console_code_pages.hpp"
#include "front/signals.hpp"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace velto {
namespace {

void putStandardStreamsInBinaryMode() {
#if defined(_WIN32)
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
#endif
}

// Only a Windows console has code pages; elsewhere the terminal's own
// encoding applies and there is nothing to switch.
void switchConsoleCodePages() {
#if defined(_WIN32)
  switchConsoleToUtf8(systemConsole());
#endif
}

// A reader that goes away must not kill the run: its lines are lost without a
// message (the failed write is ignored) and the run ends with its own status.
void ignoreBrokenPipes() {
#if !defined(_WIN32)
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace

void startUp(int argc, char** argv) {
  installSignalHandlers();
  installOutOfMemoryHandler();
  ignoreBrokenPipes();
  putStandardStreamsInBinaryMode();
  switchConsoleCodePages();
  setCommandLine(argc, argv);
}

}  // namespace velto
