// Trimming, line classification and splitting a file into lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "interp/parse_file.hpp"
#include "interp/script_file.hpp"
#include "interp/whitespace.hpp"

namespace velto {
namespace {

using namespace std::string_literals;

TEST(Trim, RemovesTheSixWhitespaceBytesAtBothEndsOnly) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {" \t let a \v\f\r\n", "let a"},
      {"a \t b", "a \t b"},
      {"\0a\0"s, "\0a\0"s},          // NUL is not whitespace
      {"\xa0x\x85", "\xa0x\x85"},    // nor are high bytes
      {"\x1c\x1dx", "\x1c\x1dx"},    // nor other control bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(trim(c.in), c.want);
  }
}

TEST(ClassifyLine, TestsTheKindsInOrderWithExactBytes) {
  struct Case {
    std::string_view line;
    LineKind want;
  };
  const Case cases[] = {
      {"", LineKind::blank},
      {"#", LineKind::comment},
      {"#let a = rin(0, 0, 0)", LineKind::comment},
      {"let a", LineKind::let},
      {"let ", LineKind::let},  // never reached trimmed, but the test is the prefix
      {"let text(a)", LineKind::let},
      {"let", LineKind::unknown},
      {"let\ta", LineKind::unknown},
      {"LET a", LineKind::unknown},
      {"text()", LineKind::text},
      {"text(a, \"x\") # c)", LineKind::text},
      {"text(a, \"x\") # c", LineKind::unknown},
      {"text (a, \"x\")", LineKind::unknown},
      {"Text(a, \"x\")", LineKind::unknown},
      {"text(", LineKind::unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(classifyLine(c.line), c.want);
  }
}

class ScriptFileTest : public ::testing::Test {
 protected:
  // One file per test: ctest may run the tests of this fixture side by side.
  std::string path_ = ::testing::TempDir() + "velto_reader_test_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".vlq";

  void TearDown() override { std::remove(path_.c_str()); }

  std::vector<std::string> linesOf(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
    ScriptFile file(path_);
    std::vector<std::string> lines;
    while (const auto line = file.nextLine()) lines.emplace_back(*line);
    return lines;
  }
};

TEST_F(ScriptFileTest, SplitsAtLineFeedsAndDropsACarriageReturnBeforeThem) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("\n"), Lines{""});
  EXPECT_EQ(linesOf("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(linesOf("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(linesOf("a\nlast"), (Lines{"a", "last"}));
  EXPECT_EQ(linesOf("a\rb\r"), Lines{"a\rb\r"});
  EXPECT_EQ(linesOf("a\r\r\nb"), (Lines{"a\r", "b"}));
  EXPECT_EQ(linesOf("\0\x1a\n\0"s), (Lines{"\0\x1a"s, "\0"s}));
}

TEST_F(ScriptFileTest, ReadsLinesLongerThanTheBufferWhole) {
  const std::string longLine(3 * ScriptFile::bufferSize + 17, 'x');
  const std::string boundary(ScriptFile::bufferSize - 1, 'y');  // its CR is the buffer's last byte
  EXPECT_EQ(linesOf(longLine + "\n" + longLine), (std::vector<std::string>{longLine, longLine}));
  EXPECT_EQ(linesOf(boundary + "\r\nz"), (std::vector<std::string>{boundary, "z"}));
  EXPECT_EQ(linesOf(std::string(ScriptFile::bufferSize, 'w') + "\n"),
            std::vector<std::string>{std::string(ScriptFile::bufferSize, 'w')});
}

TEST_F(ScriptFileTest, BufferedShowsTheBytesAfterTheLineHandedOut) {
  const std::string longLine(2 * ScriptFile::bufferSize, 'x');
  std::ofstream(path_, std::ios::binary) << "a\r\nlet b = rin(0, 0, 0)\n" << longLine << "\nend";
  ScriptFile file(path_);
  ASSERT_EQ(file.nextLine(), "a");
  EXPECT_TRUE(file.buffered().starts_with("let b = rin(0, 0, 0)\nxxx"));
  ASSERT_EQ(file.nextLine(), "let b = rin(0, 0, 0)");
  ASSERT_EQ(file.nextLine(), longLine);
  EXPECT_EQ(file.buffered(), "end");
  ASSERT_EQ(file.nextLine(), "end");
  EXPECT_EQ(file.buffered(), "");
  EXPECT_EQ(file.nextLine(), std::nullopt);
}

TEST(ScriptFile, RaisesCannotOpenWithThePath) {
  try {
    ScriptFile file("/nonexistent/dir/x.vlq");
    ADD_FAILURE() << "opened a missing file";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind, "IOError");
    EXPECT_EQ(failure.message, "cannot open: /nonexistent/dir/x.vlq");
    EXPECT_EQ(failure.raiseSite.routine, "open");
  }
}

}  // namespace
}  // namespace velto
