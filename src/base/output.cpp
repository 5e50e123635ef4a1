// echo, quit and showErrorMessage over the raw stream writes.
#include "base/output.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <limits>
#include <thread>
#include <tuple>

#include "base/exit_path.hpp"
#include "platform/process_exit.hpp"
#include "platform/stream_write.hpp"

namespace velto {
namespace {

constexpr std::string_view lineFeed = "\n";

// Keeps the bytes of one line together and guards lineBuffer. It is taken
// only where console interrupts are handled on a thread of their own
// (Windows). Elsewhere every echo runs on the program's one thread, and a
// signal handler that interrupts it writes only to standard error: no one
// else can ever hold the lock, so taking it would change nothing, and its
// atomic exchange cost 1-2% of a line: without it the render workload took
// 0.989x [95% interval 0.981 - 0.994] on /dev/null and 1,000,000 let lines
// over 1,000 names 0.986x, 101 pairs each; marking it held with plain stores
// and signal fences kept most of the cost (0.995x).
std::atomic_flag echoLock = ATOMIC_FLAG_INIT;

class EchoGuard {
 public:
  EchoGuard() : held_(interruptsRunOnTheirOwnThread()) {
    if (!held_) return;
    while (echoLock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~EchoGuard() {
    if (held_) echoLock.clear(std::memory_order_release);
  }
  EchoGuard(const EchoGuard&) = delete;
  EchoGuard& operator=(const EchoGuard&) = delete;

 private:
  bool held_;
};

// A line that fits is gathered here with its line feed and written with one
// write(2). A longer one goes out with one gathering write from where its
// pieces lie, so that a long line is never copied (and never allocates).
constexpr std::size_t lineBufferSize = std::size_t{1} << 16;
// A short piece is stored whole, all four of its bytes, wherever it ends: the
// buffer has room for the three that may fall past the line's last byte.
constexpr std::size_t shortPieceSlack = std::tuple_size_v<decltype(ShortPiece::bytes)> - 1;
std::array<char, lineBufferSize + shortPieceSlack> lineBuffer;
// How many bytes at the start of lineBuffer are spaces. An indented line
// writes only the spaces that the line before did not leave there, so that a
// deep line costs what a shallow one does. Against copying the indentation
// from a constant run (and building a string past depth 2,048), 31 pairs of
// 50,000 lines on /dev/null: depth 2,048 0.81x, 2,049 0.57x, 30,000 0.17x.
std::size_t bufferedSpaces = 0;
// The spaces of a shallow line are stored whole, whatever the line before
// left, so that its depth decides no branch (what that measured, with the
// rest of the way a line is composed, is beside echoIndented).
constexpr std::array<char, 32> shallowSpaces = [] {
  std::array<char, 32> spaces{};
  spaces.fill(' ');
  return spaces;
}();

// Spaces for the lines too long for lineBuffer, written from here: one run
// grown to the deepest such indentation seen.
char* spaceRun = nullptr;
std::size_t spaceRunSize = 0;

// Lines of up to this many pieces go out with their line feed in one
// gathering write; no caller uses more than three.
constexpr std::size_t maxEchoPieces = 8;

// Copies a piece into the line buffer. (Copying the few bytes of a marker with
// overlapping word moves instead of memcpy measured within noise: render
// 0.986x [0.88 - 1.18] on /dev/null, 31 pairs, so memcpy it is.)
char* appendPiece(char* to, std::string_view piece) {
  if (!piece.empty()) std::memcpy(to, piece.data(), piece.size());
  return to + piece.size();
}

// A line goes out with its line feed in one write. When that write fails
// part of the way, the line feed has not gone with it: it is written on its
// own, so that the next line does not run on from the broken one.
[[gnu::cold, gnu::noinline]] void endBrokenLine(int fd) { writeAll(fd, lineFeed); }

// Out of line, so that the common path keeps a small frame.
[[gnu::noinline]] void echoLongLine(std::initializer_list<std::string_view> pieces) {
  if (pieces.size() > maxEchoPieces) {
    writePieces(standardOutput, {pieces.begin(), pieces.size()});
    writeAll(standardOutput, lineFeed);
    return;
  }
  std::array<std::string_view, maxEchoPieces + 1> line{};
  const auto end = std::copy(pieces.begin(), pieces.end(), line.begin());
  *end = lineFeed;
  if (!writePieces(standardOutput, {line.begin(), end + 1})) endBrokenLine(standardOutput);
}

// The body of echo.
[[gnu::always_inline]] inline void echoLine(std::initializer_list<std::string_view> pieces) {
  const EchoGuard guard;
  char* end = lineBuffer.data();
  // One byte stays free for the line feed.
  std::size_t room = lineBufferSize - lineFeed.size();
  for (const std::string_view piece : pieces) {
    if (piece.size() > room) {
      // The pieces copied so far took the place of kept spaces.
      bufferedSpaces = 0;
      return echoLongLine(pieces);
    }
    end = appendPiece(end, piece);
    room -= piece.size();
  }
  *end++ = '\n';
  bufferedSpaces = 0;
  const std::string_view line(lineBuffer.data(), static_cast<std::size_t>(end - lineBuffer.data()));
  // A line that is only its line feed has nothing left to end: writing that
  // byte again would be a retry.
  if (!writeAll(standardOutput, line) && line.size() > lineFeed.size()) endBrokenLine(standardOutput);
}

// An empty line: its line feed alone, from where it lies. A failed write
// leaves nothing to end, so it is not tried again. The caller holds the
// output lock.
[[gnu::always_inline]] inline void writeEmptyLine() { writeAll(standardOutput, lineFeed); }

[[gnu::always_inline]] inline void echoEmptyLine() {
  const EchoGuard guard;
  writeEmptyLine();
}

// Makes the run of spaces hold `size` of them. A refused allocation ends the
// run in operator new ("out of memory"), before anything of the line is out.
void growSpaceRun(std::size_t size) {
  if (size <= spaceRunSize) return;
  auto* grown = static_cast<char*>(::operator new(size));
  std::memset(grown, ' ', size);
  ::operator delete(spaceRun);
  spaceRun = grown;
  spaceRunSize = size;
}

// An indented line too long for lineBuffer: its spaces come from the run of
// spaces, made deep enough before the first empty line is written, so that
// an indentation that does not fit in memory ends the run with none of them
// out. The line goes out in one gathering write, uncopied.
[[gnu::cold, gnu::noinline]] void echoLongIndented(std::int64_t emptyLines, std::size_t indentation,
                                                   std::initializer_list<std::string_view> pieces) {
  {
    const EchoGuard guard;
    growSpaceRun(indentation);
  }
  for (std::int64_t i = emptyLines; i > 0; --i) echoEmptyLine();
  const EchoGuard guard;
  std::array<std::string_view, maxEchoPieces + 2> line{};
  line[0] = {spaceRun, indentation};
  std::size_t count = 1;
  for (const std::string_view piece : pieces) line[count++] = piece;
  line[count++] = lineFeed;
  if (!writePieces(standardOutput, {line.data(), count})) endBrokenLine(standardOutput);
}

}  // namespace

void echo(std::initializer_list<std::string_view> pieces) { echoLine(pieces); }

void echoIndented(std::int64_t emptyLines, std::size_t indentation, ShortPiece lead, std::string_view content) {
  // The sum cannot wrap: the indentation is below 2^63 and the content lies
  // in memory.
  const std::size_t size = indentation + lead.size + content.size() + lineFeed.size();
  if (size > lineBufferSize) return echoLongIndented(emptyLines, indentation, {lead.view(), content});
  // The line is composed first and its empty lines written after, all under
  // the lock, so that the line is ready the moment they are out. Together
  // with the marker stored as one word, picked without a branch, and a
  // shallow line's spaces stored whole, against the build that composed after
  // the empty lines: the render workload 0.982x, 1.004x, 0.986x on /dev/null,
  // 0.984x-0.991x on a file and 0.978x-0.983x on a pipe under three code
  // layouts (81 pairs each). The marker and the spaces without composing
  // first: 0.997x, 0.997x, 0.983x on /dev/null (161 pairs).
  const EchoGuard guard;
  if (indentation <= shallowSpaces.size()) {
    std::memcpy(lineBuffer.data(), shallowSpaces.data(), shallowSpaces.size());
  } else if (indentation > bufferedSpaces) {
    std::memset(lineBuffer.data() + bufferedSpaces, ' ', indentation - bufferedSpaces);
  }
  bufferedSpaces = indentation;
  char* end = lineBuffer.data() + indentation;
  std::memcpy(end, lead.bytes.data(), lead.bytes.size());
  end = appendPiece(end + lead.size, content);
  *end++ = '\n';
  for (std::int64_t i = emptyLines; i > 0; --i) writeEmptyLine();
  if (!writeAll(standardOutput, {lineBuffer.data(), static_cast<std::size_t>(end - lineBuffer.data())})) {
    endBrokenLine(standardOutput);
  }
}

void quit(std::string_view message, std::int64_t status) {
  const std::string_view shown = message.substr(0, message.find('\0'));
  const std::array<std::string_view, 2> pieces{shown, lineFeed};
  if (!writePieces(standardError, pieces)) endBrokenLine(standardError);
  constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
  exitProcess(static_cast<int>(std::clamp(status, low, high)));
}

void showErrorMessage(std::string_view bytes) { writeAll(standardError, bytes); }

}  // namespace velto
