// The file-status query through stat(2).
#include "platform/file_status.hpp"

#include <string>

#include <sys/stat.h>

namespace velto {

bool existsAndIsNoDirectory(std::string_view path) {
  const std::string terminated(path);
  struct stat status {};
  if (stat(terminated.c_str(), &status) != 0) return false;
  return !S_ISDIR(status.st_mode);
}

}  // namespace velto
