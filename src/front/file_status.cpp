// The platform's file-status query behind fileExists.
#include "front/file_status.hpp"

#include <string>

#include <sys/stat.h>

namespace velto {

bool fileExists(std::string_view path) {
  // stat needs a terminated string; a path with a NUL inside names nothing.
  if (path.find('\0') != std::string_view::npos) return false;
  const std::string terminated(path);
  struct stat status {};
  if (stat(terminated.c_str(), &status) != 0) return false;
  return !S_ISDIR(status.st_mode);
}

}  // namespace velto
