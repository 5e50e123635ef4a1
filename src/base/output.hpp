// Writing a line of output, stopping on a statement error, and writing to
// standard error: the only ways the rest of the program prints.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace velto {

// Writes the pieces byte for byte (NUL included) and one line feed to
// standard output, as one write (under the output lock where another thread
// could print), so that the line is out before anything that follows it. A
// failed write is given up silently and the run goes on; the line feed is
// then still written on its own. Never allocates.
void echo(std::initializer_list<std::string_view> pieces);

// Up to four bytes kept in place of a view, so that they go into a line with
// one 4-byte store instead of a call of memcpy.
struct ShortPiece {
  std::array<char, 4> bytes{};
  std::size_t size{0};  // at most 4

  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// `emptyLines` empty lines, then one line of `indentation` spaces, `lead` and
// `content`, each line written exactly as its own call of echo would. An
// indentation that does not fit in memory ends the run with "out of memory"
// before the first empty line. One call for a whole text line: a return
// right after a system call is costly, and this way the loop over the lines
// returns only once.
void echoIndented(std::int64_t emptyLines, std::size_t indentation, ShortPiece lead, std::string_view content);

// Writes `message` up to its first NUL byte and a line feed to standard error
// and ends the process with `status` (clamped to 32 bits) through the exit path.
[[noreturn]] void quit(std::string_view message, std::int64_t status);

// Writes the bytes whole (NUL included) to standard error.
void showErrorMessage(std::string_view bytes);

}  // namespace velto
