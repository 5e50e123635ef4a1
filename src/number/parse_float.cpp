// parseFloat: the float scanner held to the whole text.
#include "number/parse_float.hpp"

#include <string>

#include "front/failure.hpp"
#include "number/scan_float.hpp"

namespace velto {

double parseFloat(std::string_view text) {
  const FloatScan scan = scanFloat(text);
  if (text.empty() || scan.used != text.size()) [[unlikely]] {
    raiseFailure("ValueError", "invalid float: " + std::string(text), "parseFloat");
  }
  return scan.value;
}

}  // namespace velto
