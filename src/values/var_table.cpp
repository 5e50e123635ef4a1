// The variable table over a hash map keyed by the whole name.
#include "values/var_table.hpp"

#include "front/failure.hpp"

namespace velto {

VarTable vars;

void VarTable::store(std::string_view name, const Rin& record) {
  if (const auto found = entries_.find(name); found != entries_.end()) {
    found->second = record;
    return;
  }
  entries_.emplace(std::string(name), record);
}

bool VarTable::contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }

Rin VarTable::lookup(std::string_view name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end()) raiseFailure("KeyError", "key not found: " + std::string(name), "lookup");
  return found->second;
}

void VarTable::release() { std::unordered_map<std::string, Rin, NameHash, std::equal_to<>>().swap(entries_); }

}  // namespace velto
