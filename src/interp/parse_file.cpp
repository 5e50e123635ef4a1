// Reading, trimming, classifying and dispatching script lines.
#include "interp/parse_file.hpp"

#include <optional>

#include "interp/let_statement.hpp"
#include "interp/look_ahead.hpp"
#include "interp/script_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/text_statement.hpp"
#include "interp/whitespace.hpp"
#include "render/text_renderer.hpp"

namespace velto {

void unknownStatement(std::string_view trimmed) { statementError("Unknown statement: ", trimmed, 0); }

namespace {

// Runs a trimmed line's statement, a let line's with `runLet`.
template <class RunLet>
void runStatement(VarTable& vars, std::string_view trimmed, RunLet runLet) {
  switch (classifyLine(trimmed)) {
    case LineKind::blank:
    case LineKind::comment:
      return;
    case LineKind::let:
      runLet(trimmed);
      return;
    case LineKind::text:
      textStatement(vars, trimmed);
      return;
    case LineKind::unknown:
      unknownStatement(trimmed);
  }
}

}  // namespace

void executeLine(VarTable& vars, std::string_view trimmed) {
  runStatement(vars, trimmed, [&vars](std::string_view let) { letStatement(vars, let); });
}

namespace {

// Runs a plain text line (see splitPlainTextLine) whose name is defined, and
// says whether it did; any other line is left to executeLine, which gives a
// plain line the same result. Flattened, with the renderer and the write in
// it, so that the line loop makes the write's system call itself: a return
// right after a system call is costly.
//
// Against trimming, classifying and splitting every text line, the plain
// split alone took 0.970x to 0.986x on the render workload (/dev/null, as
// built) but 0.991x to 0.998x under other code alignments: about 1% is the
// work saved, the rest the layout. With the recent names, which spare the
// comma search, the hash and the probe, against the plain split alone:
// 0.965x, 0.980x and 0.977x under the three layouts of bench/against-layouts
// (41 pairs each; the pipe 0.956x, 0.991x, 0.977x). Let lines no different.
[[gnu::flatten]] inline bool runPlainTextLine(const VarTable& vars, RecentTextNames& recent, std::string_view line) {
  return usePlainTextLine(vars, recent, line, [](const Rin& record, std::string_view content) {
    text(record, content);
    return true;
  });
}

}  // namespace

void parseFile(VarTable& vars, std::string_view path) {
  ScriptFile script(path);
  RecentTextNames recent;
  LookAhead prefetchUpcomingName;
  while (const auto line = script.nextLine()) {
    // A table lookup of a new name is a cache miss: start it two lines
    // early. One line early, against no look-ahead (31 pairs): 1,000,000 let
    // lines over a million names 0.885x, 200,000 distinct names 0.934x;
    // 1,000 to 100,000 names and the render workload no different. Two lines
    // against one, two runs under three code layouts (31 and 41 pairs): a
    // million names 0.943x, 0.962x, 0.978x, then 0.953x, 0.974x, 0.972x;
    // 100,000 names 0.978x-0.986x, then no different; the rest no different.
    // Three lines against two: 1.003x-1.049x.
    prefetchUpcomingName(vars, script);
    if (runPlainTextLine(vars, recent, *line)) continue;
    // A let line that the look-ahead read runs with the head it read,
    // without searching for its "=" or hashing its name again: 52
    // instructions a line fewer over a million names (callgrind). Against
    // reading it again, under the three layouts of bench/against-layouts (31
    // pairs each): 1,000,000 let lines over 100,000 names 0.911x, 0.914x,
    // 0.893x, over a million 0.963x, 0.952x, 0.954x, 200,000 distinct names
    // 0.969x, 0.952x, 0.961x; 1,000 and 10,000 names, where nothing was then
    // read ahead, and the render workload no slower (0.958x-1.000x).
    runStatement(vars, trim(*line), [&](std::string_view let) { prefetchUpcomingName.runLet(vars, let, script); });
  }
}

}  // namespace velto
