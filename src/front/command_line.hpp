// The argument list: the program's name and its arguments as UTF-8 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// Hands over the arguments as the platform's entry point received them. On
// Windows they are ignored: the list is split from GetCommandLineW instead,
// the first time it is asked for.
void setCommandLine(int argc, char** argv);

// Splits one Windows command line (already converted to UTF-8) into its
// elements, element 0 included, by the rules of the Windows start-up code:
// spaces, tabs, line feeds and carriage returns before an argument are
// skipped; outside quotes a space or tab ends an argument; a quote toggles
// quoted mode, "" inside quoted mode is a literal quote, and the quote that
// ends quoted mode also ends the argument; 2n backslashes before a quote give n
// and leave the quote to those rules, 2n+1 give n and a literal quote; other
// backslashes are literal; an argument once begun is kept even when empty.
// All the characters involved are ASCII, so working on UTF-8 bytes splits
// exactly as working on UTF-16 units would. Allocates.
std::vector<std::string> parseCmdLine(std::string_view text);

// The number of arguments after the program's name.
std::int64_t paramCount();

// A copy of element `index` (0 is the program's name). Outside the list it
// raises "IndexDefect" from the routine "paramStr".
std::string paramStr(std::int64_t index);

}  // namespace velto
