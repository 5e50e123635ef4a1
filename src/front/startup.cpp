// Start-up steps, in their order; what differs between platforms lies in
// platform/.
#include "front/startup.hpp"

#include "base/exit_path.hpp"
#include "front/command_line.hpp"
#include "front/console_code_pages.hpp"
#include "front/signals.hpp"
#include "platform/code_pages.hpp"
#include "platform/signals.hpp"
#include "platform/stream_write.hpp"

namespace velto {

void startUp(int argc, char** argv) {
  installSignalHandlers();
  installOutOfMemoryHandler();
  ignoreBrokenPipes();
  putStandardStreamsInBinaryMode();
  if (const ConsoleCodePages* console = systemConsole()) switchConsoleToUtf8(*console);
  setCommandLine(argc, argv);
}

}  // namespace velto
