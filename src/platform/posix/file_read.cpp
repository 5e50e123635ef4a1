// The script file through open(2), read(2) and close(2).
#include "platform/file_read.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velto {

int openFileForReading(std::string_view path) {
  const std::string terminated(path);
  return open(terminated.c_str(), O_RDONLY | O_CLOEXEC);
}

namespace {

// A parent may hand over standard input in non-blocking mode (the checker
// reads it): a read it refuses because nothing has arrived yet (EAGAIN) waits
// for bytes instead, in poll, without spinning. False when poll fails.
bool waitUntilReadable(int fd) {
  pollfd stream{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&stream, 1, -1);
    if (ready > 0) return true;  // bytes, the end, or an error the read then reports
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

std::int64_t readFile(int fd, char* bytes, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, bytes, size);
    if (got >= 0) return got;
    const int error = errno;
    if ((error == EAGAIN || error == EWOULDBLOCK) && waitUntilReadable(fd)) continue;
    return -error;
  }
}

void closeFile(int fd) { close(fd); }

}  // namespace velto
