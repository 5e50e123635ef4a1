// The Windows console's code pages.
#include "platform/code_pages.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velto {
namespace {

std::uint32_t windowsOutputCodePage() { return GetConsoleOutputCP(); }
std::uint32_t windowsInputCodePage() { return GetConsoleCP(); }
// Without a console (output to a pipe or a file) these fail; that is fine.
void windowsSetOutputCodePage(std::uint32_t codePage) { SetConsoleOutputCP(codePage); }
void windowsSetInputCodePage(std::uint32_t codePage) { SetConsoleCP(codePage); }

constexpr ConsoleCodePages windowsConsole{windowsOutputCodePage, windowsInputCodePage, windowsSetOutputCodePage,
                                          windowsSetInputCodePage};

}  // namespace

const ConsoleCodePages* systemConsole() { return &windowsConsole; }

}  // namespace velto
