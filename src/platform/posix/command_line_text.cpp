// POSIX hands over the argument list, already split.
#include "platform/command_line_text.hpp"

namespace velto {

std::optional<std::string> commandLineText() { return std::nullopt; }

}  // namespace velto
