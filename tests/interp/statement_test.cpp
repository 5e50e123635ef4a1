// The let and text statements in process: the exact record a let line
// stores, what a failing conversion leaves behind, and what a line costs.
#include "interp/let_statement.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "interp/parse_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/text_statement.hpp"
#include "interp/whitespace.hpp"
#include "support/allocation_counter.hpp"
#include "support/expect_raises.hpp"
#include "support/standard_output.hpp"
#include "values/var_table.hpp"

namespace velto {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

class StatementTest : public ::testing::Test {
 protected:
  VarTable vars;

  void expectStored(std::string_view name, const Rin& want) const {
    ASSERT_TRUE(vars.contains(name));
    const Rin got = vars.lookup(name);
    EXPECT_EQ(bitsOf(got.spacing), bitsOf(want.spacing));
    EXPECT_EQ(bitsOf(got.emphasis), bitsOf(want.emphasis));
    EXPECT_EQ(got.depth, want.depth);
  }
};

TEST_F(StatementTest, LetStoresTheThreeConvertedArgumentsUnderTheTrimmedName) {
  struct Case {
    std::string line;
    std::string name;
  };
  const Case cases[] = {
      {"let a=rin(60,0.8,1)", "a"},
      {"let  a \t=\v rin( 60 ,\f0.8\r, 1 )", "a"},
      {"let two words = rin(60, 0.8, 1)", "two words"},
      {"let = rin(60, 0.8, 1)", ""},
      {"let  \t= rin(60, 0.8, 1)", ""},
      {"let a,b(c) \"d\" = rin(60, 0.8, 1)", "a,b(c) \"d\""},
      {"let n\0\xff = rin(60, 0.8, 1)"s, "n\0\xff"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    vars.release();
    letStatement(vars, c.line);
    EXPECT_EQ(vars.size(), 1u);
    expectStored(c.name, rin(60.0, 0.8, 1));
  }
}

TEST_F(StatementTest, LetKeepsSignedZerosAndExtremeDepths) {
  letStatement(vars, "let z = rin(-0, -0.0, -9223372036854775808)");
  expectStored("z", rin(-0.0, -0.0, INT64_MIN));
  letStatement(vars, "let z = rin(0, -inf, 9223372036854775807)");
  expectStored("z", rin(0.0, -std::numeric_limits<double>::infinity(), INT64_MAX));
}

TEST_F(StatementTest, AFailingConversionStoresNothingAndNamesTheFirstBadArgument) {
  letStatement(vars, "let a = rin(30, 0.7, 2)");
  struct Case {
    std::string line;
    std::string message;
    std::string routine;
  };
  const Case cases[] = {
      {"let a = rin(x, y, z)", "invalid float: x", "parseFloat"},
      {"let a = rin(0,  y , z)", "invalid float: y", "parseFloat"},
      {"let a = rin(0, 0, 1.5 )", "invalid integer: 1.5", "parseInt"},
      {"let a = rin(0, 0,)", "invalid integer: ", "parseInt"},
      {"let b = rin(,,)", "invalid float: ", "parseFloat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_RAISES(letStatement(vars, c.line), "ValueError", c.message, c.routine);
    expectStored("a", rin(30, 0.7, 2));
    EXPECT_FALSE(vars.contains("b"));
  }
}

// Every statement error comes back to the caller with velto's whole message
// and the offset of the piece at fault, and leaves the table as it was.
TEST_F(StatementTest, AStatementErrorReportsItsMessageAndWhereItsPieceLies) {
  letStatement(vars, "let a = rin(30, 0.7, 2)");
  struct Case {
    std::string line;
    std::string message;
    std::size_t offset;
  };
  const Case cases[] = {
      {"txet(a, \"x\")", "Unknown statement: txet(a, \"x\")", 0},
      {"let", "Unknown statement: let", 0},
      {"let b", "Syntax error in let declaration: let b", 0},
      {"let b =  Rin(1, 2, 3)", "Invalid expression for let: Rin(1, 2, 3)", 9},
      {"let b = x = rin(1, 2, 3)", "Invalid expression for let: x = rin(1, 2, 3)", 8},
      {"let b =", "Invalid expression for let: ", 7},  // nothing after the "=": at the line's end
      {"let b = rin()", "Invalid argument count for rin: rin()", 8},
      {"let b = rin(1, 2)", "Invalid argument count for rin: rin(1, 2)", 8},
      {"let b = rin(1, 2, 3, 4)", "Invalid argument count for rin: rin(1, 2, 3, 4)", 8},
      {"text()", "Invalid text() syntax: missing comma", 5},
      {"text(a \"x\")", "Invalid text() syntax: missing comma", 5},
      {"text(a, x)", "Invalid text content syntax: x", 8},
      {"text(a,  )", "Invalid text content syntax: ", 9},  // nothing after the comma: at the ")"
      {"text(a, \")", "Invalid text content syntax: \"", 8},
      {"text(nope, \"x\")", "Undefined variable: nope", 5},
      {"text(  A , \"x\")", "Undefined variable: A", 7},
      {"text( , \"x\")", "Undefined variable: ", 6},  // the empty name: at the comma
      {"text(x, \"a\", \"b\")", "Undefined variable: x", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      executeLine(vars, c.line);
      ADD_FAILURE() << "no statement error";
    } catch (const StatementError& error) {
      EXPECT_EQ(error.message, c.message);
      EXPECT_EQ(error.offset, c.offset);
      // A message that quotes the line quotes what lies at the offset.
      const std::size_t colon = error.message.find(": ");
      if (c.message != "Invalid text() syntax: missing comma") {
        const std::string quoted = error.message.substr(colon + 2);
        EXPECT_EQ(c.line.substr(error.offset, quoted.size()), quoted);
      }
    }
    EXPECT_EQ(vars.size(), 1u);
    expectStored("a", rin(30, 0.7, 2));
  }
}

// A checker goes on after a faulty let line with the name it declares and
// learns which argument failed; both come from the phases letStatement runs.
TEST(LetPhases, GiveTheDeclaredNameAndTheArgumentThatFailed) {
  struct Case {
    std::string line;
    std::string name;
    std::size_t failing;  // rinArgumentCount: none
  };
  const Case cases[] = {
      {"let a = rin(x, y, z)", "a", 0},
      {"let  two words\t= rin(1, y, z)", "two words", 1},
      {"let = rin(1, 2, 3.5)", "", 2},
      {"let b = rin(1,2,)", "b", 2},
      {"let c = rin(1, 2, 3=4)", "c", 2},  // a second "=" belongs to its argument
      {"let d=rin(60,0.8,1)", "d", rinArgumentCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::size_t equals = letEquals(c.line);
    EXPECT_EQ(letName(c.line, equals), c.name);
    const LetExpression let = splitLetExpression(c.line, equals);
    std::size_t converting = rinArgumentCount;
    try {
      const Rin record = convertLetArguments(let, converting);
      EXPECT_EQ(c.failing, rinArgumentCount) << "converted to depth " << record.depth;
    } catch (const Failure&) {
      EXPECT_EQ(converting, c.failing);
      // The failing argument is a view into the line, so a checker can place it.
      const std::string_view argument = let.arguments[converting];
      EXPECT_TRUE(argument.data() >= c.line.data() && argument.data() <= c.line.data() + c.line.size());
    }
  }
}

TEST(TextPhases, CutTheNameAndTheContentBetweenTheOutermostQuotes) {
  struct Case {
    std::string line;
    std::string name;
    std::string content;
  };
  const Case cases[] = {
      {"text(a, \"x\")", "a", "x"},
      {"text( two words ,\t\" in, \"side\" \" )", "two words", " in, \"side\" "},
      {"text(,\"\")", "", ""},
      {"text(a, \"x\") # c \")", "a", "x\") # c "},
      // Names of several lengths, and bytes above 127 beside the comma (0xac
      // differs from a comma in its high bit alone).
      {"text(abcdefg, \"x\")", "abcdefg", "x"},
      {"text(abcdefgh, \"x\")", "abcdefgh", "x"},
      {"text(abcdefghi,\"x\")", "abcdefghi", "x"},
      {"text(a0123456789abcdefghij , \"x\")", "a0123456789abcdefghij", "x"},
      {"text(\xac,\"\")", "\xac", ""},
      {"text(\xac\xad\xae\xff\x80,\"\xac,\")", "\xac\xad\xae\xff\x80", "\xac,"},
      {"text(\xac\xac\xac\xac\xac\xac\xac\xac,\"x\")", "\xac\xac\xac\xac\xac\xac\xac\xac", "x"},
      {"text(a, \"x,\")", "a", "x,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TextParts parts = splitTextLine(c.line);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.content, c.content);
  }
}

// The plain form is a shortcut, never a second grammar: whatever line it
// accepts trims to itself, classifies as a text line and splits into the
// very same views; the lines it refuses fall to the general path. And the
// recent names answer only for a plain line whose name they hold, with the
// content the plain split cuts and the record kept for that very name. Every
// line "text(" + w + ")" with w of up to 8 bytes from a small alphabet (the
// bytes the form tests, a whitespace byte it does not, a name byte) is tried,
// with every plain name of up to 3 bytes over it remembered.
TEST(PlainTextLines, AreExactlyTheLinesTheGeneralPathSplitsTheSameWay) {
  const std::string alphabet = "a ,\"\t";
  const auto everyString = [&](std::size_t longest, const auto& visit) {
    std::string text;
    for (std::size_t length = 0; length <= longest; ++length) {
      std::vector<std::size_t> digits(length, 0);
      for (;;) {
        text.clear();
        for (const std::size_t digit : digits) text += alphabet[digit];
        visit(text);
        std::size_t at = 0;
        while (at < length && ++digits[at] == alphabet.size()) digits[at++] = 0;
        if (at == length) break;
      }
    }
  };

  std::map<std::string, Rin> records;
  RecentTextNames recent;
  everyString(3, [&](const std::string& name) {
    const std::string line = "text(" + name + ", \"\")";
    const std::optional<TextParts> parts = splitPlainTextLine(line);
    if (parts && parts->name == name) recent.remember(name, &records[name]);
  });
  ASSERT_GT(records.size(), 20u);

  std::size_t accepted = 0;
  std::size_t recalled = 0;
  everyString(8, [&](const std::string& inner) {
    const std::string line = "text(" + inner + ")";
    SCOPED_TRACE(line);
    const std::optional<TextParts> plain = splitPlainTextLine(line);
    const std::optional<RecentTextNames::Match> known = recent.match(line);
    if (known) {
      ++recalled;
      ASSERT_TRUE(plain.has_value());
      EXPECT_EQ(known->record, &records.at(std::string(plain->name)));
      EXPECT_EQ(known->content.data(), plain->content.data());
      EXPECT_EQ(known->content.size(), plain->content.size());
    }
    if (!plain) return;
    ++accepted;
    ASSERT_EQ(trim(line).size(), line.size());
    ASSERT_EQ(classifyLine(line), LineKind::text);
    const TextParts general = splitTextLine(line);  // throws if the general path would refuse it
    EXPECT_EQ(plain->name.data(), general.name.data());
    EXPECT_EQ(plain->name.size(), general.name.size());
    EXPECT_EQ(plain->content.data(), general.content.data());
    EXPECT_EQ(plain->content.size(), general.content.size());
  });
  EXPECT_GT(accepted, 0u);
  EXPECT_GT(recalled, 0u);
}

// What the recent names hold, and what they must not mistake for it.
TEST(RecentTextNames, AnswerOnlyForAPlainLineOfANameTheyHold) {
  const Rin item{0.0, 0.7, 1};
  const Rin single{0.0, 0.4, 2};
  const Rin seven{30.0, 1.0, 3};
  const Rin eight{60.0, 0.1, 4};
  RecentTextNames recent;
  recent.remember("item", &item);
  recent.remember("a", &single);
  recent.remember("abcdefg", &seven);
  recent.remember("abcdefgh", &eight);  // too long to be kept

  struct Case {
    std::string_view line;
    const Rin* record;  // null: no answer
    std::string_view content;
  };
  const Case cases[] = {
      {"text(item, \"line 1\")", &item, "line 1"},
      {"text(a, \"xy\")", &single, "xy"},
      {"text(abcdefg, \"x\")", &seven, "x"},
      {"text(abcdefgh, \"x\")", nullptr, ""},
      {"text(a, \"\")", nullptr, ""},  // 6 bytes after "text(": too short to read the name as a word
      {"text(items, \"x\")", nullptr, ""},
      {"text(ite, \"xyz\")", nullptr, ""},
      {"text(a\0, \"xyz\")"sv, nullptr, ""},
      {"text(item,\"line 1\")", nullptr, ""},
      {"text(item , \"line 1\")", nullptr, ""},
      {"text(item, \"line 1\") ", nullptr, ""},
      {" text(item, \"line 1\")", nullptr, ""},
      {"text(item, \"line 1)", nullptr, ""},
      {"text(item, line 1\")", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<RecentTextNames::Match> known = recent.match(c.line);
    if (c.record == nullptr) {
      EXPECT_FALSE(known.has_value());
      continue;
    }
    ASSERT_TRUE(known.has_value());
    EXPECT_EQ(known->record, c.record);
    EXPECT_EQ(known->content, c.content);
  }
}

TEST(PlainTextLines, TakeTheFormScriptsWriteAndLeaveEveryVariantToTheGeneralPath) {
  struct Accepted {
    std::string_view line, name, content;
  };
  const Accepted accepted[] = {
      {"text(item, \"line 1\")", "item", "line 1"},
      {"text(a, \"\")", "a", ""},
      {"text(a, \"\"\")", "a", "\""},
      {"text(a b, \"x, \"y\", z\")", "a b", "x, \"y\", z"},
      {"text(\xac, \"\xac,\")", "\xac", "\xac,"},
      {"text(a\0b, \"\0\")"sv, "a\0b"sv, "\0"sv},
  };
  for (const Accepted& c : accepted) {
    SCOPED_TRACE(c.line);
    const std::optional<TextParts> parts = splitPlainTextLine(c.line);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->name, c.name);
    EXPECT_EQ(parts->content, c.content);
  }
  const std::string_view refused[] = {
      " text(a, \"x\")", "text(a, \"x\") ", "text(a, \"x\")\r", "text(a,\"x\")", "text(a,  \"x\")",
      "text(a,\t\"x\")", "text( a, \"x\")", "text(a , \"x\")", "text(, \"x\")", "text(a, \"x\" )",
      "text(a, \"x)", "text(a, x\")", "text(a, \")", "text(a, \"\"", "text(a \"x\")", "text (a, \"x\")",
      "Text(a, \"x\")", "text(a, \"x\"))",
  };
  for (const std::string_view line : refused) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(splitPlainTextLine(line).has_value());
  }
}

// A line costs nothing on the heap: a let line that replaces a record
// allocates nothing, and neither does a text line whose indentation the
// renderer cuts from its shared run of spaces.
TEST_F(StatementTest, ALineAllocatesNothing) {
  const std::string name(100, 'n');  // beyond a small-string buffer
  executeLine(vars, "let " + name + " = rin(30, 0.7, 20)");
  const std::string letLine = "let " + name + " = rin(60, 0.8, 30)";
  const std::string textLine = "text(" + name + ", \"" + std::string(200, 'c') + "\")";

  test_support::StandardOutputFile output;
  ASSERT_TRUE(output.ready());
  std::size_t letAllocations = 0;
  std::size_t textAllocations = 0;
  {
    const test_support::AllocationCounter counter;
    executeLine(vars, letLine);
    letAllocations = counter.count();
    executeLine(vars, textLine);
    textAllocations = counter.count() - letAllocations;
  }
  EXPECT_TRUE(output.written() == "\n\n" + std::string(60, ' ') + "** " + std::string(200, 'c') + "\n");

  EXPECT_EQ(letAllocations, 0u);
  EXPECT_EQ(textAllocations, 0u);
  expectStored(name, rin(60, 0.8, 30));
}

}  // namespace
}  // namespace velto
