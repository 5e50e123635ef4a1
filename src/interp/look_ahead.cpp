// Guessing the name of a line two lines ahead and loading its table memory.
#include "interp/look_ahead.hpp"

#include "interp/whitespace.hpp"

namespace velto {
namespace {

constexpr std::string_view letKeyword = "let ";
constexpr std::string_view textOpen = "text(";

}  // namespace

std::optional<UpcomingName> upcomingName(std::string_view upcoming) {
  const std::string_view head = trim(upcoming.substr(0, lookAheadBytes));
  if (head.starts_with(letKeyword)) {
    const std::string_view declaration = head.substr(letKeyword.size());
    const std::size_t equals = declaration.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return UpcomingName{trim(declaration.substr(0, equals)), false, head.data(), declaration.data() + equals};
  }
  if (head.starts_with(textOpen)) {
    const std::string_view arguments = head.substr(textOpen.size());
    const std::size_t comma = arguments.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    return UpcomingName{arguments.substr(0, comma), true, head.data(), arguments.data() + comma};
  }
  return std::nullopt;
}

void LetHeadsAhead::next() {
  call_ = call_ + 1 == read_.size() ? 0 : call_ + 1;
  read_[call_].start = nullptr;
}

void LetHeadsAhead::keep(const UpcomingName& let, std::uint64_t hash, const ScriptFile& script) {
  read_[call_] = {let.start, let.end, {let.name, hash}, script.fills()};
}

std::optional<LetHead> LetHeadsAhead::of(std::string_view trimmed, const ScriptFile& script) const {
  const char* end = trimmed.data() + trimmed.size();
  for (const Read& read : read_) {
    if (read.start == trimmed.data() && read.fill == script.fills() && read.equals < end) {
      return LetHead{static_cast<std::size_t>(read.equals - read.start), read.name};
    }
  }
  return std::nullopt;
}

// Both kept out of the loop over the lines, which calls them on some lines
// only, with the let statement inlined into runLet. Inlined into the loop,
// the read-ahead's body and the check for a head cost the render workload
// 1.1% to 2.4% under the three layouts of bench/against-layouts (31 pairs
// each), though neither runs there; with the let statement inlined there
// too, 1,000,000 let lines over 1,000 names took 1.033x (41 pairs).
[[gnu::noinline]] void LookAhead::runLet(VarTable& vars, std::string_view trimmed, const ScriptFile& script) const {
  letStatement(vars, trimmed, lets_.of(trimmed, script));
}

[[gnu::noinline]] void LookAhead::readAhead(const VarTable& vars, ScriptFile& script) {
  // A text line looks its name up as it starts, so its entry, which only
  // its slot can name, is asked for a line early, the slot a line before
  // that. Against the slot alone (31 pairs): 1,000,000 text lines over
  // 100,000 names drawn at random 0.717x, over 1,000,000 names 0.785x. So is
  // a let line's while let lines redefine names (VarTable::key asks for it
  // too, as the line starts, which is later): 1,000,000 let lines over
  // 100,000 names 0.893x and 0.926x (31 and 41 pairs), the other let rows
  // and text lines no different. Not for new names: there the slot is often
  // still on its way, and reading it would wait.
  if (nextEntry_) {
    vars.prefetchEntry(*nextEntry_);
    nextEntry_.reset();
  }
  // Two lines ahead: one line's work is shorter than a miss to memory. (One
  // line ahead, three lines ahead: see parseFile.) The reader keeps the end
  // of the line skipped here for handing it out, instead of both looking for
  // it: against each its own search, two runs under three code layouts (31
  // and 41 pairs), 1,000,000 let lines of distinct names 0.925x, 0.941x,
  // 0.984x, then 0.957x, 0.928x, 0.965x; over 100,000 names 0.964x, 0.956x,
  // 0.962x, then 0.953x, 0.938x, 0.968x; 1,000 and 10,000 names and the
  // render workload no different. Text lines as well as let lines, against
  // let lines alone (31 pairs): 1,000,000 text lines over 100,000 names
  // drawn at random 0.749x, over 1,000,000 names 0.760x.
  lets_.next();
  if (const auto upcoming = upcomingName(script.afterNextLine())) {
    const std::uint64_t hash = vars.prefetch(upcoming->name);
    if (upcoming->text || vars.redefining()) nextEntry_ = hash;
    if (!upcoming->text) lets_.keep(*upcoming, hash, script);
  }
}

}  // namespace velto
