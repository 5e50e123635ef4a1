// POSIX terminals have no code pages.
#include "platform/code_pages.hpp"

namespace velto {

const ConsoleCodePages* systemConsole() { return nullptr; }

}  // namespace velto
