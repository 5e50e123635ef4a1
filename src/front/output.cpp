// echo, quit and showErrorMessage over the raw stream writes.
#include "front/output.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <mutex>

#include "front/exit_path.hpp"
#include "front/stream_write.hpp"

namespace velto {
namespace {

constexpr std::string_view lineFeed = "\n";

// Keeps the bytes of one line together (the interrupt handler may run on
// another thread on Windows).
std::mutex echoLock;

// Lines of up to this many pieces go out with their line feed in one write;
// no caller uses more than three.
constexpr std::size_t maxEchoPieces = 8;

}  // namespace

void echo(std::initializer_list<std::string_view> pieces) {
  const std::lock_guard guard(echoLock);
  if (pieces.size() > maxEchoPieces) {
    writePieces(standardOutput, {pieces.begin(), pieces.size()});
    writeAll(standardOutput, lineFeed);
    return;
  }
  std::array<std::string_view, maxEchoPieces + 1> line{};
  const auto end = std::copy(pieces.begin(), pieces.end(), line.begin());
  *end = lineFeed;
  writePieces(standardOutput, {line.begin(), end + 1});
}

void quit(std::string_view message, std::int64_t status) {
  const std::string_view shown = message.substr(0, message.find('\0'));
  const std::array<std::string_view, 2> pieces{shown, lineFeed};
  writePieces(standardError, pieces);
  constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
  exitProcess(static_cast<int>(std::clamp(status, low, high)));
}

void showErrorMessage(std::string_view bytes) { writeAll(standardError, bytes); }

}  // namespace velto
