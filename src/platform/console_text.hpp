// Script lines from what an interactive console hands over: reads of UTF-16
// units, each ending in the CR LF of the Enter key.
#pragma once

#include <string>
#include <string_view>

namespace velto {

// Turns the units of successive console reads into UTF-8 script lines. A
// read that ends in CR LF closes its line, without the CR LF; one that does
// not (the line was longer than the read could take) leaves the line open for
// the next read, so that neither a long line nor a surrogate pair is cut
// where a read happened to end. A Ctrl+Z (unit 26) ends the input where it
// stands: what precedes it in the open line is the last line, and at the
// start of a line it means that no further line comes; the units after it are
// not looked at.
class ConsoleLines {
 public:
  static constexpr char16_t endOfInput = 26;

  enum class Taken {
    openLine,  // the line goes on in the next read
    line,      // line() holds a whole line
    lastLine,  // line() holds the last line; nothing more is to be read
    end,       // no line; nothing more is to be read
  };

  // Takes the units of one read. After lastLine or end it must not be called again.
  Taken take(std::u16string_view read);

  // The line that take() completed, valid until the next take(). Units are
  // converted as utf16ToUtf8 converts them: a pair of surrogates gives one
  // 4-byte character, an unpaired surrogate its own 3-byte form.
  std::string_view line() const { return line_; }

 private:
  Taken close(Taken taken);

  std::u16string open_;
  std::string line_;
};

}  // namespace velto
