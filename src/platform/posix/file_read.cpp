// The script file through open(2), read(2) and close(2).
#include "platform/file_read.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace velto {

int openFileForReading(std::string_view path) {
  const std::string terminated(path);
  return open(terminated.c_str(), O_RDONLY | O_CLOEXEC);
}

std::int64_t readFile(int fd, char* bytes, std::size_t size) {
  const ssize_t got = read(fd, bytes, size);
  return got < 0 ? -errno : got;
}

void closeFile(int fd) { close(fd); }

}  // namespace velto
