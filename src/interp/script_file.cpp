// Raw buffered reading of the script, one line at a time.
#include "interp/script_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "platform/console_input.hpp"
#include "platform/file_read.hpp"

namespace velto {
namespace {

int openForReading(std::string_view path) {
  // A path with a NUL inside cannot be handed to the system at all.
  if (path.find('\0') != std::string_view::npos) return -1;
  return openFileForReading(path);
}

[[noreturn, gnu::cold, gnu::noinline]] void raiseReadError(int error) {
  raiseFailure("IOError", "errno: " + std::to_string(error) + " `" + std::strerror(error) + "`", "raiseEIO");
}

[[noreturn, gnu::cold, gnu::noinline]] void raiseConsoleReadError(std::uint32_t error) {
  raiseFailure("IOError", "error: " + std::to_string(error) + " `" + consoleErrorText(error) + "`", "raiseEIO");
}

// A line ends at LF; a CR right before that LF belongs to the line end.
std::string_view withoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

ScriptFile::LongLine::~LongLine() { std::free(bytes); }

void ScriptFile::gather(const char* bytes, std::size_t size) {
  LongLine& line = longLine_;
  if (size > line.capacity - line.size) {
    if (size > std::numeric_limits<std::size_t>::max() / 2 - line.size) outOfMemory();
    const std::size_t capacity = std::max({2 * line.capacity, line.size + size, 2 * readSize_});
    void* grown = std::realloc(line.bytes, capacity);
    if (grown == nullptr) outOfMemory();
    line.bytes = static_cast<char*>(grown);
    line.capacity = capacity;
  }
  if (size > 0) std::memcpy(line.bytes + line.size, bytes, size);
  line.size += size;
}

ScriptFile::ScriptFile(std::string_view path, std::size_t readSize)
    : fd_(openForReading(path)), readSize_(std::min(readSize, largeBufferSize)) {
  if (fd_ < 0) raiseFailure("IOError", "cannot open: " + std::string(path), "open");
  console_ = isInteractiveConsole(fd_);
  std::fill_n(buffer_.data(), readSize_, '\0');
}

ScriptFile::ScriptFile(StandardInput, std::size_t readSize)
    : fd_(0), ownsFd_(false), readSize_(std::min(readSize, largeBufferSize)) {
  console_ = isInteractiveConsole(fd_);
  std::fill_n(buffer_.data(), readSize_, '\0');
}

ScriptFile::~ScriptFile() {
  if (ownsFd_) closeFile(fd_);
}

bool ScriptFile::refill() {
  ++fills_;
  start_ = 0;
  end_ = 0;
  if (atEnd_) return false;
  for (;;) {
    const std::int64_t got = readFile(fd_, buffer_.data(), readSize_);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      atEnd_ = true;
      return false;
    }
    if (got != -EINTR) raiseReadError(static_cast<int>(-got));
  }
}

std::string_view ScriptFile::afterNextLine() {
  const char* pending = buffer_.data() + start_;
  const char* end = buffer_.data() + end_;
  nextLineFeed_ = static_cast<const char*>(std::memchr(pending, '\n', end_ - start_));
  if (nextLineFeed_ == nullptr) return {};
  return {nextLineFeed_ + 1, static_cast<std::size_t>(end - nextLineFeed_ - 1)};
}

std::optional<std::string_view> ScriptFile::nextLine() {
  // Most lines lie whole in the buffer: hand out a view of them.
  const char* pending = buffer_.data() + start_;
  const void* found = nextLineFeed_ != nullptr ? nextLineFeed_ : std::memchr(pending, '\n', end_ - start_);
  nextLineFeed_ = nullptr;
  if (const void* lineFeed = found) {
    const auto length = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - pending);
    start_ += length + 1;
    return withoutCarriageReturn({pending, length});
  }
  // A console fills no buffer: its lines come whole from console reads.
  if (console_) return nextConsoleLine();
  // The line runs past the buffer: gather it, refilling until its LF or the end.
  longLine_.size = 0;
  gather(pending, end_ - start_);
  while (refill()) {
    if (const void* lineFeed = std::memchr(buffer_.data(), '\n', end_)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - buffer_.data());
      gather(buffer_.data(), length);
      start_ = length + 1;
      return withoutCarriageReturn({longLine_.bytes, longLine_.size});
    }
    gather(buffer_.data(), end_);
  }
  // Bytes after the last LF form a last line; none at all means no line.
  if (longLine_.size == 0) return std::nullopt;
  return std::string_view(longLine_.bytes, longLine_.size);
}

std::optional<std::string_view> ScriptFile::nextConsoleLine() {
  // After a Ctrl+Z nothing more is read; the console is released with the file.
  if (atEnd_) return std::nullopt;
  std::array<char16_t, consoleReadSize> units;
  for (;;) {
    const std::int64_t got = readConsole(fd_, units.data(), units.size());
    if (got < 0) raiseConsoleReadError(static_cast<std::uint32_t>(-got));
    switch (consoleLines_.take({units.data(), static_cast<std::size_t>(got)})) {
      case ConsoleLines::Taken::openLine:
        continue;
      case ConsoleLines::Taken::line:
        return consoleLines_.line();
      case ConsoleLines::Taken::lastLine:
        atEnd_ = true;
        return consoleLines_.line();
      case ConsoleLines::Taken::end:
        atEnd_ = true;
        return std::nullopt;
    }
  }
}

}  // namespace velto
