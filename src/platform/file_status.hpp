// The platform's file-status query.
#pragma once

#include <string_view>

namespace velto {

// Whether `path` (UTF-8, no NUL inside) names something that exists and is
// not a directory: GetFileAttributesW on Windows, stat(2) elsewhere. False
// when the query fails. Opens nothing.
bool existsAndIsNoDirectory(std::string_view path);

}  // namespace velto
