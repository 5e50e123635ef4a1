// Console reads into script lines: line ends, Ctrl+Z, characters that need
// two units, and lines that take more than one read.
#include "platform/console_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velto {
namespace {

using Taken = ConsoleLines::Taken;

struct Step {
  std::u16string_view read;
  Taken taken;
  std::string_view line;  // looked at only when a line was taken
};

struct Case {
  std::string_view name;
  std::vector<Step> steps;
};

const Case cases[] = {
    {"the closing CR LF is dropped", {{u"text(a, \"x\")\r\n", Taken::line, "text(a, \"x\")"}}},
    {"an empty line", {{u"\r\n", Taken::line, ""}}},
    {"only the closing CR LF goes", {{u"  x \r\r\n", Taken::line, "  x \r"}}},
    {"lines one read each",
     {{u"let a = rin(0, 1, 0)\r\n", Taken::line, "let a = rin(0, 1, 0)"},
      {u"text(a, \"y\")\r\n", Taken::line, "text(a, \"y\")"}}},
    {"non-ASCII characters become UTF-8",
     {{u"\u00E9 \u20AC \U0001F600\r\n", Taken::line, "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}}},
    // Unpaired surrogates keep their own three-byte form, as paths do.
    {"unpaired surrogates",
     {{u"\xD83D x \xDE00\r\n", Taken::line, "\xED\xA0\xBD x \xED\xB8\x80"},
      {u"\xD800\r\n", Taken::line, "\xED\xA0\x80"}}},
    {"Ctrl+Z at the start of a read: no line", {{u"\x1A\r\n", Taken::end, ""}}},
    {"Ctrl+Z after lines", {{u"x\r\n", Taken::line, "x"}, {u"\x1A\r\n", Taken::end, ""}}},
    {"Ctrl+Z inside a line: what precedes it is the last line",
     {{u"text(a, \"last\")\x1A\r\n", Taken::lastLine, "text(a, \"last\")"}}},
    {"what follows a Ctrl+Z is not looked at", {{u"x\x1Alet y\r\n", Taken::lastLine, "x"}}},
    {"a Ctrl+Z right after a pair", {{u"\U0001F600\x1A", Taken::lastLine, "\xF0\x9F\x98\x80"}}},
    // A line longer than one read goes on in the next one.
    {"a line over two reads",
     {{u"text(a, ", Taken::openLine, ""}, {u"\"x\")\r\n", Taken::line, "text(a, \"x\")"}}},
    {"a pair cut by the end of a read",
     {{u"a\xD83D", Taken::openLine, ""}, {u"\xDE00" "b\r\n", Taken::line, "a\xF0\x9F\x98\x80" "b"}}},
    {"CR and LF in two reads", {{u"x\r", Taken::openLine, ""}, {u"\n", Taken::line, "x"}}},
    {"a lone CR at the end of a read leaves the line open",
     {{u"x\r", Taken::openLine, ""}, {u"y\r\n", Taken::line, "x\ry"}}},
    {"an empty read changes nothing", {{u"", Taken::openLine, ""}, {u"x\r\n", Taken::line, "x"}}},
    {"Ctrl+Z at the start of a read that goes on a line: that line is the last",
     {{u"let a", Taken::openLine, ""}, {u"\x1A\r\n", Taken::lastLine, "let a"}}},
};

TEST(ConsoleLines, TurnsReadsIntoLines) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    ConsoleLines lines;
    for (const Step& step : c.steps) {
      const Taken taken = lines.take(step.read);
      ASSERT_EQ(static_cast<int>(taken), static_cast<int>(step.taken));
      if (taken == Taken::line || taken == Taken::lastLine) {
        EXPECT_EQ(lines.line(), step.line);
      }
    }
  }
}

TEST(ConsoleLines, AFullReadWithoutLineEndIsNotALine) {
  // A read as long as the reader takes at once, then the rest of the line.
  const std::u16string full(2048, u'x');
  ConsoleLines lines;
  EXPECT_EQ(lines.take(full), Taken::openLine);
  EXPECT_EQ(lines.take(u"yz\r\n"), Taken::line);
  EXPECT_EQ(lines.line(), std::string(2048, 'x') + "yz");
}

}  // namespace
}  // namespace velto
