// velto's variable table against absl::flat_hash_map holding the same
// records: runs a script's let and text lines the way velto does (the same
// reader, statements phases, look-ahead and renderer), with the table as the
// one difference. bench/run times the two and measures their peak memory.
//
// usage: velto_table_compare velto|absl SCRIPT
// Writes what velto would write for SCRIPT; a script with a faulty line
// ends with status 2 (this is a benchmark, not velto).
#include <absl/container/flat_hash_map.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "interp/let_statement.hpp"
#include "interp/look_ahead.hpp"
#include "interp/parse_file.hpp"
#include "interp/script_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/text_statement.hpp"
#include "interp/whitespace.hpp"
#include "render/text_renderer.hpp"
#include "values/rin.hpp"
#include "values/var_table.hpp"

namespace velto {
namespace {

class VeltoTable {
 public:
  using Key = VarTable::Key;

  void prefetch(ScriptFile& script) { prefetchUpcomingName(vars_, script); }
  std::optional<LetHead> letHead(std::string_view trimmed, const ScriptFile& script) const {
    return prefetchUpcomingName.letHead(trimmed, script);
  }
  Key key(std::string_view name) const { return vars_.key(name); }
  void store(const Key& key, const Rin& record) { vars_.store(key, record); }
  const Rin* find(std::string_view name) const { return vars_.find(name); }

 private:
  VarTable vars_;
  LookAhead prefetchUpcomingName;
};

class AbslTable {
 public:
  // The same look-ahead as velto's, from as many names on. (It
  // needs no second stage for text lines: absl's prefetch asks for the
  // control bytes and the slot at once, which the hash alone places.) It
  // keeps the let lines' heads as velto's does, with absl's hash, which its
  // prefetch computes once more: it takes no hash.
  void prefetch(ScriptFile& script) {
    if (map_.size() <= VarTable::cachedEntries) return;
    lets_.next();
    if (const auto upcoming = upcomingName(script.afterNextLine())) {
      map_.prefetch(view(upcoming->name));
      if (!upcoming->text) lets_.keep(*upcoming, map_.hash_function()(view(upcoming->name)), script);
    }
  }
  std::optional<LetHead> letHead(std::string_view trimmed, const ScriptFile& script) const {
    return lets_.of(trimmed, script);
  }
  // As velto's let statement does, the name is hashed before the arguments
  // are converted. absl's own prefetch there, which hashes the name again at
  // the store, took 1.07x of this (41 pairs, 1,000,000 let lines over 1,000
  // names).
  using Key = VarTable::Key;
  Key key(std::string_view name) const { return {name, map_.hash_function()(view(name))}; }
  void store(const Key& key, const Rin& record) {
    // One search for a name already there; a new one is copied once.
    if (const auto found = map_.find(view(key.name), key.hash); found != map_.end()) {
      found->second = record;
    } else {
      map_.emplace(std::string(key.name), record);
    }
  }
  const Rin* find(std::string_view name) const {
    const auto found = map_.find(view(name));
    return found == map_.end() ? nullptr : &found->second;
  }

 private:
  // (Debian's build of the library has its own string_view.)
  static absl::string_view view(std::string_view name) { return {name.data(), name.size()}; }

  absl::flat_hash_map<std::string, Rin> map_;
  LetHeadsAhead lets_;
};

template <typename Table>
void run(Table& table, std::string_view path) {
  ScriptFile script(path);
  while (const auto line = script.nextLine()) {
    table.prefetch(script);
    const std::string_view trimmed = trim(*line);
    switch (classifyLine(trimmed)) {
      case LineKind::blank:
      case LineKind::comment:
        break;
      case LineKind::let: {
        std::optional<LetHead> head = table.letHead(trimmed, script);
        if (!head) {
          const std::size_t equals = letEquals(trimmed);
          head = LetHead{equals, table.key(letName(trimmed, equals))};
        }
        std::size_t converting = 0;
        const Rin record = convertLetArguments(splitLetExpression(trimmed, head->equals), converting);
        table.store(head->name, record);
        break;
      }
      case LineKind::text: {
        const TextParts parts = splitTextLine(trimmed);
        const Rin* record = table.find(parts.name);
        if (record == nullptr) statementError("Undefined variable: ", parts.name, 0);
        text(*record, parts.content);
        break;
      }
      case LineKind::unknown:
        unknownStatement(trimmed);
    }
  }
}

}  // namespace
}  // namespace velto

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "velto") != 0 && std::strcmp(argv[1], "absl") != 0)) {
    std::fputs("usage: velto_table_compare velto|absl SCRIPT\n", stderr);
    return 2;
  }
  try {
    if (std::strcmp(argv[1], "velto") == 0) {
      velto::VeltoTable table;
      velto::run(table, argv[2]);
    } else {
      velto::AbslTable table;
      velto::run(table, argv[2]);
    }
  } catch (const velto::StatementError& error) {
    std::fprintf(stderr, "velto_table_compare: %s\n", error.message.c_str());
    return 2;
  } catch (const velto::Failure& failure) {
    std::fprintf(stderr, "velto_table_compare: %s [%.*s]\n", failure.message.c_str(),
                 static_cast<int>(failure.kind.size()), failure.kind.data());
    return 2;
  }
  return 0;
}
