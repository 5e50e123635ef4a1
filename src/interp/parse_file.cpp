// Reading, trimming, classifying and dispatching script lines.
#include "interp/parse_file.hpp"

#include "interp/let_statement.hpp"
#include "interp/script_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/text_statement.hpp"
#include "interp/whitespace.hpp"

namespace velto {

void unknownStatement(std::string_view trimmed) { statementError("Unknown statement: ", trimmed, 0); }

void executeLine(VarTable& vars, std::string_view trimmed) {
  switch (classifyLine(trimmed)) {
    case LineKind::blank:
    case LineKind::comment:
      return;
    case LineKind::let:
      letStatement(vars, trimmed);
      return;
    case LineKind::text:
      textStatement(vars, trimmed);
      return;
    case LineKind::unknown:
      unknownStatement(trimmed);
  }
}

void parseFile(VarTable& vars, std::string_view path) {
  ScriptFile script(path);
  while (const auto line = script.nextLine()) {
    // A table lookup of a new name is a cache miss: start it one line early.
    prefetchLetName(vars, script.buffered());
    executeLine(vars, trim(*line));
  }
}

}  // namespace velto
