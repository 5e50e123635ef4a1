// Reading a script file line by line with raw, buffered reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console_text.hpp"

namespace velto {

// An open script file. Lines end at LF; a CR directly before the LF is
// dropped too; every other byte (a lone CR, NUL, byte 26) belongs to the line;
// bytes after the last LF form a last line. The file is closed when the object
// goes away, also while a failure passes through, and only then, whichever
// way the input ended.
//
// A path that names an interactive console (CON on Windows) is read with
// console reads instead: each typed line as it is entered, converted to
// UTF-8, until a Ctrl+Z (see ConsoleLines).
class ScriptFile {
 public:
  // velto reads its script 8,000 bytes at a time. The checker, which has
  // no output to keep in step with its input, reads 64 KiB at a time: an
  // eighth of the read calls, which took it to 0.955x of its time on let
  // lines of distinct names (41 pairs). The lines handed out are the same.
  static constexpr std::size_t bufferSize = 8000;
  static constexpr std::size_t largeBufferSize = std::size_t{1} << 16;

  // Raises "IOError" "cannot open: " + path (routine "open"). `readSize`
  // is bufferSize or largeBufferSize.
  explicit ScriptFile(std::string_view path, std::size_t readSize = bufferSize);
  // Standard input, read the same way (the checker's "-"). It is not closed
  // at the end: it is the process's, not the reader's.
  struct StandardInput {};
  static constexpr StandardInput standardInput{};
  explicit ScriptFile(StandardInput, std::size_t readSize = bufferSize);
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // The next line, or nothing at the end of the file. The view stays valid
  // until the next call. A line held whole in the read buffer is returned
  // without copying; a longer one is gathered once. Raises "IOError"
  // "errno: N `message`" (routine "raiseEIO") on a read error, and "IOError"
  // "error: N `message`" (routine "raiseEIO") when a console read fails.
  std::optional<std::string_view> nextLine();

  // The bytes already read that follow the next line, when that line lies
  // whole in the buffer (nothing otherwise): a look ahead two lines on that
  // reads nothing from the file. The next nextLine then hands that line out
  // without looking for its end again. Valid until the next nextLine.
  std::string_view afterNextLine();
  // How many times the buffer has been filled. Bytes at one address of it
  // stay the same until the next fill, so a view into it taken in one fill
  // still shows them while fills() is unchanged.
  std::uint64_t fills() const { return fills_; }

 private:
  bool refill();
  void gather(const char* bytes, std::size_t size);
  std::optional<std::string_view> nextConsoleLine();

  int fd_{-1};
  bool ownsFd_{true};
  bool console_{false};
  std::size_t readSize_;
  // Only the first readSize_ bytes are used, and only they are zeroed: the
  // rest of a reader of bufferSize stays untouched memory.
  std::array<char, largeBufferSize> buffer_;
  std::size_t start_{0};
  std::size_t end_{0};
  // The next line's line feed, once afterNextLine has found it.
  const char* nextLineFeed_{nullptr};
  bool atEnd_{false};
  std::uint64_t fills_{0};
  // A line longer than what the buffer holds is gathered here. It grows
  // with realloc, which moves a large block by remapping its pages instead
  // of copying them, so a long line costs about its own size in memory.
  struct LongLine {
    LongLine() = default;
    LongLine(const LongLine&) = delete;
    LongLine& operator=(const LongLine&) = delete;
    ~LongLine();
    char* bytes{nullptr};
    std::size_t size{0};
    std::size_t capacity{0};
  };
  LongLine longLine_;
  ConsoleLines consoleLines_;
};

}  // namespace velto
