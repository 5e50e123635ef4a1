// The renderer: marker and empty-line rules at their exact boundaries, one
// write per output line, the depth limits and the allocations per call.
#include "render/text_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "base/output.hpp"
#include "support/allocation_counter.hpp"
#include "support/expect_raises.hpp"
#include "support/standard_output.hpp"
#include "values/rin.hpp"


namespace velto {
namespace {

using namespace std::string_literals;
using test_support::StandardOutputFile;
#if !defined(_WIN32)
using test_support::StandardOutputWrites;
#endif

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const std::string sparkle = "\xe2\x9c\xa8 ";
const std::string stars = "\x2a\x2a\x20";
const std::string bullet = "\xe2\x80\xa2 ";
const std::string dash = "\x2d\x20";

TEST(ChooseMarker, TestsTheThresholdsInOrderWithGreaterOrEqual) {
  struct Case {
    double emphasis;
    const std::string& want;
  };
  const Case cases[] = {
      {inf, sparkle},
      {std::numeric_limits<double>::max(), sparkle},
      {1.0, sparkle},
      {std::nextafter(1.0, 0.0), stars},
      {0.9999, stars},
      {0.7, stars},
      {std::nextafter(0.7, 0.0), bullet},
      {0.6999, bullet},
      {0.4, bullet},
      {std::nextafter(0.4, 0.0), dash},
      {0.3999, dash},
      {std::numeric_limits<double>::denorm_min(), dash},
      {0.0, dash},
      {-0.0, dash},
      {-1.0, dash},
      {-inf, dash},
      {nan, dash},
      {-nan, dash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emphasis);
    EXPECT_EQ(chooseMarker(c.emphasis).view(), c.want);
  }
}

TEST(EmptyLineCount, TruncatesTheQuotientBy30WhenItIsFrom1ToBelow2To63) {
  struct Case {
    double spacing;
    std::int64_t want;
  };
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {29.9, 0},
      {std::nextafter(30.0, 0.0), 0},  // its quotient rounds to just below 1
      {30.0, 1},
      {59.99, 1},
      {std::nextafter(60.0, 0.0), 1},
      {60.0, 2},
      {90.0, 3},
      {-30.0, 0},
      {-90.0, 0},
      {2.7e20, 9000000000000000000},
      // 30 * 2^63 is exact; the double below it gives 2^63 - 1024, the largest
      // quotient below 2^63.
      {std::nextafter(30.0 * 9223372036854775808.0, 0.0), 9223372036854774784},
      {30.0 * 9223372036854775808.0, 0},
      {1e21, 0},
      {std::numeric_limits<double>::max(), 0},
      {inf, 0},
      {-inf, 0},
      {nan, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    EXPECT_EQ(emptyLineCount(c.spacing), c.want);
  }
}

// text and the check it makes first (which a checker runs alone) reject the
// same depths the same way, and neither writes anything.
TEST(Text, RejectsADepthOutsideZeroTo2To62BeforeWritingAnything) {
  const std::int64_t depths[] = {-1, std::numeric_limits<std::int64_t>::min(), 4611686018427387904,
                                 std::numeric_limits<std::int64_t>::max()};
  // A spacing of 60 would write two empty lines if the test came late.
  const std::pair<const char*, void (*)(Rin)> calls[] = {
      {"text", [](Rin record) { text(record, "x"); }},
      {"checkRenderable", checkRenderable},
  };
  for (const auto& entry : calls) {
    const auto call = entry.second;  // a plain variable: clang 14 captures no structured binding
    for (const std::int64_t depth : depths) {
      SCOPED_TRACE(std::string(entry.first) + " " + std::to_string(depth));
      StandardOutputFile output;
      ASSERT_TRUE(output.ready());
      EXPECT_RAISES(call(rin(60, 0.8, depth)), "RangeDefect",
                    "value out of range: " + std::to_string(depth) + " notin 0 .. 4611686018427387903", "sysFatal");
      EXPECT_EQ(output.written(), "");
    }
  }
  EXPECT_NO_THROW(checkRenderable(rin(60, 0.8, 0)));
  EXPECT_NO_THROW(checkRenderable(rin(60, 0.8, maxDepth)));
}

// A line that fits the echo buffer (65,536 bytes) gets its indentation
// written into it, and a longer one is written from where its pieces lie, so
// a call allocates nothing: not for a deep indentation either.
TEST(Text, AllocatesNothingForALineThatFitsTheBufferOrHasNoDeepIndentation) {
  struct Case {
    std::int64_t depth;
    std::size_t contentSize;
  };
  const Case cases[] = {
      {40, 300},    // both pieces beyond a small-string buffer
      {2048, 300},  {2049, 300},
      {30000, 300},  // 60,304 bytes: still one buffered line
      {0, 70000},    // a line longer than the echo buffer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + ", " + std::to_string(c.contentSize));
    const std::string content(c.contentSize, 'c');
    std::size_t allocations = 0;
    StandardOutputFile output;
    ASSERT_TRUE(output.ready());
    {
      const test_support::AllocationCounter counter;
      text(rin(60, 0.7, c.depth), content);
      allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(output.written() == "\n\n" + std::string(2 * static_cast<std::size_t>(c.depth), ' ') + stars +
                                        content + "\n");
  }
}

// An indentation too deep for the buffer comes from one run of spaces, kept
// for the deepest seen: one allocation the first time, none after. (No
// other test goes as deep, so the run starts shorter than this.)
TEST(Text, AllocatesOnceForTheDeepestIndentationPastTheBuffer) {
  struct Case {
    std::int64_t depth;
    std::size_t want;
  };
  const Case cases[] = {{200000, 1}, {200000, 0}, {100000, 0}};
  for (const auto& [depth, want] : cases) {
    SCOPED_TRACE(depth);
    std::size_t allocations = 0;
    StandardOutputFile output;
    ASSERT_TRUE(output.ready());
    {
      const test_support::AllocationCounter counter;
      text(rin(0, 0.7, depth), "x");
      allocations = counter.count();
    }
    EXPECT_EQ(allocations, want);
    EXPECT_TRUE(output.written() == std::string(2 * static_cast<std::size_t>(depth), ' ') + stars + "x\n");
  }
}

#if !defined(_WIN32)

using Writes = std::vector<std::string>;

TEST(Text, WritesEachLineWithItsLineFeedInOneWrite) {
  struct Case {
    Rin record;
    std::string content;
    Writes want;
  };
  const Case cases[] = {
      {rin(60, 0.8, 1), "x", {"\n", "\n", "  ** x\n"}},  // the worked example
      {rin(0, 0, 0), "", {"- \n"}},
      {rin(30, 1.0, 3), "a\0b\xff\r\t\"\\ "s, {"\n", "      " + sparkle + "a\0b\xff\r\t\"\\ \n"s}},
      {rin(95, 0.4, 0), std::string(5000, 'w'), {"\n", "\n", "\n", bullet + std::string(5000, 'w') + "\n"}},
      {rin(nan, nan, 2), "n", {"    - n\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 20));
    StandardOutputWrites capture;
    ASSERT_TRUE(capture.ready());
    text(c.record, c.content);
    EXPECT_EQ(capture.writes(), c.want);
  }
}

TEST(Text, WritesNothingForADepthOutOfRange) {
  StandardOutputWrites capture;
  ASSERT_TRUE(capture.ready());
  EXPECT_THROW(text(rin(90, 1, -3), "x"), Failure);
  EXPECT_EQ(capture.writes(), Writes{});
}

// Lines share one buffer, which keeps the spaces of the line before: each
// line must still get exactly its own indentation, whatever came before it,
// lines too long for the buffer (65,536 bytes) and plain echo lines included.
// (Each sequence is captured on its own, to fit the socket's buffer.)
TEST(Text, GivesEveryLineItsOwnIndentationWhateverCameBefore) {
  struct Step {
    std::int64_t depth;  // -1: a plain echo line
    std::string content;
  };
  const std::vector<std::vector<Step>> sequences = {
      {{3, "a"}, {1, "b"}, {0, ""}, {5, "c"}, {-1, "plain"}, {2, "d"}},
      {{30000, "e"}, {29999, "f"}, {4, "g"}, {-1, "  "}, {1, "h"}},
      {{40000, "i"}, {2, "j"}, {40000, "k"}},
      {{32765, "l"}, {32766, "m"}, {0, "n"}},  // 65,535 and 65,537 bytes with the line feed
      {{0, "o"}, {17, "p"}, {16, "q"}, {17, "r"}, {0, "s"}, {16, "t"}},  // 32 spaces: what is stored whole
  };
  for (const std::vector<Step>& steps : sequences) {
    StandardOutputWrites capture;
    ASSERT_TRUE(capture.ready());
    Writes want;
    for (const Step& step : steps) {
      if (step.depth < 0) {
        echo({step.content});
        want.push_back(step.content + "\n");
      } else {
        text(rin(0, 0.7, step.depth), step.content);
        want.push_back(std::string(2 * static_cast<std::size_t>(step.depth), ' ') + stars + step.content + "\n");
      }
    }
    const Writes got = capture.writes();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(steps[i].content);
      EXPECT_TRUE(got[i] == want[i]) << "a line of " << got[i].size() << " bytes, want " << want[i].size();
    }
  }
}

#endif

}  // namespace
}  // namespace velto
