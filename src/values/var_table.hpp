// The variable table: names (exact bytes) to records, for the whole run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "values/rin.hpp"

namespace velto {

class VarTable {
 public:
  // Inserts the name or replaces its record. Copies both; may allocate
  // (refused memory ends the run with "out of memory").
  void store(std::string_view name, const Rin& record);

  bool contains(std::string_view name) const;

  // A copy of the record stored under `name`; raises "KeyError"
  // "key not found: " + name when there is none.
  Rin lookup(std::string_view name) const;

  // Frees every entry.
  void release();

  std::size_t size() const { return entries_.size(); }

 private:
  // Hashes and compares whole names as bytes, and lets lookups take a
  // string_view without building a temporary string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
  };

  std::unordered_map<std::string, Rin, NameHash, std::equal_to<>> entries_;
};

// The one table of the run; empty before the top level starts.
extern VarTable vars;

}  // namespace velto
