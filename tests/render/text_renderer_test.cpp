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
#include "values/rin.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace velto {
namespace {

using namespace std::string_literals;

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
    EXPECT_EQ(chooseMarker(c.emphasis), c.want);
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
// same depths the same way.
TEST(Text, RejectsADepthOutsideZeroTo2To62BeforeWritingAnything) {
  const std::int64_t depths[] = {-1, std::numeric_limits<std::int64_t>::min(), 4611686018427387904,
                                 std::numeric_limits<std::int64_t>::max()};
  // A spacing of 60 would write two empty lines if the test came late.
  const std::pair<const char*, void (*)(Rin)> calls[] = {
      {"text", [](Rin record) { text(record, "x"); }},
      {"checkRenderable", checkRenderable},
  };
  for (const auto& [called, call] : calls) {
    for (const std::int64_t depth : depths) {
      SCOPED_TRACE(std::string(called) + " " + std::to_string(depth));
      try {
        call(rin(60, 0.8, depth));
        ADD_FAILURE() << "no failure";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind, "RangeDefect");
        EXPECT_EQ(failure.message,
                  "value out of range: " + std::to_string(depth) + " notin 0 .. 4611686018427387903");
        EXPECT_EQ(failure.raiseSite.routine, "sysFatal");
      }
    }
  }
  EXPECT_NO_THROW(checkRenderable(rin(60, 0.8, 0)));
  EXPECT_NO_THROW(checkRenderable(rin(60, 0.8, maxDepth)));
}

#if !defined(_WIN32)

// Puts a packet socket in place of standard output, so that every write the
// code makes arrives as one message of its own: a line split over several
// writes shows up as several messages.
class StandardOutputWrites {
 public:
  StandardOutputWrites() {
    std::fflush(stdout);
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_) != 0) return;
    saved_ = dup(1);
    dup2(ends_[0], 1);
  }

  ~StandardOutputWrites() {
    restore();
    if (ends_[1] >= 0) close(ends_[1]);
  }

  bool ready() const { return saved_ >= 0; }

  // The writes made so far, each as the bytes it carried.
  std::vector<std::string> writes() {
    restore();
    std::vector<std::string> messages;
    std::string buffer(1 << 20, '\0');  // more than any line written here
    for (;;) {
      // Our end is closed by now: queued messages, then 0 for the end.
      const ssize_t got = recv(ends_[1], buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (got <= 0) break;
      messages.emplace_back(buffer.data(), static_cast<std::size_t>(got));
    }
    return messages;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    dup2(saved_, 1);
    close(saved_);
    close(ends_[0]);
    saved_ = -1;
  }

  int ends_[2] = {-1, -1};
  int saved_ = -1;
};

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
// (Each sequence is captured on its own: a socket holds about 200 KB.)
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

TEST(Text, AllocatesNothingForALineThatFitsTheBuffer) {
  StandardOutputWrites capture;
  ASSERT_TRUE(capture.ready());
  const std::string content(300, 'c');
  {
    const test_support::AllocationCounter counter;
    text(rin(60, 0.7, 40), content);
    text(rin(0, 0.7, 30000), content);  // 60,304 bytes: still one buffered line
    EXPECT_EQ(counter.count(), 0u);
  }
  const Writes got = capture.writes();
  EXPECT_EQ(got, (Writes{"\n", "\n", std::string(80, ' ') + stars + content + "\n",
                         std::string(60000, ' ') + stars + content + "\n"}));
}

#endif

}  // namespace
}  // namespace velto
