// Columns as editors that keep their text in UTF-16 count them.
#pragma once

#include <cstddef>
#include <string_view>

namespace velto {

// The 1-based column of the byte at `offset` in `line` for an editor that
// counts a line in UTF-16 units (VS Code): one more than the units that the
// characters starting before that byte take, the line decoded as a browser
// decodes UTF-8. Bytes that form no character take one U+FFFD, one unit,
// for each lead byte with the continuation bytes that fit it, and for every
// other byte alone.
std::size_t utf16Column(std::string_view line, std::size_t offset);

// Where VS Code shows the byte at `offset` of `line`. It ends a line at a
// carriage return that no line feed follows as well, where a script's line
// keeps that byte as an ordinary one: so the byte lies as many lines further
// on as there are carriage returns before it, at its UTF-16 column counted
// from just after the last of them.
struct Utf16Position {
  std::size_t linesFurther{0};
  std::size_t column{1};
};
Utf16Position utf16Position(std::string_view line, std::size_t offset);

}  // namespace velto
