// EXPECT_RAISES fails on every field that differs and when nothing is raised,
// so that the tests built on it cannot pass by accident.
#include "support/expect_raises.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/failure.hpp"

namespace velto {
namespace {

using namespace std::string_literals;

void raiseKeyError() { raiseFailure("KeyError", "key not found: a\0b"s, "lookup"); }
void raiseNothing() {}

TEST(ExpectRaises, PassesOnTheWholeFailure) { EXPECT_RAISES(raiseKeyError(), "KeyError", "key not found: a\0b"s, "lookup"); }

TEST(ExpectRaises, FailsOnAnyFieldThatDiffersAndShowsWhatWasRaised) {
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES(raiseKeyError(), "ValueError", "key not found: a\0b"s, "lookup"),
                          "raised \"KeyError\"");
  // The message is compared past its NUL byte.
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES(raiseKeyError(), "KeyError", "key not found: a", "lookup"), "wanted");
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES(raiseKeyError(), "KeyError", "key not found: a\0c"s, "lookup"), "wanted");
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES(raiseKeyError(), "KeyError", "key not found: a\0b"s, "find"),
                          "from lookup at expect_raises_test.cpp(");
}

TEST(ExpectRaises, FailsWhenNothingIsRaised) {
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES(raiseNothing(), "KeyError", "", "lookup"), "raised nothing");
}

TEST(ExpectRaises, FailsWhenTheRaiseSiteHasNoLine) {
  const auto raiseWithoutLine = [] { raiseFailure("IOError", "x", "open", SourcePoint{"", 0}); };
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES(raiseWithoutLine(), "IOError", "x", "open"), "at (0)");
}

TEST(ExpectRaises, LetsOtherExceptionsThrough) {
  const auto raiseOther = [] { throw std::runtime_error("not a failure"); };
  EXPECT_THROW(EXPECT_RAISES(raiseOther(), "IOError", "x", "open"), std::runtime_error);
}

}  // namespace
}  // namespace velto
