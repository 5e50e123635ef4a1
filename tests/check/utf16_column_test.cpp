// UTF-16 columns of byte offsets, with bytes that form no character counted
// as a browser's decoder replaces them.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "check/utf16_column.hpp"

namespace velto {
namespace {

TEST(Utf16Column, CountsTheUnitsOfTheCharactersBeforeTheByte) {
  struct Case {
    const char* label;
    std::string_view line;
    std::size_t offset;
    std::size_t column;
  };
  const Case cases[] = {
      {"the first byte", "let a = rin(0, x, 0)", 0, 1},
      {"ASCII: a byte a unit", "let a = rin(0, x, 0)", 15, 16},
      {"a tab is one unit", "\tlet", 1, 2},
      {"two-byte characters", "let \xc3\xa9t\xc3\xa9 = rin(0, x, 0)", 19, 18},
      {"a three-byte character", "text(\xe2\x82\xac, z)", 10, 9},
      {"a character beyond the BMP takes two units", "text(a, \"\xf0\x9f\x98\x80\", z)", 16, 15},
      {"a byte inside a character counts the whole of it", "\xe2\x82\xac!", 1, 2},
      {"stray continuation bytes: one each", "\x80\xbfx", 2, 3},
      {"bytes that begin nothing: one each", "\xc0\xc1\xf5\xffx", 4, 5},
      {"a sequence cut short is one", "\xe2\x82x", 2, 2},
      {"cut short at the line's end", "ab\xf0\x9f\x98", 5, 4},
      {"an overlong three-byte form: its lead alone, then each byte", "\xe0\x80\x80x", 3, 4},
      {"a surrogate's form: the same", "\xed\xa0\x80x", 3, 4},
      {"beyond U+10FFFF: the same", "\xf4\x90\x80\x80x", 4, 5},
      {"the highest character is two units", "\xf4\x8f\xbf\xbfx", 4, 3},
      {"an offset past the line counts the line", "ab", 7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(utf16Column(c.line, c.offset), c.column);
  }
}

// VS Code ends a line at a carriage return with no line feed after it; the
// script's line keeps it as a byte.
TEST(Utf16Position, CountsCarriageReturnsAsLineEnds) {
  struct Case {
    const char* label;
    std::string_view line;
    std::size_t offset;
    std::size_t linesFurther;
    std::size_t column;
  };
  const Case cases[] = {
      {"no return: the column alone", "let \xc3\xa9 = rin(0, x, 0)", 16, 0, 16},
      {"a return after the byte changes nothing", "let a = rin(0, x, 0)\r", 15, 0, 16},
      {"the byte right after a return starts the next line", "let a = rin(0,\rx, 0)", 15, 1, 1},
      {"counted from the last return", "let a = rin(\r0,\r\r  x, 0)", 19, 3, 3},
      {"the return itself ends its own line", "ab\rc", 2, 0, 3},
      {"characters after the return count in UTF-16 units", "a\r\xf0\x9f\x98\x80 x", 7, 1, 4},
      {"a sequence cut short by a return is one unit, the return none", "\xe2\x82\rx", 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Utf16Position position = utf16Position(c.line, c.offset);
    EXPECT_EQ(position.linesFurther, c.linesFurther);
    EXPECT_EQ(position.column, c.column);
  }
}

}  // namespace
}  // namespace velto
