// The look-ahead's guess at the name of the line after the next one: let
// and text lines, blank lines before them, and what it must not read.
#include "interp/look_ahead.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velto {
namespace {

TEST(UpcomingName, GuessesTheNameOfTheLetOrTextLineAhead) {
  struct Case {
    std::string upcoming;
    std::optional<std::string> want;
    bool text{false};
  };
  const Case cases[] = {
      {"let n1 = rin(0, 0, 0)\ntext(n1, \"x\")\n", "n1"},
      {" \t let  spaced name \t= rin(0, 0, 0)", "spaced name"},
      {"\n\nlet after_blanks = rin(0, 0, 0)", "after_blanks"},  // blank lines are skipped
      {"let = rin(0, 0, 0)", ""},
      {"let no equals\nlet n2 = rin(1, 1, 1)", "no equals\nlet n2"},  // a harmless wrong guess
      {"let " + std::string(100, 'x') + " = rin(0, 0, 0)", std::nullopt},  // "=" beyond the look
      {"text(n1, \"x\")\nlet n2 = rin(0, 0, 0)", "n1", true},
      {"  text(item_7,\"x\")", "item_7", true},
      {"text( spaced , \"x\")", " spaced ", true},  // not a plain line: a harmless wrong guess
      {"text(, \"x\")", "", true},
      {"text(no comma)\ntext(n3, \"x\")", "no comma)\ntext(n3", true},
      {"text(" + std::string(100, 'x') + ", \"x\")", std::nullopt},  // the comma beyond the look
      {"text (n1, \"x\")", std::nullopt},
      {"# let commented = rin(0, 0, 0)", std::nullopt},
      {"let", std::nullopt},
      {"let ", std::nullopt},
      {"text(", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upcoming);
    // An exactly sized copy, so that a read past the end is caught by the
    // sanitizers.
    const std::vector<char> exact(c.upcoming.begin(), c.upcoming.end());
    const auto got = upcomingName({exact.data(), exact.size()});
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->name, *c.want);
      EXPECT_EQ(got->text, c.text);
      EXPECT_EQ(got->start, exact.data() + c.upcoming.find_first_not_of(" \t\n"));
      EXPECT_EQ(*got->end, c.text ? ',' : '=');
      EXPECT_LE(got->start + 4, got->end);
    }
  }
}

}  // namespace
}  // namespace velto
