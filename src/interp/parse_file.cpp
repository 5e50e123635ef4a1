// Reading, trimming, classifying and dispatching script lines.
#include "interp/parse_file.hpp"

#include "interp/let_statement.hpp"
#include "interp/script_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/text_statement.hpp"
#include "interp/whitespace.hpp"

namespace velto {

void executeLine(std::string_view trimmed) {
  switch (classifyLine(trimmed)) {
    case LineKind::blank:
    case LineKind::comment:
      return;
    case LineKind::let:
      letStatement(trimmed);
      return;
    case LineKind::text:
      textStatement(trimmed);
      return;
    case LineKind::unknown:
      statementError("Unknown statement: ", trimmed);
  }
}

void parseFile(std::string_view path) {
  ScriptFile script(path);
  while (const auto line = script.nextLine()) {
    // A table lookup of a new name is a cache miss: start it one line early.
    prefetchLetName(script.buffered());
    executeLine(trim(*line));
  }
}

}  // namespace velto
