// Fuzzes parseFloat and parseInt on arbitrary bytes: each must accept exactly
// what the reference syntax accepts, give the exactly rounded (or exact)
// value, and otherwise raise the right failure with the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "number/number.hpp"
#include "number/numeral_reference.hpp"

namespace {

// Aborting makes libFuzzer report a crash and keep the input. The text is not NUL-terminated, so
// the precision bounds the print; "%.*s" also stops at a NUL byte, so the size shown can exceed
// what is printed.
[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s for the %zu-byte text \"%.*s\"\n", what, text.size(), static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// The reference's verdict is taken first, and an empty one means the text is no numeral. Only
// velto::Failure is caught: any other exception escapes and ends the run as a finding.
void checkFloat(std::string_view text) {
  const auto expected = velto::reference::expectFloat(text);
  double result = 0;
  try {
    result = velto::parseFloat(text);
  } catch (const velto::Failure& failure) {
    if (expected.has_value()) fail("parseFloat rejected a numeral", text);
    // std::string(text) keeps embedded NUL bytes, so the message must quote the text in full.
    if (failure.kind != "ValueError" || failure.raiseSite.routine != "parseFloat" ||
        failure.message != "invalid float: " + std::string(text)) {
      fail("parseFloat raised the wrong failure", text);
    }
    return;
  }
  if (!expected.has_value()) fail("parseFloat accepted a text that is no numeral", text);
  if (!velto::reference::matches(*expected, result)) fail("parseFloat gave a wrong value", text);
}

void checkInt(std::string_view text) {
  using Kind = velto::reference::IntExpectation::Kind;
  const velto::reference::IntExpectation expected = velto::reference::expectInt(text);
  std::int64_t result = 0;
  try {
    result = velto::parseInt(text);
  } catch (const velto::Failure& failure) {
    // This failure has a fixed message that quotes nothing, unlike the one for malformed text.
    const bool outOfRange = failure.raiseSite.routine == "integerOutOfRangeError" &&
                            failure.message == "Parsed integer outside of valid range";
    const bool invalid =
        failure.raiseSite.routine == "parseInt" && failure.message == "invalid integer: " + std::string(text);
    // The last clause is needed: if a value was expected and "invalid integer: " came with the
    // right text, !invalid is false and the first two tests pass.
    if (failure.kind != "ValueError" || (expected.kind == Kind::outOfRange ? !outOfRange : !invalid) ||
        expected.kind == Kind::value) {
      fail("parseInt raised the wrong failure", text);
    }
    return;
  }
  if (expected.kind != Kind::value) fail("parseInt accepted a text that is no integer in range", text);
  if (result != expected.value) fail("parseInt gave a wrong value", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Empty input is checked too, as an empty text.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkFloat(text);
  checkInt(text);
  return 0;
}
