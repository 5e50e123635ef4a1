// The script file through the C runtime's _wopen, _read and _close.
#include "platform/file_read.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <io.h>

#include "platform/utf16.hpp"

namespace velto {

int openFileForReading(std::string_view path) {
  // The narrow call would read the path in the ANSI code page; the script's
  // path is UTF-8, so it goes through the wide call.
  return _wopen(widePath(path).c_str(), _O_RDONLY | _O_BINARY);
}

std::int64_t readFile(int fd, char* bytes, std::size_t size) {
  // _read takes an unsigned int count.
  const int got = _read(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
  return got < 0 ? -errno : got;
}

void closeFile(int fd) { _close(fd); }

}  // namespace velto
