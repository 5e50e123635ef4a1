// EXPECT_RAISES: a statement must raise a Failure of the given kind, message
// and routine, at a known line of this project's source.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/failure.hpp"

namespace velto::test_support {

// Runs the statement and compares the Failure it raises as a whole, so that a
// mismatch shows every field of what was raised beside what was wanted.
// Anything other than a Failure passes through to the test framework.
template <typename Statement>
::testing::AssertionResult raisesFailure(Statement&& statement, std::string_view kind, std::string_view message,
                                         std::string_view routine) {
  const auto wanted = [&] {
    return ::testing::PrintToString(std::string(kind)) + " " + ::testing::PrintToString(std::string(message)) +
           " from " + std::string(routine);
  };
  try {
    statement();
  } catch (const Failure& failure) {
    if (failure.kind == kind && failure.message == message && failure.raiseSite.routine == routine &&
        !failure.raiseSite.sourceUnit.empty() && failure.raiseSite.sourceLine > 0) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "raised " << ::testing::PrintToString(std::string(failure.kind)) << " "
           << ::testing::PrintToString(failure.message) << " from " << failure.raiseSite.routine << " at "
           << failure.raiseSite.sourceUnit << "(" << failure.raiseSite.sourceLine << ")\n  wanted " << wanted();
  }
  return ::testing::AssertionFailure() << "raised nothing\n  wanted " << wanted();
}

}  // namespace velto::test_support

#define EXPECT_RAISES(statement, kind, message, routine)                                                       \
  EXPECT_TRUE(::velto::test_support::raisesFailure([&] { statement; }, kind, message, routine)) \
      << "statement: " #statement
