// parseInt: the integer scanner held to the whole text.
#include "number/parse_int.hpp"

#include <string>

#include "base/failure.hpp"
#include "number/scan_int.hpp"

namespace velto {

std::int64_t parseInt(std::string_view text) {
  // A range failure from the scanner passes through untouched.
  const IntScan scan = rawParseInt(text);
  if (text.empty() || scan.used != text.size()) [[unlikely]] {
    raiseFailure("ValueError", "invalid integer: " + std::string(text), "parseInt");
  }
  return scan.value;
}

}  // namespace velto
