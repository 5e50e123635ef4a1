// The text statement: text(name, "content").
#pragma once

#include <string_view>

namespace velto {

// Runs one trimmed line that begins with "text(" and ends with ")": checks
// the comma and the quotes, looks the name up and renders the content with
// its record. Every check comes before anything is written.
void textStatement(std::string_view line);

}  // namespace velto
