// Feeds arbitrary bytes to the script reader and the statements, in process.
//
// Lines run through the same phases as in velto, but a text line stops
// before it writes (a record with a huge spacing would otherwise print for
// days): its content is checked instead. Unlike velto the harness goes on
// after a failing line, so one input exercises every line it holds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "interp/let_statement.hpp"
#include "interp/parse_file.hpp"
#include "interp/script_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/text_statement.hpp"
#include "interp/whitespace.hpp"
#include "render/text_renderer.hpp"
#include "values/var_table.hpp"

namespace {

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

// Every statement error but the missing comma quotes, after its fixed
// prefix, the piece of the line that lies at its offset; the missing comma
// points just past "text(".
void checkStatementError(const velto::StatementError& error, std::string_view line) {
  const std::string_view message = error.message;
  if (error.offset > line.size()) violated("statement error offset beyond the line");
  if (message == "Invalid text() syntax: missing comma") {
    if (error.offset != 5) violated("missing comma not placed after text(");
    return;
  }
  for (const std::string_view prefix :
       {"Unknown statement: ", "Syntax error in let declaration: ", "Invalid expression for let: ",
        "Invalid argument count for rin: ", "Invalid text content syntax: ", "Undefined variable: "}) {
    if (!message.starts_with(prefix)) continue;
    const std::string_view quoted = message.substr(prefix.size());
    if (line.substr(error.offset, quoted.size()) != quoted) violated("statement error quotes no piece at its offset");
    return;
  }
  violated("statement error of no known form");
}

// A script can only make a numeral fail to convert, or a depth fail the
// renderer's check.
void checkFailure(const velto::Failure& failure) {
  const auto& site = failure.raiseSite;
  const bool known =
      (failure.kind == "ValueError" &&
       ((site.routine == "parseFloat" && failure.message.starts_with("invalid float: ")) ||
        (site.routine == "parseInt" && failure.message.starts_with("invalid integer: ")) ||
        (site.routine == "integerOutOfRangeError" && failure.message == "Parsed integer outside of valid range"))) ||
      (failure.kind == "RangeDefect" && site.routine == "sysFatal" && failure.message.starts_with("value out of range: "));
  if (!known) violated("raised failure of no known form");
}

// A text line up to the point where velto writes.
void checkTextLine(const velto::VarTable& vars, std::string_view line, std::string_view script) {
  const velto::TextParts parts = velto::splitTextLine(line);
  velto::checkRenderable(velto::lookUpTextName(vars, line, parts.name));
  // The content is cut from one line: it never holds a line feed and is
  // always a piece of the script's bytes.
  const std::string_view content = parts.content;
  if (content.find('\n') != std::string_view::npos) violated("content holds a line feed");
  if (!content.empty() && script.find(content) == std::string_view::npos) violated("content not from the script");
}

// The plain form's shortcut accepts only lines that the general path
// trims, classifies and splits into the same views, and the recent names
// answer only for such a line, with its content and its name's record.
void checkPlainTextLine(const velto::VarTable& vars, velto::RecentTextNames& recent, std::string_view line) {
  const std::optional<velto::TextParts> plain = velto::splitPlainTextLine(line);
  const std::optional<velto::RecentTextNames::Match> known = recent.match(line);
  if (known && (!plain || known->content.data() != plain->content.data() ||
                known->content.size() != plain->content.size() || known->record != vars.find(plain->name))) {
    violated("recent name answered for a line apart from its plain split");
  }
  if (!plain) return;
  if (velto::trim(line).size() != line.size() || velto::classifyLine(line) != velto::LineKind::text) {
    violated("plain text line that is not a trimmed text line");
  }
  const velto::TextParts general = velto::splitTextLine(line);  // a statement error here escapes: a finding
  if (plain->name.data() != general.name.data() || plain->name.size() != general.name.size() ||
      plain->content.data() != general.content.data() || plain->content.size() != general.content.size()) {
    violated("plain text line split apart from the general path");
  }
  if (const velto::Rin* record = vars.find(plain->name)) recent.remember(plain->name, record);
}

void runLine(velto::VarTable& vars, std::string_view line, std::string_view script) {
  switch (velto::classifyLine(line)) {
    case velto::LineKind::blank:
    case velto::LineKind::comment:
      return;
    case velto::LineKind::let:
      return velto::letStatement(vars, line);
    case velto::LineKind::text:
      return checkTextLine(vars, line, script);
    case velto::LineKind::unknown:
      velto::unknownStatement(line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int scriptFd = memfd_create("velto-fuzz-script", 0);
  static const std::string scriptPath = "/proc/self/fd/" + std::to_string(scriptFd);
  if (scriptFd < 0) violated("no memfd");

  const std::string_view script(reinterpret_cast<const char*>(data), size);
  if (ftruncate(scriptFd, 0) != 0 || pwrite(scriptFd, data, size, 0) != static_cast<ssize_t>(size)) {
    violated("cannot write the script");
  }

  velto::VarTable vars;
  velto::RecentTextNames recent;
  velto::ScriptFile file(scriptPath);
  while (const auto line = file.nextLine()) {
    checkPlainTextLine(vars, recent, *line);
    const std::string_view trimmed = velto::trim(*line);
    const std::size_t names = vars.size();
    try {
      runLine(vars, trimmed, script);
      continue;
    } catch (const velto::StatementError& error) {
      checkStatementError(error, trimmed);
    } catch (const velto::Failure& failure) {
      checkFailure(failure);
    }
    // A failing line stores nothing.
    if (vars.size() != names) violated("a failing line changed the table");
  }
  return 0;
}
