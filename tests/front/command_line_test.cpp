// Splitting a Windows command line: the quoting and backslash rules, also
// for the program's own name.
#include "front/command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/failure.hpp"
#include "support/expect_raises.hpp"

namespace velto {
namespace {

struct Case {
  std::string_view line;
  std::vector<std::string> want;
};

void expectSplits(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command line [" << c.line << "]");
    EXPECT_THAT(parseCmdLine(c.line), testing::ElementsAreArray(c.want));
  }
}

TEST(ParseCmdLine, SeparatesArgumentsAtSpacesAndTabs) {
  expectSplits({
      {"", {}},
      {" \t\r\n ", {}},
      {"velto a.vlq", {"velto", "a.vlq"}},
      {"  velto \t\t a.vlq\t ", {"velto", "a.vlq"}},
      // Line feeds and carriage returns are skipped before an argument only.
      {"\r\n velto \n\ra.vlq", {"velto", "a.vlq"}},
      {"velto a\nb c\rd", {"velto", "a\nb", "c\rd"}},
      {"velto \xC3\xBC.vlq", {"velto", "\xC3\xBC.vlq"}},
  });
}

TEST(ParseCmdLine, QuotedModeKeepsSpacesAndEndsTheArgument) {
  expectSplits({
      {R"(velto "a b" "c	d")", {"velto", "a b", "c\td"}},
      {R"(velto a"b c")", {"velto", "ab c"}},
      // The closing quote ends the argument: what follows starts the next one.
      {R"(velto "ab"cd)", {"velto", "ab", "cd"}},
      {R"(velto a"b"c"d e")", {"velto", "ab", "cd e"}},
      {R"(velto "a"b" c")", {"velto", "a", "b c"}},
      // A doubled quote inside quoted mode is one literal quote.
      {R"(velto "ab""cd")", {"velto", "ab\"cd"}},
      {R"(velto """")", {"velto", "\""}},
      {R"(velto "a""")", {"velto", "a\""}},
      {R"(velto "a"" b")", {"velto", "a\" b"}},
      // Outside quoted mode two quotes open and close an empty part.
      {R"(velto a""b)", {"velto", "a", "b"}},
  });
}

TEST(ParseCmdLine, BackslashesCountOnlyBeforeAQuote) {
  expectSplits({
      // 1 to 5 backslashes before a quote: half of them, and for an odd run
      // a literal quote; an even run leaves the quote to the quoting rules.
      {R"(velto a\"b)", {"velto", R"(a"b)"}},
      {R"(velto a\\"b c")", {"velto", R"(a\b c)"}},
      {R"(velto a\\\"b)", {"velto", R"(a\"b)"}},
      {R"(velto a\\\\"b c")", {"velto", R"(a\\b c)"}},
      {R"(velto a\\\\\"b)", {"velto", R"(a\\"b)"}},
      {R"(velto "a\"b c")", {"velto", R"(a"b c)"}},
      {R"(velto "a\\" b)", {"velto", R"(a\)", "b"}},
      {R"(velto "a\\\" b")", {"velto", R"(a\" b)"}},
      {R"(velto "a\\""b")", {"velto", R"(a\"b)"}},
      {R"(velto \\\\\")", {"velto", R"(\\")"}},
      // Not followed by a quote: every backslash is literal.
      {R"(velto a\b)", {"velto", R"(a\b)"}},
      {R"(velto a\\\\b)", {"velto", R"(a\\\\b)"}},
      {R"(velto a\\ b\\\)", {"velto", R"(a\\)", R"(b\\\)"}},
      {R"(velto "a\b c\\")", {"velto", R"(a\b c\)"}},
  });
}

TEST(ParseCmdLine, KeepsEveryArgumentThatBegan) {
  expectSplits({
      {R"(velto "")", {"velto", ""}},
      {R"(velto "" "")", {"velto", "", ""}},
      {R"("" a)", {"", "a"}},
      {R"(velto ")", {"velto", ""}},
      {R"(velto a ")", {"velto", "a", ""}},
      {R"(velto a")", {"velto", "a"}},
  });
}

TEST(ParseCmdLine, ProgramNameFollowsTheSameRules) {
  expectSplits({
      {R"("C:\Program Files\velto\velto.exe" script.vlq)", {R"(C:\Program Files\velto\velto.exe)", "script.vlq"}},
      {R"("C:\My Tools"\velto.exe a)", {"C:\\My Tools", "\\velto.exe", "a"}},
      {R"(C:\tools\velto.exe "my script.vlq")", {R"(C:\tools\velto.exe)", "my script.vlq"}},
      {R"(velto"a b" c)", {"veltoa b", "c"}},
  });
}

#if defined(_WIN32)
// The process's own list comes from GetCommandLineW, whatever the entry point
// was handed; the program name is the whole path that started the binary.
TEST(ParamStr, SplitsTheProcessCommandLine) {
  char program[] = "not this";
  char* argv[] = {program};
  setCommandLine(1, argv);
  const std::int64_t count = paramCount();
  ASSERT_GE(count, 0);
  EXPECT_THAT(paramStr(0), testing::EndsWith("velto_unit_tests.exe"));
  EXPECT_RAISES(paramStr(count + 1), "IndexDefect",
                "index " + std::to_string(count + 1) + " not in 0 .. " + std::to_string(count), "paramStr");
}
#endif

}  // namespace
}  // namespace velto
