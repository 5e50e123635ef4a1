// The checker's loop: the reader, the statements' phases, one diagnostic
// line per faulty line.
#include "check/check_script.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "base/output.hpp"
#include "check/utf16_column.hpp"
#include "front/report.hpp"
#include "interp/let_statement.hpp"
#include "interp/look_ahead.hpp"
#include "interp/parse_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/text_statement.hpp"
#include "interp/whitespace.hpp"
#include "render/text_renderer.hpp"
#include "values/rin.hpp"

namespace velto {
namespace {

constexpr std::string_view reportPrefix = "Error: unhandled exception: ";

// velto's quit writes a statement error up to its first NUL byte.
LineFault statementFault(const StatementError& error) {
  const std::string_view message = error.message;
  return {std::string(message.substr(0, message.find('\0'))), error.offset};
}

LineFault failureFault(const Failure& failure, std::size_t offset) { return {reportedFailure(failure), offset}; }

// A line of no known kind, reported with the interpreter's own message.
std::optional<LineFault> checkUnknown(std::string_view line) {
  try {
    unknownStatement(line);
  } catch (const StatementError& error) {
    return statementFault(error);
  }
}

// Out of line and flattened: the phases and the table's store are inlined
// into it, as velto's let statement has its store inlined. Inlined into the
// loop instead, the loop reached the compiler's inlining limits and the store
// stayed a call, and each change to the shared code moved the checker's
// instructions on let lines between 0.9997x and 1.045x of velto's. Flattened:
// 0.948x of velto's instructions on 20,000 let lines of distinct names
// (callgrind), and on 200,000 of them 0.999x of velto's time against 1.024x
// (61 pairs), then 0.974x of the inlined check's (61 pairs); the render
// workload no different. (Flattening the whole loop cost time: its error
// paths grew the loop.) Every return names `fault`, so that it is built in
// the caller's place. `read` is the line's head if the look-ahead read it.
[[gnu::noinline, gnu::flatten]] std::optional<LineFault> checkLet(VarTable& vars, std::string_view line,
                                                                  const std::optional<LetHead>& read) {
  std::optional<LineFault> fault;
  LetHead head;
  if (read) {
    head = *read;
  } else {
    try {
      head.equals = letEquals(line);
    } catch (const StatementError& error) {
      fault = statementFault(error);  // no "=": no name to declare
      return fault;
    }
    head.name = vars.key(letName(line, head.equals));
  }
  const std::size_t equals = head.equals;
  // A faulty line declares its name all the same, so that the lines using it
  // are not reported too, with a record of depth 0, which no text line can
  // fail on. (Keeping an earlier record of the name instead could report a
  // fault that this very line was meant to mend.)
  Rin record{};
  try {
    const LetExpression let = splitLetExpression(line, equals);
    std::size_t converting = 0;
    try {
      record = convertLetArguments(let, converting);
    } catch (const Failure& failure) {
      fault = failureFault(failure, offsetIn(line, let.arguments[converting]));
    }
  } catch (const StatementError& error) {
    fault = statementFault(error);
  }
  // One store for both outcomes: one inlined copy of the store.
  vars.store(head.name, record);
  return fault;
}

// All the text statement's checks, without the rendering they guard.
std::optional<LineFault> checkText(const VarTable& vars, std::string_view line) {
  try {
    const TextParts parts = splitTextLine(line);
    checkRenderable(lookUpTextName(vars, line, parts.name));
  } catch (const StatementError& error) {
    return statementFault(error);
  } catch (const Failure& failure) {
    return failureFault(failure, 0);  // the record's depth: no piece of the line
  }
  return std::nullopt;
}

// Whether `line` is a plain text line whose name is defined and whose record
// renders, found velto's own short way: then checkLine would find nothing
// either. Every other line is left to checkLine. Without it the checker spent
// more instructions on a text line than velto, which renders it (1.29x on the
// render workload).
bool soundPlainTextLine(const VarTable& vars, RecentTextNames& recent, std::string_view line) {
  return usePlainTextLine(vars, recent, line, [](const Rin& record, std::string_view) { return renderable(record); });
}

// A number in decimal, in the caller's buffer.
std::string_view decimal(std::array<char, 24>& buffer, std::uint64_t value) {
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace

std::string reportedFailure(const Failure& failure) {
  // Built by the report's own code, so that a message too long for the
  // report is left out here exactly as it is there.
  ReportBuffer report;
  formatUnhandledReport(failure, report);
  std::string_view last = report.view();
  last.remove_prefix(last.find('\n') + 1);  // the raise-site line always fits
  if (last.starts_with(reportPrefix)) last.remove_prefix(reportPrefix.size());
  if (last.ends_with('\n')) last.remove_suffix(1);
  return std::string(last);
}

namespace {

// The checks of a trimmed line, a let line's with `checkLet`.
template <class CheckLet>
std::optional<LineFault> checkStatement(VarTable& vars, std::string_view trimmed, CheckLet checkLet) {
  switch (classifyLine(trimmed)) {
    case LineKind::blank:
    case LineKind::comment:
      return std::nullopt;
    case LineKind::let:
      return checkLet(trimmed);
    case LineKind::text:
      return checkText(vars, trimmed);
    case LineKind::unknown:
      break;
  }
  return checkUnknown(trimmed);
}

}  // namespace

std::optional<LineFault> checkLine(VarTable& vars, std::string_view trimmed) {
  return checkStatement(vars, trimmed, [&vars](std::string_view let) { return checkLet(vars, let, std::nullopt); });
}

std::size_t checkScript(ScriptFile& file, std::string_view shownPath, ColumnUnit columns) {
  VarTable vars;
  RecentTextNames recent;
  std::size_t faults = 0;
  std::uint64_t number = 0;
  // VS Code's lines run ahead of the script's by every carriage return
  // that the lines before held (see utf16Position).
  std::uint64_t editorLinesAhead = 0;
  LookAhead prefetchUpcomingName;
  while (const auto line = file.nextLine()) {
    ++number;
    const std::uint64_t linesAheadBefore = editorLinesAhead;
    if (columns == ColumnUnit::utf16) {
      editorLinesAhead += static_cast<std::uint64_t>(std::count(line->begin(), line->end(), '\r'));
    }
    prefetchUpcomingName(vars, file);
    if (soundPlainTextLine(vars, recent, *line)) continue;
    const std::string_view trimmed = trim(*line);
    // A let line that the look-ahead read is checked with the head it read.
    const std::optional<LineFault> fault = checkStatement(vars, trimmed, [&](std::string_view let) {
      return checkLet(vars, let, prefetchUpcomingName.letHead(let, file));
    });
    if (!fault) continue;
    ++faults;
    // Columns count from 1 in the line as read, the whitespace that
    // trimming removed included.
    const std::size_t offset = offsetIn(*line, trimmed) + fault->offset;
    std::uint64_t shownLine = number;
    std::size_t column = offset + 1;
    if (columns == ColumnUnit::utf16) {
      const Utf16Position position = utf16Position(*line, offset);
      shownLine += linesAheadBefore + position.linesFurther;
      column = position.column;
    }
    std::array<char, 24> lineDigits{};
    std::array<char, 24> columnDigits{};
    echo({shownPath, ":", decimal(lineDigits, shownLine), ":", decimal(columnDigits, column), ": ", fault->message});
  }
  return faults;
}

}  // namespace velto
