// The process's command line from GetCommandLineW.
#include "platform/command_line_text.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/utf16.hpp"

namespace velto {

std::optional<std::string> commandLineText() {
  const wchar_t* line = GetCommandLineW();
  std::u16string units;
  for (const wchar_t* unit = line; *unit != L'\0'; ++unit) units += static_cast<char16_t>(*unit);
  return utf16ToUtf8(units);
}

}  // namespace velto
