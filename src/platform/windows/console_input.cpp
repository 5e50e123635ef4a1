// Console reads through ReadConsoleW, which hands over what was typed as
// UTF-16 whatever the console's code pages: byte reads in code page 65001
// lose what is not ASCII, and see a Ctrl+Z as an ordinary byte.
#include "platform/console_input.hpp"

#include <io.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/utf16.hpp"

namespace velto {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

bool isInteractiveConsole(int fd) {
  const HANDLE handle = handleOf(fd);
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

std::int64_t readConsole(int fd, char16_t* units, std::size_t size) {
  for (;;) {
    DWORD got = 0;
    if (ReadConsoleW(handleOf(fd), units, static_cast<DWORD>(size), &got, nullptr)) return got;
    const DWORD error = GetLastError();
    if (error != ERROR_OPERATION_ABORTED) return -static_cast<std::int64_t>(error);
  }
}

std::string consoleErrorText(std::uint32_t error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string units(text, text + length);
  LocalFree(text);
  while (!units.empty() && (units.back() == u'\r' || units.back() == u'\n' || units.back() == u' ')) units.pop_back();
  return utf16ToUtf8(units);
}

}  // namespace velto
