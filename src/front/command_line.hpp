// The argument list: the program's name and its arguments as UTF-8 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// Hands over the arguments as the platform's entry point received them. On
// Windows they are ignored: the list is split from GetCommandLineW instead.
void setCommandLine(int argc, char** argv);

// The number of arguments after the program's name.
std::int64_t paramCount();

// A copy of element `index` (0 is the program's name). Outside the list it
// raises "IndexDefect" from the routine "paramStr".
std::string paramStr(std::int64_t index);

}  // namespace velto
