// Reading script lines from an interactive console.
#include "platform/windows/console_input.hpp"

#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "front/failure.hpp"
#include "front/utf16.hpp"

namespace velto {
namespace {

// The system's text for an error number, without the line end Windows puts
// after it: it is quoted inside a message line.
std::string systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string units(text, text + length);
  LocalFree(text);
  while (!units.empty() && (units.back() == u'\r' || units.back() == u'\n' || units.back() == u' ')) units.pop_back();
  return utf16ToUtf8(units);
}

[[noreturn]] void raiseConsoleReadError(DWORD error) {
  raiseFailure("IOError", "error: " + std::to_string(error) + " `" + systemMessage(error) + "`", "raiseEIO");
}

}  // namespace

bool isInteractiveConsole(void* handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

std::optional<std::string_view> ConsoleInput::nextLine() {
  if (ended_) return std::nullopt;
  for (;;) {
    DWORD got = 0;
    if (!ReadConsoleW(handle_, units_.data(), static_cast<DWORD>(units_.size()), &got, nullptr)) {
      const DWORD error = GetLastError();
      // A Ctrl-C cuts the read short; its handler, on a thread of its own,
      // ends the run. Read on meanwhile, as an interrupted file read is retried.
      if (error == ERROR_OPERATION_ABORTED) continue;
      raiseConsoleReadError(error);
    }
    switch (lines_.take({units_.data(), got})) {
      case ConsoleLines::Taken::openLine:
        continue;
      case ConsoleLines::Taken::line:
        return lines_.line();
      case ConsoleLines::Taken::lastLine:
        ended_ = true;
        return lines_.line();
      case ConsoleLines::Taken::end:
        ended_ = true;
        return std::nullopt;
    }
  }
}

}  // namespace velto
