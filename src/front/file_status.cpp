// The platform's file-status query behind fileExists.
#include "front/file_status.hpp"

#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/utf16.hpp"
#else
#include <sys/stat.h>
#endif

namespace velto {

#if defined(_WIN32)

bool fileExists(std::string_view path) {
  // The wide call needs a terminated string; a path with a NUL inside names nothing.
  if (path.find('\0') != std::string_view::npos) return false;
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

#else

bool fileExists(std::string_view path) {
  // stat needs a terminated string; a path with a NUL inside names nothing.
  if (path.find('\0') != std::string_view::npos) return false;
  const std::string terminated(path);
  struct stat status {};
  if (stat(terminated.c_str(), &status) != 0) return false;
  return !S_ISDIR(status.st_mode);
}

#endif

}  // namespace velto
