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
    // Measured against no look-ahead (31 pairs): 1,000,000 let lines over a
    // million names 0.885x, 200,000 distinct names 0.934x; 1,000 to 100,000
    // names and the render workload no different.
    prefetchLetName(vars, script.buffered());
    executeLine(vars, trim(*line));
  }
}

}  // namespace velto
