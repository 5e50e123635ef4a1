// Whether a path names something a script can be read from.
#pragma once

#include <string_view>

namespace velto {

// True when the file system reports the path and it is not a directory; false
// when it does not exist, is a directory, or the query fails. Opens nothing.
bool fileExists(std::string_view path);

}  // namespace velto
