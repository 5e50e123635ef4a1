// fileExists over the platform's file-status query.
#include "front/file_status.hpp"

#include "platform/file_status.hpp"

namespace velto {

bool fileExists(std::string_view path) {
  // The system needs a terminated string; a path with a NUL inside names nothing.
  if (path.find('\0') != std::string_view::npos) return false;
  return existsAndIsNoDirectory(path);
}

}  // namespace velto
