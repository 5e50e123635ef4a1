// The command line as the platform hands it to the process.
#pragma once

#include <optional>
#include <string>

namespace velto {

// The whole command line as one UTF-8 text, where the platform hands the
// process one text that the program splits itself (GetCommandLineW on
// Windows); nothing where it hands over the argument list (POSIX).
// Allocates.
std::optional<std::string> commandLineText();

}  // namespace velto
