// Console reads into script lines.
#include "platform/console_text.hpp"

#include "platform/utf16.hpp"

namespace velto {

ConsoleLines::Taken ConsoleLines::close(Taken taken) {
  line_ = utf16ToUtf8(open_);
  open_.clear();
  return taken;
}

ConsoleLines::Taken ConsoleLines::take(std::u16string_view read) {
  if (const auto stop = read.find(endOfInput); stop != std::u16string_view::npos) {
    open_.append(read.substr(0, stop));
    if (open_.empty()) return Taken::end;
    return close(Taken::lastLine);
  }
  open_.append(read);
  // The CR and the LF of one Enter may come in two reads: the test is made on
  // the open line, not on this read alone.
  if (open_.size() >= 2 && open_[open_.size() - 2] == u'\r' && open_.back() == u'\n') {
    open_.erase(open_.size() - 2);
    return close(Taken::line);
  }
  return Taken::openLine;
}

}  // namespace velto
