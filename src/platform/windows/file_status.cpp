// The file-status query through GetFileAttributesW.
#include "platform/file_status.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/utf16.hpp"

namespace velto {

bool existsAndIsNoDirectory(std::string_view path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace velto
