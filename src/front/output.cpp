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
// another thread on Windows); also guards lineBuffer.
std::mutex echoLock;

// A line that fits is gathered here with its line feed and written with one
// write(2). A longer one goes out with one gathering write from where its
// pieces lie, so that a long line is never copied (and never allocates).
constexpr std::size_t lineBufferSize = std::size_t{1} << 16;
std::array<char, lineBufferSize> lineBuffer;

// Lines of up to this many pieces go out with their line feed in one
// gathering write; no caller uses more than three.
constexpr std::size_t maxEchoPieces = 8;

}  // namespace

void echo(std::initializer_list<std::string_view> pieces) {
  const std::lock_guard guard(echoLock);
  std::size_t size = lineFeed.size();
  for (const std::string_view piece : pieces) size += piece.size();
  if (size <= lineBuffer.size()) {
    char* end = lineBuffer.data();
    for (const std::string_view piece : pieces) end = std::copy(piece.begin(), piece.end(), end);
    *end = '\n';
    writeAll(standardOutput, {lineBuffer.data(), size});
    return;
  }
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
